#pragma once
// Query text helpers of the data layer.
#include <QString>

namespace QueryBuilderUtilities {
// A non-empty Condition becomes " ( " & Condition & " ) ".
void Parenthesize(QString &Condition);
// "[Name]" when Name is DEFAULT, INDEX or TEXT in any case; otherwise Name.
QString QuoteReservedName(const QString &Name);

// The escape character of every LIKE pattern made from typed text, and the
// comparison that takes such a pattern as a bound parameter:
// "Lookup" + LikeBound gives "Lookup like ? ESCAPE '\'".
inline constexpr char16_t LikeEscape = u'\\';
inline constexpr const char *LikeBound = " like ? ESCAPE '\\'";
// Typed search text as a LIKE pattern for LikeBound: "*" stands for any run
// of characters and "?" for any one character, as users of the search boxes
// know them; every other character ("%", "_", "[", quotes, the escape
// character) matches itself. With Prefix the pattern matches the fields that
// begin with the text. Without OneCharWildcard "?" matches itself too, and
// "*" is the only wildcard.
QString SearchTextToLikePattern(const QString &Text, bool Prefix, bool OneCharWildcard = true);

// The comparison of a typed search with a text field that ignores case
// beyond ASCII ("émi" finds "Émile"): "CASEFOLD(Field) like CASEFOLD(?)
// ESCAPE '\'", taking a pattern of SearchTextToLikePattern.
QString FoldedLike(const QString &Field);
// The comparison of a typed phone with a phone field, digits with digits
// whatever punctuation either holds: "DIGITSOF(Field) like ?", taking a
// pattern of PhoneDigitsPattern.
QString DigitsLike(const QString &Field);
// The digits of a typed phone as a prefix pattern for DigitsLike.
QString PhoneDigitsPattern(const QString &Text);
} // namespace QueryBuilderUtilities
