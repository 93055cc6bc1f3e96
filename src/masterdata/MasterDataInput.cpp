/*
 * Turns the text of money, rate and phone boxes into the values to store, and stored values back
 * into box text. The readers report unusable text through an empty optional or a message and leave
 * it to the caller to refuse it. Tax rates are handled as decimal text, so that no typed digit is
 * lost, while the other rates pass through Currency. The phone functions share one table of
 * positions, which has to agree with the input mask.
 */
#include "masterdata/MasterDataInput.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/SharedFormats.h"
#include "shared/TaxRate.h"
#include <QLineEdit>
#include <QRegularExpression>

namespace MasterDataInput {

namespace {
// Where the ten places of "(aaa) aaa-aaaa" stand in the box's text.
constexpr int PlacePositions[10] = {1, 2, 3, 6, 7, 8, 10, 11, 12, 13};
constexpr QChar PromptChar = QLatin1Char('_');

// Only the length and the punctuation are tested, so a number with blank places, such as "(   )
// 555-1234", counts as masked too. The length comes first because the other tests index into the
// text.
bool IsMaskedText(const QString &text) {
    return text.size() == 14 && text[0] == '(' && text[4] == ')' && text[5] == ' ' &&
           text[9] == '-';
}
} // namespace

namespace {
// The amount of a box that is neither blank nor unreadable.
std::optional<Currency> DecimalAmount(const QString &text) {
    Currency amount;
    if (!SharedFormats::ReadCurrency(text, amount))
        return std::nullopt;
    return amount;
}
} // namespace

std::optional<Value> ReadDecimalBox(const QString &text) {
    if (SHARED_StringUtilities::IsBlank(text))
        return Value::Null();
    const std::optional<Currency> amount = DecimalAmount(text);
    if (!amount || *amount > Currency::FromLong(1))
        return std::nullopt;
    return Value::Money(*amount);
}

QString DecimalBoxRefusal(const QString &boxCaption, const QString &text) {
    if (ReadDecimalBox(text))
        return QString();
    // ReadDecimalBox has already refused the text, so an amount that can still be read here must
    // be above 1.
    if (const std::optional<Currency> amount = DecimalAmount(text))
        return boxCaption + " is a fraction, such as 0.10 for ten percent: " + text.trimmed() +
               " would be " + SharedFormats::PercentText(*amount) + ".";
    return boxCaption + " must be a decimal number, such as 0.10 for ten percent.";
}

namespace {
// The fraction a typed rate stands for, as decimal text with every digit
// typed ("8.875" with Percent gives "0.08875"): no rounding to a fixed
// number of places. Empty when the text is no plain decimal number.
QString RateFractionText(const QString &number, bool percent) {
    // Takes no sign, exponent or thousands separator. Either side of the point may be missing, as
    // in ".07" or "7.", which lets "." and "$" match as well; the test for two empty parts turns
    // those away.
    static const QRegularExpression plain(QStringLiteral("^\\$?\\s*(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch m = plain.match(number);
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty()))
        return QString();
    QString whole = m.captured(1), fraction = m.captured(2);
    if (percent) {
        const QString digits = whole + fraction;
        // Dividing by 100 is done by moving the point two places left in the digits. "8.875" has
        // one whole digit, so point is -1 and one zero goes in front: 0.08875. "150" gives point 1
        // and so 1.50.
        const qsizetype point = whole.size() - 2;
        if (point <= 0) {
            whole.clear();
            fraction = QString(-point, QLatin1Char('0')) + digits;
        } else {
            whole = digits.left(point);
            fraction = digits.mid(point);
        }
    }
    // The last digit is kept even if it is a zero, so "00.07" becomes "0.07" and not ".07".
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    return fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
}
} // namespace

TaxRateEntry ReadTaxRate(const QString &text) {
    TaxRateEntry entry;
    const QString typed = text.trimmed();
    if (typed.isEmpty()) {
        entry.Ok = true;
        return entry;
    }
    const QString howTo = "Enter 7 percent as 0.07 or as 7%.";
    QString number = typed;
    const bool percent = number.contains(QLatin1Char('%'));
    number.remove(QLatin1Char('%'));
    // "7 %" leaves a blank behind once the sign is gone, and the number pattern accepts none at
    // the end.
    number = number.trimmed();
    const QString fraction = RateFractionText(number, percent);
    const std::optional<int64_t> rate =
        fraction.isEmpty() ? std::nullopt : TaxRate::LeadingMillionths(fraction);
    if (!rate) {
        entry.Message = "The Tax Rate \"" + typed + "\" is not a number. " + howTo;
        return entry;
    }
    // The invoice applies every decimal stored, up to the six a rate holds.
    if (TaxRate::DecimalsNeeded(fraction) > TaxRate::Decimals) {
        // Decimals are counted after the percent shift: "7.12345%" is 0.0712345, seven decimals,
        // though only five were typed. The message shows the fraction for that reason.
        entry.Message = "The Tax Rate " + typed +
                        (percent ? " is " + fraction + ", which has" : QString(" has")) +
                        " more than six decimals. " + howTo;
        return entry;
    }
    // Only a number typed without the sign is stopped here: "7" would mean 700 percent, whereas
    // "150%" has already become 1.50 and is taken.
    if (!percent && *rate >= TaxRate::One) {
        entry.Message =
            "The Tax Rate " + typed + " would tax at " + TaxRate::PercentText(*rate) + ". " + howTo;
        return entry;
    }
    entry.Ok = true;
    // The text is stored, not the number read from it, so typed zeros remain: "7.50%" is kept as
    // "0.0750".
    entry.Stored = fraction;
    return entry;
}

QString FormatSalesItemRate(int32_t pricingMethod, const QString &typed) {
    // Dropping the sign lets text that already has the percent form be read again, as happens when
    // SalesItemStoredRate formats a box that was formatted before.
    const QString t = SHARED_StringUtilities::RemoveAll(typed, "%");
    const std::optional<Currency> amount =
        SHARED_StringUtilities::ReadMoney(t, pricingMethod == 3);
    if (!amount)
        return typed; // kept for the save to refuse
    if (pricingMethod == 2)
        return SharedFormats::CurrencyText(*amount);
    if (pricingMethod == 3)
        return SharedFormats::PercentText(*amount);
    return amount->ToString();
}

std::optional<Currency> SalesItemStoredRate(int32_t pricingMethod, const QString &typed,
                                            bool isCredit) {
    // Reads the formatted text rather than the typed one, so the stored rate agrees with what the
    // box shows, including any rounding by that form.
    const std::optional<Currency> rate =
        SHARED_StringUtilities::ReadMoney(FormatSalesItemRate(pricingMethod, typed));
    if (!rate)
        return std::nullopt;
    return isCredit ? -*rate : *rate;
}

QLineEdit *NewPhoneBox(QWidget *parent, const QString &objectName) {
    auto *box = new QLineEdit(parent);
    box->setObjectName(objectName);
    // PlacePositions and PromptChar depend on this layout and on the "_" after the semicolon;
    // change them together.
    box->setInputMask("(nnn) nnn-nnnn;_");
    return box;
}

QString PhonePlaces(const QLineEdit *box) {
    // The display text keeps the prompt characters, which text() leaves out, so each place stays
    // at its fixed position even in a half-filled box.
    const QString shown = box->displayText();
    QString places;
    bool any = false;
    for (int at : PlacePositions) {
        const QChar c = at < shown.size() ? shown[at] : PromptChar;
        any = any || c != PromptChar;
        places += c == PromptChar ? QLatin1Char(' ') : c;
    }
    return any ? places : QString();
}

QString PhoneMaskedText(const QLineEdit *box) {
    const QString places = PhonePlaces(box);
    if (places.isEmpty())
        return QString();
    // A result that is not empty has exactly ten characters, so the cuts of three, three and four
    // fit.
    return "(" + places.left(3) + ") " + places.mid(3, 3) + "-" + places.mid(6);
}

void ShowPhone(QLineEdit *box, const QString &stored) {
    QString places;
    // Must be tested before the cut to ten characters, which would turn "(212) 555-1234" into
    // "(212) 555-" and lose the last four digits.
    if (IsMaskedText(stored)) {
        for (int at : PlacePositions)
            places += stored[at];
    } else if (stored.size() == 7) {
        // The three blanks stand for the area code, so "5551234" fills the last seven places
        // instead of starting in the first.
        places = "   " + stored;
    } else {
        places = stored.left(10);
    }
    box->setText(places);
}

} // namespace MasterDataInput
