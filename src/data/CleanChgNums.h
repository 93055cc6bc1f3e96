#pragma once
// The change-number clean-up: every row whose change number is empty, zero,
// negative or the same as the row before it (in change-number order) gets a
// fresh number from its table's counter, so that no reader of change
// numbers can miss it.
#include "data/schema/DBDefinition.h"
#include <QString>
#include <functional>

namespace DBStructure {

// The wait window the clean-up drives (the windows layer passes frmWinWait
// down); an empty hook does nothing, an empty CancelRequested never cancels.
struct CleanupWait {
    std::function<void(const QString &operation, bool canCancel, bool canRetry)> Begin;
    std::function<void(const QString &status)> UpdateStatus;
    std::function<bool()> CancelRequested;
    std::function<void()> Done;
};

// Walks every table of Def that has a "ChangeNumber" field, file by file in
// definition order, on a connection to each file of the folder Path. Each
// fix is logged ("Fixed <table> SerialNumber <n> ChangeNumber from <old> to
// <new>") and written at once, its number taken inside its write. A cancel
// stops after the current row. The wait window
// is closed on every way out, a failure included; the failure then passes
// on to the caller.
void CleanupChangeNumbers(const SchemaDefinition &Def, const QString &Path,
                          const CleanupWait &wait = {});

} // namespace DBStructure
