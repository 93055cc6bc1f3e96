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
// is destroyed only once the opening window has taken them. A tool window
// (the wait window), a popup and a window shown without activation leave
// the focus where it is, and nothing is taken from a modal box.
//
// The application object passes every event through Note, so every window
// of the program opens this way, whichever way it is shown.
class QEvent;
class QObject;

namespace OpeningFocus {
// True when the event (a key typed while a window opens) was given to the
// window that opens instead, and must not reach Receiver.
bool Note(QObject *receiver, QEvent *event);
} // namespace OpeningFocus
