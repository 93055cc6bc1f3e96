// Driver pay of the job editor's line items: the driver's rate for the
// line's sales item less the client's adjustment, the amount and driver
// amount of a line, splitting a line's pay between two drivers, carrying a
// new driver into the lines, and the three totals.
#include "data/MSAccessLayerShared.h"
#include "jobs/EditJobModel.h"
#include "platform/Dialogs.h"
#include "platform/Value.h"
#include "shared/MousePointer.h"
#include "shared/SHARED_StringUtilities.h"

// Looks up the driver's own rate for the sales item, takes off the client's adjustment and fills
// Driver, DriverRateType and DriverRate before the driver amount is worked out, because
// RecalcLineItemDriverAmount reads the type and rate back from the cells. On a row with
// ManualDriverAmt ticked the rate changes but the amount stays.
void EditJobModel::SetLineItemDriverRate(int Row, int32_t SalesItemNumber, int32_t DriverNumber) {
    Currency rate;
    // Without a DriverRate record the line gets type 2 (Percentage) and starts from a rate of
    // zero.
    int type = 2;
    Recordset rs;
    MSAccessLayerShared::OpenLinkedRS(
        rs, "Select * from DriverRate  where SalesItemNumber = ? and DriverNumber = ?",
        {Value::Long(SalesItemNumber), Value::Long(DriverNumber)}, false, false, true);
    if (!rs.Eof()) {
        const Value r = rs.Field("Rate");
        rate = r.IsNull() ? Currency() : r.ToCurrency();
        type = int(NullToZero(rs.Field("RateType")));
    }
    rs.Close();
    rate = LineItemMath::AdjustedDriverRate(rate, State.ClientDriverAdjust);
    LineItems.SetText(Row, LC.Driver, QString::number(DriverNumber));
    LineItems.SetText(Row, LC.DriverRateType, QString::number(type));
    LineItems.SetText(Row, LC.DriverRate,
                      type == 1 || type == 2 ? SHARED_StringUtilities::FormatRateByType(rate, type)
                                             : rate.ToString());
    RecalcLineItemDriverAmount(Row);
}

// Reads the rate back from its cell, so it works on loaded as well as typed text. A type other
// than 1 or 2 leaves the value at zero and shows it in the format of type 1.
void EditJobModel::FormatLineItemDriverRate(int Row) {
    const int type = int(LineItems.Number(Row, LC.DriverRateType));
    Currency value;
    if (type == 1)
        value = JobGridRows::Money(LineItems.Text(Row, LC.DriverRate), false);
    else if (type == 2)
        value = JobGridRows::Money(LineItems.Text(Row, LC.DriverRate), !State.Loading);
    LineItems.SetText(Row, LC.DriverRate,
                      SHARED_StringUtilities::FormatRateByType(value, type == 2 ? 2 : 1));
    LineItems.SetForeColor(Row, LC.DriverRate, value < Currency() ? Red() : Black());
    RecalcLineItemDriverAmount(Row);
}

// The driver amount comes second because it may be worked out from the Amount cell just written.
// The totals are left to the caller.
void EditJobModel::RecalcLineItemAmount(int Row) {
    const Currency amount =
        LineItemMath::LineAmount(PricingMethodOf(Row), CellMoney(Row, LC.Qty),
                                 CellMoney(Row, LC.Rate), SumZoneBasedAmounts());
    SetLineItemAmount(Row, amount);
    RecalcLineItemDriverAmount(Row);
}

void EditJobModel::RecalcLineItemDriverAmount(int Row) {
    // A driver amount set by hand or by a split is kept until its box is cleared.
    if (LineItems.Ticked(Row, LC.ManualDriverAmt))
        return;
    SetLineItemDriverAmount(
        Row, LineItemMath::DriverAmount(int(LineItems.Number(Row, LC.DriverRateType)),
                                        CellMoney(Row, LC.Qty), CellMoney(Row, LC.Amount),
                                        CellMoney(Row, LC.DriverRate)));
}

void EditJobModel::SetLineItemDriverAmount(int Row, Currency Amount) {
    LineItems.SetText(Row, LC.DriverAmt, SHARED_StringUtilities::FormatMoney(Amount));
    LineItems.SetForeColor(Row, LC.DriverAmt, Amount < Currency() ? Red() : Black());
}

void EditJobModel::UpdateTotals() {
    JobTotals t;
    // Hidden rows are counted too; a removed line adds nothing because RemoveLineItem has set its
    // amounts to zero.
    for (int r = 1; r < LineItems.Rows(); ++r) {
        t.DriverTotal += CellMoney(r, LC.DriverAmt);
        // Credit lines carry negative amounts, so subtracting them makes Credits positive: an
        // amount of -5.00 adds 5.00 to Credits and leaves Charges alone.
        if (LineItems.Ticked(r, LC.IsCredit))
            t.Credits -= CellMoney(r, LC.Amount);
        else
            t.Charges += CellMoney(r, LC.Amount);
    }
    Totals = t;
    if (Hooks.TotalsChanged)
        Hooks.TotalsChanged(t);
}

// Hidden rows are passed over because a removed line holds driver 0 and would otherwise match when
// OldDriver is 0. With OldDriver 0, the shown lines without a driver, a new driver split among
// them, go to NewDriver.
void EditJobModel::ReplaceLineItemsDriver(int32_t OldDriver, int32_t NewDriver) {
    MousePointer::BusyCursor busy;
    for (int r = 1; r < LineItems.Rows(); ++r)
        if (!LineItems.RowHidden(r) && int32_t(LineItems.Number(r, LC.Driver)) == OldDriver)
            LineItems.SetText(r, LC.Driver, QString::number(NewDriver));
}

// Half to each driver would lose the odd cent; the first driver keeps it,
// so the two shares always add up to the amount that was split.
void EditJobModel::SplitDriver(int Row) {
    if (Row <= 0 || Row >= LineItems.Rows())
        return;
    Currency first, second;
    // An amount of 10.01 becomes 5.01 for this row and 5.00 for the new one.
    LineItemMath::SplitAmount(CellMoney(Row, LC.DriverAmt), first, second);
    SetLineItemDriverAmount(Row, first);
    // Without the tick, the next recalculation would put the full driver amount back over the
    // share.
    LineItems.SetTicked(Row, LC.ManualDriverAmt, true);
    // Both texts are read before the new row is allocated, since reusing and moving a free row can
    // shift the row numbers.
    const QString description = LineItems.Text(Row, LC.Description);
    const QString item = LineItems.Text(Row, LC.SalesItemNumber);
    const int split = AllocateLineItemRow(PricingMethod::DriverSplit, Row);
    SetLineItemDriverAmount(split, second);
    LineItems.SetTicked(split, LC.ManualDriverAmt, true);
    LineItems.SetText(split, LC.Name, "Driver Split");
    LineItems.SetText(split, LC.Description, description);
    LineItems.SetText(split, LC.SalesItemNumber, item);
    // Amount and quantity are zero so that the split row adds to the driver total but not to the
    // charges. Driver 0 leaves the second driver to be chosen.
    LineItems.SetText(split, LC.Amount, "0");
    LineItems.SetText(split, LC.Qty, "0");
    LineItems.SetText(split, LC.Driver, "0");
    FormatLineItemRate(split);
    UpdateTotals();
}

void EditJobModel::DriverChanged(int32_t NewDriver, const QString &NewName,
                                 const std::function<void()> &StampDispatch) {
    if (State.Loading)
        return;
    const int32_t oldDriver = State.CurrentDriverNumber;
    const QString oldName = State.CurrentDriverName;
    // Stored before the question is asked: after a No the existing lines keep the old driver,
    // while sales items added later take the new one from State. A new name under the same number
    // is stored as well.
    State.CurrentDriverNumber = NewDriver;
    State.CurrentDriverName = NewName;
    if (NewDriver == oldDriver)
        return;
    if (oldDriver != 0) {
        if (Dialogs::MsgBox("Change all pricing line items for " + oldName + " to " + NewName +
                                " ?",
                            Msg::YesNo, "Driver Change") == Msg::No)
            return;
    } else if (StampDispatch) {
        StampDispatch();
    }
    ReplaceLineItemsDriver(oldDriver, NewDriver);
    UpdateTotals();
    JobChangedWhenNotLoading();
}
