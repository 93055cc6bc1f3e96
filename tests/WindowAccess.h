#pragma once
struct WindowAccess { template <class W> static W *Instance() { return W::Instance(); } template <class W> static W *Current() { return W::Current(); } };
