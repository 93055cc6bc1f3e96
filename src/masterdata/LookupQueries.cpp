/*
 * Builds the SQL text, the bound values and the captions of the job lookups. ByTable,
 * ByClientReference and ByDateReleased each give a query that selects job serial numbers, and
 * JobListQuery nests such a query in the one that fills the list. Values meet their placeholders
 * by position, so the text and Params must be put together in the same order.
 */
#include "masterdata/LookupQueries.h"
#include "data/QueryBuilderUtilities.h"
#include "shared/SharedFormats.h"
#include <cmath>

namespace LookupQueries {

const QString StatusList = QStringLiteral(
    "#15;Ready|#20;Paged|#25;NotRel|#30;DIR|#35;DHP|#40;Sig|#42;$$$|#45;COD|#50;Done");

namespace {
// Released on or after the first day's midnight and before the midnight
// that ends the last day: a job released at that next midnight belongs to
// the next day, whatever fraction of a second a stored time carries.
QString ReleasedWithin(const QString &Field, double StartDate, double EndDate,
                       std::vector<Value> &Params) {
    // With both dates at 45000.5 the bounds become 45000 and 45001: a job at 45000.99 is inside,
    // one at 45001 is not. The values are appended, so whatever stands earlier in the SQL must be
    // in Params before this call.
    Params.push_back(Value::Date(std::floor(StartDate)));
    Params.push_back(Value::Date(std::floor(EndDate) + 1));
    return " (" + Field + " >= ? AND " + Field + " < ?) ";
}
} // namespace

std::optional<Lookup> ByTable(int16_t Table, int32_t Serial, double StartDate, double EndDate) {
    // Testing for "not both above 0" also turns away a NaN date, for which each comparison is
    // false.
    if (!(StartDate > 0 && EndDate > 0))
        return std::nullopt;
    Lookup L;
    JobSelection &S = L.Selection;
    switch (Table) {
    case 103: {
        L.Caption = QStringLiteral("Lookup by Destination");
        // A job with several stops at the destination is selected once per
        // stop; the IN condition of the list lists it once.
        S.Params = {Value::Long(Serial)};
        // Serial is already in Params, so the dates follow it, just as the range follows
        // DestinationID = ? in the text.
        const QString range =
            ReleasedWithin(QStringLiteral("Job.ReleaseDateTime"), StartDate, EndDate, S.Params);
        S.Sql = "Select Job.SerialNumber from JobStop INNER JOIN Job on JobStop.JobNumber = "
                "Job.SerialNumber WHERE JobStop.DestinationID = ? AND " +
                range;
        break;
    }
    case 105:
    case 106: {
        L.Caption =
            Table == 105 ? QStringLiteral("Lookup by Client") : QStringLiteral("Lookup by Driver");
        const QString range =
            ReleasedWithin(QStringLiteral("ReleaseDateTime"), StartDate, EndDate, S.Params);
        S.Sql = "Select SerialNumber from Job WHERE " + range + " AND " +
                (Table == 105 ? "ClientNumber" : "CourierNumber") + " = ?";
        // The range comes first in this text, so the serial may only be added after the two dates.
        S.Params.push_back(Value::Long(Serial));
        break;
    }
    default:
        return std::nullopt;
    }
    return L;
}

QString ReferencePattern(const QString &Reference) {
    return QueryBuilderUtilities::SearchTextToLikePattern(Reference, true, false);
}

Lookup ByClientReference(const QString &Reference) {
    Lookup L;
    L.Caption = "Jobs where Client Reference Number starts with '" + Reference + "'";
    L.Selection.Sql = "Select SerialNumber from Job WHERE " +
                      QueryBuilderUtilities::FoldedLike(QStringLiteral("Reference"));
    L.Selection.Params = {Value(ReferencePattern(Reference))};
    return L;
}

Lookup ByDateReleased(double StartDate, double EndDate) {
    Lookup L;
    L.Caption = "Jobs where Release Date is from " + SharedFormats::ShortDate(StartDate) +
                " through " + SharedFormats::ShortDate(EndDate);
    L.Selection.Sql =
        "Select SerialNumber from Job WHERE " +
        ReleasedWithin(QStringLiteral("ReleaseDateTime"), StartDate, EndDate, L.Selection.Params);
    return L;
}

JobSelection JobListQuery(const JobSelection &Selection) {
    JobSelection Q;
    // The quoted question marks are text constants, not placeholders. The outer query therefore
    // binds nothing itself, and the selection's Params serve unchanged. The serial number settles
    // the order of jobs released at the same moment.
    Q.Sql = "Select Job.SerialNumber as Job, UnDone as Status, PriorityNumber as Priority, "
            "ReleaseDateTime as Released, CourierNumber as Courier, '?' as RT, "
            "'?' as [Pickup From], '?' as [Stops], '?' as [Pickup To], Reference, SpecialInst "
            " FROM Job WHERE Job.SerialNumber IN ( " +
            Selection.Sql + " ) order by ReleaseDateTime DESC, Job.SerialNumber DESC ";
    Q.Params = Selection.Params;
    return Q;
}

} // namespace LookupQueries
