#pragma once
// Query text helpers of the data layer.
#include <QString>

namespace QueryBuilderUtilities {
// A non-empty Condition becomes " ( " & Condition & " ) ".
void Parenthesize(QString &Condition);
// "[Name]" when Name is DEFAULT, INDEX or TEXT in any case; otherwise Name.
QString QuoteReservedName(const QString &Name);
} // namespace QueryBuilderUtilities
