// The job editor's two grids bound to the model's rows, their edit events,
// the pricing buttons, the priority and driver boxes' changes and the
// call-backs of the pickers.
#include "jobs/EditJob.h"
#include "jobs/EditJobCalls.h"
#include "jobs/JobGridBinder.h"
#include "masterdata/DataCombo.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/Value.h"
#include "shared/GivenUpStep.h"
#include "shared/SHARED_FieldUtilities.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/TextFieldLength.h"
#include <QComboBox>
#include <memory>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void EditJob::ConnectModelHooks() {
    Model.Hooks.JobPriority = [this] { return JobPriority(); };
    Model.Hooks.JobDriverId = [this] { return JobDriverId(); };
    Model.Hooks.FirstChange = [this] { cmdAccept->setEnabled(true); };
    Model.Hooks.StopRowsChanged = [this] {
        UpdateStopCmdButtons();
        UpdateContactPersonRequiredIndication();
        UpdateDateTimeArrivedRequiredIndication();
    };
    Model.Hooks.LineItemRowsChanged = [this] { UpdateLineItemCmdButtons(); };
    Model.Hooks.TotalsChanged = [this](const JobTotals &t) { ShowTotals(t); };
    Model.Hooks.StopsResized = [this] { ResizeStopsGridColumnsAndRows(); };
    Model.Hooks.LineItemsResized = [this] { ResizeLineItemsGridColumnsAndRows(); };
    Model.Window = this;
    Model.Hooks.KeepWindow = [this] {
        // Every box as it was: whatever a step changes beside the rows is
        // put back with them.
        auto boxes = std::make_shared<const GivenUpStep::WindowState>(this);
        const std::optional<ChangeMark> driverChoice = m_markBeforeDriverChoice;
        return std::function<void()>([this, boxes, driverChoice] {
            boxes->PutBack();
            // The boxes show what the rows put back are priced for: the
            // priority of their legs and the driver of their lines.
            cbPriority->setCurrentIndex(m_pricedPriority);
            cbDriver->SetBoundText(Value::Long(State.CurrentDriverNumber));
            // A driver chosen but not yet taken up goes, and so does the
            // change its choice marked.
            if (driverChoice) {
                State.JobChanged = driverChoice->Changed;
                cmdAccept->setEnabled(driverChoice->AcceptEnabled);
                m_markBeforeDriverChoice.reset();
            }
        });
    };
}

void EditJob::ConnectGridHandlers() {
    connect(vsfgStops, &Grid::BeforeEdit, this,
            [this](int row, int col, bool *cancel) { vsfgStops_BeforeEdit(row, col, cancel); });
    connect(vsfgStops, &Grid::AfterEdit, this,
            [this](int row, int col) { vsfgStops_AfterEdit(row, col); });
    connect(vsfgStops, &Grid::KeyDown, this,
            [this](int *keyCode, int shift) { vsfgStops_KeyDown(keyCode, shift); });
    connect(vsfgStops, &Grid::RowColChange, this, [this] {
        vsfgStops_RowColChange();
        vsfgStops_AfterSelChange();
        vsfgStops_AfterRowColChange();
    });
    vsfgStops->installEventFilter(this);
    vsfgStops->viewport()->installEventFilter(this);
    // The text cells take no more than their fields store, as the boxes do.
    connect(vsfgStops, &Grid::EditorCreated, this, [this](QWidget *editor, int, int col) {
        if (col == Model.SC.ContactPerson)
            TextFieldLength::Limit(editor, "JobStop", "ContactPerson");
    });
    connect(vsfgLineItem, &Grid::EditorCreated, this, [this](QWidget *editor, int, int col) {
        if (col == Model.LC.Description)
            TextFieldLength::Limit(editor, "JobLineItem", "Description");
    });

    connect(vsfgLineItem, &Grid::BeforeEdit, this,
            [this](int row, int col, bool *cancel) { vsfgLineItem_BeforeEdit(row, col, cancel); });
    connect(vsfgLineItem, &Grid::ChangeEdit, this, [this] { vsfgLineItem_ChangeEdit(); });
    connect(vsfgLineItem, &Grid::AfterEdit, this,
            [this](int row, int col) { vsfgLineItem_AfterEdit(row, col); });
    m_lineItemsBinder->Refuses = [this](int row, int col, const QString &text) {
        const QString why = Model.RefusalOfTypedCell(col, text);
        if (why.isEmpty())
            return false;
        m_refusedCell = {row, col, why};
        return true;
    };
    // A changed cell may read (a driver's rate, a sales item's own rate)
    // after the cell has changed.
    m_lineItemsBinder->Writes = [this](const std::function<void()> &write) {
        Model.RunStep("Change Line Item", write);
    };
    connect(vsfgLineItem, &Grid::RowColChange, this, [this] { vsfgLineItem_RowColChange(); });

    connect(cmdAddSalesItem, &QPushButton::clicked, this, [this] { cmdAddSalesItem_Click(); });
    connect(cmdAddCredit, &QPushButton::clicked, this, [this] { cmdAddCredit_Click(); });
    connect(cmdDeleteLineItem, &QPushButton::clicked, this, [this] { cmdDeleteLineItem_Click(); });
    connect(cmdSplitDriver, &QPushButton::clicked, this, [this] { cmdSplitDriver_Click(); });
    connect(cmdSetZonePricing, &QPushButton::clicked, this, [this] { cmdSetZonePricing_Click(); });
    connect(cbPriority, QOverload<int>::of(&QComboBox::activated), this,
            [this] { cbPriority_Click(); });
    // A grid whose columns grew for a typed or priced text grows with the
    // window, as it does when the job is loaded.
    for (Grid *grid : {vsfgStops, vsfgLineItem})
        connect(grid, &Grid::ColumnsRefitted, this, [this, grid] { GrowGridToHoldColumns(grid); });
}

void EditJob::ShowTotals(const JobTotals &t) {
    lblTotalDriverAmt->setText(JobTotals::Caption(t.DriverTotal));
    lblTotalCharges->setText(JobTotals::Caption(t.Charges));
    lblTotalCredits->setText(JobTotals::Caption(t.Credits));
}

void EditJob::ResizeStopsGridColumnsAndRows() {
    if (vsfgStops->Cols() > 0)
        vsfgStops->AutoSize(0, vsfgStops->Cols() - 1);
    GrowGridToHoldColumns(vsfgStops);
    vsfgStops->FitRowsToContents();
}

void EditJob::ResizeLineItemsGridColumnsAndRows() {
    if (vsfgLineItem->Cols() > 0)
        vsfgLineItem->AutoSize(0, vsfgLineItem->Cols() - 1);
    GrowGridToHoldColumns(vsfgLineItem);
    vsfgLineItem->FitRowsToContents();
}

void EditJob::DestinationComplete(int32_t CallbackTag, int32_t DestinationID) {
    Model.RunStep(CallbackTag == 0 ? "Add Stop" : "Change Stop", [this, CallbackTag, DestinationID] {
        Model.DestinationComplete(CallbackTag, DestinationID);
    });
}

void EditJob::AddSalesItem(int32_t SalesItemNumber, Currency Quantity) {
    Model.RunStep("Add Sales Item",
                  [this, SalesItemNumber, Quantity] { Model.AddSalesItem(SalesItemNumber, Quantity); });
}

void EditJob::UpdateLineItemCmdButtons() {
    const LineItemButtons b = Model.LineItemCmdButtons(vsfgLineItem->Row());
    cmdAddSalesItem->setEnabled(b.AddSalesItem);
    cmdAddCredit->setEnabled(b.AddCredit);
    cmdDeleteLineItem->setEnabled(b.Delete);
    cmdSplitDriver->setEnabled(b.SplitDriver);
    cmdSetZonePricing->setEnabled(b.SetZonePricing);
}

void EditJob::cmdAddSalesItem_Click() {
    if (EditJobCalls::StartFind)
        EditJobCalls::StartFind(120, 18, 0);
}

void EditJob::cmdAddCredit_Click() {
    if (EditJobCalls::StartFind)
        EditJobCalls::StartFind(120, 18, 1);
}

void EditJob::cmdDeleteLineItem_Click() {
    Model.RemoveLineItem(vsfgLineItem->Row());
    UpdateLineItemCmdButtons();
    UpdateTotals();
}

void EditJob::vsfgLineItem_BeforeEdit(int Row, int Col, bool *Cancel) {
    if (Model.LineItemBeforeEdit(Row, Col))
        *Cancel = true;
}

void EditJob::vsfgLineItem_AfterEdit(int Row, int Col) {
    const bool refused =
        !m_refusedCell.Message.isEmpty() && m_refusedCell.Row == Row && m_refusedCell.Col == Col;
    // The refused text never reached the row, and neither does the tick
    // its typing would set; the user is told once the cell's editor has
    // closed.
    Model.LineItemEditEnded(refused);
    if (!refused)
        return;
    const QString message = m_refusedCell.Message;
    m_refusedCell = {};
    Dialogs::MsgBox(message, Msg::OKOnly | Msg::Exclamation);
    vsfgLineItem->SetRow(Row);
    vsfgLineItem->SetCol(Col);
    SHARED_FieldUtilities::SafeSetFocus(vsfgLineItem);
}

void EditJob::vsfgLineItem_ChangeEdit() {
    Model.LineItemChangeEdit(vsfgLineItem->Row(), vsfgLineItem->Col());
}

void EditJob::vsfgLineItem_RowColChange() {
    UpdateLineItemCmdButtons();
}

void EditJob::cbPriority_Click() {
    Model.RunStep("Change Priority", [this] {
        Model.PriorityChanged();
        m_pricedPriority = cbPriority->currentIndex();
    });
}

void EditJob::cmdSetZonePricing_Click() {
    const int row = vsfgLineItem->Row();
    int32_t from = 0, to = 0, priority = 0;
    const QString refusal = Model.ZonePairToDefine(row, from, to, priority);
    if (!refusal.isEmpty()) {
        Dialogs::MsgBox(refusal);
        return;
    }
    // The button stays as the row makes it: disabling it here would leave it
    // disabled after the dialog closes and send the focus into the grid.
    const int32_t tag = int32_t(Model.LineItems.Number(row, Model.LC.Stop1));
    if (EditJobCalls::PriceOnePair)
        EditJobCalls::PriceOnePair(from, to, priority, tag);
}

void EditJob::PriceZonePairComplete(int32_t CallbackTag) {
    Model.RunStep("Set Zone Pricing", [this, CallbackTag] { Model.PriceZonePairComplete(CallbackTag); });
    UpdateLineItemCmdButtons();
}

void EditJob::cmdSplitDriver_Click() {
    Model.RunStep("Split Driver", [this] { Model.SplitDriver(vsfgLineItem->Row()); });
}

void EditJob::cbDriver_LostFocus() {
    if (State.Loading)
        return;
    Model.RunStep("Change Driver", [this] {
        // The choice is taken up: its change mark stays with the step's.
        m_markBeforeDriverChoice.reset();
        Model.DriverChanged(JobDriverId(), cbDriver->currentText(), [this] {
            if (SHARED_StringUtilities::IsBlank(txtDispatchDate->text()))
                SHARED_FieldUtilities::ShowNowDateTime(txtDispatchDate, txtDispatchTime);
        });
    });
}
