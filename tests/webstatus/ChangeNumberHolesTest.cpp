// The change-number hole tracker without a server: registering numbers,
// the jump rule, opening the hole rows on a local table, plugging and
// expiring.
#include "data/DataAccessFixture.h"
#include "shared/SharedVars.h"
#include "webstatus/ChangeNumberHoles.h"
#include <algorithm>

namespace {
// Copies the numbers of a table's open holes and sorts them, so the tests compare which holes
// exist and do not depend on the order the tracker keeps them in.
std::vector<int32_t> HoleNumbers(ChangeNumberTables &t, const QString &table) {
    std::vector<int32_t> out;
    for (const ChangeNumberHole &h : ChangeNumberHoles::Entry(t, table).Holes)
        out.push_back(h.ChangeNumber);
    std::sort(out.begin(), out.end());
    return out;
}
// Both ends are included: Range(501, 599) gives 99 numbers. A from above to gives an empty list.
std::vector<int32_t> Range(int32_t from, int32_t to) {
    std::vector<int32_t> v;
    for (int32_t i = from; i <= to; ++i)
        v.push_back(i);
    return v;
}
} // namespace

TEST(ChangeNumberHoles, RegisterCases) {
    struct Case {
        const char *name;
        std::vector<int32_t> registered;
        int32_t lastChange;
        std::vector<int32_t> holes;
    };
    // A gap is what lies strictly between two registered numbers: 11 then 14 leaves 12 and 13. The
    // 500/600 and 500/601 cases sit on either side of the limit, and past it LastChange still
    // moves on to 601. In the last case 20 to 25 opens 21 to 24; the later 22 is below LastChange,
    // so it neither lowers it nor closes hole 22.
    const Case cases[] = {
        {"first number sets the base, however large", {900000}, 900000, {}},
        {"steps over become holes", {10, 11, 14, 15}, 15, {12, 13}},
        {"a step of 100 registers 99 holes", {500, 600}, 600, Range(501, 599)},
        {"a step of 101 registers none", {500, 601}, 601, {}},
        {"equal or lower changes nothing", {20, 25, 25, 22}, 25, {21, 22, 23, 24}},
    };
    for (const Case &c : cases) {
        // Each case registers under the same name, "Job", so it needs fresh tables or the base and
        // holes of the case before would carry over.
        ChangeNumberTables t;
        ChangeNumberHoles::InitChangeNumberTables(t);
        for (int32_t n : c.registered)
            ChangeNumberHoles::RegisterChangeNumber(t, "Job", n);
        EXPECT_EQ(ChangeNumberHoles::Entry(t, "Job").LastChange, c.lastChange) << c.name;
        EXPECT_EQ(HoleNumbers(t, "Job"), c.holes) << c.name;
    }
}

TEST(ChangeNumberHoles, EntriesAreKeptPerTableInOrderMet) {
    ChangeNumberTables t;
    ChangeNumberHoles::InitChangeNumberTables(t);
    // Looking up an unknown name adds it, and positions count from 1. The repeated lookup of "Job"
    // below must return 1 again instead of adding a second entry.
    EXPECT_EQ(ChangeNumberHoles::FindTableIndex(t, "Job"), 1);
    EXPECT_EQ(ChangeNumberHoles::FindTableIndex(t, "Client"), 2);
    EXPECT_EQ(ChangeNumberHoles::FindTableIndex(t, "Job"), 1);
    EXPECT_FALSE(ChangeNumberHoles::IsTableInitialized(t, "Version"));
    ChangeNumberHoles::MarkTableInitialized(t, "Version");
    EXPECT_TRUE(ChangeNumberHoles::IsTableInitialized(t, "Version"));
    EXPECT_EQ(t.Entries.size(), 3u);
    // A server result listed highest first is registered in ascending order.
    ChangeNumberHoles::RegisterRecordsetChangeNumbers(t, "Client", {9, 7, 4});
    // In ascending order 4 sets the base, 7 leaves 5 and 6, and 9 leaves 8. Taken as listed, 9
    // would set the base and the lower 7 and 4 would open nothing.
    EXPECT_EQ(HoleNumbers(t, "Client"), (std::vector<int32_t>{5, 6, 8}));
}

struct HoleRowsTest : LookupsDataTest {
    ChangeNumberTables t;
    QStringList logged;
    void SetUp() override {
        LookupsDataTest::SetUp();
        // The checks on reports read them back from the log file, so logging to file must be on.
        // The flag is global and outlives the fixture, which is why TearDown clears it.
        KVTGlobals::LogToFile = true;
        ChangeNumberHoles::InitChangeNumberTables(t);
    }
    void TearDown() override {
        KVTGlobals::LogToFile = false;
        LookupsDataTest::TearDown();
    }
    // Writes the row straight to the data file without telling the tracker, so a test can place a
    // row on a number the tracker holds as a hole.
    void AddZone(int32_t serial, int32_t change) {
        File("Prices.kv3")->Execute("INSERT INTO ZoneName (SerialNumber, ChangeNumber, Name) "
                                    "VALUES (?, ?, ?)",
                                    {Value::Long(serial), Value::Long(change),
                                     Value::Text("Z" + QString::number(serial))});
    }
    // Looks once for rows that fill the table's holes and returns their key values, not their
    // serial numbers. A call is not a neutral read: it counts as a try against each hole and can
    // expire some.
    std::vector<int32_t> Open(const QString &table = "ZoneName") {
        Recordset rs;
        ChangeNumberHoles::OpenHoleRecords(
            rs, MSAccessLayerShared::OpenLinkedConnection(MSAccessLayerShared::LinkedDBPath()), t,
            table);
        std::vector<int32_t> keys;
        for (; !rs.Eof(); rs.MoveNext())
            keys.push_back(rs.Field(ChangeNumberHoles::KeyColumn(table)).ToLong());
        return keys;
    }
    // A log that cannot be opened reads as empty text, so a check for an expected message then
    // fails.
    QString Log() {
        QFile f(dataPath + "MessageLog.txt");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(HoleRowsTest, FetchPlugAndExpire) {
    AddZone(1, 10);
    AddZone(2, 13);
    // Going from 10 to 15 opens 11 to 14. Of the two rows, only the one at 13 falls in a hole; the
    // one at 10 is the base and must not be returned.
    for (int32_t n : {10, 15})
        ChangeNumberHoles::RegisterChangeNumber(t, "ZoneName", n);
    ASSERT_EQ(HoleNumbers(t, "ZoneName"), (std::vector<int32_t>{11, 12, 13, 14}));

    // Each look counts a try; the row at 13 is found every time.
    EXPECT_EQ(Open(), std::vector<int32_t>{13});
    EXPECT_EQ(Open(), std::vector<int32_t>{13});
    EXPECT_EQ(Open(), std::vector<int32_t>{13});
    EXPECT_EQ(HoleNumbers(t, "ZoneName"), (std::vector<int32_t>{11, 12, 13, 14}));
    // The fourth look drops the holes no row carries; 13 stays until sent.
    EXPECT_EQ(Open(), std::vector<int32_t>{13});
    EXPECT_EQ(HoleNumbers(t, "ZoneName"), std::vector<int32_t>{13});
    int32_t last = 0, count = 0, plugged = 0, expired = 0;
    ChangeNumberHoles::GetTableHoleStats(t, "ZoneName", last, count, plugged, expired);
    // In order: last change 15, one hole still open (13), none plugged, three expired (11, 12 and
    // 14).
    EXPECT_EQ(std::vector<int32_t>({last, count, plugged, expired}),
              std::vector<int32_t>({15, 1, 0, 3}));

    ChangeNumberHoles::PlugHole(t, "ZoneName", 13);
    EXPECT_TRUE(Log().contains("Hole 13 for table ZoneName plugged."));
    // The hole is already gone, so this second call only logs. The counts below show it: plugged
    // stays at 1 and the open holes at 0.
    ChangeNumberHoles::PlugHole(t, "ZoneName", 13);
    EXPECT_TRUE(Log().contains("Plugged Unregistered Hole 13 for table ZoneName."));
    ChangeNumberHoles::GetTableHoleStats(t, "ZoneName", last, count, plugged, expired);
    EXPECT_EQ(std::vector<int32_t>({last, count, plugged, expired}),
              std::vector<int32_t>({15, 0, 1, 3}));
}

TEST_F(HoleRowsTest, TablesWithoutHolesAndTheSpecialNames) {
    // No holes: an empty result, and the entry is made.
    EXPECT_TRUE(Open("Default").empty());
    EXPECT_EQ(ChangeNumberHoles::FindTableIndex(t, "Default"), 1);
    // Version is keyed by RecordNumber.
    File("Defaults.kv3")->Execute("INSERT INTO Version (RecordNumber, VersionNum) VALUES (5, '3.4f')");
    ChangeNumberHoles::RegisterChangeNumber(t, "Version", 4);
    // 4 sets the base and 6 leaves hole 5, which the row with RecordNumber 5 fills.
    ChangeNumberHoles::RegisterChangeNumber(t, "Version", 6);
    EXPECT_EQ(Open("Version"), std::vector<int32_t>{5});
    // A jump of more than 100 is reported, not tracked.
    ChangeNumberHoles::RegisterChangeNumber(t, "Version", 500);
    EXPECT_TRUE(Log().contains("Large change number jump from 6 to 500 in table Version"));
}
