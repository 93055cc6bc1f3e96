#pragma once
// A data folder of its own holding every data file with the tables of the
// schema definition (no rows), and a program folder whose LinkedDB.kv3
// links every table, for tests of the lookups, the settings and the caches.
#include "data/DataGlobals.h"
#include "data/LinkedDBFormat.h"
#include "data/MSAccessLayerKVT.h"
#include "data/MSAccessLayerShared.h"
#include "data/schema/DBDefinition.h"
#include "data/schema/SchemaSql.h"
#include "platform/Dialogs.h"
#include "platform/EndProgram.h"
#include "platform/Seams.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace LookupsFixture {
// Creates the data files in dataPath (ending in "/") and LinkedDB.kv3 in
// programFolder.
inline void MakeDataFolder(const QString &dataPath, const QString &programFolder)
{
    SchemaDefinition def;
    DBDefinition::BuildSchemaDefinition(def);
    auto linked = SqliteDb::Open(programFolder + "/" + LinkedDBFormat::FileName, SqliteDb::OpenMode::Create);
    linked->Begin(true);
    linked->Exec(LinkedDBFormat::CreateLinkTableSql());
    for (const SchemaFile &file : def.Files) {
        auto db = SqliteDb::Open(dataPath + file.FileName, SqliteDb::OpenMode::Create);
        db->Begin(true);
        for (const SchemaTable &table : file.Tables) {
            db->Exec(SchemaSql::CreateTableSql(table));
            for (const SchemaIndex &index : table.Indexes) db->Exec(SchemaSql::CreateIndexSql(table, index));
            linked->Execute("INSERT INTO " + LinkedDBFormat::LinkTable + " VALUES (?, ?, ?)",
                            {Value(table.Name), Value(LinkedDBFormat::ConnectOf(dataPath + file.FileName)),
                             Value(table.Name)});
        }
        db->Commit();
    }
    linked->Commit();
}

// Starts the data layer on the folders, as the program does at start-up.
inline void StartDataLayer(const QString &dataPath, const QString &programFolder)
{
    KVTGlobals::DataPath = dataPath;
    KVTGlobals::DbUserName = "S7";
    Seams::SetProgramFolder(programFolder);
    MSAccessLayerShared::InitDataLayer();
    MSAccessLayerKVT::CreateWorkspaces();
}

inline void StopDataLayer()
{
    MSAccessLayerShared::CloseAllDatabases();
    MSAccessLayerShared::CloseJetConnection(MSAccessLayerShared::LinkedDBConnection());
    KVTGlobals::DataPath.clear();
    KVTGlobals::DbUserName.clear();
    Seams::ResetAll();
}
} // namespace LookupsFixture

struct LookupsDataTest : ::testing::Test {
    QTemporaryDir dataDir;
    QTemporaryDir programDir;
    ScopedScriptedDialogs dialogs;
    QString dataPath;

    void SetUp() override
    {
        dataPath = dataDir.path() + "/";
        LookupsFixture::MakeDataFolder(dataPath, programDir.path());
        LookupsFixture::StartDataLayer(dataPath, programDir.path());
        Seams::SetSleep([](int) {});
    }
    void TearDown() override { LookupsFixture::StopDataLayer(); }

    // A connection of the test's own to a data file, for setting up rows
    // and reading back what was written.
    std::shared_ptr<SqliteDb> File(const QString &name) const { return SqliteDb::Open(dataPath + name); }
    SqliteResult Rows(const QString &file, const QString &sql, const std::vector<Value> &params = {}) const
    {
        return File(file)->Query(sql, params);
    }
    int64_t Count(const QString &file, const QString &table) const
    {
        return File(file)->Scalar("SELECT COUNT(*) FROM " + QuoteIdent(table)).ToInt64();
    }
    int32_t Counter(int16_t tableNum, const QString &field = "ChangeNum") const
    {
        Value v = File("ChgNums.kv3")->Scalar("SELECT " + field + " FROM ChgNum WHERE TableNum = ?",
                                              {Value::Integer(tableNum)});
        return v.IsNull() ? 0 : v.ToLong();
    }
};
