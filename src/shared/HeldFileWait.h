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
// its own text back after the wait. Its Cancel gives the wait up.
class HeldFileWaitShown : public HeldFile::ShowsWait {
  public:
    HeldFileWaitShown();
};

// Every wait for a held file of the window thread that no step said how to
// show (a list's read waiting out a held file) is shown the same way, its
// Cancel giving the wait up. The program sets this once as it starts.
void ShowHeldFileWaitsEverywhere();
} // namespace FormUtilsShared
