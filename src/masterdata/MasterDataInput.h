#pragma once
// How the master-data editors read what is typed into their money, rate and
// phone boxes, apart from any window: one place for each rule, so the client,
// driver, sales-item and tax editors agree and tests reach them directly.
#include "platform/Currency.h"
#include "platform/Value.h"
#include <QString>
#include <optional>

class QLineEdit;
class QWidget;

namespace MasterDataInput {

// --- Decimal fractions (the client's discount and driver adjustment) -------
// An empty box gives Null; a readable amount of at most 1 ("0.1", "$0.10",
// "1", "(0.05)") gives its Currency value; anything else gives nothing, and
// the editor refuses it. Above 1 the fraction would turn every rate or
// discounted amount negative; a negative one (raising a rate) is taken.
std::optional<Value> ReadDecimalBox(const QString &text);
// Why the box's text is refused, naming the box: no number, or a fraction
// above 1. Empty when ReadDecimalBox reads the text.
QString DecimalBoxRefusal(const QString &boxCaption, const QString &text);

// --- The tax rate -----------------------------------------------------------
// The invoice printer multiplies by the stored text's leading number, so the
// rate is kept as a plain fraction with every digit typed: "0.07" or ".07"
// store "0.07", "7%" stores "0.07", "8.875%" stores "0.08875" (never cut to
// four places), an empty box stores "". A plain number of 1 or more (a
// percentage typed without "%"), a fraction of more than six decimals (more
// than a rate holds) and text that is no number are refused with Message.
struct TaxRateEntry {
    bool Ok = false;
    QString Stored;
    QString Message;
};
TaxRateEntry ReadTaxRate(const QString &text);

// --- Sales-item rates --------------------------------------------------------
// The rate box's text shown again for the pricing method: the percent form
// for 3 (12.5 gives 12.50%), the currency form for 2, otherwise the plain
// number; text that is no amount stays as typed.
QString FormatSalesItemRate(int32_t pricingMethod, const QString &typed);
// The Rate stored for the typed text under the method: the text is first
// shown again in the method's form (so "12.5" typed under method 3 counts as
// 12.5 %, whether or not the box was left), then read back; a credit item
// stores the amount negated. Nothing when the text is no amount: the editor
// refuses it.
std::optional<Currency> SalesItemStoredRate(int32_t pricingMethod, const QString &typed,
                                            bool isCredit);

// --- Masked phone boxes ------------------------------------------------------
// A box with the mask "(aaa) aaa-aaaa", each a an optional letter or digit,
// "_" marking the places not filled.
QLineEdit *NewPhoneBox(QWidget *parent, const QString &objectName);
// The ten places of the box, unfilled ones as blanks; "" when none is filled.
QString PhonePlaces(const QLineEdit *box);
// The box's text in the mask, unfilled places as blanks ("(   ) 555-1234");
// "" when none is filled.
QString PhoneMaskedText(const QLineEdit *box);
// Shows a stored number: a text in the mask, or the places themselves; a
// text of exactly 7 characters is a number without its area code.
void ShowPhone(QLineEdit *box, const QString &stored);

} // namespace MasterDataInput
