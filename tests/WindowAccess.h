#pragma once
// Tests and benchmarks reach a one-instance window's accessor through this
// friend: the program's own code enters a window only through its public
// operations, which ask the window's door.
struct WindowAccess {
    template <class W> static W *Instance() { return W::Instance(); }
    template <class W> static W *Current() { return W::Current(); }
    // The window loaded when it is not yet (the search's Instance(true)).
    template <class W> static W *Loaded() { return W::Instance(true); }
};
