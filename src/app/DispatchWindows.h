#pragma once
// The dispatch windows' way into the program: the Jobs entries "Add
// Today's Scheduled Jobs", "Scheduled Jobs List", "&Dispatch Screen" and
// "External (Web) Jobs List", the Special Functions word SHOWEXTERNALJOBS,
// the job editor's answers to the three lists, and the Special Functions
// switch that shortens the board's refresh.
class KVTMenu;

namespace DispatchWindows {
void Wire(KVTMenu &menu);
} // namespace DispatchWindows
