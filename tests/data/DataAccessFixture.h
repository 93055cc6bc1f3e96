#pragma once
// A data folder and a program folder of their own for each data access
// test, the layer started fresh, boxes scripted and pauses skipped.
#include "data/DataGlobals.h"
#include "data/LinkedDBFormat.h"
#include "data/MSAccessLayerKVT.h"
#include "data/MSAccessLayerShared.h"
#include "platform/Dialogs.h"
#include "platform/EndProgram.h"
#include "platform/Seams.h"
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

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

// The text of a ProgramEnded raised by f; empty when f returned.
template <class F> QString EndedWith(F f) {
    try {
        f();
    } catch (const ProgramEnded &e) {
        return e.Text;
    }
    return QString();
}
