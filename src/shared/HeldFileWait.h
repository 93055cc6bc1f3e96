#pragma once
// The window's side of a data file held by another workstation: while a
// step of the window's thread waits it out, the wait window names the file
// and the busy cursor shows.
#include "data/HeldFile.h"

namespace FormUtilsShared {
// While one lives, a write that this thread begins and that finds a file
// held elsewhere shows, for as long as it waits: the wait window with the
// file named, painted before the wait starts, and the busy cursor. A wait
// window already up (the step's own) shows it in its status line and gets
// its own text back after the wait.
class HeldFileWaitShown : public HeldFile::ShowsWait {
  public:
    HeldFileWaitShown();
};
} // namespace FormUtilsShared
