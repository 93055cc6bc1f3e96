#include "shared/SHARED_DebugLogModule.h"
#include "platform/Log.h"
#include "platform/Seams.h"
#include "platform/Value.h"
#include "shared/SharedFormats.h"
#include "shared/SharedVars.h"
#include "shared/frmMessageLog.h"
#include <QFile>

namespace SHARED_DebugLogModule {

QString BuildEntry(const QString &text) {
    return SharedFormats::GeneralDate(DayCount::FromDateTime(Seams::Now())) +
           QStringLiteral(":  ") + text;
}

void LogMessage(const QString &text) {
    const QString entry = BuildEntry(text);
    // The window is served first, so an entry reaches it even when the file
    // cannot be written.
    if (KVTGlobals::MessageLogLoaded)
        frmMessageLog::Instance()->Add(entry);
    if (KVTGlobals::LogToFile)
        AppendMessageLogFile(entry);
}

void ShowAndLogMessage(const QString &text) {
    frmMessageLog *window = frmMessageLog::Instance();
    if (!window->isVisible())
        window->show();
    LogMessage(text);
}

bool AppendMessageLogFile(const QString &line) {
    // Opened, written and closed for each entry: several workstations share
    // the file and their lines must interleave whole.
    QFile file(KVTGlobals::DataPath + QStringLiteral("MessageLog.txt"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = ('"' + line + QStringLiteral("\"\r\n")).toUtf8();
    const bool ok = file.write(bytes) == bytes.size();
    file.close();
    return ok;
}

void InstallAsPlatformSink() {
    PlatformLog::SetSink([](const QString &text) { LogMessage(text); });
}

} // namespace SHARED_DebugLogModule
