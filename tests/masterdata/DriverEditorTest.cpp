// The driver editor and its pay-rate grid.
#include "HeldFileStep.h"
#include "WindowAccess.h"
#include "masterdata/EditorFixture.h"
#include "masterdata/GetAny.h"
#include "masterdata/GivenUpFixture.h"
#include "platform/Grid.h"
#include "shared/MousePointer.h"
#include "shared/SHARED_StringUtilities.h"
#include "WindowAccess.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Opens the driver editor over seeded drivers, changes its boxes and rate grid, and checks the
// rows and counters that Accept leaves. Counter 106 numbers drivers and 123 rates; a written row
// takes the next number, so an old change number shows a row was not touched. A removed rate stays
// as a DriverRate row with sales item 0, which loads hidden and is taken over by the next rate
// added. StartEdit's functions find the open editor themselves and do nothing once it is closed.
// GridRows gives what the window holds, RateRows what is stored.
struct DriverEditorTest : EditorTest {
    void SetUp() override {
        EditorTest::SetUp();
        // Known starting values let the tests name exact numbers: the first driver saved gets
        // change number 71 and the first rate 201.
        SetCounter(106, 70);
        SetCounter(123, 200);
        Exec("Jobs.kv3", "INSERT INTO SalesItem (SerialNumber, Name, Description, PricingMethod) "
                         "VALUES (1, 'Service Fee', 'Service Fee', 1), (2, 'Wait', 'Waiting', 2), "
                         "(3, 'Fuel', 'Fuel surcharge', 3), (4, 'Extra', 'Extra stop', 2)");
        Exec("Drivers.kv3",
             "INSERT INTO Driver (SerialNumber, ChangeNumber, DriverName, DriverCode, Phone, "
             "Pager, Active, Available, Spare3) VALUES (5, 50, 'Zed', 'ZD', '5551234567', "
             "'1234567', -1, 0, 9), (6, 60, 'Amy', 'AM', NULL, NULL, -1, -1, NULL), "
             "(7, 61, 'Bo', 'BO', NULL, NULL, -1, -1, NULL)");
        // Rows 12 and 30 have the form of a removed rate: driver 5 has one to reuse, and driver 7
        // has nothing else. Type 1 holds an amount and type 2 a fraction, so 0.15 is shown as
        // 15.00%.
        Exec("Drivers.kv3",
             "INSERT INTO DriverRate (SerialNumber, ChangeNumber, DriverNumber, SalesItemNumber, "
             "RateType, Rate) VALUES (10, 100, 5, 2, 1, 15), (11, 101, 5, 3, 2, 0.15), "
             "(12, 102, 5, 0, 0, 0), (20, 110, 6, 4, 1, 7.5), (21, 111, 6, 2, 2, 0.1), "
             "(30, 120, 7, 0, 0, 0)");
    }
    frmEditDriver *Editor() const { return WindowAccess::Current<frmEditDriver>(); }

    // The grid's rows: serial, item, name, rate text, type, modified, hidden.
    QStringList GridRows() const {
        // The editor must be open. A rate not saved yet has an empty serial, which shows as a
        // leading blank in the joined string.
        const frmEditDriver *w = Editor();
        QStringList rows;
        for (int r = 1; r < w->vsfgRate->Rows(); ++r)
            rows << QStringList{w->vsfgRate->TextMatrix(r, w->ColSerial()),
                                w->vsfgRate->TextMatrix(r, w->ColSalesItem()),
                                w->vsfgRate->TextMatrix(r, w->ColName()),
                                w->vsfgRate->TextMatrix(r, w->ColRate()),
                                w->vsfgRate->TextMatrix(r, w->ColRateType()),
                                w->vsfgRate->TextMatrix(r, w->ColModified()),
                                w->vsfgRate->RowHidden(r) ? "hidden" : "shown"}
                        .join(' ');
        return rows;
    }
    // DriverRate rows: serial, change, driver, item, type, rate.
    QStringList RateRows(const QString &where = "1=1") const {
        // The condition goes into the SQL as it stands, and the default 1=1 gives the rates of all
        // drivers. Rows come by serial, not in the order in which they were written.
        QStringList out;
        for (const auto &r :
             Rows("Drivers.kv3", "SELECT SerialNumber, ChangeNumber, DriverNumber, "
                                 "SalesItemNumber, RateType, Rate FROM DriverRate WHERE " +
                                     where + " ORDER BY SerialNumber")
                 .rows) {
            QStringList cells;
            for (const Value &v : r)
                cells << Text(v);
            out << cells.join(' ');
        }
        return out;
    }
    void SetRate(int row, const QString &text) {
        Editor()->vsfgRate->SetTextMatrix(row, Editor()->ColRate(), text);
    }
};
} // namespace

TEST_F(DriverEditorTest, ANewDriverWithANameOnlyTakesItsNumbersAndItsRatesCarryIt) {
    StartEdit::NewDriver("Cy");
    frmEditDriver *w = Editor();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Add New Driver");
    EXPECT_TRUE(w->chkActive->isChecked());
    EXPECT_TRUE(w->chkAvailable->isChecked());
    EXPECT_EQ(w->vsfgRate->Rows(), 1) << "an empty grid";
    EXPECT_FALSE(w->cmdRemove->isEnabled());
    StartEdit::DriverAddSalesItem(3, 2, Currency());
    SetRate(1, "15");
    // 15 put into a row of type 2 reads 15.00% and is stored as 0.15. The serial stays empty until
    // the save gives one.
    EXPECT_EQ(GridRows(), QStringList{" 3 Fuel 15.00% 2 1 shown"});
    w->cmdAccept_Click();

    EXPECT_EQ(Counter(106), 71);
    const int32_t serial = Counter(106, "SerialNum");
    const std::vector<Value> row =
        Row("Drivers.kv3",
            "SELECT ChangeNumber, DriverName, Active, Available, Addr1, Phone, "
            "Spare3, Rate FROM Driver WHERE SerialNumber = ?",
            {Value::Long(serial)});
    ASSERT_FALSE(row.empty());
    // Boxes left empty are stored as Null, not as empty text, and a ticked box as -1.
    EXPECT_EQ(QStringList({Text(row[0]), Text(row[1]), Text(row[2]), Text(row[3]), Text(row[4]),
                           Text(row[5]), Text(row[6]), Text(row[7])}),
              QStringList({"71", "Cy", "-1", "-1", "<Null>", "<Null>", "<Null>", "<Null>"}));
    EXPECT_EQ(RateRows(QString("DriverNumber = %1").arg(serial)),
              QStringList{QString("1 201 %1 3 2 0.15").arg(serial)});
    EXPECT_EQ(Editor(), nullptr);
}

TEST_F(DriverEditorTest, AnEditShowsPhoneAndPagerInTheMaskAndKeepsTheTenPlacesTyped) {
    StartEdit::EditDriver(5);
    frmEditDriver *w = Editor();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Edit Driver");
    EXPECT_EQ(w->txtPhone->displayText(), "(555) 123-4567");
    EXPECT_EQ(w->txtPager->displayText(), "(___) 123-4567");
    EXPECT_FALSE(w->chkAvailable->isChecked());
    // The mask takes letters as well as digits: ten places, without the punctuation.
    w->txtPhone->setText("KLX9876543");
    w->txtDriverCode->setText("zq");
    w->cmdAccept_Click();

    const std::vector<Value> row =
        Row("Drivers.kv3",
            "SELECT ChangeNumber, Phone, Pager, DriverCode, Available, Spare3 FROM Driver WHERE "
            "SerialNumber = 5");
    // The seven-character pager is saved with three blanks in front, where the area code would be.
    // The code typed as zq is stored in capitals, and Spare3, which the test does not edit, keeps
    // its 9.
    EXPECT_EQ(QStringList({Text(row[0]), Text(row[1]), Text(row[2]), Text(row[3]), Text(row[4]),
                           Text(row[5])}),
              QStringList({"71", "KLX9876543", "   1234567", "ZQ", "0", "9"}));
    StartEdit::EditDriver(5);
    EXPECT_EQ(Editor()->txtPager->displayText(), "(___) 123-4567");
    EXPECT_EQ(RateRows("DriverNumber = 5").size(), 3) << "unchanged rates are not written";
    EXPECT_EQ(Counter(123), 200);
}

TEST_F(DriverEditorTest, MissingDriversAreReportedAndTheRatesAreStillWritten) {
    StartEdit::EditDriver(99);
    EXPECT_EQ(dialogs->Messages(), QStringList{"Driver Number 99 not found !"});
    EXPECT_EQ(Editor(), nullptr);

    StartEdit::EditDriver(5);
    // Row 1 is the hidden row of serial 12, so row 2 is Fuel, serial 11.
    Editor()->vsfgRate->SetRow(2);
    Editor()->cmdRemove_Click();
    // The driver's row goes while the editor is open. Accept reports it missing, yet the removal
    // of rate 11 is stored, with number 201.
    Exec("Drivers.kv3", "DELETE FROM Driver WHERE SerialNumber = 5");
    Editor()->cmdAccept_Click();
    EXPECT_EQ(dialogs->Messages().last(), "Driver 5 not found !");
    EXPECT_EQ(Count("Drivers.kv3", "Driver"), 2);
    EXPECT_EQ(RateRows("SerialNumber = 11"), QStringList{"11 201 5 0 0 0"});
}

TEST_F(DriverEditorTest, TheGridShowsEachRateInItsFormWithRemovedRowsHidden) {
    StartEdit::EditDriver(5);
    // The hidden row still counts as row 1, so the visible rates start at row 2.
    EXPECT_EQ(GridRows(), (QStringList{"12 0  $0.00 0 0 hidden", "11 3 Fuel 15.00% 2 0 shown",
                                       "10 2 Wait $15.00 1 0 shown"}));
    frmEditDriver *w = Editor();
    EXPECT_TRUE(w->vsfgRate->ColHidden(w->ColSerial()));
    EXPECT_TRUE(w->vsfgRate->ColHidden(w->ColModified()));
    EXPECT_EQ(w->vsfgRate->TextDisplay(2, w->ColRateType()).trimmed(), "Percentage");
    // Switching the type keeps the number; only rate and type may be typed into.
    w->vsfgRate->SetTextMatrix(3, w->ColRateType(), "2");
    // The number is not converted between types: $15.00 becomes 15.00%, not 1500.00%, and the row
    // is marked modified.
    EXPECT_EQ(GridRows()[2], "10 2 Wait 15.00% 2 1 shown");
    bool cancel = false;
    w->vsfgRate_BeforeEdit(2, w->ColName(), &cancel);
    EXPECT_TRUE(cancel);
    cancel = false;
    w->vsfgRate_BeforeEdit(2, w->ColRate(), &cancel);
    EXPECT_FALSE(cancel);
    w->vsfgRate->SetRow(1);
    w->vsfgRate_AfterRowColChange();
    EXPECT_FALSE(w->cmdRemove->isEnabled()) << "a hidden row cannot be removed";
    w->vsfgRate->SetRow(2);
    w->vsfgRate_AfterRowColChange();
    EXPECT_TRUE(w->cmdRemove->isEnabled());
}

TEST_F(DriverEditorTest, RemovedRatesKeepTheirRowsWhichTheNextRateReuses) {
    StartEdit::EditDriver(5);
    frmEditDriver *w = Editor();
    // Added and removed before saving: never written.
    StartEdit::DriverAddSalesItem(4, 2, Currency());
    // Item 4 takes over serial 12, and the row moves from first place to last.
    EXPECT_EQ(GridRows().last(), "12 4 Extra 0.00% 2 1 shown") << "the removed row is taken";
    w->vsfgRate->SetRow(w->vsfgRate->Rows() - 1);
    w->cmdRemove_Click();
    // Removing a row that has a serial clears its item, rate and type and hides it. The name stays
    // in its cell, and the row can be taken again, as the next call does.
    EXPECT_EQ(GridRows().last(), "12 0 Extra $0.00 0 1 hidden");
    StartEdit::DriverAddSalesItem(4, 1, Currency::FromLong(3));
    StartEdit::DriverAddSalesItem(1, 2, Currency());
    // Serial 12 is in use again, so item 1 had to get a new row without a serial. With nothing
    // stored to clear, its removal deletes the row and leaves the heading and three rates.
    w->vsfgRate->SetRow(w->vsfgRate->Rows() - 1);
    w->cmdRemove_Click();
    EXPECT_EQ(w->vsfgRate->Rows(), 4) << "a row never saved is deleted";
    // A saved rate removed.
    w->vsfgRate->SetRow(1);
    ASSERT_EQ(w->vsfgRate->TextMatrix(1, w->ColSerial()), "11");
    w->cmdRemove_Click();
    w->cmdAccept_Click();

    // Numbers are given in grid order: serial 11 comes first and gets 201, serial 12 is last and
    // gets 202. Serial 10 was not modified and keeps 100.
    EXPECT_EQ(RateRows("DriverNumber = 5"),
              (QStringList{"10 100 5 2 1 15", "11 201 5 0 0 0", "12 202 5 4 1 3"}));
    // Six as seeded: the save updated rows and neither added nor deleted any.
    EXPECT_EQ(Count("Drivers.kv3", "DriverRate"), 6);
}

TEST_F(DriverEditorTest, CopyingRatesReplacesTheShownOnesAndADriverWithoutRatesChangesNothing) {
    StartEdit::EditDriver(5);
    StartEdit::DriverCopyRateTable(7);
    // Driver 7's one row is a removed rate and does not count. The refusal has to come before
    // driver 5's own rates are cleared.
    EXPECT_EQ(dialogs->Messages(),
              QStringList{"Driver to copy from does not have any assigned rates!"});
    EXPECT_EQ(GridRows()[1], "11 3 Fuel 15.00% 2 0 shown");

    StartEdit::DriverCopyRateTable(6);
    // Driver 5's rows are all cleared, then reused from the top. From the order 12, 11, 10, Extra
    // takes 12, which moves to the end, and Wait then takes 11. Serial 10 is left over, hidden and
    // first.
    EXPECT_EQ(GridRows(), (QStringList{"10 0 Wait $0.00 0 1 hidden", "12 4 Extra $7.50 1 1 shown",
                                       "11 2 Wait 10.00% 2 1 shown"}));
    Editor()->cmdAccept_Click();
    // Change numbers follow that grid order: 10 gets 201, 12 gets 202 and 11 gets 203.
    EXPECT_EQ(RateRows("DriverNumber = 5"),
              (QStringList{"10 201 5 0 0 0", "11 203 5 2 2 0.1", "12 202 5 4 1 7.5"}));
    EXPECT_EQ(RateRows("DriverNumber = 6"), (QStringList{"20 110 6 4 1 7.5", "21 111 6 2 2 0.1"}));
}

// A copy whose sales items cannot be read (another workstation holds
// Jobs.kv3 and the person stops waiting) leaves the driver's own rates in
// the grid, so Accept never stores a driver with no rates.
TEST_F(DriverEditorTest, ACopyGivenUpLeavesTheDriversOwnRates) {
    Exec("Drivers.kv3", "INSERT INTO Driver (SerialNumber, ChangeNumber, DriverName, Active, "
                        "Available) VALUES (8, 62, 'Di', -1, -1)");
    Exec("Drivers.kv3", "INSERT INTO DriverRate (SerialNumber, ChangeNumber, DriverNumber, "
                        "SalesItemNumber, RateType, Rate) VALUES (40, 130, 8, 1, 1, 9)");
    // Driver 8 has a single rate, so a copy that cleared the grid before reading the sales items
    // would leave it with none.
    StartEdit::EditDriver(8);
    const QStringList shown = GridRows();
    const QStringList stored = RateRows("DriverNumber = 8");
    const std::optional<DataError> escaped = GivenUp::WhileHeld(
        dataPath, "Jobs.kv3", *dialogs, [] { StartEdit::DriverCopyRateTable(6); });
    EXPECT_FALSE(escaped.has_value()) << "told by the window";
    EXPECT_TRUE(GivenUp::ToldHeld(*dialogs, "Jobs.kv3"))
        << dialogs->Messages().join("\n").toStdString();
    EXPECT_EQ(GridRows(), shown);

    Editor()->cmdAccept_Click();
    EXPECT_EQ(Editor(), nullptr);
    // The comparison includes change number 130, so Accept must find no row that the abandoned
    // copy marked as modified.
    EXPECT_EQ(RateRows("DriverNumber = 8"), stored);
    EXPECT_EQ(RateRows("DriverNumber = 6"), (QStringList{"20 110 6 4 1 7.5", "21 111 6 2 2 0.1"}));
}

TEST_F(DriverEditorTest, CancelWritesNothingAndCallBacksToAClosedEditorAreIgnored) {
    StartEdit::EditDriver(5);
    StartEdit::DriverAddSalesItem(99, 2, Currency());
    EXPECT_EQ(dialogs->Messages(), QStringList{"Sales Item 99 not found !"});
    StartEdit::DriverAddSalesItem(4, 2, Currency());
    Editor()->vsfgRate->SetRow(2);
    Editor()->cmdRemove_Click();
    Editor()->txtName->setText("Changed");
    Editor()->cmdCancel_Click();
    EXPECT_EQ(Editor(), nullptr);
    Flush();

    StartEdit::DriverAddSalesItem(4, 2, Currency());
    StartEdit::DriverCopyRateTable(6);
    // This is still the message about item 99: calls to a closed editor pass without a word.
    EXPECT_EQ(dialogs->Messages().size(), 1);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Text(Row("Drivers.kv3", "SELECT DriverName FROM Driver WHERE SerialNumber = 5")[0]),
              "Zed");
    EXPECT_EQ(RateRows("DriverNumber = 5"),
              (QStringList{"10 100 5 2 1 15", "11 101 5 3 2 0.15", "12 102 5 0 0 0"}));
}

TEST_F(DriverEditorTest, AddAndCopyDriverOpenTheSearchForTheGridsCallBacks) {
    StartEdit::EditDriver(5);
    struct Case {
        QPushButton *button;
        int16_t table;
        int16_t fromWhere;
    } cases[] = {{Editor()->cmdAdd, 120, 16}, {Editor()->cmdCopyDriver, 106, 17}};
    // The first search is not closed before the second click, so the request read there must be
    // the second button's and not the one left from before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button->text().toStdString());
        EXPECT_TRUE(c.button->isEnabled());
        c.button->click();
        GetAny *search = WindowAccess::Instance<GetAny>();
        ASSERT_NE(search, nullptr);
        EXPECT_TRUE(search->isVisible());
        const GetAnySearch::Request r = search->CurrentRequest();
        EXPECT_EQ(r.TableNum, c.table);
        EXPECT_EQ(r.FromWhere, c.fromWhere);
        EXPECT_EQ(r.WhichOne, 0);
    }
    WindowAccess::Instance<GetAny>()->close();
}

// A new driver whose pay rate cannot be written (the rate table is held by
// another workstation): nothing is written, the busy pointer is gone, and
// the window still holds the new driver, so a retry adds exactly one.
TEST_F(DriverEditorTest, ADriverAndItsRatesAreOneSave) {
    StartEdit::NewDriver("Cy");
    frmEditDriver *w = Editor();
    StartEdit::DriverAddSalesItem(2, 1, Currency());
    SetRate(1, "12");
    // The trigger blocks inserts into DriverRate but not into Driver, so the driver's row could go
    // in before its rate fails.
    Exec("Drivers.kv3", "CREATE TRIGGER Held BEFORE INSERT ON DriverRate BEGIN "
                        "SELECT RAISE(ABORT, 'database table is locked'); END");
    const int64_t drivers = Count("Drivers.kv3", "Driver");
    w->cmdAccept_Click();
    EXPECT_TRUE(dialogs->Last().text.startsWith("The Driver was not saved"))
        << dialogs->Last().text.toStdString();
    EXPECT_EQ(Count("Drivers.kv3", "Driver"), drivers) << "no driver without its rates";
    EXPECT_EQ(MousePointer::CurrentPointer(), 0);
    ASSERT_EQ(Editor(), w);
    EXPECT_EQ(w->windowTitle(), "Add New Driver");
    // The empty number and the unchanged title show that the window still takes the driver for a
    // new one, so the retry inserts it instead of looking for a row that was rolled back.
    EXPECT_EQ(w->lblDriverNumber->text(), "");

    Exec("Drivers.kv3", "DROP TRIGGER Held");
    w->cmdAccept_Click();
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Count("Drivers.kv3", "Driver"), drivers + 1);
    const int32_t serial = Counter(106, "SerialNum");
    EXPECT_EQ(RateRows(QString("DriverNumber = %1").arg(serial)).size(), 1);
}

// A rate that cannot be read is refused, naming the box, and nothing is written.
TEST_F(DriverEditorTest, ARateThatIsNoAmountIsRefused) {
    StartEdit::EditDriver(6);
    frmEditDriver *w = Editor();
    const QStringList before = RateRows();
    // The row is found by its serial, so the test does not depend on the grid's order, and the
    // assertion stops it if the serial is absent.
    int row = 1;
    while (row < w->vsfgRate->Rows() && w->vsfgRate->TextMatrix(row, w->ColSerial()) != "20")
        ++row;
    ASSERT_LT(row, w->vsfgRate->Rows());
    // The second character is the letter O, not a zero, so the text is no amount.
    SetRate(row, "1O.00");
    w->vsfgRate_CellChanged(row, w->ColRate());
    EXPECT_EQ(w->vsfgRate->TextMatrix(row, w->ColRate()), "1O.00") << "kept for correction";
    w->cmdAccept_Click();
    EXPECT_EQ(dialogs->Last().text,
              SHARED_StringUtilities::BadMoneyMessage("Driver Rate of Extra", "1O.00"));
    EXPECT_EQ(Editor(), w);
    // The current row moves to the rate that was refused, where it can be corrected.
    EXPECT_EQ(w->vsfgRate->Row(), row);
    EXPECT_EQ(RateRows(), before);
    EXPECT_EQ(Counter(106), 70) << "no number is taken for a refused save";
}

// Another workstation reads Drivers.kv3 for a moment (a long read, as a
// backup copying it makes) as an edited driver is accepted: the save's
// commit cannot go meanwhile. It is rolled back and run again whole, the
// wait window naming the file and the window's thread never standing
// still, and the driver is stored once the read has ended.
TEST_F(DriverEditorTest, ASaveWhoseCommitAReadElsewhereKeepsOutGoesThroughOnceTheReadEnds) {
    StartEdit::EditDriver(5);
    frmEditDriver *w = Editor();
    ASSERT_NE(w, nullptr);
    w->txtDriverCode->setText("ZQ");
    HeldFileStep::HeldForAMoment(
        QV_FILE_HOLD_WORKER, dataPath, "Drivers.kv3", *dialogs, [w] { w->cmdAccept_Click(); },
        "hold-read");
    EXPECT_EQ(dialogs->Messages(), QStringList{});
    EXPECT_EQ(Text(Row("Drivers.kv3", "SELECT DriverCode FROM Driver WHERE SerialNumber = 5")[0]),
              "ZQ");
    // The repeated run must not write rates a second time: driver 5 still has the three it was
    // seeded with.
    EXPECT_EQ(RateRows("DriverNumber = 5").size(), 3);
}
