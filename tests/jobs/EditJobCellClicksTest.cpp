// The job editor's grids filled in as a person does: a cell typed into,
// Tab, then a click on the next cell (whose editor Tab opened) and a new
// value typed there. The value typed is the one the cell keeps, never
// mixed into the text it showed.
#include "CellClicks.h"
#include "WindowAccess.h"
#include "jobs/EditJobWindowFixture.h"
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
struct EditJobCellClicksTest : EditJobWindowFixture {};
} // namespace

TEST_F(EditJobCellClicksTest, AValueTypedAfterAClickOnTheCellTabOpenedIsTheOneItKeeps) {
    enum Which { Stops, LineItems };
    struct Case {
        const char *name;
        Which grid;
        int row; // -1: the last line
        const char *before;
        const char *typedBefore;
        const char *clicked;
        const char *shown, *typed, *kept;
    } cases[] = {
        {"a stop that arrived", Stops, 1, "Date Arrived", "12/18/2026", "Time Arrived", "2:24 pm",
         "10:20 am", "10:20 am"},
        {"a stop whose arrival is required", Stops, 3, "Date Arrived", "12/18/2026", "Time Arrived",
         "REQUIRED", "11:40 am", "11:40 am"},
        {"a line's rate", LineItems, -1, "Qty", "2", "Rate", "$3.00", "6.75", "$6.75"},
    };
    StoreJob();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EditJob *w = Open(Job, 3, 1);
        ASSERT_NE(w, nullptr);
        Grid *g = w->vsfgStops;
        if (c.grid == LineItems) {
            w->AddSalesItem(9, Currency::FromLong(1));
            w->cmdShowPricing->click();
            g = w->vsfgLineItem;
        }
        const int row = c.row < 0 ? g->Rows() - 1 : c.row;
        const int before = g->ColIndex(c.before), col = g->ColIndex(c.clicked);
        ASSERT_TRUE(Typist::Open(w, g));
        g->SetRow(row);
        CellClicks::Click(g, row, before);
        CellClicks::TypeAtPace(c.typedBefore);
        Typist::Press(Qt::Key_Tab);
        ASSERT_TRUE(Typist::Until([&] { return g->IsEditing() && g->Col() == col; }));
        ASSERT_EQ(g->EditText(), c.shown);

        CellClicks::Click(g, row, col);
        CellClicks::TypeAtPace(c.typed);
        Typist::Press(Qt::Key_Tab);
        Typist::Until(
            [&] { return g->TextMatrix(row, col) != c.shown || !dialogs->prompts.empty(); });
        EXPECT_EQ(g->TextMatrix(row, col).toStdString(), c.kept);
        EXPECT_EQ(dialogs->Messages().join(" | ").toStdString(), "");
        w->State.JobChanged = false;
        CloseEditor();
        dialogs->prompts.clear();
    }
}
