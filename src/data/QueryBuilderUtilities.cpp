#include "data/QueryBuilderUtilities.h"

namespace QueryBuilderUtilities {

void Parenthesize(QString &Condition) {
    if (!Condition.isEmpty())
        Condition = " ( " + Condition + " ) ";
}

QString QuoteReservedName(const QString &Name) {
    QString upper = Name.toUpper();
    if (upper == "DEFAULT" || upper == "INDEX" || upper == "TEXT")
        return "[" + Name + "]";
    return Name;
}

} // namespace QueryBuilderUtilities
