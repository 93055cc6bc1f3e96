#include "shared/SharedSubs.h"
#include "platform/DataError.h"
#include "platform/EndProgram.h"
#include "platform/FileLock.h"
#include "platform/FileMode.h"
#include "platform/OpenWrites.h"
#include "platform/Seams.h"
#include "platform/WholeFile.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/SharedFormats.h"
#include "shared/SharedVars.h"
#include "shared/Windows1252.h"
#include "shared/sWebBrowserCode.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <array>

namespace SharedSubs {

// --- Settings files --------------------------------------------------------

namespace {
constexpr int kMaxSettingLines = 100;
constexpr int kErrSubscript = 9;
constexpr int kErrFileAccess = 75;

// The file of that name in the folder, found without regard to case (the
// files come from Windows workstations); the plain path when none exists.
QString FindFile(const QString &folder, const QString &name) {
    const QDir dir(folder);
    const QString exact = dir.filePath(name);
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return exact;
}

// Lines end at CR LF, CR or LF; a final line end does not start another line.
QStringList SplitLines(const QString &text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('\r') && text[i] != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        if (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

// The key followed by "=": a key never matches a longer key that it begins
// (Printer1 is not Printer1Copies).
bool LineMatches(const QString &line, const QString &key) {
    return line.size() > key.size() && line.at(key.size()) == QLatin1Char('=') &&
           QStringView(line).left(key.size()).compare(key, Qt::CaseInsensitive) == 0;
}

// The settings files are UTF-8 (a data folder may be named in any script);
// a file that is not valid UTF-8 was written by an older program in
// Windows-1252 and is read as such, so nothing stored is misread.
QString DecodeSettings(const QByteArray &bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return Windows1252::Decode(bytes);
}

// Reads the file's lines; false when it does not exist or cannot be read.
bool ReadLines(const QString &path, QStringList &lines, bool &exists) {
    exists = QFileInfo::exists(path);
    if (!exists)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    lines = SplitLines(DecodeSettings(bytes));
    return true;
}

QString ValueOf(const QStringList &lines, const QString &key) {
    for (const QString &line : lines)
        if (LineMatches(line, key))
            return line.mid(key.size() + 1);
    return QString();
}

// Keys whose value is a secret: a settings file holding one is made
// readable and writable by its owner only.
bool HoldsSecret(const QStringList &lines) {
    static const QStringList secretKeys = {QStringLiteral("WSPDatabasePassword")};
    for (const QString &key : secretKeys)
        if (!ValueOf(lines, key).isEmpty())
            return true;
    return false;
}

[[noreturn]] void FileError(const QString &path, const QString &why) {
    throw DataError(kErrFileAccess,
                    QStringLiteral("Path/File access error: %1 (%2)").arg(path, why),
                    QStringLiteral("SharedSubs"));
}

// Every rewrite of a settings file holds the lock of its lock file from the
// read to the replace, so a writer always starts from the file the last one
// left and no key written meanwhile is lost. The lock is on a file of its own
// because the settings file itself is replaced by each write.
QString LockFileOf(const QString &path) {
    return path + QStringLiteral(".lock");
}

QString WriteSetting(const QString &path, const QString &key, const SettingChange &change) {
    const FileLockHolder lock(LockFileOf(path));
    QStringList lines;
    bool exists = false;
    if (!ReadLines(path, lines, exists) && exists)
        FileError(path, QStringLiteral("cannot be read"));
    const QString found = ValueOf(lines, key);
    const std::optional<QString> value = change(found);
    if (!value)
        return found;

    QStringList kept;
    qsizetype first = -1;
    for (const QString &line : std::as_const(lines)) {
        if (LineMatches(line, key)) {
            if (first >= 0)
                continue; // later duplicates of the key are dropped
            first = kept.size();
        }
        kept.append(line);
    }
    const QString newLine = key + QLatin1Char('=') + *value;
    if (first >= 0)
        kept[first] = newLine;
    else
        kept.append(newLine);
    if (kept.size() > kMaxSettingLines)
        throw DataError(kErrSubscript,
                        QStringLiteral("Subscript out of range: %1 holds more than %2 lines")
                            .arg(path)
                            .arg(kMaxSettingLines),
                        QStringLiteral("SharedSubs"));

    // Written whole or not at all: a failed write leaves the old file. The
    // new file is the writer's: it gets the old one's bits and group, so
    // that a rewrite in a shared folder takes no access from another user.
    FileMode::Access access = FileMode::AccessOf(path);
    const bool secret = HoldsSecret(kept);
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QByteArray bytes = (kept.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    QString why;
    if (!WholeFile::Write(path, bytes, why,
                          secret ? std::optional<QFileDevice::Permissions>(ownerOnly)
                                 : std::nullopt))
        FileError(path, why);
    if (secret) {
        access.mode = 0600;
        if (!access.known)
            QFile::setPermissions(path, ownerOnly);
    }
    FileMode::GiveAccess(path, access);
    return found;
}

SettingChange SetTo(const QString &value) {
    return [value](const QString &) { return std::optional<QString>(value); };
}
} // namespace

QString ProgramSettingsFile() {
    const QString shortName =
        KVTGlobals::AppShortName.isEmpty() ? QStringLiteral("KVT") : KVTGlobals::AppShortName;
    return FindFile(Seams::SettingsFolder(), shortName + QStringLiteral(".INI"));
}

QString StatusSettingsFile(bool upLevel) {
    QString folder = KVTGlobals::DataPath;
    if (upLevel)
        folder = QFileInfo(QDir::cleanPath(folder)).path();
    return FindFile(folder, QStringLiteral("TVNStat.INI"));
}

void GetProgramSetting(const QString &key, QString &value) {
    value.clear();
    const QString path = ProgramSettingsFile();
    QStringList lines;
    bool exists = false;
    if (!ReadLines(path, lines, exists)) {
        if (!exists)
            return;
        FileError(path, QStringLiteral("cannot be read"));
    }
    value = ValueOf(lines, key);
}

QString GetProgramSetting(const QString &key) {
    QString value;
    GetProgramSetting(key, value);
    return value;
}

void SetProgramSetting(const QString &key, const QString &value) {
    WriteSetting(ProgramSettingsFile(), key, SetTo(value));
}

void GetStatusSetting(const QString &key, QString &value, bool upLevel) {
    value.clear();
    QStringList lines;
    bool exists = false;
    if (ReadLines(StatusSettingsFile(upLevel), lines, exists))
        value = ValueOf(lines, key);
}

QString GetStatusSetting(const QString &key, bool upLevel) {
    QString value;
    GetStatusSetting(key, value, upLevel);
    return value;
}

void SetStatusSetting(const QString &key, const QString &value, bool upLevel) {
    WriteSetting(StatusSettingsFile(upLevel), key, SetTo(value));
}

QString ChangeStatusSetting(const QString &key, const SettingChange &change) {
    return WriteSetting(StatusSettingsFile(), key, change);
}

// --- Text ------------------------------------------------------------------

QString WrapIfNotEmpty(const Value &value, const QString &prefix, const QString &suffix) {
    const QString text = sWebBrowserCode::TrimNullToEmpty(value);
    if (text.isEmpty())
        return QString();
    return prefix + text + suffix;
}

QString CleanLikeText(QString &text, bool useStar, bool addWildcard) {
    if (!useStar)
        text.replace(QLatin1Char('*'), QLatin1Char('%'));
    text.replace(QStringLiteral("'"), QStringLiteral("''"));
    if (addWildcard)
        text += useStar ? QLatin1Char('*') : QLatin1Char('%');
    return text;
}

QString DigitsOnly(QString &text) {
    QString digits;
    for (QChar ch : std::as_const(text)) {
        if (digits.size() == 10)
            break;
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            digits += ch;
    }
    text.clear();
    return digits;
}

QString FormatPhone(const Value &value) {
    QString digits;
    for (QChar ch : ::NullToEmpty(value))
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            digits += ch;
    if (digits.size() == 7)
        return QStringLiteral("(   ) %1-%2").arg(digits.left(3), digits.mid(3));
    if (digits.size() == 10)
        return QStringLiteral("(%1) %2-%3").arg(digits.left(3), digits.mid(3, 3), digits.mid(6));
    return digits.leftJustified(14, QLatin1Char(' '), true);
}

// --- Numbers ---------------------------------------------------------------

Currency TextToCurrency(QString &text) {
    if (text.isEmpty())
        return Currency();
    text.replace(QLatin1Char('%'), QLatin1Char(' '));
    Currency amount;
    if (!SharedFormats::ReadCurrency(text, amount))
        FatalError(13, QStringLiteral("TextToCurrency"));
    return amount;
}

Value MaxOf(const Value &a, const Value &b) {
    if (a.IsNull() || b.IsNull())
        return b;
    if (a.IsNumeric() && b.IsNumeric())
        return a.ToDouble() >= b.ToDouble() ? a : b;
    return a.ToText() >= b.ToText() ? a : b;
}

int16_t MinInt(int16_t a, int16_t b) {
    return b < a ? b : a;
}

// --- Program control -------------------------------------------------------

void FatalError(int32_t errNumber, const QString &where) {
    EndProgram(QStringLiteral("Error %1 in %2").arg(errNumber).arg(where), QString(), 0);
}

void Delay(float &milliseconds) {
    milliseconds = milliseconds / 1000.0f - 0.015f;
    const qint64 start = Seams::TickCount();
    // A monotonic tick, so a wait across midnight still ends on time.
    while ((Seams::TickCount() - start) / 1000.0 < milliseconds) {
        Seams::Sleep(100);
        OpenWrites::RunWindowEvents();
    }
}

void PlayAlertPattern(int16_t repeats, int16_t pattern, int16_t /*mode*/) {
    const int passes = repeats == 0 ? 2 : repeats;
    for (int i = 0; i < passes; ++i) {
        float ms = 0;
        switch (pattern) {
        case 1:
            ms = 205;
            Delay(ms);
            break;
        case 2:
            ms = 3000;
            Delay(ms);
            break;
        case 3:
        case 4:
        case 5:
        case 6:
            break;
        default:
            throw DataError(255, QStringLiteral("Application-defined or object-defined error"),
                            QStringLiteral("PlayAlertPattern"));
        }
    }
}

// --- Old-version export fields ---------------------------------------------

namespace {
template <typename Seq, typename Sep>
std::pair<qsizetype, qsizetype> FieldBounds(const Seq &line, int n, Sep separator) {
    if (n < 1)
        return {-1, -1};
    qsizetype start = 0;
    // A leading separator only marks the start of field 1.
    int toSkip = (line.size() > 0 && line.at(0) == separator) ? n : n - 1;
    for (; toSkip > 0; --toSkip) {
        const qsizetype sep = line.indexOf(separator, start);
        if (sep < 0)
            return {-1, -1};
        start = sep + 1;
    }
    qsizetype end = line.indexOf(separator, start);
    if (end < 0)
        end = line.size();
    return {start, end};
}

QString LineBreaksToCr(QString field) {
    field.replace(QChar(char16_t(0x008D)), QLatin1Char('\r'));
    return field;
}
} // namespace

QString GetSeparatedField(const QString &text, int16_t n) {
    const auto [start, end] = FieldBounds(text, n, QChar(FieldSeparator));
    if (start < 0)
        return QString();
    return LineBreaksToCr(text.mid(start, end - start));
}

QString GetSeparatedField(const QByteArray &line, int16_t n) {
    const auto [start, end] = FieldBounds(line, n, char(0x8C));
    if (start < 0)
        return QString();
    return LineBreaksToCr(Windows1252::Decode(line.mid(start, end - start)));
}

namespace {
// A field's character as the export files write it (0x8D for a carriage
// return inside a field).
QChar FieldChar(unsigned char b) {
    return b == 0x8D  ? QLatin1Char('\r')
           : b < 0x80 ? QChar(char16_t(b))
                      : Windows1252::DecodeByte(b);
}
// The fields of one character (most fields of a line are a flag or a
// digit), made once and shared.
const QString &OneCharField(unsigned char b) {
    static const std::array<QString, 256> fields = [] {
        std::array<QString, 256> all;
        for (int c = 0; c < 256; ++c)
            all[size_t(c)] = QString(FieldChar((unsigned char)c));
        return all;
    }();
    return fields[b];
}
} // namespace

QStringList SeparatedFields(const QByteArray &line) {
    // One pass: the imports cut every line of their files this way.
    const auto *bytes = reinterpret_cast<const unsigned char *>(line.constData());
    const qsizetype size = line.size();
    QStringList fields;
    fields.reserve(std::count(bytes, bytes + size, 0x8C) + 1);
    qsizetype start = size > 0 && bytes[0] == 0x8C ? 1 : 0;
    for (;;) {
        qsizetype end = start;
        while (end < size && bytes[end] != 0x8C)
            ++end;
        if (end - start == 1) {
            fields << OneCharField(bytes[start]);
        } else {
            QString field(end - start, Qt::Uninitialized);
            QChar *out = field.data();
            for (qsizetype i = start; i < end; ++i)
                *out++ = FieldChar(bytes[i]);
            fields << field;
        }
        if (end >= size)
            return fields;
        start = end + 1;
    }
}

QString YymmddToDateText(QString &text) {
    const QString blank(10, QLatin1Char(' '));
    text = SHARED_StringUtilities::TrimBlanks(text);
    if (text.isEmpty())
        return blank;
    const QString yy = text.left(2);
    const QString mm = text.mid(2, 2);
    const QString dd = text.right(2);
    if (mm == QStringLiteral("  "))
        return blank;
    const QString century =
        SharedFormats::Val(yy) > 75 ? QStringLiteral("19") : QStringLiteral("20");
    return mm + QLatin1Char('-') + dd + QLatin1Char('-') + century + yy;
}

QString FormatHhmmTime(QString &text) {
    text = SHARED_StringUtilities::TrimBlanks(text);
    QString t = text;
    if (t.size() == 5 && t[2] == QLatin1Char(':'))
        t.remove(2, 1);
    if (t.size() != 4)
        return text;
    for (QChar ch : std::as_const(t))
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return text;
    const QString hh = t.left(2);
    const QString mm = t.mid(2);
    const int hour = hh.toInt();
    if (hour == 0)
        return QStringLiteral("12:%1 am").arg(mm);
    if (hour < 10)
        return QStringLiteral("%1:%2 am").arg(hh.mid(1), mm);
    if (hour < 12)
        return QStringLiteral("%1:%2 am").arg(hh, mm);
    if (hour == 12)
        return QStringLiteral("12:%1 pm").arg(mm);
    return QStringLiteral("%1:%2 pm").arg(hour - 12).arg(mm);
}

} // namespace SharedSubs
