#pragma once
// The status of a job (Job.UnDone) derived from what the job editor holds,
// and the memory by which a second Accept may save a job whose contact
// persons are still missing. Screen-free: the editor fills JobStatusInputs
// from its boxes, grids and totals.
#include "platform/Currency.h"
#include <QString>
#include <cstdint>

namespace JobStatusRule {

enum : int16_t {
    Entered = 15,
    PagedNotAcknowledged = 20,
    Dispatched = 30,
    FirstStopArrived = 35,
    LastStopArrived = 40,
    ContactsComplete = 42,
    Priced = 45,
    Done = 50, // stored as Null
};

struct JobStatusInputs {
    double CallInDateTime = 0; // 0: not set
    double ReleaseDateTime = 0;
    double DispatchDateTime = 0;
    double ClientNumber = 0;
    long ActiveStops = 0;
    int32_t DriverId = -1; // -1 none, 0 "(Not Assigned)"
    QString PagedStamp;
    QString AcknowledgedStamp;
    bool FirstStopArrived = false;
    bool LastStopArrived = false;
    bool ContactPersonDone = true;
    Currency TotalCharges;
    Currency TotalCredits; // credits and payments as a positive sum
    bool FinishWithZeroTotal = false;
    bool AllRunsPriced = true;
    bool COD = false;
};

struct JobStatus {
    int16_t Status = Entered;
    // The rule stopped at 40 because a contact person is missing: the
    // refusal memory decides whether the save goes on with 40.
    bool ContactPersonMissing = false;
    // A C.O.D. job whose credits do not yet cover its charges (45).
    bool CODHold = false;
};

JobStatus Derive(const JobStatusInputs &in);

// The value Job.UnDone stores: the status, or Null (false) when done.
inline bool StoresStatus(int16_t status) { return status < Done; }

// Refuses a save for a missing contact person unless the same job was
// refused within the same or the next clock minute. Times are day counts;
// the memory starts at the zero date, long ago.
struct ContactPersonRefusal {
    double When = 0;
    int32_t JobNumber = 0;
    // True: refuse (and remember now and the job); false: let it go on.
    bool Refuse(double now, int32_t jobNumber);
};

// Whole minute boundaries between two day counts (later minus earlier).
int64_t MinutesBetween(double earlier, double later);

} // namespace JobStatusRule
