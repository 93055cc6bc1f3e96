/*
 * Makes one document per client that lists the paid invoices of a period with up to three checks
 * each. Run reads all selected clients first, then one client's invoices at a time, and begins a
 * document only when the first invoice turns up. Each invoice is a small table of its own; a flag
 * handed from one invoice to the next says whether it continues the table above or needs the
 * heading again on a new page. LayOutClientChecks goes through the same layout steps for a single
 * client whose invoices are already read.
 */
#include "accounting/ClientCheckReport.h"
#include "accounting/PrintInvoiceModule.h"
#include "accounting/ReportFrame.h"
#include "accounting/ReportRun.h"
#include "data/SqliteDb.h"
#include "platform/Dialogs.h"
#include "platform/PrintDocument.h"
#include "shared/SharedFormats.h"
#include "shared/sWebBrowserCode.h"
#include <cmath>

namespace ClientCheckReport {

namespace {
// Six widths for the six cells of Heading and of each row from InvoiceRows; a column added to one
// has to be added to all three.
const QString TableFormat = QStringLiteral("<1.25in|>1.25in|>1.3in|>1.2in|>1.2in|>1.3in");
const QStringList Heading{QStringLiteral("Invoice Number"), QStringLiteral("Date Invoiced"),
                          QStringLiteral("Amt. Charged"),   QStringLiteral("Check Num."),
                          QStringLiteral("Check Date"),     QStringLiteral("Check Amount")};
// Below this many twips above the bottom margin the next invoice starts a page.
constexpr double PageReserve = 800;

// The floor drops the time of day, so 45000.75 is shown as day 45000; a null date gives an empty
// cell.
QString DateCell(const Value &v) {
    return v.IsNull() ? QString() : SharedFormats::ShortDate(std::floor(v.ToDate()));
}
// The order matches the last three columns of Heading.
QStringList SlotCells(const InvoicePayments::Slot &s) {
    return {sWebBrowserCode::NullToEmpty(s.Chk), DateCell(s.Date),
            PrintInvoiceModule::CellMoney(s.Amt)};
}
} // namespace

// Columns are looked up by name, as the select list is built in ClientFilter. The address fields
// stay raw values here; StartClientDocument turns their nulls into empty text.
std::vector<ClientRow> ReadClients(SqliteDb &db, const ClientFilter::Condition &clients) {
    const SqliteResult rows = db.Query(ClientFilter::ClientQuery(clients), clients.Params);
    const auto col = [&](const char *n) { return rows.ColumnIndex(QString::fromLatin1(n)); };
    const int serial = col("SerialNumber"), name = col("FirmName"), a1 = col("Addr1"),
              a2 = col("Addr2"), city = col("City"), state = col("State"), zip = col("Zip");
    std::vector<ClientRow> out;
    for (const auto &r : rows.rows)
        out.push_back({r[serial].IsNull() ? 0 : r[serial].ToLong(),
                       sWebBrowserCode::NullToEmpty(r[name]), r[a1], r[a2], r[city], r[state],
                       r[zip]});
    return out;
}

std::vector<PaidInvoice> ReadPaidInvoices(SqliteDb &db, int32_t client,
                                          const ReportPeriod::Period &period) {
    // DateTimeInvoiced follows the columns InvoicePayments::ReadRow reads.
    std::vector<Value> params{Value::Long(client)};
    // The client number is already in params, since its placeholder precedes those of the period.
    ReportPeriod::Bind(params, period);
    const SqliteResult rows = db.Query(
        QStringLiteral("SELECT ") + InvoicePayments::RowColumns() +
            QStringLiteral(", DateTimeInvoiced FROM Invoice WHERE ClientNumber = ? AND UnPaid = 0 "
                           "AND ") +
            ReportPeriod::Condition(QStringLiteral("DateTimeInvoiced")) +
            QStringLiteral(" ORDER BY SerialNumber"),
        params);
    std::vector<PaidInvoice> out;
    // Index 13 holds DateTimeInvoiced only while RowColumns yields exactly 13 columns, 0 to 12; a
    // change there must be followed here.
    for (size_t i = 0; i < rows.rows.size(); ++i)
        out.push_back({InvoicePayments::ReadRow(rows, i), rows.rows[i][13]});
    return out;
}

// The first row carries the invoice and slot 2, even when that slot is empty, so an invoice has at
// least one row. Slots 1 and 0 follow only with a nonzero amount, under blank invoice cells. With
// 50.00 in slot 0, nothing in slot 1 and 25.00 in slot 2, the rows show 25.00 and then 50.00.
std::vector<QStringList> InvoiceRows(const PaidInvoice &inv) {
    const InvoicePayments::InvoiceRow &row = inv.Row;
    std::vector<QStringList> rows;
    rows.push_back(QStringList{QString::number(row.SerialNumber), DateCell(inv.DateTimeInvoiced),
                               PrintInvoiceModule::CellMoney(row.Total)} +
                   SlotCells(row.Slots[2]));
    for (int slot : {1, 0})
        if (row.Slots[slot].Amt != Currency())
            rows.push_back(QStringList{QString(), QString(), QString()} +
                           SlotCells(row.Slots[slot]));
    return rows;
}

// Writes what stands above the first table, so it has to run once before the first AddInvoice of a
// document.
void StartClientDocument(PrintDocument &doc, const ClientRow &client, const QString &fromText,
                         const QString &thruText, const QStringList &letterhead) {
    ReportFrame::Start(doc, QStringLiteral("Client Check Report"),
                       QStringLiteral("Client Check Report"),
                       client.FirmName + QStringLiteral(" Check Report"), letterhead);
    ReportFrame::AddressBlock(
        doc, client.FirmName, sWebBrowserCode::NullToEmpty(client.Addr1),
        sWebBrowserCode::NullToEmpty(client.Addr2), sWebBrowserCode::NullToEmpty(client.City),
        sWebBrowserCode::NullToEmpty(client.State), sWebBrowserCode::NullToEmpty(client.Zip));
    ReportFrame::Listing(
        doc, QStringLiteral("This Report includes Paid Invoices first printed between ") +
                 fromText + QStringLiteral(" and ") + thruText + QLatin1Char('.'));
}

// An invoice that is not appended brings the heading with it: the first of a document, and the
// first after a page break.
void AddInvoice(PrintDocument &doc, const PaidInvoice &invoice, bool append) {
    doc.AddTable(TableFormat, append ? QStringList() : Heading, InvoiceRows(invoice));
}

// The result is the append flag for the next invoice: true while the page has room, false after a
// new page. With a page height of 15840 and a bottom margin of 1440 the limit is 13600; a position
// of 13600 stays on the page, 13601 starts another.
bool BreakPageIfFull(PrintDocument &doc) {
    if (doc.CurrentY() <= doc.PageHeight() - doc.MarginBottom() - PageReserve)
        return true;
    doc.NewPage();
    return false;
}

void LayOutClientChecks(PrintDocument &doc, const ClientRow &client,
                        const std::vector<PaidInvoice> &invoices, const QString &fromText,
                        const QString &thruText, const QStringList &letterhead) {
    StartClientDocument(doc, client, fromText, thruText, letterhead);
    bool append = false;
    for (size_t i = 0; i < invoices.size(); ++i) {
        AddInvoice(doc, invoices[i], append);
        // The index test comes first so that BreakPageIfFull, which may add a page, is not called
        // after the last invoice.
        append = i + 1 == invoices.size() || BreakPageIfFull(doc);
    }
    doc.EndDoc();
}

// A client without paid invoices in the period counts as selected but gets no document. Documents
// go out one by one, so a later cancellation or data error does not take back those already sent.
void Run(const ClientFilter::Condition &clients, const ReportPeriod::Period &period,
         const QString &fromText, const QString &thruText, bool preview) {
    ReportRun run(preview, QStringLiteral("Client Check Report"));
    if (!run.Start(QStringLiteral("Selecting Clients")))
        return;
    const QStringList letterhead = ReportRun::Letterhead();
    int clientsSelected = 0, invoicesPrinted = 0;
    try {
        SqliteDb &db = PrintInvoiceModule::LinkedConnection();
        for (const ClientRow &client : ReadClients(db, clients)) {
            if (run.Cancelled(QStringLiteral("Selecting Invoices")))
                break;
            ++clientsSelected;
            const std::vector<PaidInvoice> invoices =
                ReadPaidInvoices(db, client.SerialNumber, period);
            // Stays null until the client's first invoice, which is also how the code below knows
            // whether there is anything to end and send.
            PrintDocument *doc = nullptr; // the client's document under way
            bool append = false;
            for (size_t i = 0; i < invoices.size(); ++i) {
                if (run.Cancelled(QStringLiteral("Preparing Report")))
                    break;
                ++invoicesPrinted;
                if (!doc) {
                    doc = &run.Begin();
                    StartClientDocument(*doc, client, fromText, thruText, letterhead);
                }
                AddInvoice(*doc, invoices[i], append);
                // No page of its own for nothing after the last invoice.
                append = i + 1 == invoices.size() || BreakPageIfFull(*doc);
            }
            // The break above leaves only the invoice loop. This one leaves the client loop too,
            // before EndDoc and Send, so a half-filled document is not sent.
            if (run.WasCancelled())
                break;
            if (doc) {
                doc->EndDoc();
                // A false result from Send ends the run for the remaining clients; the closing
                // step below still follows.
                if (!run.Send(client.SerialNumber))
                    break;
            }
        }
    } catch (const DataError &e) {
        // A data error from either query lands here and skips End, so the run closes with the
        // failure alone.
        run.Failed(QStringLiteral("The client check report could not be made."), e);
        return;
    }
    run.End(clientsSelected > 0,
            QStringLiteral("No Clients exist that match your selection criteria."),
            invoicesPrinted > 0,
            QStringLiteral("No Outstanding Invoices exist for the Selected Client(s)."),
            QStringLiteral("LastStatements"));
}

} // namespace ClientCheckReport
