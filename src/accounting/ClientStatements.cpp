/*
 * Makes statements of unpaid invoices for the selected clients. ReadStatement gathers one client's
 * invoices, sorts what is due into age classes and keeps a sum per class; LayOutStatement then
 * draws the invoice rows and a summary from that data without reading the database.
 * PrintStatements joins the two under a ReportRun, which supplies the document, sends it and
 * closes the run. The AgeClass values double as indexes into the sums, so their order is shared by
 * the reading and the summary table.
 */
#include "accounting/ClientStatements.h"
#include "accounting/InvoiceAmounts.h"
#include "accounting/ReportFrame.h"
#include "accounting/ReportRun.h"
#include "data/SqliteDb.h"
#include "platform/DataError.h"
#include "platform/Dialogs.h"
#include "platform/PrintDocument.h"
#include "platform/Value.h"
#include "shared/SharedFormats.h"
#include <cmath>

namespace ClientStatements {

namespace {
// Five columns here and seven below; each must agree with the number of headings and cells passed
// to AddTable.
const QString InvoiceFormat = QStringLiteral("<1.75in|>1.25in|>1.5in|>1.5in|^1.5in");
const QString SummaryFormat = QStringLiteral("^.9in|>1.1in|>1.1in|>1.1in|>1.1in|>1.1in|>1.1in");
// Room kept below the last invoice row before the listing goes on to a new page.
constexpr double PageReserve = 800;

} // namespace

// Each limit belongs to the younger class: 30 days is Current, 31 is Past30, 120 is Past90 and 121
// is Past120. A negative age, from an invoice dated after today, is Current.
AgeClass ClassOfAge(int days) {
    if (days <= 30)
        return AgeClass::Current;
    if (days <= 60)
        return AgeClass::Past30;
    if (days <= 90)
        return AgeClass::Past60;
    if (days <= 120)
        return AgeClass::Past90;
    return AgeClass::Past120;
}

// Serves both the status column and the summary headings, so the two use the same words for a
// class.
QString StatusText(AgeClass c) {
    switch (c) {
    case AgeClass::Current:
        return QStringLiteral("Current");
    case AgeClass::Past30:
        return QStringLiteral("Past 30");
    case AgeClass::Past60:
        return QStringLiteral("Past 60");
    case AgeClass::Past90:
        return QStringLiteral("Past 90");
    case AgeClass::Past120:
        break;
    }
    return QStringLiteral("Past 120");
}

// Adds the class sums rather than the invoices, so the total agrees with the columns printed
// beside it. With no invoices it is 0.
Currency Statement::TotalDue() const {
    Currency total;
    for (const Currency &s : Sums)
        total += s;
    return total;
}

// today comes from the caller, so the ages do not depend on when this client happens to be read.
Statement ReadStatement(SqliteDb &db, const PrintInvoiceModule::InvoiceClient &client,
                        const ReportPeriod::Period &period, double today) {
    std::vector<Value> params{Value::Long(client.SerialNumber)};
    ReportPeriod::Bind(params, period);
    const SqliteResult rows = db.Query(
        QStringLiteral("SELECT SerialNumber, DateTimeInvoiced, Total, Pay1Amt, Pay2Amt, Pay3Amt "
                       "FROM Invoice WHERE ClientNumber = ? AND UnPaid <> 0 AND ") +
            ReportPeriod::Condition(QStringLiteral("DateTimeInvoiced")) +
            QStringLiteral(" ORDER BY SerialNumber"),
        params);
    Statement s;
    s.Client = client;
    // The cells are taken by position: the indexes 0 to 5 follow the column list of the SELECT and
    // must change with it.
    for (const auto &r : rows.rows) {
        StatementInvoice inv;
        inv.SerialNumber = r[0].ToLong();
        inv.DateTimeInvoiced = r[1].ToDate();
        inv.Total = InvoiceAmounts::StoredMoney(r[2]);
        inv.Due = InvoiceAmounts::AmountDue(inv.Total, InvoiceAmounts::StoredMoney(r[3]),
                                            InvoiceAmounts::StoredMoney(r[4]),
                                            InvoiceAmounts::StoredMoney(r[5]));
        inv.Class = ClassOfAge(InvoiceAmounts::AgeInDays(inv.DateTimeInvoiced, today));
        // Example: an invoice aged 45 days with 80.00 due falls in Past30, so 80.00 is added to
        // that class's sum.
        s.Sums[static_cast<size_t>(inv.Class)] += inv.Due;
        s.Invoices.push_back(inv);
    }
    return s;
}

// Returns false when cancelled between rows; the document is then left without EndDoc and the
// caller must not send it. An empty cancelled function means the layout cannot be interrupted.
bool LayOutStatement(PrintDocument &doc, const Statement &data, const QString &fromText,
                     const QString &thruText, const QStringList &letterhead,
                     const std::function<bool()> &cancelled) {
    const PrintInvoiceModule::InvoiceClient &client = data.Client;
    ReportFrame::Start(doc, QStringLiteral("Client Statement"),
                       QStringLiteral("Statement of Outstanding Invoices"),
                       client.FirmName + QStringLiteral(" Statement"), letterhead);

    ReportFrame::AddressBlock(doc, client.FirmName, client.Addr1, client.Addr2, client.City,
                              client.State, client.Zip);
    ReportFrame::Listing(doc,
                         QStringLiteral("This Statement includes Invoices first printed between ") +
                             fromText + QStringLiteral(" and ") + thruText + QLatin1Char('.'));

    const QStringList headings{QStringLiteral("Invoice Number"), QStringLiteral("Date Invoiced"),
                               QStringLiteral("Amount Charged"), QStringLiteral("Amount Due"),
                               QStringLiteral("Status")};
    // False makes the next row bring the headings with it: for the first invoice and again after
    // each page break.
    bool headed = false;
    for (const StatementInvoice &inv : data.Invoices) {
        if (cancelled && cancelled())
            return false;
        doc.AddTable(InvoiceFormat, headed ? QStringList() : headings,
                     {{QString::number(inv.SerialNumber),
                       SharedFormats::ShortDate(std::floor(inv.DateTimeInvoiced)),
                       PrintInvoiceModule::CellMoney(inv.Total),
                       PrintInvoiceModule::CellMoney(inv.Due), StatusText(inv.Class)}});
        headed = true;
        // Example: with a page height of 15840 and a bottom margin of 1440 the limit is 15840 -
        // 1440 - 800 = 13600, so a row that ends at 13650 starts a new page. This is tested after
        // the last invoice too, which moves the summary to the new page.
        if (doc.CurrentY() > doc.PageHeight() - doc.MarginBottom() - PageReserve) {
            doc.NewPage();
            headed = false;
        }
    }

    doc.Paragraph(QString());
    // The cells must follow the headings below: the count, the five sums in AgeClass order, then
    // the total.
    QStringList summary{QString::number(data.Invoices.size())};
    for (const Currency &sum : data.Sums)
        summary << PrintInvoiceModule::CellMoney(sum);
    summary << PrintInvoiceModule::CellMoney(data.TotalDue());
    doc.AddTable(SummaryFormat,
                 {QStringLiteral("Invoices"), StatusText(AgeClass::Current),
                  StatusText(AgeClass::Past30), StatusText(AgeClass::Past60),
                  StatusText(AgeClass::Past90), StatusText(AgeClass::Past120),
                  QStringLiteral("Total")},
                 {summary});
    doc.EndDoc();
    return true;
}

void PrintStatements(const ClientFilter::Condition &clients, const ReportPeriod::Period &period,
                     const QString &fromText, const QString &thruText, bool preview) {
    ReportRun run(preview, QStringLiteral("Client Statement"));
    if (!run.Start(QStringLiteral("Selecting Clients")))
        return;
    bool clientReached = false, invoiceListed = false;
    // Read once, so a run that passes midnight still ages all its statements by the same day.
    const double today = DayCount::Today();
    const QStringList letterhead = ReportRun::Letterhead();
    try {
        SqliteDb &db = PrintInvoiceModule::LinkedConnection();
        const SqliteResult rows = db.Query(ClientFilter::ClientQuery(clients), clients.Params);
        for (size_t i = 0; i < rows.rows.size(); ++i) {
            if (run.Cancelled(QStringLiteral("Selecting Invoices")))
                break;
            clientReached = true;
            const Statement data =
                ReadStatement(db, PrintInvoiceModule::ClientFromRow(rows, i), period, today);
            // Tested before run.Begin, so a client with nothing unpaid starts no document.
            if (data.Invoices.empty())
                continue;
            invoiceListed = true;
            // The layout asks this before each invoice row, so a long statement can be cancelled
            // midway; the loop then ends without Send.
            if (!LayOutStatement(run.Begin(), data, fromText, thruText, letterhead, [&] {
                    return run.Cancelled(QStringLiteral("Preparing Statement"));
                }))
                break;
            if (!run.Send(data.Client.SerialNumber))
                break;
        }
    } catch (const DataError &e) {
        run.Failed(QStringLiteral("The client statements could not be made."), e);
        return;
    }
    // The two flags tell apart a selection that matched no client from one whose clients had no
    // unpaid invoices in the period.
    run.End(clientReached, QStringLiteral("No Clients exist that match your selection criteria."),
            invoiceListed,
            QStringLiteral("No Outstanding Invoices exist for the Selected Client(s)."),
            QStringLiteral("LastStatements"));
}

} // namespace ClientStatements
