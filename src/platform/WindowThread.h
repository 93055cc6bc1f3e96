#pragma once
// The window thread: the one thread that may touch a widget, a timer of the
// windows or the dialogs service. A worker hands what it has to show or log
// over to it as a queued call and goes on without waiting, so a worker never
// creates or changes a window, and never waits on a person or on a window
// thread that may itself be waiting for the worker.
#include <functional>

namespace WindowThread {
// Whether the caller runs on the window thread (also when there is no
// application object yet: then there is no other thread to hand over to).
bool IsCurrent();
// Runs work on the window thread: at once when called there, else queued
// behind the events already waiting there, and the caller goes on.
void Run(std::function<void()> work);
} // namespace WindowThread
