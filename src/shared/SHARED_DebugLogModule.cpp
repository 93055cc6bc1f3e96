#include "shared/SHARED_DebugLogModule.h"
#include "platform/Log.h"
#include "platform/Seams.h"
#include "shared/SharedVars.h"
#include <QFile>
#include <QLocale>

namespace SHARED_DebugLogModule {

namespace {
// Short date, a blank and the long time; a time of exactly midnight is left
// out, as the general date form does.
QString GeneralDate(const QDateTime &when)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    QString text = us.toString(when.date(), QStringLiteral("M/d/yyyy"));
    if (when.time() != QTime(0, 0)) text += ' ' + us.toString(when.time(), QStringLiteral("h:mm:ss AP"));
    return text;
}
} // namespace

QString BuildEntry(const QString &text)
{
    return GeneralDate(Seams::Now()) + QStringLiteral(":  ") + text;
}

void LogMessage(const QString &text)
{
    const QString entry = BuildEntry(text);
    // The window is served first, so an entry reaches it even when the file
    // cannot be written.
    if (KVTGlobals::MessageLogLoaded) {
        // The window joins here once it exists.
    }
    if (KVTGlobals::LogToFile) AppendMessageLogFile(entry);
}

void ShowAndLogMessage(const QString &text)
{
    LogMessage(text);
}

bool AppendMessageLogFile(const QString &line)
{
    // Opened, written and closed for each entry: several workstations share
    // the file and their lines must interleave whole.
    QFile file(KVTGlobals::DataPath + QStringLiteral("MessageLog.txt"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    const QByteArray bytes = ('"' + line + QStringLiteral("\"\r\n")).toUtf8();
    const bool ok = file.write(bytes) == bytes.size();
    file.close();
    return ok;
}

void InstallAsPlatformSink()
{
    PlatformLog::SetSink([](const QString &text) { LogMessage(text); });
}

} // namespace SHARED_DebugLogModule
