// The lookup caches reload a list only when its table's counter has grown.
#include "masterdata/CacheFixture.h"
#include "platform/EndProgram.h"
#include <QComboBox>

using namespace JobDataCacheModule;

namespace {
// Turns a cache into plain pairs, so that one comparison checks the ids, the texts and their order
// together.
std::vector<std::pair<int32_t, QString>> EntriesOf(const DataCacheList &cache) {
    std::vector<std::pair<int32_t, QString>> out;
    for (const DataCacheEntry &e : cache.Entries)
        out.emplace_back(e.ID, e.Txt);
    return out;
}
using Entries = std::vector<std::pair<int32_t, QString>>;

// Each list holds rows that must stay out of its cache: driver -1, the inactive driver 7, the
// unavailable driver 8 and the inactive priority 3. ListOrder runs against the serial numbers of
// priorities 1 and 2, so a list sorted by the wrong column shows up.
struct LookupCachesTest : CacheTest {
    void SetUp() override {
        CacheTest::SetUp();
        Exec("Drivers.kv3",
             "INSERT INTO Driver (SerialNumber, DriverName, Active, Available) VALUES "
             "(-1, '(Not in use)', -1, -1), (0, '(Not Assigned)', -1, -1), (5, 'Zed', -1, -1), "
             "(6, 'Amy', -1, -1), (7, 'Gone', 0, -1), (8, 'Busy', -1, 0)");
        Exec("Prices.kv3", "INSERT INTO Priority (SerialNumber, Name, ListOrder, Active) VALUES "
                           "(1, 'Rush', 2, -1), (2, 'Normal', 1, -1), (3, 'Old', 3, 0)");
        Exec("Prices.kv3",
             "INSERT INTO ZoneName (SerialNumber, Name) VALUES (0, '(No Zone)'), (3, 'North'), "
             "(7, 'South')");
    }
};
} // namespace

TEST_F(LookupCachesTest, FirstRefreshLoadsEveryListAndASecondReadsOnlyTheCounters) {
    // Counter 106 stands for Driver, 114 for Priority and 115 for ZoneName, as the log lines below
    // show with 57, 12 and 30.
    SetCounter(106, 57);
    SetCounter(114, 12);
    SetCounter(115, 30);
    EXPECT_FALSE(DataCachesReady());
    RefreshDataCaches();

    EXPECT_TRUE(DataCachesReady());
    // Sorted by name, so Amy (6) comes before Zed (5). Serial number 0 is a choice of its own and
    // stays in the list.
    EXPECT_EQ(EntriesOf(DriverCache()), (Entries{{0, "(Not Assigned)"}, {6, "Amy"}, {5, "Zed"}}));
    EXPECT_EQ(EntriesOf(PriorityCache()), (Entries{{2, "Normal"}, {1, "Rush"}}));
    EXPECT_EQ(EntriesOf(ZoneNameCache()), (Entries{{0, "(No Zone)"}, {3, "North"}, {7, "South"}}));
    // The statement ends at the equals sign: the number of a row missing from the list is appended
    // to it.
    EXPECT_EQ(DriverCache().LookupSql, "Select DriverName as Txt FROM Driver WHERE SerialNumber=");
    EXPECT_EQ(PriorityCache().LookupSql, "Select Name as Txt FROM Priority WHERE SerialNumber=");
    EXPECT_EQ(ZoneNameCache().LookupSql, "Select Name as Txt FROM ZoneName WHERE SerialNumber=");
    EXPECT_EQ(Logged(), (QStringList{"Driver Cache Updated from ChgNum 0 to 57",
                                     "Priority Cache Updated from ChgNum 0 to 12",
                                     "ZoneName Cache Updated from ChgNum 0 to 30"}));
    // One wait window covers all three reloads.
    EXPECT_EQ(waitWindows, QStringList{"Updating data cache..."});
    EXPECT_FALSE(frmWinWait::IsLoaded());

    // The counters still stand at 57, 12 and 30, so nothing is reloaded and neither the log nor
    // the window list grows.
    RefreshDataCaches();
    EXPECT_EQ(Logged().size(), 3);
    EXPECT_EQ(waitWindows.size(), 1) << "no wait window without a reload";
}

TEST_F(LookupCachesTest, OnlyTheListWhoseCounterGrewIsReloaded) {
    SetCounter(106, 57);
    SetCounter(114, 12);
    SetCounter(115, 30);
    RefreshDataCaches();

    // Another workstation renames a zone (its counter grows) and a driver is
    // changed behind the counters' back.
    Exec("Prices.kv3", "UPDATE ZoneName SET Name = 'Northeast' WHERE SerialNumber = 3");
    // No counter is raised for this change. The driver list must therefore still say "Zed" below,
    // which proves that its table was not read again.
    Exec("Drivers.kv3", "UPDATE Driver SET DriverName = 'Zack' WHERE SerialNumber = 5");
    SetCounter(115, 31);
    RefreshDataCaches();

    EXPECT_EQ(EntriesOf(ZoneNameCache()),
              (Entries{{0, "(No Zone)"}, {3, "Northeast"}, {7, "South"}}));
    EXPECT_EQ(EntriesOf(DriverCache()), (Entries{{0, "(Not Assigned)"}, {6, "Amy"}, {5, "Zed"}}));
    // The first three log lines belong to the first refresh.
    EXPECT_EQ(Logged().mid(3), QStringList{"ZoneName Cache Updated from ChgNum 30 to 31"});
    EXPECT_EQ(waitWindows.size(), 2);

    // A counter that goes back (a rebuilt counter file) is no growth.
    SetCounter(106, 40);
    // 40 is below the 57 remembered for drivers, so the log stays at four lines.
    RefreshDataCaches();
    EXPECT_EQ(Logged().size(), 4);
}

TEST_F(LookupCachesTest, ATableWithoutACounterIsNeverLoaded) {
    // Counter 106 is not set at all and 114 is 0. Neither is greater than the 0 a cache starts
    // from, so both lists stay empty although their tables have rows.
    SetCounter(114, 0);
    SetCounter(115, 3);
    RefreshDataCaches();
    RefreshDataCaches();
    EXPECT_TRUE(DriverCache().Entries.empty());
    EXPECT_TRUE(PriorityCache().Entries.empty());
    EXPECT_EQ(Logged(), QStringList{"ZoneName Cache Updated from ChgNum 0 to 3"});

    QComboBox combo;
    // The cache has no entries, so priority 2 can only come from the table, through the cache's
    // LookupSql.
    FillComboFromCache(&combo, 2, PriorityCache());
    ASSERT_EQ(combo.count(), 1) << "only the looked-up selected row";
    EXPECT_EQ(combo.currentText(), "Normal");
    EXPECT_EQ(combo.currentData().toInt(), 2);
}

TEST_F(LookupCachesTest, AListWhoseLoadFailedIsLoadedAgainNextTime) {
    SetCounter(106, 5);
    SetCounter(114, 6);
    SetCounter(115, 7);
    // Lists load in the order Driver, Priority, ZoneName. With the Priority table gone the refresh
    // ends after Driver, and ZoneName is not reached.
    Exec("Prices.kv3", "ALTER TABLE Priority RENAME TO PriorityAway");
    EXPECT_THROW(RefreshDataCaches(), ProgramEnded);
    EXPECT_FALSE(frmWinWait::IsLoaded()) << "the wait window is closed after a failure";
    EXPECT_EQ(Logged(), QStringList{"Driver Cache Updated from ChgNum 0 to 5"});

    Exec("Prices.kv3", "ALTER TABLE PriorityAway RENAME TO Priority");
    RefreshDataCaches();
    // Driver is not logged again because its counter was remembered when it loaded. Priority still
    // starts from 0, so a counter may be remembered only after its load succeeded; otherwise the
    // list would stay empty until the next change.
    EXPECT_EQ(Logged().mid(1), (QStringList{"Priority Cache Updated from ChgNum 0 to 6",
                                            "ZoneName Cache Updated from ChgNum 0 to 7"}));
    // Rush and Normal; the inactive "Old" is left out.
    EXPECT_EQ(PriorityCache().Entries.size(), 2u);
}

TEST_F(LookupCachesTest, ComboSelectsTheCachedEntryOrAddsTheLookedUpOne) {
    SetCounter(106, 1);
    SetCounter(114, 1);
    SetCounter(115, 1);
    // No RefreshDataCaches call comes first, yet the counts below are those of filled lists, so
    // reading a cache or filling the combo must load it. A selection that is not cached is
    // appended: zone 99 follows three zones, giving count 4 and index 3, with the text "Unknown"
    // because no row has that number.
    struct Case {
        const char *what;
        const DataCacheList &cache;
        int32_t selected;
        int wantCount;
        int wantIndex;
        const char *wantText;
    } cases[] = {
        {"zone 0 from the list", ZoneNameCache(), 0, 3, 0, "(No Zone)"},
        {"last entry", ZoneNameCache(), 7, 3, 2, "South"},
        {"no such zone", ZoneNameCache(), 99, 4, 3, "Unknown"},
        {"inactive priority", PriorityCache(), 3, 3, 2, "Old"},
        {"unavailable driver", DriverCache(), 8, 4, 3, "Busy"},
    };
    for (const Case &c : cases) {
        QComboBox combo;
        FillComboFromCache(&combo, c.selected, c.cache);
        EXPECT_EQ(combo.count(), c.wantCount) << c.what;
        EXPECT_EQ(combo.currentIndex(), c.wantIndex) << c.what;
        EXPECT_EQ(combo.currentText(), c.wantText) << c.what;
        // Even the unknown zone keeps its number 99 as data, so the selection still carries the
        // stored value.
        EXPECT_EQ(combo.currentData().toInt(), c.selected) << c.what;
    }
    EXPECT_EQ(ZoneNameCache().Entries.size(), 3u) << "the cache itself does not change";
}
