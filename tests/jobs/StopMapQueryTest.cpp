// The map query of a stop's address.
#include "jobs/StopMapQuery.h"
#include <QUrlQuery>
#include <gtest/gtest.h>

TEST(StopMapQuery, AddressReachesTheMapAsTyped) {
    StopMapQuery::Address a =
        StopMapQuery::FromStopCells("12 & 14 Main St #5 + Rear", "Salem|OR|97301");
    QUrl url = StopMapQuery::Build("https://maps.example.com/search?key=abc", a);
    // The &, # and + inside the address go out as %26, %23 and %2B. A bare & would end the address
    // value early, a bare # would start the fragment and cut off the city and zip, and a bare +
    // can be read as a space.
    EXPECT_EQ(url.toString(QUrl::FullyEncoded).toStdString(),
              "https://maps.example.com/search?key=abc&searchtype=address"
              "&address=12%20%26%2014%20Main%20St%20%235%20%2B%20Rear&city=Salem&state=OR"
              "&zip=97301");
    QUrlQuery back(url);
    EXPECT_EQ(back.queryItemValue("address", QUrl::FullyDecoded), "12 & 14 Main St #5 + Rear");
    EXPECT_EQ(back.queryItemValue("city", QUrl::FullyDecoded), "Salem");
}

TEST(StopMapQuery, NeedsAnAddressLineAndACityOrZip) {
    struct Case {
        const char *line, *csz;
        bool enough;
    } cases[] = {
        {"1 Main", "|OR|97301", true},
        {"1 Main", "Salem", true},
        {"1 Main", "||", false},
        {"1 Main", "", false},
        {"", "Salem|OR|97301", false},
    };
    // "|OR|97301" passes on the zip alone and "Salem", with no separators, on the city alone.
    for (const Case &c : cases)
        EXPECT_EQ(StopMapQuery::IsEnough(StopMapQuery::FromStopCells(c.line, c.csz)), c.enough)
            << c.line << " " << c.csz;
}
