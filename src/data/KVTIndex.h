#pragma once
// The data version of the data files: reading and stamping it, the start-up
// check that ends the program on newer data and upgrades older data, and
// the procedures the upgrade steps share (the repair to one version, the
// whole-file copy into a live backup set, the priority conversion).
//
// Data versions ("3.4f": a digit, a point, a digit, a lower-case letter)
// compare as plain text by character codes; the empty text sorts first.
#include <QString>
#include <cstdint>
#include <functional>

namespace KVTIndex {

// True when version a sorts before version b (plain text order).
bool IsOlderVersion(const QString &a, const QString &b);

// The current data version: VersionNum of the Version row with the highest
// RecordNumber, read on a connection of its own to Defaults.kv3; empty when
// there is no row or its VersionNum is Null.
void GetDataVersion(QString &Version);
QString GetDataVersion();

// Appends a Version row stamped with today's date.
void SetDataVersion(const QString &VersionNum);

// The start-up check. Newer data than ProgramVersion ends the program with
// the warning before anything is written; older data is upgraded and then
// stamped with ProgramVersion; in both other cases the files are validated.
void CheckDataVersion(const QString &ProgramVersion);

// The text of the newer-data warning (six lines, each ended by CR LF).
QString NewerDataMessage(const QString &DataVersion);

// Adds the schema elements of that version to the data folder and to each
// backup set that holds Jobs.kv3.
void UpgradeToVersion(const QString &Version);

// Copies DataPath & BaseName & ".kv3" into the backup set N (1 or 2), page
// by page through SQLite's backup, never as a raw file. A failure shows
// "Copy LiveBac File Failure" and returns normally.
void CopyFileToLiveBac(int16_t N, const QString &BaseName);

// Gives every Priority row a new change number and sets Active and
// WebEnabled. Through the linked database; when there is no LinkedDB.kv3
// (no earlier start made one), on Prices.kv3 itself.
void ConvertPriorities();

// The wait window WinWaitWin as the upgrade drives it: action 1 shows the
// text, 2 closes. The windows layer installs it; empty shows nothing.
using WaitWindowFn = std::function<void(int Action, const QString &Text)>;
void SetWaitWindow(WaitWindowFn fn);
void WaitWindow(int Action, const QString &Text);

// The 3.3a conversion lives in a higher layer (the conversion module); the
// program installs it here. HasData is true when the data had a stored
// version. Without one, the 3.3a step fails like any other action.
using ConvertTo33aFn = std::function<void(bool &HasData)>;
void SetConvertTo33a(ConvertTo33aFn fn);
const ConvertTo33aFn &ConvertTo33a();

} // namespace KVTIndex
