#pragma once
// A person is never asked, and the program never runs window events of its
// own, while one of its data connections holds an open transaction, read or
// write: the open write holds the file (and, through the counter file,
// every other workstation's save) for as long as the person takes, and
// events run meanwhile may start another write that waits on this one; an
// open read holds its files against every other workstation's commit, and
// a statement of another window run from an event would join it on the
// shared connection.
//
// The data layer tells which files this thread's connections hold in a
// write (SetProbe) and in any transaction (SetTransactionProbe); the
// dialogs service and RunWindowEvents check before they ask or run events.
// A broken rule is reported to the handler: the program logs it, the tests
// fail on it.
#include <QEventLoop>
#include <QString>
#include <QStringList>
#include <functional>

namespace OpenWrites {
// The files held in an open write by connections of the calling thread.
void SetProbe(std::function<QStringList()> probe);
QStringList Held();
// The files of this thread's connections that are inside an open
// transaction, read or write (a transaction begun that has read nothing yet
// names its connection's main file): empty when none is open.
void SetTransactionProbe(std::function<QStringList()> probe);
QStringList InTransaction();

// Called with what was about to happen ("message box \"...\"") and the
// files held. Returns the previous handler.
using Handler = std::function<void(const QString &what, const QStringList &files)>;
Handler SetHandler(Handler handler);

// Reports a broken rule when a transaction is open on this thread.
void Check(const QString &what);

// Lets pending window events run, on the window thread only, after the
// check. Every place where the program runs events itself goes through it,
// so a window closed meanwhile is closed only once the code below has
// returned (HeldCloses).
void RunWindowEvents();
// The same unless this thread holds a transaction open, when nothing runs (a wait
// window then repaints itself instead); false when the events did not run.
// Flags may hold the user's input back for later, in order.
bool RunWindowEventsWhenFree(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);
} // namespace OpenWrites
