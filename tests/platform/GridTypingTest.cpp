// Keys typed into a grid's cell right after a click on it, at a typist's
// pace: each reaches the cell's editor in order, the typing replaces the
// old text, and the Enter that ends it stays with the editor.
#include "CellClicks.h"
#include "platform/Grid.h"
#include <QDialog>
#include <QPushButton>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace {
// A dialog with a grid of names and prices, whole rows selected as in the
// program's editing grids, and a default button.
struct PriceDialog {
    QDialog window;
    Grid *grid = new Grid(&window);
    QPushButton *ok = new QPushButton("OK", &window);
    int okClicks = 0;
    explicit PriceDialog(int editable = Grid::EditKbdMouse) {
        grid->SetSelectionModeValue(Grid::SelByRow);
        grid->SetAllowSelection(false);
        grid->SetEditable(editable);
        grid->SetCols(2);
        grid->SetRows(4);
        const char *rows[][2] = {{"pear", "11.25"}, {"fig", "6.75"}, {"plum", "0.90"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c)
                grid->SetTextMatrix(r + 1, c, rows[r][c]);
        grid->setGeometry(0, 0, 300, 120);
        ok->setDefault(true);
        ok->move(0, 130);
        QObject::connect(ok, &QPushButton::clicked, [this] { ++okClicks; });
        window.resize(320, 170);
    }
};
} // namespace

// A click on a cell of the current row, then "24.35" and Enter, the first
// key a moment after the click (while the view still waits to tell a
// click from a double click) or once the click's editor is open.
TEST(GridTyping, KeysAfterAClickOnTheCurrentRowAllReachTheEditor) {
    PriceDialog d;
    ASSERT_TRUE(Typist::Open(&d.window, d.grid));
    struct Case {
        const char *name;
        int firstWaitMs, lastWaitMs;
        int repeats;
    } cases[] = {
        {"typed at once", 100, 300, 10},
        {"typed into the open editor", 700, 700, 2},
    };
    for (const Case &c : cases)
        for (int i = 0; i < c.repeats; ++i) {
            const int wait =
                c.firstWaitMs + (c.lastWaitMs - c.firstWaitMs) * i / std::max(1, c.repeats - 1);
            SCOPED_TRACE(QString("%1, %2 ms").arg(c.name).arg(wait).toStdString());
            d.grid->SetTextMatrix(1, 1, "11.25");
            d.grid->SetRow(1);
            d.grid->SetCol(0);
            CellClicks::ClickThenType(d.grid, 1, 1, wait, "24.35", [&] {
                return d.grid->TextMatrix(1, 1) == "24.35" && !d.grid->IsEditing();
            });
            EXPECT_EQ(d.grid->TextMatrix(1, 1), "24.35");
            EXPECT_FALSE(d.grid->IsEditing());
            EXPECT_EQ(d.grid->Row(), 1);
            EXPECT_EQ(d.okClicks, 0) << "the Enter belonged to the cell";
        }
}

// A double click opens the editor at once: the typing replaces its text.
TEST(GridTyping, TypingAfterADoubleClickReplacesTheText) {
    PriceDialog d;
    ASSERT_TRUE(Typist::Open(&d.window, d.grid));
    CellClicks::DoubleClick(d.grid, 2, 1);
    ASSERT_TRUE(d.grid->IsEditing());
    CellClicks::TypeAtPace("5.11");
    Typist::Enter();
    Typist::Until([&] { return d.grid->TextMatrix(2, 1) == "5.11"; });
    EXPECT_EQ(d.grid->TextMatrix(2, 1), "5.11");
    EXPECT_EQ(d.okClicks, 0);
}

// The events of an edit opened by a click, in order; a veto keeps the cell
// closed to the keys (they go nowhere, and the Enter to the window), and a
// refused text stays in its editor with the Enter.
TEST(GridTyping, AClickedEditKeepsItsEventsVetoAndRefusal) {
    struct Case {
        const char *name;
        bool veto, refuse;
        const char *stored;
        const char *events;
        int okClicks;
    } cases[] = {
        {"accepted", false, false, "24.35",
         "BeforeEdit, StartEdit, ValidateEdit 24.35, CellChanged, AfterEdit", 0},
        {"vetoed", true, false, "11.25", "BeforeEdit", 1},
        {"refused", false, true, "11.25", "BeforeEdit, StartEdit, ValidateEdit 24.35", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList events; // outlives the dialog, whose close may still commit
        PriceDialog d;
        QObject::connect(d.grid, &Grid::BeforeEdit, [&](int, int, bool *cancel) {
            events.push_back("BeforeEdit");
            *cancel = c.veto;
        });
        QObject::connect(d.grid, &Grid::StartEdit, [&] { events.push_back("StartEdit"); });
        QObject::connect(d.grid, &Grid::ValidateEdit, [&](int, int, QString *text, bool *cancel) {
            events.push_back("ValidateEdit " + *text);
            *cancel = c.refuse;
        });
        QObject::connect(d.grid, &Grid::CellChanged, [&] { events.push_back("CellChanged"); });
        QObject::connect(d.grid, &Grid::AfterEdit, [&] { events.push_back("AfterEdit"); });
        ASSERT_TRUE(Typist::Open(&d.window, d.grid));
        d.grid->SetRow(1);
        // A refused entry must store nothing: it is given its time.
        CellClicks::ClickThenType(
            d.grid, 1, 1, 150, "24.35", c.refuse ? std::function<bool()>() : [&] {
                return d.grid->TextMatrix(1, 1) == c.stored && !d.grid->IsEditing();
            });
        EXPECT_EQ(d.grid->TextMatrix(1, 1), c.stored);
        // A vetoed cell is asked again at each key.
        events.erase(std::unique(events.begin(), events.end()), events.end());
        EXPECT_EQ(events.join(", ").toStdString(), c.events);
        EXPECT_EQ(d.grid->IsEditing(), c.refuse);
        if (c.refuse) {
            EXPECT_EQ(d.grid->EditText(), "24.35");
        }
        EXPECT_EQ(d.okClicks, c.okClicks);
    }
}

// A key typed on a cell that refuses editing (vetoed, or in a fixed
// column) changes nothing and moves nowhere, whether the cell was clicked
// or reached with the keyboard. Row 2 holds what the keys would find if
// they searched the column: its row would become the current one, and the
// next keys would open its editor and replace its text.
TEST(GridTyping, KeysTypedOnACellThatRefusesEditingChangeNoRow) {
    enum Refusal { Vetoed, FixedColumn };
    enum Reach { Clicked, ArrowedTo };
    struct Case {
        const char *name;
        int editable;
        Refusal refusal;
        Reach reach;
    } cases[] = {
        {"vetoed price, clicked", Grid::EditKbdMouse, Vetoed, Clicked},
        {"vetoed price, arrowed to", Grid::EditKbdMouse, Vetoed, ArrowedTo},
        {"vetoed price, keyboard-only grid", Grid::EditKbd, Vetoed, ArrowedTo},
        {"fixed name, clicked", Grid::EditKbdMouse, FixedColumn, Clicked},
        {"fixed name, keyboard-only grid", Grid::EditKbd, FixedColumn, ArrowedTo},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PriceDialog d(c.editable);
        d.grid->SetTextMatrix(2, 1, "2.75");
        const int col = c.refusal == Vetoed ? 1 : 0;
        const QString typed = c.refusal == Vetoed ? "24.35" : "fig";
        if (c.refusal == FixedColumn)
            d.grid->SetFixedCols(1);
        QObject::connect(d.grid, &Grid::BeforeEdit, [&](int row, int column, bool *cancel) {
            *cancel = c.refusal == Vetoed && row == 1 && column == 1;
        });
        auto texts = [&] {
            QStringList all;
            for (int r = 1; r < d.grid->Rows(); ++r)
                for (int k = 0; k < d.grid->Cols(); ++k)
                    all << d.grid->TextMatrix(r, k);
            return all.join(", ").toStdString();
        };
        const std::string before = texts();
        ASSERT_TRUE(Typist::Open(&d.window, d.grid));
        if (c.reach == Clicked) {
            d.grid->SetRow(1);
            // The keys must change nothing: they are given their time.
            CellClicks::ClickThenType(d.grid, 1, col, 150, typed);
        } else {
            d.grid->SetRow(2);
            d.grid->SetCol(col);
            Typist::Press(Qt::Key_Up);
            ASSERT_EQ(d.grid->Row(), 1);
            CellClicks::TypeAtPace(typed);
            QTest::qWait(CellClicks::KeyGapMs);
            Typist::Enter();
            // The keys must change nothing: they are given their time.
            Typist::Settle();
        }
        EXPECT_EQ(texts(), before);
        EXPECT_EQ(d.grid->Row(), 1);
        EXPECT_EQ(d.grid->Col(), col);
        EXPECT_FALSE(d.grid->IsEditing());
    }
}

// In a list that is not edited, typed characters still search it: the
// type-ahead moves to the first row that starts with them.
TEST(GridTyping, AListThatIsNotEditedStillSearchesWhatIsTyped) {
    PriceDialog d(Grid::EditNone);
    ASSERT_TRUE(Typist::Open(&d.window, d.grid));
    CellClicks::Click(d.grid, 1, 0);
    ASSERT_EQ(d.grid->Row(), 1);
    QTest::qWait(100);
    Typist::Text("pl");
    EXPECT_EQ(d.grid->Row(), 3);
    EXPECT_FALSE(d.grid->IsEditing());
}

// Backspace right after the click opens the cell too: it clears the text
// the editor opened with, and the next keys write the new one.
TEST(GridTyping, ABackspaceRightAfterAClickClearsTheCell) {
    PriceDialog d;
    ASSERT_TRUE(Typist::Open(&d.window, d.grid));
    d.grid->SetRow(1);
    CellClicks::Click(d.grid, 1, 1);
    QTest::qWait(150);
    Typist::Backspace();
    ASSERT_TRUE(d.grid->IsEditing());
    EXPECT_EQ(d.grid->EditText(), "");
    CellClicks::TypeAtPace("7");
    Typist::Enter();
    Typist::Until([&] { return d.grid->TextMatrix(1, 1) == "7"; });
    EXPECT_EQ(d.grid->TextMatrix(1, 1), "7");
    EXPECT_EQ(d.okClicks, 0);
}

// A click on a cell whose editor is already open, then typing: the typing
// replaces what the cell shows, as it does on a cell with no editor open,
// whatever the cell holds. The editor was opened by Tab from the cell
// before (the name typed, then Tab, as a person fills a row) or by an
// earlier click on the cell; the click lands on the editor, as it does on
// the screen, at the middle of the cell's text.
TEST(GridTyping, AClickOnACellsOpenEditorThenTypingReplacesItsText) {
    enum Opened { ByTab, ByAnEarlierClick };
    struct Kind {
        const char *name;
        const char *shown, *typed;
        Qt::Alignment align;
    } kinds[] = {
        {"time", "9:15 am", "10:20 am", Qt::AlignLeft},
        {"time still required", "REQUIRED", "11:40 am", Qt::AlignLeft},
        {"date", "12/14/2026", "12/18/2026", Qt::AlignLeft},
        {"text", "Front Desk", "Loading Dock", Qt::AlignLeft},
        {"money", "$3.00", "6.75", Qt::AlignRight},
    };
    for (Opened opened : {ByTab, ByAnEarlierClick})
        for (const Kind &k : kinds) {
            SCOPED_TRACE(QString("%1, opened %2")
                             .arg(k.name, opened == ByTab ? "by Tab" : "by an earlier click")
                             .toStdString());
            QDialog window;
            auto *grid = new Grid(&window);
            grid->SetSelectionModeValue(Grid::SelByRow);
            grid->SetAllowSelection(false);
            grid->SetEditable(Grid::EditKbdMouse);
            grid->SetCols(2);
            grid->SetRows(2);
            grid->SetColAlignment(1, k.align | Qt::AlignVCenter);
            grid->SetTextMatrix(1, 0, "Lincoln Library");
            grid->SetTextMatrix(1, 1, k.shown);
            grid->setGeometry(0, 0, 400, 120);
            grid->AutoSize(0, 1);
            window.resize(420, 140);
            ASSERT_TRUE(Typist::Open(&window, grid));
            grid->SetRow(1);
            if (opened == ByTab) {
                grid->SetCol(0);
                Typist::Text("Lincoln Lib");
                Typist::Press(Qt::Key_Tab);
            } else {
                grid->SetCol(1);
                CellClicks::Click(grid, 1, 1);
                Typist::Until([&] { return grid->IsEditing(); });
            }
            ASSERT_TRUE(grid->IsEditing());
            ASSERT_EQ(grid->Col(), 1);
            ASSERT_EQ(grid->EditText(), k.shown);
            CellClicks::ClickThenType(grid, 1, 1, CellClicks::KeyGapMs, k.typed, [&] {
                return !grid->IsEditing() && grid->TextMatrix(1, 1) != k.shown;
            });
            EXPECT_EQ(grid->TextMatrix(1, 1).toStdString(), k.typed);
            EXPECT_FALSE(grid->IsEditing());
        }
}

// Once the person has typed into a cell, a click in its editor places the
// caret, for a correction: a click past the end of "10:20", then " am".
TEST(GridTyping, AClickInAnEditorTypedInPlacesTheCaret) {
    PriceDialog d;
    ASSERT_TRUE(Typist::Open(&d.window, d.grid));
    d.grid->SetRow(1);
    d.grid->SetCol(1);
    Typist::Text("10:20");
    ASSERT_TRUE(d.grid->IsEditing());
    const QRect cell = d.grid->visualRect(d.grid->model()->index(d.grid->ModelRow(1), 1));
    CellClicks::ClickAt(d.grid, QPoint(cell.right() - 4, cell.center().y()));
    CellClicks::TypeAtPace(" am");
    Typist::Enter();
    Typist::Until([&] { return !d.grid->IsEditing(); });
    EXPECT_EQ(d.grid->TextMatrix(1, 1).toStdString(), "10:20 am");
}
