// The "REQUIRED" marks of the reference, the contact persons and the arrival.
#include "jobs/RequiredMarks.h"
#include <QStringList>
#include <gtest/gtest.h>

using namespace RequiredMarks;

namespace {
// Only the contact is filled; both arrival texts start empty and the red flags keep their
// defaults.
std::vector<StopCells> Stops(const QStringList &contacts) {
    std::vector<StopCells> s;
    for (const QString &c : contacts)
        s.push_back({"", "", c});
    return s;
}
// A star stands for a red cell, so one list comparison checks text and colour together.
QStringList Contacts(const std::vector<StopCells> &s) {
    QStringList out;
    for (const StopCells &c : s)
        out << c.ContactPerson + (c.ContactRed ? "*" : "");
    return out;
}
} // namespace

// A mark is never taken for a real reference: " REQUIRED " and a text of blanks both count as
// missing when one is needed, and the mark is cleared when none is.
TEST(RequiredMarksTest, ReferenceBox) {
    struct Case {
        QString text;
        bool required;
        QString shown;
        bool red;
        bool done;
    } cases[] = {
        {"", true, "REQUIRED", true, false},          {" REQUIRED ", true, "REQUIRED", true, false},
        {"PO 7", true, "PO 7", false, true},          {"REQUIRED", false, "", false, true},
        {"", false, "", false, true},                 {"  ", true, "REQUIRED", true, false},
    };
    for (const Case &c : cases) {
        const ReferenceBox b = ReferenceIndication(c.text, c.required);
        EXPECT_EQ(b.Text, c.shown) << c.text.toStdString();
        EXPECT_EQ(b.Red, c.red) << c.text.toStdString();
        EXPECT_EQ(IsReferenceDone(c.text, c.required), c.done) << c.text.toStdString();
    }
}

TEST(RequiredMarksTest, ContactPersonsAfterTheFirstStopWhenTheClientWantsSignatures) {
    // The first stop stays empty because it needs no contact, Bob loses his blanks, and the last
    // two cells end up marked, whether they were empty or already held the mark.
    std::vector<StopCells> s = Stops({"", " Bob ", "", "REQUIRED"});
    UpdateContactPersons(s, true);
    EXPECT_EQ(Contacts(s), QStringList({"", "Bob", "REQUIRED*", "REQUIRED*"}));
    EXPECT_FALSE(IsContactPersonDone(s, true));
    EXPECT_TRUE(IsContactPersonDone(s, false));

    // The client changed to one without the requirement: the marks go.
    UpdateContactPersons(s, false);
    // Only the marks are removed; the typed name stays.
    EXPECT_EQ(Contacts(s), QStringList({"", "Bob", "", ""}));
    EXPECT_TRUE(IsContactPersonDone(Stops({"", "", ""}), true)); // empty is not the mark

    // A mark sitting on the first stop is cleared even while signatures are wanted.
    std::vector<StopCells> first = Stops({"REQUIRED", "Ann"});
    UpdateContactPersons(first, true);
    EXPECT_EQ(Contacts(first), QStringList({"", "Ann"}));
}

TEST(RequiredMarksTest, OnlyTheLastStopAsksForItsArrival) {
    std::vector<StopCells> s = Stops({"", "", ""});
    s[0].DateArrived = "REQUIRED";
    s[0].TimeArrived = "REQUIRED";
    // The last stop has a date but no time, so only the time gets the mark, and one missing half
    // is enough to turn the arrival red.
    s[2].DateArrived = "12/14/2026";
    UpdateArrivals(s);
    EXPECT_EQ(s[0].DateArrived, "");
    EXPECT_FALSE(s[0].ArrivalRed);
    EXPECT_EQ(s[2].DateArrived, "12/14/2026");
    EXPECT_EQ(s[2].TimeArrived, "REQUIRED");
    EXPECT_TRUE(s[2].ArrivalRed);

    // The last stop removed: the marks move to the new last stop.
    s.pop_back();
    UpdateArrivals(s);
    // This stop was left blank while another followed it; as the last one it now needs both
    // halves.
    EXPECT_EQ(s[1].DateArrived, "REQUIRED");
    EXPECT_EQ(s[1].TimeArrived, "REQUIRED");
    EXPECT_EQ(s[0].DateArrived, "");
}
