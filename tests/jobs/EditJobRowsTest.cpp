// The job editor's rows without a window: stops loaded from a data folder,
// run lines of the legs and their zone prices, sales and credit items,
// driver pay and the totals.
#include "jobs/JobsFixture.h"
#include <gtest/gtest.h>

namespace {

// A leg's price depends on its place in the job as well as on its zones. The first leg takes the
// $20.00 price whichever way the pair runs, so B to A costs the same as A to B, while later legs
// between the same zones take $15.00. One leg is named One Way, a return to the first stop Round
// Trip, and other jobs of several legs Leg 1, Leg 2 and so on.
TEST_F(JobModelTest, RunLinesFollowTheStopsAndTheZonePrices) {
    struct Case {
        const char *name;
        std::vector<int32_t> stops;
        QStringList lines;
    };
    const std::vector<Case> cases = {
        {"one stop", {A}, {}},
        {"A to B", {A, B}, {"One Way $20.00"}},
        {"A, B, C", {A, B, C}, {"Leg 1 $20.00", "Leg 2 $15.00"}},
        {"round trip", {A, B, A}, {"One Way $20.00", "Round Trip $15.00"}},
        {"four stops", {A, B, C, B}, {"Leg 1 $20.00", "Leg 2 $15.00", "Leg 3 $15.00"}},
        {"a stop without a zone", {A, U, B}, {"Leg 1 $0.00", "Leg 2 $0.00"}},
        {"the pair the other way", {B, A}, {"One Way $20.00"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one model, so filling stops and line items from job 0 empties the rows
        // before the next case adds its own. Without it the stops of the case before would still
        // be there and give extra legs.
        state.Loading = true;
        model.FillEditJobStops(0, false);
        model.FillEditJobLineItems(0);
        state.Loading = false;
        // A stop serial of 0 asks for a new stop to be added. The serial of a known stop would
        // change that stop's destination instead.
        for (int32_t stop : c.stops)
            model.DestinationComplete(0, stop);
        EXPECT_EQ(Lines(), c.lines);
        // Row 0 is not a line item, so rows count from 1 and Rows() is one more than the number of
        // lines.
        for (int r = 1; r < model.LineItems.Rows(); ++r) {
            EXPECT_EQ(model.LineItems.Number(r, "PricingMethod"), 1);
            // A run line without a zone price is kept at $0.00 and its Amount cell turns yellow; a
            // priced line must not be yellow.
            const bool unpriced = Cell(r, "Amount") == "$0.00";
            EXPECT_EQ(model.LineItems.BackColor(r, model.LC.Amount) == EditJobModel::Yellow(),
                      unpriced);
        }
        // With a single stop there are no run lines at all, and that still counts as all runs
        // priced. Just the stop without a zone makes the answer false.
        EXPECT_EQ(model.AreAllRunsPriced(), QString(c.name) != "a stop without a zone");
    }
    EXPECT_TRUE(dialogs->prompts.empty());
}

TEST_F(JobModelTest, EachLegPointsAtItsStopsAndNewStopsTakeSerialsOfTheirOwn) {
    for (int32_t stop : {A, B, C})
        model.DestinationComplete(0, stop);
    ASSERT_EQ(model.CountActiveStops(), 3);
    QStringList serials;
    for (int r = 1; r < model.Stops.Rows(); ++r) {
        EXPECT_GT(model.Stops.Number(r, "SerialNumber"), 0);
        EXPECT_EQ(model.Stops.Text(r, "NewStop"), "1");
        serials << model.Stops.Text(r, "SerialNumber");
    }
    // removeDuplicates returns how many entries it took out, so 0 means the serials differ. It
    // also means the list is still whole, and serials[0] to serials[2] below stand for stop rows 1
    // to 3.
    EXPECT_EQ(serials.removeDuplicates(), 0);
    EXPECT_EQ(Cell(1, "Stop1"), serials[0]);
    // Legs hold stop serials, not row numbers. The middle stop ends leg 1 and begins leg 2, so
    // serials[1] is expected in both lines.
    EXPECT_EQ(Cell(1, "Stop2"), serials[1]);
    EXPECT_EQ(Cell(2, "Stop1"), serials[1]);
    EXPECT_EQ(Cell(2, "Stop2"), serials[2]);
    EXPECT_EQ(model.Stops.Text(1, "Name"), "Alpha Corp");
    EXPECT_EQ(model.Stops.Text(1, "Zone"), "3");
    EXPECT_EQ(model.Stops.Text(2, "FullAddress"),
              "Beta Labs\r\n9 Runway Rd\r\nHangar 2\r\nSpringfield, IL 62707");
    EXPECT_TRUE(state.StopsReordered);
    EXPECT_TRUE(state.JobChanged);
}

TEST_F(JobModelTest, AManualPriceLastsUntilTheLegsAreRebuiltAndTheRebuildAsksFirst) {
    model.DestinationComplete(0, A);
    model.DestinationComplete(0, B);
    EXPECT_TRUE(model.IsOkToUpdateRunPricing()); // nothing manual: no question
    EXPECT_TRUE(dialogs->prompts.empty());

    model.LineItemChangeEdit(1, model.LC.Rate); // typing ticks Manual Price at once
    model.LineItems.SetText(1, model.LC.Rate, "30");
    EXPECT_EQ(Cell(1, "Amount"), "$30.00");
    EXPECT_TRUE(model.LineItems.Ticked(1, "ManualPrice"));
    model.AddSalesItem(9, Currency::FromLong(1)); // other edits keep it
    EXPECT_EQ(Cell(1, "Amount"), "$30.00");

    // The answers are used up in order: the first call gets No and must return false, the second
    // gets Yes and must return true.
    dialogs->answers = {Msg::No, Msg::Yes};
    EXPECT_FALSE(model.IsOkToUpdateRunPricing());
    EXPECT_EQ(dialogs->Last().text, "Manual pricing will be lost.  Continue anyway?");
    EXPECT_EQ(Msg::Buttons(dialogs->Last().style), Msg::YesNo);
    EXPECT_TRUE(model.IsOkToUpdateRunPricing());
    // The third stop rebuilds the run lines from the zone prices, so leg 1 falls from the typed
    // $30.00 back to $20.00. The comparison takes the first two lines, leaving out what follows
    // the legs.
    model.DestinationComplete(0, C);
    EXPECT_EQ(Lines().mid(0, 2), (QStringList{"Leg 1 $20.00", "Leg 2 $15.00"}));

    // Unticking Manual Price puts the zone price back.
    model.LineItems.SetText(1, model.LC.Rate, "$31.00");
    // Ticking the box first makes the next line a real change from ticked to unticked, and that
    // change is what looks the zone price up again.
    model.LineItems.SetTicked(1, model.LC.ManualPrice, true);
    model.LineItems.SetTicked(1, model.LC.ManualPrice, false);
    EXPECT_EQ(Cell(1, "Amount"), "$20.00");
}

// Typing in Rate or Driver Amount ticks its Manual box once the edit ends,
// also when it is abandoned; a text refused before it reached the row ticks
// nothing and leaves the job unchanged.
TEST_F(JobModelTest, TypingTicksItsManualBoxUnlessTheTypedTextIsRefused) {
    model.AddSalesItem(9, Currency::FromLong(1));
    const int row = RowOfItem(9);
    ASSERT_GT(row, 0);
    const std::pair<int, const char *> cells[] = {{model.LC.Rate, "ManualPrice"},
                                                  {model.LC.DriverAmt, "ManualDriverAmt"}};
    for (const auto &[col, box] : cells) {
        SCOPED_TRACE(box);
        // The pass before ends with JobChanged set, so it is cleared here; otherwise the check
        // after the refused text could not tell an old mark from a new one.
        state.JobChanged = false;
        model.LineItemChangeEdit(row, col);
        // True says the typed text was refused, and the tick that the typing called for is
        // dropped. False, further down, lets the tick and the job's changed mark through.
        model.LineItemEditEnded(true);
        EXPECT_FALSE(model.LineItems.Ticked(row, box));
        EXPECT_FALSE(state.JobChanged);
        model.LineItemChangeEdit(row, col);
        model.LineItemEditEnded(false);
        EXPECT_TRUE(model.LineItems.Ticked(row, box));
        EXPECT_TRUE(state.JobChanged);
    }
}

TEST_F(JobModelTest, APriorityChangeRebuildsAndTellsWhenManualPricingWasLost) {
    model.DestinationComplete(0, A);
    model.DestinationComplete(0, B);
    priority = 2; // no price at this priority
    model.PriorityChanged();
    EXPECT_EQ(Lines(), QStringList{"One Way $0.00"});
    EXPECT_TRUE(dialogs->prompts.empty());
    model.LineItems.SetTicked(1, model.LC.ManualPrice, true);
    priority = 1;
    // This path does not ask before it rebuilds, unlike IsOkToUpdateRunPricing. The ticked line is
    // repriced to $20.00 at once and one message tells the loss afterwards.
    model.PriorityChanged();
    EXPECT_EQ(Lines(), QStringList{"One Way $20.00"});
    EXPECT_EQ(dialogs->Messages(), QStringList{"WARNING! Manual pricing was lost!"});
}

TEST_F(JobModelTest, SalesAndCreditItemsArePricedAndFollowTheRunLines) {
    for (int32_t stop : {A, B, C})
        model.DestinationComplete(0, stop);
    model.AddSalesItem(7, Currency::FromLong(1));
    model.AddSalesItem(9, Currency::FromLong(4));
    model.AddSalesItem(11, Currency::FromLong(1));
    struct Expect {
        int32_t item;
        const char *rate, *amount;
        bool credit, taxable;
    };
    // Item 7 is a percentage of the run lines alone: 10% of $20.00 + $15.00 is $3.50, and the
    // $12.00 of item 9 does not raise it. Item 9 is a rate times a quantity, $3.00 x 4. Item 11 is
    // a credit, so its rate and amount are negative and shown in brackets.
    for (const Expect &e : std::vector<Expect>{{7, "10.00%", "$3.50", false, true},
                                               {9, "$3.00", "$12.00", false, false},
                                               {11, "($5.00)", "($5.00)", true, false}}) {
        SCOPED_TRACE(e.item);
        const int r = RowOfItem(e.item);
        ASSERT_GT(r, 0);
        EXPECT_EQ(Cell(r, "Rate"), e.rate);
        EXPECT_EQ(Cell(r, "Amount"), e.amount);
        EXPECT_EQ(model.LineItems.Ticked(r, "IsCredit"), e.credit);
        EXPECT_EQ(model.LineItems.Ticked(r, "Taxable"), e.taxable);
        EXPECT_EQ(Cell(r, "Modified"), "1");
    }
    EXPECT_EQ(model.LineItems.BackColor(RowOfItem(11), model.LC.Name),
              EditJobModel::CreditRowColor());
    // Charges leave the credit out: 35.00 + 3.50 + 12.00 = 50.50. Credits are totalled apart and
    // as a positive figure, although the row holds -5.00.
    EXPECT_EQ(JobTotals::Caption(model.Totals.Charges), "$50.50");
    EXPECT_EQ(JobTotals::Caption(model.Totals.Credits), "$5.00");

    // The percent item follows a changed run line.
    model.LineItems.SetText(2, model.LC.Rate, "25");
    // The run lines now add up to 20.00 + 25.00 = 45.00, and 10% of that is 4.50. With the rate at
    // 20% below, the same base gives 9.00.
    EXPECT_EQ(Cell(RowOfItem(7), "Amount"), "$4.50");
    // A percent typed bare counts as percent; a rate typed into a credit turns negative.
    model.LineItems.SetText(RowOfItem(7), model.LC.Rate, "20");
    EXPECT_EQ(Cell(RowOfItem(7), "Rate"), "20.00%");
    EXPECT_EQ(Cell(RowOfItem(7), "Amount"), "$9.00");
    model.LineItems.SetText(RowOfItem(11), model.LC.Rate, "7");
    EXPECT_EQ(Cell(RowOfItem(11), "Amount"), "($7.00)");
    EXPECT_EQ(JobTotals::Caption(model.Totals.Credits), "$7.00");
}

TEST_F(JobModelTest, ADeletedSavedLineItemBecomesAFreeRowThatTheNextItemReuses) {
    StoreJob();
    state.Loading = true;
    model.FillEditJobLineItems(Job);
    state.Loading = false;
    // Three stored line items and row 0 make four rows. The hidden one is loaded too, because its
    // serial can serve a later item.
    ASSERT_EQ(model.LineItems.Rows(), 4);
    EXPECT_TRUE(model.LineItems.RowHidden(3)); // the stored free row
    model.AddSalesItem(9, Currency::FromLong(2));
    EXPECT_EQ(Cell(3, "SerialNumber"), "803"); // reused, not appended
    EXPECT_EQ(Cell(3, "Amount"), "$6.00");
    // The two stored run lines give 22.00 + 15.00 = 37.00, and the new item adds 2 x 3.00.
    model.UpdateTotals();
    EXPECT_EQ(JobTotals::Caption(model.Totals.Charges), "$43.00");

    // Removing an item that has a stored serial keeps its row: it is hidden, its pricing method
    // goes to 0 and it is marked modified, while serial 803 stays. The totals drop back to $37.00
    // without a call to UpdateTotals.
    model.RemoveLineItem(3);
    EXPECT_TRUE(model.LineItems.RowHidden(3));
    EXPECT_EQ(Cell(3, "PricingMethod"), "0");
    EXPECT_EQ(Cell(3, "SerialNumber"), "803");
    EXPECT_EQ(Cell(3, "Modified"), "1");
    EXPECT_EQ(JobTotals::Caption(model.Totals.Charges), "$37.00");
    model.AddSalesItem(11, Currency::FromLong(1)); // an unsaved row goes for good
    const int credit = RowOfItem(11);
    // The credit moves into the hidden row 3 instead of a new row, which is why serial 803 is
    // still there once it is removed again.
    EXPECT_EQ(credit, 3);
    model.RemoveLineItem(credit);
    EXPECT_EQ(Cell(3, "SerialNumber"), "803");
    model.AddSalesItem(11, Currency::FromLong(1));
    model.RemoveLineItem(RowOfItem(11));
    // Adding and removing over and over leaves the row count where it began, since the one free
    // row is taken each time.
    EXPECT_EQ(model.LineItems.Rows(), 4);
    EXPECT_TRUE(state.LineItemsReordered);
}

TEST_F(JobModelTest, StoredLineItemsLoadAsShownAndUnmarked) {
    StoreJob();
    state.Loading = true;
    model.FillEditJobLineItems(Job);
    // Loading is true just for the fill. Writing the cells in that state must leave the rows
    // unmodified and the job unchanged, as the checks below require, or opening a job would look
    // like an edit.
    state.Loading = false;
    EXPECT_EQ(Cell(1, "Rate"), "$22.00");
    EXPECT_EQ(Cell(1, "Amount"), "$22.00");
    EXPECT_EQ(Cell(1, "DriverRate"), "40.00%");
    // Stored driver pay agrees with its rate: 40% of $22.00 is $8.80.
    EXPECT_EQ(Cell(1, "DriverAmt"), "$8.80");
    EXPECT_TRUE(model.LineItems.Ticked(1, "ManualPrice"));
    EXPECT_EQ(Cell(1, "Modified"), "0");
    EXPECT_EQ(model.LineItems.ColumnAt(model.LC.ManualPrice).header, "Manual\r\nPrice\r\n");
    EXPECT_TRUE(model.LineItems.ColumnAt(model.LC.SerialNumber).hidden);
    EXPECT_FALSE(state.JobChanged);
}

TEST(LineItemMath, DriverPaySplitsAndAdjustments) {
    auto c = [](const char *text) {
        Currency v;
        EXPECT_TRUE(Currency::TryParse(text, v));
        return v;
    };
    struct Case {
        int type;
        const char *qty, *amount, *rate, *pay;
    };
    // Type 2 takes the rate as a share of the amount, 25 x 0.4 = 10, and ignores the quantity.
    // Type 1 multiplies quantity by rate, 3 x 4 = 12, and ignores the amount. Type 0 pays nothing
    // whatever the other values are.
    for (const Case &k : std::vector<Case>{
             {2, "1", "25", "0.4", "10"}, {1, "3", "9", "4", "12"}, {0, "3", "9", "4", "0"}})
        EXPECT_EQ(LineItemMath::DriverAmount(k.type, c(k.qty), c(k.amount), c(k.rate)), c(k.pay));
    // The adjustment is the share taken off the rate, for flat and percent rates alike: 4 x (1 -
    // 0.1) = 3.6 and 0.5 x (1 - 0.1) = 0.45.
    EXPECT_EQ(LineItemMath::AdjustedDriverRate(c("4"), c("0.1")), c("3.6"));
    EXPECT_EQ(LineItemMath::AdjustedDriverRate(c("0.5"), c("0.1")), c("0.45"));
    struct Split {
        const char *amount, *first, *second;
    };
    // The first half is rounded to the cent away from zero and the second is what remains, so the
    // two add up to the amount exactly. Half of 10.01 is 5.005, giving 5.01 and 5.00; half of
    // -3.03 is -1.515, giving -1.52 and -1.51.
    for (const Split &s : std::vector<Split>{{"10.01", "5.01", "5"},
                                             {"10", "5", "5"},
                                             {"0.01", "0.01", "0"},
                                             {"-3.03", "-1.52", "-1.51"}}) {
        Currency first, second;
        LineItemMath::SplitAmount(c(s.amount), first, second);
        EXPECT_EQ(first, c(s.first)) << s.amount;
        EXPECT_EQ(second, c(s.second)) << s.amount;
        EXPECT_EQ(first + second, c(s.amount));
    }
    // A total's caption puts a minus sign before the dollar sign, unlike the line item cells,
    // which show negative amounts in brackets.
    EXPECT_EQ(JobTotals::Caption(c("-2.5")), "-$2.50");
    EXPECT_EQ(JobTotals::Caption(c("1234.5")), "$1,234.50");
}

TEST_F(JobModelTest, DriverPayFollowsRatesTheClientsAdjustmentAndSplits) {
    model.DestinationComplete(0, A);
    model.DestinationComplete(0, B);
    EXPECT_EQ(Cell(1, "DriverRate"), "40.00%");
    EXPECT_EQ(Cell(1, "DriverAmt"), "$8.00");
    model.LineItems.SetText(1, model.LC.Rate, "25");
    EXPECT_EQ(Cell(1, "DriverAmt"), "$10.00");

    state.ClientDriverAdjust = Currency::FromScaled(1000); // 0.10
    model.AddSalesItem(9, Currency::FromLong(1));
    const int wait = RowOfItem(9);
    // The client's adjustment takes a tenth off a $4.00 driver rate. The run line was worked out
    // before the adjustment was set and keeps its $10.00, so the total is 10.00 + 3.60.
    EXPECT_EQ(Cell(wait, "DriverRate"), "$3.60");
    EXPECT_EQ(Cell(wait, "DriverAmt"), "$3.60");
    EXPECT_EQ(JobTotals::Caption(model.Totals.DriverTotal), "$13.60");

    // An odd cent stays with the first driver.
    model.LineItems.SetText(1, model.LC.DriverAmt, "10.01");
    // The split puts its new row directly below the line it divides, which moves item 9 from row 2
    // to row 3. The total stays the sum of the parts: 5.01 + 5.00 + 3.60 = 13.61.
    model.SplitDriver(1);
    EXPECT_EQ(Cell(1, "DriverAmt"), "$5.01");
    EXPECT_EQ(Cell(2, "Name"), "Driver Split");
    EXPECT_EQ(Cell(2, "DriverAmt"), "$5.00");
    EXPECT_EQ(Cell(2, "Amount"), "$0.00");
    EXPECT_TRUE(model.LineItems.Ticked(2, "ManualDriverAmt"));
    EXPECT_EQ(JobTotals::Caption(model.Totals.DriverTotal), "$13.61");
    // LineItemBeforeEdit returns true to refuse the edit, so in the split row the quantity is
    // locked and the driver may be chosen.
    EXPECT_TRUE(model.LineItemBeforeEdit(2, model.LC.Qty));
    EXPECT_FALSE(model.LineItemBeforeEdit(2, model.LC.Driver));
    // The second driver is picked in the split row; its share stays.
    model.LineItems.SetText(2, model.LC.Driver, "6");
    // The manual tick on the split row protects the share: a new driver would otherwise bring a
    // rate of his own and the $5.00 would be worked out again.
    EXPECT_EQ(Cell(2, "DriverAmt"), "$5.00");

    // A split of a run line counts as manual pricing: the rebuild asks, and
    // afterwards the first driver's line carries the whole amount again.
    model.LineItems.SetTicked(1, model.LC.ManualDriverAmt, false);
    EXPECT_TRUE(model.IsRunManuallyPriced());
    dialogs->answers = {Msg::Yes};
    ASSERT_TRUE(model.IsOkToUpdateRunPricing());
    model.UpdateZonePricing();
    EXPECT_EQ(Lines().first(), "One Way $20.00");
    // The rebuild now applies the adjustment to the run line as well: 40% x 0.9 = 36%, and 36% of
    // $20.00 is $7.20. The split row is gone, so item 9 is back in row 2.
    EXPECT_EQ(Cell(1, "DriverAmt"), "$7.20"); // 40 % less the tenth
    EXPECT_EQ(RowOfItem(9), 2);
}

TEST_F(JobModelTest, ANewDriverIsCarriedIntoTheLineItemsAfterTheQuestion) {
    model.DestinationComplete(0, A);
    model.DestinationComplete(0, B);
    state.CurrentDriverName = "Zed";
    dialogs->answers = {Msg::No};
    model.DriverChanged(6, "Amy", nullptr);
    EXPECT_EQ(dialogs->Last().text, "Change all pricing line items for Zed to Amy ?");
    EXPECT_EQ(dialogs->Last().title, "Driver Change");
    // After No the line item keeps driver 5, although the job's driver was changed.
    EXPECT_EQ(Cell(1, "Driver"), "5");
    // Sets the job's driver back to 5, so that the same change can be tried again and answered
    // Yes.
    model.DriverChanged(5, "Zed", nullptr);
    dialogs->answers = {Msg::Yes};
    model.DriverChanged(6, "Amy", nullptr);
    EXPECT_EQ(Cell(1, "Driver"), "6");
    EXPECT_EQ(Cell(1, "DriverRate"), "50.00%");
    // The line takes the new driver's own rate along with his number: 50% of $20.00 in place of
    // 40%.
    EXPECT_EQ(Cell(1, "DriverAmt"), "$10.00");
    EXPECT_EQ(JobTotals::Caption(model.Totals.DriverTotal), "$10.00");

    // From no driver: no question, the dispatch time is stamped.
    state.CurrentDriverNumber = 0;
    model.LineItems.SetText(1, model.LC.Driver, "0");
    // The prompts of the earlier changes are still in the list, so the count before the call is
    // what shows that no question was added.
    const size_t asked = dialogs->prompts.size();
    bool stamped = false;
    model.DriverChanged(5, "Zed", [&] { stamped = true; });
    EXPECT_TRUE(stamped);
    EXPECT_EQ(dialogs->prompts.size(), asked);
    EXPECT_EQ(Cell(1, "Driver"), "5");
}

TEST_F(JobModelTest, WhichLineItemCellsMayBeTypedInto) {
    model.DestinationComplete(0, A);
    model.DestinationComplete(0, B);
    model.AddSalesItem(9, Currency::FromLong(1));
    const int run = 1, fixed = RowOfItem(9);
    struct Case {
        const char *column;
        bool runLine, fixedItem;
    };
    for (const Case &c : std::vector<Case>{{"Name", false, false},
                                           {"Description", true, true},
                                           {"Qty", false, true},
                                           {"Rate", true, true},
                                           {"Amount", false, false},
                                           {"ManualPrice", true, true},
                                           {"Driver", true, true},
                                           {"DriverRate", false, false},
                                           {"DriverAmt", true, true},
                                           {"Taxable", true, true},
                                           {"SerialNumber", false, false}}) {
        // The answer is negated below because LineItemBeforeEdit returns true for a cell that may
        // not be edited. The quantity is open for a sales item but not for a run line, and Amount
        // and Driver Rate are closed for both.
        const int col = model.LineItems.ColIndex(c.column);
        EXPECT_EQ(!model.LineItemBeforeEdit(run, col), c.runLine) << c.column;
        EXPECT_EQ(!model.LineItemBeforeEdit(fixed, col), c.fixedItem) << c.column;
    }
    // Erase mode closes a cell that the table above found open, and turns off adding sales items
    // too.
    state.EraseMode = true;
    EXPECT_TRUE(model.LineItemBeforeEdit(fixed, model.LC.Description));
    EXPECT_FALSE(model.LineItemCmdButtons(fixed).AddSalesItem);
    state.EraseMode = false;
    const LineItemButtons onRun = model.LineItemCmdButtons(run);
    // A run line belongs to its stops and cannot be deleted by itself, whereas the sales item can.
    EXPECT_FALSE(onRun.Delete);
    EXPECT_FALSE(onRun.SetZonePricing); // priced
    EXPECT_TRUE(model.LineItemCmdButtons(fixed).Delete);
}

TEST_F(JobModelTest, SetZonePricingNamesWhatIsMissingAndTheCallBackPricesTheLeg) {
    model.DestinationComplete(0, U);
    model.DestinationComplete(0, B);
    int32_t from = 0, to = 0, prio = 0;
    // The returned text is the reason the price cannot be defined; an empty text means that from,
    // to and prio have been filled in.
    EXPECT_EQ(model.ZonePairToDefine(1, from, to, prio),
              "Cannot define price, the 'From Zone' is not yet defined for this line item.");
    priority = 0;
    // The from zone is still missing at this point, so this also fixes the order of the checks: a
    // missing priority is told before a missing zone.
    EXPECT_EQ(model.ZonePairToDefine(1, from, to, prio),
              "Cannot define price, priority must be set first.");
    priority = 1;
    // The unzoned stop is given a zone-3 destination, then the dialog's answer prices it.
    model.Stops.SetText(1, model.SC.Zone, "3");
    EXPECT_EQ(model.ZonePairToDefine(1, from, to, prio), "");
    EXPECT_EQ(from, 3);
    EXPECT_EQ(to, 7);
    // The call-back finds the leg by the serial of the stop it starts from, so Stop1 of the line
    // is passed and not its row.
    model.PriceZonePairComplete(int32_t(model.LineItems.Number(1, "Stop1")));
    EXPECT_EQ(Lines(), QStringList{"One Way $20.00"});
}

TEST_F(JobsTest, AStoredJobsStopsLoadInStopOrderWithTheirAddresses) {
    StoreJob();
    EditJobFormState state;
    EditJobModel model(state);
    state.Loading = true;
    model.FillEditJobStops(Job, false);
    state.Loading = false;
    // Row 0 and four stops: the removed stop 504 is loaded as well, hidden and inactive, so that
    // its serial can be used again.
    ASSERT_EQ(model.Stops.Rows(), 5);
    const QStringList shown = {"Name", "Zone", "Date Arrived", "Time Arrived", "ContactPerson"};
    QStringList visible;
    for (int c = 0; c < model.Stops.Cols(); ++c)
        if (!model.Stops.ColumnAt(c).hidden)
            visible << model.Stops.ColumnAt(c).key;
    EXPECT_EQ(visible, shown);
    EXPECT_EQ(model.Stops.ColumnAt(model.SC.Name).header, "Destination");
    EXPECT_EQ(model.Stops.ColumnAt(model.SC.ContactPerson).header, "Contact Person");
    struct Row {
        const char *serial, *destination, *name, *zone, *date, *contact, *cityStateZip, *active;
        bool hidden;
    };
    // CityStateZip joins its three parts with bars and keeps the places of empty ones, so a
    // missing zip leaves a bar at the end and a removed stop shows two bare bars.
    const std::vector<Row> rows = {
        {"501", "1001", "Alpha Corp", "3", "12/14/2026", "Sam", "Springfield|IL|62701", "1", false},
        {"502", "2001", "Beta Labs", "7", "", "", "Springfield|IL|62707", "1", false},
        {"503", "3001", "Gamma Court", "3", "", "", "Springfield|IL|", "1", false},
        {"504", "0", "", "0", "", "", "||", "0", true},
    };
    for (int r = 1; r <= 4; ++r) {
        const Row &e = rows[size_t(r - 1)];
        SCOPED_TRACE(r);
        EXPECT_EQ(model.Stops.Text(r, "SerialNumber"), e.serial);
        EXPECT_EQ(model.Stops.Text(r, "DestinationID"), e.destination);
        EXPECT_EQ(model.Stops.Text(r, "Name"), e.name);
        EXPECT_EQ(model.Stops.Text(r, "Zone"), e.zone);
        EXPECT_EQ(model.Stops.Text(r, "Date Arrived"), e.date);
        EXPECT_EQ(model.Stops.Text(r, "ContactPerson"), e.contact);
        EXPECT_EQ(model.Stops.Text(r, "CityStateZip"), e.cityStateZip);
        EXPECT_EQ(model.Stops.Text(r, "Active"), e.active);
        EXPECT_EQ(model.Stops.Text(r, "NewStop"), "0");
        EXPECT_EQ(model.Stops.Text(r, "Modified"), "0");
        EXPECT_EQ(model.Stops.RowHidden(r), e.hidden);
    }
    EXPECT_EQ(model.Stops.Text(1, "FullAddress"),
              "Alpha Corp\r\n1 Main St\r\nSpringfield, IL 62701\r\n(217) 555-1234");
    EXPECT_EQ(model.Stops.Text(1, "Time Arrived"), "2:24 pm");
    // A missing zip is left out of the city line together with its space, while a missing area
    // code keeps its brackets filled with blanks.
    EXPECT_EQ(model.Stops.Text(3, "FullAddress"),
              "Gamma Court\r\n5 Elm St\r\nSpringfield, IL\r\n(   ) 555-1234");
    EXPECT_EQ(model.CountActiveStops(), 3);
    EXPECT_EQ(model.FirstActiveStopRow(), 1);
    // The hidden stop in row 4 is passed over, so the last active stop is row 3. It has no arrival
    // date, which is why the last stop counts as not arrived.
    EXPECT_EQ(model.LastActiveStopRow(), 3);
    EXPECT_TRUE(model.IsFirstStopArrived());
    EXPECT_FALSE(model.IsLastStopArrived());

    // A new stop reuses the removed row with its serial; a later one takes a new serial.
    model.AddDestination(B);
    EXPECT_EQ(model.Stops.Text(4, "SerialNumber"), "504");
    // The reused row is not marked new because its serial is already stored. The stop added after
    // it finds no free row and does get the mark.
    EXPECT_EQ(model.Stops.Text(4, "NewStop"), "0");
    EXPECT_FALSE(model.Stops.RowHidden(4));
    EXPECT_EQ(model.Stops.Text(2, "Modified"), "0");
    model.Stops.SetText(2, model.SC.ContactPerson, "Jo"); // an edit marks its row
    EXPECT_EQ(model.Stops.Text(2, "Modified"), "1");
    model.AddDestination(C);
    EXPECT_EQ(model.Stops.Text(5, "NewStop"), "1");
    EXPECT_GT(model.Stops.Number(5, "SerialNumber"), 0);
    // The call-back for a known stop gives it the destination; for an unknown one nothing.
    model.DestinationComplete(502, C);
    EXPECT_EQ(model.Stops.Text(2, "Name"), "Gamma Court");
    model.DestinationComplete(999999, A);
    // Three stored stops and the two added make five: the unknown serial neither added a stop nor
    // changed the count.
    EXPECT_EQ(model.CountActiveStops(), 5);
}

TEST_F(JobsTest, ACopysStopsBecomeNewStopsWithoutTheirArrivals) {
    StoreJob();
    EditJobFormState state;
    EditJobModel model(state);
    // The flag has to be set before the fill, because the fill is what turns the loaded rows into
    // new stops, with new serials and with arrival and contact person cleared.
    state.IsSimilarJob = true;
    state.Loading = true;
    model.FillEditJobStops(Job, false);
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(model.Stops.Text(r, "NewStop"), "1");
        EXPECT_EQ(model.Stops.Text(r, "Modified"), "1");
        EXPECT_EQ(model.Stops.Text(r, "Date Arrived"), "");
        EXPECT_EQ(model.Stops.Text(r, "ContactPerson"), "");
        EXPECT_GT(model.Stops.Number(r, "SerialNumber"), 0);
        // The copied job's own stops have serials 501 to 503, so 500 + r is the serial this row
        // was loaded from and must no longer carry.
        EXPECT_NE(model.Stops.Text(r, "SerialNumber"), QString::number(500 + r));
    }
    EXPECT_TRUE(state.StopsReordered);
    EXPECT_EQ(Count("Jobs.kv3", "JobStop"), 4); // the copied job's stops stay as they were
}

} // namespace
