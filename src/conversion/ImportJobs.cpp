#include "conversion/Imports.h"

// The imports of the jobs, destinations, invoices, owner record and
// scheduled jobs come with the next step; for now they import nothing.
namespace Imports {
void ImportJobs() {}
void ImportDestinations() {}
void ImportInvoices() {}
void ImportLicenseeInfo() {}
void ImportScheduledJobs() {}
} // namespace Imports
