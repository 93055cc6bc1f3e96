#pragma once
// Shared procedures of the program: the two settings files, text helpers
// for names, phones and LIKE patterns, money from grid text, the fatal
// error, the delay, and the readers of the old version's export fields.
#include "platform/Currency.h"
#include "platform/Value.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

namespace SharedSubs {

// --- Settings files --------------------------------------------------------
// "KVT.INI" (AppShortName & ".INI") in the program folder and "TVNStat.INI"
// in the data folder: one "key=value" a line, CR LF, no sections. A line
// belongs to a key when it starts with the key (case ignored) followed by
// "="; the first such line wins. Nothing is cached.
// A write reads the file, changes one key and replaces the file with a
// whole new one, all under an exclusive lock on the lock file beside it
// ("TVNStat.INI.lock"), so a reader never sees half a file and no
// workstation's key is lost to another's write.

// The value of Key in the program settings file; "" when the file or the key
// is missing. An unreadable file raises DataError to the caller.
void GetProgramSetting(const QString &key, QString &value);
QString GetProgramSetting(const QString &key);
// Writes Key=Value (creating the file). Raises DataError when the file cannot
// be written or would hold more than 100 lines; the file is then unchanged.
void SetProgramSetting(const QString &key, const QString &value);

// The same for the shared status file; a read never fails ("" on any error).
// UpLevel uses the status file of the folder above the data folder.
void GetStatusSetting(const QString &key, QString &value, bool upLevel = false);
QString GetStatusSetting(const QString &key, bool upLevel = false);
void SetStatusSetting(const QString &key, const QString &value, bool upLevel = false);
// Changes Key of the status file as one step across workstations: Change is
// given the value as it stands and returns the new one, or nothing to leave
// the file as it is. Returns the value found.
using SettingChange = std::function<std::optional<QString>(const QString &current)>;
QString ChangeStatusSetting(const QString &key, const SettingChange &change);

// The full paths of the two files.
QString ProgramSettingsFile();
QString StatusSettingsFile(bool upLevel = false);

// --- Text ------------------------------------------------------------------
// "" when Value is Null or blank after TrimNullToEmpty; else Prefix & the
// trimmed text & Suffix.
QString WrapIfNotEmpty(const Value &value, const QString &prefix, const QString &suffix);
// User text for a LIKE pattern inside quoted SQL text: "*" to "%" unless
// UseStar, every "'" doubled, then a wildcard appended when AddWildcard.
// Text takes the result as well.
QString CleanLikeText(QString &text, bool useStar, bool addWildcard);
// The first 10 digits of Text; Text is emptied.
QString DigitsOnly(QString &text);
// "(555) 555-1234", "(   ) 555-1234", or the digits padded to 14 characters.
QString FormatPhone(const Value &value);

// --- Numbers ---------------------------------------------------------------
// A grid's money text as an amount: 0 for "", each "%" becomes a blank (Text
// changes). A text that is no amount ends the program (FatalError 13).
Currency TextToCurrency(QString &text);
// A when A >= B, else B (numbers by value, texts by text; a Null compares false).
Value MaxOf(const Value &a, const Value &b);
int16_t MinInt(int16_t a, int16_t b);

// --- Program control -------------------------------------------------------
// "Error " & ErrNumber & " in " & Where, then the program ends.
[[noreturn]] void FatalError(int32_t errNumber, const QString &where);
// Waits Milliseconds (which becomes the wait in seconds less 0.015) in steps of
// 100 ms, handling pending events between them; 15 ms or less returns at once.
void Delay(float &milliseconds);
// Pauses of an alert: Pattern 1 waits 205 ms, 2 waits 3 s, 3 to 6 nothing, per
// pass (Repeats, or 2 when 0); any other Pattern raises DataError 255.
void PlayAlertPattern(int16_t repeats, int16_t pattern, int16_t mode);

// --- Old-version export fields ---------------------------------------------
// Fields are separated by the byte 140 (the character U+0152 once decoded
// with Windows1252); a line may start with a separator. Field N counts from
// 1; a missing field is "". The byte 141 (U+008D) inside a field is a line
// break and reads as CR.
inline constexpr char16_t FieldSeparator = 0x0152;
QString GetSeparatedField(const QString &text, int16_t n);
// The same on the raw bytes of a line: split first, then decode each field.
QString GetSeparatedField(const QByteArray &line, int16_t n);
// Every field of a line at once, field N at index N - 1, by the same rule.
QStringList SeparatedFields(const QByteArray &line);
// YYMMDD to "MM-DD-CCYY" (YY above 75 is 19YY, else 20YY); 10 blanks for an
// empty text or blank month. Text is trimmed in place.
QString YymmddToDateText(QString &text);
// "HHMM" or "HH:MM" (24-hour) to "h:mm am"/"h:mm pm"; anything else comes
// back trimmed and unchanged. Text is trimmed in place.
QString FormatHhmmTime(QString &text);

} // namespace SharedSubs
