#pragma once
// Small helpers that assemble the WHERE part of a query from optional
// conditions, and the shape test of a GUID in braces. They only join texts:
// values inside the conditions are the caller's (literals with doubled
// apostrophes, or numbers written by the program).
#include "platform/Value.h"
#include <QString>

namespace GUIDUtilityModule {
// Not Null, exactly 38 characters, "{" first and "}" last.
bool IsGUID(const Value &v);
// A non-empty Condition becomes " WHERE " & Condition.
void PrefixWhere(QString &Condition);
// Joins Condition to Where with " AND " (either may be empty).
void AppendAndCondition(QString &Where, const QString &Condition);
} // namespace GUIDUtilityModule
