#pragma once
// The program's entry routine and the wiring of the windows built by other
// modules into the shell's menus, Special Functions and targets.
class KVTMenu;

namespace MainOne {
// Prepares the data layer, fills the shared variables, creates the main
// window and shows it; its start-up timer then finishes start-up. Returns
// the main window (owned by the caller).
KVTMenu *Main();

// Connects what the shell calls in other modules: the date-range picker's
// Accept, the message log window, and every menu entry, Special Functions
// word and target whose module is built. Called by Main; the modules
// built later add their own lines here.
void WireLaterTargets(KVTMenu &menu);
} // namespace MainOne
