// The Minutes column's rule, one row at a time.
#include "dispatch/DispatchTimeLeft.h"
#include "platform/Value.h"
#include <gtest/gtest.h>

using namespace DispatchTimeLeft;

namespace {
// Computed when called: the date conversion's own constants must be ready.
double Now() {
    return DayCount::FromParts(2026, 12, 14, 12, 0);
}
// Day values count in days, so a minute is 1/1440. Most such fractions are inexact in binary, so
// the cases at exactly 30, 60 and 120 minutes also need the rule to absorb a tiny rounding error.
double MinutesAgo(int m) {
    return Now() - m / 1440.0;
}

PriorityTable Priorities() {
    PriorityTable t;
    t.insert(8, {true, 30, 60, 120});  // dispatch by 0:30, warn by 1:00, done by 2:00
    t.insert(9, {false, 0, 0, 0});     // a time left empty
    // At 121 minutes this row is past 120 but not past 200, so the red expected there shows that
    // the done-by check does not hang on warn-by having passed.
    t.insert(10, {true, 30, 200, 120}); // warned later than it is due
    return t;
}
} // namespace

TEST(DispatchTimeLeftTest, RuleTable) {
    struct Case {
        const char *name;
        int32_t priority;
        int16_t status;
        double released;
        int32_t courier;
        const char *text;
        Tint tint;
        bool notReleased;
        // Defaults to true so that only the row for a status without a text has to set it.
        bool statusShown = true;
    };
    // Ten minutes after Now(). Both statuses tried with it show "Not Rel.", but only 15 also
    // raises the notReleased flag.
    const double future = Now() + 10 / 1440.0;
    // The text is done-by less the minutes since release: 120 - 45 = 75. Each limit is passed only
    // when exceeded, hence the pairs 30/31, 60/61 and 120/121. The dispatch-by limit counts only
    // while courier is 0, so the same 45 minutes are red without one and normal with one.
    const Case cases[] = {
        {"45 minutes, no courier: past dispatch-by", 8, 15, MinutesAgo(45), 0, "75", Tint::Red, false},
        {"45 minutes with a courier", 8, 30, MinutesAgo(45), 5, "75", Tint::Normal, false},
        {"seconds do not count", 8, 30, DayCount::FromParts(2026, 12, 14, 11, 15, 50), 5, "75",
         Tint::Normal, false},
        {"30 minutes, no courier: not yet late", 8, 15, MinutesAgo(30), 0, "90", Tint::Normal, false},
        {"31 minutes, no courier", 8, 15, MinutesAgo(31), 0, "89", Tint::Red, false},
        {"60 minutes: at warn-by", 8, 30, MinutesAgo(60), 5, "60", Tint::Normal, false},
        {"61 minutes: past warn-by", 8, 30, MinutesAgo(61), 5, "59", Tint::Blue, false},
        {"exactly done-by: 0, not red", 8, 30, MinutesAgo(120), 5, "0", Tint::Blue, false},
        {"a minute past done-by", 8, 30, MinutesAgo(121), 5, "-1", Tint::Red, false},
        {"past done-by with warn-by later", 10, 30, MinutesAgo(121), 5, "-1", Tint::Red, false},
        {"status 35 still counts", 8, 35, MinutesAgo(10), 5, "110", Tint::Normal, false},
        {"status 40 is done", 8, 40, MinutesAgo(500), 0, "Done", Tint::Normal, false},
        {"status 45 is done", 8, 45, MinutesAgo(500), 0, "Done", Tint::Normal, false},
        {"status without a text is done", 8, 17, MinutesAgo(500), 0, "Done", Tint::Normal, false,
         false},
        {"no priority", 0, 15, MinutesAgo(500), 0, "", Tint::Normal, false},
        {"priority with an empty time", 9, 15, MinutesAgo(500), 0, "(NA)", Tint::Normal, false},
        {"unknown priority", 77, 15, MinutesAgo(500), 0, "", Tint::Normal, false},
        {"Ready, released later", 8, 15, future, 0, "Not Rel.", Tint::Normal, true},
        {"Paged, released later", 8, 20, future, 0, "Not Rel.", Tint::Normal, false},
        {"no release time", 8, 15, 0, 0, "(NA)", Tint::Normal, false},
    };
    const PriorityTable priorities = Priorities();
    for (const Case &c : cases) {
        RowInputs in;
        in.Priority = c.priority;
        in.Status = c.status;
        in.StatusShown = c.statusShown;
        in.Released = c.released;
        in.Courier = c.courier;
        // A fixed time, the same one the released values were worked out from, keeps the results
        // independent of the clock.
        in.Now = Now();
        const Result r = Rule(in, priorities);
        // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the name
        // tells which row failed.
        EXPECT_EQ(r.Text.toStdString(), c.text) << c.name;
        EXPECT_EQ(int(r.Colour), int(c.tint)) << c.name;
        EXPECT_EQ(r.ShowNotReleased, c.notReleased) << c.name;
    }
}

TEST(DispatchTimeLeftTest, DurationsAndMinuteBoundaries) {
    EXPECT_EQ(WholeMinutes(0, 2.0 / 24), 120);                  // a time of day
    EXPECT_EQ(WholeMinutes(0, 1 + 0.5 / 24), 1440 + 30);         // a day and half an hour
    // Minute boundaries crossed are counted, not elapsed time: one second over 12:00 gives 1,
    // while the 59 seconds below cross none and give 0.
    EXPECT_EQ(WholeMinutes(Now() - 1 / 86400.0, Now()), 1);          // 11:59:59 to 12:00
    EXPECT_EQ(WholeMinutes(Now(), Now() + 59 / 86400.0), 0);         // within one minute
    EXPECT_EQ(WholeMinutes(Now(), Now() - 90 / 1440.0), -90);        // before: negative
}
