#pragma once
// The keys of date and time boxes: stepping a date by day and month, a time
// by minute and hour, today or now with one key, and the filters that let
// only the characters of a date or time through. The handlers work on a
// text so that grid cells can use them as well as boxes.
#include <QString>
#include <cstdint>
#include <functional>

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace Subs {

// The key codes of key-down events, as the handlers expect them.
namespace KeyCode {
constexpr int Back = 8;
constexpr int Ctrl = 17;
constexpr int PageUp = 33;
constexpr int PageDown = 34;
constexpr int Up = 38;
constexpr int Down = 40;
constexpr int T = 84;
constexpr int F5 = 116;
} // namespace KeyCode
// The key code of a Qt key event (letters and digits are their capital's
// code; the other keys the handlers know have the codes above).
int KeyCodeOf(const QKeyEvent *event);
// The character code of a key press, or -1 when the key types no character.
int KeyAsciiOf(const QKeyEvent *event);

// PageUp / PageDown: the same day of the previous / next month (its last
// day when shorter); Up / Down: the day before / after; T or F5: today.
// A text that is no date steps from today. A handled key sets KeyCode to 0
// and DateText to the new date in "m/d/yyyy"; any other key changes nothing.
void HandleDateKeys(int &keyCode, QString &dateText);
// The same on a box (the focused widget when Box is null).
void HandleDateFieldKeyDown(int &keyCode, QLineEdit *box = nullptr);
// Up / Down: a minute back / on; PageUp / PageDown: an hour; T or F5: now;
// wrapping round midnight. A text that is no time steps from now. The text
// becomes "h:mm am/pm".
void HandleTimeKeys(int &keyCode, QString &timeText);
void HandleTimeField(int &keyCode, QLineEdit *box = nullptr);

// Key-press filters: the character code becomes 0 unless it may be part of a
// date and time (Backspace, blank, - / 0-9 : A M P a m p) or of a date
// (Backspace, - / 0-9).
void FilterDateTimeKeyPress(int &keyAscii);
void FilterDateKeyPress(int &keyAscii);

// Keeps a text box within MaxLen characters: any key but Backspace and Delete
// (127) is dropped with a beep once the text holds MaxLen characters.
void LimitTextLength(int &keyAscii, int maxLen, int currentLength);
// The same on the focused text box.
void LimitTextLength(int &keyAscii, int maxLen);

// Wires a box as every window does: key down to the date (time) keys, key
// press to the date-and-time filter, lost focus to the validator (unless
// ValidateOnLeave is false).
void WireDateBox(QLineEdit *box, bool validateOnLeave = true);
void WireTimeBox(QLineEdit *box, bool validateOnLeave = true);
// Key presses of a text box or editor through LimitTextLength; MaxLen is
// asked at each key.
void WireLengthLimit(QWidget *box, std::function<int()> maxLen);

} // namespace Subs
