// The shared settings of the Default table.
#include "data/DataAccessFixture.h"
#include "data/sfrmCalcC2.h"

using sfrmCalcC2::GetDefault;
using sfrmCalcC2::SetDefault;

namespace {
struct DefaultsTest : LookupsDataTest {
    // The tests read these columns by position: 0 keyword, 1 index, 2 text, 3 serial number, 4
    // change number. Sorting by _rowid_ keeps the rows in the order they were added.
    SqliteResult Settings() const {
        return Rows("Defaults.kv3", "SELECT Keyword, [Index], Text, SerialNumber, ChangeNumber "
                                    "FROM [Default] ORDER BY _rowid_");
    }
    // Inserts directly, bypassing SetDefault, so a test can set up a Null text or a keyword that
    // has no index 0. The change number is fixed at 1.
    void AddRow(const Value &keyword, int index, const Value &text, int serial) const {
        File("Defaults.kv3")
            ->Execute("INSERT INTO [Default] (Keyword, [Index], Text, SerialNumber, ChangeNumber) "
                      "VALUES (?, ?, ?, ?, 1)",
                      {keyword, Value::Integer(int16_t(index)), text, Value::Long(serial)});
    }
};
} // namespace

TEST_F(DefaultsTest, ReadingFindsTheRowOfTheKeywordAndIndex) {
    AddRow("PAGESHORT", 1, "1", 1);
    AddRow("TaxOnInvoi", 0, "-1", 2);
    AddRow("InvMessage", 1, Value(), 3);
    AddRow("O'Brien", 0, "quoted", 4);
    AddRow("SALESITEM", 0, "5", 5);
    AddRow("SALESITEM", 1, "6", 6);

    struct Case {
        const char *keyword;
        std::optional<int16_t> index;
        const char *want;
    } cases[] = {
        {"PAGESHORT", 0, ""}, // only index 1 exists
        {"PAGESHORT", std::nullopt, "1"},
        {"TaxOnInvoi", std::nullopt, "-1"},
        {"taxoninvoi", 0, "-1"}, // keywords compare without case
        {"InvMessage", 1, ""},   // a Null text
        {"O'Brien", std::nullopt, "quoted"},
        {"SALESITEM", 1, "6"},
        {"SALESITEM", std::nullopt, "5"},
        {"NOSUCHKEY", std::nullopt, ""},
        {"x' OR '1'='1", std::nullopt, ""},
    };
    // In a failure message -1 stands for a case that passes no index.
    for (const Case &c : cases)
        EXPECT_EQ(GetDefault(c.keyword, c.index), c.want)
            << c.keyword << " " << c.index.value_or(-1);
}

TEST_F(DefaultsTest, WritingTwiceChangesOneRowWithAHigherChangeNumber) {
    SetDefault("7.5", "TaxRate", 0);
    SqliteResult first = Settings();
    ASSERT_EQ(first.rows.size(), 1u);
    EXPECT_EQ(first.rows[0][0].ToText(), "TaxRate");
    EXPECT_EQ(first.rows[0][1].ToLong(), 0);
    EXPECT_EQ(first.rows[0][2].ToText(), "7.5");
    // The counters of table 107 hold the last numbers given out, so a new row must carry exactly
    // these values.
    EXPECT_EQ(first.rows[0][3].ToLong(), Counter(107, "SerialNum"));
    EXPECT_EQ(first.rows[0][4].ToLong(), Counter(107));

    SetDefault("8", "TaxRate", 0);
    SqliteResult second = Settings();
    ASSERT_EQ(second.rows.size(), 1u);
    EXPECT_EQ(second.rows[0][2].ToText(), "8");
    EXPECT_EQ(second.rows[0][3].ToLong(), first.rows[0][3].ToLong()) << "no new serial number";
    // Only a rise is required, not a step of one.
    EXPECT_GT(second.rows[0][4].ToLong(), first.rows[0][4].ToLong());
    EXPECT_EQ(GetDefault("TaxRate"), "8");

    SetDefault("2", "TaxRate", 1);
    EXPECT_EQ(Settings().rows.size(), 2u) << "another index is another row";
    EXPECT_EQ(GetDefault("TaxRate", 0), "8");
    EXPECT_EQ(GetDefault("TaxRate", 1), "2");
}

TEST_F(DefaultsTest, WritingWithoutAnIndexTakesTheKeywordsFirstRowAndGivesItIndex0) {
    // The keyword's only row has index 3. Writing without an index must find it, change its index
    // to 0 and keep serial number 40 instead of adding a second row.
    AddRow("OPEN4BSNSS", 3, "0", 40);
    SetDefault("1", "OPEN4BSNSS");
    SqliteResult rows = Settings();
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0][1].ToLong(), 0);
    EXPECT_EQ(rows.rows[0][2].ToText(), "1");
    EXPECT_EQ(rows.rows[0][3].ToLong(), 40);

    // With no row to take over, a new one is made, also under index 0.
    SetDefault("x", "NEWKEY");
    EXPECT_EQ(GetDefault("NEWKEY", 0), "x");
}

TEST_F(DefaultsTest, AKeywordTooLongForItsColumnFailsAndWritesNothing) {
    try {
        // The keyword has 11 characters; "OPEN4BSNSS" above, with 10, still fits.
        SetDefault("1", "ELEVENCHARS");
        FAIL() << "no error";
    } catch (const DataError &e) {
        EXPECT_EQ(e.Number, 3163);
    }
    // The error must leave no partial row behind.
    EXPECT_EQ(Settings().rows.size(), 0u);
    EXPECT_EQ(GetDefault("ELEVENCHARS"), "");
}
