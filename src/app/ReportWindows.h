#pragma once
// The main menu's way into the driver report and the client reports, and
// the driver search's route back into its selection window.
class KVTMenu;

namespace ReportWindows {
// Wires the entries (once at program start, after the invoice windows).
void Wire(KVTMenu &menu);
} // namespace ReportWindows
