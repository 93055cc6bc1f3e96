#pragma once
// What the two import benchmarks share: a new data folder, a generated
// .140 file, and the plain bulk insert the imports are measured against
// (the same rows, read back from the imported tables, into the same tables
// of another new data folder, one prepared statement per table, all in one
// transaction).
#include "BenchMain.h"
#include "data/CreateDBs.h"
#include "data/DBStructure.h"
#include "data/DataGlobals.h"
#include "data/MSAccessLayerKVT.h"
#include "data/MSAccessLayerShared.h"
#include "data/SqliteDb.h"
#include "data/schema/DBDefinition.h"
#include "platform/Dialogs.h"
#include "shared/SharedVars.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <sqlite3.h>

struct ImportBenchFolder {
    QTemporaryDir data, import;
    ImportBenchFolder() {
        KVTGlobals::DataPath = data.path() + "/";
        KVTGlobals::ImportPath = import.path() + "/";
        KVTGlobals::DbUserName = "S1";
        MSAccessLayerShared::InitDataLayer();
        MSAccessLayerKVT::CreateWorkspaces();
        DBDefinition::CreateDatabasesAt(KVTGlobals::DataPath);
        CreateDBs::CreateLinkedDB(QString());
        CreateDBs::CreateDefaultRecords();
    }
    ~ImportBenchFolder() {
        MSAccessLayerShared::CloseAllDatabases();
        MSAccessLayerShared::CloseJetConnection(MSAccessLayerShared::LinkedDBConnection());
    }
    // Lines of "|"-separated fields written with the byte 140 between them.
    void Write(const QString &name, const QStringList &lines) const {
        QByteArray bytes;
        for (const QString &line : lines)
            bytes += line.toLatin1().replace('|', char(0x8C)) + "\r\n";
        QFile f(KVTGlobals::ImportPath + name);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
};

// Seconds to insert every row of Tables in FromFile into the same tables
// of ToFile: one prepared statement per table, one transaction.
inline double BulkInsertSeconds(const QString &fromFile, const QString &toFile,
                                const QStringList &tables) {
    struct TableRows {
        QByteArray sql;
        SqliteResult rows;
    };
    std::vector<TableRows> all;
    auto from = SqliteDb::Open(fromFile);
    for (const QString &table : tables) {
        SqliteResult rows = from->Query("SELECT * FROM " + QuoteIdent(table));
        QStringList names, marks;
        for (const SqliteColumn &c : rows.columns) {
            names << QuoteIdent(c.name);
            marks << "?";
        }
        all.push_back({("INSERT INTO " + QuoteIdent(table) + " (" + names.join(", ") +
                        ") VALUES (" + marks.join(", ") + ")")
                           .toUtf8(),
                       std::move(rows)});
    }
    from->Close();
    QElapsedTimer timer;
    timer.start();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(toFile).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const TableRows &t : all) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, t.sql.constData(), -1, &st, nullptr);
        for (const auto &row : t.rows.rows) {
            for (size_t i = 0; i < row.size(); ++i) {
                const Value &v = row[i];
                const int at = int(i) + 1;
                switch (v.type()) {
                case Value::Type::Null:
                    sqlite3_bind_null(st, at);
                    break;
                case Value::Type::Text: {
                    const QByteArray text = v.ToText().toUtf8();
                    sqlite3_bind_text(st, at, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                    break;
                }
                case Value::Type::Double:
                case Value::Type::Date:
                case Value::Type::Currency:
                    sqlite3_bind_double(st, at, v.ToDouble());
                    break;
                default:
                    sqlite3_bind_int64(st, at, v.ToInt64());
                    break;
                }
            }
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return timer.nsecsElapsed() / 1e9;
}

// One measured run: Lines written to File and imported by Import into a
// new data folder, then the plain bulk insert of the imported rows of
// Tables (in DataFile) into another new data folder. Both rates count the
// file's lines (a job with its stops and line items is one), side by side,
// and their ratio.
inline void MeasureAgainstBulkInsert(benchmark::State &state, const QString &file,
                                     const QStringList &lines, const std::function<void()> &import,
                                     const QString &dataFile, const QStringList &tables) {
    ImportBenchFolder imported;
    imported.Write(file, lines);
    QElapsedTimer timer;
    timer.start();
    import();
    const double importSeconds = timer.nsecsElapsed() / 1e9;
    const QString importedFile = KVTGlobals::DataPath + dataFile;
    MSAccessLayerShared::CloseAllDatabases();

    ImportBenchFolder plain;
    const double bulkSeconds =
        BulkInsertSeconds(importedFile, KVTGlobals::DataPath + dataFile, tables);
    const double n = double(lines.size());
    state.counters["import_rows_per_s"] = n / importSeconds;
    state.counters["bulk_rows_per_s"] = n / bulkSeconds;
    state.counters["import_to_bulk"] = bulkSeconds / importSeconds;
}

// The benchmarks' program: offscreen windows (the wait window), boxes
// answered by default.
inline int RunImportBenchmarks(int argc, char **argv) {
    return RunBenchmarks(argc, argv, BenchApp::Windows);
}
