#pragma once
// The one writer of the files the program makes whole or not at all: the
// settings files, the pager queue files, the PDF documents, and the lines
// appended to the message log.
//
// QSaveFile alone is not enough: a small buffered write that fails only at
// its flush (a full disk) still has its empty file renamed into place by
// commit(), which answers true. Here every write is made unbuffered and
// checked, the new file is synced before it is put in place, and on any
// failure the new file is removed and the old one stays as it was.
#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <optional>

namespace WholeFile {

// Puts Bytes at Path, whole or not at all. Permissions, when given, are set
// on the new file before any byte is written (a file holding a secret is
// never readable by others, not even while it is written). A name that
// leads to a device or a pipe is written through as it is. False with Why
// holding the system's reason ("No space left on device") when the file
// could not be written.
bool Write(const QString &path, const QByteArray &bytes, QString &why,
           std::optional<QFileDevice::Permissions> permissions = std::nullopt);

// Appends Bytes to the end of Path (made when missing) in one write, for
// files several workstations append to. Counts only when the write and the
// file's close went through; false with Why otherwise.
bool Append(const QString &path, const QByteArray &bytes, QString &why);

} // namespace WholeFile
