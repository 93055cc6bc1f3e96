/*
 * Checks the key steps and validators of date and time cells by sending key events to a real grid
 * or calling the handlers directly. A handler takes the key code by reference and sets it to 0
 * when it has used the key; otherwise the grid acts on it. The clock is fixed, so "today" is
 * known.
 */
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/Seams.h"
#include "platform/Twips.h"
#include "shared/SHARED_DateGridCells.h"
#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace SHARED_DateUtilities;

namespace {
// A stop grid: a date column and a time column, wired as the job editor wires it.
class DateGridCellsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Seams::SetClock([] { return QDateTime(QDate(2024, 5, 6), QTime(9, 15, 0)); });
        grid.SetCols(2);
        grid.SetRows(2);
        grid.SetTextMatrix(1, 0, "1/31/2024");
        grid.SetTextMatrix(1, 1, "11:30 pm");
        // The code is passed on by reference, so a handler that zeroes it also tells the grid that
        // the key is spent.
        QObject::connect(&grid, &Grid::KeyDown, [this](int *code, int shift) {
            if (grid.Col() == 0)
                GridDateCellKeyDown(&grid, grid.Row(), grid.Col(), *code, shift);
            else
                GridTimeCellKeyDown(&grid, grid.Row(), grid.Col(), *code, shift);
        });
        // Connected after the cells are filled, so changed records just what a test causes.
        QObject::connect(&grid, &Grid::CellChanged,
                         [this](int r, int c) { changed.emplace_back(r, c); });
        grid.SetRow(1);
        grid.SetCol(0);
    }
    void TearDown() override { Seams::ResetAll(); }
    void Press(int key, Qt::KeyboardModifiers mods) {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(&grid, &e);
    }
    Grid grid;
    std::vector<std::pair<int, int>> changed;
};
} // namespace

TEST_F(DateGridCellsTest, CtrlPageDownStepsTheDateCell) {
    Press(Qt::Key_PageDown, Qt::ControlModifier);
    // January 31 plus one month is cut to the last day of February, the 29th in leap year 2024.
    EXPECT_EQ(grid.TextMatrix(1, 0), "2/29/2024");
    EXPECT_EQ(changed, (std::vector<std::pair<int, int>>{{1, 0}}));
    EXPECT_EQ(grid.Row(), 1); // the key was taken, the grid did not page
    Press(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(grid.TextMatrix(1, 0), "5/6/2024");
}

TEST_F(DateGridCellsTest, PlainOrCtrlShiftKeysAreLeftToTheGrid) {
    // The shift value is a sum: 1 Shift, 2 Ctrl, 4 Alt. Ctrl alone makes a step, so 3 (Ctrl+Shift)
    // is left to the grid.
    for (int shift : {0, 1, 3, 4}) {
        int code = 34;
        GridDateCellKeyDown(&grid, 1, 0, code, shift);
        EXPECT_EQ(code, 34);
    }
    // Pressing Ctrl itself arrives as a key with Ctrl down and must not be consumed.
    int ctrl = 17;
    GridDateCellKeyDown(&grid, 1, 0, ctrl, 2);
    EXPECT_EQ(ctrl, 17);
    EXPECT_EQ(grid.TextMatrix(1, 0), "1/31/2024");
    EXPECT_TRUE(changed.empty());
}

TEST_F(DateGridCellsTest, CtrlPageDownStepsTheTimeCellAnHourRoundMidnight) {
    int code = 34;
    GridTimeCellKeyDown(&grid, 1, 1, code, 2);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(grid.TextMatrix(1, 1), "12:30 am");
}

TEST_F(DateGridCellsTest, ValidationMarksTheCellAndMovesToIt) {
    ScopedScriptedDialogs dialogs;
    grid.SetTextMatrix(1, 0, "2/30/2024");
    grid.SetTextMatrix(1, 1, "");
    // Starts in the other column, so that the move to the bad cell can be seen.
    grid.SetCol(1);
    ValidateGridDateCell(&grid, 1, 0);
    ASSERT_EQ(dialogs->Messages(), QStringList{"This date doesn't make sense!"});
    // Yellow, as the bytes run blue, green, red; a corrected cell goes back to white.
    EXPECT_EQ(ColorToBGR(grid.CellBackColor(1, 0)), 0x00FFFFu);
    EXPECT_EQ(grid.Col(), 0);
    ValidateGridTimeCell(&grid, 1, 1); // empty is fine
    EXPECT_EQ(ColorToBGR(grid.CellBackColor(1, 1)), 0xFFFFFFu);
    grid.SetTextMatrix(1, 1, "25:99");
    ValidateGridTimeCell(&grid, 1, 1);
    EXPECT_EQ(dialogs->Messages().last(), "This time doesn't make sense!");
    grid.SetTextMatrix(1, 0, "3/4/2024");
    ValidateGridDateCell(&grid, 1, 0);
    EXPECT_EQ(ColorToBGR(grid.CellBackColor(1, 0)), 0xFFFFFFu);
}
