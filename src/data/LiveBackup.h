#pragma once
// One pass of the live backup: every data file of the data folder (but the
// counters, the web-entered jobs and the linked database) is brought up to
// date in one backup set, LiveBac1 or LiveBac2, row by row from change
// numbers. Rows are added and overwritten by their key, never deleted.
//
// The pass runs on the user-interface thread; the window drives it through
// hooks: it shows the progress, lets pending events run and says when the
// user cancelled or lifted the row limit.
//
// Source files are opened shared. The rows above the mark are found once
// from the change-number index; then, batch by batch, the backup's copies of
// the batch's keys are looked up in one statement, the rows to copy are
// chosen (and shown) one by one, and they are copied inside the engine from
// the source attached to the backup's connection, one transaction per batch.
// A table filled from empty, not too large, is one batch copied whole. The
// source is read-locked only while a batch is copied, never while events
// run, so other workstations can save to the file meanwhile.
// Backup files are opened exclusively (no busy wait, the lock held until the
// table is done), so a pass killed part-way leaves every backup file whole,
// and the next pass completes it.
//
// A data file that another workstation holds at the moment is no failure of
// the backup: the pass runs on the window's thread, so it tries each source
// file quickly, without waiting for it, passes over a file still held (what
// it wrote of it stays, whole) and goes on with the next file; the pass ends
// incomplete, naming the file, and the next pass tries it again.
#include "data/MSAccessLayerKVT.h"
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

namespace LiveBackup {

// The files a pass never copies (compared without case).
inline const QString SkippedFiles = QStringLiteral("LinkedDB.kv3,ChgNums.kv3,ExternalJobs.kv3");
// Most rows written per table in one pass, and the limit of "No Delays".
constexpr int32_t DefaultRowLimit = 100;
constexpr int32_t NoDelaysRowLimit = 10000000;
// Most rows written to the backup in one transaction. Every commit waits
// for the disk twice, so batches are large; the source is read-locked only
// while a batch's rows are copied and committed (tens of milliseconds).
constexpr size_t BatchRows = 25000;
// A backup table filled from empty whose source rows all go over in one pass
// is copied whole, in one statement and one transaction, when it has at most
// this many rows: the engine then moves stored rows and index entries as
// they are. The source stays read-locked while its rows and index entries are
// read once: about half a second from a local disk, a second or two over a
// gigabit share, below the five seconds other workstations wait for a lock.
// Larger tables go in batches.
constexpr size_t WholeTableRows = 500000;
// Window events run at least this often while rows are looked at (a poll
// of the event loop after every row would cost more than copying it).
constexpr int YieldEveryMs = 10;

// "LiveBac1/" or "LiveBac2/".
QString SetFolder(int16_t set);
// The data files of a pass, in the folder listing's order (by name).
QStringList FilesToBackUp(const QString &dataPath);

// The change and key fields of one table, empty when the table has none.
struct TableFields {
    QString ChangeField;
    QString KeyField;
};
TableFields FieldsOf(const QString &fileName, const QString &table, const QStringList &columns);
// Whether a field is copied: fields whose names begin with "OLD" (any case)
// are not.
bool IsCopiedField(const QString &field);

// The mark of a backup table: the 25th-newest change value (or the lowest,
// when it has fewer rows), -1 for an empty table. A Null change value counts
// as older than any number; a mark that is Null means "every numbered row".
std::optional<int64_t> MarkOf(const std::vector<std::optional<int64_t>> &newestFirst);

struct PassHooks {
    // A table's turn begins (its grid row is added).
    std::function<void(const QString &table)> TableStarted;
    // After each source row looked at: the rows copied so far in the table.
    // A batch's rows are looked at (and shown) first, then written in one
    // transaction: a Cancel after a row leaves just the rows before it.
    std::function<void(const QString &table, int32_t count)> RowDone;
    // The table is left: reachedEnd when its last source row was reached.
    std::function<void(const QString &table, bool reachedEnd)> TableDone;
    // Lets pending window events run: when a table starts, and then every
    // YieldEveryMs while its rows are looked at.
    std::function<void()> Yield;
    // Asked after every row and table.
    std::function<bool()> CancelRequested;
    // The row limit, read before every row (empty: DefaultRowLimit).
    std::function<int32_t()> RowLimit;
    // The wait window the creation of a missing backup set shows.
    MSAccessLayerKVT::WaitWindowFn Wait;
};

enum class PassEnd {
    Normal,    // every file walked, or a missing set created (then incomplete)
    Cancelled, // the user cancelled; the pass stopped after the current row
    Stopped,   // a failure: Message holds the text to show; no more passes
};

struct PassResult {
    PassEnd End = PassEnd::Normal;
    bool Complete = false; // every table of every file reached its last row
    int ErrorNumber = 0;
    QString Message;
    // The data files (names) passed over because another workstation held
    // them; the pass is then incomplete.
    QStringList HeldFiles;
};

// Runs one pass into set 1 or 2 of KVTGlobals::DataPath. A missing backup
// folder is created and a missing backup file is created with every other
// missing file of the set (CreateDBs::CreateDatabases); the pass then ends
// incomplete. A table without a change or key field is reported in a box and
// passed over, and so is, in the log, a row that would break a unique index
// of the backup, and a data file another workstation holds (HeldFiles).
PassResult RunPass(int16_t set, const PassHooks &hooks);

// The failure texts.
QString FieldFailureText(int number, const QString &description, const QString &field, int64_t key,
                         const QString &table);
QString RecordFailureText(int number, const QString &description, int64_t key,
                          const QString &table);
// Logged for a row the backup cannot take because another of its rows holds
// the same unique value (a row deleted at the source, whose value was used
// again); the row is passed over and the pass goes on.
QString SkippedRecordText(int number, const QString &description, int64_t key,
                          const QString &table);
// Logged for a data file passed over because another workstation holds it.
QString HeldFileText(const QString &file, int16_t set);
// What the window shows beside a file passed over.
inline const QString HeldFileNote =
    QStringLiteral("Held by another workstation; the next pass tries it again");
QString CannotUseText(const QString &table, const QString &file, const QString &keyField,
                      const QString &changeField);

} // namespace LiveBackup
