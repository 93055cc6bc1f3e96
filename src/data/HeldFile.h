#pragma once
// A data file held by another workstation, said plainly.
//
// SQLite's busy error says only "database is locked", never which file. A
// write that fails on a held file is rolled back first; then each file it
// reached is tried on a connection of its own that does not wait, one at a
// time in the order the write reached them, and the first one still held
// is the one named. Every window that a held file stops tells it in the one
// message built here: which file another workstation holds, that nothing
// was written, that the typed work is still there, and to try again in a
// moment.
//
// While a step of the window's thread waits out a held file, it shows so:
// the step says how (ShowsWait), and a write it begins first tries its
// files without waiting, so that the wait is shown, with no write open,
// before it starts.
#include "platform/DataError.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class SqliteDb;

namespace HeldFile {

// Whether e is a file held elsewhere (the lock errors 3260, 3218, 3197).
bool IsHeld(const DataError &e);

// The files db reaches: its main file, then every attached file in the
// order they were attached (full paths).
QStringList FilesOf(SqliteDb &db);

// The first of Files (full paths, in the order given) that another
// workstation holds now: each tried alone on a fresh connection with no
// busy wait (BEGIN IMMEDIATE, then ROLLBACK). Empty when none is held any
// more. The caller holds none of them itself.
QString FindHeld(const QStringList &Files);

// The first of Files (full paths, in the order given) that another
// workstation keeps every reader out of now (a write committing there): each
// read alone on a fresh connection with no busy wait. Empty when every one
// can be read.
QString FindKeptFromReaders(const QStringList &Files);
// Whether another workstation keeps every reader out of File now.
bool KeptFromReaders(const QString &File);

// The lock error e named for File (full path or name; empty when none is
// held any more): its source the file's name, its description a plain
// sentence saying so, for any window that shows descriptions.
DataError NamedFor(const DataError &e, const QString &File);

// The lock error e of a step that reached Files (full paths, in the order
// given; none of them held by the caller any more), named as NamedFor
// names it: the first that keeps even readers out now, which stops a read or a
// write alike, else the first held for a write (FindHeld).
DataError NamedAmong(const DataError &e, const QStringList &Files);

// What a step that tries again by itself says of e: "Another workstation is
// holding the data file Jobs.kv3." (the file as NamedFor named it; "a data
// file" when it is not named).
QString Holding(const DataError &e);

// Whether e is a lock error named for a file still held (by NamedFor or
// NamedAmong).
bool NamesFile(const DataError &e);

// The file in words: "the counter file (ChgNums.kv3)", "the data file
// Jobs.kv3"; "a data file" for none.
QString Describe(const QString &File);

// The one message for a step that a held file stopped, NotDone saying
// which step ("The check was not posted"): the held file named (by NamedFor;
// the engine's lock error not named gives "a data file"), nothing written,
// the typed work kept, try again in a moment. A lock error this program
// raised itself (its own write holds the file) is told in its own words.
QString Message(const QString &NotDone, const DataError &e);

// Why a write stopped, said plainly: "another workstation is holding the
// data file Jobs.kv3." for a held file (named by NamedFor; "a data file" when
// the engine's lock error names none); else e's own description.
QString Reason(const DataError &e);

// The message for a save that e stopped, having written nothing: Message
// for a held file; else "<NotDone>: <reason>" and that the typed work is
// still there to try again.
QString NotSavedMessage(const QString &NotDone, const DataError &e);

// The wait window's text while File is waited for.
QString WaitText(const QString &File);

// The question asked, with no transaction open, every so often while File
// is still held: the held file named, then "Having trouble connecting to
// database, keep trying?".
QString KeepTryingText(const QString &File);

// While one lives on a thread, a write begun there (Begin) that finds a
// file held elsewhere calls Show with that file (full path, empty when it
// let go meanwhile) before it waits for it, and drops what Show returned
// once the wait is over, whichever way it ended; while it waits it asks
// Cancelled whether the person stopped the wait (the wait window's Cancel).
// The innermost one counts; without one, the program's default (SetDefault)
// does.
class ShowsWait {
  public:
    using Show = std::function<std::shared_ptr<void>(const QString &File)>;
    using Cancelled = std::function<bool()>;
    explicit ShowsWait(Show show, Cancelled cancelled = {});
    ~ShowsWait();
    ShowsWait(const ShowsWait &) = delete;
    ShowsWait &operator=(const ShowsWait &) = delete;

    // How the window thread shows a wait when no step said how.
    static void SetDefault(Show show, Cancelled cancelled);

    Show m_show;
    Cancelled m_cancelled;

  private:
    const ShowsWait *m_outer;
};

// Shows the wait for File as the innermost ShowsWait of this thread shows
// it, until what it returns is dropped; nothing without one.
std::shared_ptr<void> ShowWait(const QString &File);
// Whether the person stopped the wait shown (its Cancel).
bool WaitCancelled();

// How long a quick try of a held file waits: long enough for another
// workstation's short commit, short enough that the window thread never
// stands still.
constexpr int QuickTryMs = 200;
// Step's busy time when it is the connection's own.
constexpr int OwnBusyTime = -1;

// Runs Step until it gets past a file among Files (what Step reaches, in
// rank) that another workstation holds; Step(BusyMs) makes one try whose
// busy wait is at most BusyMs (OwnBusyTime: its connection's own). On the
// window thread the first try is quick (QuickTryMs); a worker's waits its
// connection's busy time. Then the file still held is named and waited
// for, the wait shown naming it, each poll one try of Step that does not
// wait (Step(0)) with window events running in between, and every so often
// the person asked whether to keep trying (KeepTryingText). No, or the wait
// window's Cancel, raises the lock error named for the file: no wait on a
// held file ends the program, the step that waited is given up instead.
//
// Inside a transaction that this thread holds open, read or write, the
// first try is the only one: no window event runs and nobody is asked while
// the transaction holds its files, and no other window's statement can join
// it. The lock error goes to the caller, whose transaction is rolled back
// whole before anyone is told or asked. Inside another wait of this thread
// (a step run by a window event during it), Step is tried once, quickly,
// and a file still held raises the lock error named for it: the outermost
// step does the waiting and the asking, and the inner one is given up as a
// step of its own.
void WaitOut(const std::function<void(int BusyMs)> &Step, const std::function<QStringList()> &Files);

// Runs Read, one read statement on db, as WaitOut runs a step, with db's
// own files named, when db waits out held files
// (OpenConnections::WaitsOutHeldFiles) and this is the window thread; else
// once.
void WaitOutRead(SqliteDb &db, const std::function<void()> &Read);

// Runs Read, a statement that reads the schema of File (full path) and of
// every file of db not read yet (opening db, or attaching File to it), as
// WaitOutRead runs a read, on the window thread where a wait can be shown (a
// ShowsWait, or the program's default), db waits the program's own busy
// time and holds no transaction; else once. A write's connection opened
// there so waits before its write begins.
void WaitOutSchemaRead(SqliteDb &db, const QString &File, const std::function<void()> &Read);

// Waits, with no transaction open, until another workstation lets readers
// into File again, as WaitOut waits. False when the person gave up, or at
// once inside another wait of this thread.
bool WaitForReaders(const QString &File);

// Runs Write, one whole write from the opening of its transaction to its
// commit, with nothing asked in between. On the window thread, outside any
// transaction and any other wait, a write whose commit meets a file held
// elsewhere (another workstation reading it) has tried it quickly
// (CommitBusyMs) and rolled back (RefusedInTransaction); it is then waited
// out from its start, as Begin waits, each poll running Write again whole,
// until it goes through or the person gives it up (the lock error named).
void RunWrite(const std::function<void()> &Write);

// The busy time of db's commit: one quick try inside RunWrite on the window
// thread, else db's own.
int CommitBusyMs(const SqliteDb &db);

// The lock error e of db's commit, its write already rolled back, named for
// the file still held (kept from readers, held for a write, or read by
// another workstation so that no commit can go); marks the write, when
// RunWrite runs it, to be run again.
DataError RefusedInTransaction(const DataError &e, SqliteDb &db);

// Opens db's write transaction through begin (BEGIN IMMEDIATE, with or
// without the counter file). On the window thread under a ShowsWait (the
// program's default way too), when this thread holds no transaction, read
// or write, and db waits the program's own busy time (a connection opened
// to wait only a moment is tried once with its own), the write waits
// before it opens as WaitOut waits: a quick first
// try, then the wait shown and polled with no transaction open, the person
// asked every so often whether to keep trying; the poll that gets the files
// leaves the write open. Inside another wait of this thread (a write
// started by a window event during it), one quick try. A file still held
// when the wait is given up is raised named, among db's files and then
// Attaching (the files begin attaches itself, full paths).
void Begin(SqliteDb &db, const std::function<void()> &begin, const QStringList &Attaching = {});

} // namespace HeldFile
