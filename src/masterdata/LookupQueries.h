#pragma once
// The questions of the job lookups, without a screen: each gives the
// lookup window's caption and the selection of the jobs it lists. Typed
// text and dates go into the queries as bound values; a date range runs
// from the start of its first day to the end of its last day.
#include "masterdata/JobUtilities.h"
#include <QString>
#include <cstdint>
#include <optional>

namespace LookupQueries {

using JobUtilities::JobSelection;

struct Lookup {
    QString Caption;
    JobSelection Selection;
};

// The jobs of one row released within the days StartDate to EndDate: table
// 103 a destination version (IDSequence: the jobs with a stop there), 105 a
// client, 106 a driver (the courier). Nothing for another table or when
// either date is not above 0 (no range was picked).
std::optional<Lookup> ByTable(int16_t Table, int32_t Serial, double StartDate, double EndDate);
// The jobs whose client reference begins with the typed text, in which
// "*" stands for any run of characters and every other character matches
// itself. The caption shows the text as typed.
Lookup ByClientReference(const QString &Reference);
// Every job released within the days StartDate to EndDate.
Lookup ByDateReleased(double StartDate, double EndDate);

// The LIKE pattern (for QueryBuilderUtilities::FoldedLike) of a typed reference.
QString ReferencePattern(const QString &Reference);

// The list's query: one row per selected job, newest release first, with
// the columns Job, Status, Priority, Released, Courier, RT, Pickup From,
// Stops, Pickup To, Reference and SpecialInst; the four stop columns "?".
JobSelection JobListQuery(const JobSelection &Selection);

// The names of the job status numbers in the Status column; a done job
// (no status) shows as 50.
extern const QString StatusList;
constexpr int16_t DoneStatus = 50;

} // namespace LookupQueries
