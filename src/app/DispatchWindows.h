#pragma once
// The dispatch board's way into the program: the Jobs entry "&Dispatch
// Screen", the board's answers from the job editor, and the Special
// Functions switch that shortens its refresh.
class KVTMenu;

namespace DispatchWindows {
void Wire(KVTMenu &menu);
} // namespace DispatchWindows
