#pragma once
// A disk that cannot take what is written to it, for the tests of the
// program's whole-file writes: what a folder holds, to see that a failed
// write left nothing behind and changed nothing, and a write made under a
// file-size limit, which meets the error a full disk gives part way through.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <functional>
#include <map>
#include <string>
#include <sys/resource.h>

namespace FullDisk {
// Everything in a folder, hidden and special names included: where each
// link leads, a hash of each file's bytes. A write that left anything
// behind, or changed a file, changes it.
inline std::map<std::string, std::string> Everything(const QString &folder) {
    std::map<std::string, std::string> out;
    const QDir dir(folder);
    for (const QFileInfo &f :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        QFile file(f.filePath());
        out[f.fileName().toStdString()] =
            f.isSymLink() ? "-> " + f.symLinkTarget().toStdString()
            : file.open(QIODevice::ReadOnly)
                ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                      .toHex()
                      .toStdString()
                : std::string("unreadable");
    }
    return out;
}

// The process's file-size limit at Limit bytes, and the signal that limit
// raises ignored, for the life of the object: a write then meets the error
// a full disk gives part way through the file.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &m_before);
        rlimit lowered = m_before;
        lowered.rlim_cur = limit;
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

  private:
    rlimit m_before{};
    void (*m_handler)(int) = nullptr;
};

// Runs Write under a file-size limit of Limit bytes.
inline bool UnderFileSizeLimit(rlim_t limit, const std::function<bool()> &write) {
    const FileSizeLimit lowered(limit);
    return write();
}
} // namespace FullDisk
