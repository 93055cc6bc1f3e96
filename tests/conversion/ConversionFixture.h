#pragma once
// A data folder of an older data version (the layouts before 3.3a) with the
// real 3.3a conversion installed, and a small builder of old rows.
#include "conversion/DBConvert33a.h"
#include "data/VersionUpgradeFixture.h"
#include <QStringList>
#include <utility>

// Short forms of the values old rows are built from.
namespace OldValues {
inline Value L(int32_t v) {
    return Value::Long(v);
}
inline Value D(double v) {
    return Value::Dbl(v);
}
inline Value T(const char *v) {
    return Value(QString(v));
}
inline const Value Yes = Value::Bool(true);
} // namespace OldValues

struct ConversionTest : VersionFolderTest {
    using FieldValues = std::vector<std::pair<QString, Value>>;

    void SetUp() override {
        VersionFolderTest::SetUp();
        DBConvert33a::Install();
    }
    void TearDown() override {
        DBConvert33a::SetStepObserver(nullptr);
        VersionFolderTest::TearDown();
    }

    // The files of an older version, stamped with it (none when empty).
    void MakeOldFolder(const QString &version, const QString &path = QString()) {
        LegacyLayout::CreateFiles(path.isEmpty() ? dataPath : path, version);
        if (!version.isEmpty() && path.isEmpty())
            StoreVersion(version);
    }
    void Insert(const QString &file, const QString &table, const FieldValues &fields) const {
        QStringList names, marks;
        std::vector<Value> params;
        for (const auto &[name, value] : fields) {
            names << QuoteIdent(name);
            marks << "?";
            params.push_back(value);
        }
        Run(file,
            "INSERT INTO " + QuoteIdent(table) + " (" + names.join(", ") + ") VALUES (" +
                marks.join(", ") + ")",
            params);
    }
    int32_t settingSerial = 0;
    // A Default row, its serial number from a running count.
    void Setting(const QString &keyword, int16_t index, const QString &text) {
        const int32_t serial = ++settingSerial;
        Insert("Defaults.kv3", "Default",
               {{"Keyword", Value(keyword)},
                {"Index", Value::Integer(index)},
                {"Text", Value(text)},
                {"SerialNumber", Value::Long(serial)},
                {"ChangeNumber", Value::Long(serial)}});
    }
    // Each row of a query as its columns' SQL literals joined by "|".
    QStringList Rows(const QString &file, const QString &columns, const QString &rest) const {
        QStringList quoted;
        // Numbers in one form whether SQLite holds them as integer or real.
        for (const QString &c : columns.split(','))
            quoted << QString("CASE WHEN typeof(%1) IN ('integer', 'real') THEN printf('%.10g', "
                              "%1) ELSE quote(%1) END")
                          .arg(c.trimmed());
        QStringList out;
        SqliteResult r = SqliteDb::Open(DataFile(file))
                             ->Query("SELECT " + quoted.join(" || '|' || ") + " " + rest);
        for (const auto &row : r.rows)
            out << row[0].ToText();
        return out;
    }
};
