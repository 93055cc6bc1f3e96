// The shared plumbing of the job editor's rows: the change mark, the column
// caches, the hooks and the arithmetic of one line.
#include "jobs/EditJobModel.h"
#include "data/MSAccessLayerShared.h"
#include "shared/GivenUpStep.h"
#include "shared/SHARED_StringUtilities.h"
#include "platform/WindowSteps.h"

EditJobModel::EditJobModel(EditJobFormState &state) : State(state) {
    Stops.CellChanged = [this](int row, int col) { StopCellChanged(row, col); };
    LineItems.CellChanged = [this](int row, int col) { LineItemCellChanged(row, col); };
}

void EditJobModel::JobChangedWhenNotLoading() {
    if (State.Loading)
        return;
    const bool first = !State.JobChanged;
    State.JobChanged = true;
    if (first && Hooks.FirstChange)
        Hooks.FirstChange();
}

bool EditJobModel::RunStep(const QString &Step, const std::function<void()> &Command) {
    // Started by an event while a step of this editor waits, it would run
    // inside that step: it runs as a step of its own once that has returned.
    if (GivenUpStep::HeldForWaitingStep(Window, [this, Step, Command] { RunStep(Step, Command); }))
        return false;
    if (m_stepRunning) {
        Command();
        return true;
    }
    WindowSteps::Running running(Window);
    const std::function<void()> putBackWindow = Hooks.KeepWindow ? Hooks.KeepWindow() : nullptr;
    const bool done = GivenUpStep::Run(Step, [&] {
        struct Running {
            bool &flag;
            ~Running() { flag = false; }
        } running{m_stepRunning};
        m_stepRunning = true;
        // Put back in the reverse order: the totals last, whose Shown then
        // shows the whole of it again.
        GivenUpStep::KeptUnlessDone<JobTotals> totals(Totals, [&] { ShowPutBack(putBackWindow); });
        GivenUpStep::KeptUnlessDone<EditJobFormState> state(State);
        GivenUpStep::KeptUnlessDone<JobGridRows> stops(Stops);
        GivenUpStep::KeptUnlessDone<JobGridRows> lineItems(LineItems);
        Command();
    });
    // What this editor's commands started while the step waited, in the
    // order they came, each a step of its own.
    for (const std::function<void()> &later : running.TakeLater())
        later();
    return done;
}

void EditJobModel::ShowPutBack(const std::function<void()> &PutBackWindow) {
    m_typedTick = {};
    if (PutBackWindow)
        PutBackWindow();
    for (JobGridRows *rows : {&Stops, &LineItems})
        if (rows->Reshaped)
            rows->Reshaped();
    if (Hooks.TotalsChanged)
        Hooks.TotalsChanged(Totals);
    if (Hooks.StopRowsChanged)
        Hooks.StopRowsChanged();
    LineItemRowsChanged();
    ResizeStops();
    ResizeLineItems();
}

void EditJobModel::MarkStopsReordered() {
    State.StopsReordered = true;
}

void EditJobModel::ResizeStops() {
    if (Hooks.StopsResized)
        Hooks.StopsResized();
}

void EditJobModel::ResizeLineItems() {
    if (Hooks.LineItemsResized)
        Hooks.LineItemsResized();
}

void EditJobModel::LineItemRowsChanged() {
    if (Hooks.LineItemRowsChanged)
        Hooks.LineItemRowsChanged();
}

void EditJobModel::CacheStopColumns(bool All) {
    const JobGridRows &g = Stops;
    SC.DestinationID = g.ColIndex("DestinationID");
    SC.SerialNumber = g.ColIndex("SerialNumber");
    SC.ContactPerson = g.ColIndex("ContactPerson");
    SC.DateArrived = g.ColIndex("Date Arrived");
    SC.TimeArrived = g.ColIndex("Time Arrived");
    SC.NewStop = g.ColIndex("NewStop");
    if (!All)
        return;
    SC.Name = g.ColIndex("Name");
    SC.FullAddress = g.ColIndex("FullAddress");
    SC.AddressLine1 = g.ColIndex("AddressLine1");
    SC.CityStateZip = g.ColIndex("CityStateZip");
    SC.Zone = g.ColIndex("Zone");
    SC.Modified = g.ColIndex("Modified");
    SC.Active = g.ColIndex("Active");
}

void EditJobModel::CacheLineItemColumns(bool WithModified) {
    const JobGridRows &g = LineItems;
    LC.Name = g.ColIndex("Name");
    LC.SalesItemNumber = g.ColIndex("SalesItemNumber");
    LC.Description = g.ColIndex("Description");
    LC.PricingMethod = g.ColIndex("PricingMethod");
    LC.Stop1 = g.ColIndex("Stop1");
    LC.Stop2 = g.ColIndex("Stop2");
    LC.Qty = g.ColIndex("Qty");
    LC.IsCredit = g.ColIndex("IsCredit");
    LC.Rate = g.ColIndex("Rate");
    LC.Amount = g.ColIndex("Amount");
    LC.ManualPrice = g.ColIndex("ManualPrice");
    LC.Driver = g.ColIndex("Driver");
    LC.DriverRate = g.ColIndex("DriverRate");
    LC.DriverRateType = g.ColIndex("DriverRateType");
    LC.DriverAmt = g.ColIndex("DriverAmt");
    LC.ManualDriverAmt = g.ColIndex("ManualDriverAmt");
    LC.Taxable = g.ColIndex("Taxable");
    LC.SerialNumber = g.ColIndex("SerialNumber");
    LC.Modified = WithModified ? g.ColIndex("Modified") : -1;
}

int32_t EditJobModel::NewStopSerials(int32_t Count) {
    // Reserved now, while the job is edited: line items point at a stop by
    // its serial. Its change number is taken by the save that writes it.
    return MSAccessLayerShared::ReserveSerialNumbers(122, Count);
}

QString JobTotals::Caption(Currency amount) {
    if (amount < Currency())
        return "-" + SHARED_StringUtilities::FormatMoney(-amount);
    return SHARED_StringUtilities::FormatMoney(amount);
}

namespace LineItemMath {

Currency LineAmount(int method, Currency qty, Currency rate, Currency base) {
    switch (method) {
    case PricingMethod::ZonePricing:
    case PricingMethod::FixedAmount:
        return qty * rate;
    case PricingMethod::PercentOfServiceFee:
        return qty * rate * base;
    default:
        return Currency();
    }
}

Currency DriverAmount(int type, Currency qty, Currency amount, Currency driverRate) {
    if (type == 1)
        return qty * driverRate;
    if (type == 2)
        return amount * driverRate;
    return Currency();
}

Currency AdjustedDriverRate(Currency rate, Currency adjust) {
    return rate - rate * adjust;
}

Currency ToCents(Currency amount) {
    const int64_t s = amount.Scaled();
    const int64_t cents = s >= 0 ? (s + 50) / 100 : -((-s + 50) / 100);
    return Currency::FromScaled(cents * 100);
}

void SplitAmount(Currency amount, Currency &first, Currency &second) {
    const int64_t cents = ToCents(amount).Scaled() / 100;
    const int64_t half = cents / 2;
    second = Currency::FromScaled(half * 100);
    first = Currency::FromScaled((cents - half) * 100);
}

} // namespace LineItemMath
