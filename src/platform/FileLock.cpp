/*
 * Takes and releases a whole-file write lock with fcntl's open file description locks. Lock and
 * TryLock both go through Take, which stores the descriptor in m_fd only once the lock is granted.
 */
#include "platform/FileLock.h"
#include "platform/DataError.h"
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr int kErrFileAccess = 75;

[[noreturn]] void Fail(const QString &path, int err) {
    throw DataError(kErrFileAccess,
                    QStringLiteral("Path/File access error: %1 cannot be locked (%2)")
                        .arg(path, QString::fromLocal8Bit(std::strerror(err))),
                    QStringLiteral("FileLock"));
}
} // namespace

bool FileLock::Take(bool wait) {
    // A second open would conflict with this object's own lock and, when waiting, never return.
    if (m_fd >= 0)
        return true;
    const QByteArray name = QFile::encodeName(m_path);
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        Fail(m_path, errno);
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET; // the whole file; l_pid stays 0 as these locks require
    for (;;) {
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) {
            m_fd = fd;
            return true;
        }
        // Saved before close, which may overwrite errno. EAGAIN and EACCES mean the lock is busy,
        // so a try answers false; an interrupted call is repeated.
        const int err = errno;
        if (err == EINTR)
            continue;
        ::close(fd);
        if (!wait && (err == EAGAIN || err == EACCES))
            return false;
        Fail(m_path, err);
    }
}

void FileLock::Lock() {
    Take(true);
}

bool FileLock::TryLock() {
    return Take(false);
}

void FileLock::Unlock() {
    if (m_fd < 0)
        return;
    ::close(m_fd); // the lock belongs to this open alone and goes with it
    m_fd = -1;
}
