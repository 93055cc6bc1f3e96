#pragma once
// The job editor: one modeless window in which a job, a scheduled job or a
// web-entered job is entered, changed, priced, saved, erased or printed.
// There is at most one; it is opened only through EditJob::Launch (the
// program's EditJob.LoadEditJob) and destroyed when it closes, so every
// opening starts from a fresh window and a fresh form state.
//
// The window is thin: the rows, the pricing and the pay live in EditJobModel
// (screen-free) over the form state State; the window binds the model's two
// row sets to its grids. Its source is split by concern:
//   EditJob.cpp              layout, frame, modes, opening, Cancel
//   EditJobLoad.cpp          filling from a stored row or blank, the client block
//   EditJobExternal.cpp      taking in a web-entered job
//   EditJobFields.cpp        date and time boxes, plain fields, focus, pricing frame
//   EditJobGrids.cpp         the two grids bound to the model, their edit events,
//                            the pricing buttons and the driver change
//   EditJobStopCommands.cpp  the stop commands, the stop menu, the stops grid's
//                            edit and focus events, Show Map
//   EditJobSave.cpp          Accept: the checks, the "REQUIRED" marks, the
//                            window's contents gathered for the save
//   EditJobErase.cpp         Erase
//   EditJobTicket.cpp        Print Ticket
//   EditJobPager.cpp         Dispatch Page and Job Acknowledged
//   EditJobWiring.cpp        the hooks by which other windows reach the editor
// The work behind them is screen-free: EditJobModel*.cpp (rows, pricing,
// pay, totals), JobSaveFlow (the save's steps: status by JobStatusRule, the
// rows by JobWriter in one transaction, its WriteChangedJobStops and
// WriteChangedLineItems, the messages, the opener told by JobOpeners),
// JobEraser, JobTicket, PagerMessage, StopCommands and RequiredMarks.
#include "jobs/EditJobFormState.h"
#include "jobs/EditJobModel.h"
#include "shared/CloseQuery.h"
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class DataCombo;
class Grid;
class JobGridBinder;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;

class EditJob : public QWidget, public CloseQuery {
    Q_OBJECT
  public:
    // EditJob.LoadEditJob on the one editor: loads the window when there is
    // none. Failing openings leave no window behind.
    static void Launch(int32_t JobSerialNumber, int32_t FromWhere, int32_t EditJobMode);
    // A destination picked or saved for Aimed, the editor that asked
    // (DestinationComplete): held while a step of it waits, and told when
    // that step closed it.
    static void AnswerDestination(EditJob *Aimed, int32_t CallbackTag, int32_t DestinationID);
    static inline const QString DestinationNotPut =
        QStringLiteral("The destination chosen was not put into the job");
    // An answer for the open editor (a client, a sales item, a zone pair's
    // price), given as a step of its own once a waiting step of the editor
    // has returned; NotDone tells the person what was not put into the job
    // when that step closed the editor.
    static void AnswerOpen(const QString &NotDone, std::function<void(EditJob *)> Answer);
    // Then runs once the editor opened by FromWhere has closed, however it
    // closed; at once when no editor of FromWhere is open.
    static void WhenClosed(int32_t FromWhere, QObject *Context, std::function<void()> Then);

    ~EditJob() override;

    // ---- the form state and the rows --------------------------------------
    EditJobFormState State;
    EditJobModel Model{State};

    // ---- frame (modes, callers, Cancel) -------------------------------------
    void LoadEditJob(int32_t JobSerialNumber, int32_t FromWhere, int32_t EditJobMode);
    void JobChangedWhenNotLoading() { Model.JobChangedWhenNotLoading(); }
    QString JobTableName() const { return State.JobTableName(); }
    void SetEraseMode();
    void SetScheduledJobMode();
    void cmdCancel_Click();
    // Closes and destroys the window (the position is saved).
    void Form_Unload();
    // Unsaved changes: "Abandon Changes?"; No keeps the editor.
    bool QueryClose() override;
    void CloseAsked() override { Form_Unload(); }

    // ---- loading and the client block ---------------------------------------
    void FillEditJob(int32_t JobSerialNumber, bool &Success);
    void FillNewEditJob();
    void AddDefaultSalesItems();
    void FillDriverComboBox(int32_t CurrentDriver);
    void FillPriorityComboBox(int32_t CurrentPriority);
    void SetClient(int32_t ClientNumber);
    // The client's summary into the client box and its rules into the form
    // state; true when the client takes cash on delivery only.
    bool ShowClient(int32_t ClientNumber);
    void EnableClientCmdButtons();
    void DisableClientCmdButtons();
    void DisableClientCmdButtonsSoon();
    void ShowClientPopupMenu(QWidget *Ctl);
    // Pops Menu up at the mouse, Ctl disabled until it is gone.
    void PopUpMenu(QMenu *Menu, QWidget *Ctl);
    void cmdReselect_Click();
    void cmdEdit_Click();
    void mClient_Click(int Index);
    void txtClient_GotFocus();
    void txtClient_LostFocus();
    void actionTimer_Timer();
    // The schedule boxes as ticked, and ticking them.
    ScheduleBoxes ScheduleFromBoxes() const;
    void ShowSchedule(const ScheduleBoxes &boxes);

    // ---- fields, dates and focus -----------------------------------------------
    void SetCallInAndReleaseToNowIfEmpty();
    void SetFocusToNextEditableControl();
    void ShowPricingFrame();
    void HidePricingFrame();
    void cmdShowPricing_Click();
    void cmdHidePricing_Click();
    void cmdCallInNow_Click();
    void cmdReleaseNow_Click();
    void cmdDispatchedNow_Click();
    void cmdReleaseTomorrow_Click();
    void txtRequester_Change();
    void txtReference_Change();
    void txtReference_GotFocus();
    void txtReference_LostFocus();
    void txtSpecialInstructions_Change();
    void cbDriver_Click();
    void cbDriver_KeyDown(int KeyCode);

    // ---- the stops grid (rows in Model.Stops) -----------------------------------
    void FillEditJobStops(int32_t JobSerialNumber, bool UseExternalJobStops);
    void CacheStopColumns(bool All) { Model.CacheStopColumns(All); }
    void RefreshStopAddressInfoFromTemporaryColumns(int Row) {
        Model.RefreshStopAddressInfoFromTemporaryColumns(Row);
    }
    void RefreshStopAddressInfo(int Row) { Model.RefreshStopAddressInfo(Row); }
    int AllocateStopRow(int AfterRow) { return Model.AllocateStopRow(AfterRow); }
    int32_t CountActiveStops() const { return Model.CountActiveStops(); }
    void FirstActiveStopRow(int &Row) const { Model.FirstActiveStopRow(Row); }
    int LastActiveStopRow() const { return Model.LastActiveStopRow(); }
    int NextActiveStopRow(int Row) const { return Model.NextActiveStopRow(Row); }
    int PreviousActiveStopRow(int Row) const { return Model.PreviousActiveStopRow(Row); }
    bool IsFirstStopArrived() const { return Model.IsFirstStopArrived(); }
    bool IsLastStopArrived() const { return Model.IsLastStopArrived(); }
    void AddDestination(int32_t DestinationID) { Model.AddDestination(DestinationID); }
    // Public: the destination picker and editor answer here.
    void DestinationComplete(int32_t CallbackTag, int32_t DestinationID);
    void ResizeStopsGridColumnsAndRows();
    void vsfgStops_CellChanged(int Row, int Col) { Model.StopCellChanged(Row, Col); }

    // ---- stop commands (EditJobStopCommands.cpp) ----------------------------------
    void cmdAddStop_Click();
    void cmdRemoveStop_Click();
    void cmdReselectStop_Click();
    void cmdEditStop_Click();
    void cmdMakeRoundTrip_Click();
    void cmdArrivedNow_Click();
    void cmdShowStopMap_Click();
    void cmdCleanUpStop_Click();
    void cmdMoveStopUp_Click();
    void cmdMoveStopDown_Click();
    void mStop_Click(int Index);
    void lblStopFullAddress_Click();
    void ShowStopPopupMenu(QWidget *GridCtl);
    void UpdateStopCmdButtons();
    void vsfgStops_BeforeEdit(int Row, int Col, bool *Cancel);
    void vsfgStops_AfterEdit(int Row, int Col);
    void vsfgStops_KeyDown(int *KeyCode, int Shift);
    void vsfgStops_RowColChange();
    void vsfgStops_AfterSelChange();
    void vsfgStops_AfterRowColChange();
    void vsfgStops_GotFocus();
    void vsfgStops_LostFocus();
    void vsfgStops_MouseDown(int Button, int Shift, int X, int Y);

    // ---- line items, run lines, driver pay (rows in Model.LineItems) ----------------
    void FillEditJobLineItems(int32_t JobSerialNumber);
    int AllocateLineItemRow(int PricingMethod, int AfterRow) {
        return Model.AllocateLineItemRow(PricingMethod, AfterRow);
    }
    void RemoveLineItem(int Row) { Model.RemoveLineItem(Row); }
    // Public: the sales-item search and editor answer here.
    void AddSalesItem(int32_t SalesItemNumber, Currency Quantity);
    void AddSalesItems(const std::vector<int32_t> &SalesItemNumbers,
                       const std::vector<Currency> &Quantities) {
        Model.AddSalesItems(SalesItemNumbers, Quantities);
    }
    void ResizeLineItemsGridColumnsAndRows();
    void UpdateLineItemCmdButtons();
    void cmdAddSalesItem_Click();
    void cmdAddCredit_Click();
    void cmdDeleteLineItem_Click();
    void vsfgLineItem_BeforeEdit(int Row, int Col, bool *Cancel);
    void vsfgLineItem_ChangeEdit();
    // A typed text refused (not a number) is told here, the cell kept current.
    void vsfgLineItem_AfterEdit(int Row, int Col);
    void vsfgLineItem_CellChanged(int Row, int Col) { Model.LineItemCellChanged(Row, Col); }
    void vsfgLineItem_RowColChange();
    void UpdateZonePricing() { Model.UpdateZonePricing(); }
    bool IsOkToUpdateRunPricing() { return Model.IsOkToUpdateRunPricing(); }
    bool AreAllRunsPriced() const { return Model.AreAllRunsPriced(); }
    void cbPriority_Click();
    void cmdSetZonePricing_Click();
    // Public: the one-pair pricing dialog answers here.
    void PriceZonePairComplete(int32_t CallbackTag);
    void UpdateTotals() { Model.UpdateTotals(); }
    void cmdSplitDriver_Click();
    void cbDriver_LostFocus();
    // The priority box's serial (0 for none or the first entry) and the
    // driver box's serial (-1 for none).
    int32_t JobPriority() const;
    int32_t JobDriverId() const;

    // ---- save, checks and marks (EditJobSave.cpp) ---------------------------------
    void cmdAccept_Click();
    void WriteChanges(bool &Abort);
    // Every arrival cell of an active stop and every date and time box is
    // empty, marked "REQUIRED" or readable; otherwise the first that is not
    // is named and gets the focus (a refused text is never saved as none).
    bool AreAllEntriesReadable();
    bool AreAllStopsClean();
    bool HasHistoricData();
    bool HistoricDataAbort();
    bool IsReferenceDone();
    bool IsContactPersonDone();
    void UpdateReferenceRequiredIndication();
    void UpdateDateTimeArrivedRequiredIndication();
    void UpdateContactPersonRequiredIndication();
    void cmdErase_Click();
    void FillExternalJob(int32_t ExternalJobNumber, bool &Success, bool AskFirst);
    void cmdPrintTicket_Click();
    void PrintTicket();
    void cmdDispatchPage_Click();
    void cmdJobAcknowledged_Click();

    // ---- controls (objectName = member name) ------------------------------------
    QGroupBox *frRequester, *frCallIn, *frClient, *frRelease, *frStops, *frReference, *frPriority,
        *frSpecialInstructions, *frDispatched, *frSchedule, *frPricingFrame, *frHold;
    QLineEdit *txtRequester, *txtCallInDate, *txtCallInTime, *txtReleaseDate, *txtReleaseTime,
        *txtReference, *txtDispatchDate, *txtDispatchTime;
    QPlainTextEdit *txtClient, *txtSpecialInstructions;
    QPushButton *cmdCallInNow, *cmdReleaseNow, *cmdReleaseTomorrow, *cmdDispatchedNow;
    QComboBox *cbPriority;
    DataCombo *cbDriver;
    QCheckBox *chkSun, *chkMon, *chkTue, *chkWed, *chkThu, *chkFri, *chkSat, *chkWeek1, *chkWeek2,
        *chkWeek3, *chkWeek4, *chkWeekEvery;
    QCheckBox *chkScheduledJobIsActive;
    // The column of buttons at the right.
    QPushButton *cmdShowPricing, *cmdReselect, *cmdEdit, *cmdPrintTicket, *cmdDispatchPage,
        *cmdJobAcknowledged, *cmdErase, *cmdAccept, *cmdCancel;
    // The stops frame.
    Grid *vsfgStops;
    QLabel *lblStopFullAddress;
    QPushButton *cmdAddStop, *cmdRemoveStop, *cmdReselectStop, *cmdEditStop, *cmdMakeRoundTrip,
        *cmdArrivedNow, *cmdShowStopMap, *cmdCleanUpStop, *cmdMoveStopUp, *cmdMoveStopDown;
    // The pricing frame.
    Grid *vsfgLineItem;
    QPushButton *cmdAddSalesItem, *cmdAddCredit, *cmdDeleteLineItem, *cmdSplitDriver,
        *cmdSetZonePricing, *cmdHidePricing;
    QCheckBox *chkCOD, *chkFinishWithZeroTotal, *chkJobHasBeenInvoiced;
    QLabel *lblTotalDriverAmtCaption, *lblTotalChargesCaption, *lblTotalCreditsCaption;
    QLabel *lblTotalDriverAmt, *lblTotalCharges, *lblTotalCredits;
    // The popup menus: "ClientPopup" (mClient_30 Reselect, mClient_40 Edit,
    // mClient_80 Close) and "StopPopup" (mStop_30 Reselect, mStop_40 Edit,
    // mStop_60 Show Map, mStop_80 Close).
    QMenu *mClientMain, *mStopMain;
    QAction *mClient_30, *mClient_40, *mClient_80;
    QAction *mStop_30, *mStop_40, *mStop_60, *mStop_80;
    QTimer *actionTimer;

    // The three date and time pairs with their Now buttons.
    struct DatePair {
        QLineEdit *date;
        QLineEdit *time;
        QPushButton *now;
    };
    std::array<DatePair, 3> DatePairs() const;

  protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    friend struct WindowAccess;
    // The open editor, or nullptr.
    static EditJob *Instance();
    // An answer given to Aimed as a step of its own (AnswerOpen, AnswerDestination).
    static void AnswerAimed(EditJob *Aimed, const QString &NotDone,
                            std::function<void(EditJob *)> Answer);
    EditJob();
    void Form_Load();
    void BuildControls();
    void BuildPricingFrame();
    void BuildStopsFrame();
    void FitToFont();
    void GrowGridToHoldColumns(Grid *grid);
    int RoomToGrow(const Grid *grid) const;
    void ConnectHandlers();
    void ConnectFieldHandlers();
    void ConnectGridHandlers();
    void ConnectModelHooks();
    // Steps of the opening up to the filling: the flags, caption and hidden
    // labels of the mode, then the filling; whether it succeeded.
    bool FillOpening(int32_t JobSerialNumber, int32_t FromWhere, int32_t EditJobMode);
    void ShowTotals(const JobTotals &totals);
    // Moves the current stop up or down a place, the legs priced again.
    void MoveStop(bool Up);
    void SetJobFieldsEnabled(bool enabled);
    std::unique_ptr<JobGridBinder> m_stopsBinder;
    std::unique_ptr<JobGridBinder> m_lineItemsBinder;
    bool m_unloading = false;
    // Between the start of an opening and its end: another opening is
    // refused meanwhile, as while the editor is shown.
    bool m_opening = false;
    // The priority box's entry the run lines are priced for: a change of
    // the priority given up shows it again.
    int m_pricedPriority = -1;
    // The job's change mark and Accept as they stood before a choice in the
    // driver box marked the job changed, until the Change Driver step (the
    // box's loss of focus) takes the choice up. Given up, that step puts the
    // box back to the driver the lines are priced for, and the mark with it.
    struct ChangeMark {
        bool Changed = false;
        bool AcceptEnabled = false;
    };
    std::optional<ChangeMark> m_markBeforeDriverChoice;
    // A command that saves, erases or prints is running (CommandGuard).
    bool m_commandRunning = false;
    // The line-item cell whose typed text was refused, until it is told.
    struct RefusedCell {
        int Row = -1, Col = -1;
        QString Message;
    } m_refusedCell;
};

// Sets the hooks of EditJobLink to the editor's public operations, so that
// the master-data windows reach the open editor; a call while no editor is
// open does nothing.
namespace EditJobWiring {
void Wire();
}
