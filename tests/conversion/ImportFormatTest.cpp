// The .140 record format and the conversions of its field texts.
#include "conversion/ImportFormat.h"
#include "platform/DataError.h"
#include "platform/Value.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {
using namespace ImportFormat;

QByteArray Bytes(const char *text) {
    QByteArray b(text);
    return b.replace('|', char(0x8C)).replace('~', char(0x8D));
}

TEST(ImportFormat, FieldsOfALine) {
    struct Case {
        const char *line;
        int field;
        QString expected;
    };
    const Case cases[] = {
        {"A|B|C", 1, "A"},
        {"A|B|C", 3, "C"},
        {"A|B|C", 4, ""},
        {"|A|B", 1, "A"}, // a leading separator changes nothing
        {"|A|B", 2, "B"},
        {"A||C", 2, ""},
        {"A||C", 3, "C"},
        {"A||C", 9, ""},
        {"A|", 2, ""},
        {"A~B|x", 1, "A\rB"},                                 // byte 141 is a line break, CR alone
        {"Caf\xe9 \x96 1", 1, QString::fromUtf8("Café – 1")}, // Windows-1252
        {"", 1, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Line(Bytes(c.line)).Field(c.field), c.expected) << c.line << " " << c.field;
}

TEST(ImportFormat, DatesTimesAndPairs) {
    using DayCount::FromParts;
    struct Case {
        const char *date;
        const char *time;
        double expected;
    };
    const Case cases[] = {
        {"980315", "", FromParts(1998, 3, 15)},
        {"760101", "", FromParts(1976, 1, 1)},   // 76 to 99: 1976 to 1999
        {"751231", "", FromParts(2075, 12, 31)}, // 00 to 75: 2000 to 2075
        {"000229", "", FromParts(2000, 2, 29)},
        {"", "", 0},
        {"      ", "", 0},
        {"981315", "", 0}, // month 13: no date, no message
        {"", "0005", FromParts(1899, 12, 30, 0, 5)},
        {"", "09:30", FromParts(1899, 12, 30, 9, 30)},
        {"", "1200", FromParts(1899, 12, 30, 12, 0)},
        {"", "1345", FromParts(1899, 12, 30, 13, 45)},
        {"", "9:30", FromParts(1899, 12, 30, 9, 30)}, // passed on as it is
        {"", "2599", 0},
        {"", "noon", 0},
        {"980315", "1345", FromParts(1998, 3, 15, 13, 45)},
        {"981315", "0830", FromParts(1899, 12, 30, 8, 30)},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(DateTimePair(c.date, c.time), c.expected) << c.date << " " << c.time;
    // A Date column's field: six characters by YYMMDD, the time dropped.
    EXPECT_DOUBLE_EQ(DateOfField("980315"), FromParts(1998, 3, 15));
    EXPECT_DOUBLE_EQ(DateOfField("3/15/1998 10:30 am"), FromParts(1998, 3, 15));
    EXPECT_DOUBLE_EQ(DateOfField("991399"), 0);
    EXPECT_DOUBLE_EQ(DateOfField(""), 0);
}

TEST(ImportFormat, FlagsPhonesReferencesAndZoneNames) {
    for (const char *off : {"0", "", "abc", " 0x", "-0"})
        EXPECT_FALSE(IsOn(off)) << off;
    for (const char *on : {"1", "2", "1abc", " 1", "-1"})
        EXPECT_TRUE(IsOn(on)) << on;
    EXPECT_EQ(Digits("(217) 555-1234 x89"), "2175551234");
    EXPECT_EQ(Digits("555-1234"), "5551234");
    EXPECT_EQ(Digits("none"), "");
    EXPECT_EQ(DestinationReference("ABCDEFGHIJKL"), "BCDEFGHJKL");
    EXPECT_EQ(DestinationReference("X0012345-007"), "0012345007");
    EXPECT_EQ(DestinationReference("X0012345"), "0012345");
    EXPECT_EQ(DestinationReference("X"), "");
    EXPECT_EQ(ZoneName("O'HARE*"), "O'HARE%");
}

TEST(ImportFormat, LinesEndAtCarriageReturns) {
    QTemporaryDir dir;
    auto lines = [&](const QByteArray &bytes) {
        QFile f(dir.path() + "/x.140");
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        f.close();
        return ReadLines(f.fileName());
    };
    // A line feed of its own belongs to the field it stands in.
    const std::vector<std::pair<QByteArray, QList<QByteArray>>> cases = {
        {"a\r\nb\rc\nd", {"a", "b", "c\nd"}}, {"\na\n\r\nb\n", {"\na\n", "b\n"}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},   {"long line one\r\nx\r", {"long line one", "x"}},
        {"\r\r\n\n", {"", "", "\n"}},         {"", {}},
    };
    for (const auto &[bytes, expected] : cases) {
        EXPECT_EQ(lines(bytes), expected) << bytes.toStdString();
        // Read through buffers that end anywhere: a carriage return last in
        // one and its line feed first in the next are one end; a line longer
        // than the buffer grows it. Read twice, the second time rewound.
        for (qsizetype chunk : {1, 2, 3, 5}) {
            LineReader reader(dir.path() + "/x.140", chunk);
            for (int pass = 0; pass < 2; ++pass) {
                QList<QByteArray> read;
                QByteArray line;
                while (reader.Next(line))
                    read << QByteArray(line.constData(), line.size());
                EXPECT_EQ(read, expected)
                    << bytes.toStdString() << " in " << chunk << "-byte reads";
                reader.Rewind();
            }
        }
    }
    try {
        ReadLines(dir.path() + "/missing.140");
        ADD_FAILURE() << "a missing file was read";
    } catch (const DataError &e) {
        EXPECT_EQ(e.Number, 53);
        EXPECT_EQ(e.Description, "File not found");
    }
}
} // namespace
