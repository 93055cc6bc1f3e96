#pragma once
// Enter and Esc for the program's own windows, as a dialog's default and
// cancel buttons answer them: a key that no control of the window took (a
// grid, a list, a one-line box) presses the button when it is shown and
// enabled. Enter on a focused button presses that button instead.
//
//   WindowKeys::SetCancelButton(this, cmdClose);   // Esc
//   WindowKeys::SetDefaultButton(this, cmdAccept); // Enter
//
// A disabled or hidden button takes its key and does nothing, as a click on
// it would.
class QAbstractButton;
class QWidget;

namespace WindowKeys {
void SetCancelButton(QWidget *window, QAbstractButton *button);
void SetDefaultButton(QWidget *window, QAbstractButton *button);
} // namespace WindowKeys
