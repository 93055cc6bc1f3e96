// The stop commands of the job editor, the stop menu, the stops grid's edit
// and focus events, the floating address label and Show Map. What the
// commands do to the rows is in StopCommands; these handlers add the
// windows they open and the focus.
#include "jobs/EditJob.h"
#include "jobs/StopCommands.h"
#include "jobs/StopMapQuery.h"
#include "masterdata/EditorWindows.h"
#include "masterdata/frmEditDestination.h"
#include "masterdata/frmGetDestination.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/OpenWrites.h"
#include "platform/Seams.h"
#include "platform/Twips.h"
#include "platform/Value.h"
#include "shared/FormUtilsShared.h"
#include "shared/SHARED_DateGridCells.h"
#include "shared/SharedSubs.h"
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

namespace {
// The picker and the destination editor answer the editor that opened
// them, while it is open.
DestinationCallback AnswerTo(EditJob *editor) {
    // The QPointer turns null when the editor is destroyed, so a window that outlives its editor
    // hands on a null target and not a dangling pointer.
    QPointer<EditJob> target(editor);
    return [target](int32_t tag, int32_t destination) {
        EditJob::AnswerDestination(target, tag, destination);
    };
}

bool DestinationWindowShowing() {
    return frmGetDestination::Showing() || frmEditDestination::Showing();
}
} // namespace

// NotDone is the opening clause of a message and is completed here, so callers pass it without a
// full stop. The call itself goes through EditorWindows::CallInto, which gets both the editor
// aimed at and the way to look up the current one.
void EditJob::AnswerAimed(EditJob *Aimed, const QString &NotDone,
                          std::function<void(EditJob *)> Answer) {
    EditorWindows::CallInto<EditJob>(Aimed, &EditJob::Instance,
                                     NotDone + ": the job's editor has closed.", std::move(Answer));
}

void EditJob::AnswerDestination(EditJob *Aimed, int32_t CallbackTag, int32_t DestinationID) {
    AnswerAimed(Aimed, DestinationNotPut,
                [=](EditJob *w) { w->DestinationComplete(CallbackTag, DestinationID); });
}

// Aims at whichever editor is the instance at the moment of the call, whereas the callbacks from
// AnswerTo stay tied to the editor that opened the window.
void EditJob::AnswerOpen(const QString &NotDone, std::function<void(EditJob *)> Answer) {
    AnswerAimed(Instance(), NotDone, std::move(Answer));
}

// Then runs at once unless a visible editor opened from the same FromWhere exists; in that case it
// waits for that editor's destruction. Should Context be destroyed first, Qt drops the connection
// and Then does not run.
void EditJob::WhenClosed(int32_t FromWhere, QObject *Context, std::function<void()> Then) {
    EditJob *editor = Instance();
    if (editor && editor->isVisible() && editor->State.FromWhere() == FromWhere)
        connect(editor, &QObject::destroyed, Context, std::move(Then));
    else
        Then();
}

void EditJob::cmdAddStop_Click() {
    if (State.EraseMode || !Model.IsOkToUpdateRunPricing())
        return;
    // Tag 0 stands where the commands on an existing stop pass that stop's serial number.
    frmGetDestination::Launch(AnswerTo(this), 0, "Select Destination To Add", "", "", "", "", "",
                              "", "");
}

void EditJob::cmdCleanUpStop_Click() {
    const int row = vsfgStops->Row();
    // The row range is tested first, so the pricing question is asked only for a row that holds a
    // stop.
    if (row < 1 || row >= Model.Stops.Rows() || !Model.IsOkToUpdateRunPricing())
        return;
    // The address loaded for the stop fills the picker's search fields. The tag is the stop's
    // serial number and not its grid row, which MoveStop can change.
    const StopCommands::StopAddress a = StopCommands::LoadedAddress(Model, row);
    const int32_t tag = int32_t(Model.Stops.Number(row, Model.SC.SerialNumber));
    frmGetDestination::Launch(AnswerTo(this), tag, "", a.Name, a.Addr1, a.Addr2, a.City, a.State,
                              a.Zip, a.Phone);
}

void EditJob::cmdReselectStop_Click() {
    cmdCleanUpStop_Click();
}

void EditJob::cmdEditStop_Click() {
    const int row = vsfgStops->Row();
    if (row < 1 || row >= Model.Stops.Rows())
        return;
    // Both numbers are read before the pricing question, so they belong to the row that was
    // selected at the click.
    const int32_t destination = int32_t(Model.Stops.Number(row, Model.SC.DestinationID));
    const int32_t tag = int32_t(Model.Stops.Number(row, Model.SC.SerialNumber));
    if (!Model.IsOkToUpdateRunPricing())
        return;
    frmEditDestination::Launch(AnswerTo(this), tag, destination);
}

void EditJob::cmdRemoveStop_Click() {
    Model.RunStep("Remove Stop", [this] { StopCommands::Remove(Model, vsfgStops->Row()); });
}

void EditJob::cmdMakeRoundTrip_Click() {
    Model.RunStep("Round Trip", [this] { StopCommands::RoundTrip(Model); });
}

void EditJob::cmdMoveStopUp_Click() {
    MoveStop(true);
}

void EditJob::cmdMoveStopDown_Click() {
    MoveStop(false);
}

// Move reports the stop's new row through "to", and the selection follows only a move that
// succeeded. Pressing the button again therefore moves the same stop further: from row 4, two
// moves up select row 3 and then row 2.
void EditJob::MoveStop(bool Up) {
    Model.RunStep("Move Stop", [this, Up] {
        int to = -1;
        if (StopCommands::Move(Model, vsfgStops->Row(), Up, to) && to > 0) {
            vsfgStops->SetRow(to);
            vsfgStops->SetCol(0);
        }
    });
}

void EditJob::cmdArrivedNow_Click() {
    const int row = vsfgStops->Row();
    if (row < 1)
        return;
    // The arrival is written first, because the contact cell is read afterwards to choose the
    // focus. A cell still saying REQUIRED opens for typing at once; with other text the grid just
    // takes the focus.
    StopCommands::ArrivedNow(Model, row, DayCount::FromDateTime(Seams::Now()));
    ResizeStopsGridColumnsAndRows();
    vsfgStops->SetCol(Model.SC.ContactPerson);
    if (Model.Stops.Text(row, Model.SC.ContactPerson) == "REQUIRED")
        vsfgStops->EditCell();
    else
        vsfgStops->setFocus();
}

void EditJob::cmdShowStopMap_Click() {
    const int row = vsfgStops->Row();
    if (row < 1 || row >= Model.Stops.Rows())
        return;
    // The address is checked before the map page setting, so a stop with too little address gets
    // that message even when no page is set. A setting made of blanks counts as not set.
    const StopMapQuery::Address a = StopMapQuery::FromStopCells(
        Model.Stops.Text(row, Model.SC.AddressLine1), Model.Stops.Text(row, Model.SC.CityStateZip));
    if (!StopMapQuery::IsEnough(a)) {
        Dialogs::MsgBox(StopMapQuery::InsufficientAddress, Msg::OKOnly);
        return;
    }
    const QString page = SharedSubs::GetProgramSetting(StopMapQuery::PageSettingKey);
    if (page.trimmed().isEmpty()) {
        Dialogs::MsgBox(StopMapQuery::NoPageSetMessage(), Msg::OKOnly | Msg::Exclamation);
        return;
    }
    // Full encoding turns blanks and other special characters of the address into percent codes,
    // so the page receives one unbroken URL.
    FormUtilsShared::ShowWebPage(StopMapQuery::Build(page, a).toString(QUrl::FullyEncoded));
}

void EditJob::mStop_Click(int Index) {
    if (State.EraseMode)
        return;
    // These numbers are the menu entries' indexes and must match the ones the menu is built with;
    // other indexes do nothing. The entries run the same handlers as the buttons, with the same
    // row checks.
    switch (Index) {
    case 30:
        cmdReselectStop_Click();
        break;
    case 40:
        cmdEditStop_Click();
        break;
    case 60:
        cmdShowStopMap_Click();
        break;
    default:
        break;
    }
}

void EditJob::lblStopFullAddress_Click() {
    lblStopFullAddress->hide();
}

void EditJob::ShowStopPopupMenu(QWidget *GridCtl) {
    // A job shown for erasing cannot be changed.
    if (State.EraseMode)
        return;
    PopUpMenu(mStopMain, GridCtl);
}

// ButtonsFor decides from the model and the selected row, and this only copies its answer to the
// buttons. It runs on each row or column change of the grid.
void EditJob::UpdateStopCmdButtons() {
    const StopCommands::Buttons b = StopCommands::ButtonsFor(Model, vsfgStops->Row());
    cmdAddStop->setEnabled(b.Add);
    cmdMakeRoundTrip->setEnabled(b.RoundTrip);
    cmdRemoveStop->setEnabled(b.Remove);
    cmdShowStopMap->setEnabled(b.ShowMap);
    cmdArrivedNow->setEnabled(b.ArrivedNow);
    cmdReselectStop->setEnabled(b.Reselect);
    cmdEditStop->setEnabled(b.Edit);
    cmdCleanUpStop->setEnabled(b.CleanUp);
    cmdMoveStopDown->setEnabled(b.MoveDown);
    cmdMoveStopUp->setEnabled(b.MoveUp);
}

void EditJob::vsfgStops_BeforeEdit(int, int Col, bool *Cancel) {
    // Cancel is only ever set, never cleared, so a refusal already made stays in force.
    if (!StopCommands::MayEditCell(Model, Col))
        *Cancel = true;
}

void EditJob::vsfgStops_AfterEdit(int Row, int Col) {
    // REQUIRED is a marker and no date or time, so such a cell skips validation. The marker is
    // read before validation, and the required indication is refreshed after it, from the cell as
    // validation left it.
    const bool required = vsfgStops->TextMatrix(Row, Col) == "REQUIRED";
    if (Col == Model.SC.ContactPerson) {
        UpdateContactPersonRequiredIndication();
    } else if (Col == Model.SC.DateArrived) {
        if (!required)
            SHARED_DateUtilities::ValidateGridDateCell(vsfgStops, Row, Col);
        UpdateDateTimeArrivedRequiredIndication();
    } else if (Col == Model.SC.TimeArrived) {
        if (!required)
            SHARED_DateUtilities::ValidateGridTimeCell(vsfgStops, Row, Col);
        UpdateDateTimeArrivedRequiredIndication();
    }
}

void EditJob::vsfgStops_KeyDown(int *KeyCode, int Shift) {
    if (State.EraseMode)
        return;
    const int row = vsfgStops->Row(), col = vsfgStops->Col();
    if (col == Model.SC.DateArrived)
        SHARED_DateUtilities::GridDateCellKeyDown(vsfgStops, row, col, *KeyCode, Shift);
    else if (col == Model.SC.TimeArrived)
        SHARED_DateUtilities::GridTimeCellKeyDown(vsfgStops, row, col, *KeyCode, Shift);
}

void EditJob::vsfgStops_RowColChange() {
    UpdateStopCmdButtons();
}

void EditJob::vsfgStops_AfterSelChange() {
    UpdateLineItemCmdButtons();
}

// Shows the full address of the selected stop beside its name cell, and hides the label for other
// columns or rows outside the stops. Text and size are set before the position, because placing
// the label above the cell needs its final height.
void EditJob::vsfgStops_AfterRowColChange() {
    const int row = vsfgStops->Row(), col = vsfgStops->Col();
    if (col != Model.SC.Name || row < 1 || row >= Model.Stops.Rows()) {
        lblStopFullAddress->hide();
        return;
    }
    lblStopFullAddress->setText(Model.Stops.Text(row, Model.SC.FullAddress));
    lblStopFullAddress->adjustSize();
    const QRect cell =
        vsfgStops->visualRect(vsfgStops->model()->index(vsfgStops->ModelRow(row), col));
    // The cell's rectangle is in viewport coordinates while the label is placed in its parent's,
    // hence the mapping. That parent must be an ancestor of the grid's viewport for mapTo to work.
    const QPoint topLeft =
        vsfgStops->viewport()->mapTo(lblStopFullAddress->parentWidget(), cell.topLeft());
    const int gap = Twips::ToPixels(30);
    // Cells in the lower third get the label above them, so that it does not run off the bottom.
    // In a viewport 300 high the limit is 198: a cell at 150 has the label below, one at 220
    // above. With a mapped top of 260, cell height 20, label height 60 and gap 2, below gives 282
    // and above gives 198.
    const bool below = cell.top() <= vsfgStops->viewport()->height() * 0.66;
    const int top = below ? topLeft.y() + cell.height() + gap
                          : topLeft.y() - lblStopFullAddress->height() - gap;
    lblStopFullAddress->move(topLeft.x(), top);
    lblStopFullAddress->raise();
    lblStopFullAddress->show();
}

void EditJob::vsfgStops_GotFocus() {
    // The ampersand makes Alt+N press the button. LostFocus takes it out again, so the shortcut
    // exists only while the grid has the focus.
    cmdArrivedNow->setText("Arrived &Now");
    // An empty prompt means that no further destination is to be asked for. The call is told
    // whether a picker or destination editor is already showing.
    const QString prompt = StopCommands::NextDestinationPrompt(Model, DestinationWindowShowing());
    if (!prompt.isEmpty())
        frmGetDestination::Launch(AnswerTo(this), 0, prompt, "", "", "", "", "", "", "");
}

void EditJob::vsfgStops_LostFocus() {
    lblStopFullAddress->hide();
    cmdArrivedNow->setText("Arrived Now");
}

void EditJob::vsfgStops_MouseDown(int Button, int, int X, int Y) {
    if (Button != 2)
        return;
    const int modelRow = vsfgStops->rowAt(Twips::ToPixels(Y));
    const int col = vsfgStops->columnAt(Twips::ToPixels(X));
    // rowAt leaves out the fixed rows, so they are added: with one fixed row, model row 0 is grid
    // row 1. A click below the last row gives -1 and stays -1, since adding fixed rows could make
    // it look like a real one.
    const int row = modelRow < 0 ? -1 : modelRow + vsfgStops->FixedRows();
    if (row <= 0 || col <= 0)
        return;
    // The menu's commands act on the selected row, so the clicked cell is selected, and waiting
    // events are run, before the menu opens.
    vsfgStops->SetRow(row);
    vsfgStops->SetCol(col);
    OpenWrites::RunWindowEvents();
    ShowStopPopupMenu(vsfgStops);
}
