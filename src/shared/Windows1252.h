#pragma once
// The Windows-1252 code page, as the old-version export files and the
// settings files of the original are written. Qt has no such codec, so the
// project keeps its own table. The five bytes without a character (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) decode to the control characters of the same code,
// as Windows itself does, so they survive a round trip.
#include <QByteArray>
#include <QString>

namespace Windows1252 {
QChar DecodeByte(unsigned char b);
QString Decode(const QByteArray &bytes);
// Characters the code page cannot hold become "?".
QByteArray Encode(const QString &text);
} // namespace Windows1252
