#pragma once
// Program-wide variables that the data layer needs as well as the windows.
// They live here, the lowest layer that reads them; src/shared/SharedVars.h
// adds the rest to the same namespace.
#include <QString>
#include <QStringList>

namespace KVTGlobals {
// The data folder, with its trailing separator.
inline QString DataPath;
// Adds message boxes for diagnosis (query texts, counter retries, ...).
inline bool DebugMode = false;
// The workstation's database user name ("S" and the station number); the
// counters stamp every row they write with it.
inline QString DbUserName;
// What of the data folder this workstation's user cannot write (the folder
// itself, data files that are read-only or missing), as the start-up and
// the folder choice found it; empty when everything can be written. While
// it is not empty no window that changes data is opened.
inline QStringList DataNotWritable;
} // namespace KVTGlobals
