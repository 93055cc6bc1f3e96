// What printed documents show of a job: destination lines, the stops of a
// trip, the charges and credits, the driver items.
#include "masterdata/JobUtilities.h"
#include <gtest/gtest.h>

using namespace JobUtilities;

namespace {
Currency C(double v) {
    return Currency::FromDouble(v);
}
// The name and address follow from the id, so Stop(7) formats as "D7 - 1 St"; the Addresses check
// further down relies on that.
PrintStop Stop(int32_t id, const QString &contact = QString()) {
    PrintStop s;
    s.DestinationID = id;
    s.ContactPerson = contact;
    s.FullName = QString("D%1").arg(id);
    s.Addr1 = "1 St";
    return s;
}
} // namespace

TEST(JobPrintHelpers, DestinationLines) {
    struct Case {
        QString name, addr1, addr2, city, state, zip, line;
    };
    // Name and first address are joined by " - " even when the address is empty, hence "ACME - ".
    // Later parts bring their separator only when they have text. A city keeps its comma without a
    // state, and a lone state or zip follows the dash directly. Outer spaces are trimmed from each
    // part.
    const Case cases[] = {
        {"ACME", "1 Main St", "", "Springfield", "IL", "62701", "ACME - 1 Main St - Springfield, IL  62701"},
        {"ACME", "1 Main St", "", "", "", "", "ACME - 1 Main St"},
        {"ACME", "1 Main St", "", "Springfield", "", "", "ACME - 1 Main St - Springfield,"},
        {"ACME", "1 Main St", "", "", "", "62701", "ACME - 1 Main St - 62701"},
        {"ACME", "", "", "", "", "", "ACME - "},
        {" ACME ", "1 Main St", " Suite 4 ", "", "IL", "", "ACME - 1 Main St - Suite 4 - IL"},
    };
    for (const Case &c : cases) {
        PrintStop s;
        s.FullName = c.name;
        s.Addr1 = c.addr1;
        s.Addr2 = c.addr2;
        s.City = c.city;
        s.State = c.state;
        s.Zip = c.zip;
        EXPECT_EQ(FormatDestinationLine(s), c.line);
    }
}

TEST(JobPrintHelpers, StopsRoundTripsAndContacts) {
    struct Case {
        std::vector<PrintStop> stops;
        int count;
        bool roundTrip;
        QString lastContact;
    };
    // A round trip needs more than one stop, with the first and last the same. Stop 0 is a removed
    // stop: the fourth row passes four stops and counts three. Its closing stop has no contact, so
    // LastContact stays "Lee" from stop 9 instead of turning blank.
    const Case cases[] = {
        {{Stop(7), Stop(9), Stop(7)}, 3, true, ""},
        {{Stop(7), Stop(9)}, 2, false, ""},
        {{Stop(7)}, 1, false, ""},
        {{Stop(7, "Sam"), Stop(0, "Gone"), Stop(9, "Lee"), Stop(7)}, 3, true, "Lee"},
        {{}, 0, false, ""},
    };
    for (const Case &c : cases) {
        const StopAddresses a = LoadStopAddresses(c.stops);
        EXPECT_EQ(a.StopCount, c.count);
        EXPECT_EQ(a.Addresses.size(), c.count);
        EXPECT_EQ(a.IsRoundTrip, c.roundTrip);
        EXPECT_EQ(a.LastContact, c.lastContact);
    }
    // Contacts runs parallel to Addresses: D9 has no contact and still gets an empty entry, so one
    // index serves both lists.
    const StopAddresses a = LoadStopAddresses({Stop(7, " Sam "), Stop(0), Stop(9)});
    EXPECT_EQ(a.Addresses, QStringList({"D7 - 1 St", "D9 - 1 St"}));
    EXPECT_EQ(a.Contacts, QStringList({"Sam", ""}));
}

TEST(JobPrintHelpers, LineItemsListedAndSummed) {
    // Zero amounts and items whose second field is 0 are left out, even the taxable 99. A blank
    // name prints as "?".
    const LineItemSummary s = SummarizeLineItems({
        PrintLineItem{C(25), 1, "Service fee", "", true},
        PrintLineItem{C(0), 2, "Nothing"},
        PrintLineItem{C(-5), 2, "Coupon"},
        PrintLineItem{C(99), 0, "Removed", "", true},
        PrintLineItem{C(3), 2, " "},
    });
    EXPECT_EQ(s.Lines, QStringList({"Service fee: $25.00", "Coupon: ($5.00)", "?: $3.00"}));
    EXPECT_EQ(s.ServiceFeeLineCount, 1);
    EXPECT_EQ(s.LineCount, 3);
    // 25 + 3; the coupon goes to Credits and keeps its minus sign there.
    EXPECT_EQ(s.Charges, C(28));
    EXPECT_EQ(s.Credits, C(-5));
    EXPECT_EQ(s.TaxableAmount, C(25));
    EXPECT_EQ(s.ServiceFeeTotal, C(25));
    EXPECT_EQ(SummarizeLineItems({}).LineCount, 0);
}

TEST(JobPrintHelpers, DriverItems) {
    // Its driver amount of 12 must not count, because the second field is 0.
    PrintLineItem removed{C(10), 0, "Removed"};
    removed.DriverAmt = C(12);
    PrintLineItem unnamed{C(10), 2};
    unnamed.DriverAmt = C(4);
    unnamed.IsManualDriverAmt = true;
    // The name is blank, so the fourth field, "Run", is listed instead; with both blank the name
    // becomes "Item".
    PrintLineItem named{C(20), 1, "", "Run"};
    named.DriverAmt = C(8);
    PrintLineItem unpaid{C(20), 1, "No pay"};
    const DriverItemSummary s = SummarizeDriverItems({removed, unnamed, named, unpaid});
    EXPECT_EQ(s.ItemCount, 2);
    EXPECT_EQ(s.Names, QStringList({"Item", "Run"}));
    // 4 + 8. The removed item would raise it to 24.
    EXPECT_EQ(s.DriverTotal, C(12));
    EXPECT_EQ(s.DriverAmts, (std::vector<Currency>{C(4), C(8)}));
    EXPECT_EQ(s.IsManual, (std::vector<bool>{true, false}));
    EXPECT_TRUE(s.AnyManual);
}
