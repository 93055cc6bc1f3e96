// The lookup fields: drop-downs from the caches, the client summary and the
// destination address.
#include "masterdata/FieldUtilities.h"
#include "masterdata/CacheFixture.h"

using namespace FieldUtilities;

namespace {
struct FieldUtilitiesTest : CacheTest {};

// Fills the caller's combo with one row per tag, each showing the text "item" and bound to its
// tag, and returns that same combo. No row is selected here, so a test that needs a choice must
// set the index itself.
DataCombo *ComboWithTags(DataCombo &combo, const std::vector<Value> &tags) {
    DataComboList list;
    list.Fields = {"txt", "tag"};
    for (const Value &tag : tags)
        list.AddRow({Value("item"), tag});
    combo.SetListField("txt");
    combo.SetBoundColumn("tag");
    combo.SetRowSource(list);
    return &combo;
}
} // namespace

TEST_F(FieldUtilitiesTest, ComboListTextHoldsEveryCacheEntryFromTheFirst) {
    // Entries are written as "#number;name" and joined by " |". The last entry of the zone list
    // further down ends without a space, so the one after "#7;" stands for the empty name.
    Exec("Prices.kv3", "INSERT INTO Priority (SerialNumber, Name, ListOrder, Active) VALUES "
                       "(3, 'North', 1, -1), (7, '', 2, -1)");
    SetCounter(114, 2);
    EXPECT_EQ(BuildComboListFromCache(JobDataCacheModule::PriorityCache()), "#3;North |#7; ");
    EXPECT_EQ(BuildComboListFromCache(JobDataCacheModule::DriverCache()), "")
        << "a list never loaded";

    // Serial numbers are Long in the data files: one above 32767 is written
    // whole, not squeezed through 16 bits.
    Exec("Prices.kv3",
         "INSERT INTO ZoneName (SerialNumber, Name) VALUES (0, '(No Zone)'), (40000, 'Far')");
    SetCounter(115, 1);
    // The refresh comes after both the insert and the counter, so that it can find the two new
    // zones.
    JobDataCacheModule::RefreshDataCaches();
    // Cut to a signed 16-bit number, 40000 would come out as -25536.
    EXPECT_EQ(BuildComboListFromCache(JobDataCacheModule::ZoneNameCache()),
              "#0;(No Zone) |#40000;Far");
}

TEST_F(FieldUtilitiesTest, DataComboShowsACachedOrLookedUpDriver) {
    // Driver 7 is not active, so the cached list holds two entries, 0 and 5. Selecting 7 adds a
    // third row with the name looked up. Selecting 99, which has no row, adds a third row reading
    // "Unknown" that still gives back 99 as its number.
    Exec("Drivers.kv3", "INSERT INTO Driver (SerialNumber, DriverName, Active, Available) VALUES "
                        "(0, '(Not Assigned)', -1, -1), (5, 'Zed', -1, -1), (7, 'Gone', 0, -1)");
    SetCounter(106, 4);
    struct Case {
        int32_t selected;
        int wantCount;
        const char *wantText;
    } cases[] = {{0, 2, "(Not Assigned)"}, {5, 2, "Zed"}, {7, 3, "Gone"}, {99, 3, "Unknown"}};
    for (const Case &c : cases) {
        // Each case fills a new combo from the same cache. As 99 follows 7 and again expects three
        // rows, the row added for 7 must not stay behind in the cache.
        DataCombo combo;
        FillDataCombo(&combo, c.selected, JobDataCacheModule::DriverCache());
        EXPECT_EQ(combo.count(), c.wantCount) << c.selected;
        EXPECT_EQ(combo.currentText(), c.wantText) << c.selected;
        EXPECT_EQ(GetDataComboId(&combo), c.selected) << c.selected;
        EXPECT_EQ(combo.itemText(0), "(Not Assigned)") << "the first entry is in the list";
    }
}

TEST_F(FieldUtilitiesTest, DataComboTextIsCutTo50Characters) {
    const QString longName = QString(50, 'A') + "overflow";
    // The arg call replaces both %1 markers, so the two drivers share one name of 58 characters, 8
    // more than is shown.
    Exec("Drivers.kv3", QString("INSERT INTO Driver (SerialNumber, DriverName, Active, Available) "
                                "VALUES (5, '%1', -1, -1), (6, '%1', 0, -1)")
                            .arg(longName));
    SetCounter(106, 1);
    for (int32_t driver : {5, 6}) { // from the cache; looked up as not available
        DataCombo combo;
        FillDataCombo(&combo, driver, JobDataCacheModule::DriverCache());
        EXPECT_EQ(combo.currentText(), QString(50, 'A')) << driver;
        EXPECT_EQ(GetDataComboId(&combo), driver) << driver;
    }
}

TEST_F(FieldUtilitiesTest, ComboIdIsTheBoundNumberOrMinusOne) {
    // A negative or too large number gives the same -1 as no choice, while text that is no number
    // gives 0, the same as a real bound 0. 2000000000 still fits in 32 bits and comes back whole.
    struct Case {
        const char *what;
        Value tag;
        bool choose;
        int32_t want;
    } cases[] = {
        {"nothing chosen", Value::Long(12), false, -1},
        {"bound 12", Value::Long(12), true, 12},
        {"bound 0", Value::Long(0), true, 0},
        {"negative", Value::Long(-3), true, -1},
        {"beyond 32 bits", Value("99999999999"), true, -1},
        {"no number", Value("abc"), true, 0},
        {"large Long", Value::Long(2000000000), true, 2000000000},
    };
    for (const Case &c : cases) {
        DataCombo combo;
        ComboWithTags(combo, {c.tag});
        if (c.choose)
            combo.setCurrentIndex(0);
        EXPECT_EQ(GetDataComboId(&combo), c.want) << c.what;
        // The field starts at 777, so a Null afterwards shows that it was written and not just
        // left alone.
        MemoryField fld(Value::Long(777));
        SetFieldFromDataCombo(&combo, fld);
        // An id of -1 is stored as Null, never as the number -1.
        if (c.want == -1)
            EXPECT_TRUE(fld.GetValue().IsNull()) << c.what;
        else
            EXPECT_EQ(fld.GetValue().ToLong(), c.want) << c.what;
    }
}

TEST_F(FieldUtilitiesTest, ClientSummaryIsAnAddressBlockWithTheClientsRules) {
    // The Nulls of client 2 each have a result to check: Addr2 and Phone drop their lines from the
    // block, leaving no blank ones, and DriverAdjust reads as 0. For client 1 a Null IsCODOnly
    // reads as false.
    Exec("Clients.kv3",
         "INSERT INTO Client (SerialNumber, FirmName, Addr1, Addr2, City, State, Zip, Phone, "
         "IsRefRequired, "
         "IsAcceptedSigRequired, IsCODOnly, DriverAdjust) VALUES "
         "(1, 'Acme', '1 Main St', 'Suite 4', 'Springfield', 'IL', '62701', '2175551234', -1, 0, "
         "NULL, 2.5), "
         "(2, 'Bolt', '9 Elm', NULL, 'Dover', 'DE', '19901', NULL, 0, -1, -1, NULL)");
    struct Case {
        int32_t client;
        const char *text;
        bool ref, sig, cod;
        const char *adjust;
    } cases[] = {
        {1, "Acme\r\n1 Main St\r\nSuite 4\r\nSpringfield, IL 62701\r\n(217) 555-1234", true, false,
         false, "2.5"},
        {2, "Bolt\r\n9 Elm\r\nDover, DE 19901", false, true, true, "0"},
        {0, "", false, false, false, "9.99"},
        {99, "Unknown Client: 99", false, false, false, "9.99"},
    };
    for (const Case &c : cases) {
        // The starting values differ from what a missing client must give: the old text and the
        // true flags have to be overwritten. The adjustment is the exception, as clients 0 and 99
        // leave the caller's 9.99 in place.
        QString text = "old";
        bool ref = true, sig = true, cod = true;
        Currency adjust;
        ASSERT_TRUE(Currency::TryParse("9.99", adjust));
        LoadClientSummary(c.client, text, ref, sig, cod, adjust);
        EXPECT_EQ(text, c.text) << c.client;
        EXPECT_EQ(ref, c.ref) << c.client;
        EXPECT_EQ(sig, c.sig) << c.client;
        EXPECT_EQ(cod, c.cod) << c.client;
        EXPECT_EQ(adjust.ToString(), c.adjust) << c.client;
    }
}

TEST_F(FieldUtilitiesTest, DestinationIsAnAddressBlockWithItsZone) {
    // The city is stored with a trailing space, which must not show up before the comma in the
    // address block.
    Exec("Dests.kv3",
         "INSERT INTO Destination (IDSequence, FullName, Addr1, Addr2, City, State, Zip, Phone, "
         "ZoneNumber) VALUES "
         "(10, 'Dock 5', '2 Pier Rd', NULL, 'Bay City ', 'MI', '48706', '9895550000', 7), "
         "(11, 'Name Only', NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
    QString fullName = "x", text = "x", addr1 = "keep1", addr2 = "keep2", city = "c", state = "s",
            zip = "z";
    int32_t zone = 5;

    // The last argument is matched against IDSequence, and the other arguments are filled in for
    // the caller.
    LoadDestination(fullName, text, addr1, addr2, city, state, zip, zone, 10);
    EXPECT_EQ(fullName, "Dock 5");
    EXPECT_EQ(text, "Dock 5\r\n2 Pier Rd\r\nBay City, MI 48706\r\n(989) 555-0000");
    EXPECT_EQ(addr1, "2 Pier Rd");
    // A Null column of a row that was found clears the caller's value: "keep2" becomes empty.
    EXPECT_EQ(addr2, "");
    EXPECT_EQ(city, "Bay City") << "trimmed in place";
    EXPECT_EQ(zone, 7);

    // The variables still hold destination 10, so zone 7 has to be replaced by 0. With no city,
    // state or zip, the block is the name alone, without a stray comma.
    LoadDestination(fullName, text, addr1, addr2, city, state, zip, zone, 11);
    EXPECT_EQ(text, "Name Only");
    EXPECT_EQ(zone, 0);

    // No row has number 12. The name, text and zone are set even so, but the address line keeps
    // what the caller had, unlike the Null columns of a row that exists.
    addr1 = "keep1";
    LoadDestination(fullName, text, addr1, addr2, city, state, zip, zone, 12);
    EXPECT_EQ(text, "Unknown Destination: 12");
    EXPECT_EQ(fullName, "");
    EXPECT_EQ(addr1, "keep1");
    EXPECT_EQ(zone, 0);

    // The formatter works on the open row itself: it trims the city as well, but leaves out the
    // phone although the row has one.
    Recordset rs;
    MSAccessLayerShared::OpenLinkedRS(rs, "Select * from Destination where IDSequence = 10");
    EXPECT_EQ(FormatDestinationAddress(rs), "Dock 5\r\n2 Pier Rd\r\nBay City, MI 48706")
        << "no phone";
}

TEST_F(FieldUtilitiesTest, ZoneAndPriorityNames) {
    Exec("Prices.kv3", "INSERT INTO ZoneName (SerialNumber, Name) VALUES (3, 'North'), (4, NULL)");
    Exec("Prices.kv3", "INSERT INTO Priority (SerialNumber, Name) VALUES (2, 'Rush')");
    // The names are expected straight after the inserts, with no cache refresh in between. A row
    // with a Null name gives empty text, while a number without a row gives "Unknown" and that
    // number, so the two can be told apart.
    EXPECT_EQ(GetZoneName(3), "North");
    EXPECT_EQ(GetZoneName(4), "");
    EXPECT_EQ(GetZoneName(5), "Unknown Zone: 5");
    EXPECT_EQ(GetPriorityName(2), "Rush");
    EXPECT_EQ(GetPriorityName(-1), "Unknown Priority: -1");
}
