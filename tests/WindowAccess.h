#pragma once
// Tests and benchmarks reach a one-instance window's accessor through this
// friend: the program's own code enters a window only through its public
// operations, which ask the window's door.
struct WindowAccess {
    template <class W, class... A> static W *Instance(A... a) { return W::Instance(a...); }
    template <class W> static W *Current() { return W::Current(); }
};
