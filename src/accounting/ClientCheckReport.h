#pragma once
// The client check report: for every selected client a document of its own
// listing its paid invoices first printed in the period, each with the
// check number, date and amount of every payment slot in use (the newest,
// slot 3, on the invoice's own row). The client number and the period are
// bound values; amounts print from the stored currency values.
//
// Reading and laying out need no screen: tests lay a client's document out
// in a PrintDocument of their own and read its pages.
#include "accounting/ClientFilter.h"
#include "accounting/InvoicePayments.h"
#include "accounting/ReportPeriod.h"
#include <QString>
#include <QStringList>
#include <vector>

class PrintDocument;
class SqliteDb;

namespace ClientCheckReport {

struct ClientRow {
    int32_t SerialNumber = 0;
    QString FirmName;
    Value Addr1, Addr2, City, State, Zip; // text or Null
};

struct PaidInvoice {
    InvoicePayments::InvoiceRow Row;
    Value DateTimeInvoiced; // Null or a day count
};

std::vector<ClientRow> ReadClients(SqliteDb &Db, const ClientFilter::Condition &Clients);
// The client's paid invoices first printed in the period, by number.
std::vector<PaidInvoice> ReadPaidInvoices(SqliteDb &Db, int32_t Client,
                                          const ReportPeriod::Period &Period);

// The table rows of one invoice: its own row with slot 3, then a row for
// slot 2 and one for slot 1 when their amount is not 0.
std::vector<QStringList> InvoiceRows(const PaidInvoice &Invoice);

// A client's document, step by step as the run makes it: started (frame,
// letterhead, address block, period line) ...
void StartClientDocument(PrintDocument &Doc, const ClientRow &Client, const QString &FromText,
                         const QString &ThruText, const QStringList &Letterhead);
// ... an invoice's rows, appended to the table above when Append is set
// (else a new table under its heading row) ...
void AddInvoice(PrintDocument &Doc, const PaidInvoice &Invoice, bool Append);
// ... and after an invoice that another follows: a new page when the
// position passed the page's reserve. Returns whether the next invoice
// appends to the table above.
bool BreakPageIfFull(PrintDocument &Doc);

// The whole document of one client (started and ended here).
void LayOutClientChecks(PrintDocument &Doc, const ClientRow &Client,
                        const std::vector<PaidInvoice> &Invoices, const QString &FromText,
                        const QString &ThruText, const QStringList &Letterhead);

// The whole run with its wait window: one document per client with paid
// invoices in the period, shown (Preview) or printed; then the closing
// message, or the LastStatements stamp after a complete run. A cancel
// abandons the document under way; a read failure is reported and ends
// the run.
void Run(const ClientFilter::Condition &Clients, const ReportPeriod::Period &Period,
         const QString &FromText, const QString &ThruText, bool Preview);

} // namespace ClientCheckReport
