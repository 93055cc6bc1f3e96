/*
 * Builds pieces of SQL text for searches, where each comparison made here leaves a ? to which the
 * caller binds the pattern made by its matching function.
 */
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

QString SearchTextToLikePattern(const QString &Text, bool Prefix, bool OneCharWildcard) {
    QString pattern;
    pattern.reserve(Text.size() + 2);
    for (QChar ch : Text) {
        if (ch == u'*') {
            pattern += u'%';
        } else if (ch == u'?' && OneCharWildcard) {
            pattern += u'_';
        } else {
            // The escape character must itself be escaped, or it would change the meaning of the
            // character after it. With Prefix, "50%*a" becomes "50\%%a%".
            if (ch == u'%' || ch == u'_' || ch == LikeEscape)
                pattern += LikeEscape;
            pattern += ch;
        }
    }
    if (Prefix)
        pattern += u'%';
    return pattern;
}

QString FoldedLike(const QString &Field) {
    return "CASEFOLD(" + Field + ") like CASEFOLD(?) ESCAPE '\\'";
}

QString DigitsLike(const QString &Field) {
    return "DIGITSOF(" + Field + ") like ?";
}

// Only ASCII digits are kept: "(514) 555" gives "514555%". Text without digits gives "%" alone,
// which matches every field that is not Null.
QString PhoneDigitsPattern(const QString &Text) {
    QString digits;
    for (QChar ch : Text)
        if (ch >= u'0' && ch <= u'9')
            digits += ch;
    return digits + u'%';
}

} // namespace QueryBuilderUtilities
