#pragma once
#include <QObject>
// The job editor without its screen: the stop rows, the line-item rows, the
// run lines of each leg and their prices, the driver pay and the three
// totals, over the editor's form state. The window binds the two row sets
// to its grids and answers the hooks; tests drive this class directly.
//
//   EditJobModel.cpp          the shared plumbing: change marks, column caches
//   EditJobModelStops.cpp     stop rows and addresses, the active-stop walk
//   EditJobModelLineItems.cpp line-item rows, sales items, cell reactions
//   EditJobModelPricing.cpp   run lines of the legs and their zone prices
//   EditJobModelDriverPay.cpp driver rates, driver amounts, splits, totals
#include "jobs/EditJobFormState.h"
#include "jobs/JobGridRows.h"
#include "platform/Currency.h"
#include <QColor>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

// The column indexes of the stops grid, looked up by key.
struct StopColumns {
    int DestinationID = -1, SerialNumber = -1, ContactPerson = -1, DateArrived = -1,
        TimeArrived = -1, NewStop = -1, Name = -1, FullAddress = -1, AddressLine1 = -1,
        CityStateZip = -1, Zone = -1, Modified = -1, Active = -1;
};

// The column indexes of the line-item grid, looked up by key.
struct LineItemColumns {
    int Name = -1, SalesItemNumber = -1, Description = -1, PricingMethod = -1, Stop1 = -1,
        Stop2 = -1, Qty = -1, IsCredit = -1, Rate = -1, Amount = -1, ManualPrice = -1, Driver = -1,
        DriverRate = -1, DriverRateType = -1, DriverAmt = -1, ManualDriverAmt = -1, Taxable = -1,
        SerialNumber = -1, Modified = -1;
};

// JobLineItem.PricingMethod: the sales items' codes 1 to 3 and the
// editor's own 0, 4 and 5.
namespace PricingMethod {
constexpr int FreeRow = 0;
constexpr int ZonePricing = 1; // a run line
constexpr int FixedAmount = 2;
constexpr int PercentOfServiceFee = 3;
constexpr int DriverPay = 4;
constexpr int DriverSplit = 5;
} // namespace PricingMethod

// The three totals under the line items.
struct JobTotals {
    Currency DriverTotal;
    Currency Charges;
    Currency Credits;
    // "$#,0.00" with a leading minus for a negative total.
    static QString Caption(Currency amount);
};

// Which pricing buttons may be used.
struct LineItemButtons {
    bool AddSalesItem = true, AddCredit = true, Delete = false, SplitDriver = false,
         SetZonePricing = false;
};

// What the model asks of the window.
struct EditJobModelHooks {
    std::function<int32_t()> JobPriority; // the priority box's serial; 0 for none
    std::function<int32_t()> JobDriverId; // the driver box's serial; -1 for none
    std::function<void()> FirstChange;    // the job was changed for the first time (Accept)
    // Stop rows were made, removed or changed in shape (buttons, marks).
    std::function<void()> StopRowsChanged;
    std::function<void()> LineItemRowsChanged; // the pricing buttons
    std::function<void(const JobTotals &)> TotalsChanged;
    std::function<void()> StopsResized; // fit the stops grid to its contents
    std::function<void()> LineItemsResized;
    // What the window shows beside the rows (its boxes), taken as a step
    // begins; the function it returns puts that back when the step is
    // given up.
    std::function<std::function<void()>()> KeepWindow;
};

class EditJobModel {
  public:
    explicit EditJobModel(EditJobFormState &state);
    EditJobModel(const EditJobModel &) = delete;
    EditJobModel &operator=(const EditJobModel &) = delete;

    EditJobFormState &State;
    JobGridRows Stops;
    JobGridRows LineItems;
    EditJobModelHooks Hooks;
    StopColumns SC;
    LineItemColumns LC;
    JobTotals Totals;

    // ---- frame ----------------------------------------------------------
    // The one way a change is recorded: nothing while loading; the first
    // change enables Accept.
    void JobChangedWhenNotLoading();
    // Runs a command of the editor as one step, named as the person knows
    // it ("Change Priority"). A command may change the rows and then read
    // (the legs priced again after the old run lines are gone); should it
    // end by an exception (a data file held elsewhere and its wait given
    // up), the form state, both row sets and the totals are put back as
    // they were before it began and shown again, with what the window keeps
    // beside them (Hooks.KeepWindow), so a later Accept never stores half a
    // step; a data error is then told as the step not done. A step run
    // by the step's own code is part of it; one started by an event while a
    // step waits (a click, a callback of a window it opened) is held and run
    // as a step of its own once the waiting one has returned (false now):
    // Command must then hold copies, not references. True when the step ran
    // through.
    bool RunStep(const QString &Step, const std::function<void()> &Command);
    // The window whose steps these are.
    QObject *Window = nullptr;

    // ---- stop rows --------------------------------------------------------
    void CacheStopColumns(bool All);
    // Fills the rows of a job or scheduled job (0 or less: none, only the
    // columns), or with UseExternalJobStops of a web job.
    void FillEditJobStops(int32_t JobSerialNumber, bool UseExternalJobStops);
    void RefreshStopAddressInfoFromTemporaryColumns(int Row);
    void RefreshStopAddressInfo(int Row);
    // A row ready for a new stop: a removed one reused, else a new one with
    // a serial of its own. AfterRow 0 or more moves it there. -1, the stops
    // unchanged, when no serial could be reserved (the user is told).
    int AllocateStopRow(int AfterRow);
    int32_t CountActiveStops() const;
    void FirstActiveStopRow(int &Row) const { Row = NextActiveStopRow(0); }
    int FirstActiveStopRow() const { return NextActiveStopRow(0); }
    int LastActiveStopRow() const { return PreviousActiveStopRow(Stops.Rows()); }
    int NextActiveStopRow(int Row) const;
    int PreviousActiveStopRow(int Row) const;
    bool IsStopActive(int Row) const;
    // Both arrival cells of the row hold a date and a time.
    bool IsStopArrived(int Row) const;
    bool IsFirstStopArrived() const;
    bool IsLastStopArrived() const;
    // Appends a stop of the destination and prices the legs again.
    void AddDestination(int32_t DestinationID);
    // The picker's and the destination editor's answer: tag 0 adds a stop,
    // any other tag is the serial of the stop row that gets the destination
    // (ignored once that stop was removed).
    void DestinationComplete(int32_t CallbackTag, int32_t DestinationID);
    // The stops grid's changed-cell reaction: the row is marked modified.
    void StopCellChanged(int Row, int Col);
    // The zone of the stop row whose serial is StopSerial; 0 when none.
    int32_t ZoneOfStop(int32_t StopSerial) const;

    // ---- line items -----------------------------------------------------
    void CacheLineItemColumns(bool WithModified);
    void FillEditJobLineItems(int32_t JobSerialNumber);
    void HideInactiveLineItems();
    int AllocateLineItemRow(int PricingMethod, int AfterRow);
    void RemoveLineItem(int Row);
    void AddSalesItem(int32_t SalesItemNumber, Currency Quantity);
    // Lists indexed from 0; zero item numbers are skipped.
    void AddSalesItems(const std::vector<int32_t> &SalesItemNumbers,
                       const std::vector<Currency> &Quantities);
    void RestoreSalesItemRate(int Row);
    void FormatLineItemRate(int Row);
    void SetLineItemAmount(int Row, Currency Amount);
    // Which cells may be typed into; true vetoes the edit.
    bool LineItemBeforeEdit(int Row, int Col) const;
    // The user types into a cell: Rate ticks ManualPrice, DriverAmt
    // ManualDriverAmt, once the typed text reaches the row or the edit is
    // abandoned. A text refused before it reaches the row ticks nothing.
    void LineItemChangeEdit(int Row, int Col);
    // The edit of the cell typed into is over: Refused drops its tick, an
    // abandoned edit keeps it.
    void LineItemEditEnded(bool Refused);
    void LineItemCellChanged(int Row, int Col);
    LineItemButtons LineItemCmdButtons(int CurrentRow) const;
    int PricingMethodOf(int Row) const;
    bool IsRunLine(int Row) const { return PricingMethodOf(Row) == PricingMethod::ZonePricing; }
    // The value of a money or rate cell as shown (a percent text gives its fraction).
    Currency CellMoney(int Row, int Col) const;
    // Typed into a money, rate or quantity cell: why the text is refused
    // ("" when it reads as an amount or is blank). No cell turns text that
    // is not a number into 0.
    QString RefusalOfTypedCell(int Col, const QString &Text) const;

    // ---- run lines ----------------------------------------------------
    void UpdateZonePricing();
    void UpdateLineItemZonePricing(int Row);
    void UpdateRunBasedPrices();
    Currency SumZoneBasedAmounts() const;
    bool IsRunManuallyPriced() const;
    // Asks before manual prices (or a split of a run line) are lost.
    bool IsOkToUpdateRunPricing();
    bool AreAllRunsPriced() const;
    // The priority box's click: the legs priced again, the user told when a
    // manual price was lost.
    void PriorityChanged();
    // Why Set Zone Pricing cannot define the price of the row's pair ("" when
    // it can), and the pair and priority it would open the dialog with.
    QString ZonePairToDefine(int Row, int32_t &FromZone, int32_t &ToZone, int32_t &Priority) const;
    void PriceZonePairComplete(int32_t CallbackTag);

    // ---- driver pay and totals -------------------------------------------
    void SetLineItemDriverRate(int Row, int32_t SalesItemNumber, int32_t DriverNumber);
    void FormatLineItemDriverRate(int Row);
    void RecalcLineItemAmount(int Row);
    void RecalcLineItemDriverAmount(int Row);
    void SetLineItemDriverAmount(int Row, Currency Amount);
    void UpdateTotals();
    void ReplaceLineItemsDriver(int32_t OldDriver, int32_t NewDriver);
    // Splits the row's driver amount with a driver split row below it; the
    // first row keeps the odd cent.
    void SplitDriver(int Row);
    // The driver box lost the focus showing NewDriver (its text NewName):
    // the line items of the old driver go to the new one, after a question
    // when the job had a driver; when it had none (0), StampDispatch runs.
    void DriverChanged(int32_t NewDriver, const QString &NewName,
                       const std::function<void()> &StampDispatch);

    // Colours of the line-item grid.
    static QColor CreditRowColor() { return QColor(253, 247, 210); }
    static QColor White() { return QColor(255, 255, 255); }
    static QColor Yellow() { return QColor(255, 255, 0); }
    static QColor Red() { return QColor(255, 0, 0); }
    static QColor Black() { return QColor(0, 0, 0); }

  private:
    // Shows the rows, the totals and the window's boxes again once a step
    // given up has put them back.
    void ShowPutBack(const std::function<void()> &PutBackWindow);
    bool m_stepRunning = false;
    void TickTypedCellsBox();
    // The cell being typed into and the box its typing ticks.
    struct TypedTick {
        int Row = -1, Col = -1, Box = -1;
    } m_typedTick;
    void MarkStopsReordered();
    void ResizeStops();
    void ResizeLineItems();
    void LineItemRowsChanged();
    int FindStopRowBySerial(int32_t Serial) const;
    // The first of Count consecutive new serials of the JobStop counter,
    // reserved in one take; a counter file held elsewhere past the wait
    // raises the lock error in words, nothing reserved.
    static int32_t NewStopSerials(int32_t Count);
};

// Driver pay and totals of one line as the grid shows it, without rows:
// the amount of a line by its pricing method and the driver's share.
namespace LineItemMath {
Currency LineAmount(int PricingMethod, Currency Qty, Currency Rate, Currency ServiceFeeBase);
Currency DriverAmount(int DriverRateType, Currency Qty, Currency Amount, Currency DriverRate);
// A driver rate less the client's adjustment (a fraction).
Currency AdjustedDriverRate(Currency Rate, Currency DriverAdjust);
// The two shares of a split: together exactly the amount, the first the
// larger by the odd cent.
void SplitAmount(Currency Amount, Currency &First, Currency &Second);
// An amount as the grid holds it: rounded to the cent, half away from zero.
Currency ToCents(Currency Amount);
} // namespace LineItemMath
