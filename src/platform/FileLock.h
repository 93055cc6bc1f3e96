#pragma once
// An exclusive lock that the operating system holds on a lock file for one
// open of it (an open file description lock): another process, or another
// open of the same file in this process, cannot take it while it is held,
// and the system lets go of it when the holder closes the file or its
// process ends, however it ends. The lock file is made when missing (with
// the mode a file the user creates gets) and never removed: a removed lock
// file would let the next taker lock a new file beside a held one.
#include <QString>

class FileLock {
  public:
    explicit FileLock(const QString &path) : m_path(path) {}
    ~FileLock() { Unlock(); }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Waits until the lock is this object's. Raises DataError when the lock
    // file cannot be opened or locked.
    void Lock();
    // Takes the lock when nobody holds it; false at once otherwise. Raises
    // DataError when the lock file cannot be opened or locked.
    bool TryLock();
    void Unlock();
    bool Held() const { return m_fd >= 0; }
    const QString &Path() const { return m_path; }

  private:
    bool Take(bool wait);
    QString m_path;
    int m_fd = -1;
};

// Holds a FileLock for the life of a scope.
class FileLockHolder {
  public:
    explicit FileLockHolder(const QString &path) : m_lock(path) { m_lock.Lock(); }
    FileLockHolder(const FileLockHolder &) = delete;
    FileLockHolder &operator=(const FileLockHolder &) = delete;

  private:
    FileLock m_lock;
};
