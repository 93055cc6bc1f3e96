/*
 * Checks the arithmetic, rounding and text conversions that the money, nullable value and date
 * types promise. Money is held as a 64-bit count of ten-thousandths, so many checks compare that
 * count rather than a decimal. Dates are day numbers whose fraction is the time of day, and they
 * pass through the value type to become text. Conversions that cannot give a result raise
 * DataError.
 */
#include "platform/Currency.h"
#include "platform/DataError.h"
#include "platform/Value.h"
#include <gtest/gtest.h>

TEST(Currency, FromDoubleRoundsHalfToEven)
{
    // Ties go to the even count: 0.00025 is 2.5 units and gives 2, while 1.00015 is 10001.5 and
    // gives 10002. The last result ends in 9664 because doubles of that size lie 1024 apart.
    struct Case { double in; int64_t scaled; } cases[] = {
        {1.0, 10000}, {0.00005, 0}, {0.00025, 2}, {-0.00025, -2}, {1.00015, 10002},
        {12.3456, 123456}, {-12.34565, -123456}, {0.1 + 0.2, 3000}, {922337203685477.0, 9223372036854769664},
    };
    for (auto c : cases) EXPECT_EQ(Currency::FromDouble(c.in).Scaled(), c.scaled) << c.in;
}

TEST(Currency, ArithmeticIsExactAndOverflowRaises)
{
    Currency a = Currency::FromScaled(1), b = Currency::FromScaled(2);
    EXPECT_EQ((a + b).Scaled(), 3);
    Currency tenth = Currency::FromDouble(0.1);
    Currency sum;
    // Ten binary doubles of 0.1 would not add up to exactly 1; ten counts of 1000 make exactly
    // 10000.
    for (int i = 0; i < 10; ++i) sum += tenth;
    EXPECT_EQ(sum, Currency::FromLong(1));
    // 1.5 * 0.0001 = 0.00015 -> 0.0002 (half to even)
    EXPECT_EQ((Currency::FromDouble(1.5) * Currency::FromScaled(1)).Scaled(), 2);
    EXPECT_EQ((Currency::FromDouble(2.5) * Currency::FromScaled(1)).Scaled(), 2);
    EXPECT_EQ((Currency::FromLong(10) / Currency::FromLong(4)).ToString(), "2.5");
    try {
        (void)(Currency::Max() + Currency::FromScaled(1));
        FAIL();
    } catch (const DataError &e) { EXPECT_EQ(e.Number, 6); }
    EXPECT_THROW((void)Currency::FromDouble(1e300), DataError);
    EXPECT_THROW((void)(Currency::FromLong(1) / Currency()), DataError);
    EXPECT_EQ(Currency::Min().Scaled(), INT64_MIN);
}

TEST(Currency, TextForms)
{
    struct Case { const char *in; bool ok; const char *plain; } cases[] = {
        {"12.5", true, "12.5"}, {"-0.0001", true, "-0.0001"}, {"3", true, "3"},
        {"0.00005", true, "0"}, {"0.00015", true, "0.0002"}, {"1.23456", true, "1.2346"},
        {"abc", false, ""}, {"", false, ""}, {"1.2.3", false, ""},
    };
    for (auto c : cases) {
        Currency v;
        EXPECT_EQ(Currency::TryParse(c.in, v), c.ok) << c.in;
        if (c.ok) {
            EXPECT_EQ(v.ToString(), c.plain) << c.in;
        }
    }
    // ToFixed takes the tie in 12.345 up to 12.35, whereas Rounded below takes 2.125 to the even
    // 2.12, so the two are not interchangeable.
    EXPECT_EQ(Currency::FromDouble(12.345).ToFixed(2), "12.35");
    // A negative amount that rounds to nothing loses its minus sign.
    EXPECT_EQ(Currency::FromDouble(-0.004).ToFixed(2), "0.00");
    EXPECT_EQ(Currency::FromDouble(2.125).Rounded(2).ToString(), "2.12");
}

TEST(Value, NullIsKeptUntilAskedFor)
{
    Value n;
    EXPECT_TRUE(n.IsNull());
    EXPECT_EQ(NullToEmpty(n), "");
    EXPECT_EQ(NullToZero(n), 0);
    EXPECT_THROW((void)n.ToText(), DataError);
    EXPECT_THROW((void)n.ToLong(), DataError);
    // Null equals another null but not zero; only the NullTo helpers turn it into a plain value.
    EXPECT_FALSE(n == Value(0));
    EXPECT_TRUE(n == Value());
    EXPECT_EQ(NullToZero(Value("")), 0);
}

TEST(Value, ConversionsFollowTheOriginal)
{
    EXPECT_EQ(Value(2.5).ToLong(), 2);
    EXPECT_EQ(Value(3.5).ToLong(), 4);
    EXPECT_EQ(Value("42").ToLong(), 42);
    EXPECT_THROW((void)Value("x").ToLong(), DataError);
    // 40000 is past the 16-bit limit of 32767, and 3000000000 below is past the 32-bit limit of
    // 2147483647.
    EXPECT_THROW((void)Value(40000).ToInteger(), DataError);
    EXPECT_EQ(Value(int64_t(3000000000)).ToInt64(), 3000000000);
    EXPECT_THROW((void)Value(int64_t(3000000000)).ToLong(), DataError);
    EXPECT_EQ(Value(true).ToLong(), -1);
    EXPECT_EQ(Value(true).ToText(), "True");
    EXPECT_EQ(Value("12.34").ToCurrency(), Currency::FromScaled(123400));
    EXPECT_EQ(Value(1.5).ToText(), "1.5");
}

TEST(DayCount, ExactBothWays)
{
    // Day 0 is 30 December 1899, so 1 January 1900 is day 2.
    EXPECT_EQ(DayCount::FromParts(1899, 12, 30), 0);
    EXPECT_EQ(DayCount::FromParts(1900, 1, 1), 2);
    EXPECT_EQ(DayCount::FromParts(2024, 2, 29), 45351);
    double d = DayCount::FromParts(2024, 3, 10, 2, 30, 0);   // a US daylight-saving gap
    EXPECT_EQ(DayCount::ToDate(d), QDate(2024, 3, 10));
    EXPECT_EQ(DayCount::ToTime(d), QTime(2, 30));
    EXPECT_EQ(DayCount::FromDateTime(DayCount::ToDateTime(d)), d);
    EXPECT_EQ(DayCount::ToDate(0), QDate(1899, 12, 30));
    EXPECT_EQ(Value::Date(DayCount::FromParts(2024, 1, 31)).ToText(), "1/31/2024");
    EXPECT_EQ(Value::Date(DayCount::FromParts(2024, 1, 31, 13, 5)).ToText(), "1/31/2024 1:05:00 PM");
    // Half a day is noon, and on day 0 the text leaves out the date, just as midnight leaves out
    // the time.
    EXPECT_EQ(Value::Date(0.5).ToText(), "12:00:00 PM");
    EXPECT_EQ(Value("1/31/2024").ToDate(), DayCount::FromParts(2024, 1, 31));
}
