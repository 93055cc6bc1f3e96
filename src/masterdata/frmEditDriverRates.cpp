// The driver editor's "Driver Rates" grid: filling, editing, removing,
// copying and writing the DriverRate rows.
#include "data/MSAccessLayerShared.h"
#include "data/Recordset.h"
#include "masterdata/EditorWindows.h"
#include "masterdata/frmEditDriver.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "shared/GivenUpStep.h"
#include "shared/MousePointer.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/sWebBrowserCode.h"
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QStringList>

namespace {
constexpr int16_t DriverRateTable = 123;
// Serves as both the key and the heading of the hidden flag column: "0" on a row as read, "1" on a
// row to be written at the next save.
const QString ModifiedKey = "Modified";
} // namespace

// The parse's success flag is dropped, so a caller sees only the number. The callers read 0 as a
// meaning of its own: no serial yet, no rate type (a free row), or not modified.
int32_t frmEditDriver::RowNumber(int row, int col) const {
    int32_t n = 0;
    bool ok = true;
    SHARED_StringUtilities::TryParseLong(vsfgRate->TextMatrix(row, col), n, ok);
    return n;
}

void frmEditDriver::OpenRates(Recordset &rs, int32_t DriverNumber) {
    // For -1 the condition contradicts itself, so no row can match, yet the query still yields its
    // field names, from which ShowRates builds the columns of an empty grid.
    const QString where = DriverNumber == -1 ? " where DriverNumber=1 AND DriverNumber=2 "
                                             : " where DriverNumber = ? ";
    std::vector<Value> params;
    if (DriverNumber != -1)
        params.push_back(Value::Long(DriverNumber));
    // The left join keeps a rate whose sales item is 0 or gone, with its name and description
    // null. Removed rates are stored with item 0 and type 0, so they come back here too and
    // ShowRates hides them. The aliases become the column keys that ShowRates looks up, so the two
    // must be changed together.
    MSAccessLayerShared::OpenLinkedRS(
        rs,
        "Select D.SerialNumber as [DriverRateSerialNumber], D.SalesItemNumber, "
        " S.Name as [Sales Item], S.Description,"
        " D.Rate as [Driver Rate], D.RateType as [Rate Type] "
        " from DriverRate D LEFT JOIN SalesItem S on D.SalesItemNumber = S.SerialNumber " +
            where + " ORDER by Name, Description",
        params);
}

void frmEditDriver::ShowRates(Recordset &rs) {
    // While the grid is refilled no column counts as the rate or the type, so vsfgRate_CellChanged
    // ignores whatever changes the filling reports instead of marking rows as modified.
    m_colSerial = m_colSalesItem = m_colName = m_colDescription = m_colRate = m_colRateType =
        m_colModified = -1;
    vsfgRate->SetRows(1);
    vsfgRate->SetCols(rs.FieldCount());
    for (int c = 0; c < rs.FieldCount(); ++c) {
        vsfgRate->SetColKey(c, rs.FieldName(c));
        vsfgRate->SetTextMatrix(0, c, rs.FieldName(c));
    }
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList texts;
        for (int c = 0; c < rs.FieldCount(); ++c) {
            // A null becomes an empty text rather than being left out, so the tabs still put every
            // later value under its own heading.
            const Value v = rs.Field(c);
            texts << (v.IsNull()                          ? QString()
                      : v.type() == Value::Type::Currency ? v.ToCurrency().ToString()
                                                          : v.ToText());
        }
        vsfgRate->AddItem(texts.join('\t'));
    }
    rs.Close();

    // Added after the rows are in, so the query's fields keep their positions: six fields take
    // columns 0 to 5 and the flag becomes column 6.
    const int modified = vsfgRate->Cols();
    vsfgRate->SetCols(modified + 1);
    vsfgRate->SetColKey(modified, ModifiedKey);
    vsfgRate->SetTextMatrix(0, modified, ModifiedKey);
    m_colSerial = vsfgRate->ColIndex("DriverRateSerialNumber");
    m_colSalesItem = vsfgRate->ColIndex("SalesItemNumber");
    m_colName = vsfgRate->ColIndex("Sales Item");
    m_colDescription = vsfgRate->ColIndex("Description");
    m_colRate = vsfgRate->ColIndex("Driver Rate");
    m_colRateType = vsfgRate->ColIndex("Rate Type");
    m_colModified = vsfgRate->Cols() - 1;
    for (int col : {m_colSerial, m_colSalesItem, m_colModified})
        vsfgRate->SetColHidden(col, true);
    // The cell holds the number before the semicolon, which is what RowNumber reads; 0 is not
    // offered, as it marks a removed row.
    vsfgRate->SetColComboList(m_colRateType, "#1; Fixed Amount|#2; Percentage");

    for (int r = vsfgRate->FixedRows(); r < vsfgRate->Rows(); ++r) {
        Currency rate;
        Currency::TryParse(vsfgRate->TextMatrix(r, m_colRate), rate);
        const int32_t type = RowNumber(r, m_colRateType);
        vsfgRate->SetTextMatrix(r, m_colRate, SHARED_StringUtilities::FormatRateByType(rate, type));
        // Must follow the write of the rate: the column indexes are set by now, so a change
        // reported for that cell would set the flag to "1" and save an untouched row.
        vsfgRate->SetTextMatrix(r, m_colModified, "0");
        vsfgRate->SetRowHidden(r, type == 0);
    }
    // Every column as wide as its heading and its widest text, so none is cut.
    vsfgRate->AutoSize(0, vsfgRate->Cols() - 1);
    ShowEveryRateColumn();
}

// The window grows to show every column of the rates beside the driver's
// fields, up to half the screen; past that the longest texts wrap.
void frmEditDriver::ShowEveryRateColumn() {
    // The part of the grid's width that columns cannot use; it is added back below because the
    // minimum width applies to the whole widget.
    const int chrome = vsfgRate->width() - vsfgRate->ColumnsRoom();
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int most = screen ? screen->availableGeometry().width() / 2 : vsfgRate->width();
    // On a screen 1920 wide the limit is 960: columns needing 700 with 20 of chrome give 720,
    // while columns needing 1200 give 960. The widths must be current, so callers run AutoSize
    // first.
    vsfgRate->setMinimumWidth(std::min(vsfgRate->ColumnsNeed() + chrome, most));
}

// A new rate type also rewrites the rate, since the form of its text depends on the type. The
// heading row is passed over, and so are the columns that only the code fills.
void frmEditDriver::vsfgRate_CellChanged(int Row, int Col) {
    if (Row < vsfgRate->FixedRows() || Col < 0 || (Col != m_colRate && Col != m_colRateType))
        return;
    QString text = vsfgRate->TextMatrix(Row, m_colRate);
    SHARED_StringUtilities::NormalizeRateText(text, RowNumber(Row, m_colRateType));
    vsfgRate->SetTextMatrix(Row, m_colRate, text);
    vsfgRate->SetTextMatrix(Row, m_colModified, "1");
}

// The name and description belong to the sales item, and the hidden columns to the save, so only
// the rate and its type can be typed.
void frmEditDriver::vsfgRate_BeforeEdit(int, int Col, bool *Cancel) {
    if (Col != m_colRate && Col != m_colRateType)
        *Cancel = true;
}

void frmEditDriver::vsfgRate_AfterRowColChange() {
    UpdateRemoveButton();
}

void frmEditDriver::UpdateRemoveButton() {
    const int row = vsfgRate->Row();
    // Row 0 is the heading, and a hidden row has already been removed, so neither can be removed
    // from here.
    cmdRemove->setEnabled(row > 0 && row < vsfgRate->Rows() && !vsfgRate->RowHidden(row));
}

// A row with a serial stays in the grid, hidden, because the save finds its work by walking the
// rows: its record is then overwritten with item 0, type 0 and a zero rate, not deleted. The
// serial is left alone so that the record can be found, and type 0 lets GetFreeRateRow use the row
// again.
void frmEditDriver::RemoveRateRow(int Row) {
    if (RowNumber(Row, m_colSerial) <= 0) {
        // Never saved: nothing in the table to keep.
        vsfgRate->RemoveItem(Row);
        return;
    }
    vsfgRate->SetTextMatrix(Row, m_colRate, QString());
    vsfgRate->SetTextMatrix(Row, m_colRateType, "0");
    vsfgRate->SetTextMatrix(Row, m_colSalesItem, "0");
    vsfgRate->SetTextMatrix(Row, m_colModified, "1");
    vsfgRate->SetRowHidden(Row, true);
}

void frmEditDriver::cmdRemove_Click() {
    const int row = vsfgRate->Row();
    if (row >= vsfgRate->FixedRows() && row < vsfgRate->Rows())
        RemoveRateRow(row);
    UpdateRemoveButton();
}

void frmEditDriver::RemoveAllRates() {
    // From the bottom up, because an unsaved row is really taken out and the rows below it move
    // up; counting upwards would skip the one after it.
    for (int r = vsfgRate->Rows() - 1; r >= vsfgRate->FixedRows(); --r)
        RemoveRateRow(r);
}

// Moves by removing the row and adding its texts again, so anything kept outside the texts, such
// as the hidden state, has to be carried over by hand. The target is a position after the removal,
// and -1 means the end.
int frmEditDriver::MoveRateRow(int from, int to) {
    QStringList texts;
    for (int c = 0; c < vsfgRate->Cols(); ++c)
        texts << vsfgRate->TextMatrix(from, c);
    const bool hidden = vsfgRate->RowHidden(from);
    vsfgRate->RemoveItem(from);
    vsfgRate->AddItem(texts.join('\t'), to);
    // With 5 rows, moving row 2 to -1 leaves 4, adds one and returns 4, the new last row; a target
    // of 3 returns 3.
    const int at = to < vsfgRate->FixedRows() || to >= vsfgRate->Rows() ? vsfgRate->Rows() - 1 : to;
    vsfgRate->SetRowHidden(at, hidden);
    return at;
}

// Takes the first row of type 0 before adding a new one. A removed row still has its serial, so
// the new rate takes over the old record instead of adding another.
int frmEditDriver::GetFreeRateRow(int Position) {
    int row = -1;
    for (int r = vsfgRate->FixedRows(); r < vsfgRate->Rows() && row < 0; ++r)
        if (RowNumber(r, m_colRateType) == 0)
            row = r;
    if (row < 0) {
        vsfgRate->AddItem(QString());
        row = vsfgRate->Rows() - 1;
    }
    // Any type but 0 takes the row out of the free ones; ShowSalesItem then puts the real type in
    // its place.
    vsfgRate->SetTextMatrix(row, m_colRateType, "2");
    vsfgRate->SetTextMatrix(row, m_colModified, "1");
    vsfgRate->SetRowHidden(row, false);
    row = MoveRateRow(row, Position < 0 ? -1 : Position);
    UpdateRemoveButton();
    return row;
}

std::optional<frmEditDriver::SalesItemTexts> frmEditDriver::ReadSalesItem(int32_t SalesItemNumber) {
    Recordset rs;
    MSAccessLayerShared::OpenLinkedRS(
        rs, " Select Name, Description from SalesItem where SerialNumber = ?",
        {Value::Long(SalesItemNumber)});
    if (rs.Eof())
        return std::nullopt;
    return SalesItemTexts{sWebBrowserCode::NullToEmpty(rs.Field("Name")),
                          sWebBrowserCode::NullToEmpty(rs.Field("Description"))};
}

void frmEditDriver::ShowSalesItem(int32_t SalesItemNumber, int32_t RateType, Currency Rate,
                                  const std::optional<SalesItemTexts> &Texts) {
    // Checked before a row is taken, so an item that is not found leaves no blank rate behind.
    if (!Texts) {
        Dialogs::MsgBox("Sales Item " + QString::number(SalesItemNumber) + " not found !");
        return;
    }
    const int r = GetFreeRateRow(-1);
    vsfgRate->SetTextMatrix(r, m_colSalesItem, QString::number(SalesItemNumber));
    vsfgRate->SetTextMatrix(r, m_colName, Texts->name);
    vsfgRate->SetTextMatrix(r, m_colDescription, Texts->description);
    // The type goes in before the rate, because a change to either one normalizes the rate by the
    // type the row holds at that moment.
    vsfgRate->SetTextMatrix(r, m_colRateType, QString::number(RateType));
    vsfgRate->SetTextMatrix(r, m_colRate, SHARED_StringUtilities::FormatRateByType(Rate, RateType));
    vsfgRate->AutoSize(0, vsfgRate->Cols() - 1);
    ShowEveryRateColumn();
}

void frmEditDriver::AddSalesItem(int32_t SalesItemNumber, int32_t RateType, Currency Rate) {
    MousePointer::BusyCursor busy;
    ShowSalesItem(SalesItemNumber, RateType, Rate, ReadSalesItem(SalesItemNumber));
}

void frmEditDriver::CopyDriverRateTable(int32_t DriverNumber) {
    // Every sales item is read before the shown rates are removed: a read
    // given up leaves the driver's own rates, never a driver with none.
    GivenUpStep::Run("Copy Rates", [&] {
        struct Copied {
            int32_t item;
            int32_t type;
            Currency rate;
            std::optional<SalesItemTexts> texts;
        };
        std::vector<Copied> rates;
        {
            // The inner block ends the busy cursor before any message is shown or any row is
            // changed.
            MousePointer::BusyCursor busy;
            Recordset rs;
            MSAccessLayerShared::OpenLinkedRS(
                rs,
                "Select SerialNumber, SalesItemNumber, Rate, RateType "
                " from DriverRate  where DriverNumber = ? AND RateType <> 0",
                {Value::Long(DriverNumber)});
            for (; !rs.Eof(); rs.MoveNext())
                rates.push_back(
                    {MSAccessLayerShared::NullToZero(rs.Field("SalesItemNumber")).ToLong(),
                     MSAccessLayerShared::NullToZero(rs.Field("RateType")).ToLong(),
                     MSAccessLayerShared::NullToZero(rs.Field("Rate")).ToCurrency(), std::nullopt});
            rs.Close();
            for (Copied &c : rates)
                c.texts = ReadSalesItem(c.item);
        }
        if (rates.empty()) {
            Dialogs::MsgBox("Driver to copy from does not have any assigned rates!");
            return;
        }
        // With three saved rates shown and two to copy, the three rows become free, two are filled
        // again under their old serials, and the third stays hidden and is saved with type 0.
        RemoveAllRates();
        for (const Copied &c : rates)
            ShowSalesItem(c.item, c.type, c.rate, c.texts);
    });
}

// Run before a save, so that ShownRates can rely on the amounts. Hidden rows are passed over, as
// their rate was emptied on purpose, and the first unreadable rate becomes the current cell and
// stops the check.
bool frmEditDriver::RatesReadable() {
    for (int r = vsfgRate->FixedRows(); r < vsfgRate->Rows(); ++r) {
        if (RowNumber(r, m_colModified) == 0 || vsfgRate->RowHidden(r))
            continue;
        const QString typed = vsfgRate->TextMatrix(r, m_colRate);
        if (SHARED_StringUtilities::ReadMoney(typed))
            continue;
        vsfgRate->SetRow(r);
        vsfgRate->SetCol(m_colRate);
        EditorWindows::TellBadMoney(typed, "Driver Rate of " + vsfgRate->TextMatrix(r, m_colName),
                                    vsfgRate);
        return false;
    }
    return true;
}

// Gathers the modified rows only, hidden ones included, so that removals reach the table as well.
std::vector<frmEditDriver::ShownRate> frmEditDriver::ShownRates() const {
    std::vector<ShownRate> rates;
    for (int r = vsfgRate->FixedRows(); r < vsfgRate->Rows(); ++r) {
        if (RowNumber(r, m_colModified) == 0)
            continue;
        // A removed row keeps its row with no rate; every other was read
        // as an amount before the save began.
        const QString rateText = vsfgRate->TextMatrix(r, m_colRate);
        rates.push_back({RowNumber(r, m_colSerial), RowNumber(r, m_colSalesItem),
                         int16_t(RowNumber(r, m_colRateType)),
                         SHARED_StringUtilities::ReadMoney(rateText).value_or(Currency())});
    }
    return rates;
}

// Gives one entry per rate in the same order, which WriteRates relies on to pair them by index. A
// saved rate keeps its serial and takes only a change number; a new one, with serial 0, takes
// both.
std::vector<frmEditDriver::RateNumbers>
frmEditDriver::TakeRateNumbers(SqliteDb &Db, const std::vector<ShownRate> &Rates) {
    std::vector<RateNumbers> numbers;
    for (const ShownRate &rate : Rates) {
        RateNumbers n{rate.serial, 0};
        int32_t serial = 0;
        MSAccessLayerShared::TakeNumberIn(Db, DriverRateTable, n.change, serial, n.serial == 0);
        if (n.serial == 0)
            n.serial = serial;
        numbers.push_back(n);
    }
    return numbers;
}

void frmEditDriver::WriteRates(const std::shared_ptr<SqliteDb> &Db, int32_t DriverNumber,
                               const std::vector<ShownRate> &Rates,
                               const std::vector<RateNumbers> &Numbers, QStringList &NotFound) {
    for (size_t i = 0; i < Rates.size(); ++i) {
        const ShownRate &rate = Rates[i];
        const RateNumbers &n = Numbers[i];
        // Judged by the grid's serial, because the one in Numbers is already filled in for a new
        // rate.
        const bool isNew = rate.serial == 0;
        Recordset rs;
        rs.Open(Db, " Select * from DriverRate where SerialNumber = ?", {Value::Long(n.serial)});
        // A saved rate whose record has gone is noted for the caller and skipped, and the
        // remaining rates are still written.
        if (!isNew && rs.Eof()) {
            NotFound << "Driver Rate " + QString::number(n.serial) + " not found !";
            continue;
        }
        if (isNew) {
            rs.AddNew();
            rs.SetField("serialNumber", Value::Long(n.serial));
        } else {
            rs.Edit();
        }
        rs.SetField("ChangeNumber", Value::Long(n.change));
        rs.SetField("driverNumber", Value::Long(DriverNumber));
        rs.SetField("salesItemNumber", Value::Long(rate.salesItem));
        rs.SetField("rateType", Value::Integer(rate.rateType));
        rs.SetField("rate", Value::Money(rate.rate));
        rs.Update();
        rs.Close();
    }
}
