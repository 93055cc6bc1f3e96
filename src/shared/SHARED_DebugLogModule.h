#pragma once
// The message log: every window and module writes its diagnostics here.
// Each entry is stamped with the current date and time and goes to the
// Message Log window (once it has been loaded) and, while logging to file is
// on, to MessageLog.txt in the data folder.
#include <QString>

namespace SHARED_DebugLogModule {
// Builds "<general date>:  <text>" and passes it to the window and the file.
void LogMessage(const QString &text);
// Shows the Message Log window when it is not visible, then logs the text.
void ShowAndLogMessage(const QString &text);
// Appends one line, enclosed in double quotes, to DataPath & "MessageLog.txt".
// Returns false when the file could not be written; the caller goes on.
bool AppendMessageLogFile(const QString &line);
// The entry LogMessage would build for this text at this moment.
QString BuildEntry(const QString &text);
// Routes the lower layers' PlatformLog lines to LogMessage.
void InstallAsPlatformSink();
} // namespace SHARED_DebugLogModule
