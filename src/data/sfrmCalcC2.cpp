#include "data/sfrmCalcC2.h"
#include "data/FindOrAddRow.h"
#include "data/MSAccessLayerKVT.h"
#include "data/MSAccessLayerShared.h"
#include <vector>

namespace sfrmCalcC2 {

namespace {
constexpr int16_t DefaultsDb = 107;
constexpr int16_t DefaultTable = 107;

// The rows of the setting, the oldest first, so that a reader and a writer
// without an index both take the same row.
QString SettingSql(const std::optional<int16_t> &index) {
    return QStringLiteral("Select * from [Default] where Keyword = ?") +
           (index ? QStringLiteral(" and [Index] = ?") : QString()) +
           QStringLiteral(" order by SerialNumber");
}

std::vector<Value> SettingParams(const QString &keyword, const std::optional<int16_t> &index) {
    std::vector<Value> params = {Value(keyword)};
    if (index)
        params.push_back(Value::Integer(*index));
    return params;
}
// The Default row of the setting, written with a new change number; added
// with a serial number when there is none.
FindOrAddRow::Steps SettingSteps(const QString &Text, const QString &Keyword,
                                 const std::optional<int16_t> &Index) {
    const int16_t index = Index.value_or(0);
    FindOrAddRow::Steps steps;
    steps.Sql = SettingSql(Index);
    steps.Params = SettingParams(Keyword, Index);
    auto write = [Text, Keyword, index](Recordset &rs, int32_t change) {
        rs.SetField("Keyword", Value(Keyword));
        rs.SetField("Index", Value::Integer(index));
        rs.SetField("Text", Value(Text));
        rs.SetField("ChangeNumber", Value::Long(change));
    };
    steps.Fill = [write](Recordset &rs, int32_t serial, int32_t change) {
        write(rs, change);
        rs.SetField("SerialNumber", Value::Long(serial));
    };
    steps.Change = write;
    return steps;
}

QString TextOf(const Recordset &rs) {
    return rs.Eof() ? QString() : NullToEmpty(rs.Field("Text"));
}
} // namespace

QString GetDefault(const QString &Keyword, std::optional<int16_t> Index) {
    Recordset rs;
    MSAccessLayerShared::OpenLinkedRS(rs, SettingSql(Index), SettingParams(Keyword, Index), false,
                                      false, true, false);
    return TextOf(rs);
}

void SetDefault(const QString &Text, const QString &Keyword, std::optional<int16_t> Index) {
    // The row is written on Defaults.kv3's own connection: a write
    // transaction on the linked connection would lock every data file it
    // attaches, the counter file among them.
    FindOrAddRow::Run(DefaultsDb, DefaultTable, SettingSteps(Text, Keyword, Index));
}

void SetDefaults(const std::vector<Setting> &Settings) {
    std::vector<FindOrAddRow::Steps> all;
    for (const Setting &s : Settings)
        all.push_back(SettingSteps(s.Text, s.Keyword, s.Index));
    FindOrAddRow::RunAll(DefaultsDb, DefaultTable, all);
}

QString GetDefaultOn(const std::shared_ptr<SqliteDb> &Defaults, const QString &Keyword,
                     std::optional<int16_t> Index) {
    Recordset rs;
    rs.Open(Defaults, SettingSql(Index), SettingParams(Keyword, Index),
            Recordset::CursorType::ForwardOnly, Recordset::LockType::ReadOnly);
    return TextOf(rs);
}

void SetDefaultOn(const std::shared_ptr<SqliteDb> &Defaults, const QString &Text,
                  const QString &Keyword, std::optional<int16_t> Index) {
    FindOrAddRow::RunOn(Defaults, DefaultTable, SettingSteps(Text, Keyword, Index));
}

QString DefaultsPath() {
    return MSAccessLayerKVT::DatabasePath(DefaultsDb);
}

} // namespace sfrmCalcC2
