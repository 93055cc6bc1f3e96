#include "shared/SharedFormats.h"
#include "platform/Seams.h"
#include "platform/Value.h"
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <optional>

namespace SharedFormats {

namespace {
struct Parsed {
    bool hasDate = false;
    int y = 1899, m = 12, d = 30;
    int hh = 0, mm = 0, ss = 0;
};

// Month-day-year with "/" or "-" (the year may be left out), or year-month-day.
const QString kDate =
    QStringLiteral(R"((?:(?<m>\d{1,2})(?<s>[/-])(?<d>\d{1,2})(?:\k<s>(?<y>\d{1,4}))?)"
                   R"(|(?<iy>\d{4})(?<is>[/-])(?<im>\d{1,2})\k<is>(?<id>\d{1,2})))");
// A time needs a colon or an am/pm mark: "10:30", "10:30:15 pm", "10 am", "10p".
const QString kTime =
    QStringLiteral(R"((?:(?<h>\d{1,2}):(?<n>\d{1,2})(?::(?<sec>\d{1,2}))?\s*(?<ap>[ap]m?)?)"
                   R"(|(?<h2>\d{1,2})\s*(?<ap2>[ap]m?)))");

const QRegularExpression &DatePattern() {
    static const QRegularExpression re(QStringLiteral(R"(^\s*%1(?=\s|$))").arg(kDate));
    return re;
}

// After a date a time needs blanks before it; alone it may stand anywhere.
const QRegularExpression &TimePattern() {
    static const QRegularExpression re(QStringLiteral(R"(^\s*%1\s*$)").arg(kTime),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

int Num(const QRegularExpressionMatch &m, const char *name) {
    return m.captured(name).toInt();
}

std::optional<Parsed> Parse(const QString &text) {
    Parsed p;
    QRegularExpressionMatch m = DatePattern().match(text);
    if (m.hasMatch()) {
        p.hasDate = true;
        if (m.hasCaptured("iy")) {
            p.y = Num(m, "iy");
            p.m = Num(m, "im");
            p.d = Num(m, "id");
        } else {
            p.m = Num(m, "m");
            p.d = Num(m, "d");
            if (!m.hasCaptured("y")) {
                p.y = Seams::Now().date().year();
            } else {
                const QString ys = m.captured("y");
                p.y = ys.toInt();
                // Two-digit years: 00 to 29 are this century, 30 to 99 the last.
                if (ys.size() <= 2)
                    p.y += p.y < 30 ? 2000 : 1900;
            }
        }
        const QString rest = text.mid(m.capturedEnd());
        if (rest.trimmed().isEmpty()) {
            m = QRegularExpressionMatch();
        } else {
            m = TimePattern().match(rest);
            if (!m.hasMatch())
                return std::nullopt;
        }
    } else {
        m = TimePattern().match(text);
        if (!m.hasMatch())
            return std::nullopt;
    }
    if (p.hasDate && (p.y < 100 || p.y > 9999 || !QDate(p.y, p.m, p.d).isValid()))
        return std::nullopt;

    QString ap;
    if (m.hasCaptured("h")) {
        p.hh = Num(m, "h");
        p.mm = Num(m, "n");
        p.ss = m.hasCaptured("sec") ? Num(m, "sec") : 0;
        ap = m.captured("ap");
    } else if (m.hasCaptured("h2")) {
        p.hh = Num(m, "h2");
        ap = m.captured("ap2");
    }
    if (p.mm > 59 || p.ss > 59)
        return std::nullopt;
    if (!ap.isEmpty()) {
        if (p.hh > 12)
            return std::nullopt;
        const bool pm = ap.at(0).toLower() == QLatin1Char('p');
        if (p.hh == 12)
            p.hh = 0;
        if (pm)
            p.hh += 12;
    } else if (p.hh > 23) {
        return std::nullopt;
    }
    return p;
}
} // namespace

std::optional<double> ReadDateTime(const QString &text) {
    const auto p = Parse(text);
    if (!p)
        return std::nullopt;
    return DayCount::FromParts(p->y, p->m, p->d, p->hh, p->mm, p->ss);
}

bool IsDate(const QString &text) {
    return Parse(text).has_value();
}

bool HasDate(const QString &text) {
    const auto p = Parse(text);
    return p && p->hasDate;
}

std::optional<double> DateValue(const QString &text) {
    const auto p = Parse(text);
    if (!p)
        return std::nullopt;
    return DayCount::FromParts(p->y, p->m, p->d);
}

std::optional<double> TimeValue(const QString &text) {
    const auto p = Parse(text);
    if (!p)
        return std::nullopt;
    return (p->hh * 3600.0 + p->mm * 60.0 + p->ss) / 86400.0;
}

QString ShortDate(double day) {
    const QDate d = DayCount::ToDate(day);
    return QStringLiteral("%1/%2/%3").arg(d.month()).arg(d.day()).arg(d.year());
}

QString DurationText(double day) {
    // Taken to the second first, so a stored 0:30 a hair below it stays 0:30.
    const int64_t seconds = std::llround(day * 86400.0);
    const int64_t minutes = (seconds < 0 ? -seconds : seconds) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(seconds < 0 ? QStringLiteral("-") : QString())
        .arg(minutes / 60)
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

std::optional<double> ReadDuration(const QString &text) {
    static const QRegularExpression re(QStringLiteral(R"(^\s*(\d{1,6})(?::(\d{1,2}))?\s*$)"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int minutes = m.hasCaptured(2) ? m.captured(2).toInt() : 0;
    if (minutes > 59)
        return std::nullopt;
    return (m.captured(1).toLongLong() * 60 + minutes) / 1440.0;
}

namespace {
// The twelve-hour clock "h:mm am/pm", the hour with at least HourDigits digits.
QString Clock12(double day, int HourDigits) {
    const QTime t = DayCount::ToTime(day);
    const int h = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(h, HourDigits, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm"));
}
} // namespace

QString Time12(double day) {
    return Clock12(day, 1);
}

QString DateDashTime(double day) {
    return ShortDate(day) + QStringLiteral(" - ") + Clock12(day, 2);
}

QString ShortYearDateTime(double day) {
    const QDate d = DayCount::ToDate(day);
    return QStringLiteral("%1/%2/%3 ")
               .arg(d.month())
               .arg(d.day())
               .arg(d.year() % 100, 2, 10, QLatin1Char('0')) +
           Clock12(day, 2);
}

QString GeneralDate(double day) {
    return Value::Date(day).ToText();
}

namespace {
// "1234567.50" to "1,234,567.50".
QString Grouped(const QString &fixed) {
    const qsizetype dot = fixed.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? fixed : fixed.left(dot);
    const QString rest = dot < 0 ? QString() : fixed.mid(dot);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    return whole + rest;
}
} // namespace

QString CurrencyText(Currency amount) {
    const bool negative = amount < Currency();
    const QString digits = Grouped((negative ? -amount : amount).ToFixed(2));
    return negative ? QStringLiteral("($%1)").arg(digits) : QStringLiteral("$%1").arg(digits);
}

QString PriceText(Currency amount, bool LeadingZero) {
    const bool negative = amount < Currency();
    QString digits = (negative ? -amount : amount).ToFixed(2);
    if (!LeadingZero && digits.startsWith(QLatin1String("0.")))
        digits.remove(0, 1);
    return (negative ? QStringLiteral("-$") : QStringLiteral("$")) + digits;
}

QString PercentText(Currency amount) {
    return (amount * int64_t(100)).ToFixed(2) + QLatin1Char('%');
}

bool ReadCurrency(const QString &text, Currency &out) {
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    // A sign and a dollar sign in either order: "-$12", "$-12".
    for (int pass = 0; pass < 2; ++pass) {
        if (t.startsWith(QLatin1Char('$'))) {
            t = t.mid(1).trimmed();
        } else if (!negative &&
                   (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')))) {
            negative = t.startsWith(QLatin1Char('-'));
            t = t.mid(1).trimmed();
            if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')))
                return false;
        }
    }
    // A comma is a thousands separator only: after a digit, among the whole
    // digits, with exactly three digits after it. Any other comma ("1,5", a
    // comma typed for the point) is refused rather than dropped, which
    // would make the amount ten or a hundred times larger.
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? t : t.left(dot);
    auto isDigit = [&](qsizetype i) {
        return i >= 0 && i < whole.size() && whole[i] >= QLatin1Char('0') &&
               whole[i] <= QLatin1Char('9');
    };
    for (qsizetype i = whole.indexOf(QLatin1Char(',')); i >= 0;
         i = whole.indexOf(QLatin1Char(','), i + 1))
        if (!isDigit(i - 1) || !isDigit(i + 1) || !isDigit(i + 2) || !isDigit(i + 3) ||
            isDigit(i + 4))
            return false;
    whole.remove(QLatin1Char(','));
    t = whole + (dot < 0 ? QString() : t.mid(dot));
    if (t.isEmpty() || t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')))
        return false;
    Currency c;
    if (!Currency::TryParse(t, c)) {
        // An exponent form ("1.5E3") goes through a double, as the original did.
        bool ok = false;
        const double d = QLocale::c().toDouble(t, &ok);
        if (!ok || !std::isfinite(d) || std::fabs(d) >= 922337203685477.0)
            return false;
        c = Currency::FromDouble(d);
    }
    out = negative ? -c : c;
    return true;
}

namespace {
// The common case of Val without building a text for the locale's parser:
// the rest of Text from From is digits, with a "-" before them and a
// decimal part after them at most, fifteen digits in all (not "-0"). The
// digits read as a whole number are exact, and so is the power of ten, so
// one division gives the correctly rounded value, as the parser does.
std::optional<double> PlainDecimal(const QString &text, qsizetype from) {
    const qsizetype n = text.size();
    qsizetype i = from;
    const bool negative = i < n && text[i] == QLatin1Char('-');
    if (negative)
        ++i;
    int64_t mantissa = 0;
    int digits = 0, decimals = 0;
    bool dot = false;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            mantissa = mantissa * 10 + (c - u'0');
            ++digits;
            if (dot)
                ++decimals;
        } else if (c == u'.' && !dot && digits > 0) {
            dot = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || digits > 15 || (dot && decimals == 0) || (negative && mantissa == 0))
        return std::nullopt;
    static constexpr double powers[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double v = double(mantissa) / powers[decimals];
    return negative ? -v : v;
}
} // namespace

double Val(const QString &text) {
    auto skippable = [](QChar ch) {
        return ch == QLatin1Char(' ') || ch == QLatin1Char('\t') || ch == QLatin1Char('\n');
    };
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && skippable(text[i]))
        ++i;
    // &H and &O prefixes: hexadecimal and octal integers.
    if (i + 1 < n && text[i] == QLatin1Char('&')) {
        const QChar kind = text[i + 1].toUpper();
        const int base = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
        if (base == 0)
            return 0;
        long long v = 0;
        for (i += 2; i < n; ++i) {
            if (skippable(text[i]))
                continue;
            const int digit = QStringLiteral("0123456789ABCDEF").indexOf(text[i].toUpper());
            if (digit < 0 || digit >= base)
                break;
            v = v * base + digit;
            if (v > 0xFFFFFFFFLL)
                break;
        }
        return double(v);
    }
    if (const std::optional<double> plain = PlainDecimal(text, i))
        return *plain;
    QString number;
    bool dot = false, exponent = false, digits = false;
    for (; i < n; ++i) {
        const QChar ch = text[i];
        if (skippable(ch))
            continue;
        if (ch.isDigit() && ch.unicode() < 128) {
            number += ch;
            digits = true;
        } else if ((ch == QLatin1Char('-') || ch == QLatin1Char('+')) &&
                   (number.isEmpty() || number.endsWith(QLatin1Char('E')))) {
            number += ch;
        } else if (ch == QLatin1Char('.') && !dot && !exponent) {
            number += ch;
            dot = true;
        } else if (QStringLiteral("EeDd").contains(ch) && digits && !exponent) {
            number += QLatin1Char('E');
            exponent = true;
        } else {
            break;
        }
    }
    // A trailing exponent mark or sign without digits reads as if absent.
    while (!number.isEmpty() && !number.back().isDigit() && number.back() != QLatin1Char('.'))
        number.chop(1);
    if (!digits)
        return 0;
    bool ok = false;
    const double v = QLocale::c().toDouble(number, &ok);
    // The number is well formed here, so a failure is an overflow.
    if (!ok)
        return number.startsWith(QLatin1Char('-')) ? -HUGE_VAL : HUGE_VAL;
    return v;
}

} // namespace SharedFormats
