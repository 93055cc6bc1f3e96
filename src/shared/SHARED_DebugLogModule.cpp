#include "shared/SHARED_DebugLogModule.h"
#include "platform/Log.h"
#include "platform/Seams.h"
#include "platform/Value.h"
#include "platform/WholeFile.h"
#include "platform/WindowThread.h"
#include "shared/SharedFormats.h"
#include "shared/SharedVars.h"
#include "shared/frmMessageLog.h"

namespace SHARED_DebugLogModule {

QString BuildEntry(const QString &text) {
    return SharedFormats::GeneralDate(DayCount::FromDateTime(Seams::Now())) +
           QStringLiteral(":  ") + text;
}

namespace {
// On the window thread: the entry to the window (shown first when asked),
// then to the file. The window is served first, so an entry reaches it even
// when the file cannot be written.
void Deliver(const QString &entry, bool show) {
    frmMessageLog::Log(entry, show);
    if (KVTGlobals::LogToFile)
        AppendMessageLogFile(entry);
}
} // namespace

// Any thread may log. The entry is stamped when called; a call off the
// window thread (a worker's) reaches the window and the file as a queued
// call, in the order of the calls, so a worker never touches the window.
void LogMessage(const QString &text) {
    WindowThread::Run([entry = BuildEntry(text)] { Deliver(entry, false); });
}

void ShowAndLogMessage(const QString &text) {
    WindowThread::Run([entry = BuildEntry(text)] { Deliver(entry, true); });
}

bool AppendMessageLogFile(const QString &line) {
    // Opened, written and closed for each entry: several workstations share
    // the file and their lines must interleave whole. A line counts only
    // when the disk took all of it.
    QString why;
    return WholeFile::Append(KVTGlobals::DataPath + QStringLiteral("MessageLog.txt"),
                             ('"' + line + QStringLiteral("\"\r\n")).toUtf8(), why);
}

void InstallAsPlatformSink() {
    PlatformLog::SetSink([](const QString &text) { LogMessage(text); });
}

} // namespace SHARED_DebugLogModule
