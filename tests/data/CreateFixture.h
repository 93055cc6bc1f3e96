#pragma once
// The data access fixture (own data and program folders, the layer started
// fresh, boxes scripted) with the log lines collected.
#include "DataAccessFixture.h"
#include "platform/Log.h"
#include <QStringList>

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
