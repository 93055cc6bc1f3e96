#pragma once
// The shell's way into the imports of the previous version's files: the
// Special Functions words IMPORTALL, IMPORTDEFAULTS, FILLPRIORITYTABLE,
// IMPORTPRICES, IMPORTDRIVERS, IMPORTJOBS, IMPORTDESTINATIONS,
// IMPORTCLIENTS, IMPORTINVOICES, IMPORTLICENSES and IMPORTSCHEDULEDJOBS
// (typed, or named in the BootFunction and StartupFunction settings).
namespace ImportWords {
// Every word that reads an import file first makes sure there is an import
// folder (the folder dialog when none is set; refused when still none);
// FILLPRIORITYTABLE reads no file and runs at once.
void Wire();
} // namespace ImportWords
