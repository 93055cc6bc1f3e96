#pragma once
// The settings every workstation shares, kept as rows of the Default table
// in Defaults.kv3: one text value under a keyword (at most 10 characters)
// and an index. Keywords with one value use index 0, lists 0 upward.
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class SqliteDb;

namespace sfrmCalcC2 {

// The value of the setting; "" when there is no row or its text is Null.
// Without an index the keyword's first row counts, whatever its index.
QString GetDefault(const QString &Keyword, std::optional<int16_t> Index = std::nullopt);

// Stores Text under the keyword and index with a new change number, adding
// the row (with a serial number) when there is none. Without an index the
// keyword's first row is overwritten, whatever its index, and gets index 0.
// An error while writing (a keyword too long for its column, a locked file)
// goes to the caller.
void SetDefault(const QString &Text, const QString &Keyword,
                std::optional<int16_t> Index = std::nullopt);

// The same two on the caller's own connection to Defaults.kv3 (a step off
// the window's thread, or one that must not wait the usual busy time); the
// write attaches the counter file to it.
QString GetDefaultOn(const std::shared_ptr<SqliteDb> &Defaults, const QString &Keyword,
                     std::optional<int16_t> Index = std::nullopt);
void SetDefaultOn(const std::shared_ptr<SqliteDb> &Defaults, const QString &Text,
                  const QString &Keyword, std::optional<int16_t> Index = std::nullopt);

// One setting to store: Text under Keyword and Index, as SetDefault takes
// them.
struct Setting {
    QString Text;
    QString Keyword;
    std::optional<int16_t> Index;
};
// Stores every setting as SetDefault does, in order, in ONE write: a window
// that changes several settings at once stores them whole or not at all.
// An error goes to the caller with nothing written.
void SetDefaults(const std::vector<Setting> &Settings);

// The path of Defaults.kv3, which holds the Default table.
QString DefaultsPath();

} // namespace sfrmCalcC2
