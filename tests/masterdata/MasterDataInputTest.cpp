// How the editors read typed money, rates and phone numbers.
#include "masterdata/MasterDataInput.h"
#include "shared/SHARED_StringUtilities.h"
#include <QLineEdit>
#include <gtest/gtest.h>
#include <memory>

using namespace MasterDataInput;

namespace {
// Reads the expected amount from text, so no binary fraction gets into a comparison. Text that
// cannot be read marks the test as failed, but the function still returns a value, as ASSERT is
// only possible in functions without one.
Currency C(const char *text) {
    Currency c;
    EXPECT_TRUE(Currency::TryParse(text, c)) << text;
    return c;
}
} // namespace

// The discount and driver adjustment are fractions: above 1 they would
// turn every rate or discounted amount negative. A negative one raises a
// rate and is kept.
TEST(MasterDataInput, DecimalBoxesStoreFractionsOrNullAndRefuseOtherText) {
    const QString notANumber =
        "Discount (Decimal) must be a decimal number, such as 0.10 for ten percent.";
    // Blank text is a valid entry and means null, not zero. Parentheses make a number negative, so
    // "(0.05)" is -0.05. The limit is on the upper side: 1 is accepted, 1.5 is refused as 150.00%,
    // and -1.5 is kept.
    struct Case {
        const char *typed;
        bool readable;
        bool null;
        const char *amount;
        QString refusal;
    } cases[] = {
        {"", true, true, "0", ""},          {"   ", true, true, "0", ""},
        {"0.1", true, false, "0.1", ""},    {"$0.10", true, false, "0.1", ""},
        {" .25 ", true, false, "0.25", ""}, {"(0.05)", true, false, "-0.05", ""},
        {"1", true, false, "1", ""},        {"-1.5", true, false, "-1.5", ""},
        {"abc", false, false, "0", notANumber},
        {"0.1x", false, false, "0", notANumber},
        {"1,5", false, false, "0", notANumber},
        {"1.5", false, false, "0",
         "Discount (Decimal) is a fraction, such as 0.10 for ten percent: 1.5 would be "
         "150.00%."},
        {"10", false, false, "0",
         "Discount (Decimal) is a fraction, such as 0.10 for ten percent: 10 would be "
         "1000.00%."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<Value> v = ReadDecimalBox(c.typed);
        // The reader and the message must agree: the refusal is empty exactly when the text can be
        // stored.
        EXPECT_EQ(DecimalBoxRefusal("Discount (Decimal)", c.typed), c.refusal);
        ASSERT_EQ(v.has_value(), c.readable);
        // A refused text has no value to look into.
        if (!c.readable)
            continue;
        EXPECT_EQ(v->IsNull(), c.null);
        if (!c.null) {
            EXPECT_EQ(v->ToCurrency(), C(c.amount));
        }
    }
}

TEST(MasterDataInput, TaxRateIsKeptAsAFractionAndAPercentageWithoutItsSignIsRefused) {
    // A % sign divides by 100, and a number without it must be below 1, so "7" and "1" are refused
    // instead of taxing at 700% or 100%. The limit of six decimals applies to the resulting
    // fraction: "7.1234%" becomes 0.071234 and fits, "7.12345%" would need seven. "0.0712500"
    // passes because its trailing zeros do not count, yet they are stored as typed.
    struct Case {
        const char *typed;
        bool ok;
        const char *stored;
    } cases[] = {
        {"7%", true, "0.07"},    {" 8.25 % ", true, "0.0825"},
        {"0.07", true, "0.07"},  {".07", true, "0.07"},
        {"$0.07", true, "0.07"}, {"", true, ""},
        {"0", true, "0"},        {"7", false, ""},
        {"1", false, ""},        {"12.5", false, ""},
        {"abc", false, ""},      {"7%%x", false, ""},
        // Every digit typed is kept: no rounding to four places.
        {"8.875%", true, "0.08875"}, {"0.08875", true, "0.08875"},
        {"12.5%", true, "0.125"},    {"0.5%", true, "0.005"},
        {"007%", true, "0.07"},      {"1.2.3%", false, ""},
        // Up to six decimals; trailing zeros add none.
        {"0.123456", true, "0.123456"}, {"0.0712500", true, "0.0712500"},
        {"0.0712345", false, ""},       {"7.12345%", false, ""},
        {"7.1234%", true, "0.071234"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const TaxRateEntry e = ReadTaxRate(c.typed);
        EXPECT_EQ(e.Ok, c.ok);
        // Stored is empty for a blank box as well as for a refusal, so only Ok tells the two
        // apart.
        EXPECT_EQ(e.Stored, c.stored);
        if (!c.ok) {
            // Both ways of entering a rate are shown.
            EXPECT_TRUE(e.Message.contains("0.07")) << e.Message.toStdString();
            EXPECT_TRUE(e.Message.contains("7%")) << e.Message.toStdString();
        }
    }
    // 7 times 100, shown with at least two decimals; the next rate needs three and gets them.
    EXPECT_EQ(ReadTaxRate("7").Message,
              "The Tax Rate 7 would tax at 700.00%. Enter 7 percent as 0.07 or as 7%.");
    // The percentage shown is exact, to the last decimal of the rate.
    EXPECT_EQ(ReadTaxRate("1.07125").Message,
              "The Tax Rate 1.07125 would tax at 107.125%. Enter 7 percent as 0.07 or as 7%.");
    EXPECT_EQ(ReadTaxRate("abc").Message,
              "The Tax Rate \"abc\" is not a number. Enter 7 percent as 0.07 or as 7%.");
}

TEST(MasterDataInput, RatesCountByTheirMethodOrTypeAndCreditsAreNegated) {
    // Sales items: method 2 fixed amount, 3 percent of the service fee, 1 zone pricing.
    struct ItemCase {
        // The method decides how a text is read, whatever sign was typed: "$12.00" under method 3
        // shows 12.00% and stores 0.12, while "12.00%" under method 2 shows $12.00 and stores 12.
        // Credit changes the sign of the stored rate but not the text shown, so "5" shows $5.00
        // and stores -5. A null pointer in stored means the text must be refused; "1O.00" has a
        // letter O.
        int32_t method;
        const char *typed;
        bool credit;
        const char *shown;
        const char *stored;
    } items[] = {
        {3, "12.5", false, "12.50%", "0.125"},   {3, "12.5", true, "12.50%", "-0.125"},
        {3, "12.50%", false, "12.50%", "0.125"}, {3, "$12.00", false, "12.00%", "0.12"},
        {2, "5", true, "$5.00", "-5"},           {2, "$1,234.50", false, "$1,234.50", "1234.5"},
        {2, "12.00%", false, "$12.00", "12"},    {2, "abc", false, "abc", nullptr},
        {3, "1O.00", true, "1O.00", nullptr},    {1, "$0.00", false, "0", "0"},
        {1, "7.5", false, "7.5", "7.5"},
    };
    for (const ItemCase &c : items) {
        SCOPED_TRACE(std::string(c.typed) + " method " + std::to_string(c.method));
        EXPECT_EQ(FormatSalesItemRate(c.method, c.typed), c.shown);
        // Text that is no amount is shown as typed and refused, never stored as 0.
        const std::optional<Currency> stored = SalesItemStoredRate(c.method, c.typed, c.credit);
        EXPECT_EQ(stored.has_value(), c.stored != nullptr);
        // Both sides must be present before they are compared; a mismatch in presence has already
        // been reported above.
        if (stored && c.stored)
            EXPECT_EQ(*stored, C(c.stored));
    }
    // Driver rates: type 1 fixed amount, 2 percentage; the grid shows the
    // typed text again in the type's form and stores what that text reads.
    struct RateCase {
        // Type 0 with no text falls back to the money form, $0.00.
        int32_t type;
        const char *typed;
        const char *shown;
        const char *stored;
    } rates[] = {
        {2, "15", "15.00%", "0.15"},   {1, "15", "$15.00", "15"}, {2, "$15.00", "15.00%", "0.15"},
        {1, "15.00%", "$15.00", "15"}, {2, "abc", "abc", nullptr}, {0, "", "$0.00", "0"},
    };
    for (const RateCase &c : rates) {
        SCOPED_TRACE(c.typed);
        QString text = c.typed;
        // Rewrites the text in place, and this must come before the reading: "15" of type 2
        // becomes "15.00%", which reads as 0.15, whereas the bare "15" would read as 15.
        SHARED_StringUtilities::NormalizeRateText(text, c.type);
        EXPECT_EQ(text, c.shown);
        const std::optional<Currency> stored = SHARED_StringUtilities::ReadMoney(text);
        EXPECT_EQ(stored.has_value(), c.stored != nullptr);
        if (stored && c.stored)
            EXPECT_EQ(*stored, C(c.stored));
    }
}

TEST(MasterDataInput, PhoneBoxesKeepEveryPlaceTypedAndShowStoredNumbersInTheMask) {
    // The box has no parent widget to delete it, so the test owns it.
    std::unique_ptr<QLineEdit> box(NewPhoneBox(nullptr, "txtPhone"));
    EXPECT_EQ(box->objectName(), "txtPhone");
    EXPECT_EQ(box->displayText(), "(___) ___-____");
    // An untouched box gives empty text, not ten spaces or a bare mask, so an empty phone number
    // stays empty.
    EXPECT_EQ(PhonePlaces(box.get()), "");
    EXPECT_EQ(PhoneMaskedText(box.get()), "");

    // Seven digits are a number without area code: they move to the right and three spaces hold
    // the open places, giving "   1234567". Other short numbers fill from the left, so "555123" is
    // padded at the end to ten places. Open places show as underscores in the box but are spaces
    // in both texts read from it. Letters are kept, as in "KLX4567890".
    struct Case {
        const char *stored;
        const char *shown;
        const char *places;
        const char *masked;
    } cases[] = {
        {"5551234567", "(555) 123-4567", "5551234567", "(555) 123-4567"},
        {"(555) 123-4567", "(555) 123-4567", "5551234567", "(555) 123-4567"},
        {"1234567", "(___) 123-4567", "   1234567", "(   ) 123-4567"},
        {"   1234567", "(___) 123-4567", "   1234567", "(   ) 123-4567"},
        {"(   ) 123-4567", "(___) 123-4567", "   1234567", "(   ) 123-4567"},
        {"555123", "(555) 123-____", "555123    ", "(555) 123-    "},
        {"KLX4567890", "(KLX) 456-7890", "KLX4567890", "(KLX) 456-7890"},
        {"", "(___) ___-____", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        // The one box serves all cases, so each call must replace the previous number completely;
        // the last case checks that empty text clears it.
        ShowPhone(box.get(), c.stored);
        EXPECT_EQ(box->displayText(), c.shown);
        EXPECT_EQ(PhonePlaces(box.get()), c.places);
        EXPECT_EQ(PhoneMaskedText(box.get()), c.masked);
    }
}
