// The WHERE builders, the reserved names and the Null helpers.
#include "data/GUIDUtilityModule.h"
#include "data/MSAccessLayerShared.h"
#include "data/QueryBuilderUtilities.h"
#include <gtest/gtest.h>

using namespace GUIDUtilityModule;
using namespace QueryBuilderUtilities;

TEST(SqlTextTest, FilterIsBuiltFromOptionalGroups) {
    struct Case {
        QString where, condition, result;
    } appends[] = {
        {"A = 1", "B = 2", "A = 1 AND B = 2"},
        {"", "B = 2", "B = 2"},
        {"A = 1", "", "A = 1"},
        {"", "", ""},
    };
    for (auto &c : appends) {
        QString w = c.where;
        // AppendAndCondition changes its first argument in place, so the case is copied to w and
        // c.where still shows the starting text if the check fails.
        AppendAndCondition(w, c.condition);
        EXPECT_EQ(w, c.result) << c.where.toStdString() << " + " << c.condition.toStdString();
    }
    // An empty filter has to stay empty through both helpers. A bare " WHERE " or an empty pair of
    // brackets would not be valid SQL.
    QString where = "A = 1", empty;
    PrefixWhere(where);
    PrefixWhere(empty);
    EXPECT_EQ(where, " WHERE A = 1");
    EXPECT_EQ(empty, "");
    QString group = "A = 1 OR B = 2", none;
    Parenthesize(group);
    Parenthesize(none);
    EXPECT_EQ(group, " ( A = 1 OR B = 2 ) ");
    EXPECT_EQ(none, "");

    // The invoice list's order: groups, brackets, joined, then WHERE.
    QString clients, dates, filter;
    // The first append finds clients empty and adds no AND; the second joins with one. dates stays
    // empty through Parenthesize, so appending it changes nothing. The two spaces after WHERE come
    // from PrefixWhere's trailing space and Parenthesize's leading one.
    AppendAndCondition(clients, "ClientNumber >= 3");
    AppendAndCondition(clients, "ClientNumber <= 9");
    Parenthesize(clients);
    Parenthesize(dates);
    AppendAndCondition(filter, clients);
    AppendAndCondition(filter, dates);
    PrefixWhere(filter);
    EXPECT_EQ(filter, " WHERE  ( ClientNumber >= 3 AND ClientNumber <= 9 ) ");
}

// The match ignores case but takes the whole name: "text" is bracketed as typed, "Texts" is not.
TEST(SqlTextTest, ReservedNamesAreBracketedInTheirOwnCase) {
    struct Case {
        const char *name, *quoted;
    } cases[] = {
        {"Index", "[Index]"},   {"text", "[text]"}, {"DEFAULT", "[DEFAULT]"},
        {"Keyword", "Keyword"}, {"Texts", "Texts"},
    };
    for (auto &c : cases)
        EXPECT_EQ(QuoteReservedName(c.name), c.quoted) << c.name;
}

TEST(SqlTextTest, GuidShapeAndNullHelpers) {
    // 36 characters and two braces make 38. The x's pass, so hex digits are not required. The "a"
    // case has the right length but no opening brace; the last has 39 characters.
    QString inner(36, 'x');
    EXPECT_TRUE(IsGUID(Value("{" + inner + "}")));
    EXPECT_FALSE(IsGUID(Value()));
    EXPECT_FALSE(IsGUID(Value("")));
    EXPECT_FALSE(IsGUID(Value("a" + inner + "}")));
    EXPECT_FALSE(IsGUID(Value("{" + inner + "x}")));

    // Qualified: the value layer has a NullToZero of its own (a double).
    using MSAccessLayerShared::NullToEmptyString;
    // Only Null is replaced: empty text stays Text, and 0 stays Long.
    Value zero = MSAccessLayerShared::NullToZero(Value());
    EXPECT_EQ(zero.type(), Value::Type::Integer);
    EXPECT_EQ(zero.ToLong(), 0);
    EXPECT_EQ(MSAccessLayerShared::NullToZero(Value("")).type(), Value::Type::Text);
    EXPECT_EQ(MSAccessLayerShared::NullToZero(Value(12.5)).ToDouble(), 12.5);
    EXPECT_EQ(NullToEmptyString(Value()).ToText(), "");
    EXPECT_EQ(NullToEmptyString(Value(0)).type(), Value::Type::Long);
}
