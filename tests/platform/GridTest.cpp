#include "platform/Grid.h"
#include "Typist.h"
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <functional>
#include <gtest/gtest.h>

namespace {
void Key(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
         const QString &text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

struct Recorded {
    std::vector<std::pair<int, int>> changed;
    std::vector<QString> order;
};

// A grid with a heading row, three columns and three data rows.
class GridTest : public ::testing::Test {
  protected:
    void SetUp() override {
        grid.SetCols(3);
        grid.SetRows(4);
        grid.SetTextMatrix(0, 0, "Name");
        grid.SetTextMatrix(0, 1, "Count");
        grid.SetTextMatrix(0, 2, "Kind");
        const char *rows[][3] = {{"pear", "10", "2"}, {"Apple", "9", "1"}, {"fig", "100", "2"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                grid.SetTextMatrix(r + 1, c, rows[r][c]);
        QObject::connect(&grid, &Grid::CellChanged, [this](int r, int c) {
            rec.changed.emplace_back(r, c);
            rec.order.push_back("CellChanged");
        });
        QObject::connect(&grid, &Grid::AfterEdit,
                         [this](int, int) { rec.order.push_back("AfterEdit"); });
        QObject::connect(&grid, &Grid::StartEdit,
                         [this](int, int) { rec.order.push_back("StartEdit"); });
    }
    Grid grid;
    Recorded rec;
};
} // namespace

TEST_F(GridTest, ShapeCountsTheHeadingRow) {
    EXPECT_EQ(grid.Rows(), 4);
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.TextMatrix(0, 1), "Count");
    EXPECT_EQ(grid.horizontalHeaderItem(1)->text(), "Count");
    grid.SetRows(1);
    EXPECT_EQ(grid.Rows(), 1);
    EXPECT_EQ(grid.TextMatrix(0, 0), "Name");
    grid.AddItem("a\tb\tc");
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.TextMatrix(1, 2), "c");
    grid.RemoveItem(1);
    EXPECT_EQ(grid.Rows(), 1);
}

TEST_F(GridTest, CellChangedFiresOnTheProgramsWriteButNotOnTheSameValue) {
    grid.SetTextMatrix(2, 1, "9"); // as it was
    EXPECT_TRUE(rec.changed.empty());
    grid.SetTextMatrix(2, 1, "12");
    ASSERT_EQ(rec.changed.size(), 1u);
    EXPECT_EQ(rec.changed[0], std::make_pair(2, 1));
    grid.SetCellBackColor(2, 1, Qt::yellow); // colour is not a change of value
    EXPECT_EQ(rec.changed.size(), 1u);
    grid.SetCellChecked(1, 2, Grid::Checked);
    grid.SetCellChecked(1, 2, Grid::Checked);
    EXPECT_EQ(rec.changed.size(), 2u);
}

TEST_F(GridTest, BeforeEditVetoKeepsTheEditorClosed) {
    grid.SetEditable(Grid::EditKbdMouse);
    grid.SetRow(1);
    grid.SetCol(0);
    bool veto = true;
    std::vector<std::pair<int, int>> asked;
    QObject::connect(&grid, &Grid::BeforeEdit, [&](int r, int c, bool *cancel) {
        asked.emplace_back(r, c);
        *cancel = veto;
    });
    EXPECT_FALSE(grid.EditCell());
    EXPECT_FALSE(grid.IsEditing());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_pair(1, 0));

    veto = false;
    ASSERT_TRUE(grid.EditCell());
    EXPECT_TRUE(grid.IsEditing());
    auto *line = grid.findChild<QLineEdit *>();
    ASSERT_NE(line, nullptr);
    int changeEdits = 0;
    QObject::connect(&grid, &Grid::ChangeEdit, [&] { ++changeEdits; });
    Key(line, Qt::Key_End);
    Key(line, Qt::Key_S, Qt::NoModifier, "s");
    EXPECT_EQ(changeEdits, 1);
    EXPECT_EQ(grid.EditText(), "pears");
    Key(line, Qt::Key_Return);
    QApplication::processEvents(); // the editor commits and closes on the next turn
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.TextMatrix(1, 0), "pears");
    EXPECT_EQ(rec.order, (std::vector<QString>{"StartEdit", "CellChanged", "AfterEdit"}));
}

TEST_F(GridTest, NotEditableGridAsksNothing) {
    bool asked = false;
    QObject::connect(&grid, &Grid::BeforeEdit, [&](int, int, bool *) { asked = true; });
    grid.SetRow(1);
    grid.SetCol(0);
    EXPECT_FALSE(grid.EditCell());
    EXPECT_FALSE(asked);
}

TEST_F(GridTest, CheckCellToggledByTheUserHonoursTheVeto) {
    grid.SetEditable(Grid::EditKbdMouse);
    grid.SetCellChecked(2, 1, Grid::Unchecked);
    rec.changed.clear();
    grid.setFocus();
    grid.SetRow(2);
    grid.SetCol(1);
    bool veto = true;
    QObject::connect(&grid, &Grid::BeforeEdit, [&](int, int, bool *cancel) { *cancel = veto; });
    Key(&grid, Qt::Key_Space);
    EXPECT_EQ(grid.CellChecked(2, 1), Grid::Unchecked);
    veto = false;
    Key(&grid, Qt::Key_Space);
    EXPECT_EQ(grid.CellChecked(2, 1), Grid::Checked);
    EXPECT_EQ(rec.changed.size(), 1u);
}

TEST_F(GridTest, ComboListColumnKeepsIdsAndShowsTexts) {
    grid.SetColComboList(2, "#1;Standard|#2;Rush");
    EXPECT_EQ(grid.TextMatrix(1, 2), "2");
    EXPECT_EQ(grid.TextDisplay(1, 2), "Rush");
    EXPECT_EQ(grid.TextDisplay(2, 2), "Standard");
    grid.SetColComboList(0, "a|b");
    EXPECT_EQ(grid.TextDisplay(1, 0), "pear");

    grid.SetEditable(Grid::EditKbdMouse);
    grid.SetColComboList(0, QString());
    grid.SetRow(2);
    grid.SetCol(2);
    ASSERT_TRUE(grid.EditCell());
    auto *combo = grid.findChild<QComboBox *>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), "Standard");
    combo->setCurrentIndex(1);
    Key(combo, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(grid.TextMatrix(2, 2), "2");
}

TEST_F(GridTest, ColumnKeysHiddenRowsAndColumns) {
    grid.SetColKey(1, "Count");
    EXPECT_EQ(grid.ColIndex("count"), 1);
    EXPECT_EQ(grid.ColIndex("missing"), -1);
    grid.SetColHidden(2, true);
    grid.SetRowHidden(3, true);
    EXPECT_TRUE(grid.ColHidden(2));
    EXPECT_TRUE(grid.RowHidden(3));
    EXPECT_FALSE(grid.RowHidden(1));
    grid.SetColWidth(0, 1500);
    EXPECT_EQ(grid.ColWidth(0), 1500);
}

TEST_F(GridTest, SortOrdersNumbersByValueAndTextWithoutCaseKeepingRowData) {
    grid.SetRowData(1, 111);
    grid.SetCellBackColor(3, 0, Qt::cyan);
    grid.Sort(1);
    EXPECT_EQ(grid.TextMatrix(1, 1), "9");
    EXPECT_EQ(grid.TextMatrix(2, 1), "10");
    EXPECT_EQ(grid.TextMatrix(3, 1), "100");
    EXPECT_EQ(grid.RowData(2).toInt(), 111);
    EXPECT_EQ(grid.CellBackColor(3, 0), QColor(Qt::cyan));
    grid.Sort(0, false);
    EXPECT_EQ(grid.TextMatrix(1, 0), "pear");
    EXPECT_EQ(grid.TextMatrix(2, 0), "fig");
    EXPECT_EQ(grid.TextMatrix(3, 0), "Apple");
    EXPECT_EQ(grid.TextMatrix(0, 0), "Name");
}

TEST_F(GridTest, HeadingClickSortsOnlyWithTheExplorerBar) {
    emit grid.horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(grid.TextMatrix(1, 1), "10"); // no explorer bar: nothing
    grid.SetExplorerBar(1);
    int sortedCol = -1;
    QObject::connect(&grid, &Grid::AfterSort, [&](int c) { sortedCol = c; });
    emit grid.horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(grid.TextMatrix(1, 1), "9");
    EXPECT_EQ(sortedCol, 1);
    emit grid.horizontalHeader()->sectionClicked(1); // again: descending
    EXPECT_EQ(grid.TextMatrix(1, 1), "100");
}

TEST_F(GridTest, SpansAndFixedColumns) {
    grid.SetCellSpan(2, 0, 1, 3);
    EXPECT_EQ(grid.columnSpan(grid.ModelRow(2), 0), 3);
    grid.SetFixedCols(1);
    grid.SetEditable(Grid::EditKbdMouse);
    grid.SetRow(1);
    grid.SetCol(0);
    EXPECT_FALSE(grid.EditCell()); // a fixed column is not edited
    grid.SetCol(1);
    EXPECT_TRUE(grid.EditCell());
}

// A cell merged over rows is no reason to skip them: Down and Up move one
// row at a time in its column, into it, through it and out of it, and
// pass over a hidden row.
TEST_F(GridTest, UpAndDownMoveOneRowAtATimeThroughAMergedCell) {
    grid.SetRows(6);
    grid.SetCellSpan(1, 0, 3, 1);
    grid.SetRowHidden(5, true);
    grid.setFocus();
    for (int col : {0, 1}) {
        grid.SetRow(1);
        grid.SetCol(col);
        std::vector<int> reached;
        for (int i = 0; i < 4; ++i) {
            Key(&grid, Qt::Key_Down);
            reached.push_back(grid.Row());
        }
        for (int i = 0; i < 4; ++i) {
            Key(&grid, Qt::Key_Up);
            reached.push_back(grid.Row());
        }
        EXPECT_EQ(reached, (std::vector<int>{2, 3, 4, 4, 3, 2, 1, 1})) << col;
        EXPECT_EQ(grid.Col(), col);
    }
}

TEST_F(GridTest, KeyDownReportsKeyCodeAndShiftAndCanConsume) {
    grid.setFocus();
    grid.SetRow(1);
    grid.SetCol(0);
    std::vector<std::pair<int, int>> keys;
    QObject::connect(&grid, &Grid::KeyDown, [&](int *code, int shift) {
        keys.emplace_back(*code, shift);
        *code = 0;
    });
    Key(&grid, Qt::Key_PageDown, Qt::ControlModifier);
    Key(&grid, Qt::Key_Down);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0], std::make_pair(34, 2));
    EXPECT_EQ(keys[1], std::make_pair(40, 0));
    EXPECT_EQ(grid.Row(), 1); // consumed: the grid did not move
}

TEST(ComboList, ParsesIdsAndPlainLists) {
    auto pairs = ParseComboList("#10;Ten|#20;Twenty|#30");
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[1], std::make_pair(QString("20"), QString("Twenty")));
    EXPECT_EQ(pairs[2], std::make_pair(QString("30"), QString("30")));
    pairs = ParseComboList("x|y");
    EXPECT_EQ(pairs[0], std::make_pair(QString("x"), QString("x")));
    EXPECT_TRUE(ParseComboList("").empty());
}

// The program's list builders join items with " |": the blank is part of the
// separator, so texts and plain choices come without it; an empty text
// written as one blank stays one blank wherever it stands.
TEST_F(GridTest, ComboListItemsJoinedWithABlankAndABar) {
    auto pairs = ParseComboList("#3;North |#7;  |#9;South");
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[0], std::make_pair(QString("3"), QString("North")));
    EXPECT_EQ(pairs[1], std::make_pair(QString("7"), QString(" ")));
    EXPECT_EQ(pairs[2], std::make_pair(QString("9"), QString("South")));
    EXPECT_EQ(ParseComboList("#1;Rush |#2; ")[1].second, " ");
    pairs = ParseComboList("Fixed Amount |Percentage");
    EXPECT_EQ(pairs[0], std::make_pair(QString("Fixed Amount"), QString("Fixed Amount")));

    grid.SetColComboList(2, "#1;Standard |#2;Rush");
    EXPECT_EQ(grid.TextDisplay(2, 2), "Standard");
    grid.SetColComboList(0, "pear |fig");
    grid.SetEditable(Grid::EditKbdMouse);
    grid.SetRow(2);
    grid.SetCol(0);
    ASSERT_TRUE(grid.EditCell());
    auto *combo = grid.findChild<QComboBox *>();
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(0);
    Key(combo, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(grid.TextMatrix(2, 0), "pear");
}

namespace {
// A window holding a box, a grid of two rows by three columns, and a button,
// in that focus order.
struct GridWindow {
    QWidget window;
    QLineEdit *before = new QLineEdit(&window);
    Grid *grid = new Grid(&window);
    QPushButton *after = new QPushButton("OK", &window);
    GridWindow() {
        grid->SetCols(3);
        grid->SetRows(3);
        grid->SetEditable(Grid::EditKbdMouse);
        grid->setGeometry(0, 30, 300, 120);
        after->move(0, 160);
        window.resize(320, 200);
    }
};
} // namespace

TEST(GridKeys, ARefusedTextStaysInItsEditorOnItsCellForTheNextKeys) {
    GridWindow g;
    std::vector<QString> order;
    // Texts longer than three characters are refused.
    QObject::connect(g.grid, &Grid::ValidateEdit, [&](int, int, QString *text, bool *cancel) {
        order.push_back("Validate " + *text);
        *cancel = text->size() > 3;
    });
    QObject::connect(g.grid, &Grid::AfterEdit,
                     [&](int r, int c) { order.push_back(QString("AfterEdit %1,%2").arg(r).arg(c)); });
    ASSERT_TRUE(Typist::Open(&g.window, g.grid));
    g.grid->SetRow(1);
    g.grid->SetCol(0);
    struct Case {
        Qt::Key leave;
        int step; // how far the cursor moves on once the text fits
    } cases[] = {{Qt::Key_Tab, 1}, {Qt::Key_Return, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.leave);
        const int col = g.grid->Col();
        order.clear();
        Typist::Type("abcde");
        Typist::Press(c.leave);
        ASSERT_TRUE(g.grid->IsEditing());
        EXPECT_EQ(g.grid->EditText(), "abcde") << "the refused text is kept";
        EXPECT_EQ(g.grid->Row(), 1);
        EXPECT_EQ(g.grid->Col(), col) << "the cursor stays on the refused cell";
        EXPECT_EQ(g.grid->TextMatrix(1, col), "");
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->parentWidget(), g.grid->viewport());

        // The next keys correct the text in place.
        Typist::Press(Qt::Key_Backspace);
        Typist::Press(Qt::Key_Backspace);
        Typist::Press(c.leave);
        EXPECT_EQ(g.grid->TextMatrix(1, col), "abc");
        EXPECT_EQ(g.grid->Col(), col + c.step);
        EXPECT_EQ(order, (std::vector<QString>{"Validate abcde", "Validate abc",
                                               QString("AfterEdit 1,%1").arg(col)}));
        if (g.grid->IsEditing())
            Typist::Press(Qt::Key_Escape); // the next cell's editor, opened by Tab
    }
}

TEST(GridKeys, TabLeavesTheGridFromItsEndsAndCtrlTabFromAnyCell) {
    GridWindow g;
    ASSERT_TRUE(Typist::Open(&g.window, g.grid));
    struct Case {
        const char *name;
        int row, col;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool typeFirst; // an open editor commits and then leaves
        QWidget *focus;
        int atRow, atCol; // the current cell afterwards
    } cases[] = {
        {"Tab walks the cells", 1, 2, Qt::Key_Tab, Qt::NoModifier, false, g.grid, 2, 0},
        {"Tab from the last cell", 2, 2, Qt::Key_Tab, Qt::NoModifier, false, g.after, 2, 2},
        {"Shift+Tab from the first", 1, 0, Qt::Key_Backtab, Qt::ShiftModifier, false, g.before,
         1, 0},
        {"Ctrl+Tab from any cell", 1, 1, Qt::Key_Tab, Qt::ControlModifier, false, g.after, 1, 1},
        {"Ctrl+Shift+Tab", 2, 1, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, false,
         g.before, 2, 1},
        {"Tab in the last cell's editor", 2, 2, Qt::Key_Tab, Qt::NoModifier, true, g.after, 2,
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        g.grid->setFocus();
        g.grid->SetRow(c.row);
        g.grid->SetCol(c.col);
        if (c.typeFirst)
            Typist::Type("x");
        Typist::Press(c.key, c.mods);
        EXPECT_EQ(QApplication::focusWidget(), c.focus);
        EXPECT_FALSE(g.grid->IsEditing());
        EXPECT_EQ(g.grid->Row(), c.atRow);
        EXPECT_EQ(g.grid->Col(), c.atCol);
        if (c.typeFirst) {
            EXPECT_EQ(g.grid->TextMatrix(c.row, c.col), "x");
        }
    }
}

// Columns fitted to long texts share a grid too narrow for them: the texts
// of several words wrap (rows grow to hold them), a text of one word and a
// heading are never cut, and a grid made wider again shows them unwrapped.
TEST(GridFit, LongTextsWrapWithinTheGridAndUnwrapWhenItWidens) {
    Grid grid;
    grid.SetCols(3);
    grid.SetRows(2);
    const QStringList texts = {"Springfield County Courthouse Annex", "($1,234.56)",
                               "Front Desk Receptionist"};
    const QStringList headings = {"Destination", "Driver Amount", "Contact Person"};
    for (int c = 0; c < 3; ++c) {
        grid.SetTextMatrix(0, c, headings[c]);
        grid.SetTextMatrix(1, c, texts[c]);
    }
    const QFontMetrics metrics(grid.font());
    auto columnsEnd = [&] {
        int end = 0;
        for (int c = 0; c < 3; ++c)
            end += grid.columnWidth(c);
        return end;
    };
    struct Case {
        const char *name;
        int gridWidth;
        bool wraps;
    };
    const Case cases[] = {{"narrow", 330, true}, {"wide", 900, false}, {"narrow again", 330, true}};
    grid.resize(900, 200);
    grid.show(); // a hidden grid learns of its new width only when shown
    grid.AutoSize(0, 2);
    grid.FitRowsToContents();
    const int need = grid.ColumnsNeed();
    const int amountWidth = grid.columnWidth(1);
    const int contactWidth = grid.columnWidth(2);
    const int oneLine = grid.rowHeight(0);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        grid.resize(k.gridWidth, 200);
        EXPECT_EQ(grid.ColumnsNeed(), need);
        if (k.wraps) {
            EXPECT_LE(columnsEnd(), grid.ColumnsRoom());
            EXPECT_GT(grid.rowHeight(0), oneLine);
        } else {
            EXPECT_EQ(columnsEnd(), need);
            EXPECT_EQ(grid.rowHeight(0), oneLine);
        }
        EXPECT_EQ(grid.columnWidth(1), amountWidth); // one word: never narrowed
        for (int c = 0; c < 3; ++c) {
            EXPECT_GE(grid.columnWidth(c), metrics.horizontalAdvance("Springfield"));
            EXPECT_GE(grid.columnWidth(c), grid.horizontalHeader()->sectionSizeHint(c));
        }
    }
    // A column the user sized keeps that width when the grid widens.
    grid.horizontalHeader()->resizeSection(0, 250);
    grid.resize(900, 200);
    EXPECT_EQ(grid.columnWidth(0), 250);
    EXPECT_EQ(grid.columnWidth(2), contactWidth);
}

// A grid narrower than even the longest words: every column keeps its
// longest word and heading whole, and the grid scrolls.
TEST(GridFit, NoColumnIsNarrowedBelowItsLongestWordOrHeading) {
    Grid grid;
    grid.SetCols(2);
    grid.SetRows(2);
    grid.SetTextMatrix(0, 0, "Name");
    grid.SetTextMatrix(0, 1, "Contact Person");
    grid.SetTextMatrix(1, 0, "Okonkwo-Barrington Chidi");
    grid.SetTextMatrix(1, 1, "Front Desk");
    grid.resize(60, 200);
    grid.show();
    grid.AutoSize(0, 1);
    const QFontMetrics metrics(grid.font());
    EXPECT_GT(grid.columnWidth(0), metrics.horizontalAdvance("Okonkwo-Barrington"));
    EXPECT_LT(grid.columnWidth(0), metrics.horizontalAdvance("Okonkwo-Barrington Chidi"));
    EXPECT_GE(grid.columnWidth(1), grid.horizontalHeader()->sectionSizeHint(1));
}

// After the grid has fitted its columns, whatever changes what a column
// shows fits it again once the changes are done, as at first show: a
// written or typed text, a row added, a hidden row shown, a heading. A
// column the program has sized since keeps its width.
TEST(GridFit, ColumnsAreFittedAgainAfterEveryChangeOfWhatTheyShow) {
    GridWindow g;
    Grid &grid = *g.grid;
    grid.SetRows(3);
    grid.SetTextMatrix(0, 0, "Name");
    grid.SetTextMatrix(0, 1, "Amount");
    grid.SetTextMatrix(1, 0, "Rush");
    grid.SetTextMatrix(1, 1, "$8.00");
    grid.SetRowHidden(2, true);
    grid.SetTextMatrix(2, 0, "Springfield-Northgate");
    g.grid->resize(900, 120);
    ASSERT_TRUE(Typist::Open(&g.window));
    grid.AutoSize(0, 2);
    grid.SetColWidth(2, 300); // sized by the program
    const int sized = grid.columnWidth(2);
    int refits = 0;
    QObject::connect(&grid, &Grid::ColumnsRefitted, [&] { ++refits; });
    auto whole = [&](int row, int col) {
        const QModelIndex index = grid.model()->index(grid.ModelRow(row), col);
        return grid.columnWidth(col) >= grid.sizeHintForIndex(index).width();
    };
    struct Case {
        const char *name;
        std::function<void()> change;
        int row, col; // the cell that must show whole afterwards
    } cases[] = {
        {"a written amount", [&] { grid.SetTextMatrix(1, 1, "$1,234.50"); }, 1, 1},
        {"a typed name",
         [&] {
             grid.SetRow(1);
             grid.SetCol(0);
             ASSERT_TRUE(grid.EditCell());
             Typist::Type("Overnight");
             Typist::Enter();
         },
         1, 0},
        {"a row added", [&] { grid.AddItem("Northgate Plaza\t($12,345.67)"); }, 3, 1},
        {"a hidden row shown", [&] { grid.SetRowHidden(2, false); }, 2, 0},
        {"a longer heading", [&] { grid.SetTextMatrix(0, 1, "Amount Charged To Client"); }, 1, 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const int before = refits;
        k.change();
        QCoreApplication::processEvents();
        EXPECT_TRUE(whole(k.row, k.col));
        EXPECT_GE(grid.columnWidth(1), grid.horizontalHeader()->sectionSizeHint(1));
        EXPECT_GT(refits, before);
        EXPECT_EQ(grid.columnWidth(2), sized);
    }
    // Shorter texts give the room back.
    const int wide = grid.columnWidth(0);
    grid.RemoveItem(2);
    grid.SetTextMatrix(1, 0, "Rush");
    QCoreApplication::processEvents();
    EXPECT_LT(grid.columnWidth(0), wide);
}

// A text cut by a column the program sized shows whole in a tooltip; a
// text that fits has none.
TEST(GridFit, ACutTextShowsWholeInATooltip) {
    GridWindow g;
    Grid &grid = *g.grid;
    grid.SetTextMatrix(1, 0, "Springfield County Courthouse Annex");
    grid.SetTextMatrix(1, 1, "Rush");
    grid.SetColWidth(0, 600);
    grid.SetColWidth(1, 1500);
    ASSERT_TRUE(Typist::Open(&g.window));
    struct Case {
        int col;
        QString tip;
    } cases[] = {{1, ""}, {0, "Springfield County Courthouse Annex"}}; // no tip shown before
    for (const Case &k : cases) {
        SCOPED_TRACE(k.col);
        const QRect cell = grid.visualRect(grid.model()->index(0, k.col));
        QHelpEvent help(QEvent::ToolTip, cell.center(),
                        grid.viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(grid.viewport(), &help);
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), k.tip);
    }
    QToolTip::hideText();
}

namespace {
// A column's cells measured through a delegate that counts what it measures.
struct CountingDelegate : QStyledItemDelegate {
    mutable int measured = 0;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        ++measured;
        return QStyledItemDelegate::sizeHint(option, index);
    }
};

// A shown grid of a name (several words) and an amount, its rows filled
// as a window fills them (the grid's redraw off) and its columns fitted.
struct LongList {
    GridWindow g;
    Grid &grid = *g.grid;
    explicit LongList(int rows, const std::function<QString(int)> &name,
                      const std::function<QString(int)> &amount) {
        grid.SetCols(2);
        grid.SetTextMatrix(0, 0, "Name");
        grid.SetTextMatrix(0, 1, "Amount");
        grid.SetRows(1);
        if (!Typist::Open(&g.window))
            ADD_FAILURE() << "the window did not open";
        grid.SetRedraw(false);
        grid.SetRows(rows + 1);
        for (int r = 1; r <= rows; ++r) {
            grid.SetTextMatrix(r, 0, name(r));
            grid.SetTextMatrix(r, 1, amount(r));
        }
        grid.AutoSize(0, 1);
        grid.SetRedraw(true);
        QCoreApplication::processEvents();
    }
};
} // namespace

// A fill that lets window events run (a wait window's count every 15
// rows) measures nothing while it runs: the grid is fitted once, at the
// fill's end, however often events ran.
TEST(GridFit, AFillLettingEventsRunIsFittedOnceAtItsEnd) {
    GridWindow g;
    Grid &grid = *g.grid;
    grid.SetTextMatrix(0, 0, "Name");
    grid.SetTextMatrix(1, 0, "Rush");
    ASSERT_TRUE(Typist::Open(&g.window));
    grid.AutoSize(0, 2);
    CountingDelegate counting;
    grid.setItemDelegateForColumn(0, &counting);
    int refits = 0;
    QObject::connect(&grid, &Grid::ColumnsRefitted, [&] { ++refits; });
    grid.SetRows(1);
    grid.SetRedraw(false);
    for (int r = 1; r <= 300; ++r) {
        grid.AddItem(QString(r / 15 + 1, QLatin1Char('W'))); // wider with every batch
        if (r % 15 == 0)
            QCoreApplication::processEvents();
    }
    EXPECT_EQ(counting.measured, 0);
    EXPECT_EQ(refits, 0);
    grid.SetRedraw(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(refits, 1);
    const QModelIndex last = grid.model()->index(grid.ModelRow(300), 0);
    EXPECT_GE(grid.columnWidth(0), grid.sizeHintForIndex(last).width());
    grid.setItemDelegateForColumn(0, nullptr);
}

// A refit after one written text measures as many cells in a list of 6,000
// rows as in one of 1,500, its names wrapping within the grid or not: the
// rows in view, the row written and a sample of the others.
TEST(GridFit, ARefitMeasuresAsManyRowsHoweverLongTheList) {
    struct Case {
        const char *name;
        QString text; // the names: several words, or one
    } cases[] = {{"wrapping", "Northgate Medical Supply Company of Springfield"},
                 {"one line", "Northgate"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<int> measured;
        for (int rows : {1500, 6000}) {
            LongList list(
                rows, [&](int) { return k.text; }, [](int) { return "$12.50"; });
            CountingDelegate counting;
            list.grid.setItemDelegateForColumn(0, &counting);
            list.grid.SetTextMatrix(700, 0, k.text + " Annex");
            QCoreApplication::processEvents();
            measured.push_back(counting.measured);
            list.grid.setItemDelegateForColumn(0, nullptr);
        }
        EXPECT_GT(measured[0], 0);
        EXPECT_EQ(measured[0], measured[1]);
    }
}

// Whatever a refit measured, a row scrolled into view shows its amount and
// name whole: the column widens, or the name wraps onto a taller row, and
// no cell in view needs a tooltip. A long name every 97 rows, a wide
// amount every 613, wider below the 1,000th row.
TEST(GridFit, RowsScrolledIntoViewShowTheirTextsWhole) {
    LongList list(
        5000,
        [](int r) {
            return r % 97 == 0 ? "Northgate Medical Supply Company of Greater Springfield"
                               : "Northgate Supply";
        },
        [](int r) {
            return r % 613 == 0 ? "$" + QString::number(qint64(r) * 1000003) + ".00"
                                : "$" + QString::number(r % 900 + 100);
        });
    Grid &grid = list.grid;
    for (int top : {1, 1226, 1261, 3678, 3880, 4990}) {
        SCOPED_TRACE(top);
        grid.SetTopRow(top);
        QCoreApplication::processEvents();
        const int first = grid.rowAt(0), last = grid.rowAt(grid.viewport()->height() - 1);
        for (int r = first; r <= (last < 0 ? grid.rowCount() - 1 : last); ++r)
            for (int c = 0; c < 2; ++c) {
                const QRect cell = grid.visualRect(grid.model()->index(r, c));
                QHelpEvent help(QEvent::ToolTip, cell.center(),
                                grid.viewport()->mapToGlobal(cell.center()));
                QApplication::sendEvent(grid.viewport(), &help);
                EXPECT_FALSE(QToolTip::isVisible())
                    << "row " << r + 1 << ": " << grid.TextMatrix(r + 1, c).toStdString();
                // hideText lets a tip linger a moment: the next cell needs it gone.
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (w->inherits("QTipLabel"))
                        w->hide();
            }
    }
}
