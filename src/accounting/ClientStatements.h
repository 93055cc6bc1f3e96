#pragma once
// Client statements: for each selected client with unpaid invoices created
// in the period, a statement of its own listing those invoices with their
// amount due and age, and the sums due by age.
#include "accounting/ClientFilter.h"
#include "accounting/ReportPeriod.h"
#include <QString>

namespace ClientStatements {

// The whole run: each client's statement shown (Preview) or printed, then
// the closing message, or the LastStatements stamp when the run completed.
void PrintStatements(const ClientFilter::Condition &Clients, const ReportPeriod::Period &Period,
                     const QString &FromText, const QString &ThruText, bool Preview);

} // namespace ClientStatements
