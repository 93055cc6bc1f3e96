#pragma once
// The shell's way into the live backup window, the two diagnostic windows
// and the change-number clean-up: the Utilities entry "&LiveBac Central" and
// the Special Functions words DOLIVEBACS, DOLIVEBAC, DLB, DBWATCH,
// SHOWDATABASETESTBENCH and CLEANCHGNUMS.
class KVTMenu;

namespace DataWindows {
// Wires the menu entry and the words (called once at program start, with
// the other windows' wiring).
void Wire(KVTMenu &menu);

// CLEANCHGNUMS: "Clean Change Numbers Started" shown and logged, the
// clean-up of the data folder under the wait window, then "Clean Change
// Numbers Done". A failure passes on to the command runner; the wait window
// is closed and the main window given back first.
void CleanChangeNumbers();
} // namespace DataWindows
