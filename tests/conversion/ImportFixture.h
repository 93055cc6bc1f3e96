#pragma once
// A data folder and an import folder for the imports: a new data folder
// (the current layouts, the built-in rows) or one of an older version, the
// hand-written .140 files of tests/fixtures/imports, and what each import
// showed.
#include "ConversionFixture.h"
#include "conversion/ImportRun.h"
#include "conversion/Imports.h"
#include "data/CreateDBs.h"
#include "shared/SharedVars.h"
#include <QFile>
#include <QTemporaryDir>

struct ImportTest : ConversionTest {
    QTemporaryDir importDir;
    QStringList progress;
    // The program's own lock wait, put back after a test that shortens it.
    const int m_lockWaitMs = ImportLocks::LockWaitMs;

    void SetUp() override {
        ConversionTest::SetUp();
        KVTGlobals::ImportPath = importDir.path() + "/";
        ImportRun::SetProgressObserver([this](const QString &text) { progress << text; });
    }
    void TearDown() override {
        ImportRun::SetProgressObserver(nullptr);
        ImportLocks::LockWaitMs = m_lockWaitMs;
        ImportRun::BatchMilliseconds = 1000;
        ImportRun::SpillRows = 16384;
        KVTGlobals::ImportPath.clear();
        ConversionTest::TearDown();
    }

    // The files as the program creates them, with the built-in rows.
    void NewDataFolder() {
        DBDefinition::CreateDatabasesAt(dataPath);
        CreateDBs::CreateLinkedDB(QString());
        CreateDBs::CreateDefaultRecords();
    }
    // The files of a version before 3.3a (the older layouts).
    void OlderDataFolder() {
        MakeOldFolder("3.2a");
        CreateDBs::CreateLinkedDB("3.2a");
    }

    // A fixture file copied into the import folder.
    void Fixture(const QString &name) const {
        const QString to = KVTGlobals::ImportPath + name;
        QFile::remove(to);
        ASSERT_TRUE(QFile::copy(QString(QV_FIXTURES) + "/imports/" + name, to))
            << name.toStdString();
    }
    void AllFixtures() const {
        for (const char *name :
             {"Defaults.140", "Prices.140", "Drivers.140", "Jobs.140", "Destins.140", "Clients.140",
              "Invoices.140", "Licensee.140", "SchdJobs.140"})
            Fixture(name);
    }
    // An import file of these lines: "|" is the separator (byte 140), "~"
    // the line break inside a field (byte 141); lines end with CR LF.
    void ImportFile(const QString &name, const QStringList &lines) const {
        QByteArray bytes;
        for (const QString &line : lines) {
            QByteArray l = line.toLatin1();
            l.replace('|', char(0x8C)).replace('~', char(0x8D));
            bytes += l + "\r\n";
        }
        QFile f(KVTGlobals::ImportPath + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QStringList Shown() { return dialogs->Messages(); }
};
