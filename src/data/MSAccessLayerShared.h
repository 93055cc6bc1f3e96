#pragma once
// The data layer's shared procedures: database and recordset handles of the
// DAO path, the ADO-style path on the shared linked connection, the serial
// and change number counters, and the field value helpers.
//
// Handles are 16-bit integers from 1 indexing DBHandles and RSHandles; 0 is
// no handle. The lowest free slot is reused first; the tables grow by one.
#include "data/Recordset.h"
#include "data/SqliteDb.h"
#include "platform/Value.h"
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace MSAccessLayerShared {

using DbPtr = std::shared_ptr<SqliteDb>;
using RecordsetPtr = std::shared_ptr<Recordset>;

// ---- Start-up and handles ----------------------------------------------

// Sets the lock delay (90 + 60 x the first random draw, rounded half to
// even) and empties the handle tables (one free slot each).
void InitDataLayer();
// The lock delay in milliseconds: the pause between the engine's own
// retries of a locked file, and the spacing of the counters' retries.
int LockDelayMs();

void GetFreeDBHandle(int16_t &DBHandle);
void GetFreeRSHandle(int16_t &RSHandle);
// Marks the handle free without closing its recordset; sets it to 0.
void ReleaseRSHandle(int16_t &RSHandle);
// Closes the handle's recordset, clears the slot, frees it and sets the
// handle to 0. A handle whose recordset was never opened or was already
// closed is freed quietly; a handle outside the table ends the program.
void CloseRecordSet(int16_t &RSHandle);
// Closes a database opened by its caller into a handle of its own.
void CloseDBHandle(int16_t &DBHandle);
// Closes every recordset on every taken database, the databases, frees the
// DB handles and forgets every database number.
void CloseAllDatabases();

// The slots. A handle outside the table raises DataError 9.
DbPtr &DBHandles(int16_t DBHandle);
RecordsetPtr &RSHandles(int16_t RSHandle);
bool DBHandleInUse(int16_t DBHandle);
bool RSHandleInUse(int16_t RSHandle);
int DBHandleCount();
int RSHandleCount();
// The DB handle holding a database number open, 0 when none (1 to 125).
int16_t &DBHandleOfNumber(int16_t DatabaseNumber);

// RSHandles(RSHandle) becomes the recordset of SQL on DBHandles(DBHandle):
// an updatable dynaset. An error shows its description and ends the program;
// a file taken out of rank (IsOutOfRank) fails the step instead.
void OpenDAORecordset(int16_t RSHandle, int16_t DBHandle, const QString &SQL, int16_t Options = 0,
                      const std::vector<Value> &Params = {});

void ShowDBEngineProperties();
// On 0, 500, 1000, ...: lets pending window events run (other
// workstations' committed writes are always visible to the next read).
void IdleEvery500(int32_t Counter);

// ---- ADO-style path ------------------------------------------------------

// The shared connection to LinkedDB.kv3 in the program folder; empty until
// the first OpenJetADO_RS with an empty Source.
DbPtr &LinkedDBConnection();
// Opens LinkedDB.kv3 at path and attaches every data file named in its
// links table (LinkedDBFormat.h), so the linked tables answer to their
// plain names. Every connection to a LinkedDB.kv3 is made here.
DbPtr OpenLinkedConnection(const QString &path);
// The same, with beforeAttach run on the open LinkedDB.kv3 before any data
// file is attached (attaching reads each file's schema and so waits on its
// locks): a background reader installs its own busy handler there.
DbPtr OpenLinkedConnection(const QString &path,
                           const std::function<void(SqliteDb &)> &beforeAttach);
// The program folder's LinkedDB.kv3.
QString LinkedDBPath();

// Mode flags -> cursor and lock (mode 2, Locked with Batch, ends the program
// with "Internal Software Error #149238").
struct AdoMode {
    Recordset::CursorType cursor;
    Recordset::LockType lock;
    bool serverSide;
};
AdoMode AdoModeOf(bool Locked, bool Batch, bool ReadOnly, bool ForwardOnly);

// Opens RS on the shared linked connection (Source empty; Conn then refers
// to it) or on Conn, opened on Source when not open. A busy file is waited
// out, the wait shown naming it and the keep-trying question (naming it
// too) asked every 100 polls; No, or the wait's Cancel, raises the lock
// error naming the file (HeldFile::NamedFor), for the caller to give up its
// step: no wait on a held file ends the program. Any other error ends the
// program: "Need more permissions", or "Error <n> in OpenJetADO_RS: <text>"
// captioned "OpenJetADO_RS Error". While a transaction of this thread,
// read or write, is open, a file still busy after the usual busy time
// raises the lock error (3260) instead, with no window event run and
// nothing asked: the caller rolls its transaction back, then tells or asks.
// A transaction that took a file out of rank (IsOutOfRank) fails with that
// refusal; it never ends the program.
void OpenJetADO_RS(Recordset &RS, const QString &SQL, bool Locked, bool Batch, bool ReadOnly,
                   bool ForwardOnly, DbPtr &Conn, const QString &Source = QString(),
                   const std::vector<Value> &Params = {});
// The same on the shared linked connection, values bound in order.
void OpenLinkedRS(Recordset &RS, const QString &SQL, const std::vector<Value> &Params = {},
                  bool Locked = false, bool Batch = false, bool ReadOnly = false,
                  bool ForwardOnly = false);
// Runs read, whose statements must see several files at one moment, inside
// one read transaction on db, and commits. While it is open no window event
// runs and nobody is asked: a file another workstation holds is tried once,
// for the lock delay at most (long enough for another workstation's short
// write to commit), and the lock error raised; the
// transaction is rolled back whole; only then is the wait shown (under a
// HeldFile::ShowsWait) and the file waited for with window events running,
// the person asked every 100 polls whether to keep trying; and read runs
// again from its start, so it must start afresh each time. When the person
// says No, the lock error naming the held file is raised, nothing open. Any
// other error is raised after the rollback.
void RunReadTransaction(SqliteDb &db, const std::function<void()> &read);
// Makes Conn an open connection (on Source when it is not open yet).
void OpenJetConnection(DbPtr &Conn, const QString &Source);
// Closes Conn when it holds a connection and empties it.
void CloseJetConnection(DbPtr &Conn);
// The provider's error number for a data layer error (negative numbers).
int32_t AdoErrorNumber(const DataError &e);
constexpr int32_t AdoPermissionDenied = -2147217911;

// ---- Counters (ChgNums.kv3) ----------------------------------------------

// Takes the table's next change number; with WantSerial also its next
// serial number (year-prefixed for 101 and 109), otherwise SerialNum
// receives the last serial handed out. Refused during this process's own
// counter rebuild (see CounterRebuild); a counter file held so long that
// the person answers No to "Retry?" raises the lock error naming it, and
// the take is given up; any other failure ends the program.
void GetNextNumber(int16_t TableNum, int32_t &ChangeNum, int32_t &SerialNum, bool WantSerial);
void GetNextChangeNumber(int16_t TableNum, int32_t &ChangeNum);
void GetNextSerialNumber(int16_t TableNum, int32_t &ChangeNum, int32_t &SerialNum);
int32_t GetNextChangeNumber(int16_t TableNum);
// While one lives, this process is rebuilding the counters and holds the
// counter file exclusively, its wait window running window events: a take
// from such an event is refused with DataError 3260 and a description
// saying why, instead of waiting on the rebuild below it until the program
// ends.
struct CounterRebuild {
    CounterRebuild();
    ~CounterRebuild();
    CounterRebuild(const CounterRebuild &) = delete;
    CounterRebuild &operator=(const CounterRebuild &) = delete;
};
// How long a take waits on a busy counter file before counting one lock
// conflict (a second; InitDataLayer sets it back). Tests shorten it.
void SetCounterConflictWaitMs(int ms);
// Which 1 sets the change counter, any other the serial counter.
void SetChangeCounter(int16_t TableNum, int32_t Value, int16_t Which);
// The same, but a counter already above Value keeps its number: rows that
// were stored with higher numbers must never meet the next new number.
void RaiseChangeCounter(int16_t TableNum, int32_t Value, int16_t Which);
// Takes Count numbers at once for rows whose change and serial numbers are
// one number: both counters move past the highest of the two plus Count;
// returns the first number taken. Kept for writers that still number their
// rows before their transaction; a write takes its numbers inside itself
// (below), each from its own counter.
int32_t TakeNumbers(int16_t TableNum, int32_t Count);
// Takes Count change numbers of a table at once (its serial counter is left
// alone) in a transaction of their own. Returns the first; the others
// follow it.
int32_t TakeChangeNumbers(int16_t TableNum, int32_t Count);
// Reserves Count serial numbers of a table (year rule for 101 and 109; the
// change counter is left alone) in a transaction of their own, before the
// write that uses them: a stop row's serial that line items point at while
// the job is edited, an invoice number printed on the invoice. Returns the
// first. Refused while a write of the same thread holds the counter file.
// These takes of their own wait for a counter file held elsewhere as long
// as a write waits (the connection's busy time), then raise the lock error
// (3260) in words, nothing taken: the caller tells the user, and the window
// keeps its work.
int32_t ReserveSerialNumbers(int16_t TableNum, int32_t Count);

// ---- Numbers inside a write ----------------------------------------------
//
// A write takes the change numbers (and serials) it needs on its own
// connection, inside its own BEGIN IMMEDIATE transaction, with ChgNums.kv3
// attached as the last file ("ChgNums"). BEGIN IMMEDIATE reserves every
// attached file in attach order and a commit takes them in the same order;
// a reader holds each file it reads while it asks for the next, in the
// order of its connection. Every connection, read or write, reaches the
// data files in one rank (DataFileRank.h: the linked connection's order,
// the counter file last; a write opens the lowest-ranked file it writes as
// its main file and attaches the others in rank), so no two connections,
// readers or writers, wait on each other in a circle. A table's numbers
// are then committed in number order, and a write that rolls back gives its
// numbers back. WriteTransaction(db, WithCounters) opens such a write.

// Attaches ChgNums.kv3 to a write connection under the alias "ChgNums"
// (making the counter file first when missing, as GetNextNumber does);
// attach every data file the write reaches before it. Nothing happens when
// the file is attached already, unless it was replaced since (another
// workstation made it again): then the file now in its place is attached.
void AttachCounterFile(SqliteDb &db);
// Whether db has the counter file attached ("ChgNums").
bool CounterFileAttached(SqliteDb &db);
// Attaches the counter file and opens db's write transaction (BEGIN
// IMMEDIATE). Lock conflicts are retried as the counters retry them: every
// seventh asks "... Retry?", and a box is only ever shown between tries,
// when this program holds no lock. No gives the write up: the lock error
// is raised to the caller, nothing written, and the window that asked
// keeps its work. Until
// EndWithCounters, GetNextNumber and ReserveSerialNumbers on the same
// thread's other connections are refused (they would wait on this write);
// another thread's take waits for it as for another workstation's write.
void BeginWithCounters(SqliteDb &db);
void EndWithCounters();
// For tests: called with the table number after every take (GetNextNumber
// and the takes inside a write), so that a test workstation can pause a
// writer right after it asked for its numbers. None by default.
void SetNumbersTakenHook(std::function<void(int16_t TableNum)> hook);
// GetNextNumber's rules (year-prefixed serials for 101 and 109, TIMETRAVEL)
// on db's open write transaction, the counter file attached. Errors are
// raised to the caller, whose write then rolls back.
void TakeNumberIn(SqliteDb &db, int16_t TableNum, int32_t &ChangeNum, int32_t &SerialNum,
                  bool WantSerial);
// The first of Count consecutive change numbers (the serial counter is left
// alone), inside the write.
int32_t TakeChangeNumbersIn(SqliteDb &db, int16_t TableNum, int32_t Count);
// The first of Count serials (the change counter is left alone), inside
// the write.
int32_t TakeSerialNumbersIn(SqliteDb &db, int16_t TableNum, int32_t Count);
// Creates an empty counter file when there is none; otherwise says so.
void CreateNumbersDB();
// False when the counter file is not a sound database (not one at all,
// truncated, a bad page); a file locked elsewhere raises the lock error.
bool CounterFileIsSound();
// Puts a new counter file, with every counter rebuilt from the highest
// numbers stored, in place of a damaged one (the one case where the file is
// replaced: the damaged file cannot be opened to be rebuilt in place, and
// the counter service reopens a replaced file). False when the scan's wait
// window was cancelled: nothing changed then.
bool ReplaceDamagedCounterFile();
// The year rule of the year-prefixed serials: n is the stored serial + 1.
int32_t ApplyYearRule(int64_t n, int year, bool timeTravel);
// Whether the table's serials begin with the year (101 Job, 109 Invoice).
constexpr bool YearPrefixed(int16_t TableNum) {
    return TableNum == 101 || TableNum == 109;
}
QString ChgNumsPath();
// The statements that make the ChgNum table and its primary index.
QStringList ChgNumsCreateSql();
// Sets a counter on an open counter file, inside the caller's transaction.
void SetCounterOn(SqliteDb &db, int16_t TableNum, int32_t Value, int16_t Which);

// ---- Field values ---------------------------------------------------------

// Null gives the 16-bit integer 0; anything else is returned as it is.
Value NullToZero(const Value &v);
// Null gives the empty text; anything else is returned as it is.
Value NullToEmptyString(const Value &v);

} // namespace MSAccessLayerShared
