// The job editor's line items typed into as a user does: a click on the
// rate of the current line, then the rate typed at a typist's pace, the
// first key a moment after the click. Every key reaches the cell, Enter
// ends the edit (it never presses Accept), and Accept stores the rate.
// Keys typed on a cell that refuses editing change no line.
#include "CellClicks.h"
#include "WindowAccess.h"
#include "jobs/EditJobWindowFixture.h"
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
struct LineItemTypingTest : EditJobWindowFixture {};
} // namespace

TEST_F(LineItemTypingTest, KeysTypedRightAfterAClickOnTheRateAllReachTheCell) {
    EditJob *w = OpenWithWaitItem();
    ASSERT_NE(w, nullptr);
    Grid *g = w->vsfgLineItem;
    const int row = g->Rows() - 1, rate = w->Model.LC.Rate;
    ASSERT_EQ(g->TextMatrix(row, rate), "$3.00");
    ASSERT_TRUE(Typist::Open(w, g));
    g->SetRow(row);
    g->SetCol(w->Model.LC.Description);
    constexpr int Repeats = 10;
    for (int i = 0; i < Repeats; ++i) {
        const int wait = CellClicks::WaitAfterClick(i, Repeats);
        SCOPED_TRACE(QString("%1 ms after the click").arg(wait).toStdString());
        const QString shown = i % 2 ? "$6.75" : "$24.35";
        CellClicks::ClickThenType(g, row, rate, wait, i % 2 ? "6.75" : "24.35", [&] {
            return WindowAccess::Instance<EditJob>() != w ||
                   (g->TextMatrix(row, rate) == shown && !g->IsEditing());
        });
        ASSERT_EQ(WindowAccess::Instance<EditJob>(), w) << "the Enter pressed Accept";
        EXPECT_EQ(g->TextMatrix(row, rate), shown);
        EXPECT_EQ(w->Model.LineItems.Text(row, "Rate"), shown);
        EXPECT_FALSE(g->IsEditing());
        EXPECT_TRUE(dialogs->prompts.empty());
    }
    EXPECT_TRUE(
        Rows("Jobs.kv3", "SELECT * FROM JobLineItem WHERE SalesItemNumber = 9").rows.empty())
        << "nothing was saved while typing";

    w->cmdAccept_Click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(WindowAccess::Instance<EditJob>(), nullptr);
    const auto stored = Rows("Jobs.kv3", "SELECT Rate FROM JobLineItem WHERE SalesItemNumber = 9");
    ASSERT_EQ(stored.rows.size(), 1u);
    EXPECT_EQ(stored.rows[0][0].ToCurrency(), Currency::FromDouble(6.75));
}

// A line clicked on a cell that refuses editing (Leg 2's Qty: the zone
// prices the run) and typed into: the keys change no line, not even one
// whose Qty starts with the typed digit, and Accept stores every line as
// it was.
TEST_F(LineItemTypingTest, KeysTypedOnARefusedCellChangeNoLine) {
    EditJob *w = OpenWithWaitItem();
    ASSERT_NE(w, nullptr);
    Grid *g = w->vsfgLineItem;
    const JobGridRows &items = w->Model.LineItems;
    int leg2 = -1;
    QStringList shown;
    for (int r = 1; r < items.Rows(); ++r) {
        const QString description = items.Text(r, "Description");
        if (description == "Leg 2")
            leg2 = r;
        if (!items.RowHidden(r) && !description.isEmpty())
            shown << description + " " + JobGridRows::Money(items.Text(r, "Qty")).ToFixed(2) + " " +
                         JobGridRows::Money(items.Text(r, "Amount")).ToFixed(2);
    }
    ASSERT_NE(leg2, -1);
    ASSERT_TRUE(shown.contains("Waiting time 1.00 3.00")) << shown.join(", ").toStdString();
    ASSERT_TRUE(Typist::Open(w, g));
    CellClicks::ClickThenType(g, leg2, w->Model.LC.Qty, 150, "1.5");
    // The Enter on a closed cell is the window's: it may have pressed Accept.
    if (EditJob *still = WindowAccess::Instance<EditJob>())
        still->cmdAccept_Click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(WindowAccess::Instance<EditJob>(), nullptr);

    const auto stored = Rows("Jobs.kv3", "SELECT Description, Quantity, Amount FROM JobLineItem "
                                         "WHERE Description <> '' ORDER BY SortOrder");
    QStringList lines;
    for (const auto &line : stored.rows)
        lines << line[0].ToText() + " " + line[1].ToCurrency().ToFixed(2) + " " +
                     line[2].ToCurrency().ToFixed(2);
    EXPECT_EQ(lines, shown);
}
