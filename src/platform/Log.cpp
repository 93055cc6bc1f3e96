/*
 * Forwards diagnostic lines to one process-wide sink.
 */
#include "platform/Log.h"

namespace {
std::function<void(const QString &)> g_sink;
}

namespace PlatformLog {
void Write(const QString &text)
{
    if (g_sink) g_sink(text);
}
std::function<void(const QString &)> SetSink(std::function<void(const QString &)> sink)
{
    // Moved out first, so the caller can reinstall it later.
    auto prev = std::move(g_sink);
    g_sink = std::move(sink);
    return prev;
}
} // namespace PlatformLog
