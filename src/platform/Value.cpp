#include "platform/Value.h"
#include "platform/DataError.h"
#include "platform/Seams.h"
#include <cfenv>
#include <cmath>

namespace {
// Day 0 of the count, so 1 January 1900 is day 2.
const QDate kEpoch(1899, 12, 30);

[[noreturn]] void Mismatch() { throw DataError(ErrNo::TypeMismatch, "Type mismatch"); }
[[noreturn]] void Overflow() { throw DataError(ErrNo::Overflow, "Overflow"); }
[[noreturn]] void InvalidNull() { throw DataError(94, "Invalid use of Null"); }

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. nearbyint follows the thread's
// rounding mode, so the mode is set for the call and then put back.
double HalfEven(double d)
{
    // A whole number is its own rounding: no change of rounding mode.
    if (std::trunc(d) == d) return d;
    int old = std::fegetround();
    std::fesetround(FE_TONEAREST);
    double r = std::nearbyint(d);
    std::fesetround(old);
    return r;
}
} // namespace

namespace DayCount {
double FromDate(const QDate &d) { return double(kEpoch.daysTo(d)); }

// Noon on 29 December 1899 has day -1 and fraction 0.5 and becomes -1.5; ToDate and ToTime split
// it again by truncating toward zero.
double FromParts(int y, int m, int d, int hh, int mm, int ss)
{
    double days = FromDate(QDate(y, m, d));
    double frac = (hh * 3600.0 + mm * 60.0 + ss) / 86400.0;
    // Before the epoch the original keeps the time as a positive fraction
    // beside a negative day.
    return days < 0 ? days - frac : days + frac;
}

double FromDateTime(const QDateTime &dt)
{
    QTime t = dt.time();
    return FromParts(dt.date().year(), dt.date().month(), dt.date().day(), t.hour(), t.minute(),
                     t.second());
}

QDate ToDate(double days)
{
    // A time that rounds to the next midnight belongs to the next day.
    double whole = std::trunc(days);
    double frac = std::fabs(days - whole);
    // Must round to seconds just as ToTime does, or date and time would disagree. For 1.999999 the
    // fraction is 86399.9 seconds, which rounds to 86400: the day becomes 2 and ToTime's remainder
    // gives 0:00.
    if (std::llround(frac * 86400.0) >= 86400)
        whole += days < 0 ? -1 : 1;
    return kEpoch.addDays(qint64(whole));
}

QTime ToTime(double days)
{
    double frac = std::fabs(days - std::trunc(days));
    long long secs = std::llround(frac * 86400.0) % 86400;
    return QTime(0, 0).addSecs(int(secs));
}

QDateTime ToDateTime(double days)
{
    return QDateTime(ToDate(days), ToTime(days), Qt::UTC);
}

double Today() { return FromDate(Seams::Now().date()); }
double Now() { return FromDateTime(Seams::Now()); }
} // namespace DayCount

bool Value::IsNumeric() const
{
    switch (m_type) {
    case Type::Integer: case Type::Long: case Type::LongLong: case Type::Double:
    case Type::Currency: case Type::Date: case Type::Boolean:
        return true;
    default:
        return false;
    }
}

double Value::ToDouble() const
{
    switch (m_type) {
    case Type::Null: InvalidNull();
    case Type::Integer: case Type::Long: case Type::LongLong: case Type::Boolean:
        return double(std::get<int64_t>(m_data));
    case Type::Double: case Type::Date:
        return std::get<double>(m_data);
    case Type::Currency:
        return std::get<::Currency>(m_data).ToDouble();
    case Type::Text: {
        // Plain digits (the bulk of what imports and grids convert) are
        // read without the locale's parser; the result is the same.
        const QString &plain = std::get<QString>(m_data);
        // Fifteen digits fit both int64_t and a double exactly, so the sum cannot overflow or lose
        // a digit. A lone "-" leaves no digits and falls through to the parser below.
        if (!plain.isEmpty() && plain.size() <= 15) {
            qsizetype i = plain.at(0) == QLatin1Char('-') ? 1 : 0;
            int64_t n = 0;
            bool digits = i < plain.size();
            for (; digits && i < plain.size(); ++i) {
                const char16_t c = plain.at(i).unicode();
                digits = c >= u'0' && c <= u'9';
                n = n * 10 + (c - u'0');
            }
            if (digits)
                return plain.at(0) == QLatin1Char('-') ? -double(n) : double(n);
        }
        bool ok = false;
        QString t = std::get<QString>(m_data).trimmed();
        double d = t.toDouble(&ok);
        if (!ok) {
            // True is -1 as a number, not 1.
            if (t.compare("True", Qt::CaseInsensitive) == 0) return -1;
            if (t.compare("False", Qt::CaseInsensitive) == 0) return 0;
            Mismatch();
        }
        return d;
    }
    }
    Mismatch();
}

int64_t Value::ToInt64() const
{
    switch (m_type) {
    case Type::Integer: case Type::Long: case Type::LongLong: case Type::Boolean:
        return std::get<int64_t>(m_data);
    case Type::Currency: {
        ::Currency c = std::get<::Currency>(m_data).Rounded(0);
        // Rounding comes first because this integer division alone would cut the fraction off.
        // Staying with scaled integers keeps large amounts out of double.
        return c.Scaled() / ::Currency::Scale;
    }
    default: {
        double d = HalfEven(ToDouble());
        // The test is negated so that NaN, which fails both comparisons, overflows too. The upper
        // literal becomes 2^63 as a double, one past the largest int64_t, hence the strict
        // less-than.
        if (!(d < 9223372036854775807.0 && d >= -9223372036854775808.0))
            Overflow();
        return int64_t(d);
    }
    }
}

int32_t Value::ToLong() const
{
    int64_t v = ToInt64();
    if (v > INT32_MAX || v < INT32_MIN) Overflow();
    return int32_t(v);
}

int16_t Value::ToInteger() const
{
    int64_t v = ToInt64();
    // The range is checked after rounding: 32767.5 rounds to 32768 and overflows, while 32766.5
    // gives 32766.
    if (v > INT16_MAX || v < INT16_MIN) Overflow();
    return int16_t(v);
}

::Currency Value::ToCurrency() const
{
    switch (m_type) {
    case Type::Currency:
        return std::get<::Currency>(m_data);
    case Type::Integer: case Type::Long: case Type::LongLong: case Type::Boolean:
        return ::Currency::FromLong(std::get<int64_t>(m_data));
    case Type::Text: {
        ::Currency c;
        if (::Currency::TryParse(std::get<QString>(m_data), c)) return c;
        return ::Currency::FromDouble(ToDouble());
    }
    default:
        return ::Currency::FromDouble(ToDouble());
    }
}

bool Value::ToBool() const { return ToDouble() != 0; }

double Value::ToDate() const
{
    if (m_type == Type::Text) {
        QString t = std::get<QString>(m_data).trimmed();
        bool ok = false;
        double d = t.toDouble(&ok);
        // Numeric text is taken as a day count before any date format is tried: "2" means 1
        // January 1900.
        if (ok) return d;
        for (const char *f : {"M/d/yyyy h:mm:ss AP", "M/d/yyyy h:mm AP", "M/d/yyyy", "M/d/yy",
                              "h:mm:ss AP", "h:mm AP", "H:mm:ss", "H:mm"}) {
            QDateTime dt = QLocale::c().toDateTime(t.toUpper(), f);
            if (dt.isValid()) {
                QString fs = f;
                // A time alone is pinned to day 0, whatever date the parser filled in, so "6:00"
                // gives 0.25.
                if (!fs.startsWith('M')) return DayCount::FromParts(1899, 12, 30, dt.time().hour(),
                                                 dt.time().minute(), dt.time().second());
                // Two-digit years are read as 19xx; those below 30 move on a century, so 29 means
                // 2029 and 30 means 1930.
                if (fs == "M/d/yy" && dt.date().year() < 1930) dt = dt.addYears(100);
                return DayCount::FromDateTime(dt);
            }
        }
        Mismatch();
    }
    return ToDouble();
}

static QString GeneralDate(double d)
{
    QDate date = DayCount::ToDate(d);
    QTime time = DayCount::ToTime(d);
    QLocale c = QLocale::c();
    QString ds = QString("%1/%2/%3").arg(date.month()).arg(date.day()).arg(date.year());
    QString ts = c.toString(time, "h:mm:ss AP");
    // Day 0 counts as no date and midnight as no time: 2.25 shows as "1/1/1900 6:00:00 AM", 2 as
    // "1/1/1900", 0.25 as "6:00:00 AM" and 0 as "12:00:00 AM".
    bool hasDate = std::trunc(d) != 0;
    bool hasTime = time != QTime(0, 0);
    if (hasDate && hasTime) return ds + " " + ts;
    if (hasDate) return ds;
    return ts;
}

QString Value::ToText() const
{
    switch (m_type) {
    case Type::Null: InvalidNull();
    case Type::Integer: case Type::Long: case Type::LongLong:
        return QString::number(std::get<int64_t>(m_data));
    case Type::Boolean:
        return std::get<int64_t>(m_data) ? "True" : "False";
    case Type::Double: {
        double d = std::get<double>(m_data);
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as 0.3.
        return QString::number(d, 'g', 15);
    }
    case Type::Currency:
        return std::get<::Currency>(m_data).ToString();
    case Type::Date:
        return GeneralDate(std::get<double>(m_data));
    case Type::Text:
        return std::get<QString>(m_data);
    }
    Mismatch();
}

bool Value::operator==(const Value &o) const
{
    if (IsNull() || o.IsNull()) return IsNull() && o.IsNull();
    if (m_type == Type::Text && o.m_type == Type::Text)
        return std::get<QString>(m_data) == std::get<QString>(o.m_data);
    if (m_type == Type::Currency && o.m_type == Type::Currency)
        return std::get<::Currency>(m_data) == std::get<::Currency>(o.m_data);
    if (IsNumeric() && o.IsNumeric())
        return ToDouble() == o.ToDouble();
    // Text against a number is compared as text, so the integer 1 equals "1" but not "1.0".
    return ToText() == o.ToText();
}

QString NullToEmpty(const Value &v) { return v.IsNull() ? QString() : v.ToText(); }

double NullToZero(const Value &v)
{
    if (v.IsNull()) return 0;
    if (v.type() == Value::Type::Text && v.ToText().trimmed().isEmpty()) return 0;
    return v.ToDouble();
}
