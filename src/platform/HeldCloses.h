#pragma once
// A window's code that waits lets window events run (a file another
// workstation holds, a delay, a long loop showing its progress), so while it
// waits the person may close that window, the window that opened it, or the
// program, and a timer may do the same. Went through at once, the close
// would delete the window under its own code, which then goes on with what
// is gone.
//
// The one rule: a close asked while the program runs window events below an
// event's code is held until that code has returned to the loop that gave
// it the event, and is then carried out as it was asked (a window that asks
// before it closes asks then). It holds for every window that was open when
// that code began running events, and for those its own code opened
// meanwhile; a window opened from an event during the wait (a lookup, a
// message box) closes as usual. A deletion posted for such a window is held
// the same way, so no window is deleted while its code is below. What that
// code closes itself, between its waits, goes through as usual: it knows
// what it does.
//
// The application object passes every event through Dispatching and Hold;
// OpenWrites::RunWindowEvents marks each run of events with EventsRun, and
// so does the dialogs service for each question, whose asker waits below it.
class QEvent;
class QObject;

namespace HeldCloses {

// For as long as it lives, the application object delivers one event.
class Dispatching {
  public:
    Dispatching();
    ~Dispatching();
    Dispatching(const Dispatching &) = delete;
    Dispatching &operator=(const Dispatching &) = delete;
};

// True when the event (a window's close or deletion) is held and must not
// reach Receiver now.
bool Hold(QObject *receiver, QEvent *event);

// For as long as it lives, the program runs window events itself below the
// code of the event being delivered.
class EventsRun {
  public:
    EventsRun();
    ~EventsRun();
    EventsRun(const EventsRun &) = delete;
    EventsRun &operator=(const EventsRun &) = delete;

  private:
    bool m_counted = false;
};

// How many closes and deletions are held now (for the tests).
int HeldCount();

} // namespace HeldCloses
