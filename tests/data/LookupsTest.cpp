// The price chain and the master-data key lookups on a data folder of
// their own.
#include "data/DataAccessFixture.h"
#include "data/MSAccessLayerKVTLookups.h"
#include "data/MSAccessLayerShared.h"
#include "data/WriteTransaction.h"
#include "data/sfrmCalcC2.h"
#include <functional>

using namespace MSAccessLayerKVT;

namespace {
// A text that does not parse fails the running test yet still returns a value, because a gtest
// ASSERT cannot stand in a function that returns something.
Currency Money(const char *text) {
    Currency c;
    EXPECT_TRUE(Currency::TryParse(text, c)) << text;
    return c;
}

// Each test gets freshly made files with tables but no rows, so row counts are absolute, serials
// written in the SQL meet no existing row, and a counter nobody has used reads 0.
struct PriceLookupsTest : LookupsDataTest {
    int32_t ChangeNumberOf(const QString &table, int32_t serial) const {
        return Rows("Prices.kv3", "SELECT ChangeNumber FROM " + table + " WHERE SerialNumber = ?",
                    {serial})
            .rows.at(0)
            .at(0)
            .ToLong();
    }
};
} // namespace

// The last argument decides what happens to a missing pair: with 0 the look-up only answers 0,
// with 1 it adds the row. Asked for as (3, 7), the pair is kept as ZoneA 7 and ZoneB 3, so both
// orders must lead to that one row.
TEST_F(PriceLookupsTest, ZonePairIsUnorderedAndStoredLargerZoneFirst) {
    EXPECT_EQ(GetZoneGridSerial(3, 7, 0), 0);
    EXPECT_EQ(Count("Prices.kv3", "ZoneGrid"), 0) << "a look-up without Create adds nothing";

    int32_t pair = GetZoneGridSerial(3, 7, 1);
    ASSERT_NE(pair, 0);
    EXPECT_EQ(GetZoneGridSerial(7, 3, 1), pair);
    EXPECT_EQ(GetZoneGridSerial(7, 3, 0), pair);
    EXPECT_EQ(GetZoneGridSerial(3, 7, 0), pair);
    // Rows opens a connection of its own, so it sees the new pair only if the look-up has
    // committed it.
    SqliteResult rows =
        Rows("Prices.kv3", "SELECT ZoneA, ZoneB, Active, SerialNumber, ChangeNumber FROM ZoneGrid");
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0][0].ToLong(), 7);
    EXPECT_EQ(rows.rows[0][1].ToLong(), 3);
    EXPECT_TRUE(rows.rows[0][2].ToBool());
    // The row holds the last numbers counter 117 gave out. Had one of the repeated look-ups taken
    // a number, even the one with Create set, the counter would now be ahead of the row.
    EXPECT_EQ(rows.rows[0][3].ToLong(), Counter(117, "SerialNum"));
    EXPECT_EQ(rows.rows[0][4].ToLong(), Counter(117));

    // A zone paired with itself is an ordinary pair with a row and serial of its own.
    int32_t self = GetZoneGridSerial(5, 5, 1);
    EXPECT_NE(self, 0);
    EXPECT_NE(self, pair);
    EXPECT_EQ(GetZoneGridSerial(5, 5, 0), self);
}

// A price is reached in three steps: the two zones give the pair, the pair and the priority give a
// level, and the level gives the two amounts. Only the first step depends on the order of the
// zones.
TEST_F(PriceLookupsTest, PairPriceIsTheSameWhicheverWayTheZonesCome) {
    int32_t pair = GetZoneGridSerial(7, 3, 1);
    int32_t level = GetPriceLevelSerial(Money("12.5"), Money("8.25"), 1);
    SetZonePriceLevel(pair, 2, level);

    for (auto [a, b] : {std::pair(3, 7), std::pair(7, 3)}) {
        Currency price, rtPrice;
        GetZonePairPrice(price, rtPrice, a, b, 2);
        EXPECT_EQ(price, Money("12.5")) << a << "," << b;
        EXPECT_EQ(rtPrice, Money("8.25")) << a << "," << b;
    }
}

// Each case breaks the chain at a different step, and all of them must end in zero amounts rather
// than an error or a leftover price.
TEST_F(PriceLookupsTest, AMissingLinkAnywhereInTheChainGivesNoPrice) {
    int32_t pair = GetZoneGridSerial(7, 3, 1);
    int32_t level = GetPriceLevelSerial(Money("12.5"), Money("8.25"), 1);
    // Only the row this call adds matters; with no level set for it, the chain ends after the
    // pair.
    int32_t pairWithoutLevel = GetZoneGridSerial(9, 3, 1);
    int32_t pairOfLevelZero = GetZoneGridSerial(9, 7, 1);
    int32_t pairOfMissingLevel = GetZoneGridSerial(9, 9, 1);
    SetZonePriceLevel(pair, 2, level);
    SetZonePriceLevel(pairOfLevelZero, 2, 0);
    // Only one price level exists, so its serial plus 100 leads to no row.
    SetZonePriceLevel(pairOfMissingLevel, 2, level + 100);
    Q_UNUSED(pairWithoutLevel);
    // Counted after the four pairs above are in place, so a fifth one added while pricing zones 1
    // and 2 would show at the end.
    const int64_t pairs = Count("Prices.kv3", "ZoneGrid");

    struct Case {
        const char *what;
        int32_t a, b, priority;
    } cases[] = {
        {"no pair of these zones", 1, 2, 2},    {"no level for this priority", 7, 3, 1},
        {"pair without any level", 9, 3, 2},    {"level 0", 9, 7, 2},
        {"level that does not exist", 9, 9, 2},
    };
    for (const Case &c : cases) {
        // Starting from 99 shows that the call itself clears both amounts; with a zero start,
        // outputs left untouched would pass as well.
        Currency price = Money("99"), rtPrice = Money("99");
        GetZonePairPrice(price, rtPrice, c.a, c.b, c.priority);
        EXPECT_EQ(price, Currency()) << c.what;
        EXPECT_EQ(rtPrice, Currency()) << c.what;
    }
    EXPECT_EQ(Count("Prices.kv3", "ZoneGrid"), pairs) << "pricing creates no pair";
}

TEST_F(PriceLookupsTest, PriceLevelsAreFoundByExactAmountsAndReused) {
    // Serial 0 stands for no price at all, so two zero amounts give it even with Create set. One
    // zero amount beside a real one, as below, is a level like any other.
    EXPECT_EQ(GetPriceLevelSerial(Currency(), Currency(), 1), 0);
    EXPECT_EQ(Count("Prices.kv3", "PriceLevel"), 0) << "level 0/0 is never stored";
    EXPECT_EQ(Counter(116), 0) << "level 0/0 takes no number";

    EXPECT_EQ(GetPriceLevelSerial(Currency(), Money("12.5"), 0), 0);
    int32_t rtOnly = GetPriceLevelSerial(Currency(), Money("12.5"), 1);
    EXPECT_NE(rtOnly, 0);
    int32_t level = GetPriceLevelSerial(Money("12.5"), Money("8.25"), 1);
    EXPECT_NE(level, rtOnly);
    EXPECT_EQ(GetPriceLevelSerial(Money("12.5"), Money("8.25"), 1), level);
    EXPECT_EQ(GetPriceLevelSerial(Money("12.5"), Money("8.25"), 0), level);
    EXPECT_EQ(GetPriceLevelSerial(Money("12.5"), Money("8.2501"), 0), 0)
        << "amounts match to the ten-thousandth";
    // The two rows are 0/12.5 and 12.5/8.25; the repeated look-ups and the one for 8.2501 added
    // nothing.
    EXPECT_EQ(Count("Prices.kv3", "PriceLevel"), 2);

    // An amount stored as a binary fraction (0.1 + 0.2) is the amount 0.3.
    File("Prices.kv3")
        ->Exec("INSERT INTO PriceLevel (SerialNumber, ChangeNumber, Price, RTPrice) "
               "VALUES (500, 1, 0.1 + 0.2, 0)");
    // As binary fractions 0.1 + 0.2 comes to slightly more than 0.3, so a plain comparison would
    // miss the row and, with Create set, add a second level for the same amount.
    EXPECT_EQ(GetPriceLevelSerial(Money("0.3"), Currency(), 1), 500);

    Currency price, rtPrice;
    int16_t found = 0;
    GetPriceLevelPrices(level, price, rtPrice, found);
    EXPECT_EQ(found, -1);
    EXPECT_EQ(price, Money("12.5"));
    EXPECT_EQ(rtPrice, Money("8.25"));
    // The variables still hold 12.5 and 8.25 from the call before, so this also proves that a
    // missing level resets them. The found flag is -1 for yes and 0 for no.
    GetPriceLevelPrices(level + 1000, price, rtPrice, found);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(price, Currency());
    EXPECT_EQ(rtPrice, Currency());
}

TEST_F(PriceLookupsTest, SettingALevelTwiceKeepsOneRowWithANewerChangeNumber) {
    EXPECT_EQ(GetZonePriceLevel(40, 2), 0);
    SetZonePriceLevel(40, 2, 11);
    SqliteResult first =
        Rows("Prices.kv3", "SELECT SerialNumber, ChangeNumber FROM ZonePriorityPrice");
    ASSERT_EQ(first.rows.size(), 1u);
    EXPECT_EQ(GetZonePriceLevel(40, 2), 11);

    // Zone pair 40 and priority 2 together identify the row: a second call changes its level in
    // place, keeping the serial but taking a new change number.
    SetZonePriceLevel(40, 2, 12);
    SqliteResult second =
        Rows("Prices.kv3", "SELECT SerialNumber, ChangeNumber, PriceLevel FROM ZonePriorityPrice");
    ASSERT_EQ(second.rows.size(), 1u);
    EXPECT_EQ(second.rows[0][0].ToLong(), first.rows[0][0].ToLong()) << "same row, same serial";
    EXPECT_GT(second.rows[0][1].ToLong(), first.rows[0][1].ToLong());
    EXPECT_EQ(second.rows[0][2].ToLong(), 12);
    EXPECT_EQ(GetZonePriceLevel(40, 2), 12);

    // A stored level 0 and a missing row both read back as 0, so only the row count can tell that
    // the row was kept.
    SetZonePriceLevel(40, 2, 0);
    EXPECT_EQ(Count("Prices.kv3", "ZonePriorityPrice"), 1) << "level 0 is stored, the row kept";
    EXPECT_EQ(GetZonePriceLevel(40, 2), 0);
    EXPECT_EQ(GetZonePriceLevel(40, 3), 0);
}

TEST_F(PriceLookupsTest, TextKeysAreComparedAsValues) {
    auto prices = File("Prices.kv3");
    prices->Exec("INSERT INTO ZoneName (SerialNumber, Name) VALUES (4, 'O''Hare'), (5, 'North'), "
                 "(6, '50%')");
    // R is the code of priority 2 and also the name of priority 3, so the answer shows which
    // column was searched: the second argument 1 means the code, 0 and 2 the name.
    prices->Exec(
        "INSERT INTO Priority (SerialNumber, Name, Code) VALUES (2, 'Rush', 'R'), (3, 'R', 'X')");
    File("Drivers.kv3")
        ->Exec("INSERT INTO Driver (SerialNumber, DriverCode) VALUES (12, 'JB'), (13, 'J''B')");

    // The look-ups run while this array is being filled, so every row they need must already be in
    // the files.
    struct Case {
        const char *what;
        int32_t got, want;
    } cases[] = {
        {"apostrophe", GetZoneNameSerial("O'Hare"), 4},
        {"case ignored", GetZoneNameSerial("NORTH"), 5},
        {"percent sign is a character", GetZoneNameSerial("50%"), 6},
        {"no wildcard match", GetZoneNameSerial("N%"), 0},
        {"no such zone", GetZoneNameSerial("South"), 0},
        {"priority by code", GetPrioritySerial("R", 1), 2},
        {"priority by name (2)", GetPrioritySerial("R", 2), 3},
        {"priority by name (0)", GetPrioritySerial("Rush", 0), 2},
        {"no such code", GetPrioritySerial("Rush", 1), 0},
        {"driver", GetDriverSerialByCode("jb"), 12},
        {"driver with apostrophe", GetDriverSerialByCode("J'B"), 13},
        {"injection is a value", GetDriverSerialByCode("x' or '1'='1"), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
}

// Case is ignored for every letter, not only for ASCII ones, and the files
// stay plain SQLite (no collation of the program's own in their schema).
TEST_F(PriceLookupsTest, NamesAndCodesIgnoreCaseBeyondAscii) {
    // SQLite's built-in NOCASE folds only the letters A to Z, so these rows would be missed by a
    // look-up that relied on it.
    auto prices = File("Prices.kv3");
    prices->Exec("INSERT INTO ZoneName (SerialNumber, Name) VALUES (7, 'zürich nord'), "
                 "(8, 'Łódź')");
    prices->Exec("INSERT INTO Priority (SerialNumber, Name, Code) VALUES (4, 'éco', 'ÉC')");
    File("Drivers.kv3")->Exec("INSERT INTO Driver (SerialNumber, DriverCode) VALUES (14, 'Ñá')");
    struct Case {
        const char *what;
        int32_t got, want;
    } cases[] = {
        {"zone upper", GetZoneNameSerial("ZÜRICH NORD"), 7},
        {"zone mixed", GetZoneNameSerial("łÓdŹ"), 8},
        {"priority name", GetPrioritySerial("ÉCO", 0), 4},
        {"priority code", GetPrioritySerial("éc", 1), 4},
        {"driver code", GetDriverSerialByCode("ñÁ"), 14},
        {"other letters stay other", GetZoneNameSerial("ZURICH NORD"), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
    // sqlite_master keeps the text of the CREATE statements, so a collation named in a table or
    // index of this file would be found here.
    EXPECT_EQ(prices->Scalar("SELECT count(*) FROM sqlite_master WHERE sql LIKE '%CASEFOLD%'")
                  .ToLong(),
              0);
}

TEST_F(PriceLookupsTest, NextDestinationSequenceWarnsAbove800AndStopsAt999) {
    File("Dests.kv3")
        ->Exec("INSERT INTO Destination (SerialNumber, Sequence, IDSequence) VALUES "
               "(1, 4, 10), (1, 5, 11), (2, 800, 20), (3, 999, 30), (4, 799, 40)");
    // The next sequence is one past the largest stored: 4 and 5 give 6, and a destination without
    // rows starts at 1. 799 gives 800 silently, 800 gives 801 with the message, and 999 stays at
    // 999 although the message counts 1000.
    struct Case {
        int32_t serial;
        int16_t want;
        const char *message; // empty: none
    } cases[] = {
        {9, 1, ""},
        {1, 6, ""},
        {4, 800, ""},
        {2, 801, "You have edited this Destination 801 times.  Contact Tolvane with this message."},
        {3, 999,
         "You have edited this Destination 1000 times.  Contact Tolvane with this message."},
    };
    for (const Case &c : cases) {
        // Prompts pile up over the cases, so each case is measured against the count before its
        // own call.
        size_t before = dialogs->prompts.size();
        int16_t sequence = 0;
        GetNextDestinationSequence(c.serial, sequence);
        EXPECT_EQ(sequence, c.want) << c.serial;
        if (QString(c.message).isEmpty()) {
            EXPECT_EQ(dialogs->prompts.size(), before) << c.serial;
        } else {
            ASSERT_EQ(dialogs->prompts.size(), before + 1) << c.serial;
            EXPECT_EQ(dialogs->Last().text, c.message);
            EXPECT_EQ(dialogs->Last().style, Msg::OKOnly);
        }
    }
}

TEST_F(PriceLookupsTest, DeactivatingOtherVersionsGivesEachItsOwnChangeNumber) {
    File("Dests.kv3")
        ->Exec("INSERT INTO Destination (SerialNumber, Sequence, IDSequence, Active, ChangeNumber) "
               "VALUES (1, 1, 10, -1, 1), (1, 2, 11, -1, 2), (1, 3, 12, -1, 3), (2, 1, 20, -1, 4)");
    // The numbers are taken before the transaction, one per active version;
    // the version beyond them (saved meanwhile elsewhere) takes the spare.
    std::shared_ptr<SqliteDb> db = File("Dests.kv3");
    ASSERT_EQ(CountActiveDestinationVersions(*db, 1), 3);
    std::vector<int32_t> numbers;
    int32_t spare = 0;
    MSAccessLayerShared::GetNextChangeNumber(103, spare);
    // Two versions are to be switched off but only one number goes into the list, so one of them
    // has to fall back on the spare.
    for (int i = 0; i < 1; ++i) {
        int32_t n = 0;
        MSAccessLayerShared::GetNextChangeNumber(103, n);
        numbers.push_back(n);
    }
    {
        WriteTransaction transaction(*db);
        DeactivateOtherDestinationVersions(*db, 1, 3, numbers, spare);
        transaction.Commit();
    }
    SqliteResult rows =
        Rows("Dests.kv3",
             "SELECT IDSequence, Active, ChangeNumber FROM Destination ORDER BY IDSequence");
    ASSERT_EQ(rows.rows.size(), 4u);
    EXPECT_FALSE(rows.rows[0][1].ToBool());
    EXPECT_FALSE(rows.rows[1][1].ToBool());
    EXPECT_TRUE(rows.rows[2][1].ToBool());
    EXPECT_TRUE(rows.rows[3][1].ToBool()) << "another destination is left alone";
    EXPECT_NE(rows.rows[0][2].ToLong(), rows.rows[1][2].ToLong());
    // The listed number was taken after the spare and is therefore the larger. That it still
    // equals the counter shows the deactivation took no further number.
    EXPECT_EQ(std::max(rows.rows[0][2].ToLong(), rows.rows[1][2].ToLong()), Counter(103));
    // The version that stays active keeps its old change number, as does the other destination's
    // row.
    EXPECT_EQ(rows.rows[2][2].ToLong(), 3);
    EXPECT_EQ(rows.rows[3][2].ToLong(), 4);
}

// A row that cannot be added or changed gives its numbers back: they are
// taken inside the look-up's own write.
TEST_F(PriceLookupsTest, AWriteThatFailsTakesNoNumber) {
    // With this row present, setting a level for pair 40 and priority 2 has to change a row, while
    // the other cases have to add one.
    File("Prices.kv3")
        ->Exec("INSERT INTO ZonePriorityPrice (SerialNumber, ChangeNumber, ZoneGrid, Priority, "
               "PriceLevel) VALUES (1, 1, 40, 2, 11)");
    const struct {
        const char *file, *table;
        int16_t counter;
        // Held as a function so that the write runs only once the triggers that refuse it are in
        // place.
        std::function<void()> write;
    } cases[] = {
        {"Prices.kv3", "ZoneGrid", 117, [] { GetZoneGridSerial(3, 7, 1); }},
        {"Prices.kv3", "PriceLevel", 116, [] { GetPriceLevelSerial(Money("1"), Money("2"), 1); }},
        {"Prices.kv3", "ZonePriorityPrice", 118, [] { SetZonePriceLevel(40, 2, 12); }},
        {"Defaults.kv3", "Default", 107, [] { sfrmCalcC2::SetDefault("Refused", "NEWKEY"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        // Trigger names must be unique within a file and three of the tables share Prices.kv3,
        // hence the table in the name. The brackets are needed because Default is an SQL keyword.
        for (const char *when : {"INSERT", "UPDATE"})
            File(c.file)->Exec(QString("CREATE TRIGGER refuse_%1_%2 BEFORE %1 ON [%2] BEGIN "
                                       "SELECT RAISE(ABORT, 'refused'); END")
                                   .arg(when, c.table));
        EXPECT_THROW(c.write(), DataError);
        // Counter gives 0 for a missing row as well, so either way no number has stayed taken.
        EXPECT_EQ(Counter(c.counter), 0);
        EXPECT_EQ(Counter(c.counter, "SerialNum"), 0);
    }
}
