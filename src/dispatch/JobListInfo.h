#pragma once
// What the job list windows (the dispatch board, the scheduled jobs list,
// the web job list) share: the floating information label, a bordered
// label over the grid that shows a row's trip or special instructions next
// to the clicked cell and hides itself when the mouse moves over it; and
// the windows' layout as they show and resize.
#include <QString>
#include <functional>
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
// A job list window's shape, kept from now on: after every resize (unless
// minimised) and every change of the banner, the banner (when there is one)
// on top, in as many lines as its text takes while it shows, the grid
// filling the window below it, the bottom row's controls along the bottom,
// then afterResize (when given); with focusGridOnShow the grid takes the
// focus whenever the window shows.
struct ListLayout {
    QWidget *grid = nullptr;
    QLabel *banner = nullptr;
    std::vector<QWidget *> bottomRow;
    bool focusGridOnShow = false;
    std::function<void()> afterResize;
};
void KeepListLayout(QWidget *window, ListLayout layout);
// The buttons along the bottom keep apart when the font widens them; the
// window grows to hold the row and is never made narrower than it.
void KeepBottomRowApart(QWidget *window, const std::vector<QWidget *> &bottomRow);
// Opening widths that show each column's heading and its longest usual
// text (its sample) on one line, and a window wide enough to show every
// column, as far as the screen allows. Beyond that the columns that give
// way (the long free texts) share what is left, never narrower than their
// headings, so that no column lies past the grid's right edge.
struct ColumnSample {
    int col;
    QString sample;
};
void SizeForReading(QWidget *window, Grid *grid, const std::vector<ColumnSample> &samples,
                    const std::vector<int> &givingWay);

} // namespace JobListInfo
