#pragma once
// A data folder and a program folder of their own for each test, the data
// layer started fresh, boxes scripted and log lines collected.
#include "data/DataGlobals.h"
#include "data/MSAccessLayerShared.h"
#include "platform/Dialogs.h"
#include "platform/Log.h"
#include "platform/Seams.h"
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

struct DataFolderTest : ::testing::Test {
    QTemporaryDir dataDir;
    QTemporaryDir programDir;
    ScopedScriptedDialogs dialogs;
    QStringList logged;
    QString dataPath;

    void SetUp() override
    {
        dataPath = dataDir.path() + "/";
        KVTGlobals::DataPath = dataPath;
        Seams::SetProgramFolder(programDir.path());
        MSAccessLayerShared::InitDataLayer();
        PlatformLog::SetSink([this](const QString &line) { logged << line; });
    }
    void TearDown() override
    {
        MSAccessLayerShared::CloseAllDatabases();
        MSAccessLayerShared::CloseJetConnection(MSAccessLayerShared::LinkedDBConnection());
        PlatformLog::SetSink(nullptr);
        KVTGlobals::DataPath.clear();
        Seams::ResetAll();
    }
    QString DataFile(const QString &name) const { return dataPath + name; }
};
