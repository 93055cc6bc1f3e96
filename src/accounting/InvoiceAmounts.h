#pragma once
// The amounts of an invoice, in exact currency: what the invoice document
// prints, what the invoicing run stores as the invoice's total and what the
// payments and the reports compare against. One place for the rounding:
// a result "in cents" is the exact value brought to two decimals with a
// half cent going to the even cent; no step passes through a double.
#include "platform/Currency.h"
#include "platform/Value.h"
#include <QString>
#include <vector>

namespace InvoiceAmounts {

// x to two decimals, a half cent to the even cent (0.125 -> 0.12, 0.135 -> 0.14).
Currency Cents(Currency x);
// a x b exactly, then to cents: no rounding at the fourth decimal between.
Currency CentsOfProduct(Currency a, Currency b);

// The client's discount terms: a rate (0.10 is ten percent) applied when
// IsDiscountRate, to the service fees alone when IsDiscountRunOnly.
struct DiscountTerms {
    bool IsDiscountRate = false;
    bool IsDiscountRunOnly = false;
    Currency Discount;
};

// The tax settings: tax is charged when TaxOnInvoi reads as a non-zero
// number; the rate is the leading number of the TaxRate text, in millionths
// (0.07125 is 71250), never cut to the four decimals of an amount.
struct TaxTerms {
    bool TaxOn = false;
    int64_t Rate = 0;
    QString Label;
};
// Reads the two settings' texts ("-1", "0.07125"); a text without a leading
// number reads as 0.
TaxTerms ReadTaxTerms(const QString &taxOnInvoi, const QString &taxRate, const QString &taxLabel);
// The tax on an amount: rate (in millionths) x amount exactly, then to cents.
Currency Tax(int64_t rate, Currency amount);

// The sums over an invoice's jobs, each kept to four decimals.
struct Sums {
    Currency Charges; // lines of zero or more
    Currency Credits; // negative lines (a negative sum)
    Currency TaxableAmount;
    Currency ServiceFeeTotal;
};

struct Result {
    Currency Net;      // charges + credits
    Currency Discount; // positive; 0 without a rate discount
    Currency Taxable;  // after the discount, in cents with a rate discount
    Currency Tax;
    Currency Amount; // net - discount + tax, not rounded
    Currency Total;  // the invoice amount: Amount in cents
    Currency Paid;   // the payments listed
    Currency Due;    // Amount less the payments, in cents
};

// The invoice amounts from the job sums, the client's discount, the tax and
// the payments listed on the invoice.
Result Compute(const Sums &sums, const DiscountTerms &discount, const TaxTerms &tax,
               const std::vector<Currency> &payments = {});

// The discount of one reference group's subtotal: the rate times the group's
// base, to four decimals (not brought to cents).
Currency GroupDiscount(const DiscountTerms &discount, Currency groupBase);

// What is still due on a recorded invoice: its total less its three payments.
Currency AmountDue(Currency total, Currency pay1, Currency pay2, Currency pay3);
// A stored amount of an invoice; a missing one (Null) counts 0.
Currency StoredMoney(const Value &v);
// Whole calendar days from an invoice's date to Today's date; the times of
// day play no part (an invoice dated after today is negative).
int AgeInDays(double DateTimeInvoiced, double Today);

} // namespace InvoiceAmounts
