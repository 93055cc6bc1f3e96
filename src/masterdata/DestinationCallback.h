#pragma once
// How the destination picker and the destination editor report a
// destination to the window that opened them: the opener gives a call-back
// and a tag of its own, and receives the tag back with the IDSequence of the
// chosen or newly saved version, once, when the user accepts. Cancel calls
// nothing. An empty call-back means the window has no opener.
#include <cstdint>
#include <functional>

using DestinationCallback = std::function<void(int32_t CallbackTag, int32_t IDSequence)>;
