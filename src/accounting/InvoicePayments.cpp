/*
 * Holds the payment arithmetic of an invoice and the mapping between an Invoice row and its three
 * slots. FetchRow loads a row through RowColumns and ReadRow, ApplyPayment changes its slots in
 * memory, and WritePayments stores them, so a caller runs the three in that order, inside one
 * transaction if nobody may write in between. SpreadCheck works on amounts alone and touches no
 * row. The SQL column order and the indexes in ReadRow must be changed together.
 */
#include "accounting/InvoicePayments.h"
#include "accounting/InvoiceAmounts.h"
#include "shared/TextFieldLength.h"

namespace InvoicePayments {

namespace {
const char *const SlotFields[3][3] = {{"Pay1Amt", "Pay1Date", "Pay1Chk"},
                                      {"Pay2Amt", "Pay2Date", "Pay2Chk"},
                                      {"Pay3Amt", "Pay3Date", "Pay3Chk"}};

} // namespace

int CheckNumberSize() {
    return TextFieldLength::Of(QStringLiteral("Invoice"), QStringLiteral("Pay1Chk"));
}

Currency AmountDue(const InvoiceRow &row) {
    Currency due = row.Total;
    for (const Slot &s : row.Slots)
        due -= s.Amt;
    return due;
}

void ApplyPayment(InvoiceRow &row, Currency payment, double checkDate, const QString &checkNumber) {
    int slot = -1;
    // The test on slot ends the loop at the first zero amount, so a gap in the middle is filled
    // before slot 3.
    for (int i = 0; i < 3 && slot < 0; ++i)
        if (row.Slots[i].Amt == Currency())
            slot = i;
    if (slot < 0) {
        // Slot 1 must take slot 2's values before slot 2 is overwritten by slot 3. Payments of
        // 100, 50 and 25 with a new one of 10 become 150, 25 and 10: the old 175 is still there in
        // full.
        row.Slots[0].Amt += row.Slots[1].Amt;
        row.Slots[0].Date = row.Slots[1].Date;
        row.Slots[0].Chk = Value::Text(CombinedPayments);
        row.Slots[1] = row.Slots[2];
        slot = 2;
    }
    row.Slots[slot] = Slot{payment, Value::Date(checkDate), Value::Text(checkNumber)};
}

QString RowColumns() {
    return QStringLiteral("SerialNumber, Total, Pay1Amt, Pay1Date, Pay1Chk, Pay2Amt, Pay2Date, "
                          "Pay2Chk, Pay3Amt, Pay3Date, Pay3Chk, UnPaid, ChangeNumber");
}

InvoiceRow ReadRow(const SqliteResult &result, size_t r) {
    const std::vector<Value> &v = result.rows[r];
    InvoiceRow row;
    row.SerialNumber = v[0].ToLong();
    row.Total = InvoiceAmounts::StoredMoney(v[1]);
    // Slot i starts at column 2 + 3 * i, that is 2, 5 and 8, which leaves UnPaid at 11 and
    // ChangeNumber at 12.
    for (int i = 0; i < 3; ++i)
        row.Slots[i] = Slot{InvoiceAmounts::StoredMoney(v[2 + 3 * i]), v[3 + 3 * i], v[4 + 3 * i]};
    row.UnPaid = !v[11].IsNull() && v[11].ToBool();
    row.ChangeNumber = v[12].IsNull() ? 0 : v[12].ToLong();
    return row;
}

bool FetchRow(SqliteDb &db, int32_t serialNumber, InvoiceRow &row) {
    const SqliteResult r =
        db.Query("SELECT " + RowColumns() + " FROM Invoice WHERE SerialNumber = ?",
                 {Value::Long(serialNumber)});
    if (r.rows.empty())
        return false;
    row = ReadRow(r, 0);
    return true;
}

void WritePayments(SqliteDb &db, const InvoiceRow &row) {
    QString sql = QStringLiteral("UPDATE Invoice SET ");
    std::vector<Value> params;
    // Parameters are bound by position, so amount, date and check number are pushed in the order
    // SlotFields names them.
    for (int i = 0; i < 3; ++i) {
        for (int f = 0; f < 3; ++f)
            sql += QString::fromLatin1(SlotFields[i][f]) + " = ?, ";
        params.push_back(Value::Money(row.Slots[i].Amt));
        params.push_back(row.Slots[i].Date);
        params.push_back(row.Slots[i].Chk);
    }
    sql += QStringLiteral("UnPaid = ?, ChangeNumber = ? WHERE SerialNumber = ?");
    params.push_back(Value::Bool(row.UnPaid));
    params.push_back(Value::Long(row.ChangeNumber));
    params.push_back(Value::Long(row.SerialNumber));
    db.Execute(sql, params);
}

std::vector<SpreadStep> SpreadCheck(Currency checkAmount,
                                    const std::vector<MarkedInvoice> &marked) {
    std::vector<SpreadStep> steps;
    Currency remaining = checkAmount;
    for (const MarkedInvoice &m : marked) {
        SpreadStep s;
        s.SerialNumber = m.SerialNumber;
        s.Due = m.Due;
        // A check of 100 over dues of 60, 70 and 20 pays 60 in full, then 40 of the 70, and stops
        // before the 20. The test for zero comes after the step is stored, so a check of 0 still
        // yields one step.
        s.PaidInFull = remaining >= m.Due;
        s.Payment = s.PaidInFull ? m.Due : remaining;
        steps.push_back(s);
        remaining -= s.Payment;
        if (remaining == Currency())
            break;
    }
    return steps;
}

QString DueText(Currency amount) {
    const bool negative = amount < Currency();
    QString fixed = (negative ? -amount : amount).ToFixed(2);
    const qsizetype dot = fixed.indexOf(QLatin1Char('.'));
    QString whole = fixed.left(dot);
    if (whole == QLatin1String("0"))
        whole.clear();
    // Commas go in from the right, so an insertion never shifts the positions still to come:
    // 1234567 becomes 1234,567, then 1,234,567.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    return (negative ? QStringLiteral("-") : QString()) + whole + fixed.mid(dot);
}

QString MarkedTotalText(Currency amount) {
    const QString t = DueText(amount);
    return t.startsWith(QLatin1Char('-')) ? "-$" + t.mid(1) : "$" + t;
}

} // namespace InvoicePayments
