#pragma once
// The steps of start-up that need no window: the entry defaults, the
// workstation identity, the About text and the finishing steps the main
// window's one-shot timer runs (folders, boot commands, the offer to create
// missing data files, the data version check, the linked database, the owner
// record, the start-up commands and the timing line). The window adds what
// is its own: the About box, the minute timer and the menus.
#include <QString>

class DataError;

namespace StartUp {
// The entry routine's defaults: data and import folders under the home
// folder, user level 9, the date and time forms, "KVT", version "3.4f".
void SetEntryDefaults();

// True when a stored station number must be replaced: its value is not 1 to
// 99 (no number counts as 0), or its text is longer than two characters (the
// counter rows keep "S" & the text in three characters).
bool StationNumberNeedsDrawing(const QString &stored);
// A new station number from a random value in [0, 1): 1 to 99 as two digits.
QString DrawStationNumber(double random);
// Reads StationNumber from the settings file, draws and stores a new one when
// needed, and sets StationId and DbUserName to "S" & the station text.
void FixWorkstationIdentity();

// The About text: version, the rights notice, the help line, the user and
// machine names. The rights notice and the help-line telephone number come
// from the settings file (AboutNotice1, AboutNotice2, HelpPhone).
QString AboutText();
// The help-line telephone number ("" when not set).
QString HelpPhone();

// The elapsed seconds in the single-precision shortest form (3.578125).
QString ElapsedText(float seconds);
// Seconds since midnight of the clock, single precision.
float SecondsSinceMidnight();

// Runs "<prefix>1" to "<prefix>4" of the settings file through the Special
// Functions runner, skipping blank ones.
void RunFunctionKeys(const QString &prefix);

// The timer's steps after the About box, in their order. The name of the
// step running is kept in CurrentStep for the report of a failure.
void FinishStartUp();
inline QString CurrentStep;
// A start-up step failed with a data error it did not handle: the program
// cannot go on, so it ends with a box naming the step (CurrentStep).
[[noreturn]] void EndOnError(const DataError &error);
} // namespace StartUp
