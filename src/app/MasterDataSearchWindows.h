#pragma once
// The main menu's way into the search window: the Lookups entries "By
// &Client", "By &Driver" and "By Des&tination" and the Setup entries
// "Add/Edit ..." of clients, drivers, destinations, sales and credit items.
class KVTMenu;

namespace MasterDataSearchWindows {
// Wires the entries (called once at program start). An entry is enabled
// only while the window its accepted row goes to is there: the job lookup
// list for the Lookups, the editor of the table for Setup.
void Wire(KVTMenu &menu);
} // namespace MasterDataSearchWindows
