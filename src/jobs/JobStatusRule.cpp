#include "jobs/JobStatusRule.h"
#include <cmath>

namespace JobStatusRule {

JobStatus Derive(const JobStatusInputs &in) {
    JobStatus r;
    if (!(in.ReleaseDateTime != 0 && in.CallInDateTime != 0 && in.ClientNumber > 0 &&
          in.ActiveStops >= 2))
        return r;
    if (!in.PagedStamp.isEmpty() && in.AcknowledgedStamp.isEmpty()) {
        r.Status = PagedNotAcknowledged;
        return r;
    }
    if (!(in.DispatchDateTime != 0 && in.DriverId > 0))
        return r;
    r.Status = in.FirstStopArrived ? FirstStopArrived : Dispatched;
    if (!in.LastStopArrived)
        return r;
    r.Status = LastStopArrived;
    if (!in.ContactPersonDone) {
        r.ContactPersonMissing = true;
        return r;
    }
    r.Status = ContactsComplete;
    if (!((in.TotalCharges > Currency() || in.FinishWithZeroTotal) && in.AllRunsPriced))
        return r;
    // An overpaid C.O.D. job is as done as an exactly paid one: only credits
    // short of the charges keep it on the board.
    if (in.COD && in.TotalCredits < in.TotalCharges) {
        r.Status = Priced;
        r.CODHold = true;
        return r;
    }
    r.Status = Done;
    return r;
}

int64_t MinutesBetween(double earlier, double later) {
    // A day count's minute: the whole minutes since the zero date, taken
    // from the rounded second so that 10:00:59.9999 is not 10:01.
    auto minute = [](double d) {
        const double seconds = std::round(d * 86400.0);
        return static_cast<int64_t>(std::floor(seconds / 60.0));
    };
    return minute(later) - minute(earlier);
}

bool ContactPersonRefusal::Refuse(double now, int32_t jobNumber) {
    if (JobNumber != jobNumber || MinutesBetween(When, now) > 1) {
        When = now;
        JobNumber = jobNumber;
        return true;
    }
    return false;
}

} // namespace JobStatusRule
