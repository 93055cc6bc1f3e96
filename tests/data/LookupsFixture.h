#pragma once
// A data folder of its own holding every data file with the tables of the
// schema definition (no rows), and a program folder whose LinkedDB.kv3
// links every table, for tests of the lookups, the settings and the caches.
#include "data/DataAccessFixture.h"
#include "data/LinkedDBFormat.h"
#include "data/schema/DBDefinition.h"
#include "data/schema/SchemaSql.h"
#include <gtest/gtest.h>

namespace LookupsFixture {
// Creates the data files in dataPath (ending in "/") and LinkedDB.kv3 in
// programFolder.
inline void MakeDataFolder(const QString &dataPath, const QString &programFolder) {
    SchemaDefinition def;
    DBDefinition::BuildSchemaDefinition(def);
    auto linked =
        SqliteDb::Open(programFolder + "/" + LinkedDBFormat::FileName, SqliteDb::OpenMode::Create);
    linked->Begin(true);
    linked->Exec(LinkedDBFormat::CreateLinkTableSql());
    for (const SchemaFile &file : def.Files) {
        auto db = SqliteDb::Open(dataPath + file.FileName, SqliteDb::OpenMode::Create);
        db->Begin(true);
        for (const SchemaTable &table : file.Tables) {
            db->Exec(SchemaSql::CreateTableSql(table));
            for (const SchemaIndex &index : table.Indexes)
                db->Exec(SchemaSql::CreateIndexSql(table, index));
            linked->Execute("INSERT INTO " + LinkedDBFormat::LinkTable + " VALUES (?, ?, ?)",
                            {Value(table.Name),
                             Value(LinkedDBFormat::ConnectOf(dataPath + file.FileName)),
                             Value(table.Name)});
        }
        db->Commit();
    }
    linked->Commit();
}

} // namespace LookupsFixture

struct LookupsDataTest : DataAccessTest {
    void SetUp() override {
        DataAccessTest::SetUp();
        LookupsFixture::MakeDataFolder(dataPath, programDir.path());
    }

    // A connection of the test's own to a data file, for setting up rows
    // and reading back what was written.
    std::shared_ptr<SqliteDb> File(const QString &name) const {
        return SqliteDb::Open(dataPath + name);
    }
    SqliteResult Rows(const QString &file, const QString &sql,
                      const std::vector<Value> &params = {}) const {
        return File(file)->Query(sql, params);
    }
    int64_t Count(const QString &file, const QString &table) const {
        return File(file)->Scalar("SELECT COUNT(*) FROM " + QuoteIdent(table)).ToInt64();
    }
    int32_t Counter(int16_t tableNum, const QString &field = "ChangeNum") const {
        Value v = File("ChgNums.kv3")
                      ->Scalar("SELECT " + field + " FROM ChgNum WHERE TableNum = ?",
                               {Value::Integer(tableNum)});
        return v.IsNull() ? 0 : v.ToLong();
    }
};
