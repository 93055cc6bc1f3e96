/*
 * Reads and sets the permission bits and group of files, and swaps a newly written file in for an
 * old one. The functions fit together in this order: AccessOf on the old file, MakeUniqueSibling
 * for the new one, GiveAccess, then ReplaceWith.
 */
#include "platform/FileMode.h"
#include <QFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace FileMode {

namespace {
// The umask cannot be read without setting it; /proc shows it on Linux.
mode_t CurrentUmask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        while (!status.atEnd()) {
            const QByteArray line = status.readLine();
            if (line.startsWith("Umask:")) {
                bool ok = false;
                // The number is octal: a mask of 0022 makes UserFileMode return 0666 & ~0022 =
                // 0644.
                const unsigned mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask);
            }
        }
    }
    // umask returns the previous mask, which is put back at once.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}
} // namespace

unsigned UserFileMode() {
    return 0666u & ~unsigned(CurrentUmask());
}

bool GiveUserMode(const QString &path) {
    return ::chmod(QFile::encodeName(path).constData(), mode_t(UserFileMode())) == 0;
}

Access AccessOf(const QString &path) {
    Access a;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return a;
    a.known = true;
    // Keeps the permission, set-id and sticky bits and drops the file type.
    a.mode = unsigned(st.st_mode & 07777);
    a.group = unsigned(st.st_gid);
    return a;
}

bool GiveAccess(const QString &path, const Access &access) {
    if (!access.known)
        return false;
    const QByteArray p = QFile::encodeName(path);
    // The group first: changing it may clear set-id bits the mode then sets.
    // Only a member of the group (or root) may give it.
    if (::chown(p.constData(), uid_t(-1), gid_t(access.group)) != 0 && errno != EPERM)
        return false;
    return ::chmod(p.constData(), mode_t(access.mode)) == 0;
}

QString MakeUniqueSibling(const QString &path, const QString &suffix) {
    QTemporaryFile unique(path + QStringLiteral(".XXXXXX") + suffix);
    // The file must outlive this object, because the caller gets only its name.
    unique.setAutoRemove(false);
    if (!unique.open())
        return QString();
    const QString name = unique.fileName();
    unique.close();
    GiveUserMode(name);
    return name;
}

QString ReplaceWith(const QString &from, const QString &to) {
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return QString();
    // errno is read before the remove, which could change it.
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    QFile::remove(from);
    return reason;
}

} // namespace FileMode
