/*
 * Builds a WHERE clause in place: conditions are joined first, then PrefixWhere runs once, last.
 */
#include "data/GUIDUtilityModule.h"

namespace GUIDUtilityModule {

bool IsGUID(const Value &v) {
    if (v.IsNull())
        return false;
    QString t = v.ToText();
    // 36 characters plus two braces; what lies between them goes unchecked.
    return t.size() == 38 && t.startsWith('{') && t.endsWith('}');
}

void PrefixWhere(QString &Condition) {
    if (!Condition.isEmpty())
        Condition = " WHERE " + Condition;
}

void AppendAndCondition(QString &Where, const QString &Condition) {
    if (Condition.isEmpty())
        return;
    // No parentheses are added: a condition containing OR must bring its own.
    Where = Where.isEmpty() ? Condition : Where + " AND " + Condition;
}

} // namespace GUIDUtilityModule
