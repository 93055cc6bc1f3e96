#pragma once
// One step at a time in a window.
//
// While a window's code waits out a data file another workstation holds, the
// program keeps every window alive: the wait window disables no other
// window, and events of every window (clicks, keys, timers, callbacks of
// windows opened from it) run below the waiting code. Run there, a second
// command of the same window would run inside the first one: its changes
// would be taken back with the first one's, or the first one's put back
// over them, and its own failure told as the first one's.
//
// So while a step of a window waits, that window starts no other step. A
// step is the code of an event delivered to a window (Delivering, from the
// application's notify) or a command a window runs as a step from code
// (Running: a callback of a window it opened). When a wait begins (Waiting),
// every step now on the window thread's stack is marked as waiting, and the
// popups of their windows (a menu, a combo box's list) are closed: none may
// stand between the person and the wait. Until that step has returned:
// - the person's input to its window (keys, access keys, shortcuts, menu
//   keys, mouse buttons, the wheel, the context menu), however it arrives,
//   is refused as a modal wait refuses it. Nothing of it is kept to be
//   replayed: a replayed key or click would act on a window that has changed
//   meanwhile (a greyed button since enabled, a list since refilled, the
//   focus since moved). Refusals counts it, so that the wait can say so;
// - the ticks of its window's timers (its own, and those of its boxes and
//   grids) are held, and tick once each after the step has returned;
// - a command of that window started by an event below the wait asks
//   StepWaits and hands itself to Later, which runs it once the step has
//   returned (the Running step's owner takes it with TakeLater, else it is
//   posted); deferred work of the window (a queued delivery to it) runs
//   through WhenFree, which does the same.
// Windows of other steps go on: a step of theirs is a whole step of its own
// (HeldFile tries its files once, without a second wait).
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QEvent;
class QObject;
class QTimer;
class QWidget;

namespace WindowSteps {

// For as long as it lives, the application delivers Event to Receiver. A
// tick of a window's own timer begins a timer's step (TimerStep).
class Delivering {
  public:
    explicit Delivering(QObject *receiver, const QEvent *event = nullptr);
    ~Delivering();
    Delivering(const Delivering &) = delete;
    Delivering &operator=(const Delivering &) = delete;

  private:
    bool m_counted = true;
};

// For as long as it lives, a command of Owner's window runs as one step.
class Running {
  public:
    // Whether the steps below this one, the code that called it, wait with
    // it. GoesOn: the window is being opened or loaded for its caller (a
    // main-menu command): a wait inside this step is the window's alone, and
    // the caller's window goes on taking the person's input meanwhile, so
    // that a second request for the window reaches its door (and is held
    // until this step has returned, or answered in the window's words)
    // instead of being refused as input to a window that waits.
    enum class Caller { Waits, GoesOn };
    explicit Running(QObject *owner, Caller caller = Caller::Waits);
    ~Running();
    Running(const Running &) = delete;
    Running &operator=(const Running &) = delete;

    // The commands of this window held while this step waited (Later), in
    // the order they came; the caller runs them now, each as a step of its
    // own. Those not taken are posted when the step ends.
    std::vector<std::function<void()>> TakeLater();

  private:
    size_t m_index;
    bool m_counted;
};

// For as long as it lives, the window thread waits below the steps now on
// its stack, for File (a data file another workstation holds; empty when
// not named): each of them is a waiting step until it returns.
class Waiting {
  public:
    explicit Waiting(const QString &File = QString());
    ~Waiting();
    Waiting(const Waiting &) = delete;
    Waiting &operator=(const Waiting &) = delete;

  private:
    bool m_counted = false;
};

// Whether a step of Owner's window waits below the code running now, which
// an event delivered during that wait started: a command of that window run
// now would run inside the waiting step.
bool StepWaits(const QObject *owner);

// Runs Command once the waiting step of Owner's window has returned (see
// StepWaits), or once Owner's window is no longer taken (see Taken);
// nothing when Owner is gone by then.
void Later(const QObject *owner, std::function<void()> command);

// As Later, but Command runs even when Owner has gone by then: a command
// that finds or opens Owner's window anew (the opener of a one-instance
// window, whose waiting step may close it).
void LaterEvenIfGone(const QObject *owner, std::function<void()> command);

// The one door of a window for code outside it: another window's step, a
// main-menu command, a call-back, an opener or re-show. The door is shut
// while a step of the window waits below the code running now (StepWaits),
// and while the window is taken for a caller (Taken: being opened, loaded or
// shown modally for it) and the code running now is another window's. A
// call that finds the door shut must not run now: it runs after, through
// Later or LaterEvenIfGone, or is refused in the window's own words.
bool DoorShut(const QObject *owner);

// For as long as it lives, Window is taken for the code that made it: being
// opened, loaded or shown modally (exec) for that caller. Its own events
// (the person's Accept on a shown dialog) go on; calls through its door from
// other windows' steps run once it ends, each as a step of its own.
class Taken {
  public:
    explicit Taken(QObject *window);
    ~Taken();
    Taken(const Taken &) = delete;
    Taken &operator=(const Taken &) = delete;

  private:
    bool m_counted = false;
};

// Runs Command now, as part of the code running now, unless a step of
// Owner's window waits: then it runs once that step has returned, as Later
// runs it. For deferred work delivered to a window (a queued call).
void WhenFree(const QObject *owner, std::function<void()> command);

// True when Event must not reach Receiver now: the person's input to a
// window whose step waits (refused, and counted by Refusals), or a tick of
// one of its timers (kept, and delivered once that step has returned); or a
// tick of a window's timer while a modal window that window did not open is
// up (kept, and delivered once the modal window has closed), unless the
// timer's ticks go on behind modal windows (TicksBehindModalWindows).
bool Hold(QObject *receiver, QEvent *event);

// How many of the person's keys, clicks and the like have been refused so
// far since the program started: a wait that sees it rise says so.
int Refusals();

// The window of the outermost step that waits now; null for none.
QWidget *WaitingWindow();

// Whether the code running now is a waiting step's own, asking its question
// ("keep trying?"): the step on top waited. Another window's step run
// during the wait is not.
bool AskingForWaitingStep();

// The window the waiting step's question stands in front of (see
// AskingForWaitingStep): the shown window of the waiting steps nearest the
// code running; where none is shown yet (a window being opened or loaded),
// the shown window nearest below that started the step. Null when the code
// running now is no waiting step's, or no window of its steps is shown.
QWidget *AskingWaitingWindow();

// Whether a step waits now below the code running, which is another step
// begun during that wait: a modal loop started now (a box, an input box, a
// file choice, a popup menu, a modal window) would stand over the waiting
// step, which could not return until it was answered.
bool WaitingStepBelow();

// The window at which the person started the code running now: that of
// the innermost event delivered to a window other than Except's (a click,
// a key, an access key, a tick of that window's timer), below the commands
// run as steps; Waited tells whether a wait has begun since. Null when that
// event went to no window (a deferred call); with no event being delivered
// at all (code run before the event loop), the active window. A window that
// opens belongs to the window its step was started at, not to whichever the
// person has gone to during a wait.
QWidget *StartedAt(const QObject *except = nullptr, bool *waited = nullptr);

// How many waits have begun on the window thread since the program
// started: a wait that began since a moment lets the person go to another
// window meanwhile.
uint64_t WaitsBegun();

// The file the outermost wait alive now waits for; empty for none.
QString WaitedFile();

// Runs Command once every step waiting now has returned, as a step of its
// own; at once (posted) when none waits. For a modal window another
// window's step would show during a wait.
void AfterWaitingSteps(std::function<void()> command);

// Whether the code running now is the step of a tick of a window's own
// timer (a refresh, a type-ahead lookup, an automatic start): such a step
// asks nobody anything. It tries a held file once, quickly, and is given up
// as a step of its own; the window says so where it shows its rows and
// tries again at its next tick.
bool TimerStep();

// The ticks of Timer begin steps that wait and ask as a command does: the
// start-up, run from a tick once the main window shows, is no timer's step.
void StepsMayAsk(QTimer *timer);

// The ticks of Timer go on while a modal window its window did not open is
// up (a message left unanswered, a report's preview, the date picker): its
// step reads off the window thread, or tries a held file once and asks
// nothing, and what it tells shows by itself, so it starts no modal loop and
// may run inside any. So the office stays in view behind the box: the
// board's refresh, the web exchange and its stall alert, the live backups,
// the lists' refreshes and their banners. A timer whose step could wait on
// the window thread or ask is never marked: its tick waits for the modal
// window to close.
void TicksBehindModalWindows(QTimer *timer);

// The window Object belongs to: itself or its nearest widget ancestor's
// window, an action's that of a widget it is shown in; a popup (a menu, a
// combo box's list) belongs to the window it was opened from. Null for
// none.
QWidget *WindowOf(const QObject *object);

// Whether Window is the modal window Modal or lies in front of it (a box it
// opened): the person can reach it while Modal is open, and its own timers
// go on.
bool PartOfModal(const QWidget *window, const QWidget *modal);

} // namespace WindowSteps
