#pragma once
// Makes files or folders unwritable for as long as it lives. The tests run as
// root, whom permission bits do not stop; the immutable attribute does stop
// root. Where the file system has no such attribute, ok is false and the
// test skips itself.
#include <QProcess>
#include <QStringList>

class ScopedImmutable {
  public:
    explicit ScopedImmutable(const QStringList &paths) : m_paths(paths) {
        for (const QString &p : m_paths)
            if (QProcess::execute("chattr", {"+i", p}) != 0)
                ok = false;
    }
    ~ScopedImmutable() {
        for (const QString &p : m_paths)
            QProcess::execute("chattr", {"-i", p});
    }
    ScopedImmutable(const ScopedImmutable &) = delete;
    ScopedImmutable &operator=(const ScopedImmutable &) = delete;
    bool ok = true;

  private:
    QStringList m_paths;
};
