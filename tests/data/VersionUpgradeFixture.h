#pragma once
// A data folder for the data-version check and the upgrade steps: files of
// the present layout or of an older one, a stored version, the steps that
// ran (from the log) and the files' bytes for "nothing was written".
#include "DataAccessFixture.h"
#include "FolderSnapshot.h"
#include "data/DBStructure.h"
#include "data/KVTIndex.h"
#include "data/schema/LegacyLayout.h"
#include <QDir>
#include <QFile>
#include <map>

struct VersionFolderTest : DataFolderTest {
    ScopedEndProgramThrows endThrows;

    void TearDown() override {
        KVTIndex::SetConvertTo33a(nullptr);
        KVTIndex::SetWaitWindow(nullptr);
        DataFolderTest::TearDown();
    }

    void Run(const QString &file, const QString &sql, const std::vector<Value> &params = {}) const {
        SqliteDb::Open(DataFile(file))->Execute(sql, params);
    }
    Value Scalar(const QString &file, const QString &sql,
                 const std::vector<Value> &params = {}) const {
        return SqliteDb::Open(DataFile(file))->Scalar(sql, params);
    }
    void StoreVersion(const QString &version) const {
        Run("Defaults.kv3", "INSERT INTO Version (VersionNum, CurrentDate) VALUES (?, 1)",
            {Value(version)});
    }
    int64_t VersionRows() const {
        return int64_t(Scalar("Defaults.kv3", "SELECT count(*) FROM Version").ToDouble());
    }
    QStringList Columns(const QString &file, const QString &table) const {
        QStringList out;
        for (const SqliteColumn &c : SqliteDb::Open(DataFile(file))->TableColumns(table))
            out << c.name;
        return out;
    }
    // The version of every step that ran, from the log.
    QStringList StepsRun() const {
        QStringList out;
        for (const QString &line : logged)
            if (line.startsWith("Upgrade step "))
                out << line.mid(13, 4);
        return out;
    }
    // Every file of the data folder with a hash of its bytes.
    std::map<QString, QByteArray> Snapshot() const { return FolderSnapshot(dataPath); }
};
