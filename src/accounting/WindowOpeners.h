#pragma once
// Opening a window whose step waits.
//
// An opener of a one-instance window (its Launch or ShowWindow, a reload
// from the main menu) run by another window's step while a step of that
// window waits (a save or a read waiting out a data file another
// workstation holds) would change the window in the middle of that step. It
// is held instead and run once that step has returned, as a step of its
// own. A window that closes as its step ends (an editor's Accept, a close
// asked during the wait) does not take the opener with it: the opener runs
// all the same and opens the window afresh, so that nothing asked for is
// dropped without a word.
#include <functional>

class QObject;

namespace WindowOpeners {

// True when Open was held (the caller returns at once).
bool HeldForWaitingStep(QObject *Window, std::function<void()> Open);

} // namespace WindowOpeners
