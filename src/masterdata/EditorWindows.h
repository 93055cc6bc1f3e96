#pragma once
// Small pieces the master-data editor windows share: a handler for a box
// losing the focus, boxes that upper-case their text on leaving, and the
// place the editors open the search window through.
#include <QString>
#include <cstdint>
#include <functional>

class QLineEdit;
class QWidget;

namespace EditorWindows {

// Runs Handler whenever Box loses the focus to another control of the
// program (not when a message box or menu takes it).
void OnLostFocus(QWidget *box, std::function<void()> handler);
// The box's text upper-cased whenever it loses the focus (state, codes).
void UpperCaseOnLeave(QLineEdit *box);

// Opens the search window for a table on behalf of an editor (FindFromWhere
// tells the search whom to call back).
void OpenSearch(int16_t TableNum, int16_t FromWhere, int16_t WhichOne);

} // namespace EditorWindows
