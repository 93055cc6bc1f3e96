#include "data/HeldFile.h"
#include "data/OpenConnections.h"
#include "data/SqliteDb.h"
#include "platform/Dialogs.h"
#include "platform/HeldWords.h"
#include "platform/OpenWrites.h"
#include "platform/Seams.h"
#include "platform/WindowSteps.h"
#include "platform/WindowThread.h"
#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>
#include <optional>
#include <sqlite3.h>

namespace HeldFile {
namespace {
thread_local const ShowsWait *t_show = nullptr;

// Waits of this thread under way (WaitOut, WaitFor): a step run by a window
// event during one tries its files once, quickly, so no wait ever stands
// inside another and the outer wait keeps taking its Cancel.
thread_local int t_waitingOut = 0;
// Polls of a held file under way on this thread (WaitFor).
thread_local int t_polling = 0;
// Writes on this thread that can be run again from their start (RunWrite),
// and whether the last one met a held file inside its open transaction.
thread_local int t_runsAgain = 0;
thread_local bool t_refusedInside = false;

// The program's way, used on the window thread where no step said how.
struct DefaultWay {
    ShowsWait::Show show;
    ShowsWait::Cancelled cancelled;
};
DefaultWay &Default() {
    static DefaultWay way;
    return way;
}

// The description of a lock error named by NamedFor, whose source is the
// held file's name (empty when none was held any more): an error carrying
// both is one already named, whoever copied it since.
QString NamedDescription(const QString &name) {
    return HeldWords::Named(name);
}

// Whether db waits the program's own busy time: a connection opened to
// wait only a moment, or not at all (a probe, a poll's quick try, a window
// that must never stop for a file), is tried once with its own time, and
// its caller deals with a file still held.
bool WaitsTheProgramsTime(const SqliteDb &db) {
    return db.BusyTimeout() >= SqliteDb::DefaultBusyTimeoutMs;
}

bool IsNamed(const DataError &e) {
    return e.Description == NamedDescription(e.Source);
}

// A lock error in the engine's words ("database is locked"), which never
// say which file.
bool InEngineWords(const DataError &e) {
    static const QString busy = MapSqliteError(SQLITE_BUSY, SQLITE_BUSY, QString()).Description;
    return e.Description.startsWith(busy);
}

// Whether another workstation holds the file now: for a write (Write), so
// that even a reader must wait (a write committing there), or so that a
// commit must wait (Commit: another workstation reads it, or holds it so).
enum class Probe { Write, Read, Commit };
bool HeldNow(const QString &path, Probe probe = Probe::Write) {
    try {
        auto db = SqliteDb::Open(path, SqliteDb::OpenMode::Existing, 0);
        if (probe == Probe::Read) {
            db->Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
            return false;
        }
        if (probe == Probe::Commit)
            db->Exec(QStringLiteral("BEGIN EXCLUSIVE"));
        else
            db->Begin(true);
        db->Rollback();
        return false;
    } catch (const DataError &e) {
        // A file that cannot be opened at all is not one another
        // workstation holds; its own error is the caller's to report.
        return IsHeld(e);
    }
}

// Whether a step on the window thread makes one quick try of a held file
// and is given up when it is still held: a step run by a window event
// during another wait (the outer wait does the waiting and the asking), or
// a step of a window's own timer, which asks nobody and tries again at its
// next tick.
bool OneQuickTry() {
    return t_waitingOut > 0 || WindowSteps::TimerStep();
}

} // namespace

bool IsHeld(const DataError &e) {
    return e.Number == ErrNo::TableLocked || e.Number == ErrNo::CouldNotUpdateLocked ||
           e.Number == 3197;
}

QStringList FilesOf(SqliteDb &db) {
    QStringList files;
    // In the order the files were reached: main first, then the attached
    // files in attach order; an in-memory file has no name.
    for (const auto &[schema, path] : db.Files())
        if (!path.isEmpty())
            files << path;
    return files;
}

QString FindHeld(const QStringList &Files) {
    for (const QString &file : Files)
        if (HeldNow(file))
            return file;
    return QString();
}

QString FindKeptFromReaders(const QStringList &Files) {
    for (const QString &file : Files)
        if (HeldNow(file, Probe::Read))
            return file;
    return QString();
}

bool KeptFromReaders(const QString &File) {
    return HeldNow(File, Probe::Read);
}

DataError NamedFor(const DataError &e, const QString &File) {
    const QString held = QFileInfo(File).fileName();
    return DataError(e.Number, NamedDescription(held), held);
}

namespace {
// Whether e is left as it is: not a held file, named already, or raised
// while this thread holds a write of its own, whose holder may be this
// program (a write the refused one would wait on, the counters' rebuild):
// that error says so itself.
bool KeptAsItIs(const DataError &e) {
    return !IsHeld(e) || IsNamed(e) || !OpenWrites::Held().isEmpty();
}

// "another workstation is holding the data file Jobs.kv3." for the file e
// names ("a data file" when it names none).
QString HoldingWords(const DataError &e) {
    return "another workstation is holding " + Describe(IsNamed(e) ? e.Source : QString()) + ".";
}
} // namespace

DataError NamedAmong(const DataError &e, const QStringList &Files) {
    if (KeptAsItIs(e))
        return e;
    const QString kept = FindKeptFromReaders(Files);
    return NamedFor(e, kept.isEmpty() ? FindHeld(Files) : kept);
}

QString Holding(const DataError &e) {
    QString sentence = HoldingWords(e);
    sentence[0] = sentence[0].toUpper();
    return sentence;
}

bool NamesFile(const DataError &e) {
    return IsHeld(e) && !e.Source.isEmpty() && IsNamed(e);
}

QString Describe(const QString &File) {
    return HeldWords::Describe(File);
}

QString Message(const QString &NotDone, const DataError &e) {
    const QString kept = QStringLiteral("Nothing was written; what you typed is still here.");
    // Refused by this program (its own write holds the file): said in the
    // refusal's own words.
    if (!IsNamed(e) && !InEngineWords(e))
        return NotDone + ": " + e.Description + "\r\n" + kept;
    return NotDone + ": " + Reason(e) + "\r\n" + kept + "  Please try again in a moment.";
}

QString Reason(const DataError &e) {
    if (!IsNamed(e) && !InEngineWords(e))
        return e.Description;
    return HoldingWords(e);
}

QString NotSavedMessage(const QString &NotDone, const DataError &e) {
    if (IsHeld(e))
        return Message(NotDone, e);
    return NotDone + ": " + e.Description +
           "\r\nNothing was written; what you typed is still here to try again.";
}

QString WaitText(const QString &File) {
    return "Waiting for " + Describe(File) + ": another workstation is holding it.";
}

QString KeepTryingText(const QString &File) {
    return "Another workstation is holding " + Describe(File) +
           ".\r\nHaving trouble connecting to database, keep trying?";
}

ShowsWait::ShowsWait(Show show, Cancelled cancelled)
    : m_show(std::move(show)), m_cancelled(std::move(cancelled)), m_outer(t_show) {
    t_show = this;
}

ShowsWait::~ShowsWait() {
    t_show = m_outer;
}

void ShowsWait::SetDefault(Show show, Cancelled cancelled) {
    Default() = {std::move(show), std::move(cancelled)};
}

std::shared_ptr<void> ShowWait(const QString &File) {
    if (t_show)
        return t_show->m_show(File);
    if (!WindowThread::IsCurrent() || !Default().show)
        return nullptr;
    return Default().show(File);
}

bool WaitCancelled() {
    if (t_show)
        return t_show->m_cancelled && t_show->m_cancelled();
    return WindowThread::IsCurrent() && Default().cancelled && Default().cancelled();
}

void Begin(SqliteDb &db, const std::function<void()> &begin, const QStringList &Attaching) {
    // What the write reaches: db's files, then those its begin attaches,
    // which a file held so that even readers are kept out stops at their
    // attach.
    const auto reached = [&] {
        QStringList files = FilesOf(db);
        for (const QString &file : Attaching)
            if (!files.contains(file))
                files << file;
        return files;
    };
    try {
        // A wait shown while this thread holds a transaction could not be
        // painted, and the write it waits for may be this thread's own: the
        // lock error goes to the transaction's owner. Off the window thread,
        // or where no step said how to show a wait, the write waits its
        // connection's busy time; inside another wait it is one quick try
        // (WaitOut), a step of its own.
        const bool shows = t_show || Default().show || OneQuickTry();
        if (!WindowThread::IsCurrent() || !shows || !WaitsTheProgramsTime(db) ||
            !OpenWrites::InTransaction().isEmpty()) {
            begin();
            return;
        }
        // The write waits before it opens, as a read waits: a quick first
        // try, then the wait shown and polled, each poll one try of begin
        // that does not wait, with window events running in between and no
        // transaction open. The poll that gets the files leaves the write
        // open, holding its write locks from its start.
        WaitOut(
            [&](int busyMs) {
                std::optional<ScopedBusyTimeout> quick;
                if (busyMs != OwnBusyTime)
                    quick.emplace(db, busyMs);
                begin();
            },
            reached);
    } catch (const DataError &e) {
        if (KeptAsItIs(e))
            throw;
        throw NamedFor(e, FindHeld(reached()));
    }
}

namespace {
struct Waiting {
    Waiting() { ++t_waitingOut; }
    ~Waiting() { --t_waitingOut; }
    Waiting(const Waiting &) = delete;
    Waiting &operator=(const Waiting &) = delete;
};

// Waits ms milliseconds, letting pending window events run between steps.
void YieldingDelay(int ms) {
    for (int left = ms; left > 0; left -= 10) {
        OpenWrites::RunWindowEvents();
        Seams::Sleep(std::min(left, 10));
    }
}

// Polls File, with no transaction open, until Free says it can be had: one
// quick try every 50 ms with window events running in between, the wait
// shown naming the file, and every 100 tries the person asked whether to
// keep trying. No, or the wait window's Cancel, gives up: false.
bool WaitFor(const QString &File, const std::function<bool()> &Free) {
    // A step run by an event during another wait gives up at once: the
    // outer wait is the one that waits and asks; so does a timer's step,
    // which asks nobody.
    if (t_polling > 0 || WindowSteps::TimerStep())
        return false;
    const Waiting waiting;
    ++t_polling;
    const auto polled = qScopeGuard([] { --t_polling; });
    // Below the wait, the windows of the steps now running start no other
    // step until these have returned.
    const WindowSteps::Waiting stepsWait(File);
    const std::shared_ptr<void> shown = ShowWait(File);
    int polls = 0;
    for (;;) {
        YieldingDelay(50);
        if (WaitCancelled())
            return false;
        if (Free())
            return true;
        if (++polls >= 100) {
            if (Dialogs::MsgBox(KeepTryingText(File), Msg::YesNo, "KVT") == Msg::No)
                return false;
            polls = 0;
        }
    }
}
} // namespace

void WaitOut(const std::function<void(int BusyMs)> &Step,
             const std::function<QStringList()> &Files) {
    // Inside a transaction the lock error goes to its owner, who rolls back
    // before anyone waits or is asked.
    if (!OpenWrites::InTransaction().isEmpty()) {
        Step(OwnBusyTime);
        return;
    }
    // A step inside another wait (run by a window event during it, or part
    // of the waiting step's own try), or a timer's step, tries once,
    // quickly; a file still held is named, and the step is given up as a
    // step of its own.
    if (OneQuickTry()) {
        try {
            Step(QuickTryMs);
        } catch (const DataError &e) {
            if (e.Number != ErrNo::TableLocked)
                throw;
            throw NamedAmong(e, Files());
        }
        return;
    }
    const Waiting waiting;
    try {
        // The window thread never stands still on a held file: its first
        // try is quick, then the wait shows and takes Cancel. A worker has
        // no window to keep alive and waits its connection's busy time.
        Step(WindowThread::IsCurrent() ? QuickTryMs : OwnBusyTime);
        return;
    } catch (const DataError &e) {
        if (e.Number != ErrNo::TableLocked)
            throw;
        const DataError named = NamedAmong(e, Files());
        const auto tryAgain = [&] {
            try {
                Step(0);
                return true;
            } catch (const DataError &again) {
                if (again.Number != ErrNo::TableLocked)
                    throw;
            }
            return false;
        };
        if (!WaitFor(named.Source, tryAgain))
            throw named;
    }
}

namespace {
// Runs Step, one statement on db, as WaitOut runs a step, with db's own
// files and then Also named: each try on db with its busy wait cut to what
// the try is given.
void WaitOutOn(SqliteDb &db, const std::function<void()> &Step, const QStringList &Also = {}) {
    WaitOut(
        [&](int busyMs) {
            std::optional<ScopedBusyTimeout> quick;
            if (busyMs != OwnBusyTime)
                quick.emplace(db, std::min(busyMs, db.BusyTimeout()));
            Step();
        },
        [&] {
            QStringList files = db.IsOpen() ? FilesOf(db) : QStringList();
            for (const QString &file : Also)
                if (!files.contains(file))
                    files << file;
            return files;
        });
}
} // namespace

void WaitOutRead(SqliteDb &db, const std::function<void()> &Read) {
    // A connection that does not wait (a probe, or a poll's quick try) is
    // tried once, as is a connection of a worker thread: a worker never
    // waits on a person. Every read of the program passes here: the
    // registry's lookup, under its lock, comes last.
    if (db.BusyTimeout() <= 0 || db.InTransaction() || !WindowThread::IsCurrent() ||
        !OpenConnections::WaitsOutHeldFilesOn(db)) {
        Read();
        return;
    }
    WaitOutOn(db, Read);
}

void WaitOutSchemaRead(SqliteDb &db, const QString &File, const std::function<void()> &Read) {
    // A connection opened to wait only a moment, one inside a transaction
    // (whose owner rolls back and waits), one off the window thread, or
    // where no wait can be shown: one try with the connection's own busy
    // time.
    if (!WaitsTheProgramsTime(db) || db.InTransaction() || !WindowThread::IsCurrent() ||
        !(t_show || Default().show)) {
        Read();
        return;
    }
    WaitOutOn(db, Read, {File});
}

int CommitBusyMs(const SqliteDb &db) {
    // A commit that waited with its write open would hold the window
    // thread, and every other workstation's write, for as long.
    // Inside another wait a write is one quick try, its commit too.
    if ((t_runsAgain > 0 || OneQuickTry()) && WindowThread::IsCurrent())
        return std::min(db.BusyTimeout(), QuickTryMs);
    return db.BusyTimeout();
}

DataError RefusedInTransaction(const DataError &e, SqliteDb &db) {
    if (t_runsAgain > 0)
        t_refusedInside = true;
    if (KeptAsItIs(e) || !db.IsOpen())
        return e;
    const QStringList files = FilesOf(db);
    const DataError named = NamedAmong(e, files);
    if (!named.Source.isEmpty())
        return named;
    // None held for a write: another workstation's read keeps the commit out.
    for (const QString &file : files)
        if (HeldNow(file, Probe::Commit))
            return NamedFor(e, file);
    return named;
}

void RunWrite(const std::function<void()> &Write) {
    // Inside a transaction its owner runs it again; a worker waits its
    // busy time; a step inside another wait is given up as a step of its
    // own.
    if (!WindowThread::IsCurrent() || !OpenWrites::InTransaction().isEmpty() || OneQuickTry()) {
        Write();
        return;
    }
    ++t_runsAgain;
    const auto ran = qScopeGuard([] { --t_runsAgain; });
    // Whether Write was refused inside its open transaction, rolled back.
    const auto refusedInside = [&](const DataError &e) {
        const bool refused = t_refusedInside && IsHeld(e);
        t_refusedInside = false;
        return refused;
    };
    t_refusedInside = false;
    std::optional<DataError> named;
    try {
        Write();
        return;
    } catch (const DataError &e) {
        if (!refusedInside(e))
            throw;
        named = e;
    }
    // Each poll runs the whole write again, its begin and commit each one
    // quick try; a held file met anywhere in it is one more poll.
    const auto again = [&] {
        try {
            Write();
            return true;
        } catch (const DataError &e) {
            t_refusedInside = false;
            if (!IsHeld(e))
                throw;
        }
        return false;
    };
    if (!WaitFor(named->Source, again))
        throw *named;
}

bool WaitForReaders(const QString &File) {
    return WaitFor(File, [&] { return !KeptFromReaders(File); });
}

} // namespace HeldFile
