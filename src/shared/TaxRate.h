#pragma once
// The tax rate, held exactly. The setting keeps the rate as the decimal
// fraction typed ("0.07125" for 7.125 %); the invoice multiplies by every
// digit of it. A rate is no amount of money: the four decimals of Currency
// would cut 7.125 % to 7.12 %, so a rate is counted in millionths, which hold
// every sales-tax rate in use (three decimals of a percent and more).
#include <QString>
#include <cstdint>
#include <optional>

namespace TaxRate {

// The decimals a rate holds, and the millionths in a whole.
constexpr int Decimals = 6;
constexpr int64_t One = 1000000;

// The leading number of a rate's text (blanks and a sign before it, "0.07125",
// ".07 percent") in millionths: exact up to six decimals; further digits,
// which only text written outside the Tax Defaults window can have, round the
// sixth half to even. 0 when the text has no leading number; nothing when the
// number is too large to count.
std::optional<int64_t> LeadingMillionths(const QString &text);

// The decimals the leading number of a text needs: the digits after its
// point, less trailing zeros ("0.0712500" needs 5).
int DecimalsNeeded(const QString &text);

// The rate as a percentage with at least two decimals and every further one
// it has (0.07125 is "7.125%", 7 is "700.00%").
QString PercentText(int64_t millionths);

} // namespace TaxRate
