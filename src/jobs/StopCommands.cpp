/*
 * Carries out the stop commands directly on the rows of the EditJobModel, which holds all the
 * state. Remove, RoundTrip and Move ask IsOkToUpdateRunPricing before they touch a row and end in
 * StopsChanged, which prices the legs before the hook lets the window refresh. The remaining
 * functions answer questions about a row or cell, or keep count of the prompts for a new job's
 * first two stops.
 */
#include "jobs/StopCommands.h"
#include "jobs/EditJobModel.h"
#include "shared/SharedFormats.h"

namespace StopCommands {

namespace {
// Row 0 is never a stop, and a hidden row is a removed one, so neither can be the target of a
// button.
bool RowOk(const EditJobModel &M, int Row) {
    return !M.State.EraseMode && Row > 0 && Row < M.Stops.Rows() && !M.Stops.RowHidden(Row);
}

// After a change of the stops: the legs priced again, the buttons and the
// required marks renewed.
void StopsChanged(EditJobModel &M) {
    M.UpdateZonePricing();
    if (M.Hooks.StopRowsChanged)
        M.Hooks.StopRowsChanged();
}
} // namespace

void RemoveStop(EditJobModel &M, int Row) {
    if (Row < 1 || Row >= M.Stops.Rows())
        return;
    const StopColumns &c = M.SC;
    // A row with a JobStop record has to survive in the grid, or the save would have nothing from
    // which to rewrite that record.
    if (M.Stops.Number(Row, c.NewStop) == 0) {
        M.Stops.SetText(Row, c.DestinationID, "0");
        M.Stops.SetText(Row, c.FullAddress, QString());
        M.Stops.SetText(Row, c.AddressLine1, QString());
        M.Stops.SetText(Row, c.CityStateZip, QString());
        M.Stops.SetText(Row, c.Zone, "0");
        M.Stops.SetText(Row, c.DateArrived, QString());
        M.Stops.SetText(Row, c.TimeArrived, QString());
        M.Stops.SetText(Row, c.ContactPerson, QString());
        M.Stops.SetText(Row, c.Modified, "1");
        M.Stops.SetText(Row, c.Active, "0");
        M.Stops.SetRowHidden(Row, true);
        // Moved last: from here on Row names a different stop, so any cell written afterwards
        // would land in the wrong row.
        M.Stops.MoveRow(Row, M.Stops.Rows() - 1);
    } else {
        M.Stops.RemoveRow(Row);
    }
    M.JobChangedWhenNotLoading();
    M.State.StopsReordered = true;
    if (M.Hooks.StopRowsChanged)
        M.Hooks.StopRowsChanged();
}

bool Remove(EditJobModel &M, int Row) {
    // The row is checked before the question, so a bad row number never brings up the question.
    if (Row < 1 || Row >= M.Stops.Rows() || !M.IsOkToUpdateRunPricing())
        return false;
    RemoveStop(M, Row);
    StopsChanged(M);
    return true;
}

bool RoundTrip(EditJobModel &M) {
    const int first = M.FirstActiveStopRow();
    if (first < 1 || !M.IsOkToUpdateRunPricing())
        return false;
    const StopColumns &c = M.SC;
    const int row = M.AllocateStopRow(-1);
    if (row < 0)
        return false;
    // A reused row may stand before the first stop: find the first again.
    const int from = M.FirstActiveStopRow();
    for (int col : {c.DestinationID, c.Name, c.FullAddress, c.AddressLine1, c.CityStateZip, c.Zone})
        M.Stops.SetText(row, col, M.Stops.Text(from, col));
    // The copy is a second visit to the same place: the address carries over, but the arrival and
    // contact of the first visit do not.
    M.Stops.SetText(row, c.DateArrived, QString());
    M.Stops.SetText(row, c.TimeArrived, QString());
    M.Stops.SetText(row, c.ContactPerson, QString());
    M.Stops.SetText(row, c.Modified, "1");
    M.Stops.SetText(row, c.Active, "1");
    StopsChanged(M);
    return true;
}

bool Move(EditJobModel &M, int Row, bool Up, int &NewRow) {
    NewRow = -1;
    if (!M.IsOkToUpdateRunPricing())
        return false;
    if (Row > 0 && Row < M.Stops.Rows()) {
        // The target is the neighbouring active row, so hidden rows between are jumped: with 2 and
        // 4 active and 3 hidden, moving 2 down puts it at 4.
        const int to = Up ? M.PreviousActiveStopRow(Row) : M.NextActiveStopRow(Row);
        if (to > 0) {
            M.Stops.MoveRow(Row, to);
            NewRow = to;
        }
    }
    // Reached even when the row had no neighbour to pass; the caller tells that case by NewRow
    // being -1, not by the result.
    StopsChanged(M);
    M.JobChangedWhenNotLoading();
    M.State.StopsReordered = true;
    return true;
}

void ArrivedNow(EditJobModel &M, int Row, double Now) {
    if (Row < 1 || Row >= M.Stops.Rows())
        return;
    M.Stops.SetText(Row, M.SC.DateArrived, SharedFormats::ShortDate(Now));
    M.Stops.SetText(Row, M.SC.TimeArrived, SharedFormats::Time12(Now));
}

Buttons ButtonsFor(const EditJobModel &M, int Row) {
    Buttons b;
    const bool rowOk = RowOk(M, Row);
    // Number is asked only for a usable row, since rowOk is tested first.
    const bool hasDestination = rowOk && M.Stops.Number(Row, M.SC.DestinationID) > 0;
    b.Add = !M.State.EraseMode;
    b.RoundTrip = !M.State.EraseMode && M.CountActiveStops() > 0;
    b.Remove = b.ShowMap = b.ArrivedNow = rowOk;
    b.Reselect = b.Edit = hasDestination;
    // CleanUp is the counterpart of Reselect and Edit: a usable row offers either it or those two.
    b.CleanUp = rowOk && !hasDestination;
    b.MoveDown = rowOk && M.NextActiveStopRow(Row) > 0;
    b.MoveUp = rowOk && M.PreviousActiveStopRow(Row) > 0;
    return b;
}

bool MayEditCell(const EditJobModel &M, int Col) {
    return !M.State.EraseMode &&
           (Col == M.SC.ContactPerson || Col == M.SC.DateArrived || Col == M.SC.TimeArrived);
}

QString NextDestinationPrompt(EditJobModel &M, bool DestinationWindowOpen) {
    int32_t &left = M.State.DestinationPromptsLeft;
    if (left <= 0)
        return QString();
    // Prompt 2 expects no active stop and prompt 1 expects one. If the first picker was cancelled,
    // left is 1 with 0 stops, which is not 2 - 1, so the prompting ends for good.
    if (M.CountActiveStops() != 2 - left) {
        left = 0;
        return QString();
    }
    // Returns without counting, so the prompt stays due for a later call.
    if (DestinationWindowOpen)
        return QString();
    const QString prompt = left == 2 ? "Select FROM Destination" : "Select TO Destination";
    --left;
    return prompt;
}

StopAddress LoadedAddress(const EditJobModel &M, int Row) {
    auto text = [&](const char *key) { return M.Stops.Text(Row, key); };
    // The order must follow the fields of StopAddress, which are filled by position.
    return {text("FN"), text("A1"), text("A2"), text("CY"), text("ST"), text("ZP"), text("PH")};
}

} // namespace StopCommands
