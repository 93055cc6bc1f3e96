// Moving values between fields and the controls of the editors.
#include "data/Recordset.h"
#include "data/SqliteDb.h"
#include "platform/DataError.h"
#include "platform/Seams.h"
#include "shared/SHARED_FieldUtilities.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace FU = SHARED_FieldUtilities;

namespace {
// With the defaults for hour and minute this gives midnight, so At(2024, 3, 4) is a day count with
// no time of day in it.
double At(int y, int m, int d, int hh = 0, int mm = 0) {
    return DayCount::FromParts(y, m, d, hh, mm);
}
} // namespace

// SetTextField trims blanks first and cuts to the field's size after that. The order shows in the
// 60 x's between blanks: cutting first would spend one of the 50 places on the leading blank and
// leave 49. The cut result is not trimmed again, so "abcd efgh" at size 5 is stored as "abcd "
// with its last blank. Text with nothing left after trimming becomes Null, not an empty string.
TEST(FieldUtilities, SetTextFieldTrimsCutsAndStoresNull) {
    struct {
        QString text;
        int size;
        Value stored;
    } cases[] = {
        {"  ", 50, Value()},
        {"", 50, Value()},
        {"  abc  ", 50, Value("abc")},
        {" " + QString(60, 'x') + " ", 50, Value(QString(50, 'x'))},
        {"\tab", 50, Value("\tab")}, // only blanks are trimmed
        {"abcd efgh", 5, Value("abcd ")},
    };
    for (const auto &c : cases) {
        // The field starts out filled, so a Null afterwards must have been written by the call.
        MemoryField f(Value("old"), c.size);
        FU::SetTextField(c.text, f);
        EXPECT_EQ(f.GetValue(), c.stored) << c.text.toStdString();
        EXPECT_EQ(f.GetValue().IsNull(), c.stored.IsNull()) << c.text.toStdString();
    }
    // This is the size SizeOfDeclType gives for MEMO TEXT. Such a field is refused whatever the
    // length of the text: a single character already throws. FAIL() is reached only when nothing
    // was thrown.
    MemoryField memo(Value(), 536870910);
    try {
        FU::SetTextField("x", memo);
        FAIL();
    } catch (const DataError &e) {
        EXPECT_EQ(e.Number, 6);
    }
}

// Text is read month first, so 3/4/2024 is the fourth of March. A day that is not in the calendar,
// such as 2/30/2024, gives Null and does not roll over into March.
TEST(FieldUtilities, DateFieldsFromText) {
    MemoryField f;
    FU::SetDateFieldFromText("3/4/2024", f);
    EXPECT_EQ(f.GetValue(), Value::Date(At(2024, 3, 4)));
    FU::SetDateFieldFromText("2/30/2024", f);
    EXPECT_TRUE(f.GetValue().IsNull());

    struct {
        const char *date, *time;
        // Zero can stand for Null here because no case expects day zero.
        double stored; // 0 for Null
    } cases[] = {
        {"3/4/2024", "10:30 am", At(2024, 3, 4, 10, 30)},
        {"3/4/2024", "", 0},
        {"", "10:30 am", 0},
        {"3/4/2024", "junk", 0},
        {"3/4/2024", "12:00 am", At(2024, 3, 4)},
    };
    for (const auto &c : cases) {
        MemoryField g(Value(1.0));
        // Both parts are needed. If either one is empty or unreadable the whole field becomes
        // Null, and the half that could be read is not kept.
        FU::SetDateTimeFieldFromText(g, c.date, c.time);
        if (c.stored == 0)
            EXPECT_TRUE(g.GetValue().IsNull()) << c.date << " " << c.time;
        else
            EXPECT_DOUBLE_EQ(g.GetValue().ToDate(), c.stored) << c.date << " " << c.time;
    }
}

// Midnight has to appear as "12:00 am" and not as an empty box, because SetDateTimeFieldFromText
// stores Null when the time is empty. A value with no whole day in it, such as 0 or 0.5, counts as
// no date and leaves both boxes empty, even though 0.5 carries a time.
TEST(FieldUtilities, ShowDateTimeFieldKeepsMidnightValues) {
    QLineEdit date, time;
    struct {
        Value value;
        const char *date, *time;
    } cases[] = {
        {Value(), "", ""},
        {Value::Date(At(2024, 3, 4, 10, 30)), "3/4/2024", "10:30 am"},
        {Value::Date(At(2024, 3, 4)), "3/4/2024", "12:00 am"},
        {Value::Date(0), "", ""},
        {Value::Date(0.5), "", ""},
    };
    for (const auto &c : cases) {
        // Leftover text in both boxes makes the empty cases prove that the call clears them.
        date.setText("x");
        time.setText("x");
        MemoryField f(c.value);
        FU::ShowDateTimeField(&date, &time, f);
        EXPECT_EQ(date.text(), c.date);
        EXPECT_EQ(time.text(), c.time);
    }
    // Shown and saved back unedited, a job's midnight time is kept.
    MemoryField f(Value::Date(At(2024, 3, 4)));
    FU::ShowDateTimeField(&date, &time, f);
    FU::SetDateTimeFieldFromText(f, date.text(), time.text());
    EXPECT_DOUBLE_EQ(f.GetValue().ToDate(), At(2024, 3, 4));

    // The seconds are dropped when shown: 14:20:30 becomes "2:20 pm".
    Seams::SetClock([] { return QDateTime(QDate(2024, 6, 15), QTime(14, 20, 30), Qt::UTC); });
    FU::ShowNowDateTime(&date, &time);
    EXPECT_EQ(date.text(), "6/15/2024");
    EXPECT_EQ(time.text(), "2:20 pm");
    Seams::ResetAll();
}

// A value is a date only if something other than zero is left once the time of day is taken off.
// Both 0.5 and -0.4 have day zero and give Null, while 1.5 falls on day one. Rounding down would
// turn -0.4 into day -1 and wrongly make it a date.
TEST(FieldUtilities, FieldToDateOrNull) {
    struct {
        Value value;
        bool null;
    } cases[] = {{Value(), true},           {Value::Date(0), true},
                 {Value::Date(0.5), true},  {Value::Date(-0.4), true},
                 {Value::Date(1.5), false}, {Value::Date(At(2024, 3, 4)), false}};
    for (const auto &c : cases) {
        MemoryField f(c.value);
        EXPECT_EQ(FU::FieldToDateOrNull(f).IsNull(), c.null) << NullToEmpty(c.value).toStdString();
    }
}

// The comma belongs between city and state, so it goes when either is blank: "C" and "Z" without a
// state give "C Z".
TEST(FieldUtilities, Addresses) {
    struct {
        const char *city, *state, *zip, *line;
    } cases[] = {{"C", "S", "Z", "C, S Z"},
                 {"", "S", "Z", "S Z"},
                 {"C", "", "Z", "C Z"},
                 {"  ", " ", "", ""},
                 {" C ", "S", "", "C, S"}};
    for (const auto &c : cases) {
        // The parts need to be variables of their own, since FormatCityStateZip trims the city in
        // place: " C " is "C" after the call.
        QString city = c.city, state = c.state, zip = c.zip;
        EXPECT_EQ(FU::FormatCityStateZip(city, state, zip), c.line);
        EXPECT_EQ(city, QString(c.city).trimmed());
    }
    MemoryField name{Value(" Acme ")}, a1{Value()}, a2{Value("Suite 5")}, city{Value("Dallas")},
        state{Value("TX")}, zip{Value()};
    // An empty address line is left out altogether, so the Null first line leaves no gap between
    // the name and the suite.
    EXPECT_EQ(FU::FormatAddressBlock(name, a1, a2, city, state, zip),
              "Acme\r\nSuite 5\r\nDallas, TX");
    EXPECT_EQ(FU::FormatCityStateZipFields(city, state, zip), "Dallas, TX");
}

// With direct false the box shows the opposite of the field: Null and 0 tick it, -1 clears it. Any
// number but zero counts as true, as 15 does, and Null counts as false.
TEST(FieldUtilities, FlagsAndCheckBoxes) {
    QCheckBox box;
    struct {
        Value value;
        bool direct;
        int ticked;
    } cases[] = {{Value(), false, 1}, {Value(0), false, 1},   {Value(-1), false, 0},
                 {Value(), true, 0},  {Value(true), true, 1}, {Value(15), true, 1}};
    for (const auto &c : cases) {
        MemoryField f(c.value);
        FU::SetCheckFromField(&box, f, c.direct);
        EXPECT_EQ(FU::CheckValue(&box), c.ticked);
        // FieldIsTrue reads the field itself, so its answer does not depend on direct.
        EXPECT_EQ(FU::FieldIsTrue(f), NullToZero(c.value) != 0);
    }
    // The tick is first turned round if direct is false, and only then is a false result swapped
    // for Null if nullIfFalse is set. In the last case a ticked box means false and is stored as
    // Null; in the one before it an empty box means true.
    struct {
        int check;
        bool direct, nullIfFalse;
        Value stored;
    } writes[] = {
        {0, true, true, Value()},
        {1, true, true, Value::Bool(true)},
        {2, true, true, Value::Bool(true)},
        {0, true, false, Value::Bool(false)},
        {0, false, false, Value::Bool(true)},
        {1, false, true, Value()},
    };
    for (const auto &w : writes) {
        FU::SetCheckValue(&box, w.check);
        MemoryField f(Value("old"));
        FU::SetBoolFieldFromCheck(&box, f, w.direct, w.nullIfFalse);
        EXPECT_EQ(f.GetValue(), w.stored) << w.check << w.direct << w.nullIfFalse;
        EXPECT_EQ(f.GetValue().IsNull(), w.stored.IsNull());
    }
    FU::SetCheckFromBool(&box, true);
    EXPECT_EQ(FU::CheckValue(&box), 1);
}

TEST(FieldUtilities, ListsByItemData) {
    QComboBox combo;
    QListWidget list;
    MemoryField f(Value(1));
    // With nothing selected the item data is -1, which SetFieldFromListItemData stores as Null.
    EXPECT_EQ(FU::GetListItemData(&combo), -1);
    EXPECT_EQ(FU::GetListItemData(&list), -1);
    FU::SetFieldFromListItemData(&combo, f);
    EXPECT_TRUE(f.GetValue().IsNull());
    combo.addItem("Rush", 7);
    combo.addItem("Normal", 9);
    for (auto [text, data] : {std::pair{"Rush", 7}, std::pair{"Normal", 9}}) {
        auto *item = new QListWidgetItem(text, &list);
        // QComboBox::addItem keeps its data under Qt::UserRole, so the list items use the same
        // role.
        item->setData(Qt::UserRole, data);
    }
    FU::SelectListItemByData(&combo, 9);
    FU::SelectListItemByData(&list, 9);
    EXPECT_EQ(combo.currentText(), "Normal");
    EXPECT_EQ(list.currentItem()->text(), "Normal");
    FU::SetFieldFromListItemData(&list, f);
    EXPECT_EQ(f.GetValue(), Value(9));
    // Data that no entry carries adds an "Unknown" entry holding that number and selects it. The
    // combo grows from two entries to three, and the 42 can still be read back.
    FU::SelectListItemByData(&combo, 42);
    FU::SelectListItemByData(&list, 42);
    EXPECT_EQ(combo.currentText(), "Unknown");
    EXPECT_EQ(list.currentItem()->text(), "Unknown");
    EXPECT_EQ(FU::GetListItemData(&combo), 42);
    EXPECT_EQ(FU::GetListItemData(&list), 42);
    EXPECT_EQ(combo.count(), 3);
}

TEST(FieldUtilities, IdTextLoaders) {
    IdTextRows rows;
    // The query hands back whatever rows holds at the time of the call, so changing rows between
    // calls changes the next result.
    FU::SetIdTextQuery([&](const QString &) { return rows; });
    rows = {{Value(1), Value("Rush")}, {Value(2), Value()}};
    // Every text is followed by a blank, so a Null text still leaves one blank after its
    // semicolon.
    EXPECT_EQ(FU::BuildComboList("q"), "#1;Rush |#2; ");
    rows.clear();
    EXPECT_EQ(FU::BuildComboList("q"), "");

    QStringList arr{"stale", "stale"};
    FU::LoadIdTextArray("q", arr);
    // Old contents are dropped, and even without rows the array keeps one empty entry at index 0.
    EXPECT_EQ(arr, QStringList{""});
    rows = {{Value(3), Value("c")}, {Value(1), Value("a")}, {Value(), Value("zero")}};
    FU::LoadIdTextArray("q", arr);
    // The id is the index, whatever the order of the rows. Ids 3, 1 and Null give four entries:
    // Null goes to 0 and the unused 2 stays empty.
    EXPECT_EQ(arr, (QStringList{"zero", "a", "", "c"}));
    rows = {{Value(40000), Value("x")}};
    EXPECT_THROW(FU::LoadIdTextArray("q", arr), DataError);
    EXPECT_THROW(FU::BuildComboList("q"), DataError);
    rows = {{Value(-1), Value("x")}};
    EXPECT_THROW(FU::LoadIdTextArray("q", arr), DataError);
    // The lambda refers to the local rows, so it must not stay installed after the test ends.
    FU::SetIdTextQuery(nullptr);
}

TEST(FieldUtilities, FocusAndSelection) {
    QLineEdit box;
    box.setText("hello");
    FU::SelectAllText(&box);
    EXPECT_EQ(box.selectedText(), "hello");
    // Moving the caret to the end also drops the selection made above.
    FU::CaretToEnd(&box);
    EXPECT_EQ(box.cursorPosition(), 5);
    EXPECT_FALSE(box.hasSelectedText());
    box.setEnabled(false);
    FU::SafeSetFocus(&box); // hidden and disabled: nothing, no error
    FU::SafeSetFocus(nullptr);
    EXPECT_FALSE(box.hasFocus());
}

// The length in brackets is used for TEXT in either case of letters. MEMO TEXT must not be taken
// for a TEXT column although it contains the word.
TEST(FieldUtilities, DefinedSizeOfDeclaredTypes) {
    struct {
        const char *type;
        int size;
    } cases[] = {{"TEXT(50)", 50}, {"text(3)", 3}, {"MEMO TEXT", 536870910},
                 {"LONG", 4},      {"YESNO", 2},   {"DATETIME", 8}};
    for (const auto &c : cases)
        EXPECT_EQ(RecordsetField::SizeOfDeclType(c.type), c.size) << c.type;
}

TEST(FieldUtilities, RecordsetFieldsOfADataFile) {
    QTemporaryDir dir;
    auto db = SqliteDb::Open(dir.filePath("Clients.kv3"), SqliteDb::OpenMode::Create);
    db->Exec(
        "CREATE TABLE Client (SerialNumber LONG, FirmName TEXT(5) COLLATE NOCASE, Due DATETIME)");
    db->Execute("INSERT INTO Client (SerialNumber) VALUES (1)");
    Recordset rs;
    rs.Open(db, "SELECT * FROM Client");
    rs.Edit();
    // Field names are matched without regard to case.
    RecordsetField firm(rs, "firmname"), due(rs, "Due");
    EXPECT_EQ(firm.DefinedSize(), 5);
    // The limit of 5 comes from the declared TEXT(5). The text is trimmed to "Acme Couriers" and
    // then cut to "Acme ".
    FU::SetTextField("  Acme Couriers ", firm);
    FU::SetDateTimeFieldFromText(due, "3/4/2024", "12:00 am");
    rs.Update();
    rs.Close();
    // Opening the query again makes the checks read the stored row, including the blank at the end
    // of the name.
    rs.Open(db, "SELECT * FROM Client");
    EXPECT_EQ(rs.Field("FirmName"), Value("Acme "));
    QLineEdit date, time;
    FU::ShowDateTimeField(&date, &time, RecordsetField(rs, "Due"));
    EXPECT_EQ(date.text() + " " + time.text(), "3/4/2024 12:00 am");
    rs.Close();
}
