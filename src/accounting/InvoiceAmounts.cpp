#include "accounting/InvoiceAmounts.h"
#include "platform/DataError.h"
#include "shared/TaxRate.h"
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

// An exact product brought to cents in one rounding; perCent is the count of
// the product's units in a cent.
Currency ProductInCents(__int128 product, __int128 perCent) {
    return FromWide(DivideHalfEven(product, perCent) * 100);
}
} // namespace

Currency Cents(Currency x) {
    return FromWide(DivideHalfEven(x.Scaled(), 100) * 100);
}

Currency CentsOfProduct(Currency a, Currency b) {
    // a x b carries eight decimals; cents are 10^6 of those.
    return ProductInCents(static_cast<__int128>(a.Scaled()) * b.Scaled(), 1000000);
}

Currency Tax(int64_t rate, Currency amount) {
    // rate x amount carries ten decimals; cents are 10^8 of those.
    return ProductInCents(static_cast<__int128>(rate) * amount.Scaled(), 100000000);
}

TaxTerms ReadTaxTerms(const QString &taxOnInvoi, const QString &taxRate, const QString &taxLabel) {
    TaxTerms t;
    // A number too large to count is still not 0.
    t.TaxOn = TaxRate::LeadingMillionths(taxOnInvoi).value_or(1) != 0;
    const std::optional<int64_t> rate = TaxRate::LeadingMillionths(taxRate);
    if (!rate)
        throw DataError(6, QStringLiteral("Overflow"), QStringLiteral("InvoiceAmounts"));
    t.Rate = *rate;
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
        r.Tax = Tax(tax.Rate, r.Taxable);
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
