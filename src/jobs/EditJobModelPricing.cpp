// The run lines of the job editor: one line item of the service fee (sales
// item 1) for each leg between consecutive active stops, priced from the
// zones of the leg's stops and the job's priority; the percent items kept in
// step with them.
#include "data/MSAccessLayerKVTLookups.h"
#include "data/MSAccessLayerShared.h"
#include "jobs/EditJobModel.h"
#include "platform/Dialogs.h"
#include "platform/Value.h"
#include "shared/MousePointer.h"
#include "shared/SHARED_StringUtilities.h"

// Rebuilds a job's run lines and keeps the amounts that depend on them in step. UpdateZonePricing
// drops the old lines, walks the active stops and adds a line per leg, which
// UpdateLineItemZonePricing prices from the two stop serials already in the row.
// SumZoneBasedAmounts gives the base for UpdateRunBasedPrices, so percent items are refreshed
// after the run lines and before the totals. A rebuild loses prices set by hand, so
// IsRunManuallyPriced has to be asked beforehand. A leg without a zone stays unpriced;
// ZonePairToDefine names what is lacking and PriceZonePairComplete prices the line afterwards.
void EditJobModel::UpdateZonePricing() {
    MousePointer::BusyCursor busy;
    // Runs from the last row up, because removing a row shifts the ones below it and a rising
    // index would skip lines.
    for (int row = LineItems.Rows() - 1; row >= 1; --row)
        if (IsRunLine(row) || LineItems.Number(row, LC.SalesItemNumber) == 1)
            RemoveLineItem(row);

    // These defaults stand when the sales item is not found, so the legs still get a name and are
    // untaxed.
    QString name = "Service Fee";
    bool taxable = false;
    {
        Recordset rs;
        MSAccessLayerShared::OpenLinkedRS(rs, " Select * from SalesItem where SerialNumber = 1 ",
                                          {}, false, false, true);
        if (!rs.Eof()) {
            name = NullToEmpty(rs.Field("Name"));
            taxable = NullToZero(rs.Field("IsTaxable")) != 0;
        }
        rs.Close();
    }

    struct Leg {
        QString serial;
        double destination;
    };
    std::vector<Leg> stops;
    for (int r = FirstActiveStopRow(); r > 0; r = NextActiveStopRow(r))
        stops.push_back({Stops.Text(r, SC.SerialNumber), Stops.Number(r, SC.DestinationID)});
    const size_t n = stops.size();
    // Stops A, B, A give "One Way" and "Round Trip"; A, B, C give "Leg 1" and "Leg 2"; two stops
    // give a single "One Way".
    const bool named = n == 2 || (n == 3 && stops[0].destination == stops[2].destination);
    // With no stop or just one there is no leg, and the job is left without run lines.
    for (size_t k = 1; k < n; ++k) {
        QString description =
            named ? (k == 1 ? "One Way" : "Round Trip") : "Leg " + QString::number(k);
        const int row = AllocateLineItemRow(PricingMethod::ZonePricing, int(k) - 1);
        LineItems.SetText(row, LC.Name, name);
        LineItems.SetText(row, LC.Description, description);
        LineItems.SetText(row, LC.Stop1, stops[k - 1].serial);
        LineItems.SetText(row, LC.Stop2, stops[k].serial);
        LineItems.SetText(row, LC.Qty, "1");
        LineItems.SetText(row, LC.SalesItemNumber, "1");
        LineItems.SetTicked(row, LC.Taxable, taxable);
        LineItems.SetTicked(row, LC.IsCredit, false);
        // Needs Stop1 and Stop2 in the row, as the zones are looked up from those cells.
        UpdateLineItemZonePricing(row);
        const int32_t driver = Hooks.JobDriverId ? Hooks.JobDriverId() : -1;
        if (driver < 1)
            FormatLineItemDriverRate(row);
        else
            SetLineItemDriverRate(row, 1, driver);
    }
    UpdateRunBasedPrices();
    UpdateTotals();
    ResizeLineItems();
}

void EditJobModel::UpdateLineItemZonePricing(int Row) {
    MousePointer::BusyCursor busy;
    const int32_t priority = Hooks.JobPriority ? Hooks.JobPriority() : 0;
    const int32_t from = ZoneOfStop(int32_t(LineItems.Number(Row, LC.Stop1)));
    const int32_t to = ZoneOfStop(int32_t(LineItems.Number(Row, LC.Stop2)));
    Currency price;
    // Without both zones and a priority the price stays at the default Currency, the value
    // AreAllRunsPriced takes as unpriced.
    if (from != 0 && to != 0 && priority != 0) {
        Currency first, additional;
        MSAccessLayerKVT::GetZonePairPrice(first, additional, from, to, priority);
        // The row's position decides the price: the line in row 1 gets the first price, a line
        // further down the additional one.
        price = Row == 1 ? first : additional;
    }
    LineItems.SetText(
        Row, LC.Rate,
        SHARED_StringUtilities::FormatAmountByKind(PricingMethod::ZonePricing, price));
    LineItems.SetText(Row, LC.Qty, "1");
    LineItems.SetText(Row, LC.SalesItemNumber, "1");
    LineItems.SetTicked(Row, LC.IsCredit, false);
    FormatLineItemRate(Row);
    SetLineItemAmount(Row, price);
}

Currency EditJobModel::SumZoneBasedAmounts() const {
    Currency base;
    for (int r = 1; r < LineItems.Rows(); ++r)
        if (IsRunLine(r))
            base += CellMoney(r, LC.Amount);
    return base;
}

void EditJobModel::UpdateRunBasedPrices() {
    // The base is taken once, before any percent item changes. Run lines of 20.00 and 10.00 give
    // 30.00, so a rate read as 0.1 with a quantity of 1 makes 3.00.
    const Currency base = SumZoneBasedAmounts();
    for (int r = 1; r < LineItems.Rows(); ++r) {
        if (PricingMethodOf(r) != PricingMethod::PercentOfServiceFee)
            continue;
        SetLineItemAmount(r, base * CellMoney(r, LC.Rate) * CellMoney(r, LC.Qty));
        RecalcLineItemDriverAmount(r);
    }
}

bool EditJobModel::IsRunManuallyPriced() const {
    for (int r = 1; r < LineItems.Rows(); ++r) {
        if (IsRunLine(r) &&
            (LineItems.Ticked(r, LC.ManualPrice) || LineItems.Ticked(r, LC.ManualDriverAmt)))
            return true;
        // A driver split of a run line goes with the run lines at a rebuild.
        if (PricingMethodOf(r) == PricingMethod::DriverSplit &&
            LineItems.Number(r, LC.SalesItemNumber) == 1)
            return true;
    }
    return false;
}

bool EditJobModel::IsOkToUpdateRunPricing() {
    if (!IsRunManuallyPriced())
        return true;
    // "No" is the default button, so a stray Enter keeps the manual prices.
    return Dialogs::MsgBox("Manual pricing will be lost.  Continue anyway?",
                           Msg::YesNo | Msg::DefaultButton2) == Msg::Yes;
}

bool EditJobModel::AreAllRunsPriced() const {
    // A run line with a zero amount passes if its price was set by hand, and a job without run
    // lines counts as priced.
    for (int r = 1; r < LineItems.Rows(); ++r)
        if (IsRunLine(r) && CellMoney(r, LC.Amount) == Currency() &&
            !LineItems.Ticked(r, LC.ManualPrice))
            return false;
    return true;
}

void EditJobModel::PriorityChanged() {
    // Has to be read before the rebuild, which removes the ticked lines; the user is warned
    // afterwards rather than asked.
    const bool manual = IsRunManuallyPriced();
    if (State.Loading)
        return;
    UpdateZonePricing();
    JobChangedWhenNotLoading();
    if (manual)
        Dialogs::MsgBox("WARNING! Manual pricing was lost!");
}

QString EditJobModel::ZonePairToDefine(int Row, int32_t &FromZone, int32_t &ToZone,
                                       int32_t &Priority) const {
    // An empty result means that all three outputs are set and nonzero. On a message, the outputs
    // after the failed test are left untouched.
    Priority = Hooks.JobPriority ? Hooks.JobPriority() : 0;
    if (Priority == 0)
        return "Cannot define price, priority must be set first.";
    FromZone = ZoneOfStop(int32_t(LineItems.Number(Row, LC.Stop1)));
    if (FromZone == 0)
        return "Cannot define price, the 'From Zone' is not yet defined for this line item.";
    ToZone = ZoneOfStop(int32_t(LineItems.Number(Row, LC.Stop2)));
    if (ToZone == 0)
        return "Cannot define price, the 'To Zone' is not yet defined for this line item.";
    return QString();
}

void EditJobModel::PriceZonePairComplete(int32_t CallbackTag) {
    // The tag is the serial of the leg's starting stop; the first line that starts there is
    // repriced.
    for (int r = 1; r < LineItems.Rows(); ++r) {
        if (int32_t(LineItems.Number(r, LC.Stop1)) != CallbackTag)
            continue;
        UpdateLineItemZonePricing(r);
        UpdateRunBasedPrices();
        RecalcLineItemAmount(r);
        UpdateTotals();
        return;
    }
}
