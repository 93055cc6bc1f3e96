#pragma once
// The shell's way into the job editor: the Jobs entries "&Add a New Job",
// "Add a Similar Job", "&Edit Existing Job", "Edit Existing Job by
// &Confirmation Number" and the Utilities entry "Erase Existing Job" open it
// through KVTTargets::LoadEditJob, and the master-data windows reach it
// through the hooks of EditJobLink.
class KVTMenu;

namespace JobWindows {
// Sets the job editor's targets (called once at program start, with the
// other windows' wiring).
void Wire(KVTMenu &menu);
} // namespace JobWindows
