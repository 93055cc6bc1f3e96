#pragma once
// The shell's way into the web status exchange: the Utilities entry "&Web
// Services Package Central", the Special Functions words WSP and
// AUTOSTARTWSP, the shell's questions about the web status window and the
// stall alert window of the minute check.
class KVTMenu;

namespace WebStatusWindows {
void Wire(KVTMenu &menu);
} // namespace WebStatusWindows
