/*
 * Does the arithmetic, parsing and formatting of money held as a whole count of ten-thousandths.
 * Integer results are formed in 128 bits and pass through Checked, which raises Overflow instead
 * of wrapping; FromDouble tests its own range, and TryParse answers false. Surplus decimals are
 * rounded half to even, except in ToFixed, which rounds halves away from zero.
 */
#include "platform/Currency.h"
#include "platform/DataError.h"
#include <cfenv>
#include <cmath>

namespace {
[[noreturn]] void Overflow() { throw DataError(ErrNo::Overflow, "Overflow"); }

Currency Checked(__int128 v)
{
    if (v > INT64_MAX || v < INT64_MIN)
        Overflow();
    return Currency::FromScaled(int64_t(v));
}

// num / den rounded half to even.
__int128 DivHalfEven(__int128 num, __int128 den)
{
    if (den < 0) { num = -num; den = -den; }
    __int128 q = num / den;
    __int128 r = num % den;
    if (r < 0) { r = -r; }
    __int128 twice = r * 2;
    // Division truncates toward zero, so rounding steps away from it. The sign comes from num
    // because q may be 0: -3 / 4 gives q 0 and r 3, and becomes -1.
    if (twice > den || (twice == den && (q % 2 != 0))) {
        q += (num < 0) ? -1 : 1;
    }
    return q;
}
} // namespace

Currency Currency::FromDouble(double d)
{
    if (std::isnan(d))
        Overflow();
    double scaled = d * double(Scale);
    // The upper literal becomes 2^63 as a double, hence the strict comparison: 2^63 itself does
    // not fit in int64_t, while -2^63 does.
    if (!(scaled < 9223372036854775807.0 && scaled >= -9223372036854775808.0))
        Overflow();
    int old = std::fegetround();
    // nearbyint follows the thread's rounding mode, so half to even is set for this call and the
    // former mode restored.
    std::fesetround(FE_TONEAREST);
    double r = std::nearbyint(scaled);
    std::fesetround(old);
    return FromScaled(int64_t(r));
}

Currency Currency::FromLong(int64_t whole)
{
    return Checked(__int128(whole) * Scale);
}

// Accepts ".5" and "5." but not a lone "."; out is left untouched on failure.
bool Currency::TryParse(const QString &text, Currency &out)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool neg = false;
    int i = 0;
    if (t[0] == '-' || t[0] == '+') {
        neg = t[0] == '-';
        i = 1;
    }
    __int128 whole = 0;
    int digits = 0;
    for (; i < t.size() && t[i].isDigit(); ++i, ++digits) {
        whole = whole * 10 + t[i].digitValue();
        // Stopping here keeps the later multiplication by Scale well within 128 bits, however long
        // the text.
        if (whole > __int128(INT64_MAX))
            return false;
    }
    __int128 frac = 0;
    int fracDigits = 0;
    bool roundUp = false, sticky = false;
    int roundDigit = -1;
    if (i < t.size() && t[i] == '.') {
        ++i;
        for (; i < t.size() && t[i].isDigit(); ++i, ++digits) {
            if (fracDigits < 4) {
                frac = frac * 10 + t[i].digitValue();
                ++fracDigits;
            } else if (roundDigit < 0) {
                roundDigit = t[i].digitValue();
            } else if (t[i].digitValue() != 0) {
                sticky = true;
            }
        }
    }
    if (i != t.size() || digits == 0)
        return false;
    while (fracDigits < 4) { frac *= 10; ++fracDigits; }
    __int128 v = whole * Scale + frac;
    // The fifth decimal decides, and sticky records anything nonzero after it. "0.00015" is a tie
    // on odd 1 and gives 0.0002; "0.00025" stays 0.0002; "0.000251" gives 0.0003.
    if (roundDigit > 5 || (roundDigit == 5 && (sticky || (v % 2) != 0)))
        roundUp = true;
    if (roundUp)
        ++v;
    if (neg)
        v = -v;
    // Tested after the sign is applied, because the negative range reaches one unit further.
    if (v > INT64_MAX || v < INT64_MIN)
        return false;
    out = FromScaled(int64_t(v));
    return true;
}

QString Currency::ToString() const
{
    __int128 v = m_v;
    bool neg = v < 0;
    if (neg) v = -v;
    int64_t whole = int64_t(v / Scale);
    int64_t frac = int64_t(v % Scale);
    QString s = (neg ? "-" : "") + QString::number(quint64(whole));
    if (frac) {
        // Padding keeps leading zeros: 0.05 has frac 500, padded to "0500" and trimmed to "05".
        QString f = QString::number(frac).rightJustified(4, '0');
        while (f.endsWith('0')) f.chop(1);
        s += "." + f;
    }
    return s;
}

QString Currency::ToFixed(int decimals) const
{
    if (decimals < 0) decimals = 0;
    if (decimals > 4) decimals = 4;
    __int128 v = m_v;
    bool neg = v < 0;
    if (neg) v = -v;
    __int128 unit = 1;
    for (int i = decimals; i < 4; ++i) unit *= 10;
    // For 12.345 at two decimals, (123450 + 50) / 100 is 1235, giving "12.35"; Rounded gives
    // 12.34.
    __int128 q = (v + unit / 2) / unit;   // half away from zero
    __int128 pow = 1;
    for (int i = 0; i < decimals; ++i) pow *= 10;
    quint64 whole = quint64(q / pow);
    quint64 frac = quint64(q % pow);
    QString s = QString::number(whole);
    if (decimals > 0)
        s += "." + QString::number(frac).rightJustified(decimals, '0');
    // An amount rounded to zero loses its sign, so "-0.00" does not appear.
    if (neg && q != 0)
        s.prepend('-');
    return s;
}

Currency Currency::Rounded(int decimals) const
{
    if (decimals >= 4) return *this;
    if (decimals < 0) decimals = 0;
    __int128 unit = 1;
    for (int i = decimals; i < 4; ++i) unit *= 10;
    return Checked(DivHalfEven(m_v, unit) * unit);
}

Currency Currency::operator+(Currency o) const { return Checked(__int128(m_v) + o.m_v); }
Currency Currency::operator-(Currency o) const { return Checked(__int128(m_v) - o.m_v); }
Currency Currency::operator-() const { return Checked(-__int128(m_v)); }
Currency Currency::operator*(Currency o) const
{
    // The product carries Scale twice, so one is divided out: 1.5 * 2 is 15000 * 20000 / 10000 =
    // 30000.
    return Checked(DivHalfEven(__int128(m_v) * o.m_v, Scale));
}
Currency Currency::operator*(int64_t n) const { return Checked(__int128(m_v) * n); }
Currency Currency::operator*(double d) const { return FromDouble(ToDouble() * d); }
Currency Currency::operator/(Currency o) const
{
    if (o.m_v == 0)
        throw DataError(ErrNo::DivisionByZero, "Division by zero");
    // Scale is multiplied in first, as the division cancels it: 1 / 3 gives 3333, or 0.3333.
    return Checked(DivHalfEven(__int128(m_v) * Scale, o.m_v));
}
