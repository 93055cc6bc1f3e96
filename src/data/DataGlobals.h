#pragma once
// Program-wide variables that the data layer needs as well as the windows.
// They live here, the lowest layer that reads them; src/shared/SharedVars.h
// adds the rest to the same namespace.
#include <QString>

namespace KVTGlobals {
// The data folder, with its trailing separator.
inline QString DataPath;
// Adds message boxes for diagnosis (query texts, counter retries, ...).
inline bool DebugMode = false;
// The workstation's database user name ("S" and the station number); the
// counters stamp every row they write with it.
inline QString DbUserName;
} // namespace KVTGlobals
