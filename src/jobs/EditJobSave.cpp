// Accept and the save: the checks, the "REQUIRED" marks and the job status
// read from the window, the write of the job with all its rows (one
// transaction, JobSaveFlow), and the opener's answer.
#include "jobs/EditJob.h"
#include "jobs/JobOpeners.h"
#include "jobs/JobSaveFlow.h"
#include "jobs/JobWriter.h"
#include "jobs/RequiredMarks.h"
#include "masterdata/DataCombo.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/OpenWrites.h"
#include "platform/Value.h"
#include "shared/CommandGuard.h"
#include "shared/SHARED_DateUtilities.h"
#include "shared/SHARED_FieldUtilities.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/SharedField.h"
#include "shared/SharedVars.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <cmath>

namespace {
// A total label's amount, as shown.
Currency Caption(const QLabel *label) {
    // The saved totals come from the labels, so they must be up to date before WriteChanges reads
    // them.
    QString t = label->text();
    return SHARED_StringUtilities::ParseMoney(t, false);
}

QColor TextColor(bool red) {
    return red ? EditJobModel::Red() : EditJobModel::Black();
}
} // namespace

// ---- checks and marks ---------------------------------------------------------

bool EditJob::AreAllStopsClean() {
    // An active stop with destination 0 is one typed on the web that has not been matched yet.
    // Inactive rows are passed over, since they may have no destination.
    for (int r = 1; r < Model.Stops.Rows(); ++r)
        if (Model.IsStopActive(r) && Model.Stops.Number(r, Model.SC.DestinationID) == 0)
            return false;
    return true;
}

bool EditJob::AreAllEntriesReadable() {
    using namespace SHARED_DateUtilities;
    // Blank entries and the "REQUIRED" mark pass, because they mean that nothing was entered;
    // whether that is acceptable is judged elsewhere.
    auto readable = [](const QString &text, bool date) {
        const QString t = text.trimmed();
        return t.isEmpty() || RequiredMarks::IsMark(t) || (date ? IsDateText(t) : IsTimeText(t));
    };
    // Active stops are checked before the window's own date boxes. The first unreadable entry is
    // reported and gets the focus, and the rest wait for the next try.
    for (int r = Model.FirstActiveStopRow(); r > 0; r = Model.NextActiveStopRow(r)) {
        for (const auto &[col, date] :
             {std::pair{Model.SC.DateArrived, true}, std::pair{Model.SC.TimeArrived, false}}) {
            if (readable(Model.Stops.Text(r, col), date))
                continue;
            Dialogs::MsgBox(date ? BadDateMessage : BadTimeMessage);
            vsfgStops->SetRow(r);
            vsfgStops->SetCol(col);
            SHARED_FieldUtilities::SafeSetFocus(vsfgStops);
            return false;
        }
    }
    for (const DatePair &p : DatePairs()) {
        for (const auto &[box, date] : {std::pair{p.date, true}, std::pair{p.time, false}}) {
            if (readable(box->text(), date))
                continue;
            Dialogs::MsgBox(date ? BadDateMessage : BadTimeMessage);
            SHARED_FieldUtilities::SafeSetFocus(box);
            return false;
        }
    }
    return true;
}

bool EditJob::HasHistoricData() {
    // Old style lines are known by their name alone, which must match exactly.
    for (int r = 1; r < Model.LineItems.Rows(); ++r)
        if (Model.LineItems.Text(r, Model.LC.Name) == QLatin1String("Historic"))
            return true;
    return false;
}

bool EditJob::HistoricDataAbort() {
    // True means stop the save. A job without such lines is not asked about, and answering "No" to
    // the warning aborts.
    if (!HasHistoricData())
        return false;
    return Dialogs::MsgBox(
               QStringLiteral("Warning!!!  This job has old style (Historic) line items.  As a "
                              "result, driver\r\npay cannot be calculated automatically and "
                              "should be reviewed carefully\r\nbefore accepting this job.  Are "
                              "you sure you are ready to accept changes?"),
               Msg::YesNo | Msg::Exclamation) == Msg::No;
}

bool EditJob::IsReferenceDone() {
    return RequiredMarks::IsReferenceDone(txtReference->text(), State.ClientIsRefRequired);
}

// The active stops' cells, and their rows, in stop order.
static std::vector<RequiredMarks::StopCells> ActiveStopCells(const EditJobModel &m,
                                                             std::vector<int> &rows) {
    // The rows filled alongside let a caller write changed cells back: cells[i] belongs to grid
    // row rows[i]. The two lists match because both grow in the same pass.
    std::vector<RequiredMarks::StopCells> cells;
    for (int r = m.FirstActiveStopRow(); r > 0; r = m.NextActiveStopRow(r)) {
        rows.push_back(r);
        cells.push_back({m.Stops.Text(r, m.SC.DateArrived), m.Stops.Text(r, m.SC.TimeArrived),
                         m.Stops.Text(r, m.SC.ContactPerson)});
    }
    return cells;
}

bool EditJob::IsContactPersonDone() {
    // The check needs the cells alone; the row list is filled because the helper asks for it, and
    // is then dropped.
    std::vector<int> rows;
    return RequiredMarks::IsContactPersonDone(ActiveStopCells(Model, rows),
                                              State.ClientIsAcceptedSigRequired);
}

void EditJob::UpdateReferenceRequiredIndication() {
    const RequiredMarks::ReferenceBox box =
        RequiredMarks::ReferenceIndication(txtReference->text(), State.ClientIsRefRequired);
    QPalette p = txtReference->palette();
    p.setColor(QPalette::Text, TextColor(box.Red));
    txtReference->setPalette(p);
    // Set only when it differs, because setText moves the cursor to the end and clears the undo
    // history even for the same text.
    if (box.Text != txtReference->text())
        txtReference->setText(box.Text);
}

void EditJob::UpdateContactPersonRequiredIndication() {
    std::vector<int> rows;
    std::vector<RequiredMarks::StopCells> cells = ActiveStopCells(Model, rows);
    // Changes the cells in place, adding or removing marks, and the loop below copies them back by
    // position. The list must therefore keep its order and length.
    RequiredMarks::UpdateContactPersons(cells, State.ClientIsAcceptedSigRequired);
    for (size_t i = 0; i < rows.size(); ++i) {
        Model.Stops.SetText(rows[i], Model.SC.ContactPerson, cells[i].ContactPerson);
        Model.Stops.SetForeColor(rows[i], Model.SC.ContactPerson, TextColor(cells[i].ContactRed));
    }
}

void EditJob::UpdateDateTimeArrivedRequiredIndication() {
    std::vector<int> rows;
    std::vector<RequiredMarks::StopCells> cells = ActiveStopCells(Model, rows);
    RequiredMarks::UpdateArrivals(cells);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int r = rows[i];
        for (const auto &[col, text] : {std::pair{Model.SC.DateArrived, cells[i].DateArrived},
                                        std::pair{Model.SC.TimeArrived, cells[i].TimeArrived}}) {
            Model.Stops.SetText(r, col, text);
            // Date and time share one flag, so both turn red together even if just one of them is
            // lacking.
            Model.Stops.SetForeColor(r, col, TextColor(cells[i].ArrivalRed));
            if (RequiredMarks::IsMark(text))
                Model.Stops.SetBackColor(r, col, EditJobModel::White());
        }
    }
}

// ---- the rows as the save writes them --------------------------------------------

static std::vector<JobWriter::StopRow> StopRowsOf(const EditJobModel &m) {
    std::vector<JobWriter::StopRow> rows;
    const JobGridRows &g = m.Stops;
    // Inactive rows are handed over too, with Active false, so that the writer can tell a removed
    // stop from one that was never there.
    for (int r = 1; r < g.Rows(); ++r) {
        JobWriter::StopRow s;
        // Cells are read as floating point numbers, so serials are rounded to the nearest whole
        // number rather than cut off.
        s.SerialNumber = static_cast<int32_t>(std::llround(g.Number(r, m.SC.SerialNumber)));
        s.NewStop = g.Number(r, m.SC.NewStop) != 0;
        s.Modified = g.Number(r, m.SC.Modified) != 0;
        s.Active = m.IsStopActive(r);
        s.DestinationID = static_cast<int32_t>(std::llround(g.Number(r, m.SC.DestinationID)));
        s.DateArrived = g.Text(r, m.SC.DateArrived);
        s.TimeArrived = g.Text(r, m.SC.TimeArrived);
        s.ContactPerson = g.Text(r, m.SC.ContactPerson);
        rows.push_back(s);
    }
    return rows;
}

static std::vector<JobWriter::LineItemRow> LineItemRowsOf(const EditJobModel &m) {
    std::vector<JobWriter::LineItemRow> rows;
    const JobGridRows &g = m.LineItems;
    const LineItemColumns &c = m.LC;
    // Shared by the whole-number columns; the two narrower fields, PricingMethod and
    // DriverRateType, are cut down further to 16 bits.
    auto number = [&g](int r, int col) { return static_cast<int32_t>(std::llround(g.Number(r, col))); };
    for (int r = 1; r < g.Rows(); ++r) {
        JobWriter::LineItemRow l;
        l.SerialNumber = number(r, c.SerialNumber);
        l.Modified = g.Number(r, c.Modified) != 0;
        l.PricingMethod = static_cast<int16_t>(number(r, c.PricingMethod));
        l.Stop1 = number(r, c.Stop1);
        l.Stop2 = number(r, c.Stop2);
        l.SalesItemNumber = number(r, c.SalesItemNumber);
        l.Name = g.Text(r, c.Name);
        l.Description = g.Text(r, c.Description);
        // Rates, quantities and amounts go over as the text shown in the grid; turning them into
        // numbers is left to the writer.
        l.Rate = g.Text(r, c.Rate);
        l.Qty = g.Text(r, c.Qty);
        l.Amount = g.Text(r, c.Amount);
        // A tick is stored in its cell as the text "1"; anything else, a blank included, counts as
        // not ticked.
        l.ManualPrice = g.Text(r, c.ManualPrice) == QLatin1String("1");
        l.Driver = number(r, c.Driver);
        l.DriverRate = g.Text(r, c.DriverRate);
        l.DriverRateType = static_cast<int16_t>(number(r, c.DriverRateType));
        l.DriverAmt = g.Text(r, c.DriverAmt);
        l.ManualDriverAmt = g.Text(r, c.ManualDriverAmt) == QLatin1String("1");
        l.Taxable = g.Text(r, c.Taxable) == QLatin1String("1");
        l.IsCredit = g.Text(r, c.IsCredit) == QLatin1String("1");
        rows.push_back(l);
    }
    return rows;
}

// ---- Accept and the save ---------------------------------------------------------

void EditJob::WriteChanges(bool &Abort) {
    using SHARED_DateUtilities::CombineDateTimeBoxes;
    // Gathers the whole window into one input, lets JobSaveFlow decide and write, and then acts on
    // the outcome. Up to that call the form is just read, so a refused save leaves the entries as
    // they were.
    JobSaveFlow::JobSaveInput in;
    in.Requester = txtRequester->text();
    in.ReferenceDone = IsReferenceDone();
    in.FromWhere = static_cast<int16_t>(State.FromWhere());

    // A reference into the input, so the facts set here for the status rule are the ones passed
    // on. Several are used again for the job record below, which keeps the status and the saved
    // values in agreement.
    JobStatusRule::JobStatusInputs &s = in.Status;
    s.CallInDateTime = CombineDateTimeBoxes(txtCallInDate, txtCallInTime);
    s.ReleaseDateTime = CombineDateTimeBoxes(txtReleaseDate, txtReleaseTime);
    s.DispatchDateTime = CombineDateTimeBoxes(txtDispatchDate, txtDispatchTime);
    s.ClientNumber = EditJobFormState::LabelValue(State.lblHoldClientNumber);
    s.ActiveStops = CountActiveStops();
    s.DriverId = JobDriverId();
    s.PagedStamp = State.lblHoldDTPaged;
    s.AcknowledgedStamp = State.lblHoldDTAcknowledged;
    s.FirstStopArrived = IsFirstStopArrived();
    s.LastStopArrived = IsLastStopArrived();
    s.ContactPersonDone = IsContactPersonDone();
    s.TotalCharges = Caption(lblTotalCharges);
    s.TotalCredits = Caption(lblTotalCredits);
    s.FinishWithZeroTotal = SHARED_FieldUtilities::CheckValue(chkFinishWithZeroTotal) == 1;
    s.AllRunsPriced = AreAllRunsPriced();
    s.COD = SHARED_FieldUtilities::CheckValue(chkCOD) == 1;

    JobWriter::JobRecord &j = in.Job;
    j.IsScheduledJob = State.IsScheduledJob;
    j.JobNumber = State.JobNumber();
    j.LoadedChangeNumber = State.LoadedChangeNumber;
    j.ClientNumber = s.ClientNumber;
    const ScheduleBoxes boxes = ScheduleFromBoxes();
    j.DayFlags = boxes.DayFlags();
    j.WeekFlags = boxes.WeekFlags();
    j.Active = chkScheduledJobIsActive->isChecked();
    j.CallInDateTime = s.CallInDateTime;
    // A scheduled job takes its release time from the raw box texts through a rule of its own,
    // while an ordinary job uses the moment already combined for the status.
    j.ReleaseDateTime = State.IsScheduledJob
                            ? JobWriter::ScheduledReleaseTime(txtReleaseDate->text(),
                                                              txtReleaseTime->text())
                            : s.ReleaseDateTime;
    j.DispatchDateTime = s.DispatchDateTime;
    j.ExternalJobNumber = State.ExternalJobNumber;
    j.Requester = txtRequester->text();
    j.Reference = txtReference->text();
    j.SpecialInstructions = txtSpecialInstructions->toPlainText();
    j.TotalCharges = s.TotalCharges;
    j.TotalDriverAmt = Caption(lblTotalDriverAmt);
    j.COD = SHARED_FieldUtilities::CheckValue(chkCOD) != 0;
    const int32_t driver = JobDriverId();
    // A negative number means that no driver is chosen and is saved as null; 0 and above are saved
    // as they are. The priority below follows the same rule.
    j.CourierNumber = driver >= 0 ? Value::Long(driver) : Value();
    const int32_t priority = SHARED_FieldUtilities::GetListItemData(cbPriority);
    j.PriorityNumber = priority >= 0 ? Value::Long(priority) : Value();
    j.JobHasBeenInvoiced = SHARED_FieldUtilities::CheckValue(chkJobHasBeenInvoiced) != 0;
    // The reordered flags travel with the rows, as a move changes the order of stops or lines
    // without a change to their own cells.
    j.StopsReordered = State.StopsReordered;
    j.LineItemsReordered = State.LineItemsReordered;
    j.Stops = StopRowsOf(Model);
    j.LineItems = LineItemRowsOf(Model);

    // What the editor remembers about an earlier contact person refusal is passed in and copied
    // back below before the outcome is looked at, so it survives a refused save and is there at
    // the next try.
    JobStatusRule::ContactPersonRefusal memory{State.ContactPersonRefusal.Time,
                                               State.ContactPersonRefusal.JobNumber};
    const JobSaveFlow::SaveOutcome out = JobSaveFlow::WriteChanges(in, memory, DayCount::Now());
    State.ContactPersonRefusal.Time = memory.When;
    State.ContactPersonRefusal.JobNumber = memory.JobNumber;
    // Set before the switch, since the refusals return early and the caller still has to learn
    // whether to stop.
    Abort = out.Abort;
    switch (out.refusal) {
    case JobSaveFlow::Refusal::Requester:
        // The box can be disabled, and a disabled widget does not take the focus.
        if (txtRequester->isEnabled())
            txtRequester->setFocus();
        return;
    case JobSaveFlow::Refusal::Reference:
        txtReference->setFocus();
        return;
    case JobSaveFlow::Refusal::LocalJobExists:
        if (out.OpenLocalJob) {
            // The web job was taken in on another workstation: that job is
            // opened instead of a second local copy.
            const int32_t local = out.Saved.LocalJob;
            // Both numbers are copied before the window is unloaded, and the lambda holds its own
            // copies, so the later launch does not depend on this editor. The zero timer delays it
            // until control is back in the event loop.
            const int32_t from = State.FromWhere();
            KVTGlobals::LastJobSerialNumber = local;
            Form_Unload();
            QTimer::singleShot(0, [local, from] { EditJob::Launch(local, from, 1); });
        }
        return;
    default:
        break;
    }
    // A job saved for the first time gets its number from the save, so the form takes it over
    // here. A scheduled job's number is not remembered as the last job.
    if (!out.Abort && out.Saved.NewRow) {
        State.lblHoldJobNumber = QString::number(out.Saved.JobNumber);
        if (!State.IsScheduledJob)
            KVTGlobals::LastJobSerialNumber = out.Saved.JobNumber;
    }
}

void EditJob::cmdAccept_Click() {
    // Handling window events below can deliver another click, so a second Accept is turned away
    // while the first is running.
    CommandGuard guard(m_commandRunning);
    if (!guard.Entered())
        return;
    // An edit still open in a box or cell is finished first.
    cmdAccept->setFocus();
    // The focus change has to be worked off before the checks, or they would read a cell as it was
    // before the open edit.
    OpenWrites::RunWindowEvents();
    // The checks go from unreadable entries to unmatched stops to the question about old line
    // items, so the user is not asked to confirm a job that would be turned down anyway.
    if (!AreAllEntriesReadable())
        return;
    if (!AreAllStopsClean()) {
        Dialogs::MsgBox(QStringLiteral("All stops must be cleaned before this job is saved!"));
        return;
    }
    if (HistoricDataAbort())
        return;
    // Starts as true, so the window stays open unless the save clears it.
    bool Abort = true;
    WriteChanges(Abort);
    if (Abort)
        return;
    // The opener is told before the unload, while the form's state can still say where the editor
    // was opened from. After an aborted save neither step is reached.
    JobOpeners::NotifyEditComplete(static_cast<int16_t>(State.FromWhere()));
    Form_Unload();
}
