// The bound grid: rows of a query shown in a grid, edited cells written
// back by key with a fresh change number, refused cells, added rows and
// database errors.
#include "shared/BoundGrid.h"
#include "data/DataAccessFixture.h"
#include "platform/Grid.h"
#include <QFile>

namespace {
// The same number goes to SetSource and, in the lock test, to OpenDB, so that the shortened busy
// timeout applies to the database the grid writes to.
constexpr int16_t PricesDb = 104;

struct BoundGridTest : LookupsDataTest {
    // Declared before bound, which is built with its address and must be destroyed first.
    Grid grid;
    BoundGrid bound{&grid};

    // The keys 0, 4 and 9 deliberately differ from the order by name, so a mix-up of row and key
    // shows. Sorted by Name the records stand as (No Zone) in row 1, East (key 9) in row 2 and
    // North (key 4) in row 3.
    void SetUp() override {
        LookupsDataTest::SetUp();
        auto prices = File("Prices.kv3");
        prices->Exec("INSERT INTO ZoneName (SerialNumber, ChangeNumber, Name) VALUES "
                     "(0, 1, '(No Zone)'), (4, 2, 'North'), (9, 3, 'East')");
        // DispatchBy is left out and stays null, which gives the refused-cell test a null value to
        // preserve. This is the single Priority record, so it is grid row 1.
        prices->Exec("INSERT INTO Priority (SerialNumber, ChangeNumber, Name, Code, ListOrder, "
                     "Days, Active) VALUES (1, 1, 'Standard', 'STD', 1, 0, -1)");
    }
    // SerialNumber is the key by which edits are written back, and 115 is the counter that
    // supplies their change numbers.
    void OpenZones() {
        bound.SetSource(PricesDb, "Select * from ZoneName order by Name", "SerialNumber", 115);
        ASSERT_TRUE(bound.Refresh());
    }
    // Reads the data file instead of the grid, so an edit that changed the display alone would be
    // caught.
    QString StoredName(int serial) const {
        return File("Prices.kv3")
            ->Scalar("SELECT Name FROM ZoneName WHERE SerialNumber = ?", {Value::Long(serial)})
            .ToText();
    }
};
} // namespace

TEST_F(BoundGridTest, ShowsTheQueryRowsWithFieldHeadingsAndFindsThemByKey) {
    OpenZones();
    // Row 0 holds the headings, so three records make four rows; RecordCount leaves the heading
    // out.
    ASSERT_EQ(grid.Rows(), 4);
    EXPECT_EQ(grid.Cols(), 3);
    EXPECT_EQ(grid.TextMatrix(0, 2), "Name");
    EXPECT_EQ(grid.TextMatrix(1, 2), "(No Zone)");
    EXPECT_EQ(grid.TextMatrix(2, 2), "East");
    EXPECT_EQ(grid.TextMatrix(3, 2), "North");
    EXPECT_EQ(bound.RecordCount(), 3);
    // RowOfKey turns a key into a grid row: key 4 is North, sorted last, hence row 3. Key 5
    // belongs to no record and gives -1.
    EXPECT_EQ(bound.RowOfKey(Value::Long(4)), 3);
    EXPECT_EQ(bound.RowOfKey(Value::Long(5)), -1);
    // Field names match whatever their case, and a row past the end yields null instead of an
    // error.
    EXPECT_EQ(bound.Field(2, "serialnumber").ToLong(), 9);
    EXPECT_TRUE(bound.Field(7, "Name").IsNull());
    grid.SetRow(2);
    EXPECT_EQ(bound.CurrentRow(), 2);
}

TEST_F(BoundGridTest, AnEditedCellIsWrittenByKeyWithAFreshChangeNumber) {
    OpenZones();
    grid.SetTextMatrix(3, 2, "Northwest"); // as the editor commits a typed text
    EXPECT_EQ(StoredName(4), "Northwest");
    // The neighbouring record must keep its name, which shows that the update was limited to the
    // key of the edited row.
    EXPECT_EQ(StoredName(9), "East");
    // One number has to agree in four places: the counter, the bound field, the visible cell in
    // column 1 and the stored record. If the grid kept the old one, it would no longer match the
    // file.
    const int32_t change = Counter(115);
    EXPECT_GT(change, 0);
    EXPECT_EQ(bound.Field(3, "ChangeNumber").ToLong(), change);
    EXPECT_EQ(grid.TextMatrix(3, 1), QString::number(change));
    EXPECT_EQ(File("Prices.kv3")
                  ->Scalar("SELECT ChangeNumber FROM ZoneName WHERE SerialNumber = 4")
                  .ToLong(),
              change);
    EXPECT_TRUE(dialogs->prompts.empty());

    // Without a counter table the row keeps its change number.
    bound.SetSource(PricesDb, "Select * from ZoneName order by Name");
    // SetSource was called without a key field or counter. The edit of row 2 still reaches record
    // 9, so the key has a usable default.
    ASSERT_TRUE(bound.Refresh());
    grid.SetTextMatrix(2, 2, "Eastside");
    EXPECT_EQ(StoredName(9), "Eastside");
    EXPECT_EQ(Counter(115), change);
}

// Every case must give one message, put the old text back in the cell, leave the stored value
// alone and take no change number. The limits are crossed narrowly where that matters: "A name of
// sixteen" has 17 characters against 15, "FIVE5" has 5 against 4, and 40000 exceeds 32767.
TEST_F(BoundGridTest, ACellThatDoesNotFitIsRefusedNamingTheColumnAndItsLimit) {
    struct Case {
        const char *source;
        const char *field;
        const char *heading; // "" keeps the field name
        const char *typed;
        const char *message;
    } cases[] = {
        {"Select * from ZoneName order by Name", "Name", "", "A name of sixteen",
         "The Name column holds at most 15 characters."},
        {"Select * from Priority", "Code", "", "FIVE5",
         "The Code column holds at most 4 characters."},
        {"Select * from Priority", "Days", "", "two",
         "The Days column takes a whole number from -32768 to 32767."},
        {"Select * from Priority", "ListOrder", "", "40000",
         "The ListOrder column takes a whole number from -32768 to 32767."},
        {"Select * from Priority", "DispatchBy", "", "soon",
         "The DispatchBy column takes a time or a date, such as 1:30 PM or 3/4/2026."},
        {"Select * from PriceLevel", "Price", "Base Price", "ten dollars",
         "The Base Price \"ten dollars\" is not an amount of money.  Type an amount such as "
         "12.50."},
        {"Select * from PriceLevel", "Price", "Base Price", "1,5",
         "The Base Price \"1,5\" is not an amount of money.  Type an amount such as 12.50."},
    };
    // The price cases edit row 1 of PriceLevel, so that table needs a record.
    File("Prices.kv3")
        ->Exec("INSERT INTO PriceLevel (SerialNumber, ChangeNumber, Price, RTPrice) "
               "VALUES (3, 1, 12.5, 2)");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Cleared for each case, so that the count of one below belongs to this edit.
        dialogs->prompts.clear();
        bound.SetSource(PricesDb, c.source, "SerialNumber", 114);
        ASSERT_TRUE(bound.Refresh());
        const int col = bound.FieldCol(c.field);
        ASSERT_GE(col, 0);
        // Row 0 is the heading row, so this renames the column without writing a record. The
        // message must then say "Base Price", not the field name Price.
        if (*c.heading)
            grid.SetTextMatrix(0, col, c.heading);
        // The shown text and the stored value are kept separately, since a cell put back on screen
        // does not prove that the file was left alone.
        const QString before = grid.TextMatrix(1, col);
        const Value stored = bound.Field(1, c.field);
        grid.SetTextMatrix(1, col, c.typed);
        ASSERT_EQ(dialogs->prompts.size(), 1u);
        EXPECT_EQ(dialogs->Last().text, c.message);
        EXPECT_EQ(grid.TextMatrix(1, col), before);
        // Reads the table again, so the comparison that follows is with the file and not with
        // values the grid still held.
        bound.Refresh();
        EXPECT_EQ(bound.Field(1, c.field).IsNull(), stored.IsNull());
        // DispatchBy starts out null, so for it the null check above is the whole comparison.
        if (!stored.IsNull()) {
            EXPECT_EQ(bound.Field(1, c.field).ToText(), stored.ToText());
        }
    }
    EXPECT_EQ(Counter(114), 0); // nothing refused took a number
}

TEST_F(BoundGridTest, TypedValuesAreStoredByTheFieldType) {
    bound.SetSource(PricesDb, "Select * from Priority", "SerialNumber", 114);
    ASSERT_TRUE(bound.Refresh());
    grid.SetTextMatrix(1, bound.FieldCol("Days"), "3");
    // Without am or pm, 1:30 is read as morning: 1.5 hours of 24, or 0.0625 of a day. The cell
    // then shows it in full as "1:30:00 AM".
    grid.SetTextMatrix(1, bound.FieldCol("DispatchBy"), "1:30");
    // A tick box is written back at once, just as typed text is.
    grid.SetCellChecked(1, bound.FieldCol("Active"), Grid::Unchecked);
    // Emptied text is stored as null, not as an empty string.
    grid.SetTextMatrix(1, bound.FieldCol("Code"), "");
    auto row = Rows("Prices.kv3", "SELECT Days, DispatchBy, Active, Code FROM Priority");
    EXPECT_EQ(row.At(0, "Days").ToLong(), 3);
    EXPECT_DOUBLE_EQ(row.At(0, "DispatchBy").ToDate(), 1.5 / 24);
    EXPECT_FALSE(row.At(0, "Active").ToBool());
    EXPECT_TRUE(row.At(0, "Code").IsNull());
    // Four accepted edits took four numbers, one for each cell.
    EXPECT_EQ(Counter(114), 4);
    EXPECT_EQ(grid.TextMatrix(1, bound.FieldCol("DispatchBy")), "1:30:00 AM");
}

TEST_F(BoundGridTest, AddRowStoresTheRecordAndAppendsIt) {
    OpenZones();
    // The new record has no name, so this format makes its null visible as "-".
    bound.SetColumnFormat("Name", [](const Value &v) { return v.IsNull() ? "-" : v.ToText(); });
    // The last argument picks the counter: 1 holds the change number and 2 the key. Set to 20 and
    // 11, they hand out 21 and 12 to the next record.
    MSAccessLayerShared::SetChangeCounter(115, 20, 1);
    MSAccessLayerShared::SetChangeCounter(115, 11, 2);
    // The key and the change number come from the zone counter.
    const int row = bound.AddRow({});
    // The new row goes to the end, after the three records, and is not sorted in by name.
    ASSERT_EQ(row, 4);
    EXPECT_EQ(grid.Rows(), 5);
    EXPECT_EQ(bound.Field(row, "SerialNumber").ToLong(), 12);
    EXPECT_EQ(bound.Field(row, "ChangeNumber").ToLong(), 21);
    EXPECT_EQ(grid.TextMatrix(row, 2), "-");
    EXPECT_EQ(Count("Prices.kv3", "ZoneName"), 4);
    // The added row can be edited without a Refresh, because its new key 12 is already known to
    // the grid.
    grid.SetTextMatrix(row, 2, "South");
    EXPECT_EQ(StoredName(12), "South");
}

TEST_F(BoundGridTest, DatabaseErrorsAreReportedAndTheGridKeepsTheStoredValues) {
    OpenZones();
    // Another workstation holds a write lock on the file.
    MSAccessLayerShared::DBHandles(MSAccessLayerKVT::OpenDB(PricesDb))->SetBusyTimeout(20);
    auto other = File("Prices.kv3");
    // The lock is held across the edit and released before the retry. The short busy timeout set
    // above keeps the refused write from holding up the test.
    other->Begin(true);
    grid.SetTextMatrix(3, 2, "Northwest");
    other->Rollback();
    ASSERT_EQ(dialogs->prompts.size(), 1u);
    EXPECT_TRUE(dialogs->Last().text.startsWith("The change to Name was not saved."));
    EXPECT_TRUE(dialogs->Last().text.contains("Another workstation is holding the "))
        << dialogs->Last().text.toStdString();
    EXPECT_EQ(grid.TextMatrix(3, 2), "North");
    EXPECT_EQ(StoredName(4), "North");
    EXPECT_EQ(Counter(115), 0) << "the number is taken inside the write";
    // The next edit goes through.
    grid.SetTextMatrix(3, 2, "Northwest");
    EXPECT_EQ(StoredName(4), "Northwest");

    // A row another workstation removed.
    File("Prices.kv3")->Exec("DELETE FROM ZoneName WHERE SerialNumber = 9");
    // The grid was not refreshed, so East still stands in row 2 although its record is gone. The
    // update finds no key 9, and the cell falls back to its former text.
    grid.SetTextMatrix(2, 2, "Eastern");
    EXPECT_TRUE(dialogs->Last().text.startsWith("This row is no longer in the table"));
    EXPECT_EQ(grid.TextMatrix(2, 2), "East");

    // A data file that is gone: the list keeps its rows.
    MSAccessLayerShared::CloseAllDatabases();
    // Both the open databases and the linked connection are closed first, so that Refresh has to
    // open the file again and meets its absence.
    MSAccessLayerShared::CloseJetConnection(MSAccessLayerShared::LinkedDBConnection());
    ASSERT_TRUE(QFile::remove(DataFile("Prices.kv3")));
    EXPECT_FALSE(bound.Refresh());
    EXPECT_TRUE(dialogs->Last().text.startsWith("The list could not be read."));
    EXPECT_TRUE(dialogs->Last().text.contains("cannot be found"));
    // The heading and three rows remain, East among them, because a failed Refresh does not empty
    // the grid.
    EXPECT_EQ(grid.Rows(), 4);
}
