// The bound list windows of the price model: zones, price levels and
// priorities, edited in place, rows added with serials from the counters,
// priorities reordered.
#include "Typist.h"
#include "WindowAccess.h"
#include "data/DataGlobals.h"
#include "data/MSAccessLayerKVTLookups.h"
#include "masterdata/PriceFixture.h"
#include "masterdata/PriceListWindow.h"
#include "masterdata/frmEditPriority.h"
#include "platform/Grid.h"
#include "shared/BoundGrid.h"
#include <QHeaderView>
#include <QPushButton>

namespace {
// Drives the list windows through their buttons and through typing into grid cells, then checks
// both what the grid shows and what Prices.kv3 holds. Open shows the window and keeps its instance
// in w; TearDown closes a window that is still loaded and releases it before the base fixture is
// torn down. PriorityTest prepares its rows and opens the window in SetUp, so its tests start with
// w set, while zone and level tests must call Open before they use w. A priority test that changes
// rows behind the window closes and releases it, then calls Open again, so the grid starts from
// the new rows.
template <class W> struct WindowTest : PriceTest {
    W *w = nullptr;
    void Open() {
        W::ShowWindow();
        w = WindowAccess::Instance<W>();
    }
    void TearDown() override {
        if (W::IsLoaded())
            WindowAccess::Instance<W>()->close();
        ReleaseClosedWindows();
        PriceTest::TearDown();
    }
};
using ZoneNamesTest = WindowTest<frmZoneNames>;
using PriceLevelTest = WindowTest<frmPriceLevel>;

// Adds a fourth priority, Express, and leaves the list orders at 1, 1, 2 and 3 for serials 1, 2, 4
// and 5. The rows are changed before Open, so the first listing already has them.
struct PriorityTest : WindowTest<frmEditPriority> {
    void SetUp() override {
        WindowTest::SetUp();
        // Standard and Rush share their list order, as the data files make them.
        Exec("Prices.kv3", "UPDATE Priority SET ListOrder = 1 WHERE SerialNumber = 2");
        Exec("Prices.kv3", "UPDATE Priority SET ListOrder = 2 WHERE SerialNumber = 4");
        Exec("Prices.kv3", "INSERT INTO Priority (SerialNumber, ChangeNumber, Name, Code, "
                           "ListOrder) VALUES (5, 1, 'Express', 'EXP', 3)");
        Open();
    }
    // Reads the names from the grid and not from the table, so the result is the order on screen.
    // Row 0 holds the headings and is left out.
    QStringList Names() const {
        QStringList names;
        for (int r = 1; r < w->vsFlexGrid1->Rows(); ++r)
            names << w->vsFlexGrid1->TextMatrix(r, 2);
        return names;
    }
    // Reads the file past the window, so it tells what was really written. The field goes into the
    // SQL text because a parameter can bind a value but not a column name.
    int32_t Stored(int32_t serial, const char *field) const {
        return File("Prices.kv3")
            ->Scalar(QString("SELECT %1 FROM Priority WHERE SerialNumber = ?").arg(field),
                     {Value::Long(serial)})
            .ToLong();
    }
};
} // namespace

TEST_F(ZoneNamesTest, AddNewZoneThenTypingItsNameRenewsItsChangeNumber) {
    Open();
    Grid *g = w->vsFlexGrid1;
    EXPECT_EQ(w->windowTitle(), "Zone Names");
    EXPECT_EQ(w->Command1[0]->text(), "&Add New Zone");
    EXPECT_FALSE(w->Command1[2]->isVisible());
    EXPECT_EQ(g->TextMatrix(1, 2), "(No Zone)") << "row 0 is listed and editable";
    EXPECT_EQ(g->TextMatrix(2, 2), "Airport");
    EXPECT_TRUE(g->ColHidden(0));
    EXPECT_TRUE(g->ColHidden(1));
    EXPECT_EQ(g->Col(), 2);

    w->Command1_Click(0);
    const int row = g->Rows() - 1;
    EXPECT_EQ(g->Row(), row);
    EXPECT_EQ(g->Col(), 2);
    // The zone counters start at serial 50 and change number 100. Adding the row takes 51 and 101,
    // and typing the name below takes 102 but no new serial.
    EXPECT_EQ(w->Data1->Field(row, "SerialNumber").ToLong(), 51);
    EXPECT_EQ(File("Prices.kv3")
                  ->Scalar("SELECT ChangeNumber FROM ZoneName WHERE SerialNumber = 51")
                  .ToLong(),
              101);
    EXPECT_TRUE(Type(g, row, 2, "Docks"));
    auto stored =
        Rows("Prices.kv3", "SELECT Name, ChangeNumber FROM ZoneName WHERE SerialNumber = 51");
    EXPECT_EQ(stored.At(0, "Name").ToText(), "Docks");
    EXPECT_EQ(stored.At(0, "ChangeNumber").ToLong(), 102);
    EXPECT_EQ(Counter(115), 102);

    // Another workstation's zone shows in name order after Refresh List.
    Exec("Prices.kv3",
         "INSERT INTO ZoneName (SerialNumber, ChangeNumber, Name) VALUES (60, 1, 'Bay')");
    w->Command1_Click(1);
    // "(No Zone)" is row 1 and Airport row 2, so Bay comes to row 3 although it was inserted last.
    EXPECT_EQ(g->TextMatrix(3, 2), "Bay");
    EXPECT_TRUE(dialogs->prompts.empty());
}

TEST_F(ZoneNamesTest, DebugModeShowsTheNumbersUntilTheNextRefreshWithoutIt) {
    KVTGlobals::DebugMode = true;
    Open();
    EXPECT_FALSE(w->vsFlexGrid1->ColHidden(0));
    EXPECT_FALSE(w->vsFlexGrid1->ColHidden(1));
    // The flag is shared by the whole process and outlives the window, so this also leaves it off
    // for the tests that follow.
    KVTGlobals::DebugMode = false;
    w->Command1_Click(1);
    EXPECT_TRUE(w->vsFlexGrid1->ColHidden(0));
    EXPECT_TRUE(w->vsFlexGrid1->ColHidden(1));
}

TEST_F(PriceLevelTest, AmountsShowAsMoneyAndAnEditedLevelRepricesEveryPairUsingIt) {
    Open();
    Grid *g = w->vsFlexGrid1;
    EXPECT_EQ(w->windowTitle(), "Price Level");
    EXPECT_EQ(g->TextMatrix(0, 2), "Base Price");
    EXPECT_EQ(g->TextMatrix(0, 3), "Each Additional Leg");
    // In base price order: 12 ($0), 11 ($10), 13 ($22.50).
    EXPECT_EQ(g->TextMatrix(1, 2), "$0.00");
    EXPECT_EQ(g->TextMatrix(1, 3), "$7.50");
    EXPECT_EQ(g->TextMatrix(2, 2), "$10.00");
    EXPECT_TRUE(Type(g, 2, 2, "$12"));
    EXPECT_EQ(g->TextMatrix(2, 2), "$12.00");
    Currency price, rtPrice;
    // Pairs (3, 7) and (5, 9) both link priority 1 to level 11, the row just edited. One write to
    // the level therefore changes both prices and takes a single change number, 101.
    MSAccessLayerKVT::GetZonePairPrice(price, rtPrice, 3, 7, 1);
    EXPECT_EQ(price, Currency::FromLong(12));
    MSAccessLayerKVT::GetZonePairPrice(price, rtPrice, 5, 9, 1);
    EXPECT_EQ(price, Currency::FromLong(12));
    EXPECT_EQ(Counter(116), 101);

    // Text in an amount column is refused, naming the column.
    EXPECT_TRUE(Type(g, 2, 3, "five"));
    EXPECT_EQ(dialogs->Last().text,
              "The Each Additional Leg \"five\" is not an amount of money.  Type an amount "
              "such as 12.50.");
    EXPECT_EQ(g->TextMatrix(2, 3), "$5.00");

    // A new level without amounts stays in the table.
    w->Command1_Click(0);
    // An amount that was never entered shows as empty text, unlike the zero price in row 1, which
    // shows as "$0.00".
    EXPECT_EQ(g->TextMatrix(g->Rows() - 1, 2), "");
    EXPECT_EQ(Count("Prices.kv3", "PriceLevel"), 4);
}

TEST_F(PriorityTest, ListsByListOrderWithTheMoveButtonsByRow) {
    EXPECT_EQ(w->windowTitle(), "Priority Setup");
    EXPECT_EQ(Names(), (QStringList{"Standard", "Rush", "Overnight", "Express"}));
    for (int c : {0, 1, 4})
        EXPECT_TRUE(w->vsFlexGrid1->ColHidden(c)) << c;
    EXPECT_EQ(w->vsFlexGrid1->TextMatrix(0, 2), "Name");
    EXPECT_EQ(w->vsFlexGrid1->TextMatrix(0, 12), "WebEnabled");
    EXPECT_FALSE(w->Command1[0]->isVisible());
    // Rows 1 and 2 both have list order 1, and Up is off on both. Down stays on at row 1 although
    // the row below has the same order. Row 4 is the last, so only Up is left there.
    struct Case {
        int row;
        bool up, down;
    } cases[] = {{1, false, true}, {2, false, true}, {3, true, true}, {4, true, false}};
    for (const Case &c : cases) {
        w->vsFlexGrid1->SetRow(c.row);
        EXPECT_EQ(w->Command1[3]->isEnabled(), c.up) << c.row;
        EXPECT_EQ(w->Command1[4]->isEnabled(), c.down) << c.row;
        EXPECT_EQ(w->vsFlexGrid1->CellBackColor(c.row, 2), QColor(0x00, 0xFF, 0xFF)) << c.row;
    }
    // The loop ended on row 4, so the highlight of row 1 must be gone by now. An invalid QColor
    // means that the cell has no colour of its own, which is not the same as white.
    EXPECT_FALSE(w->vsFlexGrid1->CellBackColor(1, 2).isValid()) << "the row left is unhighlighted";
}

TEST_F(PriorityTest, MovesSwapTheListOrderWithAChangeNumberEachAndKeepTheSelection) {
    w->vsFlexGrid1->SetRow(4);
    w->Command1_Click(3); // Express up past Overnight
    EXPECT_EQ(Names(), (QStringList{"Standard", "Rush", "Express", "Overnight"}));
    EXPECT_EQ(w->vsFlexGrid1->Row(), 3);
    EXPECT_EQ(w->vsFlexGrid1->Col(), 2);
    // Express had list order 3 and Overnight 2, so the swap leaves 2 and 3. The neighbour gets
    // change number 101 and the moved row 102, which pins down the order in which the two rows
    // take their numbers.
    EXPECT_EQ(Stored(5, "ListOrder"), 2);
    EXPECT_EQ(Stored(4, "ListOrder"), 3);
    EXPECT_EQ(Stored(4, "ChangeNumber"), 101);
    EXPECT_EQ(Stored(5, "ChangeNumber"), 102);

    // Neighbours with the same list order: nothing changes in the order.
    w->vsFlexGrid1->SetRow(1);
    w->Command1_Click(4);
    EXPECT_EQ(Names(), (QStringList{"Standard", "Rush", "Express", "Overnight"}));
    EXPECT_EQ(Stored(1, "ListOrder"), 1);
    EXPECT_EQ(Stored(2, "ListOrder"), 1);
    EXPECT_TRUE(dialogs->prompts.empty());
}

TEST_F(PriorityTest, AddNewAndEditsTakeNumbersFromTheCounter) {
    w->Command1_Click(2);
    EXPECT_EQ(w->vsFlexGrid1->Rows(), 6);
    EXPECT_EQ(w->vsFlexGrid1->Row(), 5);
    EXPECT_EQ(w->vsFlexGrid1->Col(), 2);
    // The new row gets list order 5, the same as its grid row, and not 4, which would be one above
    // the highest order in use. The two differ here because Standard and Rush share order 1.
    EXPECT_EQ(Stored(51, "ListOrder"), 5);
    EXPECT_EQ(Stored(51, "ChangeNumber"), 101);
    EXPECT_EQ(Stored(51, "Active"), -1) << "the field's default";

    EXPECT_TRUE(Type(w->vsFlexGrid1, 5, 2, "Same Day"));
    EXPECT_TRUE(Type(w->vsFlexGrid1, 5, 3, "SD"));
    // The add took 101, the name 102 and the code 103. The refused code below takes none, so the
    // counter still stands at 103 at the end.
    EXPECT_EQ(Stored(51, "ChangeNumber"), 103);
    EXPECT_TRUE(Type(w->vsFlexGrid1, 5, 3, "SDAY1"));
    EXPECT_EQ(dialogs->Last().text, "The Code column holds at most 4 characters.");
    EXPECT_EQ(
        File("Prices.kv3")->Scalar("SELECT Code FROM Priority WHERE SerialNumber = 51").ToText(),
        "SD");
    EXPECT_EQ(Counter(114), 103);
}

// The times are spans after a job's release: shown and typed as hours and
// minutes (half an hour is "0:30", not the clock time "12:30:00 AM"), and
// every heading shows whole.
TEST_F(PriorityTest, TimesShowAndTakeHoursAndMinutes) {
    // Times are stored as fractions of a day: 30 / 1440 is half an hour, and 1 + 2 / 24 is 26
    // hours. The decimals in 30.0 and 2.0 matter, since SQLite divides two integers as integers
    // and would store 0 and 1.
    Exec("Prices.kv3", "UPDATE Priority SET DispatchBy = 30.0 / 1440, WarnBy = 0.999999, "
                       "DoneBy = 1 + 2.0 / 24 WHERE SerialNumber = 5");
    w->close();
    ReleaseClosedWindows();
    Open();
    Grid *g = w->vsFlexGrid1;
    const int row = RowOf(g, 2, "Express");
    ASSERT_GT(row, 0);
    EXPECT_EQ(g->TextMatrix(row, 7), "0:30");
    EXPECT_EQ(g->TextMatrix(row, 8), "24:00") << "a hair below a day is a day";
    EXPECT_EQ(g->TextMatrix(row, 9), "26:00");
    EXPECT_EQ(g->TextMatrix(row, 10), "");

    auto stored = [this](const char *field) {
        return File("Prices.kv3")
            ->Scalar(QString("SELECT %1 FROM Priority WHERE SerialNumber = 5").arg(field))
            .ToDate();
    };
    // Hours may run past a day, so "30:05" is 30 * 60 + 5 = 1805 minutes, and a number without a
    // colon counts as hours, so "2" is 120 minutes. The stored days are multiplied by 1440 and
    // compared with a tolerance because most such fractions are not exact in binary.
    const struct {
        const char *typed, *shown;
        double minutes;
    } spans[] = {{"1:45", "1:45", 105}, {"30:05", "30:05", 1805}, {"2", "2:00", 120}};
    for (const auto &s : spans) {
        EXPECT_TRUE(Type(g, row, 9, s.typed));
        EXPECT_EQ(g->TextMatrix(row, 9), s.shown) << s.typed;
        EXPECT_NEAR(stored("DoneBy") * 1440, s.minutes, 1e-6) << s.typed;
    }
    // The last accepted entry left "2:00" in the cell, so each refusal has to bring that text
    // back. The three entries are minutes past 59, a clock time, and no time at all.
    for (const char *refused : {"1:75", "12:30 AM", "soon"}) {
        EXPECT_TRUE(Type(g, row, 9, refused));
        EXPECT_EQ(dialogs->Last().text, "The DoneBy column takes hours and minutes, such as 0:30.")
            << refused;
        EXPECT_EQ(g->TextMatrix(row, 9), "2:00") << refused;
    }

    w->show();
    QHeaderView *header = g->horizontalHeader();
    // The text is measured in the header's own font, so the check does not depend on which font
    // the platform supplies. Hidden columns are skipped because they have no width to compare.
    for (int c = 0; c < g->Cols(); ++c)
        if (!g->ColHidden(c))
            EXPECT_GE(header->sectionSize(c),
                      header->fontMetrics().horizontalAdvance(g->TextMatrix(0, c)) + 8)
                << g->TextMatrix(0, c).toStdString();
}

namespace {
// Another program's refusal of every write to a table, as a full disk or a
// damaged file would refuse it.
void RefuseWrites(const QString &file, const QString &table) {
    // A SQLite trigger answers to one kind of statement, so each kind needs its own; the name
    // takes the kind too, which keeps the two apart. RAISE(ABORT) undoes only the failing
    // statement and leaves an open transaction open, so numbers taken earlier in it come back only
    // if the code under test rolls back.
    for (const char *when : {"INSERT", "UPDATE"})
        SqliteDb::Open(KVTGlobals::DataPath + file)
            ->Exec(QString("CREATE TRIGGER refuse_%1 BEFORE %1 ON %2 BEGIN SELECT "
                           "RAISE(ABORT, 'refused'); END")
                       .arg(when, table));
}
} // namespace

// A row that could not be written gives its numbers back: the counters are
// taken inside the write.
TEST_F(PriorityTest, AWriteThatFailsTakesNoNumber) {
    RefuseWrites("Prices.kv3", "Priority");
    const int32_t change = Counter(114), serial = Counter(114, "SerialNum");
    w->Command1_Click(2);
    EXPECT_EQ(w->vsFlexGrid1->Rows(), 5);
    Type(w->vsFlexGrid1, 1, 2, "Renamed");
    // One message for the failed add and one for the failed rename. The add leaves no row behind,
    // so the grid still has the headings and four priorities.
    EXPECT_EQ(dialogs->Messages().size(), 2);
    EXPECT_EQ(Counter(114), change);
    EXPECT_EQ(Counter(114, "SerialNum"), serial);
}

TEST_F(ZoneNamesTest, AZoneThatCannotBeAddedTakesNoNumber) {
    Open();
    RefuseWrites("Prices.kv3", "ZoneName");
    const int rows = w->vsFlexGrid1->Rows();
    w->Command1_Click(0);
    EXPECT_EQ(w->vsFlexGrid1->Rows(), rows);
    EXPECT_EQ(Counter(115), 100);
    EXPECT_EQ(Counter(115, "SerialNum"), 50);
}

// A time typed into the whole-number Days column is refused and told, as
// every refused entry of these grids is; the stored days stay.
TEST_F(PriorityTest, ATimeTypedIntoTheDaysColumnIsRefusedAndTold) {
    Exec("Prices.kv3", "UPDATE Priority SET Days = 2 WHERE SerialNumber = 5");
    w->close();
    ReleaseClosedWindows();
    Open();
    w->show();
    Grid *g = w->vsFlexGrid1;
    const int row = RowOf(g, 2, "Express");
    const int days = w->Data1->FieldCol("Days");
    ASSERT_GT(row, 0);
    ASSERT_GE(days, 0);
    // Typed on the cell, as a person types: the first key opens its editor.
    ASSERT_TRUE(Typist::Open(w, g));
    g->SetRow(row);
    g->SetCol(days);
    // Cleared so that the list compared below holds only the message for this entry.
    dialogs->prompts.clear();
    // The same text would be a good entry in a time column such as DoneBy. Days is a whole number,
    // so the message gives the range of a 16-bit integer instead.
    Typist::Text("0:35");
    Typist::Press(Qt::Key_Tab);
    EXPECT_TRUE(Typist::Until([&] { return !dialogs->prompts.empty(); }));
    EXPECT_EQ(dialogs->Messages(),
              QStringList{"The Days column takes a whole number from -32768 to 32767."});
    EXPECT_EQ(Stored(5, "Days"), 2);
}
