// The fields of the old version's export lines, and the workstation names.
#include "platform/Seams.h"
#include "shared/QueryBuilderUtilities.h"
#include "shared/SharedSubs.h"
#include "shared/Windows1252.h"
#include "shared/sWindowsCalls.h"
#include <gtest/gtest.h>

namespace {
// "S" stands for the separator byte 140, "B" for the line-break byte 141.
QByteArray Line(const char *pattern) {
    // The bytes are put in after the literal is copied, so a pattern cannot hold a capital S or B
    // as ordinary text.
    QByteArray bytes(pattern);
    bytes.replace('S', char(0x8C));
    bytes.replace('B', char(0x8D));
    return bytes;
}
} // namespace

// Fields count from 1. One separator at the very start is skipped, so "SaSb" gives a as field 1,
// but two together enclose an empty field: "aSbSSd" has b, then nothing, then d. A number of 0 or
// past the end gives an empty field, and the line-break byte comes out as a carriage return.
TEST(OldVersionFields, SeparatedFieldsFromBytesAndText) {
    struct {
        const char *line;
        int n;
        QString field;
    } cases[] = {
        {"aSbSSd", 1, "a"},
        {"aSbSSd", 2, "b"},
        {"aSbSSd", 3, ""},
        {"aSbSSd", 4, "d"},
        {"aSbSSd", 5, ""},
        {"SaSb", 1, "a"},
        {"SaSb", 2, "b"},
        {"SaSb", 3, ""},
        {"aBb", 1, "a\rb"},
        {"xSaBbS", 2, "a\rb"},
        {"abc", 1, "abc"},
        {"abc", 0, ""},
        {"", 1, ""},
        {"aS", 2, ""},
        {"caf\xe9S\x80", 2, QString::fromUtf8("€")},
        {"caf\xe9S\x80", 1, QString::fromUtf8("café")},
    };
    for (const auto &c : cases) {
        const QByteArray bytes = Line(c.line);
        EXPECT_EQ(SharedSubs::GetSeparatedField(bytes, int16_t(c.n)), c.field)
            << c.line << " " << c.n;
        // The same line as decoded text must give the same fields, although the separator is now
        // the character U+0152 and no longer a byte.
        const QString text = Windows1252::Decode(bytes);
        EXPECT_EQ(SharedSubs::GetSeparatedField(text, int16_t(c.n)), c.field)
            << c.line << " " << c.n;
    }
}

// Bytes without a character of their own, such as 0x8D, decode to the code point of the same
// number, so that all 256 values survive the way there and back. A character outside the code page
// becomes one question mark.
TEST(OldVersionFields, Windows1252RoundTrip) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(Windows1252::Encode(Windows1252::Decode(all)), all);
    EXPECT_EQ(Windows1252::DecodeByte(0x8C), QChar(0x0152));
    EXPECT_EQ(Windows1252::DecodeByte(0x8D), QChar(0x008D));
    EXPECT_EQ(Windows1252::Encode(QString::fromUtf8("a€漢")), QByteArray("a\x80?"));
}

// Years up to 75 belong to 2000 and years from 76 to 1900. Text that is no date gives ten blanks,
// the width of a written date.
TEST(OldVersionFields, YymmddDates) {
    struct {
        const char *in, *out, *trimmed;
    } cases[] = {
        {"991231", "12-31-1999", "991231"}, {" 050704 ", "07-04-2005", "050704"},
        {"750101", "01-01-2075", "750101"}, {"760101", "01-01-1976", "760101"},
        {"      ", "          ", ""},       {"", "          ", ""},
        {"99  31", "          ", "99  31"},
    };
    for (const auto &c : cases) {
        // A fresh copy for each case, because the function trims its argument in place. Only the
        // ends are trimmed: "99  31" keeps its inner blanks.
        QString text = c.in;
        EXPECT_EQ(SharedSubs::YymmddToDateText(text), c.out) << c.in;
        EXPECT_EQ(text, c.trimmed) << c.in;
    }
}

// A colon is passed over when reading, so "13:45" counts as 1345, but "7:30" leaves only three
// digits and is returned as it came. Hour 0 and hour 12 are both written as 12, with am and pm.
TEST(OldVersionFields, HhmmTimes) {
    struct {
        const char *in, *out;
    } cases[] = {
        {"0930", "9:30 am"},  {"0000", "12:00 am"}, {"1200", "12:00 pm"},  {"1345", "1:45 pm"},
        {"13:45", "1:45 pm"}, {"1000", "10:00 am"}, {"1159", "11:59 am"},  {"2359", "11:59 pm"},
        {"7:30", "7:30"},     {"9a30", "9a30"},     {" 0815 ", "8:15 am"}, {"", ""},
    };
    for (const auto &c : cases) {
        QString text = c.in;
        EXPECT_EQ(SharedSubs::FormatHhmmTime(text), c.out) << c.in;
        EXPECT_EQ(text, QString(c.in).trimmed()) << c.in;
    }
}

TEST(WorkstationNames, FromTheSystemSeams) {
    EXPECT_EQ(sWindowsCalls::TrimAtNul("abc"), "abc");
    // The length is given because the text would otherwise end at its first NUL and there would be
    // nothing to trim.
    EXPECT_EQ(sWindowsCalls::TrimAtNul(QString::fromLatin1("\0abc", 4)), "");
    EXPECT_EQ(sWindowsCalls::TrimAtNul(QString::fromLatin1("ab\0c", 4)), "ab");

    Seams::SetUserName(QString("mary"));
    Seams::SetMachineName(QString("DISPATCH1"));
    EXPECT_EQ(QueryBuilderUtilities::GetNetworkUserName(), "mary");
    EXPECT_EQ(QueryBuilderUtilities::GetMachineName(), "DISPATCH1");
    // A null name gives different results: 256 blanks for the user, an empty text for the machine.
    Seams::SetUserName(QString());
    Seams::SetMachineName(QString());
    EXPECT_EQ(QueryBuilderUtilities::GetNetworkUserName(), QString(256, ' '));
    EXPECT_EQ(QueryBuilderUtilities::GetMachineName(), "");
    Seams::ResetAll();
    // The real user name is asked for again here. It is trimmed first, since the 256 blanks would
    // also count as not empty.
    EXPECT_FALSE(QueryBuilderUtilities::GetNetworkUserName().trimmed().isEmpty());
}
