#pragma once
// Date and time cells of a grid: the keys of date and time boxes, taken with
// Ctrl held so that the plain keys stay with the grid's own navigation, and
// the check of what was typed when the cell is left.
#include <cstdint>

class Grid;

namespace SHARED_DateUtilities {
// With Ctrl alone held (Shift = 2) and a key other than Ctrl itself: the date
// keys on the cell's displayed text, which is then written back as the
// cell's text. KeyCode becomes 0 when a key was handled.
void GridDateCellKeyDown(Grid *grid, int32_t row, int32_t col, int &keyCode, int shift);
void GridTimeCellKeyDown(Grid *grid, int32_t row, int32_t col, int &keyCode, int shift);
// A cell whose text is not empty and not a date (time): "This date (time)
// doesn't make sense!", the grid's current cell moves to it, the focus goes
// to the grid and the cell turns yellow. Otherwise the cell turns white.
void ValidateGridDateCell(Grid *grid, int32_t row, int32_t col);
void ValidateGridTimeCell(Grid *grid, int32_t row, int32_t col);
} // namespace SHARED_DateUtilities
