#pragma once
// A one-instance window's accessor is its own files' alone: code outside it
// goes through the window's public operations, each of which asks the
// window's one door. Tests that look inside a window (its boxes, its
// document) reach it here; the window names this struct its friend.
struct WindowAccess {
    template <class W> static W *Instance() { return W::Instance(); }
};
