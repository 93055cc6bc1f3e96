// The job editor's plain fields: the date and time boxes with their Now
// and Tomorrow buttons, the requester, reference and instruction boxes, the
// check boxes, the driver box's click and Esc, the pricing frame and the
// focus on opening.
#include "jobs/EditJob.h"
#include "masterdata/DataCombo.h"
#include "platform/Grid.h"
#include "platform/Value.h"
#include "shared/SHARED_FieldUtilities.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/Subs.h"
#include "shared/TextFieldLength.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

// Text boxes report every change, including text set by the program, so their handlers rely on the
// Loading state to tell a filling from an edit.
void EditJob::ConnectFieldHandlers() {
    for (const DatePair &p : DatePairs()) {
        Subs::WireDateBox(p.date);
        Subs::WireTimeBox(p.time);
        for (QLineEdit *box : {p.date, p.time}) {
            box->installEventFilter(this);
            connect(box, &QLineEdit::textChanged, this, [this] { JobChangedWhenNotLoading(); });
        }
    }
    connect(cmdCallInNow, &QPushButton::clicked, this, [this] { cmdCallInNow_Click(); });
    connect(cmdReleaseNow, &QPushButton::clicked, this, [this] { cmdReleaseNow_Click(); });
    connect(cmdDispatchedNow, &QPushButton::clicked, this, [this] { cmdDispatchedNow_Click(); });
    connect(cmdReleaseTomorrow, &QPushButton::clicked, this,
            [this] { cmdReleaseTomorrow_Click(); });
    connect(txtRequester, &QLineEdit::textChanged, this, [this] { txtRequester_Change(); });
    connect(txtReference, &QLineEdit::textChanged, this, [this] { txtReference_Change(); });
    txtReference->installEventFilter(this);
    connect(txtSpecialInstructions, &QPlainTextEdit::textChanged, this,
            [this] { txtSpecialInstructions_Change(); });
    // A scheduled job's fields are the same size as a job's.
    TextFieldLength::Limit(txtRequester, "Job", "Requestor");
    TextFieldLength::Limit(txtReference, "Job", "Reference");
    TextFieldLength::Limit(txtSpecialInstructions, "Job", "SpecialInst");
    // The clicked signal comes only from the person, not from setChecked, so ticking boxes from
    // code does not mark the job changed.
    for (QCheckBox *c : {chkCOD, chkFinishWithZeroTotal, chkJobHasBeenInvoiced,
                         chkScheduledJobIsActive, chkSun, chkMon, chkTue, chkWed, chkThu, chkFri,
                         chkSat, chkWeek1, chkWeek2, chkWeek3, chkWeek4, chkWeekEvery})
        connect(c, &QCheckBox::clicked, this, [this] { JobChangedWhenNotLoading(); });
    // The activated signal fires when the person picks an entry, even the current one again, but
    // not when code sets the index.
    connect(cbDriver, QOverload<int>::of(&QComboBox::activated), this,
            [this] { cbDriver_Click(); });
    cbDriver->installEventFilter(this);
    connect(cmdShowPricing, &QPushButton::clicked, this, [this] { cmdShowPricing_Click(); });
    connect(cmdHidePricing, &QPushButton::clicked, this, [this] { cmdHidePricing_Click(); });
}

void EditJob::cmdCallInNow_Click() {
    SHARED_FieldUtilities::ShowNowDateTime(txtCallInDate, txtCallInTime);
    SHARED_FieldUtilities::SafeSetFocus(txtCallInTime);
}

void EditJob::cmdReleaseNow_Click() {
    SHARED_FieldUtilities::ShowNowDateTime(txtReleaseDate, txtReleaseTime);
    SHARED_FieldUtilities::SafeSetFocus(txtReleaseTime);
}

void EditJob::cmdDispatchedNow_Click() {
    SHARED_FieldUtilities::ShowNowDateTime(txtDispatchDate, txtDispatchTime);
    SHARED_FieldUtilities::SafeSetFocus(txtDispatchTime);
}

// The time is fixed text while the date is counted from today, so pressing the button again on the
// same day gives the same result.
void EditJob::cmdReleaseTomorrow_Click() {
    txtReleaseDate->setText(SHARED_StringUtilities::FormatDate(DayCount::Today() + 1));
    txtReleaseTime->setText("7:30 am");
    SHARED_FieldUtilities::SafeSetFocus(txtReleaseTime);
}

// The date box alone decides for its pair. A blank date replaces a time already typed; a filled
// date with an empty time is left as it is.
void EditJob::SetCallInAndReleaseToNowIfEmpty() {
    if (SHARED_StringUtilities::IsBlank(txtCallInDate->text()))
        SHARED_FieldUtilities::ShowNowDateTime(txtCallInDate, txtCallInTime);
    if (SHARED_StringUtilities::IsBlank(txtReleaseDate->text()))
        SHARED_FieldUtilities::ShowNowDateTime(txtReleaseDate, txtReleaseTime);
}

// On a new job the first character typed stamps the call-in and release boxes. Later characters
// leave them alone, unless a date has been blanked in between.
void EditJob::txtRequester_Change() {
    if (State.Loading)
        return;
    if (State.IsNewJob)
        SetCallInAndReleaseToNowIfEmpty();
    JobChangedWhenNotLoading();
}

void EditJob::txtReference_Change() {
    JobChangedWhenNotLoading();
}

// Text that does not count as a reference is cleared so that typing starts in an empty box;
// leaving the box has the required indication worked out again.
void EditJob::txtReference_GotFocus() {
    if (!IsReferenceDone())
        txtReference->clear();
}

void EditJob::txtReference_LostFocus() {
    UpdateReferenceRequiredIndication();
}

void EditJob::txtSpecialInstructions_Change() {
    JobChangedWhenNotLoading();
}

void EditJob::cbDriver_Click() {
    // The mark must be taken before the job is marked changed below, and only once: if the person
    // picks a second driver before leaving the box, the state from before the first pick is still
    // the one to go back to.
    if (!State.Loading && !m_markBeforeDriverChoice)
        m_markBeforeDriverChoice = ChangeMark{State.JobChanged, cmdAccept->isEnabled()};
    JobChangedWhenNotLoading();
}

void EditJob::cbDriver_KeyDown(int KeyCode) {
    if (KeyCode == 27)
        cmdCancel_Click();
}

// Disabling a group box disables everything in it, so the frames are enough here. The reference,
// priority, instructions and dispatch frames are not touched.
void EditJob::SetJobFieldsEnabled(bool enabled) {
    for (QWidget *w : std::initializer_list<QWidget *>{frRequester, frCallIn, frRelease, frStops,
                                                       frClient, cmdShowPricing})
        w->setEnabled(enabled);
}

void EditJob::ShowPricingFrame() {
    UpdateTotals();
    frPricingFrame->show();
    frPricingFrame->raise();
    frSchedule->hide();
    chkScheduledJobIsActive->hide();
    // Focus moves before the Show Pricing button is hidden, since Qt would otherwise pass the
    // focus of a hidden widget on to another one of its own choosing.
    SHARED_FieldUtilities::SafeSetFocus(cmdHidePricing);
    cmdShowPricing->hide();
    UpdateLineItemCmdButtons();
}

void EditJob::cmdShowPricing_Click() {
    ShowPricingFrame();
    SetJobFieldsEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{cmdReselect, cmdEdit, cmdPrintTicket,
                                                       cmdDispatchPage, cmdJobAcknowledged})
        w->setEnabled(false);
}

void EditJob::HidePricingFrame() {
    // isHidden looks at the frame's own hidden flag, not at whether it is on screen, so this works
    // before the window is shown. Returning here also leaves the schedule controls untouched when
    // there is nothing to undo.
    if (frPricingFrame->isHidden())
        return;
    frPricingFrame->hide();
    cmdShowPricing->show();
    if (State.IsScheduledJob) {
        frSchedule->show();
        chkScheduledJobIsActive->show();
    }
}

void EditJob::cmdHidePricing_Click() {
    HidePricingFrame();
    SetJobFieldsEnabled(true);
    // The job fields come back unconditionally, but these three stay off in erase mode.
    for (QWidget *w :
         std::initializer_list<QWidget *>{cmdPrintTicket, cmdDispatchPage, cmdJobAcknowledged})
        w->setEnabled(!State.EraseMode);
    // The client buttons are not restored with the others, as the focus goes to the requester and
    // not to the client box. The requester's frame has to be enabled again before it can take that
    // focus.
    cmdReselect->setEnabled(false);
    cmdEdit->setEnabled(false);
    SHARED_FieldUtilities::SafeSetFocus(txtRequester);
}

// Works in two passes: the stops grid is given its row and the focus, then the first unfilled
// field, if there is one, takes the focus away. With all fields filled the focus stays on the
// grid.
void EditJob::SetFocusToNextEditableControl() {
    // The first active stop after the last one that arrived.
    int target = -1;
    if (Model.CountActiveStops() > 0) {
        int arrived = -1;
        // Searching from the end finds the last arrival even when an earlier stop was skipped:
        // with active rows 1 to 4 and arrivals on 1 and 3, the target is row 4, not row 2. With no
        // arrival it is the first active row.
        for (int r = Model.LastActiveStopRow(); r > 0; r = Model.PreviousActiveStopRow(r)) {
            if (Model.IsStopArrived(r)) {
                arrived = r;
                break;
            }
        }
        target = arrived > 0 ? Model.NextActiveStopRow(arrived) : Model.FirstActiveStopRow();
    }
    // Row 0 or below means there is no stop to go to, and the grid keeps its current row.
    if (target > 0) {
        vsfgStops->SetRow(target);
        SHARED_FieldUtilities::SafeSetFocus(vsfgStops);
    }
    auto empty = [](const QLineEdit *box) { return box->text().trimmed().isEmpty(); };
    QWidget *next = nullptr;
    // The order of this chain is the order in which the fields are offered, and only the first gap
    // counts. A priority entry whose data is below 1 is treated as not chosen, as is a driver
    // serial below 1.
    if (empty(txtRequester))
        next = txtRequester;
    else if (State.ClientNumber() == 0)
        next = txtClient;
    else if (cbPriority->currentIndex() < 0 || cbPriority->currentData().toInt() < 1)
        next = cbPriority;
    else if (empty(txtCallInDate))
        next = txtCallInDate;
    else if (empty(txtCallInTime))
        next = txtCallInTime;
    else if (empty(txtReleaseDate))
        next = txtReleaseDate;
    else if (empty(txtReleaseTime))
        next = txtReleaseTime;
    else if (JobDriverId() < 1)
        next = cbDriver;
    else if (empty(txtDispatchDate))
        next = txtDispatchDate;
    else if (empty(txtDispatchTime))
        next = txtDispatchTime;
    if (next)
        SHARED_FieldUtilities::SafeSetFocus(next);
}
