#pragma once
// The shape every import run shares: the wait window, the file read line by
// line into new rows, the error policy, and batches: the rows of about a
// second in one transaction, the table's counters raised to the highest
// numbers of a batch before its commit (never lowered), so another
// workstation never takes a number that a stored row holds.
#include "conversion/ImportFormat.h"
#include "conversion/ImportTable.h"
#include "platform/DataError.h"
#include "shared/FormUtilsShared.h"
#include <QHash>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

// Where an import's rows go: a table written directly, or, for the tables
// whose old rows only the layout before data version 3.3a can hold (Job,
// ScheduledJob, Client) when the data folder has the current layout, a row
// of that older layout whose fields the current table keeps are written
// directly, a job's stops and line items made of it by the 3.3a
// conversion's rules in memory and written with the batch.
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
    // Writes the row built; false when its key exists already. A job row of
    // the older layout gets its stops and line items, numbered at Flush.
    bool Save();
    // The counter table whose numbers the rows hold, and a row's numbers,
    // counted before its save (a row skipped as an existing key counts).
    void SetCounterTable(int16_t TableNum) { m_counterTable = TableNum; }
    void Count(int32_t ChangeNumber, int32_t SerialNumber);
    // The counters stand at these already (raised before the run).
    void Raised(int32_t ChangeNumber, int32_t SerialNumber);
    // Ends the batch: stops and line items take their numbers and are
    // written, the counters are raised, then the commit (a lock pauses and
    // retries).
    void Flush();
    void Finish() { Flush(); }
    // Forgets a batch that a lock conflict rolled back (ImportLocks::
    // BatchLost): its kept rows and numbers go, the counters count as they
    // stood at the last commit. The batch's lines are then read again.
    void Abandon();
    // Within a batch, the stops and line items kept are written (and take
    // their numbers) once ImportRun::SpillRows of either wait, so a batch
    // never holds more of them in memory.
    void Spill();
    // The row is of the older layout and goes into the current one.
    bool Converts() const { return m_converts; }

  private:
    ImportTarget() = default;
    void WriteBatch();
    void WriteKeptRows();
    // The batch's connection inside its transaction (begun when it has no
    // row yet).
    SqliteDb &BatchConnection();
    std::unique_ptr<ImportTable> m_row;
    bool m_converts = false;
    // Stops and line items of the batch's job rows, kept until Flush.
    std::unique_ptr<ImportTable> m_stops, m_items;
    bool m_jobPass = false;
    bool m_taxable = false;
    // The first numbers taken for the kept stops and line items; 0 none yet.
    struct Numbers {
        int32_t serial = 0, change = 0;
    };
    Numbers m_stopFirst, m_itemFirst;
    int16_t m_counterTable = 0;
    int32_t m_highChange = 0, m_highSerial = 0;
    int32_t m_raisedChange = -1, m_raisedSerial = -1;
    // Where the counters stood at the last commit.
    int32_t m_committedChange = -1, m_committedSerial = -1;
};

struct ImportPlan {
    QString File;      // "Jobs.140"
    QString Title;     // the wait window's first text
    QString Progress;  // "Importing Jobs - Number Done: "
    int Interval = 47; // rows between progress steps
    QString Closing;   // " in Import Jobs.  Import NOT COMPLETE!"
    int16_t CounterTable = 0;
    bool EndsProgram = false; // an error ends the program after its message
    // Where a line's change and serial numbers come from, so that the
    // counters are raised past the whole file's before the first row: 0 not
    // known beforehand, -1 the line number, n the number in line field n.
    int ChangeField = 0;
    int SerialField = 0;
    // Added to a serial above 0 read from its line field.
    int32_t SerialOffset = 0;
};

namespace ImportRun {
// The description of an import whose texts follow the common pattern: Progress
// & " - Number Done: ", and " in Import " & What & ".  Import NOT COMPLETE!".
ImportPlan MakePlan(const QString &File, const QString &Title, const QString &Progress,
                    int Interval, const QString &What, int16_t CounterTable);

// How long a batch gathers rows before its commit: long enough that a
// commit costs little, short enough that another workstation's save waits
// well within its lock wait.
inline int BatchMilliseconds = 1000;
// How many stops or line items a batch keeps in memory at most.
inline size_t SpillRows = 16384;

// Fills the new row from the line; LineNo counts every line read from 1.
using Filler =
    std::function<void(ImportTable &Row, const ImportFormat::Line &Line, int32_t LineNo)>;

// Thrown by a Filler for a line that is refused alone: its message is shown
// (the rows before saved first) and the run goes on with the next line.
struct RefusedLine {
    DataError Error;
};

// One import run: the target is opened by Open inside the run, so a
// failure to open it falls under the error policy too. A line that cannot
// be stored ends the run with a message naming its line number (and the
// field position that refused its value).
void Run(const ImportPlan &Plan, const std::function<std::unique_ptr<ImportTarget>()> &Open,
         const Filler &Fill);

// The error policy's message: "Error n - description" and the closing words.
QString ErrorText(const DataError &E, const QString &Closing);
// Reports an error that ends an import (after the rows before it are saved).
void ReportError(const DataError &E, const QString &Closing);

// The wait window, open for as long as a ScopedWait lives (no way out of an
// import, a failure included, leaves it up). A progress step inside a batch
// only notes its text and reads Cancel (NoteProgress); once the batch has
// committed, ShowProgress shows the text noted last and lets pending events
// run (not again within a few hundredths of a second). Progress is both,
// for a caller that holds no batch. Each is false once the user has
// cancelled.
class ScopedWait : public FormUtilsShared::ScopedWaitWindow {
  public:
    explicit ScopedWait(const QString &Text);
};
bool NoteProgress(const QString &Text);
bool ShowProgress();
bool Progress(const QString &Text);
// Called with each progress text before it is shown (tests press Cancel).
void SetProgressObserver(std::function<void(const QString &)> Observer);

// A counter (Which 1 change, 2 serial) raised to Value unless above it.
void RaiseCounter(int16_t TableNum, int32_t Value, int16_t Which);

// A look-up's answers kept for one run: the tables it reads (drivers,
// priorities, zones) are not written by the import that asks.
class Remembered {
  public:
    explicit Remembered(std::function<int32_t(const QString &)> LookUp)
        : m_lookUp(std::move(LookUp)) {}
    int32_t operator()(const QString &Key) {
        auto it = m_answers.constFind(Key);
        if (it != m_answers.constEnd())
            return *it;
        const int32_t answer = m_lookUp(Key);
        m_answers.insert(Key, answer);
        return answer;
    }

  private:
    std::function<int32_t(const QString &)> m_lookUp;
    QHash<QString, int32_t> m_answers;
};
} // namespace ImportRun
