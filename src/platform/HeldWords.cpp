/*
 * Builds the wording for a locked data file: Named sets the phrase that Describe picks into a full
 * message.
 */
#include "platform/HeldWords.h"
#include <QFileInfo>

namespace HeldWords {

QString Describe(const QString &File) {
    const QString name = QFileInfo(File).fileName();
    // A path ending in a slash has no file name either.
    if (name.isEmpty())
        return QStringLiteral("a data file");
    if (name.compare(QStringLiteral("ChgNums.kv3"), Qt::CaseInsensitive) == 0)
        return "the counter file (" + name + ")";
    return "the data file " + name;
}

QString Named(const QString &File) {
    return "Another workstation is holding " + Describe(File) +
           ".  Nothing was written.  Please try again in a moment.";
}

} // namespace HeldWords
