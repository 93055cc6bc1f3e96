// The line-item rows of the job editor: loading a job's line items, free
// rows, adding and deleting sales and credit items, restoring a rate, the
// formats and colours of the money cells, which cells may be typed into and
// what a changed cell recalculates.
#include "data/MSAccessLayerShared.h"
#include "jobs/EditJobModel.h"
#include "platform/Dialogs.h"
#include "platform/Value.h"
#include "shared/MousePointer.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/SharedFormats.h"
#include <QStringList>
#include <climits>

namespace {
// The field names and aliases become the column keys of the grid, which the code looks up by name,
// so renaming one here breaks that lookup.
const char *const LineItemsQuery =
    "Select Name, SalesItemNumber, Description, PricingMethod, Stop1, Stop2, "
    " Quantity as Qty, IsCredit, Rate, Amount, IsManualPrice as ManualPrice, "
    " DriverNumber as Driver, DriverRate, DriverRateType, DriverAmt, "
    " IsManualDriverAmt as ManualDriverAmt, "
    " IsTaxable as Taxable, SerialNumber "
    " from JobLineItem "
    " where JobNumber = ? "
    " order by SortOrder ";

// These columns hold "1" or "0" and are drawn as check boxes; LoadedText and FillEditJobLineItems
// both go by this list.
const char *const CheckColumns[] = {"IsCredit", "ManualPrice", "ManualDriverAmt", "Taxable"};

// A check column turns any nonzero value, such as -1, into "1", and null or zero into "0". In the
// other columns null becomes an empty text.
QString LoadedText(const QString &key, const Value &v) {
    for (const char *check : CheckColumns)
        if (key == check)
            return !v.IsNull() && v.ToDouble() != 0 ? "1" : "0";
    return v.IsNull() ? QString() : v.ToText();
}

} // namespace

Currency EditJobModel::CellMoney(int Row, int Col) const {
    return JobGridRows::Money(LineItems.Text(Row, Col));
}

// Only the money, rate and quantity columns are checked. The percent sign is dropped before
// reading, so "10%" is tested as 10, and a blank text passes. The message takes the column's
// header with its line breaks folded: "Driver Rate must be a number, such as 12.50."
QString EditJobModel::RefusalOfTypedCell(int Col, const QString &Text) const {
    if (Col != LC.Rate && Col != LC.Qty && Col != LC.DriverAmt && Col != LC.DriverRate &&
        Col != LC.Amount)
        return QString();
    QString number = Text;
    number.remove(QLatin1Char('%'));
    Currency amount;
    if (SHARED_StringUtilities::IsBlank(number) || SharedFormats::ReadCurrency(number, amount))
        return QString();
    return LineItems.ColumnAt(Col).header.simplified() + " must be a number, such as " +
           (Col == LC.Qty ? "2" : Col == LC.Rate ? "12.50 or 10%" : "12.50") + ".";
}

int EditJobModel::PricingMethodOf(int Row) const {
    return int(LineItems.Number(Row, LC.PricingMethod));
}

// Rebuilds the grid from nothing: columns from the query's fields, then the rows, then combo
// lists, hidden columns and headers, and last the formats and colours, which need the cached
// column indexes.
void EditJobModel::FillEditJobLineItems(int32_t JobSerialNumber) {
    LineItems.Reset();
    Recordset rs;
    // For a job number of 0 or less the query still runs, with INT32_MIN as the number, because
    // its field list is what creates the columns.
    MSAccessLayerShared::OpenLinkedRS(
        rs, LineItemsQuery, {Value::Long(JobSerialNumber > 0 ? JobSerialNumber : INT32_MIN)}, false,
        false, true);
    for (int i = 0; i < rs.FieldCount(); ++i)
        LineItems.AddColumn(rs.FieldName(i));
    for (const char *check : CheckColumns)
        LineItems.SetColCheck(LineItems.ColIndex(check), true);
    for (; !rs.Eof(); rs.MoveNext()) {
        const int row = LineItems.AddRow();
        // The field index serves as the column index, which holds because the columns were added
        // in field order to a grid just reset.
        for (int i = 0; i < rs.FieldCount(); ++i)
            LineItems.SetText(row, i, LoadedText(rs.FieldName(i), rs.Field(i)));
    }
    rs.Close();
    // The columns are cached twice: here without Modified, which is not added until the next line,
    // and again below once it exists.
    CacheLineItemColumns(false);
    LineItems.AddColumn("Modified");
    LineItems.SetColComboList(LC.PricingMethod, "#0;Not Used|#2;Fixed Amount|#3;Percent of Service "
                                                "Fee|#4;Driver Pay|#1;Zone Based Pricing");
    LineItems.SetColComboList(LC.DriverRateType, "#1;Fixed Amount|#2;Percentage");
    LineItems.SetColComboList(LC.Driver, State.DriverComboList);
    for (const char *key : {"SerialNumber", "PricingMethod", "Stop1", "Stop2", "SalesItemNumber",
                            "DriverRateType", "IsCredit", "Modified"})
        LineItems.SetColHidden(LineItems.ColIndex(key), true);
    CacheLineItemColumns(true);
    for (int col : {LC.Name, LC.Description})
        LineItems.SetColAlign(col, Qt::AlignLeft | Qt::AlignVCenter);
    for (int col : {LC.Driver, LC.ManualPrice, LC.ManualDriverAmt, LC.Taxable})
        LineItems.SetColAlign(col, Qt::AlignCenter);
    for (int col : {LC.Rate, LC.Qty, LC.Amount, LC.DriverAmt, LC.DriverRate})
        LineItems.SetColAlign(col, Qt::AlignRight | Qt::AlignVCenter);
    LineItems.SetColHeader(LC.ManualPrice, "Manual\r\nPrice\r\n");
    LineItems.SetColHeader(LC.DriverRate, "Driver\r\nRate");
    LineItems.SetColHeader(LC.DriverAmt, "Driver\r\nAmount");
    LineItems.SetColHeader(LC.ManualDriverAmt, "Manual\r\nDriver\r\nAmount");

    // The driver rate comes first, as formatting it recalculates the driver amount of a row
    // without the manual tick. The two amounts are then rewritten from their own cells to get
    // their format and colour.
    for (int row = 1; row < LineItems.Rows(); ++row) {
        FormatLineItemDriverRate(row);
        FormatLineItemRate(row);
        SetLineItemAmount(row, CellMoney(row, LC.Amount));
        SetLineItemDriverAmount(row, CellMoney(row, LC.DriverAmt));
        // Set after the formatting, so a loaded row starts as unmodified whatever the calls above
        // wrote.
        LineItems.SetText(row, LC.Modified, "0");
    }
    ResizeLineItems();
    HideInactiveLineItems();
}

// Free rows are hidden rather than dropped, so that AllocateLineItemRow can use them again.
void EditJobModel::HideInactiveLineItems() {
    for (int row = 1; row < LineItems.Rows(); ++row)
        if (PricingMethodOf(row) == PricingMethod::FreeRow)
            LineItems.SetRowHidden(row, true);
}

// Takes the first free row, or adds one, and moves it below AfterRow; a negative AfterRow means
// the end. Callers must go on with the returned index, since the row may have moved. A reused row
// keeps its SerialNumber, and apart from the method its cells are the caller's to fill.
int EditJobModel::AllocateLineItemRow(int Method, int AfterRow) {
    int row = -1;
    for (int r = 1; r < LineItems.Rows(); ++r)
        if (PricingMethodOf(r) == PricingMethod::FreeRow) {
            row = r;
            break;
        }
    if (row < 0)
        row = LineItems.AddRow();
    // Setting the method claims the row: while it was FreeRow, the next call would have picked it
    // again.
    LineItems.SetText(row, LC.PricingMethod, QString::number(Method));
    LineItems.SetRowHidden(row, false);
    int position;
    // With rows 0 to 4 in the grid, AfterRow 2 gives position 3, while AfterRow 4 or -1 gives
    // position 4, the last row.
    if (AfterRow < 0 || AfterRow + 1 >= LineItems.Rows())
        position = LineItems.Rows() - 1;
    else
        position = AfterRow + 1;
    LineItems.MoveRow(row, position);
    LineItemRowsChanged();
    State.LineItemsReordered = true;
    return position;
}

// A line that was never stored is taken out of the grid. A stored one has to stay, hidden and
// marked modified, so that its serial number is not lost; its PricingMethod of 0 makes it a free
// row for reuse. The totals are not updated here.
void EditJobModel::RemoveLineItem(int Row) {
    if (Row < 1 || Row >= LineItems.Rows())
        return;
    if (LineItems.Number(Row, LC.SerialNumber) <= 0) {
        LineItems.RemoveRow(Row);
    } else {
        // Hidden before its cells are cleared, because LineItemCellChanged does no pricing for the
        // manual boxes and the driver of a hidden row.
        LineItems.SetRowHidden(Row, true);
        for (int col : {LC.SalesItemNumber, LC.PricingMethod, LC.Stop1, LC.Stop2, LC.Rate, LC.Qty,
                        LC.Amount, LC.Driver, LC.DriverAmt, LC.DriverRate, LC.DriverRateType})
            LineItems.SetText(Row, col, "0");
        LineItems.SetText(Row, LC.Name, QString());
        LineItems.SetText(Row, LC.Description, QString());
        for (int col : {LC.ManualPrice, LC.ManualDriverAmt, LC.Taxable, LC.IsCredit})
            LineItems.SetTicked(Row, col, false);
        LineItems.SetText(Row, LC.Modified, "1");
    }
    JobChangedWhenNotLoading();
    LineItemRowsChanged();
    State.LineItemsReordered = true;
}

void EditJobModel::AddSalesItem(int32_t SalesItemNumber, Currency Quantity) {
    AddSalesItems({SalesItemNumber}, {Quantity});
}

// Reads all the items in one query and adds a line for each record found, in the order the records
// come, not that of the list. A number without a record adds nothing.
void EditJobModel::AddSalesItems(const std::vector<int32_t> &SalesItemNumbers,
                                 const std::vector<Currency> &Quantities) {
    QStringList marks;
    std::vector<Value> params;
    for (int32_t n : SalesItemNumbers)
        if (n != 0) {
            marks << "?";
            params.push_back(Value::Long(n));
        }
    // With no number left the IN list would be empty, which is not valid SQL.
    if (params.empty())
        return;
    MousePointer::BusyCursor busy;
    Recordset rs;
    MSAccessLayerShared::OpenLinkedRS(
        rs, " Select * from SalesItem where SerialNumber IN (" + marks.join(", ") + ") ", params,
        false, false, true);
    for (; !rs.Eof(); rs.MoveNext()) {
        const int32_t serial = int32_t(NullToZero(rs.Field("SerialNumber")));
        // The quantity is 1 when the list of quantities is too short. A number listed twice still
        // gives one line, with the last quantity: items 7 and 7 with quantities 1 and 3 add one
        // line of 3.
        Currency quantity = Currency::FromLong(1);
        for (size_t i = 0; i < SalesItemNumbers.size(); ++i)
            if (SalesItemNumbers[i] == serial && i < Quantities.size())
                quantity = Quantities[i];
        const int method = int(NullToZero(rs.Field("PricingMethod")));
        const Value rateField = rs.Field("Rate");
        const Currency rate = rateField.IsNull() ? Currency() : rateField.ToCurrency();
        const int row = AllocateLineItemRow(method, -1);
        LineItems.SetText(row, LC.SalesItemNumber, QString::number(serial));
        LineItems.SetText(row, LC.Name, NullToEmpty(rs.Field("Name")));
        LineItems.SetText(row, LC.Description, NullToEmpty(rs.Field("Description")));
        LineItems.SetText(row, LC.Amount, QString());
        LineItems.SetText(row, LC.Rate, SHARED_StringUtilities::FormatAmountByKind(method, rate));
        LineItems.SetText(row, LC.Qty, quantity.ToString());
        LineItems.SetText(row, LC.Modified, "1");
        // Must be ticked before FormatLineItemRate runs, which takes the sign of the rate from it:
        // a credit item with a rate of 5 becomes -5.
        LineItems.SetTicked(row, LC.IsCredit, NullToZero(rs.Field("IsCredit")) != 0);
        // An added item starts taxable as its sales item is.
        LineItems.SetTicked(row, LC.Taxable, NullToZero(rs.Field("IsTaxable")) != 0);
        FormatLineItemRate(row);
        // The line's amount must stand before the driver's rate is set below, since a driver
        // amount can depend on it.
        RecalcLineItemAmount(row);
        LineItems.SetText(row, LC.Driver, QString::number(State.CurrentDriverNumber));
        SetLineItemDriverRate(row, serial, State.CurrentDriverNumber);
        JobChangedWhenNotLoading();
        ResizeLineItems();
    }
    rs.Close();
}

// Puts the sales item's stored rate back into the line and recalculates it. When the item is not
// found the user is told and the row stays as it was; number 0, a line without a sales item, gets
// a wording of its own.
void EditJobModel::RestoreSalesItemRate(int Row) {
    MousePointer::BusyCursor busy;
    const int32_t n = int32_t(LineItems.Number(Row, LC.SalesItemNumber));
    Recordset rs;
    MSAccessLayerShared::OpenLinkedRS(rs, " Select * from SalesItem where SerialNumber = ?",
                                      {Value::Long(n)}, false, false, true);
    if (rs.Eof()) {
        // Closed before the message, so the recordset is not held open while the user reads it.
        rs.Close();
        Dialogs::MsgBox(
            n != 0
                ? "Sales Item " + QString::number(n) + " not found when attempting to restore rate!"
                : QString("Warning!  No default rate/price exists for this sales item!"));
        return;
    }
    const Value rateField = rs.Field("Rate");
    const Currency rate = rateField.IsNull() ? Currency() : rateField.ToCurrency();
    const int method = int(NullToZero(rs.Field("PricingMethod")));
    rs.Close();
    LineItems.SetText(Row, LC.Rate, SHARED_StringUtilities::FormatAmountByKind(method, rate));
    LineItems.SetText(Row, LC.Modified, "1");
    RecalcLineItemAmount(Row);
    FormatLineItemRate(Row);
    JobChangedWhenNotLoading();
}

// Brings the rate to its format, sign and colour. The IsCredit box decides the sign, not what was
// typed: 5 on a credit line becomes -5, and -5 on a charge becomes 5.
void EditJobModel::FormatLineItemRate(int Row) {
    const bool percent = PricingMethodOf(Row) == PricingMethod::PercentOfServiceFee;
    // The flag is set only for a percent rate outside loading, because a stored rate and one typed
    // by the user are not read the same way.
    Currency value = JobGridRows::Money(LineItems.Text(Row, LC.Rate), percent && !State.Loading);
    if (LineItems.Ticked(Row, LC.IsCredit)) {
        if (value > Currency())
            value = -value;
        LineItems.SetRowBackColor(Row, CreditRowColor());
    } else {
        if (value < Currency())
            value = -value;
        LineItems.SetRowBackColor(Row, White());
    }
    LineItems.SetText(
        Row, LC.Rate,
        SHARED_StringUtilities::FormatAmountByKind(
            percent ? PricingMethod::PercentOfServiceFee : PricingMethod::FixedAmount, value));
    LineItems.SetForeColor(Row, LC.Rate, value < Currency() ? Red() : Black());
    // The row's background is set first, so a run line's unpriced mark stays.
    if (IsRunLine(Row))
        SetLineItemAmount(Row, CellMoney(Row, LC.Amount));
}

// Writes the amount with its colour and, on a run line, keeps the unpriced mark up to date: yellow
// for a zero amount without the ManualPrice tick. A zero price set by hand therefore counts as
// priced.
void EditJobModel::SetLineItemAmount(int Row, Currency Amount) {
    LineItems.SetText(Row, LC.Amount, SHARED_StringUtilities::FormatMoney(Amount));
    LineItems.SetForeColor(Row, LC.Amount, Amount < Currency() ? Red() : Black());
    if (IsRunLine(Row)) {
        // The cell is read back, so the amount as shown decides, not the one passed in.
        const bool unpriced =
            CellMoney(Row, LC.Amount) == Currency() && !LineItems.Ticked(Row, LC.ManualPrice);
        LineItems.SetBackColor(Row, LC.Amount, unpriced ? Yellow() : White());
    }
}

// Columns not named here, such as Name and Amount, are refused. On a driver split row the rate,
// quantity and manual price are locked, while its driver and driver amount stay open. A run line's
// quantity is locked too.
bool EditJobModel::LineItemBeforeEdit(int Row, int Col) const {
    if (State.EraseMode || Row < 1 || Col < 0 || Col >= LineItems.Cols())
        return true;
    const int method = PricingMethodOf(Row);
    if (Col == LC.Description || Col == LC.Driver || Col == LC.DriverAmt ||
        Col == LC.ManualDriverAmt || Col == LC.Taxable)
        return false;
    if (Col == LC.Rate || Col == LC.ManualPrice)
        return method == PricingMethod::DriverSplit;
    if (Col == LC.Qty)
        return method == PricingMethod::ZonePricing || method == PricingMethod::DriverSplit;
    return true;
}

// Only notes which box belongs to the cell; the tick waits until the text has reached the row or
// the edit has ended, so a refused text leaves the box alone.
void EditJobModel::LineItemChangeEdit(int Row, int Col) {
    if (Row < 1)
        return;
    if (Col == LC.Rate)
        m_typedTick = {Row, Col, LC.ManualPrice};
    else if (Col == LC.DriverAmt)
        m_typedTick = {Row, Col, LC.ManualDriverAmt};
}

void EditJobModel::LineItemEditEnded(bool Refused) {
    if (Refused)
        m_typedTick = {};
    else
        TickTypedCellsBox();
}

void EditJobModel::TickTypedCellsBox() {
    // The note is copied and cleared before the box is ticked, so a cell reaction set off by the
    // tick cannot find it and tick again.
    const TypedTick tick = m_typedTick;
    m_typedTick = {};
    // The row may have been removed since the typing began.
    if (tick.Row >= 1 && tick.Row < LineItems.Rows())
        LineItems.SetTicked(tick.Row, tick.Box, true);
}

// Carries a changed cell through to what depends on it: rate or quantity to amount, amount to
// driver amount, then the totals. At the end the row and the job are marked as changed.
void EditJobModel::LineItemCellChanged(int Row, int Col) {
    if (State.Loading || Row < 1)
        return;
    // The typed text has reached its row: the box its typing ticks is
    // ticked first, as it would have been while the text was typed.
    if (Row == m_typedTick.Row && Col == m_typedTick.Col)
        TickTypedCellsBox();
    const bool shown = !LineItems.RowHidden(Row);
    if (Col == LC.DriverAmt) {
        // Only reformatted, so the typed driver amount stands.
        SetLineItemDriverAmount(Row, CellMoney(Row, LC.DriverAmt));
        UpdateTotals();
    } else if (Col == LC.Amount) {
        // A run line's amount is part of the sum that percent lines are priced from, so the prices
        // based on the runs are refreshed before the totals are taken.
        if (IsRunLine(Row))
            UpdateRunBasedPrices();
        RecalcLineItemDriverAmount(Row);
        UpdateTotals();
    } else if (Col == LC.Qty) {
        RecalcLineItemAmount(Row);
        UpdateTotals();
    } else if (Col == LC.Rate) {
        // The format comes first because it settles the sign and the percent reading of the rate
        // from which the next call works out the amount.
        FormatLineItemRate(Row);
        RecalcLineItemAmount(Row);
        if (IsRunLine(Row))
            UpdateRunBasedPrices();
        UpdateTotals();
    } else if (Col == LC.ManualPrice) {
        if (shown) {
            // Clearing the box gives up the manual price: a run line is priced from its zones
            // again, any other line gets its sales item's rate back. Ticking it keeps the rate as
            // it stands.
            if (!LineItems.Ticked(Row, LC.ManualPrice)) {
                if (IsRunLine(Row)) {
                    UpdateLineItemZonePricing(Row);
                    UpdateRunBasedPrices();
                } else {
                    RestoreSalesItemRate(Row);
                }
            }
            RecalcLineItemAmount(Row);
            UpdateTotals();
        }
    } else if (Col == LC.ManualDriverAmt) {
        if (shown) {
            // Has an effect only when the box was cleared; with the tick set the call returns at
            // once and the amount stays.
            RecalcLineItemDriverAmount(Row);
            UpdateTotals();
        }
    } else if (Col == LC.Driver) {
        if (shown) {
            // A new driver has a rate of his own for the same sales item, so rate, type and driver
            // amount are all replaced. The format call after it also sets the colour of the rate.
            SetLineItemDriverRate(Row, int32_t(LineItems.Number(Row, LC.SalesItemNumber)),
                                  int32_t(LineItems.Number(Row, LC.Driver)));
            FormatLineItemDriverRate(Row);
            UpdateTotals();
        }
    }
    // The bound is tested again because the repricing above may change the number of rows.
    if (Row < LineItems.Rows())
        LineItems.SetText(Row, LC.Modified, "1");
    JobChangedWhenNotLoading();
}

// Without a usable current row only the two add buttons are on, and in erase mode none is.
LineItemButtons EditJobModel::LineItemCmdButtons(int CurrentRow) const {
    LineItemButtons b;
    if (State.EraseMode) {
        b.AddSalesItem = b.AddCredit = false;
        return b;
    }
    if (CurrentRow <= 0 || CurrentRow >= LineItems.Rows() || LineItems.RowHidden(CurrentRow))
        return b;
    // Run lines belong to the legs between stops and cannot be deleted singly.
    b.Delete = !IsRunLine(CurrentRow);
    // The yellow background set by SetLineItemAmount is itself the test for an unpriced run line,
    // so changing that colour in one place alone would disable the button.
    b.SetZonePricing =
        IsRunLine(CurrentRow) && LineItems.BackColor(CurrentRow, LC.Amount) == Yellow();
    b.SplitDriver = true;
    return b;
}
