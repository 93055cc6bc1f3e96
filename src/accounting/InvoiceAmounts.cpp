#include "accounting/InvoiceAmounts.h"
#include "platform/DataError.h"
#include <QRegularExpression>
#include <cmath>

namespace InvoiceAmounts {

namespace {
// value / divisor rounded half to even.
__int128 DivideHalfEven(__int128 value, __int128 divisor) {
    __int128 q = value / divisor;
    __int128 r = value % divisor;
    if (r < 0) {
        r = -r;
    }
    const __int128 twice = 2 * r;
    const bool negative = value < 0;
    if (twice > divisor || (twice == divisor && (q % 2 != 0)))
        q += negative ? -1 : 1;
    return q;
}

Currency FromWide(__int128 scaled) {
    if (scaled > INT64_MAX || scaled < INT64_MIN)
        throw DataError(6, QStringLiteral("Overflow"), QStringLiteral("InvoiceAmounts"));
    return Currency::FromScaled(static_cast<int64_t>(scaled));
}
} // namespace

Currency Cents(Currency x) {
    return FromWide(DivideHalfEven(x.Scaled(), 100) * 100);
}

Currency CentsOfProduct(Currency a, Currency b) {
    // a x b carries eight decimals; cents are 10^6 of those.
    const __int128 product = static_cast<__int128>(a.Scaled()) * b.Scaled();
    return FromWide(DivideHalfEven(product, 1000000) * 100);
}

Currency LeadingAmount(const QString &text) {
    static const QRegularExpression leading(QStringLiteral("^\\s*([-+]?)\\s*(\\d*)(?:\\.(\\d*))?"));
    const QRegularExpressionMatch m = leading.match(text);
    const QString whole = m.captured(2), fraction = m.captured(3);
    if (whole.isEmpty() && fraction.isEmpty())
        return Currency();
    // Eight decimals are enough to round the fourth one correctly.
    __int128 scaled = 0;
    for (QChar c : whole) {
        scaled = scaled * 10 + c.digitValue();
        if (scaled > static_cast<__int128>(INT64_MAX))
            throw DataError(6, QStringLiteral("Overflow"), QStringLiteral("InvoiceAmounts"));
    }
    QString digits = fraction.left(8);
    digits = digits.leftJustified(8, QLatin1Char('0'));
    for (QChar c : digits)
        scaled = scaled * 10 + c.digitValue();
    // Digits past the eighth only break a tie at the fourth decimal.
    const bool beyond =
        fraction.size() > 8 && fraction.mid(8).contains(QRegularExpression("[1-9]"));
    __int128 q = scaled / 10000, r = scaled % 10000;
    if (r > 5000 || (r == 5000 && (beyond || q % 2 != 0)))
        ++q;
    if (m.captured(1) == QStringLiteral("-"))
        q = -q;
    return FromWide(q);
}

TaxTerms ReadTaxTerms(const QString &taxOnInvoi, const QString &taxRate, const QString &taxLabel) {
    TaxTerms t;
    t.TaxOn = LeadingAmount(taxOnInvoi) != Currency();
    t.Rate = LeadingAmount(taxRate);
    t.Label = taxLabel;
    return t;
}

Currency GroupDiscount(const DiscountTerms &discount, Currency groupBase) {
    if (!discount.IsDiscountRate)
        return Currency();
    return discount.Discount * groupBase;
}

Result Compute(const Sums &sums, const DiscountTerms &discount, const TaxTerms &tax,
               const std::vector<Currency> &payments) {
    Result r;
    r.Net = sums.Charges + sums.Credits;
    r.Taxable = sums.TaxableAmount;
    if (discount.IsDiscountRate) {
        const Currency base = discount.IsDiscountRunOnly ? sums.ServiceFeeTotal : r.Net;
        r.Discount = CentsOfProduct(discount.Discount, base);
        // The taxable part loses the same rate, also when the discount
        // applies to the service fees alone.
        r.Taxable = CentsOfProduct(Currency::FromLong(1) - discount.Discount, sums.TaxableAmount);
    }
    if (tax.TaxOn)
        r.Tax = CentsOfProduct(tax.Rate, r.Taxable);
    r.Amount = r.Net - r.Discount + r.Tax;
    r.Total = Cents(r.Amount);
    for (Currency p : payments)
        r.Paid += p;
    r.Due = Cents(r.Amount - r.Paid);
    return r;
}

Currency AmountDue(Currency total, Currency pay1, Currency pay2, Currency pay3) {
    return total - pay1 - pay2 - pay3;
}

Currency StoredMoney(const Value &v) {
    return v.IsNull() ? Currency() : v.ToCurrency();
}

int AgeInDays(double dateTimeInvoiced, double today) {
    return static_cast<int>(std::floor(today) - std::floor(dateTimeInvoiced));
}

} // namespace InvoiceAmounts
