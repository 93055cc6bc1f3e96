#pragma once
// Program-wide variables that only the application shell reads or writes so
// far. A variable moves down to src/shared/SharedVars.h (or
// src/data/DataGlobals.h) as soon as a lower layer needs to read it.
#include "shared/SharedVars.h"
#include <QString>
#include <array>
#include <cstdint>

class QWidget;

namespace KVTGlobals {
// Workstation identity, fixed by the main window's load: "S" & the stored
// station number's text (the user level lives in SharedVars.h). The database user
// (DbUserName, equal to StationId) lives with the data layer, which writes it
// into the counter rows.
inline QString StationId;
// The main menu window while it exists.
inline QWidget *MainForm = nullptr;

// Switches the Special Functions set (none is stored; each lasts until the
// program ends).
inline bool ShortCycle = false;
inline bool AllowWspHurry = false;
inline bool AutoStartWsp = false;
inline bool ShowWspHolesStats = false;

// The stall alert of the web status exchange: suppressed by "Don't alert
// me!" until the program ends; the day count of the last alert (0 = never).
inline bool WspAlertSuppressed = false;
inline double LastWspAlertTime = 0;

// The owner record's letterhead lines (indexes 1 to 4; 0 unused), numbers and
// company code.
inline std::array<QString, 5> OwnerLines;
inline QString OwnerPhone;
inline QString OwnerFax;
inline QString OwnerTaxNumber;
inline QString OwnerCompanyCode;
} // namespace KVTGlobals
