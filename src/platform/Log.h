#pragma once
// Where the lower layers send their diagnostic lines. The program routes
// them to the message log (SHARED_DebugLogModule::LogMessage) at start-up;
// tests may install their own sink to read what was logged.
#include <QString>
#include <functional>

namespace PlatformLog {
void Write(const QString &text);
// Installs a sink; returns the previous one. nullptr drops the lines.
std::function<void(const QString &)> SetSink(std::function<void(const QString &)> sink);
} // namespace PlatformLog
