// The pager-file writer: hands a page to the separate paging program by
// writing one small text file into the queue folder it watches.
#include "platform/DataError.h"
#include "platform/Dialogs.h"
#include "platform/Seams.h"
#include "platform/WholeFile.h"
#include "shared/FormUtilsShared.h"
#include "shared/SharedSubs.h"
#include "shared/SharedVars.h"
#include "shared/Windows1252.h"
#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace FormUtilsShared {

namespace {
// The folder of a path whose components may be written in another case than
// on disk; "" when some component does not exist.
QString FindFolder(const QString &path) {
    if (QFileInfo(path).isDir())
        return QDir::cleanPath(path) + '/';
    const QString clean = QDir::cleanPath(path);
    QString found = clean.startsWith('/') ? QStringLiteral("/") : QString();
    for (const QString &part : clean.split('/', Qt::SkipEmptyParts)) {
        const QDir dir(found.isEmpty() ? QStringLiteral(".") : found);
        QString match;
        for (const QString &entry : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
            if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                match = entry;
                break;
            }
        if (match.isEmpty())
            return QString();
        found += match + '/';
    }
    return found;
}

// The queue folder as the paging program's flags name it: a drive letter in
// the eighth character (mapped to a folder by the program setting "Drive"
// & letter, as Linux has no drive letters), else the folder above the data
// folder. "" when the text gives no folder.
QString QueueFolder(const QString &flags) {
    if (flags.size() >= 8) {
        QString root;
        try {
            root = QDir::fromNativeSeparators(
                SharedSubs::GetProgramSetting(QStringLiteral("Drive") + flags[7].toUpper())
                    .trimmed());
        } catch (const DataError &) {
            return QString(); // an unreadable settings file names no folder
        }
        if (root.isEmpty())
            return QString();
        if (!root.endsWith('/'))
            root += '/';
        return root + QStringLiteral("TVN/TVNPage/Queue/");
    }
    QString parent = QDir::fromNativeSeparators(KVTGlobals::DataPath);
    if (parent.isEmpty())
        return QString();
    parent.chop(1);
    while (!parent.isEmpty() && !parent.endsWith('/'))
        parent.chop(1);
    if (parent.isEmpty())
        return QString();
    return parent + QStringLiteral("TVNPage/Queue/");
}

void ReportNotSent(const QString &description, bool &failed) {
    Dialogs::MsgBox(description +
                        QStringLiteral(" has occurred in Write Pager File.  Page was not sent!"),
                    Msg::Critical);
    failed = true;
}
} // namespace

void WritePagerFile(QString &fileName, const QString &pagerId, QString &message, bool &failed) {
    if (fileName.trimmed().isEmpty()) {
        const int n = static_cast<int>(std::floor(9999 * Seams::Random() + 1));
        fileName = QStringLiteral("MSG") + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
    }
    if (message.trimmed().isEmpty())
        message = Dialogs::InputBox(QStringLiteral("Enter the message to be sent to ") + pagerId,
                                    QString::fromLatin1(ProductName), QString());
    if (message.trimmed().isEmpty())
        return;

    const QString flags = Seams::Env(QStringLiteral("TVNFLAGS"));
    const QString wanted = QueueFolder(flags);
    const QString queue = wanted.isEmpty() ? QString() : FindFolder(wanted);
    if (queue.isEmpty()) {
        ReportNotSent(QStringLiteral("Path not found"), failed);
        return;
    }
    const bool second = flags.size() >= 12 && flags[11].toUpper() == QLatin1Char('H');
    const QString text = QStringLiteral("MSG:\r\n") +
                         (second ? QStringLiteral("Pager=") : QStringLiteral("USER: ")) + pagerId +
                         QStringLiteral("\r\n") +
                         (second ? QStringLiteral("Text=") : QStringLiteral("MESSAGE: ")) +
                         message + QStringLiteral("\r\n");

    // Written whole or not at all, under a temporary name ending in random
    // characters (never ".pag" or ".m", so the paging program passes over
    // it) and renamed into place when complete, replacing a page of the same
    // name still waiting. A page the disk would not take is not sent.
    const QString path =
        queue + fileName + (second ? QStringLiteral(".m") : QStringLiteral(".pag"));
    QString why;
    if (!WholeFile::Write(path, Windows1252::Encode(text), why))
        ReportNotSent(why, failed);
}

} // namespace FormUtilsShared
