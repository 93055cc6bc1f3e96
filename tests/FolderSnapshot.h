#pragma once
// Every file of a folder (not its subfolders) with a hash of its bytes: two
// snapshots compare equal when nothing in the folder was written.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <map>

inline std::map<QString, QByteArray> FolderSnapshot(const QString &path) {
    std::map<QString, QByteArray> out;
    QDir dir(path);
    for (const QString &name : dir.entryList(QDir::Files)) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::ReadOnly);
        out[name] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    return out;
}
