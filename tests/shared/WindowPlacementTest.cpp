/*
 * Places windows and sets up grids through sFormUtils and FormUtilsShared, then reads the results
 * back in twips. The placement tests share a fixture that points the position store at a file in a
 * temporary folder, so saving and restoring leave the user's own settings alone. Positions are
 * stored under the window's object name, which is how a second window can take over the place of
 * the first. The grid tests need no store: they set column widths or rows and check what set-up,
 * fitting and highlighting make of them.
 */
#include "platform/Grid.h"
#include "platform/Twips.h"
#include "shared/FormUtilsShared.h"
#include "shared/sFormUtils.h"
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
class PlacementTest : public ::testing::Test {
  protected:
    void SetUp() override { sFormUtils::SetPositionStoreFile(dir.filePath("positions.ini")); }
    // Runs before the members are destroyed, so the store no longer points into the temporary
    // folder when that is deleted.
    void TearDown() override { sFormUtils::SetPositionStoreFile(QString()); }
    QTemporaryDir dir;
};
} // namespace

TEST_F(PlacementTest, ButtonRowGetsEqualGapsInIndexOrder) {
    QWidget container;
    Twips::SetWidth(&container, 7000);
    Twips::SetHeight(&container, 3000);
    std::vector<QWidget *> buttons;
    for (int i = 0; i < 3; ++i) {
        auto *b = new QPushButton(&container);
        Twips::SetWidth(b, 1000);
        Twips::SetHeight(b, 375);
        buttons.push_back(b);
    }
    // The free width is shared among four gaps: (7000 - 3 * 1000) / 4 = 1000, hence lefts of 1000,
    // 3000 and 5000. The margin is measured from the container's bottom to the buttons' tops, 3000
    // - 500 = 2500; their own height plays no part.
    sFormUtils::ArrangeButtonRow(buttons, 500);
    const int lefts[] = {1000, 3000, 5000};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Twips::Left(buttons[i]), lefts[i]);
        EXPECT_EQ(Twips::Top(buttons[i]), 2500);
    }
    // One button is centred and, without a margin, keeps its top.
    Twips::SetTop(buttons[0], 100);
    sFormUtils::ArrangeButtonRow({buttons[0]});
    EXPECT_EQ(Twips::Left(buttons[0]), 3000);
    EXPECT_EQ(Twips::Top(buttons[0]), 100);
}

TEST_F(PlacementTest, KeepOnScreenPullsBackOnlyPastTheLimit) {
    QWidget w;
    Twips::SetWidth(&w, 600);
    Twips::SetHeight(&w, 450);
    // At 450 high the window still ends 50 twips above the bottom of the screen, yet it is moved
    // up until its top is 1000 from that edge. The left side is within its limit and stays.
    Twips::SetTop(&w, Twips::ScreenHeight() - 500);
    Twips::SetLeft(&w, 300);
    sFormUtils::KeepFormOnScreen(&w);
    EXPECT_EQ(Twips::Top(&w), Twips::ScreenHeight() - 1000);
    EXPECT_EQ(Twips::Left(&w), 300);
}

// The placement rule, then the whole window inside the available screen
// area: the bottom-right corner placement (DBWATCH), a stored position far
// outside (MainTop=-99999), a window larger than the screen.
TEST_F(PlacementTest, KeepOnScreenBringsEveryWindowWhollyIntoView) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char *what;
        int left, top, width, height; // twips; width/height 0: larger than the screen
    };
    const Case cases[] = {
        {"bottom-right corner", Twips::ScreenWidth(), Twips::ScreenHeight(), 3000, 2400},
        {"far above and left", -99999, -99999, 3000, 2400},
        {"far below", 1500, 99999, 3000, 2400},
        {"larger than the screen", 1500, 1500, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget w;
        // A zero in the table is replaced by the available size plus 3000 twips, so the window
        // cannot fit on any screen the test runs on.
        Twips::SetWidth(&w, c.width ? c.width : Twips::FromPixels(area.width()) + 3000);
        Twips::SetHeight(&w, c.height ? c.height : Twips::FromPixels(area.height()) + 3000);
        Twips::SetLeft(&w, c.left);
        Twips::SetTop(&w, c.top);
        sFormUtils::KeepFormOnScreen(&w);
        // The frame is checked, not the client area, because the title bar and borders have to be
        // in view too.
        const QRect frame = w.frameGeometry();
        EXPECT_GE(frame.left(), area.left());
        EXPECT_GE(frame.top(), area.top());
        if (c.width) {
            EXPECT_LE(frame.right(), area.right());
            EXPECT_LE(frame.bottom(), area.bottom());
        } else {
            // A window too large to fit is lined up with the top left corner, so it runs over at
            // the right and bottom and its title bar stays within reach.
            EXPECT_EQ(frame.topLeft(), area.topLeft());
        }
    }
}

TEST_F(PlacementTest, PositionRoundTripRestoresOnlyValuesAboveZero) {
    QWidget w;
    w.setObjectName("EditJob");
    Twips::SetGeometry(&w, 1200, 900, 6000, 4500);
    sFormUtils::SaveFormPosition(&w, true);
    {
        // The braces end the life of this QSettings object before the next step. In the later
        // block that matters most, since the changed values are written out at the latest when it
        // is destroyed, before the restore reads them.
        QSettings s(dir.filePath("positions.ini"), QSettings::IniFormat);
        EXPECT_EQ(s.value("EditJob/Top").toString(), "900");
        EXPECT_EQ(s.value("EditJob/Width").toString(), "6000");
    }
    QWidget other;
    // The same object name as the first window, and so the same stored entries.
    other.setObjectName("EditJob");
    Twips::SetGeometry(&other, 15, 15, 3000, 3000);
    sFormUtils::RestoreFormPosition(&other, false);
    EXPECT_EQ(Twips::Top(&other), 900);
    EXPECT_EQ(Twips::Left(&other), 1200);
    EXPECT_EQ(Twips::Width(&other), 3000); // size not asked for
    sFormUtils::RestoreFormPosition(&other, true);
    EXPECT_EQ(Twips::Width(&other), 6000);

    // A stored 0 (or nothing, or no number) is not applied.
    {
        QSettings s(dir.filePath("positions.ini"), QSettings::IniFormat);
        s.setValue("EditJob/Top", "0");
        s.setValue("EditJob/Left", "junk");
    }
    // A place unlike the stored one, so that any value applied by mistake would show. The text
    // junk is no number and is treated like the stored 0.
    Twips::SetTop(&other, 450);
    Twips::SetLeft(&other, 600);
    sFormUtils::RestoreFormPosition(&other, false);
    EXPECT_EQ(Twips::Top(&other), 450);
    EXPECT_EQ(Twips::Left(&other), 600);
}

TEST_F(PlacementTest, SavingWhileMinimisedKeepsTheStoredPlace) {
    QWidget w;
    w.setObjectName("Dispatch");
    Twips::SetGeometry(&w, 1500, 1500, 3000, 3000);
    sFormUtils::SaveFormPosition(&w, false);
    // Moved after the first save, so a second save that did write would store 3000 in place of
    // 1500.
    Twips::SetTop(&w, 3000);
    w.setWindowState(Qt::WindowMinimized);
    sFormUtils::SaveFormPosition(&w, false);
    QSettings s(dir.filePath("positions.ini"), QSettings::IniFormat);
    EXPECT_EQ(s.value("Dispatch/Top").toString(), "1500");
}

TEST_F(PlacementTest, CascadeFromTheActiveWindowInTheNormalStateOnly) {
    QWidget active;
    Twips::SetGeometry(&active, 1500, 1200, 6000, 4000);
    active.show();
    QApplication::setActiveWindow(&active);
    QWidget w;
    Twips::SetTop(&w, 600);
    Twips::SetLeft(&w, 750);
    EXPECT_EQ(QApplication::activeWindow(), &active);
    // The figures below mean something only if this window really is the active one; otherwise the
    // check above has already reported the failure.
    if (QApplication::activeWindow() == &active) {
        sFormUtils::CascadeForm(&w);
        // Both offsets are 350 twips from the active window: 1200 + 350 = 1550 down and 1500 + 350
        // = 1850 across. The window's own place is overwritten, which is why it is set again
        // before the next case.
        EXPECT_EQ(Twips::Top(&w), 1550);
        EXPECT_EQ(Twips::Left(&w), 1850);
        Twips::SetTop(&w, 600);
        Twips::SetLeft(&w, 750);
        active.setWindowState(Qt::WindowMaximized);
        sFormUtils::CascadeForm(&w); // a maximised window: the design place stays
        EXPECT_EQ(Twips::Top(&w), 600);
        EXPECT_EQ(Twips::Left(&w), 750);
    }
    // No active window at all: the place stays and nothing fails.
    QApplication::setActiveWindow(nullptr);
    active.hide();
    sFormUtils::CascadeForm(&w);
    EXPECT_EQ(Twips::Top(&w), 600);
    EXPECT_EQ(Twips::Left(&w), 750);
}

TEST_F(PlacementTest, FillParentWidthLeavesMargins) {
    QWidget parent;
    Twips::SetWidth(&parent, 9000);
    Twips::SetHeight(&parent, 6000);
    auto *grid = new QWidget(&parent);
    sFormUtils::FillParentWidth(grid, 1320, 800);
    EXPECT_EQ(Twips::Left(grid), 150);
    // A margin of 150 on both sides: 9000 - 2 * 150 = 8700.
    EXPECT_EQ(Twips::Width(grid), 8700);
    EXPECT_EQ(Twips::Top(grid), 1320);
    // The space kept free below is 800 less 150, so the height is 6000 - 1970 = 4030 and the grid
    // ends at 5350, 650 above the parent's bottom.
    EXPECT_EQ(Twips::Height(grid), 6000 - (1320 + 800 - 150));
}

TEST(GridSetup, ReadOnlyAndEditableGrids) {
    Grid grid;
    grid.SetCols(2);
    // Starts with no heading row and five rows, so the single fixed row found afterwards must come
    // from SetupGrid, which also drops the data rows.
    grid.SetFixedRows(0);
    grid.SetRows(5);
    sFormUtils::SetupGrid(&grid, false, false);
    EXPECT_EQ(grid.Rows(), 1);
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(grid.Editable(), 0);
    EXPECT_EQ(grid.ExplorerBar(), 1);
    EXPECT_EQ(grid.AutoSearch(), 1);
    // In BGR order blue is the high byte, so this is full blue and green with red at 80
    // hexadecimal, a light cyan.
    EXPECT_EQ(ColorToBGR(grid.BackColorSel()), 0xFFFF80u);
    EXPECT_TRUE(grid.ExtendLastCol());
    sFormUtils::SetupGrid(&grid, true, true);
    EXPECT_EQ(grid.Editable(), 2);
    EXPECT_EQ(grid.DataMode(), 2);
}

TEST(GridSetup, FitColumnsScalesVisibleColumnsOnly) {
    Grid grid;
    grid.SetCols(4);
    Twips::SetWidth(&grid, 6600);
    for (int c = 0; c < 3; ++c)
        grid.SetColWidth(c, 2000);
    grid.SetColWidth(3, 900);
    grid.SetColHidden(3, true);
    // The factor is the grid's width over 600 plus the visible column widths. Counting the hidden
    // 900 would make it 6600 / 7500 and shrink the columns. At a width of 13200 the factor is 2,
    // so 2000 becomes 4000 and the hidden column keeps its width.
    FormUtilsShared::FitGridColumns(&grid); // 600 + 6000 = 6600: factor 1
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(grid.ColWidth(c), 2000);
    Twips::SetWidth(&grid, 13200);
    FormUtilsShared::FitGridColumns(&grid);
    EXPECT_EQ(grid.ColWidth(0), 4000);
    EXPECT_EQ(grid.ColWidth(3), 900);
}

// A set-up grid draws its last column wide enough to fill the grid; fitting
// counts the width the column was given, not the filler, so a grid that
// already fits keeps its widths however often it is fitted.
TEST(GridSetup, FitColumnsOnAShownGridIgnoresTheExtendedLastColumn) {
    QWidget window;
    Twips::SetWidth(&window, 9000);
    Twips::SetHeight(&window, 5000);
    auto *grid = new Grid(&window);
    grid->SetCols(3);
    sFormUtils::SetupGrid(grid, false, false);
    Twips::SetGeometry(grid, 0, 0, 6600, 3000);
    grid->SetColWidth(0, 1000);
    grid->SetColWidth(1, 2000);
    grid->SetColWidth(2, 3000);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(grid->ColWidth(2), 3000);
    // The given widths add up to 6000, and with the 600 allowance they match the grid's 6600, a
    // factor of 1. Were the drawn width of the last column counted, the sum would be too large and
    // the columns would shrink, so repeated fitting brings out any drift.
    for (int i = 0; i < 3; ++i) {
        FormUtilsShared::FitGridColumns(grid);
        QApplication::processEvents();
    }
    EXPECT_EQ(grid->ColWidth(0), 1000);
    EXPECT_EQ(grid->ColWidth(1), 2000);
    EXPECT_EQ(grid->ColWidth(2), 3000);
}

TEST(GridSetup, HighlightOnlyADataRow) {
    Grid grid;
    grid.SetCols(2);
    grid.SetRows(3);
    FormUtilsShared::HighlightGridRow(&grid); // no current row: nothing
    EXPECT_FALSE(grid.CellBackColor(1, 0).isValid());
    grid.SetRow(2);
    FormUtilsShared::HighlightGridRow(&grid);
    EXPECT_EQ(ColorToBGR(grid.CellBackColor(2, 1)), 0xFFFF00u);
    FormUtilsShared::UnhighlightGridRow(&grid);
    // The cell is given the grid's ordinary background colour; it does not go back to having no
    // colour of its own, as it had before the first highlight.
    EXPECT_EQ(grid.CellBackColor(2, 1), grid.BackColor());
}
