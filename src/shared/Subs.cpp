/*
 * Keyboard and focus behaviour for date boxes, time boxes and boxes with a length limit. The Wire
 * functions hang a BoxFilter on a widget, which turns each Qt key press into a key code and then a
 * character code and passes these to the handlers here. The handlers share one convention: the
 * code comes in by reference and is set to 0 when the key is used up or refused, and the filter
 * then swallows the event. The date and time handlers work on plain text, and OnBox carries that
 * text from and to the box. They run inside Guarded, so a DataError raised in them ends the
 * program.
 */
#include "shared/Subs.h"
#include "platform/DataError.h"
#include "platform/Value.h"
#include "shared/SHARED_DateUtilities.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/SharedFormats.h"
#include "shared/SharedSubs.h"
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <cmath>

namespace Subs {

// Letters and digits need no mapping: Qt's codes for them are the ASCII codes of the capitals and
// digits, so "t" and "T" both arrive as 0x54.
int KeyCodeOf(const QKeyEvent *event) {
    const int key = event->key();
    switch (key) {
    case Qt::Key_Backspace:
        return KeyCode::Back;
    case Qt::Key_Control:
        return KeyCode::Ctrl;
    case Qt::Key_PageUp:
        return KeyCode::PageUp;
    case Qt::Key_PageDown:
        return KeyCode::PageDown;
    case Qt::Key_Up:
        return KeyCode::Up;
    case Qt::Key_Down:
        return KeyCode::Down;
    case Qt::Key_F5:
        return KeyCode::F5;
    default:
        break;
    }
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key;
    // Qt numbers punctuation by its ASCII code (the apostrophe is 0x27), which could equal one of
    // the KeyCode values. The extra bit lifts such keys out of that range and keeps the result
    // from being 0, which would mean "used up".
    return key | 0x10000; // no key the handlers know
}

// Gives the code of the single character a key types, or -1 when it types none, as with the arrow
// keys. It is not 0 in that case because 0 tells the filter to swallow the key. The code can lie
// above 127.
int KeyAsciiOf(const QKeyEvent *event) {
    if (event->key() == Qt::Key_Backspace)
        return KeyCode::Back;
    // Delete edits the text; it types nothing, though X11 sends it with the
    // text U+007F.
    if (event->key() == Qt::Key_Delete)
        return -1;
    const QString text = event->text();
    if (text.size() != 1 || text.at(0).unicode() == 0x7F)
        return -1;
    return text.at(0).unicode();
}

namespace {
bool InDateRange(const QDate &d) {
    return d.isValid() && d.year() >= 100 && d.year() <= 9999;
}

// The box a field handler works on: the given one, else the focused one.
QLineEdit *BoxOrFocused(QLineEdit *box) {
    return box ? box : qobject_cast<QLineEdit *>(QApplication::focusWidget());
}

// An error the handler does not expect ends the program with its name.
template <typename F> void Guarded(const char *name, F &&body) {
    try {
        body();
    } catch (const DataError &e) {
        // FatalError does not return, so the code after a Guarded call runs only when the body
        // ended normally.
        SharedSubs::FatalError(e.Number, QLatin1String(name));
    }
}

// Up and PageUp go back a day or a month, Down and PageDown forward, T and F5 to today. Any other
// key leaves both arguments alone. A text that cannot be read counts as today, so Down then gives
// tomorrow.
void DateKeys(int &keyCode, QString &dateText, const char *name) {
    Guarded(name, [&] {
        const int key = keyCode;
        if (key != KeyCode::PageUp && key != KeyCode::PageDown && key != KeyCode::Up &&
            key != KeyCode::Down && key != KeyCode::T && key != KeyCode::F5)
            return;
        const QDate today = DayCount::ToDate(DayCount::Today());
        QDate d = today;
        if (key != KeyCode::T && key != KeyCode::F5) {
            if (const auto read = SharedFormats::DateValue(dateText))
                d = DayCount::ToDate(*read);
        }
        switch (key) {
        case KeyCode::PageUp:
            // From 3/31/2024 this gives 2/29/2024; PageDown from there gives 3/29/2024, as the
            // original day is not remembered.
            d = d.addMonths(-1);
            break; // a shorter month gives its last day
        case KeyCode::PageDown:
            d = d.addMonths(1);
            break;
        case KeyCode::Up:
            d = d.addDays(-1);
            break;
        case KeyCode::Down:
            d = d.addDays(1);
            break;
        default:
            d = today;
            break;
        }
        // Checked before either argument changes. A step out of the years 100 to 9999 raises error
        // 5 and so ends the program.
        if (!InDateRange(d))
            throw DataError(5, QStringLiteral("Invalid procedure call or argument"));
        keyCode = 0;
        dateText = SharedFormats::ShortDate(DayCount::FromDate(d));
    });
}

// Steps are fractions of a day: 0.0007 is 60.48 seconds and 0.04167 is 3600.288 seconds. Down on
// 10:30 am gives 10:31:00.48, shown as 10:31 am. The next step starts from the shown text, so the
// surplus does not build up.
void TimeKeys(int &keyCode, QString &timeText, const char *name) {
    Guarded(name, [&] {
        const int key = keyCode;
        double step = 0;
        switch (key) {
        case KeyCode::Up:
            step = -0.0007;
            break;
        case KeyCode::Down:
            step = 0.0007;
            break;
        case KeyCode::PageUp:
            step = -0.04167;
            break;
        case KeyCode::PageDown:
            step = 0.04167;
            break;
        case KeyCode::T:
        case KeyCode::F5:
            break;
        default:
            return;
        }
        const double now = DayCount::Now();
        const double timeOfDay = now - std::floor(now);
        double t = timeOfDay;
        if (key != KeyCode::T && key != KeyCode::F5)
            t = SharedFormats::TimeValue(timeText).value_or(timeOfDay);
        t += step;
        keyCode = 0;
        // Wraps round midnight without touching a date: Down on 11:59 pm gives 12:00 am, and Up on
        // 12:00 am gives 11:59 pm.
        if (t >= 1)
            t -= 1;
        if (t < 0)
            t += 1;
        // Shown rounded to the second, so each step moves the minutes by one.
        timeText = SharedFormats::Time12(t);
    });
}

// The handler on the text of a box (the focused one when Box is null).
void OnBox(int &keyCode, QLineEdit *box, void (*keys)(int &, QString &, const char *),
           const char *name) {
    box = BoxOrFocused(box);
    if (!box)
        return;
    QString text = box->text();
    keys(keyCode, text, name);
    // The text is written back only for a key that was used up, because setText moves the cursor
    // to the end and would disturb ordinary typing.
    if (keyCode == 0)
        box->setText(text);
}

// "A", a line break and "B" count as 4. A null widget, or one of another type, counts as 0.
int TextLengthOf(const QWidget *w) {
    if (auto *le = qobject_cast<const QLineEdit *>(w))
        return int(le->text().size());
    QString text;
    if (auto *pe = qobject_cast<const QPlainTextEdit *>(w))
        text = pe->toPlainText();
    else if (auto *te = qobject_cast<const QTextEdit *>(w))
        text = te->toPlainText();
    else
        return 0;
    // A line break is stored as CR LF: two characters.
    return int(text.size() + text.count(QLatin1Char('\n')));
}

// The text a typed character would follow: what lies before the cursor once
// the selection, which the character replaces, is gone.
QString TextBeforeTyping(const QLineEdit *box) {
    return box->text().left(box->hasSelectedText() ? box->selectionStart() : box->cursorPosition());
}

// The wiring of a box: key down, key press and lost focus, as one filter.
class BoxFilter : public QObject {
  public:
    enum Kind { Date, Time, Length };
    // The box is the filter's parent and deletes it, so the Wire functions keep no pointer. Date
    // and Time need a QLineEdit, since the events are cast to one unchecked; Length needs a
    // callable maxLen.
    BoxFilter(QWidget *box, Kind kind, std::function<int()> maxLen = {}, bool validate = true)
        : QObject(box), m_kind(kind), m_maxLen(std::move(maxLen)), m_validate(validate) {
        box->installEventFilter(this);
    }

  protected:
    // Runs before the box sees the event. True swallows a key; a focus change is always passed on,
    // after the validation.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::KeyPress)
            return KeyPress(watched, static_cast<QKeyEvent *>(event));
        if (event->type() == QEvent::FocusOut && m_kind != Length && m_validate) {
            // A message box or menu taking the focus is no leaving of the box.
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                auto *box = static_cast<QLineEdit *>(watched);
                if (m_kind == Date)
                    SHARED_StringUtilities::ValidateDateBox(box);
                else
                    SHARED_StringUtilities::ValidateTimeBox(box);
            }
        }
        return false;
    }

  private:
    bool KeyPress(QObject *watched, QKeyEvent *event) {
        if (m_kind == Length) {
            int ascii = KeyAsciiOf(event);
            // Enter (13) counts as typing here, so a full box refuses a line break too. Other
            // control characters pass unchecked.
            if (ascii < 0 || (ascii < 32 && ascii != KeyCode::Back && ascii != 13))
                return false;
            // The limit is asked for at each key press, so it may change while the box is in use.
            LimitTextLength(ascii, m_maxLen(), TextLengthOf(static_cast<QWidget *>(watched)));
            return ascii == 0;
        }
        auto *box = static_cast<QLineEdit *>(watched);
        // The key code goes first: T must set today or the current time before the character
        // filter below could refuse it as a letter.
        int code = KeyCodeOf(event);
        if (m_kind == Date)
            HandleDateFieldKeyDown(code, box);
        else
            HandleTimeField(code, box);
        if (code == 0)
            return true;
        int ascii = KeyAsciiOf(event);
        // Control characters (copy, paste, undo) are no typing.
        if (ascii < 0 || (ascii < 32 && ascii != KeyCode::Back))
            return false;
        FilterDateTimeKeyPress(ascii);
        // A name typed into the box by mistake leaves the date as it stood.
        if (ascii != 0 && QChar(ascii).isLetter() &&
            !SHARED_DateUtilities::LetterContinuesDateTime(TextBeforeTyping(box), QChar(ascii)))
            ascii = 0;
        return ascii == 0;
    }

    Kind m_kind;
    std::function<int()> m_maxLen;
    bool m_validate;
};
} // namespace

void HandleDateKeys(int &keyCode, QString &dateText) {
    DateKeys(keyCode, dateText, "HandleDateKeys");
}

void HandleDateFieldKeyDown(int &keyCode, QLineEdit *box) {
    OnBox(keyCode, box, DateKeys, "HandleDateFieldKeyDown");
}

void HandleTimeKeys(int &keyCode, QString &timeText) {
    TimeKeys(keyCode, timeText, "HandleTimeKeys");
}

void HandleTimeField(int &keyCode, QLineEdit *box) {
    OnBox(keyCode, box, TimeKeys, "HandleTimeField");
}

void FilterDateTimeKeyPress(int &keyAscii) {
    if (keyAscii == KeyCode::Back)
        return;
    // The range test must come before the cast: U+0130 cut down to a char would be 0x30, the digit
    // "0", and would pass.
    if (keyAscii >= 0 && keyAscii < 128 &&
        QByteArrayView(" -/0123456789:AMPamp").contains(char(keyAscii)))
        return;
    keyAscii = 0;
}

// Stricter than FilterDateTimeKeyPress: no blank, colon or letters. A wired date box uses the
// other one, so a time can be typed after the date.
void FilterDateKeyPress(int &keyAscii) {
    if (keyAscii == KeyCode::Back)
        return;
    if (keyAscii >= 0 && keyAscii < 128 && QByteArrayView("-/0123456789").contains(char(keyAscii)))
        return;
    keyAscii = 0;
}

void LimitTextLength(int &keyAscii, int maxLen, int currentLength) {
    if (keyAscii == KeyCode::Back || keyAscii == 127)
        return;
    // With a limit of 10, a character typed at length 9 is accepted and one typed at length 10 is
    // refused with a beep.
    if (currentLength >= maxLen) {
        QApplication::beep();
        keyAscii = 0;
    }
}

// Measures the focused widget; with no focus the length is 0.
void LimitTextLength(int &keyAscii, int maxLen) {
    LimitTextLength(keyAscii, maxLen, TextLengthOf(QApplication::focusWidget()));
}

// With validateOnLeave false the keys work the same, but leaving the box does not check its text.
void WireDateBox(QLineEdit *box, bool validateOnLeave) {
    new BoxFilter(box, BoxFilter::Date, {}, validateOnLeave);
}
void WireTimeBox(QLineEdit *box, bool validateOnLeave) {
    new BoxFilter(box, BoxFilter::Time, {}, validateOnLeave);
}
void WireLengthLimit(QWidget *box, std::function<int()> maxLen) {
    new BoxFilter(box, BoxFilter::Length, std::move(maxLen));
}

} // namespace Subs
