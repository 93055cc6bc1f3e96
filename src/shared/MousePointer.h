#pragma once
// The busy cursor: the application-wide pointer switched between the default
// pointer and the hourglass by a nesting count (KVTGlobals::BusyCursorCount).
namespace MousePointer {
// Count + 1; hourglass.
void PushBusyCursor();
// With a count of 1 or less: count 0 and the default pointer; else count - 1.
void PopBusyCursor();
// Count 0, default pointer.
void ResetBusyCursor();
// Count 1, hourglass.
void SetBusyCursorOnce();
// The pointer shown: 0 default, 11 hourglass.
int CurrentPointer();

// Pushes on construction and pops on every way out of the scope, an
// exception included, so the count returns to where it was.
class BusyCursor {
  public:
    BusyCursor() { PushBusyCursor(); }
    ~BusyCursor() { PopBusyCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};
} // namespace MousePointer
