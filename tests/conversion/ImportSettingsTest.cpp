// The imports of the settings, the priority table, the prices and zones,
// the drivers and the clients, each on its hand-written file, field by field.
#include "ImportFixture.h"
#include "data/MSAccessLayerShared.h"
#include "data/sfrmCalcC2.h"
#include "platform/OpenWrites.h"
#include <QFileInfo>
#include <sqlite3.h>

namespace {
using DayCount::FromParts;

// Times of day are kept as fractions of a day, so this divides by the 1440 minutes of a day and
// prints ten significant digits: 90 gives 0.0625 and 1380 gives 0.9583333333. The expected rows
// are compared as text, so the number of digits has to match the form in which Rows gives a stored
// number.
QString Minutes(int m) {
    return QString::number(m / 1440.0, 'g', 10);
}

TEST_F(ImportTest, SettingsAreCopiedLineByLineUnderTheirRunningNumbers) {
    NewDataFolder();
    // Taken before the import, so the check of 59 added rows holds whatever a new data folder
    // already has in the table.
    const int64_t before = Count("Defaults.kv3", "Default");
    Fixture("Defaults.140");
    Imports::ImportDefaults();
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join("\n").toStdString();
    const QStringList rows =
        Rows("Defaults.kv3", "Keyword, [Index], Text, SerialNumber, ChangeNumber",
             "FROM [Default] WHERE SerialNumber IN (1, 7, 57, 58, 59) ORDER BY SerialNumber");
    // Each row carries its line's number as both serial and change number. A line with only a
    // keyword is stored with index 0 and an empty text, not NULL, and a carriage return and
    // accented letters inside a text come through unchanged.
    EXPECT_EQ(rows, QStringList({"'PRIOR.CAPT'|1|'Standard'|1|1", "'PRIOR.DUNT'|1|'60'|7|7",
                                 "'TaxOnInvoi'|0|'0'|57|57",
                                 QString::fromUtf8("'INVMSG'|0|'Thank you\rCafé – Sunday'|58|58"),
                                 "'ONLYKEY'|0|''|59|59"}));
    EXPECT_EQ(Count("Defaults.kv3", "Default"), before + 59);
    EXPECT_EQ(Counter(107), 59);
    EXPECT_EQ(Counter(107, "SerialNum"), 59);
    // One progress text is expected, and its number is 47 although 59 rows are added, so it can't
    // be read as the final row count.
    EXPECT_EQ(progress, QStringList({"Importing Defaults - Number Done: 47"}));
}

// The fill takes its values from the settings table, so Defaults.140 has to be imported first.
// Running it twice shows that a repeated fill writes slots 3 to 8 again under their own numbers:
// there are still nine rows, and the counters still stand at 8.
TEST_F(ImportTest, PrioritiesAreBuiltFromTheOldSettings) {
    NewDataFolder();
    Fixture("Defaults.140");
    Imports::ImportDefaults();
    for (int run = 1; run <= 2; ++run) {
        // Without this the second run would find the first run's box in the list as well, and the
        // single expected text would not match.
        dialogs->prompts.clear();
        Imports::FillPriorityTable();
        // Shown once however many fixed-time priorities there are.
        EXPECT_EQ(Shown(), QStringList({"All Priorities were imported.  You have at least one "
                                        "that uses fixed times.  Prioritys that use non-relative "
                                        "(fixed) times will need to be edited manually."}));
        const QStringList rows = Rows(
            "Prices.kv3",
            "SerialNumber, ChangeNumber, Name, Code, ListOrder, Days, RelativeTime, DispatchBy, "
            "WarnBy, DoneBy",
            "FROM Priority ORDER BY SerialNumber");
        // The built-in rows 0 to 2 stay as they are; slots 3 to 8 are added.
        ASSERT_EQ(rows.size(), 9);
        // The rows are sorted by serial number and run from 0 to 8 without a gap, so a row's
        // position in the list is also its serial number.
        EXPECT_TRUE(rows[1].startsWith("1|")) << rows[1].toStdString();
        EXPECT_TRUE(rows[1].contains("'STD'"));
        // A relative priority (-1) holds time spans: 'Two Hour' has 90 minutes, 0.0625, as
        // DispatchBy and 1380 minutes, or 23 hours, as DoneBy. Its missing WarnBy is NULL.
        EXPECT_EQ(rows[3], "3|3|'Two Hour'|'2HR'|3|0|-1|" + Minutes(90) + "|NULL|" + Minutes(1380));
        // The row with RelativeTime 0 gets its name, code and days, but its three times stay NULL.
        EXPECT_EQ(rows[4], "4|4|'Next Day'|'ND'|4|1|0|NULL|NULL|NULL");
        EXPECT_EQ(rows[5], "5|5|'Four Hour'|'4HR'|5|0|-1|" + Minutes(120) + "|" + Minutes(180) +
                               "|" + Minutes(240));
        // A DispatchBy of 0 is a real value and is stored as 0; it must not turn into the NULL
        // that stands for a time not given.
        EXPECT_EQ(rows[7], "7|7|'Overnight'|'ON'|7|1|-1|0|NULL|NULL");
        EXPECT_EQ(Counter(114), 8);
        EXPECT_EQ(Counter(114, "SerialNum"), 8);
    }
}

// The fill reads every setting before its batch opens: a read inside the
// batch, which holds Prices.kv3 and the counter file, would keep every other
// workstation's save waiting for as long as another workstation holds
// Defaults.kv3 (and a wait there may neither run window events nor ask).
TEST_F(ImportTest, ThePriorityFillReadsNoSettingWhileItsBatchIsOpen) {
    NewDataFolder();
    Fixture("Defaults.140");
    Imports::ImportDefaults();
    // The trace below is set on this connection's handle, so the connection has to be open before
    // the fill starts.
    sfrmCalcC2::GetDefault("PRIOR.CAPT", 1); // the linked connection opened
    QStringList readInWrite;
    // SQLite takes a plain C function here, which a lambda can become only without captures; the
    // list therefore travels through the context pointer. For a statement event the last argument
    // is the SQL text.
    auto onStatement = [](unsigned, void *context, void *, void *sql) -> int {
        const QString text = QString::fromUtf8(static_cast<const char *>(sql));
        // Asked at the moment the statement starts, so the list shows which files have an open
        // write just then. A read of the settings with an empty list is allowed and isn't
        // recorded.
        const QStringList held = OpenWrites::Held();
        if (text.contains("[Default]") && !held.isEmpty())
            *static_cast<QStringList *>(context) << text + " @ " + held.join(",");
        return 0;
    };
    sqlite3 *linked = MSAccessLayerShared::LinkedDBConnection()->Handle();
    sqlite3_trace_v2(linked, SQLITE_TRACE_STMT, onStatement, &readInWrite);
    Imports::FillPriorityTable();
    // The trace holds a pointer to the local list, so it is taken off before the list goes out of
    // scope; the linked connection may outlive this function.
    sqlite3_trace_v2(linked, 0, nullptr, nullptr);
    EXPECT_TRUE(readInWrite.isEmpty()) << readInWrite.join("\n").toStdString();
    // An empty list of reads would also come from a fill that did nothing; the nine rows show that
    // it ran to its end.
    EXPECT_EQ(Count("Prices.kv3", "Priority"), 9);
}

TEST_F(ImportTest, AMissingDaysSettingEndsThePriorityFillAtItsSlot) {
    NewDataFolder();
    Fixture("Defaults.140");
    QFile file(KVTGlobals::ImportPath + "Defaults.140");
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // Takes out the whole line that gives slot 6 its days. The literal is split after each \x8c
    // because a hex escape runs on over every hex digit that follows, so "\x8c6" would be read as
    // one character instead of two.
    bytes.replace(QByteArray("PRIOR.DAYS\x8c"
                             "6\x8c"
                             "0\r\n"),
                  QByteArray());
    // Emptied before writing, since otherwise old bytes, the removed line among them, would stay
    // in the file.
    file.resize(0);
    file.write(bytes);
    file.close();
    Imports::ImportDefaults();
    // Gives the counter a known start. Slots 3 to 5 are stored before the fill stops at slot 6,
    // yet the counter must still read 2 at the end.
    MSAccessLayerShared::SetChangeCounter(114, 2, 1);
    Imports::FillPriorityTable();
    EXPECT_EQ(
        Shown(),
        QStringList({"Error 13 - Type mismatch in Fill Priority Table.  Import NOT COMPLETE!"}));
    EXPECT_EQ(Rows("Prices.kv3", "SerialNumber, Code", "FROM Priority ORDER BY SerialNumber"),
              QStringList({"0|'(NA)'", "1|'STD'", "2|'RUSH'", "3|'2HR'", "4|'ND'", "5|'4HR'"}));
    EXPECT_EQ(Counter(114), 2);
}

TEST_F(ImportTest, PricesBecomeZonesLevelsPairsAndLinks) {
    NewDataFolder();
    Fixture("Defaults.140");
    Fixture("Prices.140");
    Imports::ImportDefaults();
    Imports::FillPriorityTable();
    // The fill above shows its box about fixed times, which would make the check for no boxes fail
    // in the first run.
    dialogs->prompts.clear();
    // The second run meets the rows of the first and must leave the same zones, levels, pairs and
    // links, with none added twice.
    for (int run = 1; run <= 2; ++run) {
        progress.clear();
        Imports::ImportPrices();
        EXPECT_TRUE(Shown().isEmpty()) << Shown().join("\n").toStdString();
        // Row 0 is there besides the three imported zones. The name with an apostrophe and a
        // percent sign comes through whole; the apostrophe is doubled only in the quoted form in
        // which Rows gives texts.
        EXPECT_EQ(Rows("Prices.kv3", "SerialNumber, Name", "FROM ZoneName ORDER BY SerialNumber"),
                  QStringList({"0|'(No Zone)'", "1|'NORTH'", "2|'SOUTH'", "3|'O''HARE%'"}));
        EXPECT_EQ(Rows("Prices.kv3", "Price, RTPrice", "FROM PriceLevel ORDER BY SerialNumber"),
                  QStringList({"10|5", "15|7.5", "11|5.5", "20|10", "5|7.5", "9|4.5"}));
        // The same pair in either order is one pair, the larger zone first.
        EXPECT_EQ(Rows("Prices.kv3",
                       "ZoneA, ZoneB, DirSensitive, Active, TravelMinutes, DistanceMiles",
                       "FROM ZoneGrid ORDER BY SerialNumber"),
                  QStringList({"2|1|0|-1|25|12.5", "3|1|0|-1|40|0"}));
        // The second line's level of a pair and priority is the one that
        // stays; empty and unknown codes make no link.
        EXPECT_EQ(Rows("Prices.kv3", "z.ZoneA, p.Code, l.Price, l.RTPrice",
                       "FROM ZonePriorityPrice x JOIN ZoneGrid z ON z.SerialNumber = x.ZoneGrid "
                       "JOIN Priority p ON p.SerialNumber = x.Priority JOIN PriceLevel l ON "
                       "l.SerialNumber = x.PriceLevel ORDER BY x.SerialNumber"),
                  QStringList({"2|'2HR'|11|5.5", "2|'ND'|15|7.5", "3|'2HR'|20|10"}));
        EXPECT_EQ(progress,
                  QStringList({"Constructing Zone Priority Price Grids - Number Done: 4"}));
    }
    // Read after both runs, so a second import that numbered its rows afresh would show here as a
    // higher number.
    EXPECT_EQ(Counter(115, "SerialNum"), 3);
    EXPECT_EQ(Counter(118), 8); // every link touched takes a new change number
}

TEST_F(ImportTest, AnEmptyPriceEndsThePriceImportKeepingEarlierLines) {
    NewDataFolder();
    // Every price of the second line's slot 8 is empty.
    QStringList first(33, "0"), second(33, "0");
    // Both lines start with "0" in all 33 fields. Fields 9 to 16 hold the priority codes and are
    // emptied, so no priority has to exist for this import.
    for (QStringList *f : {&first, &second}) {
        (*f)[2] = (*f)[4] = (*f)[5] = (*f)[6] = "";
        for (int code = 9; code < 17; ++code)
            (*f)[code] = "";
    }
    first[0] = second[0] = "EAST";
    first[1] = "WEST";
    second[1] = "MID";
    // The one field that makes the import fail. A "0" is a valid price, but an empty text can't be
    // turned into a number and ends the import with error 13.
    second[32] = "";
    ImportFile("Prices.140", {first.join('|'), second.join('|')});
    Imports::ImportPrices();
    EXPECT_EQ(Shown(),
              QStringList({"Error 13 - Type mismatch in Import Prices.  Import NOT COMPLETE!"}));
    EXPECT_EQ(Rows("Prices.kv3", "Name", "FROM ZoneName WHERE SerialNumber > 0 ORDER BY 1"),
              QStringList({"'EAST'", "'MID'", "'WEST'"}));
    // The zones of both lines are stored, but even the first line's pair of EAST and WEST is
    // missing: the import stops before it writes a pair.
    EXPECT_EQ(Count("Prices.kv3", "ZoneGrid"), 0);
}

// A zone named in capitals on one line and in small letters on another is
// one zone, accented letters included, as every other zone lookup finds it.
TEST_F(ImportTest, ZoneNamesDifferingInCaseAreOneZone) {
    NewDataFolder();
    QStringList first(33, "0"), second(33, "0");
    for (QStringList *f : {&first, &second}) {
        (*f)[2] = (*f)[4] = (*f)[5] = (*f)[6] = "";
        for (int code = 9; code < 17; ++code)
            (*f)[code] = "";
    }
    // The names are written as UTF-8 bytes, a capital and a small accented E. SQLite's own NOCASE
    // compares only the letters A to Z without case and would keep these two apart, giving three
    // zones instead of two.
    first[0] = QString::fromUtf8("\xc3\x89TOILE");
    first[1] = "WEST";
    second[0] = QString::fromUtf8("\xc3\xa9toile");
    second[1] = "west";
    ImportFile("Prices.140", {first.join('|'), second.join('|')});
    Imports::ImportPrices();
    // Only the number of names is checked, so it is left open which of the two spellings is
    // stored.
    EXPECT_EQ(Rows("Prices.kv3", "Name", "FROM ZoneName WHERE SerialNumber > 0 ORDER BY 1").size(),
              2);
    // Both lines name the same two zones once case is set aside, so they share one pair.
    EXPECT_EQ(Count("Prices.kv3", "ZoneGrid"), 1);
}

TEST_F(ImportTest, DriversAreNumberedByTheirLines) {
    NewDataFolder();
    Fixture("Drivers.140");
    Imports::ImportDrivers();
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join("\n").toStdString();
    EXPECT_EQ(Count("Drivers.kv3", "Driver"), 4); // the built-in rows -1 and 0 stay
    EXPECT_EQ(
        Rows("Drivers.kv3",
             "SerialNumber, ChangeNumber, DriverCode, DriverName, Addr1, Addr2, City, State, "
             "Zip, Phone, Pager, Active, Available, Spare3, Spare4, Rate, Spare5, License, SSN",
             "FROM Driver WHERE SerialNumber > 0 ORDER BY SerialNumber"),
        QStringList({"1|1|'AB'|'Al Baker'|'1 Main St'|'Suite 2'|'Springfield'|'IL'|'62701'|"
                     "'2175551234'|'2175559876'|-1|-1|3|4|12.5|1.25|NULL|NULL",
                     "2|2|'CD'|'Cy Dee'|'9 Elm'|''|''|'MO'|'63101'|''|''|0|0|0|0|0|0|NULL|"
                     "NULL"}));
    // The two built-in rows have numbers below 1 and take nothing from the counter; it ends at the
    // number of imported lines.
    EXPECT_EQ(Counter(106), 2);
    EXPECT_EQ(Counter(106, "SerialNum"), 2);
}

// Clients fill the older layout: on a new data folder through a temporary
// file of that layout and the 3.3a conversion's steps, on an older data
// folder in place.
TEST_F(ImportTest, ClientsLandInANewDataFolder) {
    NewDataFolder();
    // Noted before the import, because the detour through the older layout must leave the table
    // with the same columns it had.
    const QStringList columns = Columns("Clients.kv3", "Client");
    Fixture("Clients.140");
    Imports::ImportClients();
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join("\n").toStdString();
    EXPECT_EQ(Columns("Clients.kv3", "Client"), columns);
    EXPECT_FALSE(QFileInfo::exists(dataPath + "ImportStageClient.tmp"));
    // Sorting by change number gives the order of the import. The serial numbers 5, 9 and 7 are
    // not running numbers, unlike those of the drivers.
    EXPECT_EQ(
        Rows("Clients.kv3",
             "SerialNumber, ChangeNumber, FirmName, Addr1, Addr2, City, State, Zip, Phone, Fax, "
             "Contact, IsWeekPay, IsDiscountAmt, IsRefRequired, IsSortByRef, IsDiscountRate, "
             "IsDatesOnInvoice, IsPageInvWhenRefChanges, IsAcceptedSigRequired, IsCODOnly, "
             "IsDiscountRunOnly, Discount, DriverAdjust, EmailAddress",
             "FROM Client ORDER BY ChangeNumber"),
        QStringList({"5|1|'Acme Law'|'12 Oak Rd'|''|'Peoria'|'IL'|'61602'|'3095550001'|"
                     "'3095550002'|'Pat'|-1|0|-1|-1|0|0|0|-1|0|0|5|-1.5|''",
                     "9|2|'Bolt Print'|'12 Oak Rd'|''|'Peoria'|'IL'|'61602'|'3095550001'|"
                     "'3095550002'|'Pat'|-1|0|-1|0|0|0|0|0|-1|0|5|-1.5|''",
                     "7|3|'Cobb & Co'|'12 Oak Rd'|''|'Peoria'|'IL'|'61602'|'3095550001'|"
                     "'3095550002'|'Pat'|-1|0|-1|-1|-1|-1|-1|-1|-1|0|5|-1.5|''"}));
    EXPECT_EQ(Counter(105), 3);
    // The counter goes to the highest serial number, 9, not to the last one imported, 7. Otherwise
    // a client added later could be given a number already in use.
    EXPECT_EQ(Counter(105, "SerialNum"), 9);
}

TEST_F(ImportTest, ClientsFillAnOlderDataFolderInPlace) {
    OlderDataFolder();
    Fixture("Clients.140");
    Imports::ImportClients();
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join("\n").toStdString();
    // Serial numbers, change numbers and the shared flags agree with those in the new data folder.
    // Fields such as TVNCode, Schedule and TopDest0 are checked only here.
    EXPECT_EQ(Rows("Clients.kv3",
                   "SerialNumber, ChangeNumber, IsSortByRef, IsCODOnly, IsDiscountRunOnly, "
                   "TVNCode, SalesPerson, Schedule, DestinationID, TopDest0, TopDest9, "
                   "EmailAddress, AutoEmailAddress",
                   "FROM Client ORDER BY ChangeNumber"),
              QStringList({"5|1|-1|0|0|'ABC'|'Sam'|'Mon'|12|21|30|''|''",
                           "9|2|0|-1|0|'ABC'|'Sam'|'Mon'|0|21|30|''|''",
                           "7|3|-1|-1|0|'ABC'|'Sam'|'Mon'|4|21|30|''|''"}));
}

} // namespace
