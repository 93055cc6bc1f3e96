#pragma once
// Program-wide variables shared by the windows and modules of every
// subsystem. Plain inline variables: each is set at start-up or by the
// commands that switch it, and read wherever it is needed.
#include "data/DataGlobals.h"
#include <QString>
#include <cstdint>

namespace KVTGlobals {
// The message log: whether entries are also appended to MessageLog.txt, and
// whether the Message Log window has ever been loaded (never cleared).
inline bool LogToFile = false;
inline bool MessageLogLoaded = false;

// The import folder of the previous version's export files.
inline QString ImportPath;
// The display forms of dates and times, and the short name that names the
// program settings file (AppShortName & ".INI").
inline QString DateFormat = QStringLiteral("m/d/yyyy");
inline QString TimeFormat = QStringLiteral("h:mm am/pm");
inline QString AppShortName = QStringLiteral("KVT");
inline QString ProgramVersion;

// The date range last chosen in the date-range window (day counts; 0 when
// none was chosen).
inline double ReportStartDate = 0;
inline double ReportEndDate = 0;

// The wait window WinWaitWin: element 0 the continue flag (set by opening,
// cleared by Cancel), element 1 the hold flag.
inline bool WaitWindowFlags[2] = {false, false};
// Busy-cursor requests outstanding; never below 0.
inline int32_t BusyCursorCount = 0;
// The job serial number last asked for, opened or saved: the job serial
// number prompt offers it, "Add a Similar Job" copies it, the job editor
// sets it.
inline int32_t LastJobSerialNumber = 0;
// The workstation's access level, set at start-up (always 9); below 2 the
// payment windows do not post.
inline int16_t UserLevel = 0;
// Set when a previewed document was really sent to the printer (or saved as
// a PDF); the invoice runs record invoices only then.
inline bool InvoicePrinted = false;
} // namespace KVTGlobals
