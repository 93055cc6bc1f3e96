#pragma once
// Money: a signed 64-bit count of ten-thousandths, exact. A double becomes
// currency with half-to-even rounding at the fourth decimal, as the stored
// data of the original program expects.
#include <QString>
#include <compare>
#include <cstdint>

class Currency {
public:
    static constexpr int64_t Scale = 10000;

    constexpr Currency() = default;
    // From ten-thousandths.
    static constexpr Currency FromScaled(int64_t scaled) { Currency c; c.m_v = scaled; return c; }
    static Currency FromDouble(double d);       // half to even; DataError 6 when out of range
    static Currency FromLong(int64_t whole);    // DataError 6 when out of range
    // Reads "1234.5", "-0.0001" and the like exactly (no thousands or $); false when unreadable.
    static bool TryParse(const QString &text, Currency &out);

    constexpr int64_t Scaled() const { return m_v; }
    double ToDouble() const { return double(m_v) / double(Scale); }
    // Plain text with up to four decimals and no trailing zeros ("12.5", "-3", "0.0001").
    QString ToString() const;
    // Fixed number of decimals, rounded half away from zero, no grouping ("12.50").
    QString ToFixed(int decimals) const;
    // Rounds to the given number of decimals, half to even.
    Currency Rounded(int decimals) const;

    Currency operator+(Currency o) const;
    Currency operator-(Currency o) const;
    Currency operator-() const;
    Currency operator*(Currency o) const;       // rounded half to even to four decimals
    Currency operator*(int64_t n) const;
    Currency operator*(double d) const;         // through double, as the original did
    Currency operator/(Currency o) const;       // DataError 11 on division by zero
    Currency &operator+=(Currency o) { return *this = *this + o; }
    Currency &operator-=(Currency o) { return *this = *this - o; }
    constexpr auto operator<=>(const Currency &) const = default;
    constexpr bool operator==(const Currency &) const = default;

    static constexpr Currency Max() { return FromScaled(INT64_MAX); }
    static constexpr Currency Min() { return FromScaled(INT64_MIN); }

private:
    int64_t m_v = 0;
};
