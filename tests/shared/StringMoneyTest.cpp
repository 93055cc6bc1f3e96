// Text, money and number routines every window relies on.
#include "platform/DataError.h"
#include "platform/EndProgram.h"
#include "platform/Seams.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/SharedFormats.h"
#include "shared/SharedSubs.h"
#include "shared/sVSPrintTools.h"
#include "shared/sWebBrowserCode.h"
#include <gtest/gtest.h>

namespace SU = SHARED_StringUtilities;

namespace {
// Turns a table's text into the expected amount, which spares the tables a detour through double.
// Text that cannot be read is recorded as a failure, and the test goes on.
Currency Money(const char *text) {
    Currency c;
    EXPECT_TRUE(Currency::TryParse(text, c)) << text;
    return c;
}
} // namespace

TEST(NullAndBlankText, ReadsAndTrims) {
    EXPECT_EQ(sWebBrowserCode::NullToEmpty(Value()), "");
    EXPECT_EQ(sWebBrowserCode::NullToEmpty(Value(5)), "5");
    EXPECT_EQ(sWebBrowserCode::NullToEmpty(Value("  a ")), "  a ");
    // The length is passed because the text holds NUL characters, at which a plain C string would
    // end. Blanks and NULs are both trimmed from the ends; in the next case the NUL between a and
    // b stays, leaving three characters.
    EXPECT_EQ(sWebBrowserCode::TrimNullToEmpty(Value(QString::fromLatin1(" \0 \0", 4))), "");
    EXPECT_EQ(sWebBrowserCode::TrimNullToEmpty(Value(QString::fromLatin1(" a\0b ", 5))),
              QString::fromLatin1("a\0b", 3));
    EXPECT_EQ(SharedSubs::WrapIfNotEmpty(Value("   "), " - ", ""), "");
    EXPECT_EQ(SharedSubs::WrapIfNotEmpty(Value(), " - ", ""), "");
    // The value is trimmed before the prefix and suffix are put round it. A blank or null value
    // gives an empty text without either, so an address with no city gets no stray comma.
    EXPECT_EQ(SharedSubs::WrapIfNotEmpty(Value(" Dallas "), "", ", "), "Dallas, ");
    // Blank means empty or made of spaces; a tab counts as content here, although the whitespace
    // trimming below does remove tabs.
    EXPECT_FALSE(SU::IsBlank("\t"));
    EXPECT_TRUE(SU::IsBlank("   "));
    EXPECT_TRUE(SU::IsBlank(""));
}

// The trimming functions work on the caller's own string, so the calls build on each other: the
// first leaves the leading characters for the second. Blanks inside the text stay.
TEST(NullAndBlankText, WhitespaceTrimmingChangesTheArgument) {
    QString t = "\t\r\n a b \r\n\t";
    SU::TrimTrailingWhitespace(t);
    EXPECT_EQ(t, "\t\r\n a b");
    SU::TrimLeadingWhitespace(t);
    EXPECT_EQ(t, "a b");
    QString u = " \tx\n ";
    SU::TrimWhitespace(u);
    EXPECT_EQ(u, "x");
}

// The break goes in front of the added line, so the text does not end in one. A blank line is not
// added at all. A target that is itself blank gets no break but keeps its blanks, which is why two
// spaces and x give two spaces followed by x.
TEST(NullAndBlankText, AppendLine) {
    QString t;
    SU::AppendLine(t, "abc");
    EXPECT_EQ(t, "abc");
    SU::AppendLine(t, "   ");
    EXPECT_EQ(t, "abc");
    SU::AppendLine(t, "def");
    EXPECT_EQ(t, "abc\r\ndef");
    QString blanks = "  ";
    SU::AppendLine(blanks, "x");
    EXPECT_EQ(blanks, "  x");
}

TEST(SearchAndReplace, Cases) {
    // An empty search text leaves the input as it is.
    EXPECT_EQ(SU::ReplaceAll("aba", "", "x"), "aba");
    // Replaced text is not searched again, otherwise putting aa for a would not come to an end.
    EXPECT_EQ(SU::ReplaceAll("aba", "a", "aa"), "aabaa");
    EXPECT_EQ(SU::ReplaceAll("a b c", " ", ","), "a,b,c");
    EXPECT_EQ(SU::RemoveAll("a-b-c", "-"), "abc");
    const QString br = "\r\n";
    // A run of n breaks shrinks to (n + 1) / 2 in integer division, as if each pair became one in
    // a single pass: 5 breaks are two pairs and one over, so 3 remain. Longer runs are halved, not
    // brought down to one.
    struct {
        int in, out;
    } runs[] = {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 3}};
    for (auto r : runs)
        EXPECT_EQ(SU::CollapseBlankLines("x" + br.repeated(r.in) + "y"),
                  "x" + br.repeated(r.out) + "y")
            << r.in;
}

// The limit counts breaks, not lines: with 10, eleven lines survive. Of the 13 lines in the second
// text, the first eleven stay and the break after the eleventh goes too. A limit of 0 leaves the
// first line.
TEST(SearchAndReplace, TruncateLinesKeepsMaxLinesBreaks) {
    const QString ten = QString("a\r\n").repeated(10) + "end";
    QString t = ten;
    SU::TruncateLines(t, 10);
    EXPECT_EQ(t, ten);
    t = QString("a\r\n").repeated(12) + "end";
    SU::TruncateLines(t, 10);
    EXPECT_EQ(t, QString("a\r\n").repeated(10) + "a");
    t = "one\r\ntwo";
    SU::TruncateLines(t, 0);
    EXPECT_EQ(t, "one");
}

// In a mask # stands for one digit and * for one letter of either case; other characters must
// match exactly, case included. Mask and text must be equally long, so # does not fit 12 and the
// empty mask fits the empty text.
TEST(SearchAndReplace, MatchesMask) {
    struct {
        const char *mask, *text;
        bool fits;
    } cases[] = {
        {"##-**", "12-ab", true}, {"##", "1a", false}, {"a", "A", false}, {"", "", true},
        {"#", "12", false},       {"**", "Zz", true},  {"*", "1", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SU::MatchesMask(c.mask, c.text), c.fits) << c.mask << " " << c.text;
}

// A long list in a message: the first few, then how many more; a list of
// no more than that stays whole.
TEST(SearchAndReplace, JoinFewNamesTheFirstAndCountsTheRest) {
    struct {
        QStringList items;
        const char *joined;
    } cases[] = {
        {{}, ""},
        {{"A"}, "A"},
        {{"A", "B", "C"}, "A, B, C"},
        {{"A", "B", "C", "D"}, "A, B, C and 1 more"},
        {{"A", "B", "C", "D", "E", "F"}, "A, B, C and 3 more"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SU::JoinFew(c.items, 3), c.joined) << c.items.join("|").toStdString();
}

TEST(SearchAndReplace, LikeTextPhonesDigitsAndPlus) {
    // The first flag chooses the wildcard. With false, the quote is doubled, a typed * becomes %
    // and another % is added at the end; with true, * stays and a * is added. The argument itself
    // is rewritten, and the return value equals it.
    QString t = "O'Brien*";
    EXPECT_EQ(SharedSubs::CleanLikeText(t, false, true), "O''Brien%%");
    EXPECT_EQ(t, "O''Brien%%");
    QString s = "Smi*th";
    EXPECT_EQ(SharedSubs::CleanLikeText(s, true, true), "Smi*th*");

    // Each result is 14 characters long. Seven digits get an empty area code and ten fill the
    // whole pattern. Any other count in the table is left without punctuation and padded or cut to
    // 14: 12345 gains nine blanks, and the 17 digits lose their last three.
    struct {
        Value in;
        const char *out;
    } phones[] = {
        {Value("555-1234"), "(   ) 555-1234"}, {Value("(555) 555 1234"), "(555) 555-1234"},
        {Value(), "              "},           {Value("12345678901234567"), "12345678901234"},
        {Value("12345"), "12345         "},
    };
    for (const auto &p : phones)
        EXPECT_EQ(SharedSubs::FormatPhone(p.in), p.out);

    // The text holds twelve digits and the first ten are returned, so the extension 89 is dropped.
    // The argument is emptied on the way, so a caller has to use the return value.
    QString digits = "(555) 123-4567 ext 89";
    EXPECT_EQ(SharedSubs::DigitsOnly(digits), "5551234567");
    EXPECT_EQ(digits, "");

    QString address = "1 Main St  Dallas";
    sVSPrintTools::SpacesToPlus(address);
    EXPECT_EQ(address, "1+Main+St++Dallas");
}

TEST(Money, ParseMoney) {
    struct {
        const char *text;
        bool isPercent;
        const char *amount;
        const char *after;
    } cases[] = {
        {"$1,234.50", false, "1234.5", "$1,234.50"},
        {"(12.00)", false, "-12", "(12.00)"},
        {"($12.00)", false, "-12", "($12.00)"},
        {"-$3.25", false, "-3.25", "-$3.25"},
        {"10%", false, "0.1", "10"},
        {"10", true, "0.1", "10"},
        {"12.5%", false, "0.125", "12.5"},
        {"abc", false, "0", "abc"},
        {"", false, "0", ""},
        {" 7 ", false, "7", " 7 "},
        {"1.23456", false, "1.2346", "1.23456"},
        {"1.00005", false, "1", "1.00005"}, // half to even at the fourth decimal
    };
    for (const auto &c : cases) {
        // A fresh copy for each case, because ParseMoney takes a percent sign out of the caller's
        // text: 10% returns 0.1 and leaves 10. Reading that text again without the percent flag
        // would give ten, so a caller has to remember that it was a percentage.
        QString text = c.text;
        EXPECT_EQ(SU::ParseMoney(text, c.isPercent), Money(c.amount)) << c.text;
        EXPECT_EQ(text, c.after) << c.text;
    }
}

TEST(Money, FormatsAreUsEnglish) {
    // Rates are held as fractions, so 0.125 prints as 12.50%. The money column rounds a half away
    // from zero, making 0.125 into $0.13, whereas parsing rounds a half to even at the fourth
    // decimal. A small negative amount keeps its brackets even when its digits round to zero.
    struct {
        const char *amount, *money, *percent;
    } cases[] = {
        {"-12", "($12.00)", "-1200.00%"},
        {"0", "$0.00", "0.00%"},
        {"1234.5", "$1,234.50", "123450.00%"},
        {"0.125", "$0.13", "12.50%"},
        {"1234567.891", "$1,234,567.89", "123456789.10%"},
        {"-0.004", "($0.00)", "-0.40%"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SU::FormatMoney(Money(c.amount)), c.money) << c.amount;
        EXPECT_EQ(SU::FormatRateByType(Money(c.amount), 2), c.percent) << c.amount;
        EXPECT_EQ(SU::FormatRateByType(Money(c.amount), 1), c.money) << c.amount;
        // The two functions number their choices differently: 2 means percent to FormatRateByType
        // but money to FormatAmountByKind, where 3 is percent. A code must not be passed from one
        // to the other.
        EXPECT_EQ(SU::FormatAmountByKind(3, Money(c.amount)), c.percent) << c.amount;
        EXPECT_EQ(SU::FormatAmountByKind(2, Money(c.amount)), c.money) << c.amount;
    }
    QString rate = "12.5";
    SU::NormalizeRateText(rate, 2);
    EXPECT_EQ(rate, "12.50%");
    rate = "15";
    SU::NormalizeRateText(rate, 1);
    EXPECT_EQ(rate, "$15.00");
    rate = "15%";
    // With type 1 the percent sign is discarded and the number kept, so 15% becomes fifteen
    // dollars, not fifteen cents.
    SU::NormalizeRateText(rate, 1);
    EXPECT_EQ(rate, "$15.00");
    EXPECT_EQ(SU::FormatDate(DayCount::FromParts(2024, 3, 4, 10, 30)), "3/4/2024");
}

// Typed money is read or refused, never turned into 0.
TEST(Money, ReadMoneyRefusesWhatIsNoAmount) {
    struct Case {
        const char *typed;
        bool percent;
        std::optional<double> amount;
    } cases[] = {
        {"$1,234.50", false, 1234.5}, {"(12.00)", false, -12}, {"10%", false, 0.1},
        {"12.5", true, 0.125},        {"  ", false, 0},        {"1O.00", false, std::nullopt},
        {"12..5", false, std::nullopt}, {"abc%", false, std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<Currency> got = SU::ReadMoney(c.typed, c.percent);
        // Fatal on purpose: once both sides agree on having a value, neither optional is empty
        // when it is dereferenced below.
        ASSERT_EQ(got.has_value(), c.amount.has_value()) << c.typed;
        if (got)
            EXPECT_EQ(*got, Currency::FromDouble(*c.amount)) << c.typed;
    }
    // The typed text is trimmed before it is quoted in the message.
    EXPECT_EQ(SU::BadMoneyMessage("Rate", " 1O.00 "),
              "The Rate \"1O.00\" is not an amount of money.  Type an amount such as 12.50.");
}

// A comma is a thousands separator only: three digits after each one. A
// comma typed for a decimal point would otherwise multiply the amount.
TEST(Money, ACommaIsReadOnlyBetweenThousands) {
    struct Case {
        const char *typed;
        std::optional<const char *> amount;
    } cases[] = {
        {"1,5", std::nullopt},        {"1,50", std::nullopt},      {"12,34", std::nullopt},
        {",5", std::nullopt},         {"1,2345", std::nullopt},    {"1,", std::nullopt},
        {"1,,234", std::nullopt},     {"1,234,5", std::nullopt},   {"1.5,0", std::nullopt},
        {"1,5E3", std::nullopt},      {"(1,5)", std::nullopt},     {"$1,50", std::nullopt},
        {"1,234", "1234"},            {"1,234.5", "1234.5"},       {"1,234.50", "1234.5"},
        {"12,345", "12345"},          {"$1,234,567.89", "1234567.89"},
        {"(1,000)", "-1000"},         {"-$2,000.25", "-2000.25"},  {"1.5", "1.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        Currency got;
        ASSERT_EQ(SharedFormats::ReadCurrency(c.typed, got), c.amount.has_value());
        if (c.amount)
            EXPECT_EQ(got, Money(*c.amount));
        // ReadMoney must accept and refuse the same texts as ReadCurrency. In 1,234,5 the first
        // group is complete but the second has one digit, so both refuse the whole text instead of
        // reading the part before it.
        EXPECT_EQ(SU::ReadMoney(c.typed).has_value(), c.amount.has_value());
    }
}

TEST(Money, TextToCurrency) {
    // While this object lives, ending the program throws ProgramEnded instead, which lets the last
    // case catch it and read its text.
    ScopedEndProgramThrows ends;
    QString t = "";
    EXPECT_EQ(SharedSubs::TextToCurrency(t), Currency());
    t = "$1,234.50";
    EXPECT_EQ(SharedSubs::TextToCurrency(t), Money("1234.5"));
    t = "12.50%";
    // Unlike ParseMoney, this does not divide by 100: 12.50% is read as 12.5, and the sign in the
    // caller's text is replaced by a blank, not removed.
    EXPECT_EQ(SharedSubs::TextToCurrency(t), Money("12.5"));
    EXPECT_EQ(t, "12.50 ");
    t = "abc";
    try {
        SharedSubs::TextToCurrency(t);
        FAIL() << "an unreadable amount went on";
    } catch (const ProgramEnded &e) {
        EXPECT_EQ(e.Text, "Error 13 in TextToCurrency");
    }
}

// Reading stops at the first character that cannot continue the number, and blanks between digits
// are skipped, so 1 2 3 is 123. The letter d marks an exponent just as e does, while 7e without
// digits after it is 7. &H reads hexadecimal, 1 * 16 + 15 = 31, and &O octal, 8 + 7 = 15. Text
// with no number gives 0.
TEST(Numbers, NumericValueOfText) {
    struct {
        const char *text;
        double value;
    } cases[] = {
        {"12abc", 12}, {" 1 2 3", 123}, {"\t-4.5x", -4.5}, {"abc", 0},   {"", 0},
        {"1e3", 1000}, {"2d2", 200},    {"&H1F", 31},      {"&O17", 15}, {"1.2.3", 1.2},
        {"5-3", 5},    {"-", 0},        {".5", 0.5},       {"7e", 7},    {"1440", 1440},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(SharedFormats::Val(c.text), c.value) << c.text;
}

// Unreadable text counts as success with the value 0; what fails is a number outside the 32-bit
// range, and that sets the value to 0 as well. A caller therefore cannot tell abc from a typed 0
// by the flag.
TEST(Numbers, TryParseLongRoundsHalfToEven) {
    struct {
        const char *text;
        int32_t value;
        bool ok;
    } cases[] = {
        {"12abc", 12, true},
        {"2.5", 2, true},
        {"3.5", 4, true},
        {"-2.5", -2, true},
        {"abc", 0, true},
        {"", 0, true},
        {"2147483647", 2147483647, true},
        {"2147483648", 0, false},
        {"-2147483648", INT32_MIN, true},
        {"1e400", 0, false},
    };
    for (const auto &c : cases) {
        // Both outputs start out different from what is expected, so a function that left either
        // one unset would be noticed.
        int32_t v = -99;
        bool ok = !c.ok;
        SU::TryParseLong(c.text, v, ok);
        EXPECT_EQ(v, c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
}

TEST(Numbers, MaxOfAndMinInt) {
    EXPECT_EQ(SharedSubs::MaxOf(Value(3), Value(2.5)), Value(3));
    // As text, 2 would sort after 10; the numbers must be compared by value. Two texts are
    // compared as text, and an empty value loses to 1.
    EXPECT_EQ(SharedSubs::MaxOf(Value(2), Value(10)), Value(10));
    EXPECT_EQ(SharedSubs::MaxOf(Value("b"), Value("a")), Value("b"));
    EXPECT_EQ(SharedSubs::MaxOf(Value(), Value(1)), Value(1));
    EXPECT_EQ(SharedSubs::MinInt(3, -2), -2);
    EXPECT_EQ(SharedSubs::MinInt(4, 4), 4);
}

TEST(ProgramControl, FatalErrorDelayAndAlerts) {
    ScopedEndProgramThrows ends;
    try {
        SharedSubs::FatalError(6, "Get Next Number");
        FAIL();
    } catch (const ProgramEnded &e) {
        EXPECT_EQ(e.Text, "Error 6 in Get Next Number");
        EXPECT_EQ(e.Style, 0);
    }
    int sleeps = 0;
    // Counts the waits instead of performing them. The lambda refers to the local counter, so the
    // seam has to be reset before the test returns.
    Seams::SetSleep([&](int) { ++sleeps; });
    float ms = 10;
    SharedSubs::Delay(ms);
    EXPECT_EQ(sleeps, 0);
    // Delay rewrites its argument as seconds less 0.015. For 10 ms that is 0.010 - 0.015 = -0.005,
    // which is below zero, so no sleep takes place.
    EXPECT_FLOAT_EQ(ms, 10 / 1000.0f - 0.015f);
    // A pattern of 6 passes without a sleep, while 7 is refused below with error number 255.
    SharedSubs::PlayAlertPattern(2, 6, 0);
    EXPECT_EQ(sleeps, 0);
    try {
        SharedSubs::PlayAlertPattern(2, 7, 0);
        FAIL();
    } catch (const DataError &e) {
        EXPECT_EQ(e.Number, 255);
    }
    Seams::ResetAll();
}
