#pragma once
// Program-wide variables shared by the windows and modules of every
// subsystem. Plain inline variables: each is set at start-up or by the
// commands that switch it, and read wherever it is needed.
#include <QString>

namespace KVTGlobals {
// The data folder, with its trailing separator.
inline QString DataPath;

// The message log: whether entries are also appended to MessageLog.txt, and
// whether the Message Log window has ever been loaded (never cleared).
inline bool LogToFile = false;
inline bool MessageLogLoaded = false;
} // namespace KVTGlobals
