#include "platform/WholeFile.h"
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace WholeFile {

namespace {
// Writes every byte of Bytes to File, going on after a short write so that
// the error that stopped it (a full disk, a file-size limit) is the one
// reported. False when a write failed.
bool WriteAll(QFileDevice &file, const QByteArray &bytes) {
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Where the name Path leads, its symbolic links followed.
QFileInfo LinkedTarget(const QString &path) {
    QFileInfo info(path);
    for (int depth = 0; depth < 64 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info;
}

// Writes Bytes to an open, unbuffered File and closes it; a share may
// report a failed write only at the close.
bool WriteAndClose(QFile &file, const QByteArray &bytes, QString &why) {
    if (!WriteAll(file, bytes)) {
        why = file.errorString();
        return false;
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        why = file.errorString();
        return false;
    }
    return true;
}

QString SystemReason() {
    return QString::fromLocal8Bit(std::strerror(errno));
}
} // namespace

bool Write(const QString &path, const QByteArray &bytes, QString &why,
           std::optional<QFileDevice::Permissions> permissions) {
    why.clear();
    const QFileInfo target = LinkedTarget(path);
    if (target.exists() && !target.isFile() && !target.isDir()) {
        // A device or a pipe cannot be replaced by a file put in its place
        // (nor should it be): it is written as it is, every write checked.
        QFile device(target.filePath());
        if (!device.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            why = device.errorString();
            return false;
        }
        return WriteAndClose(device, bytes, why);
    }
    // A new file beside the one named (beside the target of a link, which
    // stays a link), put in its place only once every byte is on the disk;
    // an uncommitted one is removed when it goes out of scope, and a file
    // already there is left as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        why = file.errorString();
        return false;
    }
    if (permissions && !file.setPermissions(*permissions)) {
        why = file.errorString();
        return false;
    }
    if (!WriteAll(file, bytes)) {
        why = file.errorString();
        return false;
    }
    // A disk that fills, or a share that fails, may say so only when the
    // data goes to the disk, which the commit does without checking.
    if (::fsync(file.handle()) != 0 && errno != EINVAL) {
        why = SystemReason();
        return false;
    }
    if (!file.commit()) {
        why = file.errorString();
        return false;
    }
    return true;
}

bool Append(const QString &path, const QByteArray &bytes, QString &why) {
    why.clear();
    // Unbuffered, so the bytes go out in one write of their own: lines of
    // several workstations interleave whole, and a refused write is seen.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        why = file.errorString();
        return false;
    }
    return WriteAndClose(file, bytes, why);
}

} // namespace WholeFile
