#pragma once
// The client jobs delivered report: for each selected client with done jobs
// delivered in the period (invoiced or not), a document in the invoice's
// layout with no payments and no invoice written, so the office can review
// a client's work. Every value is bound.
#include "accounting/ClientFilter.h"
#include "accounting/PrintInvoiceModule.h"
#include "accounting/ReportPeriod.h"
#include <vector>

class SqliteDb;

namespace ClientJobsDelivered {

// A client's done jobs delivered in the period, by reference first when
// the client sorts by reference.
std::vector<PrintInvoiceModule::InvoiceJob>
ReadClientJobs(SqliteDb &Db, const PrintInvoiceModule::InvoiceClient &Client,
               const ReportPeriod::Period &Period);

// The page texts of a client's document.
PrintInvoiceModule::InvoiceTexts Texts(const PrintInvoiceModule::InvoiceClient &Client,
                                       const ReportPeriod::Period &Period);

// The whole run with its wait window and closing message.
void PrintClientJobsDelivered(const ClientFilter::Condition &Clients,
                              const ReportPeriod::Period &Period, bool Preview);

} // namespace ClientJobsDelivered
