#pragma once
// The data access fixture (own data and program folders, the layer started
// fresh, boxes scripted) with the log lines collected.
#include "DataAccessFixture.h"
#include "platform/Log.h"
#include <QStringList>
#include <ostream>

// Readable failure messages for names and lists of names.
inline void PrintTo(const QString &s, std::ostream *os) {
    *os << '"' << s.toStdString() << '"';
}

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
