#pragma once
// A box showing a value the user types over (an amount, a fee, a rate): its
// whole text is selected whenever it takes the focus while nothing has been
// typed in it since it was filled (after a click, once the click has placed
// the cursor), so that what is typed replaces the value shown rather than
// joining it.
//
//   TypeOverBox::Install(txtAmount); // once, when the box is made
//   TypeOverBox::OpenIn(txtAmount);  // the window opens in that box
class QLineEdit;

namespace TypeOverBox {
void Install(QLineEdit *box);
// The window that shows the box opens in it: the box is its focus, with its
// text selected, so that keys typed while the window opens replace it.
void OpenIn(QLineEdit *box);
} // namespace TypeOverBox
