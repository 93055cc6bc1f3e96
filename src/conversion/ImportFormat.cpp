#include "conversion/ImportFormat.h"
#include "platform/DataError.h"
#include "platform/Value.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/SharedFormats.h"
#include "shared/SharedSubs.h"
#include <QDate>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace ImportFormat {

LineReader::LineReader(const QString &path, qsizetype ChunkBytes) : m_file(path) {
    if (!m_file.exists())
        throw DataError(53, "File not found");
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw DataError(75, "Path/File access error");
    m_buffer.resize(std::max<qsizetype>(ChunkBytes, 2));
}

void LineReader::Rewind() {
    Seek(0);
}

qint64 LineReader::Position() const {
    return m_file.pos() - (m_end - m_pos);
}

void LineReader::Seek(qint64 Offset) {
    if (!m_file.seek(Offset))
        throw DataError(75, "Path/File access error");
    m_pos = m_end = 0;
    m_atEnd = false;
}

bool LineReader::Fill() {
    if (m_atEnd)
        return false;
    // The bytes not yet taken move to the front; a buffer they fill grows.
    const qsizetype kept = m_end - m_pos;
    if (m_pos > 0 && kept > 0)
        std::memmove(m_buffer.data(), m_buffer.constData() + m_pos, size_t(kept));
    m_pos = 0;
    m_end = kept;
    if (m_end == m_buffer.size())
        m_buffer.resize(m_buffer.size() * 2);
    const qint64 got = m_file.read(m_buffer.data() + m_end, m_buffer.size() - m_end);
    if (got < 0)
        throw DataError(75, "Path/File access error");
    if (got == 0)
        m_atEnd = true;
    m_end += got;
    return got > 0;
}

bool LineReader::Next(QByteArray &Line) {
    // Only a carriage return ends a record: a line feed of its own is a
    // character of the field it stands in.
    qsizetype from = m_pos;
    for (;;) {
        const char *start = m_buffer.constData() + m_pos;
        const auto *cr = static_cast<const char *>(
            std::memchr(m_buffer.constData() + from, '\r', size_t(m_end - from)));
        // A carriage return last in the buffer waits for the byte after it,
        // a line feed that belongs to the same end.
        if (cr && (cr + 1 < m_buffer.constData() + m_end || m_atEnd)) {
            Line = QByteArray::fromRawData(start, cr - start);
            m_pos = cr + 1 - m_buffer.constData();
            if (m_pos < m_end && m_buffer.at(m_pos) == '\n')
                ++m_pos;
            return true;
        }
        const qsizetype scanned = (cr ? cr - m_buffer.constData() : m_end) - m_pos;
        if (!Fill()) {
            if (m_pos < m_end && !cr) {
                // The last line needs no end.
                Line = QByteArray::fromRawData(m_buffer.constData() + m_pos, m_end - m_pos);
                m_pos = m_end;
                return true;
            }
            if (!cr)
                return false;
        }
        from = m_pos + scanned;
    }
}

QList<QByteArray> ReadLines(const QString &path) {
    LineReader reader(path);
    QList<QByteArray> lines;
    QByteArray line;
    while (reader.Next(line))
        lines << QByteArray(line.constData(), line.size());
    return lines;
}

Line::Line(const QByteArray &bytes) : m_fields(SharedSubs::SeparatedFields(bytes)) {}

const QString &Line::Field(int n) const {
    static const QString beyond;
    return n >= 1 && n <= m_fields.size() ? m_fields.at(n - 1) : beyond;
}

double LeadingNumber(const QString &text) {
    return SharedFormats::Val(text);
}

bool IsOn(const QString &text) {
    return LeadingNumber(text) != 0;
}

namespace {
// The digits of text when it holds exactly Count ASCII digits.
bool Digits(const QString &text, int count, int *parts) {
    if (text.size() != count)
        return false;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
    }
    for (int i = 0; i < count / 2; ++i)
        parts[i] = (text.at(2 * i).unicode() - u'0') * 10 + (text.at(2 * i + 1).unicode() - u'0');
    return true;
}

// The common case of the six-digit date rule without its texts: a valid
// date of six digits. Anything else goes the long way.
std::optional<double> PlainYymmdd(const QString &text) {
    int p[3];
    if (!Digits(text, 6, p))
        return std::nullopt;
    const int year = (p[0] > 75 ? 1900 : 2000) + p[0];
    if (!QDate(year, p[1], p[2]).isValid())
        return std::nullopt;
    return DayCount::FromParts(year, p[1], p[2]);
}
} // namespace

double DateOfYymmdd(const QString &text) {
    if (const auto d = PlainYymmdd(text))
        return *d;
    QString t = text;
    const QString dateText = SharedSubs::YymmddToDateText(t);
    if (SHARED_StringUtilities::RightTrimBlanks(dateText).isEmpty())
        return 0;
    const std::optional<double> d = SharedFormats::DateValue(dateText);
    return d ? *d : 0;
}

double DateOfField(const QString &text) {
    if (const auto d = PlainYymmdd(text))
        return *d;
    QString t = text;
    if (t.size() == 6)
        t = SharedSubs::YymmddToDateText(t);
    if (t.trimmed().isEmpty())
        return 0;
    const std::optional<double> d = SharedFormats::DateValue(t);
    return d ? *d : 0;
}

double TimeOfHhmm(const QString &text) {
    // Four digits of a time of day, as the time rule would read them.
    int p[2];
    if (Digits(text, 4, p) && p[0] <= 23 && p[1] <= 59)
        return (p[0] * 3600.0 + p[1] * 60.0) / 86400.0;
    QString t = text;
    const QString timeText = SharedSubs::FormatHhmmTime(t);
    if (SHARED_StringUtilities::RightTrimBlanks(timeText).isEmpty())
        return 0;
    const std::optional<double> v = SharedFormats::TimeValue(timeText);
    return v ? *v : 0;
}

double DateTimePair(const QString &date, const QString &time) {
    return DateOfYymmdd(date) + TimeOfHhmm(time);
}

QString DestinationReference(const QString &text) {
    return text.mid(1, 7) + text.mid(9, 3);
}

QString Digits(const QString &text) {
    QString t = text;
    return SharedSubs::DigitsOnly(t);
}

QString ZoneName(const QString &text) {
    QString t = text;
    return t.replace(QLatin1Char('*'), QLatin1Char('%'));
}

} // namespace ImportFormat
