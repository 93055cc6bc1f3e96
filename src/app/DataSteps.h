#pragma once
// The data layer's operations as the application shell calls them at
// start-up, from the menus and from the Special Functions, gathered in one
// place. Each passes the shell's wait window down to the data layer.
#include <QString>
#include <cstdint>
#include <functional>

namespace DataSteps {
void InitDataLayer();
void CreateWorkspaces();
void CloseAllDatabases();
// 0: the data folder (then the linked database, built-in rows and counters);
// 1, 2: the live backup sets.
void CreateDatabases(int16_t which);
void CreateLinkedDB(const QString &version);
void ValidateDatabase(const QString &path, bool showAlways);
void RepairDatabase(const QString &path, const QString &version, bool showReport);
void ResetAllChgNums();
void RebuildChgNums();
void ShowDBEngineProperties();
// Shows the message log window (validation and repair bring it up too).
void ShowMessageLog();

// Finds what of the data folder this user cannot write (KVTGlobals::
// DataNotWritable). With Tell, an existing folder or file that refuses
// writing is named in a box (missing files are the validation's to report).
void CheckDataFolderAccess(bool tell);
// True (after a box saying why) when the data cannot be written, so that a
// window that changes data is not opened into a certain failure.
bool RefuseDataEdit();

// The start-up check of the data version: newer data ends the program,
// older data is upgraded and stamped, then the files are validated.
void CheckDataVersion();

} // namespace DataSteps
