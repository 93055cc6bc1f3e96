#pragma once
// The receivables report: for the selected clients, what is still due on
// their unpaid invoices created in the period, split by the invoices' age
// into four columns, one line per client and a line of grand totals. One
// document for all clients; every value of its queries is bound.
#include "accounting/ClientFilter.h"
#include "accounting/ReportPeriod.h"
#include "platform/Currency.h"
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class PrintDocument;
class SqliteDb;

namespace ReceivablesReport {

// The age columns: up to 30 days (an invoice dated after today included),
// 31 to 60, 61 to 120 (there is no 91-to-120 column), over 120.
enum Column { Current = 0, Past30 = 1, Past60 = 2, Past120 = 3 };
Column AgeColumn(int AgeDays);

using Sums = std::array<Currency, 4>;
Currency Total(const Sums &s);

struct ClientLine {
    int32_t ClientNumber = 0;
    QString FirmName;
    Sums Due;
};

struct Receivables {
    int ClientsMatched = 0;
    int InvoicesCounted = 0;
    std::vector<ClientLine> Lines; // clients with unpaid invoices, in firm-name order
    Sums Totals;
};

// The amounts due of the clients' unpaid invoices created in the period,
// aged against Today (a day count).
Receivables ReadReceivables(SqliteDb &Db, const ClientFilter::Condition &Clients,
                            const ReportPeriod::Period &Period, double Today);

// The document, with the period as the user typed it.
void LayOutReceivablesReport(PrintDocument &Doc, const Receivables &Data, const QString &FromText,
                             const QString &ThruText, const QStringList &Letterhead);

// The whole run: the document shown (Preview) or printed, then the closing
// message, or the LastReceivableReport stamp when it went out.
void Run(const ClientFilter::Condition &Clients, const ReportPeriod::Period &Period,
         const QString &FromText, const QString &ThruText, bool Preview);

} // namespace ReceivablesReport
