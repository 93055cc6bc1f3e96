// Filling the job editor from a stored job or scheduled job, a copy of one
// or a blank new job; the driver and priority boxes, the job default sales
// items and the client block with its buttons and menu.
#include "data/MSAccessLayerShared.h"
#include "data/RowChangeCheck.h"
#include "jobs/EditJob.h"
#include "jobs/EditJobCalls.h"
#include "masterdata/DataCombo.h"
#include "masterdata/FieldUtilities.h"
#include "masterdata/JobDataCacheModule.h"
#include "masterdata/StartEdit.h"
#include "platform/Dialogs.h"
#include "platform/OpenWrites.h"
#include "platform/Seams.h"
#include "shared/FormUtilsShared.h"
#include "shared/SHARED_DebugLogModule.h"
#include "shared/SHARED_FieldUtilities.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/SharedField.h"
#include "shared/SharedFormats.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QPointer>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <cmath>

namespace {
// Seconds since a tick count, for the load log lines.
QString SecondsSince(qint64 startTicks) {
    // Ticks are milliseconds: 2500 of them read as "2.5".
    return QString::number(double(Seams::TickCount() - startTicks) / 1000.0);
}

// A null column reads as 0, so the callers can treat an unset client, driver, priority or flag as
// "none" without a test of their own.
int32_t LongOf(const Value &v) {
    return v.IsNull() ? 0 : v.ToLong();
}
} // namespace

// The inverse of ShowSchedule. The position in each array is the meaning: days run from Sunday and
// weeks from the 1st, as in ScheduleBoxes, so both functions must list the boxes in the same order
// or a day would be read back as another.
ScheduleBoxes EditJob::ScheduleFromBoxes() const {
    ScheduleBoxes b;
    const QCheckBox *days[] = {chkSun, chkMon, chkTue, chkWed, chkThu, chkFri, chkSat};
    for (size_t i = 0; i < b.Days.size(); ++i)
        b.Days[i] = days[i]->isChecked();
    b.EveryWeek = chkWeekEvery->isChecked();
    const QCheckBox *weeks[] = {chkWeek1, chkWeek2, chkWeek3, chkWeek4};
    for (size_t i = 0; i < b.Weeks.size(); ++i)
        b.Weeks[i] = weeks[i]->isChecked();
    return b;
}

void EditJob::ShowSchedule(const ScheduleBoxes &b) {
    QCheckBox *days[] = {chkSun, chkMon, chkTue, chkWed, chkThu, chkFri, chkSat};
    for (size_t i = 0; i < b.Days.size(); ++i)
        days[i]->setChecked(b.Days[i]);
    chkWeekEvery->setChecked(b.EveryWeek);
    QCheckBox *weeks[] = {chkWeek1, chkWeek2, chkWeek3, chkWeek4};
    for (size_t i = 0; i < b.Weeks.size(); ++i)
        weeks[i]->setChecked(b.Weeks[i]);
}

// State.IsScheduledJob and State.IsSimilarJob must be set before the call: the first picks the
// table and the branch of date fields, the second turns the fill into a copy. Success becomes
// false only when the row is gone; the boxes are then left as they were.
void EditJob::FillEditJob(int32_t JobSerialNumber, bool &Success) {
    const qint64 start = Seams::TickCount();
    const QString n = QString::number(JobSerialNumber);
    Recordset rs;
    MSAccessLayerShared::OpenLinkedRS(
        rs, "Select * from  " + JobTableName() + " WHERE SerialNumber = ?",
        {Value::Long(JobSerialNumber)});
    if (rs.Eof()) {
        rs.Close();
        FormUtilsShared::CloseWaitWindow();
        Dialogs::MsgBox("No Job numbered " + n + " exists!", Msg::OKOnly | Msg::Critical);
        Success = false;
        SHARED_DebugLogModule::LogMessage("EditJob.FillEditJob " + n + " = " + SecondsSince(start));
        return;
    }
    const bool copy = State.IsSimilarJob;
    const bool scheduled = State.IsScheduledJob;
    // A copy is saved as a new row, so it has no stored change number to be checked against.
    if (!copy)
        State.LoadedChangeNumber = RowChangeCheck::NumberOf(rs.Field("ChangeNumber"));
    txtRequester->setText(NullToEmpty(rs.Field("Requestor")));
    txtReference->setText(NullToEmpty(rs.Field("Reference")));
    txtSpecialInstructions->setPlainText(NullToEmpty(rs.Field("SpecialInst")));
    // For a copy or a scheduled job the column is not even read; the number stays with the one job
    // that came from the web.
    State.ExternalJobNumber = copy || scheduled ? 0 : LongOf(rs.Field("ExternalJobNumber"));
    if (State.ExternalJobNumber > 0)
        setWindowTitle(windowTitle() + " (Web Confirmation Number " +
                       QString::number(State.ExternalJobNumber) + ")");

    const int32_t client = LongOf(rs.Field("ClientNumber"));
    State.lblHoldClientNumber = QString::number(client);
    ShowClient(client);
    // The job's own stored flag decides here, so the client's flag that ShowClient returns is
    // dropped. SetClient does the opposite, because there the client is newly chosen.
    chkCOD->setChecked(LongOf(rs.Field("CashOnDelivery")) != 0);

    if (scheduled) {
        ShowSchedule(
            ScheduleBoxes::FromFlags(LongOf(rs.Field("DayFlags")), LongOf(rs.Field("WeekFlags"))));
        chkScheduledJobIsActive->setChecked(LongOf(rs.Field("Active")) != 0);
        // A release time typed without a date is kept on the zero date (the
        // daily run uses only the time of day): it is shown as that time.
        const Value release = rs.Field("ReleaseTime");
        const double releaseTime = release.IsNull() ? 0 : release.ToDate();
        // The whole part of a date value is the day and the fraction the time: 0.75 is 6 PM
        // without a date and takes this branch, while 45000.75 has a date and goes to the other.
        // An exact 0 or a null goes there too.
        if (releaseTime != 0 && std::trunc(releaseTime) == 0) {
            txtReleaseDate->clear();
            txtReleaseTime->setText(SharedFormats::Time12(releaseTime));
        } else {
            SHARED_FieldUtilities::ShowDateTimeField(txtReleaseDate, txtReleaseTime,
                                                     MemoryField(release));
        }
    } else {
        // A copy takes over neither the call-in, release and dispatch times of its source nor its
        // invoiced state.
        if (copy) {
            SetCallInAndReleaseToNowIfEmpty();
            chkJobHasBeenInvoiced->setChecked(false);
        } else {
            const Value unInvoiced = rs.Field("UnInvoiced");
            // The box shows the reverse of the column: null or 0 ticks it, any other number leaves
            // it clear.
            chkJobHasBeenInvoiced->setChecked(unInvoiced.IsNull() || unInvoiced.ToDouble() == 0);
            RecordsetField received(rs, "DateTimeReceived");
            RecordsetField release(rs, "ReleaseDateTime");
            RecordsetField dispatched(rs, "DateTimeDispatched");
            SHARED_FieldUtilities::ShowDateTimeField(txtCallInDate, txtCallInTime, received);
            SHARED_FieldUtilities::ShowDateTimeField(txtReleaseDate, txtReleaseTime, release);
            SHARED_FieldUtilities::ShowDateTimeField(txtDispatchDate, txtDispatchTime, dispatched);
        }
        const Value unInvoiced = rs.Field("UnInvoiced");
        const bool notInvoiced = !unInvoiced.IsNull() && unInvoiced.ToDouble() != 0;
        // Only a stored job that shows as invoiced gets an enabled box, so the tick can be taken
        // off but a job that is not invoiced cannot be ticked here. A copy and a job shown for
        // erasing keep it disabled.
        chkJobHasBeenInvoiced->setEnabled(!copy && !notInvoiced && !State.EraseMode);
    }

    // The driver box is filled before the rows, so State already holds the driver list and the
    // current driver when they load.
    FillDriverComboBox(LongOf(rs.Field("CourierNumber")));
    // A copy passes 0 here but its source's serial to FillEditJobStops below: it takes over the
    // stops and not the line items.
    FillEditJobLineItems(copy ? 0 : JobSerialNumber);
    FillPriorityComboBox(LongOf(rs.Field("PriorityNumber")));
    rs.Close();
    FillEditJobStops(JobSerialNumber, false);

    UpdateReferenceRequiredIndication();
    UpdateContactPersonRequiredIndication();
    UpdateDateTimeArrivedRequiredIndication();
    // The copy loaded no stored line items, so its pricing and the default items are added now.
    // This has to follow the stops and the priority, and come before the totals are taken.
    if (copy) {
        UpdateZonePricing();
        AddDefaultSalesItems();
    }
    UpdateTotals();
    Success = true;
    SHARED_DebugLogModule::LogMessage("EditJob.FillEditJob " + n + " = " + SecondsSince(start));
}

void EditJob::FillNewEditJob() {
    const qint64 start = Seams::TickCount();
    FillDriverComboBox(0);
    FillPriorityComboBox(0);
    FillEditJobLineItems(0);
    FillEditJobStops(0, false);
    const qint64 defaults = Seams::TickCount();
    AddDefaultSalesItems();
    SHARED_DebugLogModule::LogMessage("EditJob.AddDefaultSalesItems = " + SecondsSince(defaults));
    // The save reads the total labels: they count the default items.
    UpdateTotals();
    SHARED_DebugLogModule::LogMessage("EditJob.FillNewEditJob = " + SecondsSince(start));
}

// Pairs two kinds of rows by their Index, in whatever order they arrive. A SALESITEM row with
// Index 2 and Text 15 and a SALESQTY row with Index 2 and Text 3 give items[2] = 15 and
// quantities[2] = 3. A slot without a row stays 0 in its list.
void EditJob::AddDefaultSalesItems() {
    std::vector<int32_t> items(10, 0);
    std::vector<Currency> quantities(10);
    Recordset rs;
    MSAccessLayerShared::OpenLinkedRS(rs,
                                      "Select Keyword, [Index], Text from [Default] "
                                      "WHERE (Keyword='SALESITEM') OR (Keyword='SALESQTY')",
                                      {}, false, false, true);
    for (; !rs.Eof(); rs.MoveNext()) {
        const double index = NullToZero(rs.Field("Index"));
        int32_t number = 0;
        bool ok = false;
        SHARED_StringUtilities::TryParseLong(NullToEmpty(rs.Field("Text")), number, ok);
        // Skips text that is not a number and an Index that is not a whole number from 0 to 9,
        // such as 2.5, which differs from its int value 2. The range is tested before the cast,
        // and the casts below rely on it to stay inside the ten slots.
        if (!ok || index < 0 || index > 9 || index != double(int(index)))
            continue;
        const QString keyword = NullToEmpty(rs.Field("Keyword"));
        if (keyword == "SALESITEM")
            items[size_t(index)] = number;
        else if (keyword == "SALESQTY")
            quantities[size_t(index)] = Currency::FromLong(number);
    }
    rs.Close();
    AddSalesItems(items, quantities);
}

void EditJob::FillDriverComboBox(int32_t CurrentDriver) {
    FieldUtilities::FillDataCombo(cbDriver, CurrentDriver, JobDataCacheModule::DriverCache());
    State.DriverComboList =
        FieldUtilities::BuildComboListFromCache(JobDataCacheModule::DriverCache());
    // Read back from the box rather than taken from the parameter, so State agrees with what the
    // box really shows. A step that is given up sets the box from this number.
    State.CurrentDriverNumber = FieldUtilities::GetDataComboId(cbDriver);
    State.CurrentDriverName = cbDriver->currentText();
}

void EditJob::FillPriorityComboBox(int32_t CurrentPriority) {
    cbPriority->clear();
    JobDataCacheModule::FillComboFromCache(cbPriority, CurrentPriority,
                                           JobDataCacheModule::PriorityCache());
    // This is a position in the list, not a priority number, so it must be taken again after each
    // refill. A step that is given up selects it again.
    m_pricedPriority = cbPriority->currentIndex();
}

int32_t EditJob::JobPriority() const {
    // The first entry counts as no priority, the same as no selection (-1).
    if (cbPriority->currentIndex() <= 0)
        return 0;
    return cbPriority->currentData().toInt();
}

int32_t EditJob::JobDriverId() const {
    return FieldUtilities::GetDataComboId(cbDriver);
}

// Runs as a step, so a failure puts back the client number together with the boxes. While the
// window is loading only the number is stored, and no change is marked.
void EditJob::SetClient(int32_t ClientNumber) {
    Model.RunStep("Change Client", [this, ClientNumber] {
        State.lblHoldClientNumber = QString::number(ClientNumber);
        if (State.Loading)
            return;
        chkCOD->setChecked(ShowClient(ClientNumber));
        UpdateReferenceRequiredIndication();
        UpdateContactPersonRequiredIndication();
        JobChangedWhenNotLoading();
    });
}

// Also refreshes the client's rules in State (reference, signature, driver adjustment), so callers
// update the required indications after it. The returned cash-on-delivery flag is left to the
// caller, since a stored job has its own.
bool EditJob::ShowClient(int32_t ClientNumber) {
    QString summary;
    bool cod = false;
    FieldUtilities::LoadClientSummary(ClientNumber, summary, State.ClientIsRefRequired,
                                      State.ClientIsAcceptedSigRequired, cod,
                                      State.ClientDriverAdjust);
    txtClient->setPlainText(summary);
    return cod;
}

void EditJob::EnableClientCmdButtons() {
    cmdReselect->setEnabled(true);
    cmdEdit->setEnabled(State.ClientNumber() > 0);
}

void EditJob::DisableClientCmdButtons() {
    cmdReselect->setEnabled(false);
    cmdEdit->setEnabled(false);
}

// Put off to the timer because the focus may be leaving for one of these very buttons: disabled at
// once, the button could not take the click.
void EditJob::DisableClientCmdButtonsSoon() {
    State.ClientButtonsDisablePending = true;
    actionTimer->start();
}

void EditJob::actionTimer_Timer() {
    // Stopped first, so that one start gives one run.
    actionTimer->stop();
    if (State.ClientButtonsDisablePending) {
        DisableClientCmdButtons();
        State.ClientButtonsDisablePending = false;
    }
}

void EditJob::txtClient_GotFocus() {
    EnableClientCmdButtons();
    if (!State.FindClientOnFocus)
        return;
    // Cleared before the search starts, because cmdReselect_Click sets the focus to this box again
    // and would otherwise come back here for a second search.
    State.FindClientOnFocus = false;
    if (SHARED_StringUtilities::IsBlank(txtClient->toPlainText()))
        cmdReselect_Click();
}

void EditJob::txtClient_LostFocus() {
    DisableClientCmdButtonsSoon();
}

void EditJob::cmdReselect_Click() {
    State.FindClientOnFocus = false;
    // A disabled box cannot take the focus, and the client menu disables it while it is up.
    txtClient->setEnabled(true);
    SHARED_FieldUtilities::SafeSetFocus(txtClient);
    if (EditJobCalls::StartFind)
        EditJobCalls::StartFind(105, 4, 0);
}

void EditJob::cmdEdit_Click() {
    txtClient->setEnabled(true);
    SHARED_FieldUtilities::SafeSetFocus(txtClient);
    if (StartEdit::EditClient)
        StartEdit::EditClient(State.ClientNumber(), 4);
}

void EditJob::mClient_Click(int Index) {
    if (Index == 30)
        cmdReselect_Click();
    else if (Index == 40)
        cmdEdit_Click();
}

// The box's own context menu is replaced by the client menu (the box asks
// for a custom one); the box stays disabled while the menu is up.
void EditJob::ShowClientPopupMenu(QWidget *Ctl) {
    PopUpMenu(mClientMain, Ctl);
}

// The menu runs no loop of its own: shown while another window's step
// waits on a held file, a modal loop here would stand over that step, which
// could not return until the menu was closed. Its items are commands of
// this window, run as it delivers their clicks.
void EditJob::PopUpMenu(QMenu *Menu, QWidget *Ctl) {
    Ctl->setEnabled(false);
    OpenWrites::RunWindowEvents();
    // popup returns at once, so the control may be destroyed before the menu hides; the guarded
    // pointer is then null and the handler does nothing.
    const QPointer<QWidget> ctl(Ctl);
    // Connected before the menu is shown and for one hiding only: the menu is used again, and a
    // lasting connection would add another handler at each opening.
    connect(
        Menu, &QMenu::aboutToHide, this,
        [ctl] {
            if (ctl)
                ctl->setEnabled(true);
        },
        Qt::SingleShotConnection);
    Menu->popup(QCursor::pos());
}

void EditJob::FillEditJobStops(int32_t JobSerialNumber, bool UseExternalJobStops) {
    Model.FillEditJobStops(JobSerialNumber, UseExternalJobStops);
    // Sized after the model has filled the rows, since the column widths and row heights come from
    // their contents.
    ResizeStopsGridColumnsAndRows();
}

void EditJob::FillEditJobLineItems(int32_t JobSerialNumber) {
    Model.FillEditJobLineItems(JobSerialNumber);
    ResizeLineItemsGridColumnsAndRows();
}
