// The rules of a payment apart from any window and data file: how a check
// is spread over the marked invoices, which slot a payment takes, the
// list's amount forms and the scanner's buffer.
#include "accounting/InvoicePayments.h"
#include "accounting/InvoiceScanBuffer.h"
#include <gtest/gtest.h>

using namespace InvoicePayments;

namespace {
// A text that does not parse as Currency fails the running test through EXPECT_TRUE but does not
// stop it; the caller then goes on with whatever c holds.
Currency M(const char *text) {
    Currency c;
    EXPECT_TRUE(Currency::TryParse(QString::fromLatin1(text), c)) << text;
    return c;
}
} // namespace

// Each step pays the smaller of the due and what is left of the check. With dues 100, 50, 30 and a
// check of 120, the first takes 100, the second gets the remaining 20 as a part, and the third is
// never reached, so it yields no step at all.
TEST(SpreadCheck, PaysTopDownInFullThenThePartAndStopsWhenNothingRemains) {
    struct Case {
        const char *name;
        std::vector<const char *> dues;
        const char *check;
        const char *expected; // "payment full|part" per reached invoice
    };
    // A negative due is subtracted like any other: 40 - (-10) leaves 50, which pays the next due
    // of 50 in full. A check of 0 still yields one step, a part payment of 0.
    const Case cases[] = {
        {"partial", {"100", "50", "30"}, "120", "100 full, 20 part"},
        {"exact", {"100", "50", "30"}, "180", "100 full, 50 full, 30 full"},
        {"a check of 0 reaches the first", {"100", "50"}, "0", "0 part"},
        {"a negative due makes the rest grow", {"-10", "50"}, "40", "-10 full, 50 full"},
        {"a due of 0 is paid in full", {"0", "20"}, "20", "0 full, 20 full"},
        {"four decimals stay exact", {"10.0049", "5"}, "12.0049", "10.0049 full, 2 part"},
    };
    for (const Case &c : cases) {
        std::vector<MarkedInvoice> marked;
        for (size_t i = 0; i < c.dues.size(); ++i)
            marked.push_back({int32_t(2026000001 + i), M(c.dues[i])});
        // Only reached invoices add to the text, so a step too many fails the comparison just as a
        // wrong amount does.
        QStringList got;
        for (const SpreadStep &s : SpreadCheck(M(c.check), marked))
            got << s.Payment.ToString() + (s.PaidInFull ? " full" : " part");
        EXPECT_EQ(got.join(", ").toStdString(), c.expected) << c.name;
    }
}

TEST(ApplyPayment, TakesTheFirstFreeSlotAndMergesSlotsOneAndTwoWhenAllAreTaken) {
    // The dates differ so that the expected text shows which slot each one came from; check is the
    // date of the new payment.
    const double d1 = 46000, d2 = 46001, d3 = 46002, check = 46370;
    // A date of 0 or a null chk becomes a Null value, which the text lambda prints as "-".
    auto slot = [](const char *amt, double date, const char *chk) {
        return Slot{M(amt), date ? Value::Date(date) : Value::Null(),
                    chk ? Value::Text(chk) : Value::Null()};
    };
    auto text = [](const InvoiceRow &r) {
        QStringList out;
        for (const Slot &s : r.Slots)
            out << s.Amt.ToString() + "/" + (s.Date.IsNull() ? "-" : QString::number(s.Date.ToDate())) +
                       "/" + (s.Chk.IsNull() ? "-" : s.Chk.ToText());
        return out.join(' ').toStdString();
    };
    struct Case {
        const char *name;
        std::array<Slot, 3> before;
        const char *after;
    };
    // In the merge, slot 1 becomes 10 + 20 = 30 with slot 2's date 46001 and a fixed text for the
    // check number. Old slot 3 moves down to slot 2, and the new payment takes slot 3, so the
    // payments stay in order.
    const Case cases[] = {
        {"all free", {slot("0", 0, nullptr), slot("0", 0, nullptr), slot("0", 0, nullptr)},
         "40/46370/C9 0/-/- 0/-/-"},
        {"slot 1 taken", {slot("10", d1, "A"), slot("0", 0, nullptr), slot("0", 0, nullptr)},
         "10/46000/A 40/46370/C9 0/-/-"},
        {"an amount of 0 is free whatever its date and number",
         {slot("10", d1, "A"), slot("0", d2, "STALE"), slot("5", d3, "C")},
         "10/46000/A 40/46370/C9 5/46002/C"},
        {"all taken: 1 and 2 merge",
         {slot("10", d1, "A"), slot("20", d2, "B"), slot("30", d3, "C")},
         "30/46001/Comb. Payments 30/46002/C 40/46370/C9"},
    };
    for (const Case &c : cases) {
        InvoiceRow row;
        row.Total = M("200");
        row.Slots = c.before;
        const Currency dueBefore = AmountDue(row);
        ApplyPayment(row, M("40"), check, "C9");
        EXPECT_EQ(text(row), c.after) << c.name;
        // Whichever slots move or merge, the due may fall only by the new payment. In the merge
        // case it goes from 200 - 60 = 140 to 100, so a lost amount would show here. dueBefore is
        // read first because ApplyPayment changes the row in place.
        EXPECT_EQ(AmountDue(row), dueBefore - M("40")) << c.name;
    }
}

TEST(PaymentListForms, DueAndMarkedTotal) {
    // Two decimals are shown with no zero before the point, and rounding can carry into a new
    // thousands group: 999.995 becomes 1,000.00.
    const std::pair<const char *, const char *> dues[] = {
        {"0", ".00"},         {"0.5", ".50"},        {"1234.5", "1,234.50"},
        {"-5", "-5.00"},      {"999.995", "1,000.00"}, {"1234567.891", "1,234,567.89"}};
    for (const auto &[amount, shown] : dues)
        EXPECT_EQ(DueText(M(amount)).toStdString(), shown) << amount;
    EXPECT_EQ(MarkedTotalText(Currency()), "$.00");
    EXPECT_EQ(MarkedTotalText(M("1500.25")), "$1,500.25");
    // The minus sign stands before the dollar sign, not between it and the digits.
    EXPECT_EQ(MarkedTotalText(M("-3")), "-$3.00");
}

TEST(InvoiceScanBuffer, EnterLooksUpTheCodeOfTheLastTenCharacters) {
    struct Case {
        const char *typed;
        bool emptied;
        const char *lookup;
        const char *left; // the buffer afterwards
    };
    // The two digits after QA choose the century: 26 and 89 give 2026 and 2089, while 90 and 95
    // give 1990 and 1995. In the last row the ten characters read are "A260001234", which do not
    // start with QA.
    const Case cases[] = {
        {"QA26000123", true, "2026000123", ""},
        {"qa26000123", true, "2026000123", ""},
        {"xQA26000123", true, "2026000123", ""},    // one stray key still fits
        {"xyQA26000123", true, "2026000123", ""},   // the first of 12 falls out
        {"QA95001234", true, "1995001234", ""},
        {"QA89999999", true, "2089999999", ""},
        {"QA90000001", true, "1990000001", ""},
        {"QA00000000", true, "", ""},               // 0: emptied, nothing looked up
        {"QA90000000", true, "", ""},
        {"QA99999999", true, "", ""},
        {"QAxx", true, "", ""},                     // no number
        {"26000123", false, "", "26000123"},        // no QA: the buffer stays
        {"QA260001234", false, "", "QA260001234"},  // "QA" not where the last ten start
    };
    for (const Case &c : cases) {
        // A fresh buffer for each case, since a refused code stays in it and would run into the
        // next one.
        InvoiceScanBuffer b;
        for (QChar ch : QString::fromLatin1(c.typed))
            b.Add(ch);
        const InvoiceScanBuffer::EnterResult r = b.Enter();
        // Emptied and Lookup are checked apart because a code can clear the buffer and still give
        // nothing to look up, as "QAxx" does.
        EXPECT_EQ(r.Emptied, c.emptied) << c.typed;
        EXPECT_EQ(r.Lookup.toStdString(), c.lookup) << c.typed;
        EXPECT_EQ(b.Text().toStdString(), c.left) << c.typed;
    }
}
