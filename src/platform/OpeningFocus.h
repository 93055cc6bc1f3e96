#pragma once
// A window that opens takes the focus: keys typed after it opens go to it,
// not to the window the user opened it from. The window system may give the
// focus back to that window afterwards without the user asking (a message
// box that closed just before hands it to its parent, a little later): until
// the user presses a key or a mouse button, the opened window then takes it
// again. Keys typed while it opens, before the window system has made it
// the active window, go where its focus will be, not to the window it was
// opened from; so do the keys typed at a window the program closes as the
// other opens (a search window closing as the editor it chose opens), which
// is destroyed only once they have been read. A window whose opening has
// waited (a held data file) takes no key typed at another window than the
// one it was opened from: the person may have gone there meanwhile, and
// what is typed there lands there. Keys typed as
// a button's access key presses it (Qt shows the press a moment before the
// click) wait for its click and go where the keys typed at its start go, so
// a name typed at once after Alt+A on an "&Add" button reaches the window
// the button opens. A tool window (the wait window), a popup and a window
// shown without activation leave the focus where it is, and nothing is
// taken from a modal box.
//
// The application object passes every event through Note, so every window
// of the program opens this way, whichever way it is shown.
class QEvent;
class QObject;

namespace OpeningFocus {
// True when the event (a key typed while a window opens) was given to the
// window that opens instead, and must not reach Receiver.
bool Note(QObject *receiver, QEvent *event);

// Closes Window (hides it and deletes it later) as another window opens:
// the window system hands the keyboard from one to the other only once the
// opening window is active, and a key typed while neither window has it
// reaches no window of the program. So Window stays on the screen until the
// window opened last is active (two seconds at most); with none opening it
// closes at once. Its keys go to the opening window meanwhile. A moment
// after the opening window is active it is hidden, and it is destroyed only
// once the keys typed at it before that have been read (two seconds at
// most).
void CloseOnceOpened(QWidget *window);

// For as long as it lives, a window is being opened behind a wait window
// the user may answer with the mouse (its Cancel): the keys the user types
// meanwhile at the window it is opened from (the one whose event started
// the code running now) and at the wait window are kept back, in order, and
// given to where the focus of the window that opened is once it ends (when
// none opened, to where they were typed, if that window is still shown). A
// name typed at once after the opening key thus reaches the box the window
// opens in, and an Enter or Esc meant for that window does not press the
// wait's Cancel. The keys typed at any other window land there as they are
// typed (a search the person goes to while the opening waits for a held
// file, a window another window's step opens meanwhile); so do those a
// message box asked meanwhile gets.
class KeysForOpeningWindow {
  public:
    KeysForOpeningWindow();
    ~KeysForOpeningWindow();
    KeysForOpeningWindow(const KeysForOpeningWindow &) = delete;
    KeysForOpeningWindow &operator=(const KeysForOpeningWindow &) = delete;
};
} // namespace OpeningFocus
