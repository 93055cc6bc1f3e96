/*
 * Compares the version stored in Defaults.kv3 with the program's at start-up and, when the data is
 * older, runs the upgrade and then appends the new version row. The other procedures are building
 * blocks for upgrade steps: schema repair of the live folder and backup sets, a page-by-page file
 * copy, and the priority conversion. Writes go through HeldFile::RunWrite, so their bodies may run
 * more than once. Two hooks held in function-local statics let higher layers supply the wait
 * window and the 3.3a conversion, and must be installed before a step needs them.
 */
#include "data/KVTIndex.h"
#include "data/DBStructure.h"
#include "data/DataGlobals.h"
#include "data/HeldFile.h"
#include "data/MSAccessLayerShared.h"
#include "data/SqliteDb.h"
#include "data/UpgradeDatabase.h"
#include "data/WriteTransaction.h"
#include "platform/Dialogs.h"
#include "platform/EndProgram.h"
#include "platform/Value.h"
#include <QFileInfo>
#include <sqlite3.h>

namespace KVTIndex {
namespace {
const QString CRLF = QStringLiteral("\r\n");

WaitWindowFn &WaitHook() {
    static WaitWindowFn fn;
    return fn;
}

ConvertTo33aFn &ConvertHook() {
    static ConvertTo33aFn fn;
    return fn;
}

QString DefaultsPath() {
    return KVTGlobals::DataPath + "Defaults.kv3";
}

QString BackupFolder(int n) {
    return KVTGlobals::DataPath + "LiveBac" + QString::number(n) + "/";
}

// Copies the whole database src over dst, page by page, under SQLite's own
// locks, so a reader of either file never sees half a copy.
void BackupInto(SqliteDb &src, SqliteDb &dst) {
    // The destination comes first in this call, and SQLite records backup errors on the
    // destination connection, so both throws read dst.
    sqlite3_backup *b = sqlite3_backup_init(dst.Handle(), "main", src.Handle(), "main");
    if (!b)
        ThrowSqlite(dst.Handle(), sqlite3_errcode(dst.Handle()), "CopyFileToLiveBac");
    // -1 asks for all remaining pages in one step, so only SQLITE_DONE means a full copy; a busy
    // or locked result is raised, not retried.
    int rc = sqlite3_backup_step(b, -1);
    // Finishing comes before the check so that the backup object is released on failure too.
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE)
        ThrowSqlite(dst.Handle(), rc, "CopyFileToLiveBac");
}
} // namespace

// "3.4f" sorts before "3.5a" at the third character, so the letter is not reached. Numbers are not
// compared as numbers: "3.10a" would sort before "3.4f".
bool IsOlderVersion(const QString &a, const QString &b) {
    // QString's operator< compares UTF-16 code units: plain character codes,
    // no locale, a leading part sorting first.
    return a < b;
}

void GetDataVersion(QString &Version) {
    MSAccessLayerShared::DbPtr conn;
    Recordset rs;
    MSAccessLayerShared::OpenJetADO_RS(rs,
                                       "Select VersionNum from Version Order by RecordNumber DESC",
                                       false, false, true, false, conn, DefaultsPath());
    // Descending order puts the highest RecordNumber first, so one row is enough.
    Version = rs.Eof() ? QString() : NullToEmpty(rs.Field("VersionNum"));
    rs.Close();
    MSAccessLayerShared::CloseJetConnection(conn);
}

QString GetDataVersion() {
    QString v;
    GetDataVersion(v);
    return v;
}

void SetDataVersion(const QString &VersionNum) {
    MSAccessLayerShared::DbPtr conn;
    Recordset rs;
    // No row can have both record numbers, so this opens an empty recordset that serves only to
    // add a row. It also fills conn, which the transaction below uses.
    MSAccessLayerShared::OpenJetADO_RS(
        rs, "Select * from Version where RecordNumber=1 and RecordNumber=2", false, false, false,
        false, conn, DefaultsPath());
    // One write, run again whole should its commit be refused.
    HeldFile::RunWrite([&] {
        WriteTransaction tx(*conn);
        // RecordNumber is not set here; the new version is read back only if its row gets the
        // highest one.
        rs.AddNew();
        rs.SetField("VersionNum", Value(VersionNum));
        rs.SetField("CurrentDate", Value::Date(DayCount::Today()));
        rs.Update();
        tx.Commit();
    });
    rs.Close();
    MSAccessLayerShared::CloseJetConnection(conn);
}

QString NewerDataMessage(const QString &DataVersion) {
    return "Your KVT data is on Version " + DataVersion + " which is a newer version than this" +
           CRLF + "copy of KVT.  Most likely, another user on your network has an update" + CRLF +
           "to KVT that you have not installed.  Please check with your network" + CRLF +
           "supervisor to see if this is the case." + CRLF + CRLF +
           "We have to close KVT now to protect your data!" + CRLF;
}

void CheckDataVersion(const QString &ProgramVersion) {
    const QString dataVersion = GetDataVersion();
    if (IsOlderVersion(ProgramVersion, dataVersion))
        EndProgram(NewerDataMessage(dataVersion), QString(), Msg::OKOnly);
    if (IsOlderVersion(dataVersion, ProgramVersion)) {
        CreateDBs::UpgradeDatabase(dataVersion);
        // Stamped last: if the upgrade throws, the old version stays and the next start upgrades
        // again.
        SetDataVersion(ProgramVersion);
    }
    DBDefinition::ValidateDatabase(KVTGlobals::DataPath, false);
}

void UpgradeToVersion(const QString &Version) {
    // The backup sets need the same new fields as the live files, because a live backup pass stops
    // at the first row to copy when the set lacks a copied field.
    DBDefinition::RepairDatabase(KVTGlobals::DataPath, Version, false);
    for (int n = 1; n <= 2; ++n) {
        const QString folder = BackupFolder(n);
        if (QFileInfo::exists(folder + "Jobs.kv3"))
            DBDefinition::RepairDatabase(folder, Version, false);
    }
}

void CopyFileToLiveBac(int16_t N, const QString &BaseName) {
    const QString source = KVTGlobals::DataPath + BaseName + ".kv3";
    const QString target = BackupFolder(N) + BaseName + ".kv3";
    // Both connections are local to the try block, so they are released before the message box
    // opens.
    try {
        auto src = SqliteDb::Open(source);
        auto dst = SqliteDb::Open(target, SqliteDb::OpenMode::Create);
        BackupInto(*src, *dst);
    } catch (const DataError &e) {
        Dialogs::MsgBox("Copy file... " + CRLF + source + CRLF + " to " + CRLF + target + CRLF +
                            "Failed!  " + e.Description,
                        Msg::OKOnly, "Copy LiveBac File Failure");
    }
}

void ConvertPriorities() {
    WaitWindow(1, "Converting Priorities...");
    auto db = SqliteDb::Open(KVTGlobals::DataPath + "Prices.kv3");
    // One write, its numbers taken inside it, run again whole should its
    // commit be refused.
    HeldFile::RunWrite([&] {
        WriteTransaction tx(*db, WithCounters{});
        // The rows are read into memory inside the transaction, so the updates below cannot
        // disturb the loop and a rerun starts from current data.
        const SqliteResult rows =
            db->Query("SELECT rowid, Active, WebEnabled FROM Priority ORDER BY rowid");
        for (const std::vector<Value> &row : rows.rows) {
            // A row already active and web-enabled stays as it is: a change
            // number marks a change, and the built-in rows keep their own.
            if (NullToZero(row[1]) != 0 && NullToZero(row[2]) != 0)
                continue;
            // The live backup selects rows by change number, so each altered row takes its own:
            // five rows with two already set take three numbers.
            const int32_t change = MSAccessLayerShared::TakeChangeNumbersIn(*db, 114, 1);
            db->Execute(
                "UPDATE Priority SET ChangeNumber = ?, Active = ?, WebEnabled = ? WHERE rowid = ?",
                {Value::Long(change), Value::Bool(true), Value::Bool(true), row[0]});
        }
        tx.Commit();
    });
}

void SetWaitWindow(WaitWindowFn fn) {
    WaitHook() = std::move(fn);
}

void WaitWindow(int Action, const QString &Text) {
    if (WaitHook())
        WaitHook()(Action, Text);
}

void SetConvertTo33a(ConvertTo33aFn fn) {
    ConvertHook() = std::move(fn);
}
// Returns the stored hook itself, so a later install shows through the reference; calling it while
// empty throws std::bad_function_call.
const ConvertTo33aFn &ConvertTo33a() {
    return ConvertHook();
}

} // namespace KVTIndex
