/*
 * Trims, joins, cuts and matches text, turns typed money and whole numbers into values and back
 * into display text, and checks date and time boxes as they are left. Money flows through
 * ReadMoney, which settles the percent question and leaves the parsing to SharedFormats;
 * ParseMoney and NormalizeRateText build on it and differ in what they do with text that is no
 * amount. The two box validators share ValidateBox and pass it their test and message. Some
 * helpers return a new string while others change their argument in place, and no state is kept
 * between calls.
 */
#include "shared/SHARED_StringUtilities.h"
#include "platform/Dialogs.h"
#include "shared/SHARED_DateUtilities.h"
#include "shared/SharedFormats.h"
#include <QLineEdit>
#include <cmath>

namespace SHARED_StringUtilities {

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// Narrower than QChar::isSpace: a no-break space, for instance, counts as content and stops the
// trimming.
bool IsWhitespace(QChar ch) {
    return ch == QLatin1Char('\t') || ch == QLatin1Char('\n') || ch == QLatin1Char('\r') ||
           ch == QLatin1Char(' ');
}

// The box keeps its colour and the user is told; the focus goes back to it.
void ValidateBox(QLineEdit *ctl, bool (*sensible)(const QString &), const QString &message) {
    if (!ctl)
        return;
    const QString text = ctl->text().trimmed();
    // An empty box passes and turns white again, so clearing a bad entry also clears its yellow.
    if (!text.isEmpty() && !sensible(text)) {
        SetBackColor(ctl, InvalidBackColor);
        Dialogs::MsgBox(message);
        ctl->setFocus();
    } else {
        SetBackColor(ctl, ValidBackColor);
    }
}
} // namespace

void SetBackColor(QWidget *ctl, const QColor &color) {
    // Works on a copy of the palette so that the other colour roles, such as the text colour, stay
    // as they are.
    QPalette pal = ctl->palette();
    pal.setColor(QPalette::Base, color);
    ctl->setPalette(pal);
}

QColor BackColor(const QWidget *ctl) {
    return ctl->palette().color(QPalette::Base);
}

QString LeftTrimBlanks(const QString &text) {
    qsizetype start = 0;
    while (start < text.size() && text[start] == QLatin1Char(' '))
        ++start;
    return text.mid(start);
}

QString RightTrimBlanks(const QString &text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.left(end);
}

QString TrimBlanks(const QString &text) {
    return LeftTrimBlanks(RightTrimBlanks(text));
}

bool IsBlank(const QString &text) {
    for (QChar ch : text)
        if (ch != QLatin1Char(' '))
            return false;
    return true;
}

void TrimTrailingWhitespace(QString &text) {
    qsizetype end = text.size();
    while (end > 0 && IsWhitespace(text[end - 1]))
        --end;
    text.truncate(end);
}

void TrimLeadingWhitespace(QString &text) {
    qsizetype start = 0;
    while (start < text.size() && IsWhitespace(text[start]))
        ++start;
    text.remove(0, start);
}

void TrimWhitespace(QString &text) {
    // The tail goes first so that removing the head has fewer characters to shift.
    TrimTrailingWhitespace(text);
    TrimLeadingWhitespace(text);
}

void AppendLine(QString &text, const QString &line) {
    if (IsBlank(line))
        return;
    if (IsBlank(text))
        text += line;
    else
        text += kCrLf + line;
}

QString ReplaceAll(const QString &text, const QString &find, const QString &replacement) {
    QString s = text;
    // An empty Find would match at every position and the loop would not end.
    if (find.isEmpty())
        return s;
    for (qsizetype pos = s.indexOf(find); pos >= 0;
         pos = s.indexOf(find, pos + replacement.size())) {
        s.replace(pos, find.size(), replacement);
    }
    return s;
}

QString RemoveAll(const QString &text, const QString &find) {
    return ReplaceAll(text, find, QString());
}

QString CollapseBlankLines(const QString &text) {
    QString s = text;
    const QString twoBreaks = kCrLf + kCrLf;
    // Resuming behind the kept break merges pairs only: four breaks become two, not one.
    for (qsizetype pos = s.indexOf(twoBreaks); pos >= 0; pos = s.indexOf(twoBreaks, pos + 2))
        s.replace(pos, twoBreaks.size(), kCrLf);
    return s;
}

void TruncateLines(QString &text, int16_t maxLines) {
    if (maxLines < 0)
        maxLines = 0;
    // Starts at -2 so that the first search, at pos + 2, begins at 0; later ones skip the CR LF
    // just found.
    qsizetype pos = -2;
    for (int breaks = 0; breaks <= maxLines; ++breaks) {
        pos = text.indexOf(kCrLf, pos + 2);
        if (pos < 0)
            return; // at most MaxLines line breaks: whole
    }
    text.truncate(pos);
}

QString JoinFew(const QStringList &items, int shown) {
    const QString comma = QStringLiteral(", ");
    if (items.size() <= shown)
        return items.join(comma);
    // Five items with Shown 2 give "a, b and 3 more".
    return items.mid(0, shown).join(comma) +
           QStringLiteral(" and %1 more").arg(items.size() - shown);
}

bool MatchesMask(const QString &mask, const QString &text) {
    if (mask.size() != text.size())
        return false;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar m = mask[i], c = text[i];
        if (m == QLatin1Char('#')) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        } else if (m == QLatin1Char('*')) {
            const bool letter = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                                (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
            if (!letter)
                return false;
        } else if (m != c) {
            return false;
        }
    }
    return true;
}

std::optional<Currency> ReadMoney(const QString &text, bool isPercent) {
    QString t = text;
    // The mark must be noted before it is removed, since it alone can make the amount a
    // percentage.
    const bool percent = isPercent || t.contains(QLatin1Char('%'));
    t.remove(QLatin1Char('%'));
    if (IsBlank(t))
        return Currency();
    Currency amount;
    if (!SharedFormats::ReadCurrency(t, amount))
        return std::nullopt;
    if (percent)
        amount = Currency::FromDouble(amount.ToDouble() / 100.0);
    return amount;
}

QString BadMoneyMessage(const QString &boxName, const QString &typed) {
    return "The " + boxName + " \"" + typed.trimmed() +
           "\" is not an amount of money.  Type an amount such as 12.50.";
}

Currency ParseMoney(QString &text, bool isPercent) {
    // Reads before the "%" is stripped; the other way round "10%" would give 10 instead of 0.1.
    const std::optional<Currency> amount = ReadMoney(text, isPercent);
    text.remove(QLatin1Char('%'));
    return amount.value_or(Currency());
}

QString FormatMoney(Currency amount) {
    return SharedFormats::CurrencyText(amount);
}

QString FormatRateByType(Currency amount, int32_t rateType) {
    return rateType == 2 ? SharedFormats::PercentText(amount) : SharedFormats::CurrencyText(amount);
}

QString FormatAmountByKind(int32_t kind, Currency amount) {
    return kind == 3 ? SharedFormats::PercentText(amount) : SharedFormats::CurrencyText(amount);
}

void NormalizeRateText(QString &text, int32_t rateType) {
    QString number = text;
    // The rate type alone decides the division here: "15%" becomes 0.15 and shows as 15.00% for
    // type 2, but stays 15 and shows as $15.00 for other types. Blank text reads as 0 and is
    // rewritten as a zero rate.
    number.remove(QLatin1Char('%'));
    if (const std::optional<Currency> amount = ReadMoney(number, rateType == 2))
        text = FormatRateByType(*amount, rateType);
}

void TryParseLong(const QString &text, int32_t &value, bool &ok) {
    // 2.5 gives 2 and 3.5 gives 4.
    const double rounded = std::nearbyint(SharedFormats::Val(text)); // half to even
    // Tested before the cast, because converting a double outside the int32_t range is undefined;
    // the infinity Val returns on overflow is caught here too.
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) {
        value = 0;
        ok = false;
        return;
    }
    value = int32_t(rounded);
    ok = true;
}

QString FormatDate(double date) {
    return SharedFormats::ShortDate(date);
}

void ValidateDateBox(QLineEdit *ctl) {
    ValidateBox(ctl, SHARED_DateUtilities::IsDateText, SHARED_DateUtilities::BadDateMessage);
}

void ValidateTimeBox(QLineEdit *ctl) {
    ValidateBox(ctl, SHARED_DateUtilities::IsTimeText, SHARED_DateUtilities::BadTimeMessage);
}

} // namespace SHARED_StringUtilities
