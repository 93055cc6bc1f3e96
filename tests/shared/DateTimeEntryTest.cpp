// Date and time boxes: reading, key steps, key filters, validators and the
// date-range window.
#include "WindowAccess.h"
#include "platform/Dialogs.h"
#include "platform/EndProgram.h"
#include "platform/Seams.h"
#include "platform/Value.h"
#include "shared/SHARED_DateUtilities.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/SharedFormats.h"
#include "shared/SharedVars.h"
#include "shared/Subs.h"
#include "shared/sfrmPickDates.h"
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
class DateTimeEntry : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fixed moment makes "today" 6/15/2024 and "now" 2:20 pm. The 30 seconds are there to
        // show that the time steps drop them.
        Seams::SetClock([] { return QDateTime(QDate(2024, 6, 15), QTime(14, 20, 30), Qt::UTC); });
    }
    // Puts the real clock back, so that later tests do not run on the frozen one.
    void TearDown() override { Seams::ResetAll(); }
};

// A date box and a time box wired as the windows wire theirs.
struct WiredBoxes {
    QLineEdit date, time;
    explicit WiredBoxes(bool validateOnLeave) {
        Subs::WireDateBox(&date, validateOnLeave);
        Subs::WireTimeBox(&time, validateOnLeave);
    }
};

// Types into a widget as the user would.
void Press(QWidget *w, Qt::Key key, const QString &text = QString()) {
    // The text is sent along with the key, because the boxes see both: the key code drives the
    // steps, while the character goes through the filter.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &release);
}

void Type(QWidget *w, const QString &text) {
    for (QChar ch : text) {
        // Qt numbers the letter keys from Key_A as capitals, and digits and ASCII signs by their
        // character code. So 'x' becomes Key_X and '%' keeps its code. This holds for ASCII text,
        // which is what the tests type.
        const Qt::Key key = ch.isLetter() ? Qt::Key(Qt::Key_A + (ch.toUpper().unicode() - 'A'))
                                          : Qt::Key(ch.unicode());
        Press(w, key, QString(ch));
    }
}

// The text after one handled key; the key is consumed.
QString Step(void (*handler)(int &, QString &), int key, const QString &text) {
    // The handler works on copies, and a code of 0 afterwards means that it took the key. Keys it
    // should leave alone cannot go through this helper, since it expects 0.
    int code = key;
    QString t = text;
    handler(code, t);
    EXPECT_EQ(code, 0) << key << " " << text.toStdString();
    return t;
}
QString DateKey(int key, const QString &text) {
    return Step(Subs::HandleDateKeys, key, text);
}
QString TimeKey(int key, const QString &text) {
    return Step(Subs::HandleTimeKeys, key, text);
}
} // namespace

// A missing year comes from the clock, so 3/4 is in 2024, and two-digit years split between
// centuries: 24 gives 2024 and 75 gives 1975. A time alone falls on 12/30/1899, day zero of the
// count, which makes 12:00 am exactly 0. A bare number such as "12" is neither a date nor a time.
TEST_F(DateTimeEntry, ReadsUsDatesAndTimes) {
    struct {
        const char *text;
        bool ok;
        double value;
    } cases[] = {
        {"3/4/2024", true, DayCount::FromParts(2024, 3, 4)},
        {"03-04-2024", true, DayCount::FromParts(2024, 3, 4)},
        {"07-04-2005", true, DayCount::FromParts(2005, 7, 4)},
        {"3/4/24", true, DayCount::FromParts(2024, 3, 4)},
        {"3/4/75", true, DayCount::FromParts(1975, 3, 4)},
        {"3/4", true, DayCount::FromParts(2024, 3, 4)},
        {"2024-03-04", true, DayCount::FromParts(2024, 3, 4)},
        {" 3/4/2024 10:30 am ", true, DayCount::FromParts(2024, 3, 4, 10, 30)},
        {"3/4/2024 10:30:15 PM", true, DayCount::FromParts(2024, 3, 4, 22, 30, 15)},
        {"10:30 am", true, DayCount::FromParts(1899, 12, 30, 10, 30)},
        {"12:00 am", true, 0},
        {"12:15 pm", true, DayCount::FromParts(1899, 12, 30, 12, 15)},
        {"22:15", true, DayCount::FromParts(1899, 12, 30, 22, 15)},
        {"10 pm", true, DayCount::FromParts(1899, 12, 30, 22, 0)},
        {"2/30/2024", false, 0},
        {"13/1/2024", false, 0},
        {"24:00", false, 0},
        {"13:00 pm", false, 0},
        {"10:60", false, 0},
        {"abc", false, 0},
        {"", false, 0},
        {"12", false, 0},
        {"4/3/2024x", false, 0},
    };
    for (const auto &c : cases) {
        // The reading is optional instead of using 0 for failure, since 0 is the proper value of
        // 12:00 am.
        const auto v = SharedFormats::ReadDateTime(c.text);
        EXPECT_EQ(v.has_value(), c.ok) << c.text;
        if (v && c.ok) {
            // Times are fractions of a day, so they are compared with a tolerance; 1e-9 of a day
            // is under a tenth of a millisecond.
            EXPECT_NEAR(*v, c.value, 1e-9) << c.text;
        }
    }
}

TEST_F(DateTimeEntry, DisplayForms) {
    // The 40 seconds show that the short time is cut and not rounded: 0:05:40 reads 12:05 am, not
    // 12:06.
    const double d = DayCount::FromParts(2024, 3, 4, 0, 5, 40);
    EXPECT_EQ(SharedFormats::ShortDate(d), "3/4/2024");
    EXPECT_EQ(SharedFormats::Time12(d), "12:05 am");
    EXPECT_EQ(SharedFormats::Time12(DayCount::FromParts(2024, 3, 4, 13, 45)), "1:45 pm");
    EXPECT_EQ(SharedFormats::GeneralDate(DayCount::FromParts(2024, 3, 4, 13, 45)),
              "3/4/2024 1:45:00 PM");
    // At exact midnight the general form leaves the time off.
    EXPECT_EQ(SharedFormats::GeneralDate(DayCount::FromParts(2024, 3, 4)), "3/4/2024");
}

TEST_F(DateTimeEntry, DateKeys) {
    using namespace Subs::KeyCode;
    // Month steps stop at the last day of a shorter month: 1/31/2023 goes to 2/28/2023, and
    // 3/31/2023 goes back to the same day. Empty or unreadable text counts from today, so PageUp
    // gives 5/15/2024 and Down gives 6/16/2024. A time behind the date is lost in the step, as
    // 3/4/2024 10:30 pm becomes 3/5/2024.
    struct {
        int key;
        const char *from, *to;
    } cases[] = {
        {PageDown, "1/31/2023", "2/28/2023"}, {PageDown, "1/31/2024", "2/29/2024"},
        {PageDown, "1/15/2024", "2/15/2024"}, {PageUp, "3/31/2023", "2/28/2023"},
        {PageUp, "1/10/2024", "12/10/2023"},  {Up, "1/1/2024", "12/31/2023"},
        {Down, "2/28/2024", "2/29/2024"},     {T, "", "6/15/2024"},
        {F5, "1/1/2000", "6/15/2024"},        {PageUp, "", "5/15/2024"},
        {Down, "junk", "6/16/2024"},          {Down, "3/4/2024 10:30 pm", "3/5/2024"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DateKey(c.key, c.from), c.to) << c.key << " " << c.from;

    int code = 65; // "A": no date key
    QString text = "not a date";
    Subs::HandleDateKeys(code, text);
    // A key that is not handled keeps its code, and unreadable text is left as it stands instead
    // of being replaced by today.
    EXPECT_EQ(code, 65);
    EXPECT_EQ(text, "not a date");
}

TEST_F(DateTimeEntry, DateStepBeyondTheCalendarEndsTheProgram) {
    // Turns the end of the program into a ProgramEnded exception for this scope, so that the test
    // can catch it and read the message.
    ScopedEndProgramThrows ends;
    int code = Subs::KeyCode::Down;
    // The last day of the calendar, so one more day has no date to go to.
    QString text = "12/31/9999";
    try {
        Subs::HandleDateKeys(code, text);
        // Reached when no exception came; without it a step that quietly succeeded would pass.
        FAIL();
    } catch (const ProgramEnded &e) {
        EXPECT_EQ(e.Text, "Error 5 in HandleDateKeys");
    }
}

TEST_F(DateTimeEntry, TimeKeys) {
    using namespace Subs::KeyCode;
    // Steps wrap round midnight in both directions, so 11:59 pm goes to 12:00 am and back. 24-hour
    // text is read but written as 12-hour: 22:15 plus an hour gives 11:15 pm. Empty text starts
    // from the clock, so Up gives 2:19 pm, while a date without a time counts as midnight and Down
    // gives 12:01 am.
    struct {
        int key;
        const char *from, *to;
    } cases[] = {
        {Down, "11:59 pm", "12:00 am"},
        {Up, "12:00 am", "11:59 pm"},
        {PageDown, "11:30 pm", "12:30 am"},
        {PageUp, "12:30 am", "11:30 pm"},
        {Down, "10:30 am", "10:31 am"},
        {PageDown, "22:15", "11:15 pm"},
        {F5, "1:00 am", "2:20 pm"},
        {T, "", "2:20 pm"},
        {Up, "", "2:19 pm"},
        {Down, "3/4/2024", "12:01 am"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TimeKey(c.key, c.from), c.to) << c.key << " " << c.from;

    // Each press moves exactly one minute, however often it is pressed.
    QString t = "9:00 am";
    // Adding a fraction of a day 120 times could drift by a minute, but the result must be exactly
    // two hours later.
    for (int i = 0; i < 120; ++i)
        t = TimeKey(Down, t);
    EXPECT_EQ(t, "11:00 am");
    // Thirty hours back is one full turn plus six hours, from 11:00 am to 5:00 am.
    for (int i = 0; i < 30; ++i)
        t = TimeKey(PageUp, t);
    EXPECT_EQ(t, "5:00 am");

    int code = 65;
    QString text = "junk";
    Subs::HandleTimeKeys(code, text);
    EXPECT_EQ(code, 65);
    EXPECT_EQ(text, "junk");
}

TEST_F(DateTimeEntry, KeyFilters) {
    // A filter sets the key to 0 to drop the character, so a value other than 0 means that it was
    // let through.
    auto dateTime = [](char c) {
        int k = c;
        Subs::FilterDateTimeKeyPress(k);
        return k != 0;
    };
    auto date = [](char c) {
        int k = c;
        Subs::FilterDateKeyPress(k);
        return k != 0;
    };
    // Backspace arrives as a character too and has to pass, or the box could not be corrected.
    // QByteArray leaves out the closing zero of the literal, which a loop over the bare literal
    // would test as a character.
    for (char c : QByteArray("-/0123456789\b")) {
        EXPECT_TRUE(date(c)) << c;
        EXPECT_TRUE(dateTime(c)) << c;
    }
    // The space, the colon and the letters of am and pm belong to a time, so the filter for pure
    // dates refuses them.
    for (char c : QByteArray(" :AMPamp")) {
        EXPECT_TRUE(dateTime(c)) << c;
        EXPECT_FALSE(date(c)) << c;
    }
    for (char c : QByteArray("x%'.T")) {
        EXPECT_FALSE(dateTime(c)) << c;
        EXPECT_FALSE(date(c)) << c;
    }
}

TEST_F(DateTimeEntry, ValidatorsColourAndTell) {
    ScopedScriptedDialogs dialogs;
    QLineEdit box;
    // Empty or blank text is accepted, as a box may be left unfilled, and a date followed by a
    // time is still a date. What decides is whether a date is there.
    struct {
        const char *text;
        bool ok;
    } dates[] = {{"", true},
                 {"   ", true},
                 {"3/4/2024", true},
                 {"2/30/2024", false},
                 {"3/4/2024 10:30 am", true},
                 {"10:30", false},
                 {"5 pm", false}}; // a time alone is no date
    for (const auto &c : dates) {
        box.setText(c.text);
        // The prompts pile up over the loop, so each case is measured from the count before it: no
        // more for good text, exactly one more for bad.
        const size_t before = dialogs->prompts.size();
        SHARED_StringUtilities::ValidateDateBox(&box);
        EXPECT_EQ(SHARED_StringUtilities::BackColor(&box),
                  c.ok ? SHARED_StringUtilities::ValidBackColor
                       : SHARED_StringUtilities::InvalidBackColor)
            << c.text;
        EXPECT_EQ(dialogs->prompts.size(), before + (c.ok ? 0 : 1)) << c.text;
    }
    EXPECT_EQ(dialogs->Last().text, "This date doesn't make sense!");
    box.setText("25:00");
    SHARED_StringUtilities::ValidateTimeBox(&box);
    EXPECT_EQ(dialogs->Last().text, "This time doesn't make sense!");
    EXPECT_EQ(SHARED_StringUtilities::BackColor(&box), SHARED_StringUtilities::InvalidBackColor);
    // The box is still in the invalid colour from 25:00, so the first pass also shows that a good
    // time puts the colour back.
    for (const char *time : {"22:15", "5 pm"}) {
        box.setText(time);
        SHARED_StringUtilities::ValidateTimeBox(&box);
        EXPECT_EQ(SHARED_StringUtilities::BackColor(&box), SHARED_StringUtilities::ValidBackColor)
            << time;
    }
}

TEST_F(DateTimeEntry, Converters) {
    const double expected = DayCount::FromParts(2024, 3, 4, 10, 30);
    EXPECT_DOUBLE_EQ(SHARED_DateUtilities::CombineDateTime("3/4/2024", "10:30 am"), expected);
    // If either part is missing or unreadable the whole result is 0, never a date or a time by
    // itself.
    EXPECT_EQ(SHARED_DateUtilities::CombineDateTime("3/4/2024", ""), 0);
    EXPECT_EQ(SHARED_DateUtilities::CombineDateTime("", "10:30 am"), 0);
    EXPECT_EQ(SHARED_DateUtilities::CombineDateTime("2/30/2024", "10:30 am"), 0);
    QLineEdit d, t;
    // The 9:00 pm in the date box is ignored and the time comes from the time box alone, giving
    // 10:30 on that day.
    d.setText("3/4/2024 9:00 pm");
    t.setText("10:30");
    EXPECT_DOUBLE_EQ(SHARED_DateUtilities::CombineDateTimeBoxes(&d, &t), expected);
    EXPECT_DOUBLE_EQ(SHARED_DateUtilities::DateFromBox(&d), DayCount::FromParts(2024, 3, 4));
    d.setText("nope");
    EXPECT_EQ(SHARED_DateUtilities::DateFromBox(&d), 0);
}

TEST_F(DateTimeEntry, WiredBoxesTakeKeysAndFilter) {
    WiredBoxes boxes(true);
    QLineEdit &date = boxes.date, &time = boxes.time;
    date.setText("1/31/2024");
    Press(&date, Qt::Key_PageDown);
    EXPECT_EQ(date.text(), "2/29/2024");
    date.clear();
    // The x and the % are dropped one by one while the characters around them go in, leaving
    // 3/4/2024.
    Type(&date, "3x/4%/2024");
    EXPECT_EQ(date.text(), "3/4/2024");
    // T is taken as the key for today before it can count as a typed letter, so the whole text is
    // replaced.
    Press(&date, Qt::Key_T, "t");
    EXPECT_EQ(date.text(), "6/15/2024");
    time.setText("11:59 pm");
    Press(&time, Qt::Key_Down);
    EXPECT_EQ(time.text(), "12:00 am");
}

// A name typed into a date or time box by mistake leaves the box as it
// stood; the am/pm letters still follow a time, in either box.
TEST_F(DateTimeEntry, WiredBoxesDropLettersThatCannotContinueADateOrTime) {
    WiredBoxes boxes(false);
    QLineEdit &date = boxes.date, &time = boxes.time;
    struct Case {
        QLineEdit *box;
        const char *text;
        bool selected; // the text selected, as when the box was tabbed into
        const char *typed;
        const char *after;
    };
    // With the text selected, a letter let through would replace all of it, so "Amber" must be
    // stopped at its first letter. After a date without a time the space goes in, but "am" does
    // not; after 10:30 both do. A time that already ends in pm takes no further m. In an empty
    // time box "9:05PM" and "10a" go in because their letters follow a digit.
    const Case cases[] = {
        {&date, "6/15/2024 2:20 pm", true, "Amber", "6/15/2024 2:20 pm"},
        {&date, "", false, "Pam", ""},
        {&date, "6/15/2024", false, " am", "6/15/2024 "},
        {&date, "6/15/2024 10:30", false, " am", "6/15/2024 10:30 am"},
        {&time, "2:20 pm", true, "Mary", "2:20 pm"},
        {&time, "10:30 pm", false, "m", "10:30 pm"},
        {&time, "", false, "9:05PM", "9:05PM"},
        {&time, "", false, "10a", "10a"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " + " + c.typed);
        c.box->setText(c.text);
        // Selecting imitates a box entered by Tab; otherwise the cursor goes to the end without a
        // selection, so typing appends.
        if (c.selected)
            c.box->selectAll();
        else
            c.box->end(false);
        Type(c.box, c.typed);
        EXPECT_EQ(c.box->text(), c.after);
    }
}

// Delete and Backspace edit a wired box as any box, with the key events as
// X11 sends them (Delete carries the text U+007F, Backspace U+0008).
TEST_F(DateTimeEntry, DeleteAndBackspaceEditWiredBoxes) {
    WiredBoxes boxes(false);
    QLineEdit &date = boxes.date, &time = boxes.time;
    struct Case {
        QLineEdit *box;
        const char *text;
        int cursor;
        Qt::Key key;
        QString keyText;
        const char *after;
    };
    // Delete is tried at the start and Backspace at the end, position 8 in both texts. What
    // remains, such as "/4/2024" or "10:30 a", is not a complete entry and must still be allowed
    // while editing.
    const Case cases[] = {
        {&date, "3/4/2024", 0, Qt::Key_Delete, QString(QChar(0x7F)), "/4/2024"},
        {&date, "3/4/2024", 8, Qt::Key_Backspace, QString(QChar(0x08)), "3/4/202"},
        {&time, "10:30 am", 0, Qt::Key_Delete, QString(QChar(0x7F)), "0:30 am"},
        {&time, "10:30 am", 8, Qt::Key_Backspace, QString(QChar(0x08)), "10:30 a"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.after);
        c.box->setText(c.text);
        // Set after the text, because setText moves the cursor to the end.
        c.box->setCursorPosition(c.cursor);
        Press(c.box, c.key, c.keyText);
        EXPECT_EQ(c.box->text(), c.after);
    }
}

TEST_F(DateTimeEntry, PickDatesWindow) {
    // Values other than 0, so that the zeros below prove that loading the window clears both
    // dates.
    KVTGlobals::ReportStartDate = 5;
    KVTGlobals::ReportEndDate = 6;
    sfrmPickDates *w = WindowAccess::Instance<sfrmPickDates>();
    EXPECT_EQ(w->windowTitle(), "Select the Date Range");
    EXPECT_EQ(KVTGlobals::ReportStartDate, 0);
    EXPECT_EQ(KVTGlobals::ReportEndDate, 0);
    // The controls are looked up by object name, so renaming one in the window breaks this test.
    auto *start = w->findChild<QLineEdit *>("Text1_0");
    auto *end = w->findChild<QLineEdit *>("Text1_1");
    ASSERT_TRUE(start && end);
    EXPECT_EQ(start->text(), "6/15/2024");
    EXPECT_EQ(end->text(), "6/15/2024");
    ASSERT_TRUE(w->findChild<QLabel *>("HoldFromWhere"));
    ASSERT_TRUE(w->findChild<QLabel *>("HoldWhichReport"));

    // Cancel leaves both report dates at 0 and releases the window.
    QPointer<sfrmPickDates> guard(w);
    w->findChild<QPushButton *>("Command1_1")->click();
    // The closed window is deleted by a deferred event. Sending those events here makes the
    // deletion happen now, so that the guard can be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(KVTGlobals::ReportStartDate, 0);
    EXPECT_EQ(KVTGlobals::ReportEndDate, 0);

    // A window being unloaded is never handed out again, even before it is
    // deleted: the next opener gets a freshly loaded one.
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_unknown}) {
        // Two ways of closing are tried: Esc, and a direct close(), for which Key_unknown is just
        // a marker. The deferred deletion is not run before the next Instance call, so the old
        // window still exists and the two pointers cannot be equal through reused memory.
        sfrmPickDates *closing = WindowAccess::Instance<sfrmPickDates>();
        closing->show();
        if (key == Qt::Key_Escape)
            Press(closing, key);
        else
            closing->close();
        // Set again after closing, so the 0 below must come from loading a new window, not from
        // the old one.
        KVTGlobals::ReportStartDate = 5;
        w = WindowAccess::Instance<sfrmPickDates>();
        EXPECT_NE(w, closing);
        EXPECT_EQ(KVTGlobals::ReportStartDate, 0);
        w->findChild<QPushButton *>("Command1_1")->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Accept reports to the opener's handler.
    w = WindowAccess::Instance<sfrmPickDates>();
    EXPECT_NE(w, nullptr);
    QString seen;
    // The handler belongs to the class, not to one window, and holds a reference to the local
    // seen. It is therefore set back to null before the test ends. It closes the form itself.
    sfrmPickDates::SetAcceptHandler([&](sfrmPickDates *form) {
        seen = form->findChild<QLineEdit *>("Text1_0")->text() + "-" +
               form->findChild<QLabel *>("HoldWhichReport")->text();
        form->close();
    });
    // The label carries the opener's choice to the handler, which reads it back with the start
    // date as "6/1/2024-1".
    w->findChild<QLabel *>("HoldWhichReport")->setText("1");
    w->findChild<QLineEdit *>("Text1_0")->setText("6/1/2024");
    w->findChild<QPushButton *>("Command1_0")->click();
    EXPECT_EQ(seen, "6/1/2024-1");
    sfrmPickDates::SetAcceptHandler(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
