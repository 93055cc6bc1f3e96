/*
 * Loads one invoice with its client's name for editing, and writes the edited slots and paid mark
 * back. Load hands out the row's change number, and the caller passes it to Write, which compares
 * it with the stored one inside the write transaction. Paid is the reverse of the stored UnPaid in
 * both directions.
 */
#include "accounting/InvoicePaymentsEdit.h"
#include "data/DataGlobals.h"
#include "data/HeldFile.h"
#include "data/MSAccessLayerShared.h"
#include "data/Recordset.h"
#include "data/RowChangeCheck.h"
#include "data/WriteTransaction.h"

namespace InvoicePaymentsEdit {

using namespace InvoicePayments;

Loaded Load(int32_t invoiceNumber) {
    Loaded l;
    Recordset rs;
    // Each payment column gets the prefix Invoice. because Client has a SerialNumber too. The left
    // join keeps an invoice whose client is missing; ClientFound is then Null.
    MSAccessLayerShared::OpenLinkedRS(
        rs,
        "SELECT Invoice.ClientNumber, Invoice.DateTimeInvoiced, Invoice.CutOffDate, "
        "Client.SerialNumber AS ClientFound, Client.FirmName, " +
            RowColumns().replace(QLatin1String(", "), QLatin1String(", Invoice.")).prepend("Invoice.") +
            " FROM Invoice LEFT JOIN Client ON Invoice.ClientNumber = Client.SerialNumber "
            "WHERE Invoice.SerialNumber = ?",
        {Value::Long(invoiceNumber)}, false, false, true, true);
    if (rs.Eof())
        return l;
    // The first five fields belong to the client and the dates. The rest are copied to a row of
    // their own because ReadRow counts its columns from 0.
    SqliteResult row;
    row.rows.emplace_back();
    for (int i = 5; i < rs.FieldCount(); ++i)
        row.rows[0].push_back(rs.Field(i));
    const InvoiceRow inv = ReadRow(row, 0);
    l.Found = true;
    l.SerialNumber = inv.SerialNumber;
    l.ClientNumber = rs.Field(0).IsNull() ? 0 : rs.Field(0).ToLong();
    l.DateTimeInvoiced = rs.Field(1);
    l.CutOffDate = rs.Field(2);
    l.ClientName = rs.Field(3).IsNull() ? QString::number(l.ClientNumber) + " Not Found"
                   : rs.Field(4).IsNull() ? QString()
                                          : rs.Field(4).ToText();
    l.Total = inv.Total;
    l.Slots = inv.Slots;
    const Value unpaid = rs.Field(5 + 11);
    l.Paid = unpaid.IsNull() || !unpaid.ToBool();
    l.ChangeNumber = inv.ChangeNumber;
    return l;
}

namespace {
// The entry in one write on db.
WriteOutcome WriteOn(SqliteDb &db, const Entry &entry, int32_t changeNumberRead, bool overwrite) {
    // Both refusals below return before Commit, and a change number is taken only after them, so a
    // refused entry uses none up.
    WriteTransaction tx(db, WithCounters{});
    InvoiceRow row;
    if (!FetchRow(db, entry.SerialNumber, row))
        return WriteOutcome::Gone;
    if (!overwrite && !RowChangeCheck::Unchanged(db, QStringLiteral("Invoice"),
                                                 Value::Long(entry.SerialNumber), changeNumberRead))
        return WriteOutcome::Changed;
    // The row was just read in this transaction; only its slots, paid mark and change number are
    // replaced.
    row.Slots = entry.Slots;
    row.UnPaid = !entry.Paid;
    row.ChangeNumber = MSAccessLayerShared::TakeChangeNumbersIn(db, InvoiceTable, 1);
    WritePayments(db, row);
    tx.Commit();
    return WriteOutcome::Written;
}
} // namespace

WriteOutcome Write(const Entry &entry, int32_t changeNumberRead, bool overwrite) {
    auto db = SqliteDb::Open(KVTGlobals::DataPath + QStringLiteral("Invoices.kv3"));
    WriteOutcome outcome = WriteOutcome::Gone;
    // Run again whole should its commit be refused.
    HeldFile::RunWrite([&] { outcome = WriteOn(*db, entry, changeNumberRead, overwrite); });
    return outcome;
}

} // namespace InvoicePaymentsEdit
