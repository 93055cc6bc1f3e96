// The job editor's line items typed into as a user does: a click on the
// rate of the current line, then the rate typed at a typist's pace, the
// first key a moment after the click. Every key reaches the cell, Enter
// ends the edit (it never presses Accept), and Accept stores the rate.
#include "CellClicks.h"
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
        CellClicks::ClickThenType(g, row, rate, wait, i % 2 ? "6.75" : "24.35");
        ASSERT_EQ(EditJob::Instance(), w) << "the Enter pressed Accept";
        const QString shown = i % 2 ? "$6.75" : "$24.35";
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
    ASSERT_EQ(EditJob::Instance(), nullptr);
    const auto stored = Rows("Jobs.kv3", "SELECT Rate FROM JobLineItem WHERE SalesItemNumber = 9");
    ASSERT_EQ(stored.rows.size(), 1u);
    EXPECT_EQ(stored.rows[0][0].ToCurrency(), Currency::FromDouble(6.75));
}
