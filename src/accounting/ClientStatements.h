#pragma once
// Client statements: for each selected client with unpaid invoices created
// in the period, a statement of its own listing those invoices with their
// amount due and age, and the sums due by age.
#include "accounting/ClientFilter.h"
#include "accounting/PrintInvoiceModule.h"
#include "accounting/ReportPeriod.h"
#include "platform/Currency.h"
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

class PrintDocument;
class SqliteDb;

namespace ClientStatements {

// The age classes of a statement, in the order of its summary columns.
enum class AgeClass { Current, Past30, Past60, Past90, Past120 };
constexpr size_t AgeClassCount = 5;

// 30 days or less (negative included) Current, 31-60 Past 30, 61-90
// Past 60, 91-120 Past 90, over 120 Past 120.
AgeClass ClassOfAge(int Days);
// "Current", "Past 30", ... : the status cell and the summary heading.
QString StatusText(AgeClass Class);

struct StatementInvoice {
    int32_t SerialNumber = 0;
    double DateTimeInvoiced = 0;
    Currency Total;
    Currency Due; // Total less the three payments as stored; may be 0 or negative
    AgeClass Class = AgeClass::Current;
};

struct Statement {
    PrintInvoiceModule::InvoiceClient Client;
    std::vector<StatementInvoice> Invoices; // by invoice number
    std::array<Currency, AgeClassCount> Sums{}; // amounts due by age class
    Currency TotalDue() const;
};

// The client's unpaid invoices created from the period's first day at
// 00:00:00 through any time of its last day, aged against Today.
Statement ReadStatement(SqliteDb &Db, const PrintInvoiceModule::InvoiceClient &Client,
                        const ReportPeriod::Period &Period, double Today);

// One client's document, with the period as the user typed it. Before each
// invoice row Cancelled (when given) is asked; when it answers true the
// layout stops, the document is left unfinished and the result is false.
bool LayOutStatement(PrintDocument &Doc, const Statement &Data, const QString &FromText,
                     const QString &ThruText, const QStringList &Letterhead,
                     const std::function<bool()> &Cancelled = {});

// The whole run: each client's statement shown (Preview) or printed, then
// the closing message, or the LastStatements stamp when the run completed.
void PrintStatements(const ClientFilter::Condition &Clients, const ReportPeriod::Period &Period,
                     const QString &FromText, const QString &ThruText, bool Preview);

} // namespace ClientStatements
