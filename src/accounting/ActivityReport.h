#pragma once
// The client activity report: one line per selected client with jobs
// delivered in the period (every job, done or not, invoiced or not), the
// number of those jobs and the sum of their amounts in exact cents, and a
// grand total line. One document for all clients; one bound query reads
// the clients and their jobs together.
#include "accounting/ClientFilter.h"
#include "accounting/ReportPeriod.h"
#include "platform/Currency.h"
#include <QString>
#include <QStringList>
#include <vector>

class PrintDocument;
class SqliteDb;

namespace ActivityReport {

struct ClientLine {
    int32_t ClientNumber = 0;
    QString FirmName;
    int Jobs = 0;
    Currency Amount;
};

struct Activity {
    int ClientsMatched = 0;
    std::vector<ClientLine> Lines; // clients with jobs, in firm-name order
};

Activity ReadActivity(SqliteDb &Db, const ClientFilter::Condition &Clients,
                      const ReportPeriod::Period &Period);

// The document, with the period as the user typed it.
void LayOutActivityReport(PrintDocument &Doc, const Activity &Data, const QString &FromText,
                          const QString &ThruText, const QStringList &Letterhead);

// The whole run: the document shown (Preview) or printed, then the closing
// message, or the LastActivityReport stamp when it went out.
void Run(const ClientFilter::Condition &Clients, const ReportPeriod::Period &Period,
         const QString &FromText, const QString &ThruText, bool Preview);

} // namespace ActivityReport
