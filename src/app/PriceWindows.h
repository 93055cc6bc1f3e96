#pragma once
// The shell's way into the price model windows: the Setup entries "Zone
// &Names", "Price &Levels", "&Priority System" and "Edit Price &Grid for
// Zone Pair", and the Utilities entry "&Price Sheet".
class KVTMenu;

namespace PriceWindows {
// Wires the menu entries (called once at program start, with the other
// windows' wiring).
void Wire(KVTMenu &menu);
} // namespace PriceWindows
