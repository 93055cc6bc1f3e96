#pragma once
// The floating information label of the job lists (the dispatch board, the
// scheduled jobs list): a bordered label over the grid that shows a row's
// trip or special instructions next to the clicked cell, and hides itself
// when the mouse moves over it.
#include <QString>
#include <functional>
#include <initializer_list>
#include <vector>

class Grid;
class QLabel;
class QWidget;

namespace JobListInfo {

// The hidden label of a window.
QLabel *MakeLabel(QWidget *window);
// Shows text at the grid's current cell: below the cell, or above it when
// the cell's top lies lower than 0.66 of the grid's height. Nothing on the
// heading row.
void ShowAtCurrentCell(Grid *grid, QLabel *label, QString text);
// Watches the grid for left presses: onLeftClick runs at the click that
// follows a left press (the clicked cell is current by then).
void OnLeftClick(Grid *grid, QWidget *window, const std::function<void()> &onLeftClick);
// The job list windows' shape after a resize: the banner on top, the grid
// filling the window, the buttons in a row along the bottom.
void LayOutListWindow(QWidget *window, QWidget *grid, QWidget *banner,
                      std::initializer_list<QWidget *> bottomRow);
// The buttons along the bottom keep apart when the font widens them; the
// window grows to hold the row and is never made narrower than it.
void KeepBottomRowApart(QWidget *window, const std::vector<QWidget *> &bottomRow);

} // namespace JobListInfo
