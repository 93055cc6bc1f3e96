#pragma once
// The owner record: the newest OwnerDat row (highest SerialNumber) of
// Defaults.kv3, loaded into the owner variables (KVTGlobals::OwnerLines,
// OwnerPhone, OwnerFax, OwnerTaxNumber, OwnerCompanyCode) that letterheads
// and the web status exchange read.
#include "platform/Value.h"
#include <QString>
#include <QStringList>
#include <functional>

class PrintDocument;
class Recordset;

namespace OwnerRecord {
inline const QString OwnerQuery =
    QStringLiteral("Select * from OwnerDat ORDER by SerialNumber DESC");
// The owner table's number for its counters.
constexpr int16_t OwnerTableNum = 108;

// Loads the owner variables when Force is set or the firm name line is still
// empty; otherwise does nothing. An empty table leaves them as they are.
// A field that is Null in the newest row empties its variable.
void LoadOwnerRecord(bool Force = false);
// The same from a row already read (the recordset's current row).
void AssignOwnerVariables(const Recordset &row);
} // namespace OwnerRecord

namespace KVTGeneral {
// The letterhead paragraphs: lines 1 to 3 always, line 4 when not empty, the
// phone (with "Phone: " only when there is a fax), "Fax: " and the fax, the
// tax number. Loads the owner record first when it was not loaded.
QStringList OwnerLetterheadLines();
// Appends each letterhead paragraph through Paragraph (the print document's
// paragraph in its current font and alignment).
void PrintOwnerLetterhead(const std::function<void(const QString &)> &Paragraph);
// The same on a print document, one paragraph each.
void PrintOwnerLetterhead(PrintDocument &Doc);
} // namespace KVTGeneral
