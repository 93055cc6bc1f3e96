#pragma once
// The main menu's way into the job lookup list: the Lookups entries "By
// &Client", "By &Driver" and "By Des&tination" (through the search window),
// "By Client &Reference Number" and "&All Jobs for Date Range" (through the
// date-range window) all end in LookupList.
class KVTMenu;

namespace LookupWindows {
// Sets the lookup list's hooks and enables the entries that wait for them
// (called once at program start).
void Wire(KVTMenu &menu);
} // namespace LookupWindows
