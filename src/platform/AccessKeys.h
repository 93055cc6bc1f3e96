#pragma once
// Access keys (Alt with a letter or digit), as the window system of the
// original behaves: Alt+key presses the button of the window whose caption
// marks that key ("&Add New": Alt+A), whatever control holds the focus, and
// an Alt key no shown and enabled button answers does nothing. It never
// types its character into a box, a grid or a list.
//
// Qt's own access keys (shortcuts of the buttons, labels and frames) answer
// first; what reaches a control after them is an Alt key that none of them
// took. The application object passes every event through Take, so every
// window of the program follows the rule without wiring of its own.
class QEvent;
class QObject;

namespace AccessKeys {
// True when the event is such an Alt key on its way to a control: it has
// been answered (a shown, enabled button it marks took it before it got
// here) and must not reach the control.
bool Take(QObject *receiver, QEvent *event);
} // namespace AccessKeys
