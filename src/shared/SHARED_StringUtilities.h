#pragma once
// Text cleaning, comparing and joining, money read from and shown as text,
// and the validators of date and time boxes.
#include "platform/Currency.h"
#include <QColor>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

class QLineEdit;
class QWidget;

namespace SHARED_StringUtilities {

// The back colours of a box or cell: yellow when its text makes no sense.
inline const QColor InvalidBackColor = QColor(0xFF, 0xFF, 0x00);
inline const QColor ValidBackColor = QColor(0xFF, 0xFF, 0xFF);
// Sets the back colour of a text box (QPalette::Base).
void SetBackColor(QWidget *ctl, const QColor &color);
QColor BackColor(const QWidget *ctl);

// Text without leading and trailing blanks (code 32 only; TABs stay), and
// the one-sided forms.
QString TrimBlanks(const QString &text);
QString LeftTrimBlanks(const QString &text);
QString RightTrimBlanks(const QString &text);
// True when Text holds nothing but blanks (code 32; a TAB is content).
bool IsBlank(const QString &text);
// White space here is TAB, LF, CR and blank; Text changes in place.
void TrimTrailingWhitespace(QString &text);
void TrimLeadingWhitespace(QString &text);
void TrimWhitespace(QString &text);
// Adds a non-blank Line to Text, after CR LF when Text is not blank.
void AppendLine(QString &text, const QString &line);

// Every occurrence of Find replaced; the inserted text is not searched again.
QString ReplaceAll(const QString &text, const QString &find, const QString &replacement);
QString RemoveAll(const QString &text, const QString &find);
// Each pair of consecutive CR LF merged into one (n breaks become ceil(n/2)).
QString CollapseBlankLines(const QString &text);
// Cuts Text before its (MaxLines + 1)-th CR LF, so that MaxLines line breaks
// remain; a text with at most MaxLines line breaks stays whole.
void TruncateLines(QString &text, int16_t maxLines);
// The first Shown items joined with ", " and, when there are more, " and N
// more": a message naming a long list keeps to a few lines on the screen.
QString JoinFew(const QStringList &items, int shown);
// "#" a digit, "*" a letter a-z or A-Z, anything else itself (case counts).
bool MatchesMask(const QString &mask, const QString &text);

// Typed money as every window reads it for storing: "$1,234.50", "(12.00)"
// (negative), "10%" (0.1); IsPercent or a "%" divides by 100; a blank text
// is 0. Text that is no amount ("1O.00" with a letter O) gives nothing: the
// window refuses it with BadMoneyMessage, naming the box, and stores nothing.
std::optional<Currency> ReadMoney(const QString &text, bool isPercent = false);
QString BadMoneyMessage(const QString &boxName, const QString &typed);
// ReadMoney for text already known to be an amount (shown by the program
// itself): every "%" is removed from Text, and text that is no amount gives
// 0. Typed text goes through ReadMoney.
Currency ParseMoney(QString &text, bool isPercent);
// "$#,0.00;($#,0.00)": $1,234.50, ($12.00), $0.00.
QString FormatMoney(Currency amount);
// The percent form for RateType 2 (a percentage driver rate), else currency.
QString FormatRateByType(Currency amount, int32_t rateType);
// The percent form for Kind 3 (percent of the service fee), else currency.
QString FormatAmountByKind(int32_t kind, Currency amount);
// A typed rate shown again in its form: 15 becomes 15.00% (type 2) or $15.00.
// Text that is no amount stays as typed, for the save to refuse.
void NormalizeRateText(QString &text, int32_t rateType);
// The leading number of Text rounded half to even; Ok false (Value 0) when
// beyond the 32-bit range. Text without a number gives 0 and true.
void TryParseLong(const QString &text, int32_t &value, bool &ok);

// A date in the shared date form ("m/d/yyyy").
QString FormatDate(double date);

// Lost-focus checks of a date or time box: a non-blank text that is no date
// (time) turns the box yellow, tells the user and takes the focus back.
void ValidateDateBox(QLineEdit *ctl);
void ValidateTimeBox(QLineEdit *ctl);

} // namespace SHARED_StringUtilities
