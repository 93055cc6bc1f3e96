/*
 * Brings data files written by an older version up to date by running, in table order, each step
 * newer than the starting version. UpgradeDatabase picks the steps and RunStep dispatches on the
 * version text: the early ones add fields and indexes or rename a field here, the later ones hand
 * over to KVTIndex. Changes made here go through StepFile, which gives each one its own
 * transaction, so a failed upgrade keeps what was already committed and can be run again. The
 * label of the current step is shared state, set before the work it names because the failure
 * message reads it.
 */
#include "data/UpgradeDatabase.h"
#include "data/DataGlobals.h"
#include "data/KVTIndex.h"
#include "data/MSAccessLayerKVT.h"
#include "data/MSAccessLayerShared.h"
#include "data/MSysSchema.h"
#include "data/SqliteDb.h"
#include "data/schema/LegacyLayout.h"
#include "data/schema/SchemaSql.h"
#include "platform/Dialogs.h"
#include "platform/EndProgram.h"
#include "platform/Log.h"
#include <QFileInfo>
#include <functional>

namespace CreateDBs {
namespace {
const QString CRLF = QStringLiteral("\r\n");

// The label of the step in progress; the failure message names it.
QString g_stepLabel;

// Runs one action of a step: a field or an index that is there already is
// no failure, so a step can be applied again to files that have it.
void Action(const std::function<void()> &action) {
    try {
        action();
    } catch (const DataError &e) {
        // Only these two errors count as done already; a missing file, a lock or anything else
        // goes on up and stops the upgrade.
        if (e.Number == ErrNo::FieldExists || e.Number == ErrNo::IndexExists)
            return;
        throw;
    }
}

// A data file opened into a free database handle for the actions of one
// step; the handle is freed when the step is done with the file. Each
// action runs in a transaction of its own with its metadata, so no element
// is left without its record.
class StepFile {
  public:
    // Open never creates a file here, so a missing one raises an error, and it does so outside
    // Action, where nothing excuses it.
    explicit StepFile(const QString &path) {
        MSAccessLayerShared::GetFreeDBHandle(m_handle);
        try {
            MSAccessLayerShared::DBHandles(m_handle) = SqliteDb::Open(path);
        } catch (...) {
            // The destructor does not run for an object whose constructor threw, so the handle has
            // to be freed here or it would stay taken.
            MSAccessLayerShared::CloseDBHandle(m_handle);
            throw;
        }
    }
    ~StepFile() { MSAccessLayerShared::CloseDBHandle(m_handle); }
    StepFile(const StepFile &) = delete;
    StepFile &operator=(const StepFile &) = delete;

    void Action(const std::function<void(SqliteDb &)> &change) {
        SqliteDb &db = *MSAccessLayerShared::DBHandles(m_handle);
        // The tolerant Action wraps the transaction, so the rollback is finished before an "exists
        // already" error is dropped. The qualified name is needed because the member of the same
        // name hides the outer function.
        CreateDBs::Action([&] {
            // Begin stays outside the try: if it fails there is no transaction to roll back. A
            // failing Commit does reach the rollback.
            db.Begin();
            try {
                change(db);
                db.Commit();
            } catch (...) {
                db.Rollback();
                throw;
            }
        });
    }

  private:
    int16_t m_handle = 0;
};

// The SQL builders take a whole table description, but adding one field or index to an existing
// table needs only its name.
SchemaTable Named(const QString &table) {
    SchemaTable t;
    t.Name = table;
    return t;
}

void AddField(SqliteDb &db, const QString &table, const SchemaField &field) {
    // The column comes first: when it exists already this throws, and the metadata record is not
    // written again.
    db.Exec(SchemaSql::AddColumnSql(Named(table), field));
    MSysSchema::WriteField(db, table, field);
}

void AddIndex(SqliteDb &db, const QString &table, const SchemaIndex &index) {
    db.Exec(SchemaSql::CreateIndexSql(Named(table), index));
    MSysSchema::WriteIndex(db, table, index);
}

// Appends the fields an old version added to one table of one file.
void AddFieldsOf(const QString &path, const QString &table, const QString &version) {
    // One open file serves all the fields, but each has its own transaction. If the second of
    // three fields is there already, the first and third are still added.
    StepFile file(path);
    for (const SchemaField &f : LegacyLayout::FieldsAddedBy(table, version))
        file.Action([&](SqliteDb &db) { AddField(db, table, f); });
}

void RenameSpareField() {
    for (const LegacyLayout::Rename &r : LegacyLayout::Renames()) {
        // The try sits inside the loop, so a rename that fails does not keep the next one from
        // being tried.
        try {
            StepFile file(KVTGlobals::DataPath + "Clients.kv3");
            file.Action([&](SqliteDb &db) {
                db.Exec("ALTER TABLE " + QuoteIdent(r.Table) + " RENAME COLUMN " +
                        QuoteIdent(r.OldName) + " TO " + QuoteIdent(r.NewName));
                // The metadata follows the field to its new name.
                if (db.TableExists(MSysSchema::TableName))
                    db.Execute("UPDATE " + MSysSchema::TableName +
                                   " SET ElementName = ? WHERE ElementKind = 'Field' AND TableName "
                                   "= ? AND "
                                   "ElementName = ?",
                               {Value(r.NewName), Value(r.Table), Value(r.OldName)});
            });
        } catch (const DataError &) {
            // The field may be gone already (renamed by an earlier run).
        }
    }
}

void AddJobIndexes() {
    const std::vector<SchemaIndex> added = LegacyLayout::IndexesAddedBy("Job", "3.1j");
    StepFile file(KVTGlobals::DataPath + "Jobs.kv3");
    for (const QString name : {"DateTimeDropped", "ClientNumber"}) {
        // The label is narrowed to the index being built, so a failure reads "Jobs - ClientNumber
        // Index" rather than the step's general label.
        g_stepLabel = "Jobs - " + name + " Index";
        for (const SchemaIndex &ix : added)
            if (ix.Name == name)
                file.Action([&](SqliteDb &db) { AddIndex(db, "Job", ix); });
    }
}

void AddAcceptedByField() {
    const QString base = QStringLiteral("Clients - Is Accepted By On Invoice");
    const QStringList folders = {KVTGlobals::DataPath, KVTGlobals::DataPath + "LiveBac1/",
                                 KVTGlobals::DataPath + "LiveBac2/"};
    for (int i = 0; i < folders.size(); ++i) {
        g_stepLabel = base + CRLF + folders[i];
        // Only the two backup folders may lack the file. The main folder, at index 0, is never
        // skipped, so a missing Clients.kv3 there raises an error.
        if (i > 0 && !QFileInfo::exists(folders[i] + "Clients.kv3"))
            continue;
        AddFieldsOf(folders[i] + "Clients.kv3", "Client", "3.2a");
    }
}

void ConvertTo33a(const QString &FromVersion) {
    const KVTIndex::ConvertTo33aFn &convert = KVTIndex::ConvertTo33a();
    if (!convert)
        throw DataError(ErrNo::Generic, "The conversion to data version 3.3a is not available.");
    // An empty starting version means there is no data to carry over; the conversion is told so,
    // and the backup copies below are then left alone.
    bool hasData = !FromVersion.isEmpty();
    convert(hasData);
    // Handles the conversion may have left open are closed before its files are copied.
    MSAccessLayerShared::CloseAllDatabases();
    if (FromVersion.isEmpty())
        return;
    static const char *const files[] = {"ChgNums",  "Clients", "Defaults", "Dests",   "Drivers",
                                        "Invoices", "Jobs",    "Prices",   "SchdJobs"};
    for (int16_t n = 1; n <= 2; ++n) {
        // Jobs.kv3 stands for the whole backup folder: without it none of the nine files is copied
        // there.
        if (!QFileInfo::exists(KVTGlobals::DataPath + "LiveBac" + QString::number(n) + "/Jobs.kv3"))
            continue;
        KVTIndex::WaitWindow(1, "Copying Files to LiveBac" + QString::number(n));
        for (const char *file : files)
            KVTIndex::CopyFileToLiveBac(n, file);
    }
}

void RunStep(const UpgradeStep &step, const QString &FromVersion) {
    const QString &v = step.Version;
    if (v == "3.1d")
        RenameSpareField();
    else if (v == "3.1g")
        AddFieldsOf(KVTGlobals::DataPath + "SchdJobs.kv3", "ScheduledJob", v);
    else if (v == "3.1j")
        AddJobIndexes();
    else if (v == "3.1n")
        AddFieldsOf(KVTGlobals::DataPath + "Jobs.kv3", "Job", v);
    else if (v == "3.2a")
        AddAcceptedByField();
    else if (v == "3.3a")
        ConvertTo33a(FromVersion);
    else {
        // Any version without a branch above lands here, at present 3.3d, 3.4a, 3.4b and 3.4c, so
        // a step added to the table needs either a branch or support in KVTIndex.
        KVTIndex::UpgradeToVersion(v);
        // A field or index found by the priority conversion abandons only
        // the rest of that conversion.
        if (v == "3.4c")
            Action(KVTIndex::ConvertPriorities);
    }
}
} // namespace

const std::vector<UpgradeStep> &UpgradeSteps() {
    // The order is the order of execution, so a new step belongs at the end. Each version text
    // must match the one RunStep compares with.
    static const std::vector<UpgradeStep> steps = {
        {"3.1d", "Change Spare to Discount Run Only"},
        {"3.1g", "Scheduled Jobs - Add Manual Pricing Flags"},
        {"3.1j", "Jobs - DateTimeDropped Index"},
        {"3.1n", "Jobs - Surcharge Fields"},
        {"3.2a", "Clients - Is Accepted By On Invoice"},
        {"3.3a", "Convert Database to 3.3a"},
        {"3.3d", "Convert Database to 3.3d"},
        {"3.4a", "Convert Database to 3.4a"},
        {"3.4b", "Convert Database to 3.4b"},
        {"3.4c", "Convert Database to 3.4c"},
    };
    return steps;
}

// Uses the same test as UpgradeDatabase, so it lists what that would run. Starting from 3.4b, only
// 3.4c remains.
std::vector<QString> StepsAfter(const QString &FromVersion) {
    std::vector<QString> out;
    for (const UpgradeStep &s : UpgradeSteps())
        if (KVTIndex::IsOlderVersion(FromVersion, s.Version))
            out.push_back(s.Version);
    return out;
}

void UpgradeDatabase(const QString &FromVersion) {
    MSAccessLayerKVT::ScopedWaitWindow wait(
        [](int action, const QString &text, bool &) { KVTIndex::WaitWindow(action, text); },
        "Adding/Checking Indexes in Databases");
    MSAccessLayerShared::CloseAllDatabases();
    g_stepLabel.clear();
    try {
        for (const UpgradeStep &step : UpgradeSteps()) {
            // Compared with the starting version throughout, not with the last step done, so every
            // later step runs in one pass.
            if (!KVTIndex::IsOlderVersion(FromVersion, step.Version))
                continue;
            g_stepLabel = step.Label;
            PlatformLog::Write("Upgrade step " + step.Version + ": " + step.Label);
            RunStep(step, FromVersion);
        }
    } catch (const DataError &e) {
        // The wait window is taken down before the program ends with its message.
        wait.Close();
        EndProgram("Error " + QString::number(e.Number) + " in Add Indexes - " + g_stepLabel +
                       CRLF + e.Description,
                   QString(), Msg::OKOnly);
    }
}

} // namespace CreateDBs
