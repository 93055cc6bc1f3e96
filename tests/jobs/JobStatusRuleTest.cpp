// The job status rule and the contact-person refusal memory.
#include "jobs/JobStatusRule.h"
#include "platform/Value.h"
#include <gtest/gtest.h>

using namespace JobStatusRule;

namespace {
// Checks how a job's status follows from what its window holds, and how a refusal for a missing
// contact person is remembered. The status test is driven by a table: every row starts from the
// same complete job, changes it, and names the status and the two flags expected. The refusal test
// is a sequence instead, with one memory carried through its steps, so their order matters.
// Amounts are given in cents and turned into the scaled units of Currency.
Currency Cents(int64_t c) {
    // Currency counts in ten-thousandths, so a cent is 100 units: Cents(2000) is 200000, or
    // $20.00.
    return Currency::FromScaled(c * 100);
}

// A job with every core fact there, dispatched, both stops arrived,
// contacts done and priced at $20.00: done (50).
JobStatusInputs DoneJob() {
    JobStatusInputs in;
    in.CallInDateTime = DayCount::FromParts(2026, 12, 14, 9, 0);
    in.ReleaseDateTime = DayCount::FromParts(2026, 12, 14, 9, 5);
    in.DispatchDateTime = DayCount::FromParts(2026, 12, 14, 9, 10);
    in.ClientNumber = 7;
    // Two is the fewest that counts as a complete job; the table shows one active stop falling
    // back to Entered.
    in.ActiveStops = 2;
    // Must be above 0: both 0 (Not Assigned) and -1 (no driver) leave the job at Entered.
    in.DriverId = 3;
    in.FirstStopArrived = true;
    in.LastStopArrived = true;
    in.TotalCharges = Cents(2000);
    return in;
}

struct Case {
    const char *name;
    // A plain function pointer, so the lambdas in the table cannot capture and may work only on
    // the inputs they are given.
    void (*change)(JobStatusInputs &);
    int16_t status;
    // Both flags default to false, so a row names them only when one is expected. They are filled
    // by position: a C.O.D. hold has to write false for this one first.
    bool contactMissing = false;
    bool codHold = false;
};

// The statuses are checked in stages, and a row shows the stage at which its change stops the job.
const Case Cases[] = {
    {"everything there", [](JobStatusInputs &) {}, Done},
    {"one active stop", [](JobStatusInputs &in) { in.ActiveStops = 1; }, Entered},
    {"no call-in", [](JobStatusInputs &in) { in.CallInDateTime = 0; }, Entered},
    {"no release", [](JobStatusInputs &in) { in.ReleaseDateTime = 0; }, Entered},
    {"client 0", [](JobStatusInputs &in) { in.ClientNumber = 0; }, Entered},
    {"paged, not acknowledged",
     [](JobStatusInputs &in) { in.PagedStamp = "12/14/2026 9:30:00 AM"; }, PagedNotAcknowledged},
    {"paged and acknowledged",
     [](JobStatusInputs &in) {
         in.PagedStamp = "12/14/2026 9:30:00 AM";
         in.AcknowledgedStamp = "12/14/2026 9:31:00 AM";
     },
     Done},
    {"paged, core facts missing",
     [](JobStatusInputs &in) {
         in.PagedStamp = "x";
         // One active stop wins over the unanswered page: missing core facts give Entered before
         // paging is looked at.
         in.ActiveStops = 1;
     },
     Entered},
    {"driver (Not Assigned)", [](JobStatusInputs &in) { in.DriverId = 0; }, Entered},
    {"no driver", [](JobStatusInputs &in) { in.DriverId = -1; }, Entered},
    {"no dispatch time", [](JobStatusInputs &in) { in.DispatchDateTime = 0; }, Entered},
    {"dispatched, nothing arrived",
     [](JobStatusInputs &in) {
         // Both arrivals must be cleared, because the last stop's arrival alone is enough to carry
         // a job to Done, as a row below shows.
         in.FirstStopArrived = false;
         in.LastStopArrived = false;
     },
     Dispatched},
    {"first arrived", [](JobStatusInputs &in) { in.LastStopArrived = false; }, FirstStopArrived},
    {"last arrived, not the first", [](JobStatusInputs &in) { in.FirstStopArrived = false; },
     Done},
    {"contact person missing", [](JobStatusInputs &in) { in.ContactPersonDone = false; },
     LastStopArrived, true},
    {"zero charges", [](JobStatusInputs &in) { in.TotalCharges = Currency(); },
     ContactsComplete},
    {"zero charges, finish with zero",
     [](JobStatusInputs &in) {
         in.TotalCharges = Currency();
         // The tick makes a total of zero acceptable; without it the same job stays at
         // ContactsComplete.
         in.FinishWithZeroTotal = true;
     },
     Done},
    {"a leg not priced", [](JobStatusInputs &in) { in.AllRunsPriced = false; }, ContactsComplete},
    {"zero total ticked, a leg not priced",
     [](JobStatusInputs &in) {
         in.TotalCharges = Currency();
         in.FinishWithZeroTotal = true;
         // The tick excuses the zero total only, so a leg without a price still holds the job
         // back.
         in.AllRunsPriced = false;
     },
     ContactsComplete},
    {"C.O.D. paid exactly",
     [](JobStatusInputs &in) {
         in.COD = true;
         // Credits equal to the charges are enough: 2000 against 2000 is Done, 1999 is held at
         // Priced, and 2001 is Done again.
         in.TotalCredits = Cents(2000);
     },
     Done},
    {"C.O.D. one cent short",
     [](JobStatusInputs &in) {
         in.COD = true;
         in.TotalCredits = Cents(1999);
     },
     Priced, false, true},
    {"C.O.D. overpaid",
     [](JobStatusInputs &in) {
         in.COD = true;
         in.TotalCredits = Cents(2001);
     },
     Done},
    {"C.O.D. nothing paid", [](JobStatusInputs &in) { in.COD = true; }, Priced, false, true},
};
} // namespace

TEST(JobStatusRuleTest, DerivesTheStatusFromTheWindowsContents) {
    for (const Case &c : Cases) {
        JobStatusInputs in = DoneJob();
        c.change(in);
        const JobStatus s = Derive(in);
        EXPECT_EQ(s.Status, c.status) << c.name;
        EXPECT_EQ(s.ContactPersonMissing, c.contactMissing) << c.name;
        EXPECT_EQ(s.CODHold, c.codHold) << c.name;
    }
    // Done is the status that is not stored: the job row then gets Null in UnDone, while a status
    // such as Priced is written as its number.
    EXPECT_FALSE(StoresStatus(Done));
    EXPECT_TRUE(StoresStatus(Priced));
}

TEST(JobStatusRuleTest, ContactPersonRefusalLetsAnImmediateSecondAcceptThrough) {
    // Half a minute past the full minute, so five seconds more stays within 10:00 and one minute
    // more falls in 10:01.
    const double t = DayCount::FromParts(2026, 12, 14, 10, 0, 30);
    const double minute = 1.0 / 1440;
    struct Step {
        const char *name;
        double at;
        int32_t job;
        bool refused;
    };
    // Traced: job 0 is refused at 10:00:30 and passes at 10:00:35 and 10:01:30. Job 2026000001 is
    // refused at 10:01:30, since the memory was for job 0. At 10:03:30 that refusal is two minutes
    // old, so the job is refused afresh, and passes when tried again at once.
    const Step steps[] = {
        {"first Accept", t, 0, true},
        {"right after", t + 5.0 / 86400, 0, false},
        {"the next clock minute", t + minute, 0, false},
        {"another job", t + minute, 2026000001, true},
        {"same job, two minutes on", t + 3 * minute, 2026000001, true},
        {"then at once", t + 3 * minute, 2026000001, false},
    };
    // One memory for all steps; a new one for each step would refuse every time.
    ContactPersonRefusal memory;
    for (const Step &s : steps)
        EXPECT_EQ(memory.Refuse(s.at, s.job), s.refused) << s.name;
    // Clock minutes are counted, not elapsed time: one second across the change from 10:00 to
    // 10:01 is already 1.
    EXPECT_EQ(MinutesBetween(DayCount::FromParts(2026, 12, 14, 10, 0, 59),
                             DayCount::FromParts(2026, 12, 14, 10, 1, 0)),
              1);
}
