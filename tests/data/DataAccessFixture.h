#pragma once
// The fixtures of the data access tests:
// - DataAccessTest: a data folder and a program folder of their own, the
//   layer started fresh, boxes scripted and pauses skipped;
// - DataFolderTest: the same with the log lines collected;
// - LookupsDataTest: the same with every data file of the schema
//   definition created (no rows) and LinkedDB.kv3 linking every table.
#include "data/CreateDBs.h"
#include "data/DBStructure.h"
#include "data/DataGlobals.h"
#include "data/LinkedDBFormat.h"
#include "data/MSAccessLayerKVT.h"
#include "data/MSAccessLayerShared.h"
#include "data/OpenConnections.h"
#include "data/SqliteDb.h"
#include "platform/Dialogs.h"
#include "platform/EndProgram.h"
#include "platform/Log.h"
#include "platform/Seams.h"
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <utility>
#include <vector>

// Readable failure messages for names and lists of names.
inline void PrintTo(const QString &s, std::ostream *os) {
    *os << '"' << s.toStdString() << '"';
}

struct DataAccessTest : ::testing::Test {
    QTemporaryDir dataDir;
    QTemporaryDir programDir;
    ScopedScriptedDialogs dialogs;
    QString dataPath;

    void SetUp() override {
        dataPath = dataDir.path() + "/";
        KVTGlobals::DataPath = dataPath;
        KVTGlobals::DbUserName = "S7";
        Seams::SetProgramFolder(programDir.path());
        Seams::SetSleep([](int) {});
        Seams::SetRandom([] { return 0.0; }); // lock delay 90 ms
        MSAccessLayerShared::InitDataLayer();
        MSAccessLayerKVT::CreateWorkspaces();
    }
    void TearDown() override {
        MSAccessLayerShared::CloseAllDatabases();
        MSAccessLayerShared::CloseJetConnection(MSAccessLayerShared::LinkedDBConnection());
        MSAccessLayerKVT::SetWaitWindow(nullptr);
        KVTGlobals::DataPath.clear();
        KVTGlobals::DbUserName.clear();
        KVTGlobals::DebugMode = false;
        Seams::ResetAll();
    }

    QString DataFile(const QString &name) const { return dataPath + name; }

    // A connection of the test's own to a data file, for setting up rows
    // and reading back what was written; a write it holds is another
    // workstation's.
    std::shared_ptr<SqliteDb> File(const QString &name) const {
        auto db = SqliteDb::Open(DataFile(name));
        OpenConnections::PlaysAnotherWorkstation(*db);
        return db;
    }
    SqliteResult Rows(const QString &file, const QString &sql,
                      const std::vector<Value> &params = {}) const {
        return File(file)->Query(sql, params);
    }
    int64_t Count(const QString &file, const QString &table) const {
        return File(file)->Scalar("SELECT COUNT(*) FROM " + QuoteIdent(table)).ToInt64();
    }
    // A counter of ChgNums.kv3 (ChangeNum or SerialNum); 0 without its row.
    int32_t Counter(int16_t tableNum, const QString &field = "ChangeNum") const {
        Value v = File("ChgNums.kv3")
                      ->Scalar("SELECT " + field + " FROM ChgNum WHERE TableNum = ?",
                               {Value::Integer(tableNum)});
        return v.IsNull() ? 0 : v.ToLong();
    }

    // Creates a data file holding the statements' tables and rows.
    void MakeFile(const QString &path, const std::vector<QString> &statements) const {
        auto db = SqliteDb::Open(path, SqliteDb::OpenMode::Create);
        for (const QString &sql : statements)
            db->Exec(sql);
    }
    void MakeChgNums(const std::vector<QString> &rows = {}) const {
        std::vector<QString> sql;
        for (const QString &s : MSAccessLayerShared::ChgNumsCreateSql())
            sql.push_back(s);
        sql.insert(sql.end(), rows.begin(), rows.end());
        MakeFile(DataFile("ChgNums.kv3"), sql);
    }
    // LinkedDB.kv3 in the program folder, linking (table, data file) pairs.
    void MakeLinkedDB(const std::vector<std::pair<QString, QString>> &links) const {
        auto db = SqliteDb::Open(MSAccessLayerShared::LinkedDBPath(), SqliteDb::OpenMode::Create);
        db->Exec(LinkedDBFormat::CreateLinkTableSql());
        for (const auto &[table, file] : links)
            db->Execute(
                "INSERT INTO " + LinkedDBFormat::LinkTable + " VALUES (?, ?, ?)",
                {Value(table), Value(LinkedDBFormat::ConnectOf(dataPath + file)), Value(table)});
    }
};

struct DataFolderTest : DataAccessTest {
    QStringList logged;

    void SetUp() override {
        DataAccessTest::SetUp();
        PlatformLog::SetSink([this](const QString &line) { logged << line; });
    }
    void TearDown() override {
        PlatformLog::SetSink(nullptr);
        DataAccessTest::TearDown();
    }
};

struct LookupsDataTest : DataAccessTest {
    void SetUp() override {
        DataAccessTest::SetUp();
        DBDefinition::CreateDatabasesAt(dataPath);
        CreateDBs::CreateLinkedDB(QString());
    }
};

// The text of a ProgramEnded raised by f; empty when f returned.
template <class F> QString EndedWith(F f) {
    try {
        f();
    } catch (const ProgramEnded &e) {
        return e.Text;
    }
    return QString();
}
