// The invoice amounts: exact cents, the discount on all charges or on the
// service fees alone, the tax on the discounted taxable part, payments.
#include "accounting/InvoiceAmounts.h"
#include <gtest/gtest.h>

namespace {
Currency C(const char *text) {
    Currency c;
    EXPECT_TRUE(Currency::TryParse(QString::fromLatin1(text), c)) << text;
    return c;
}
} // namespace

TEST(InvoiceAmounts, CentsGoHalfToEven) {
    EXPECT_EQ(InvoiceAmounts::Cents(C("0.125")), C("0.12"));
    EXPECT_EQ(InvoiceAmounts::Cents(C("0.135")), C("0.14"));
    EXPECT_EQ(InvoiceAmounts::Cents(C("-0.125")), C("-0.12"));
    EXPECT_EQ(InvoiceAmounts::Cents(C("0.1251")), C("0.13"));
    // A product is rounded once: 0.0149995 is 0.01, not 0.0150 then 0.02.
    EXPECT_EQ(InvoiceAmounts::CentsOfProduct(C("0.0001"), C("149.995")), C("0.01"));
}

// Rates are read in millionths, exactly to six decimals.
TEST(InvoiceAmounts, TaxSettingsReadTheirLeadingNumber) {
    struct Case { const char *on, *rate; bool taxOn; int64_t expected; };
    const Case cases[] = {
        {"-1", "0.0825", true, 82500},      {"0", "0.05", false, 50000},
        {"", "abc", false, 0},              {"1", " .07 percent", true, 70000},
        {"-1", "0.123456", true, 123456},   {"-1", "0.07125", true, 71250},
        {"0.00001", "7", true, 7000000},    {"-1", "-0.01", true, -10000},
        // Past the sixth decimal (text written elsewhere): half to even.
        {"-1", "0.1234565", true, 123456},  {"-1", "0.12345650001", true, 123457},
        {"-1", "0.1234575", true, 123458},
    };
    for (const Case &c : cases) {
        const auto t = InvoiceAmounts::ReadTaxTerms(c.on, c.rate, "IL");
        EXPECT_EQ(t.TaxOn, c.taxOn) << c.on;
        EXPECT_EQ(t.Rate, c.expected) << c.rate;
    }
}

TEST(InvoiceAmounts, InvoiceTotalsTable) {
    struct Case {
        const char *name;
        const char *charges, *credits, *taxable, *fees;
        bool rate, runOnly;
        const char *discountRate;
        bool taxOn;
        const char *taxRate;
        std::vector<const char *> payments;
        const char *discount, *taxableAfter, *tax, *total, *due;
    };
    const Case cases[] = {
        // Service fees 100.00 and other 50.00, a tenth off the fees, all taxable at 5 %.
        {"fee discount", "150", "0", "150", "100", true, true, "0.10", true, "0.05", {},
         "10", "135", "6.75", "146.75", "146.75"},
        {"one payment", "150", "0", "150", "100", true, true, "0.10", true, "0.05",
         {"0", "40", "0"}, "10", "135", "6.75", "146.75", "106.75"},
        {"discount on all", "150", "-10", "150", "100", true, false, "0.10", true, "0.05", {},
         "14", "135", "6.75", "132.75", "132.75"},
        {"credit line", "20", "-5", "20", "20", false, false, "0", false, "0", {},
         "0", "20", "0", "15", "15"},
        // 0.10 taxed at 5 % is exactly half a cent: the even cent, 0.00.
        {"half cent even down", "0.10", "0", "0.10", "0", false, false, "0", true, "0.05", {},
         "0", "0.10", "0", "0.10", "0.10"},
        {"half cent even up", "0.30", "0", "0.30", "0", false, false, "0", true, "0.05", {},
         "0", "0.30", "0.02", "0.32", "0.32"},
        {"tax off", "150", "0", "150", "100", false, false, "0", false, "0.05", {},
         "0", "150", "0", "150", "150"},
        {"four decimal lines", "10.0050", "0", "0", "0", false, false, "0", false, "0", {},
         "0", "0", "0", "10", "10"},
        // Rates are applied with every stored decimal: 91.50 at 7.125 % is
        // 6.519375, not 6.5148 at 0.0712.
        {"7.125 %", "91.50", "0", "91.50", "91.50", false, false, "0", true, "0.07125", {},
         "0", "91.50", "6.52", "98.02", "98.02"},
        // 70.00 at 8.875 % is 6.2125, not 6.216 at 0.0888.
        {"8.875 %", "70", "0", "70", "70", false, false, "0", true, "0.08875", {},
         "0", "70", "6.21", "76.21", "76.21"},
        {"6.625 % after a discount", "300", "0", "300", "300", true, false, "0.10", true,
         "0.06625", {}, "30", "270", "17.89", "287.89", "287.89"},
        {"six decimals", "1000", "0", "1000", "1000", false, false, "0", true, "0.062515", {},
         "0", "1000", "62.52", "1062.52", "1062.52"},
        // Rates of four decimals or fewer tax as they always have.
        {"four decimal rate", "91.50", "0", "91.50", "91.50", false, false, "0", true, "0.0825",
         {}, "0", "91.50", "7.55", "99.05", "99.05"},
        {"half cent at four decimals", "50", "0", "50", "50", false, false, "0", true, "0.0025",
         {}, "0", "50", "0.12", "50.12", "50.12"},
    };
    for (const Case &c : cases) {
        InvoiceAmounts::Sums sums{C(c.charges), C(c.credits), C(c.taxable), C(c.fees)};
        InvoiceAmounts::DiscountTerms d{c.rate, c.runOnly, C(c.discountRate)};
        // The rate as the settings hold it: its text.
        const auto t = InvoiceAmounts::ReadTaxTerms(c.taxOn ? "-1" : "0", c.taxRate, "IL");
        std::vector<Currency> paid;
        for (const char *p : c.payments)
            paid.push_back(C(p));
        const auto r = InvoiceAmounts::Compute(sums, d, t, paid);
        EXPECT_EQ(r.Discount, C(c.discount)) << c.name;
        EXPECT_EQ(r.Taxable, C(c.taxableAfter)) << c.name;
        EXPECT_EQ(r.Tax, C(c.tax)) << c.name;
        EXPECT_EQ(r.Total, C(c.total)) << c.name;
        EXPECT_EQ(r.Due, C(c.due)) << c.name;
    }
}

TEST(InvoiceAmounts, GroupDiscountKeepsFourDecimals) {
    InvoiceAmounts::DiscountTerms d{true, false, C("0.125")};
    EXPECT_EQ(InvoiceAmounts::GroupDiscount(d, C("10.01")), C("1.2512"));
    d.IsDiscountRate = false;
    EXPECT_EQ(InvoiceAmounts::GroupDiscount(d, C("10.01")), Currency());
}
