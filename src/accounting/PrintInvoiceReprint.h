#pragma once
// Reprinting recorded invoices, one number or a range, from the jobs that
// carry the number now and the payments recorded on the invoice. A reprint
// that really went to the printer (or into a PDF file) stores the newly
// worked-out amount as the invoice's total.
#include <QString>
#include <cstdint>

namespace PrintInvoiceModule {

// A typed invoice number or range ("2026000012" or "2026000012-2026000015").
struct InvoiceRange {
    bool Ok = false;
    int32_t First = 0, Last = 0;
    QString Message; // why it was refused
};
inline const QString InvoiceRangeMessage =
    QStringLiteral("You must enter one Invoice Number 10 digits long or two Invoice Numbers "
                   "separated by a dash.");
// Ten digits, or ten digits, a separator and ten digits. The reprint wants a
// dash there; AnySeparator accepts any one character (erasing). A number
// beyond the Long range is refused with "<number> is an invalid serial number.".
InvoiceRange ParseInvoiceRange(const QString &Answer, bool AnySeparator = false);

// Asks for the numbers and reprints each invoice in the print preview.
void ReprintInvoices();

} // namespace PrintInvoiceModule
