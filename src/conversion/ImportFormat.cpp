#include "conversion/ImportFormat.h"
#include "platform/DataError.h"
#include "platform/Value.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/SharedFormats.h"
#include "shared/SharedSubs.h"
#include <QDate>
#include <QFile>
#include <cmath>
#include <optional>

namespace ImportFormat {

QList<QByteArray> ReadLines(const QString &path, QByteArray &Contents) {
    QFile file(path);
    if (!file.exists())
        throw DataError(53, "File not found");
    if (!file.open(QIODevice::ReadOnly))
        throw DataError(75, "Path/File access error");
    Contents = file.readAll();
    const QByteArray &all = Contents;
    QList<QByteArray> lines;
    qsizetype start = 0;
    // Only a carriage return ends a record: a line feed of its own is a
    // character of the field it stands in.
    for (qsizetype i = all.indexOf('\r'); i >= 0; i = all.indexOf('\r', start)) {
        lines << QByteArray::fromRawData(all.constData() + start, i - start);
        if (i + 1 < all.size() && all.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < all.size())
        lines << QByteArray::fromRawData(all.constData() + start, all.size() - start);
    return lines;
}

QList<QByteArray> ReadLines(const QString &path) {
    QByteArray contents;
    QList<QByteArray> lines = ReadLines(path, contents);
    for (QByteArray &line : lines)
        line = QByteArray(line.constData(), line.size());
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
