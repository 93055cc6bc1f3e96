#pragma once
// The import of the previous version's export files (".140") from the
// import folder into the data files, one procedure per file, and the full
// import that runs them all in order. Each procedure reports its own
// failures and passes none to its caller.
#include "conversion/ImportFormat.h"
#include "conversion/ImportTable.h"
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace Imports {

// Added to the serial numbers of imported jobs (above 0) and invoices.
inline constexpr int32_t ImportedSerialOffset = 1900000000;

void ImportDefaults();
void FillPriorityTable();
void ImportPrices();
void ImportDrivers();
void ImportJobs();
void ImportDestinations();
void ImportClients();
void ImportInvoices();
void ImportLicenseeInfo();
void ImportScheduledJobs();

// The ten imports above, in that order, each once.
void ImportAll();

// Field LineField of Line into the row's field at FieldIndex (from 0),
// converted by that field's type: Yes/No from the leading number, Integer
// and Long 0 when empty, Currency 0 when empty, Date from YYMMDD (blank or
// no date gives 0), anything else the text.
void SetFieldFromImportLine(const ImportFormat::Line &Line, int16_t LineField, int16_t FieldIndex,
                            ImportTable &Row);

// Line fields FirstField to LastField into the fields from FieldIndex on,
// each by SetFieldFromImportLine.
void SetFieldsFromImportLine(const ImportFormat::Line &Line, int16_t FirstField, int16_t LastField,
                             int16_t FieldIndex, ImportTable &Row);

// One Special Functions word of the imports and what it runs.
struct ImportWord {
    const char *Word;
    void (*Run)();
};
// IMPORTALL, IMPORTDEFAULTS, FILLPRIORITYTABLE, IMPORTPRICES, IMPORTDRIVERS,
// IMPORTJOBS, IMPORTDESTINATIONS, IMPORTCLIENTS, IMPORTINVOICES,
// IMPORTLICENSES and IMPORTSCHEDULEDJOBS.
const std::vector<ImportWord> &Words();

} // namespace Imports
