/*
 * Turns the filter of an invoice list into one SQL statement with bound values, and into the label
 * texts that describe the same filter. Build collects the conditions once and repeats them in
 * three SELECTs, one per payment slot, joined by UNION ALL. It does not report an unreadable date,
 * so callers should ask BadDate first. Build and LabelsOf switch on the same modes and must be
 * changed together.
 */
#include "accounting/InvoiceListQuery.h"
#include "shared/SHARED_DateUtilities.h"
#include "shared/SharedFormats.h"

namespace InvoiceListQuery {

namespace {
// 23:59:59 as a fraction of a day; added to the last day's date it lets in invoices made during
// that day, not just at midnight.
constexpr double LastSecond = 86399.0 / 86400.0;

// A typed name for a LIKE pattern: the user's own % and _ match
// themselves; a typed * matches any run of characters.
QString LikePattern(const QString &text) {
    // The order matters. Backslashes are doubled first, or those added for % and _ would be
    // doubled too; the star comes last, or its % would be escaped. "50%*A" becomes "50\%%A%", and
    // an empty text becomes "%".
    QString p = text;
    p.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    p.replace(QLatin1Char('%'), QLatin1String("\\%"));
    p.replace(QLatin1Char('_'), QLatin1String("\\_"));
    p.replace(QLatin1Char('*'), QLatin1Char('%'));
    return p + QLatin1Char('%');
}

QString Stars(const QString &name) {
    QString n = name;
    return n.replace(QLatin1Char('*'), QLatin1Char('%'));
}

QString LabelDate(const QString &text) {
    const std::optional<double> d = SharedFormats::DateValue(text);
    return d ? DayCount::ToDate(*d).toString(QStringLiteral("MM/dd/yyyy")) : QString();
}
} // namespace

// A blank date is not bad: it means that side of the period is open, and Build then adds no
// condition for it.
bool IsBadDate(const QString &text) {
    return !text.trimmed().isEmpty() && !SHARED_DateUtilities::IsDateText(text);
}

std::optional<QString> BadDate(const Filter &f) {
    if (IsBadDate(f.FromDate))
        return QStringLiteral("From");
    if (IsBadDate(f.ThruDate))
        return QStringLiteral("Thru");
    return std::nullopt;
}

Statement Build(const Filter &f) {
    QStringList where;
    std::vector<Value> params;
    switch (f.mode) {
    case SingleClient:
        where << QStringLiteral("Invoice.ClientNumber = ?");
        // Text that is not a number converts to 0, so the statement looks for client number 0.
        params.push_back(Value::Long(f.ClientNumber.trimmed().toInt()));
        break;
    case LikeName:
        where << QStringLiteral("Client.FirmName LIKE ? ESCAPE '\\'");
        params.push_back(Value::Text(LikePattern(f.NamePrefix)));
        break;
    default:
        if (!f.FirstName.isEmpty()) {
            where << QStringLiteral("Client.FirmName >= ?");
            params.push_back(Value::Text(Stars(f.FirstName)));
        }
        if (!f.LastName.isEmpty()) {
            where << QStringLiteral("Client.FirmName <= ?");
            params.push_back(Value::Text(Stars(f.LastName)));
        }
        // Only one of the two flags set narrows the list. Both or neither add no condition, and
        // LabelsOf shows Yes for both in either case.
        if (f.IncludeWeekly && !f.IncludeMonthly)
            where << QStringLiteral("Client.IsWeekPay = -1");
        else if (!f.IncludeWeekly && f.IncludeMonthly)
            where << QStringLiteral("Client.IsWeekPay = 0");
        break;
    }
    if (const auto from = SharedFormats::DateValue(f.FromDate)) {
        where << QStringLiteral("Invoice.DateTimeInvoiced >= ?");
        params.push_back(Value::Date(*from));
    }
    if (const auto thru = SharedFormats::DateValue(f.ThruDate)) {
        where << QStringLiteral("Invoice.DateTimeInvoiced <= ?");
        params.push_back(Value::Date(*thru + LastSecond));
    }
    const QString filter = where.isEmpty() ? QString() : where.join(QLatin1String(" AND "));

    Statement s;
    // Slot 1 lists every matching invoice, paid or not; slots 2 and 3 add a row only where an
    // amount, date or check number is stored. An invoice with two payments thus gives two rows.
    for (int slot = 1; slot <= 3; ++slot) {
        const QString n = QString::number(slot);
        QStringList conditions;
        if (!filter.isEmpty())
            conditions << filter;
        if (slot > 1)
            conditions << "(IFNULL(Invoice.Pay" + n + "Amt, 0) <> 0 OR Invoice.Pay" + n +
                              "Date IS NOT NULL OR Invoice.Pay" + n + "Chk IS NOT NULL)";
        if (slot > 1)
            s.Sql += QStringLiteral(" UNION ALL ");
        s.Sql += "SELECT Client.FirmName AS Client, Invoice.SerialNumber AS Invoice, "
                 "Invoice.DateTimeInvoiced AS [Date], Invoice.Total AS Total, Invoice.UnPaid AS "
                 "UnPaid, Invoice.Pay" +
                 n + "Amt AS Payment, Invoice.Pay" + n + "Date AS [Date Paid], Invoice.Pay" + n +
                 "Chk AS [Check Number], "
                 "Client.IsWeekPay AS IsWeekPay, Invoice.ClientNumber AS ClientNumber, " +
                 n +
                 " AS Slot FROM Invoice LEFT JOIN Client ON Invoice.ClientNumber = "
                 "Client.SerialNumber";
        if (!conditions.isEmpty())
            s.Sql += " WHERE " + conditions.join(QLatin1String(" AND "));
        // Each SELECT repeats the filter with its own placeholders, so the values are appended
        // once per slot, in the same order.
        s.Params.insert(s.Params.end(), params.begin(), params.end());
    }
    // The numbers are result columns: client, invoice with the highest first, check number, then
    // slot. A column inserted among them shifts these positions.
    s.Sql += QStringLiteral(" ORDER BY 1, 2 DESC, 8, 11");
    return s;
}

Labels LabelsOf(const Filter &f) {
    Labels l;
    switch (f.mode) {
    case SingleClient:
        l.First = QStringLiteral("Number:");
        l.ClientStart = f.ClientNumber;
        break;
    case LikeName:
        l.First = QStringLiteral("Like:");
        l.ClientStart = f.NamePrefix;
        break;
    default:
        l.First = QStringLiteral("First:");
        l.ClientStart = f.FirstName;
        l.Last = QStringLiteral("Last:");
        l.ClientEnd = f.LastName;
        const bool weekOnly = f.IncludeWeekly && !f.IncludeMonthly;
        const bool monthOnly = !f.IncludeWeekly && f.IncludeMonthly;
        l.Weekly = monthOnly ? QStringLiteral("No") : QStringLiteral("Yes");
        l.Monthly = weekOnly ? QStringLiteral("No") : QStringLiteral("Yes");
        break;
    }
    l.DateStart = LabelDate(f.FromDate);
    l.DateEnd = LabelDate(f.ThruDate);
    return l;
}

} // namespace InvoiceListQuery
