#pragma once
// The shape every import run shares: the wait window, the file read line by
// line into new rows, the highest change and serial numbers read, batches
// committed at every 500th row and before each progress step, the error
// policy, and the table's counters raised at the end (never lowered).
#include "conversion/ImportFormat.h"
#include "conversion/ImportTable.h"
#include "platform/DataError.h"
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

// Where an import's rows go: a table written directly, or, for the tables
// whose old rows only the layout before data version 3.3a can hold (Job,
// ScheduledJob, Client) when the data folder has the current layout, a
// table of that older layout in a temporary file of the data folder, whose
// rows each batch brings into the data files with the 3.3a conversion's
// steps (stops and line items made, the outdated fields left behind).
class ImportTarget {
  public:
    // Table of DataFile (in the data folder), written directly.
    static std::unique_ptr<ImportTarget> Direct(const QString &DataFile, const QString &Table);
    // Table on a connection another target holds: one batch for both.
    static std::unique_ptr<ImportTarget> On(std::shared_ptr<SqliteDb> Db, const QString &Table);
    // Job, ScheduledJob or Client as the older layout's row positions need.
    static std::unique_ptr<ImportTarget> OlderLayout(const QString &Table);
    ~ImportTarget();

    ImportTable &Row() { return *m_row; }
    // Commits the batch (a lock pauses and retries); staged rows are moved
    // into the data files in the same step.
    void Flush();
    // The last flush, then the temporary file goes.
    void Finish();
    bool Staged() const { return m_staged; }
    // The temporary file of the older layout (empty when direct).
    QString StagePath() const { return m_stagePath; }

  private:
    ImportTarget() = default;
    void Transfer();
    void RemoveStage();
    std::unique_ptr<ImportTable> m_row;
    bool m_staged = false;
    QString m_table;
    QString m_stagePath;
    std::shared_ptr<SqliteDb> m_target; // the data files the staged rows go to
    QString m_targetSchema;
    QString m_copySql;
};

struct ImportPlan {
    QString File;      // "Jobs.140"
    QString Title;     // the wait window's first text
    QString Progress;  // "Importing Jobs - Number Done: "
    int Interval = 47; // rows between progress steps
    QString Closing;   // " in Import Jobs.  Import NOT COMPLETE!"
    int16_t CounterTable = 0;
    bool EndsProgram = false; // an error ends the program after its message
};

namespace ImportRun {
// The description of an import whose texts follow the common pattern: Progress
// & " - Number Done: ", and " in Import " & What & ".  Import NOT COMPLETE!".
ImportPlan MakePlan(const QString &File, const QString &Title, const QString &Progress,
                    int Interval, const QString &What, int16_t CounterTable);

// Fills the new row from the line; LineNo counts every line read from 1.
using Filler =
    std::function<void(ImportTable &Row, const ImportFormat::Line &Line, int32_t LineNo)>;

// Thrown by a Filler for a line that is refused alone: its message is shown
// (the rows before saved first) and the run goes on with the next line.
struct RefusedLine {
    DataError Error;
};

// One import run: the target is opened by Open inside the run, so a
// failure to open it falls under the error policy too.
void Run(const ImportPlan &Plan, const std::function<std::unique_ptr<ImportTarget>()> &Open,
         const Filler &Fill);

// The error policy's message: "Error n - description" and the closing words.
QString ErrorText(const DataError &E, const QString &Closing);
// Reports an error that ends an import (after the rows before it are saved).
void ReportError(const DataError &E, const QString &Closing);

// The wait window (action 1 open, 2 close) and a progress step: the text
// shown, pending events run; false once the user has cancelled.
void OpenWait(const QString &Text);
void CloseWait();
bool Progress(const QString &Text);
// Called with each progress text before it is shown (tests press Cancel).
void SetProgressObserver(std::function<void(const QString &)> Observer);

// A counter (Which 1 change, 2 serial) raised to Value unless above it.
void RaiseCounter(int16_t TableNum, int32_t Value, int16_t Which);
} // namespace ImportRun
