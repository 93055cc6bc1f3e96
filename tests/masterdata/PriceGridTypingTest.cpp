// The zone-pair price editor typed into as a user does: a base price typed
// from the keyboard, then a click on the extra-leg cell of the same row and
// the price typed there at a typist's pace, the first key a moment after
// the click. Every key reaches the cell, and the pair stores both prices.
#include "CellClicks.h"
#include "WindowAccess.h"
#include "masterdata/PriceFixture.h"
#include "masterdata/frmPriceEdits.h"
#include <QPushButton>

namespace {
enum { Base = 2, Leg = 3 };

struct PriceGridTypingTest : PriceTest {
    void TearDown() override {
        if (frmPriceEdits::IsLoaded())
            WindowAccess::Instance<frmPriceEdits>()->close();
        ReleaseClosedWindows();
        PriceTest::TearDown();
    }
};
} // namespace

TEST_F(PriceGridTypingTest, KeysTypedRightAfterAClickOnThePriceRowAllReachTheCell) {
    frmPriceEdits::Launch();
    frmPriceEdits *w = WindowAccess::Instance<frmPriceEdits>();
    // The pair West and Central, as a user picks it in the zone lists.
    w->vsfgFromZone->SetRow(RowOf(w->vsfgFromZone, 0, "7"));
    w->vsfgToZone->SetRow(RowOf(w->vsfgToZone, 0, "3"));
    Grid *price = w->vsfgPrice;
    ASSERT_TRUE(Typist::Open(w, price));
    const int standard = RowOf(price, 1, "Standard");
    constexpr int Repeats = 10;
    for (int i = 0; i < Repeats; ++i) {
        const int wait = CellClicks::WaitAfterClick(i, Repeats);
        SCOPED_TRACE(QString("%1 ms after the click").arg(wait).toStdString());
        price->setFocus();
        price->SetRow(standard);
        price->SetCol(Base);
        Typist::Text("18.40");
        Typist::Enter();
        Typist::Until(
            [&] { return price->TextMatrix(standard, Base) == "$18.40" && !price->IsEditing(); });
        CellClicks::ClickThenType(price, standard, Leg, wait, "24.35", [&] {
            return !frmPriceEdits::IsLoaded() ||
                   (price->TextMatrix(standard, Leg) == "$24.35" && !price->IsEditing());
        });
        ASSERT_TRUE(frmPriceEdits::IsLoaded()) << "the Enter closed the window";
        EXPECT_EQ(price->TextMatrix(standard, Base), "$18.40");
        EXPECT_EQ(price->TextMatrix(standard, Leg), "$24.35");
        EXPECT_FALSE(price->IsEditing());
        ASSERT_TRUE(w->WriteGrid());
        EXPECT_EQ(LinkLevel(7, 3, 1), LevelOf(18.40, 24.35));
        EXPECT_TRUE(dialogs->prompts.empty());
        // The next round starts from other prices.
        price->SetTextMatrix(standard, Leg, "$11.25");
    }
}
