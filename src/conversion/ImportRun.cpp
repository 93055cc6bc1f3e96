#include "conversion/ImportRun.h"
#include "conversion/DBConvert33a.h"
#include "data/DBStructure.h"
#include "data/DataGlobals.h"
#include "data/MSAccessLayerShared.h"
#include "data/Recordset.h"
#include "data/schema/LegacyLayout.h"
#include "platform/Dialogs.h"
#include "platform/EndProgram.h"
#include "shared/FormUtilsShared.h"
#include "shared/SharedVars.h"
#include <QFile>
#include <QStringList>
#include <algorithm>

namespace {
// The latest layout before the 3.3a conversion: every old field present.
const QString OlderLayoutVersion = QStringLiteral("3.3");

QString DataFileOf(const QString &table) {
    if (table == "Job")
        return "Jobs.kv3";
    if (table == "ScheduledJob")
        return "SchdJobs.kv3";
    return "Clients.kv3";
}

// The table still has the fields the 3.3a conversion removes: a data
// folder of an earlier version, filled in place.
bool HasOlderLayout(SqliteDb &db, const QString &table, const QString &schema) {
    const QStringList &outdated = DBConvert33a::OutdatedFields(table);
    for (const SqliteColumn &c : db.TableColumns(table, schema))
        if (outdated.contains(c.name, Qt::CaseInsensitive))
            return true;
    return false;
}

int32_t LongOf(const Value &v) {
    return v.IsNull() ? 0 : v.ToLong();
}

std::function<void(const QString &)> g_progressObserver;
} // namespace

// ---- ImportTarget -----------------------------------------------------------

std::unique_ptr<ImportTarget> ImportTarget::Direct(const QString &DataFile, const QString &Table) {
    return On(ImportLocks::OpenFile(KVTGlobals::DataPath + DataFile), Table);
}

std::unique_ptr<ImportTarget> ImportTarget::On(std::shared_ptr<SqliteDb> Db, const QString &Table) {
    std::unique_ptr<ImportTarget> t(new ImportTarget);
    t->m_table = Table;
    t->m_row = std::make_unique<ImportTable>(std::move(Db), Table);
    return t;
}

std::unique_ptr<ImportTarget> ImportTarget::OlderLayout(const QString &Table) {
    const bool scheduled = Table == "ScheduledJob";
    const bool jobs = Table == "Job" || scheduled;
    // Stops and line items live in Jobs.kv3, beside the jobs.
    auto target =
        ImportLocks::OpenFile(KVTGlobals::DataPath + (jobs ? "Jobs.kv3" : DataFileOf(Table)));
    QString schema = "main";
    if (scheduled) {
        target->Attach(KVTGlobals::DataPath + "SchdJobs.kv3", "SchdJobs");
        schema = "SchdJobs";
    }
    if (!target->TableExists(Table, schema) || HasOlderLayout(*target, Table, schema)) {
        target->Close();
        return Direct(DataFileOf(Table), Table);
    }

    std::unique_ptr<ImportTarget> t(new ImportTarget);
    t->m_staged = true;
    t->m_table = Table;
    t->m_target = target;
    t->m_targetSchema = schema;
    t->m_stagePath = KVTGlobals::DataPath + "ImportStage" + Table + ".tmp";
    // A file left by a run that was killed holds nothing that counts.
    QFile::remove(t->m_stagePath + "-journal");
    QFile::remove(t->m_stagePath);
    auto stage = SqliteDb::Open(t->m_stagePath, SqliteDb::OpenMode::Create);
    stage->Exec("PRAGMA synchronous = OFF");
    SchemaFile file;
    file.FileName = t->m_stagePath;
    file.Tables.push_back(LegacyLayout::Table(Table, OlderLayoutVersion));
    stage->Begin(true);
    DBStructure::WriteFileStructure(*stage, file);
    stage->Commit();
    t->m_row = std::make_unique<ImportTable>(stage, Table);

    target->Attach(t->m_stagePath, "Stage");
    target->Exec("PRAGMA Stage.synchronous = OFF");
    // The staged row's fields that the current layout keeps, by name.
    QStringList kept;
    QStringList staged;
    for (const SqliteColumn &c : target->TableColumns(Table, "Stage"))
        staged << c.name;
    const QStringList &outdated = DBConvert33a::OutdatedFields(Table);
    for (const SqliteColumn &c : target->TableColumns(Table, schema))
        if (staged.contains(c.name, Qt::CaseInsensitive) &&
            !outdated.contains(c.name, Qt::CaseInsensitive))
            kept << QuoteIdent(c.name);
    t->m_copySql = "INSERT INTO " + QuoteIdent(schema) + "." + QuoteIdent(Table) + " (" +
                   kept.join(", ") + ") SELECT " + kept.join(", ") + " FROM [Stage]." +
                   QuoteIdent(Table) + " WHERE rowid = ?";
    return t;
}

ImportTarget::~ImportTarget() {
    try {
        if (m_row)
            m_row->Rollback();
    } catch (const DataError &) {
    }
    RemoveStage();
}

void ImportTarget::RemoveStage() {
    if (!m_staged)
        return;
    if (m_target && m_target->IsOpen()) {
        if (m_target->InTransaction())
            m_target->Rollback();
        m_target->Close();
    }
    if (m_row)
        m_row->Db()->Close();
    QFile::remove(m_stagePath);
    m_staged = false;
}

void ImportTarget::Flush() {
    ImportLocks::Retry([&] { m_row->Commit(); });
    if (m_staged)
        ImportLocks::Retry([&] { Transfer(); });
}

void ImportTarget::Finish() {
    Flush();
    RemoveStage();
}

// Moves the staged rows into the data files in one transaction: the rows
// whose key is new, each with the stops and line items the 3.3a conversion
// makes of it; the staged rows are emptied in the same transaction.
void ImportTarget::Transfer() {
    SqliteDb &db = *m_target;
    const QString staged = "[Stage]." + QuoteIdent(m_table);
    const bool jobs = m_table != "Client";
    db.Begin(true);
    try {
        SqliteResult ids = db.Query("SELECT rowid FROM " + staged + " ORDER BY rowid");
        if (ids.rows.empty()) {
            db.Rollback();
            return;
        }
        std::vector<bool> added;
        added.reserve(ids.rows.size());
        for (const auto &id : ids.rows) {
            try {
                db.Execute(m_copySql, {id[0]});
                added.push_back(true);
            } catch (const DataError &e) {
                if (e.Number != ErrNo::DuplicateKey)
                    throw;
                added.push_back(false);
            }
        }
        if (jobs) {
            const bool jobPass = m_table == "Job";
            const bool taxable = DBConvert33a::LineItemsTaxable33a();
            std::shared_ptr<SqliteDb> conn = m_target;
            Recordset rows;
            rows.Open(conn, "SELECT * FROM " + staged + " ORDER BY rowid", {},
                      Recordset::CursorType::Static, Recordset::LockType::ReadOnly);
            // Stops and line items numbered from the counters: counted
            // first, then made with the numbers taken for them.
            auto convert = [&](bool keep) {
                Recordset stops, items;
                stops.Open(conn, "SELECT * FROM JobStop WHERE 1=2", {},
                           Recordset::CursorType::Dynaset, Recordset::LockType::BatchOptimistic);
                items.Open(conn, "SELECT * FROM JobLineItem WHERE 1=2", {},
                           Recordset::CursorType::Dynaset, Recordset::LockType::BatchOptimistic);
                size_t i = 0;
                for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext(), ++i)
                    if (added[i])
                        DBConvert33a::ConvertJobRow33a(rows, jobPass, taxable, stops, items);
                if (keep) {
                    stops.UpdateBatch();
                    items.UpdateBatch();
                }
                stops.Close();
                items.Close();
            };
            DBConvert33a::JobStopCounter33a = 1;
            DBConvert33a::JobLineItemCounter33a = 1;
            convert(false);
            const int32_t stopCount = DBConvert33a::JobStopCounter33a - 1;
            const int32_t itemCount = DBConvert33a::JobLineItemCounter33a - 1;
            DBConvert33a::JobStopCounter33a =
                stopCount > 0 ? MSAccessLayerShared::TakeNumbers(122, stopCount) : 1;
            DBConvert33a::JobLineItemCounter33a =
                itemCount > 0 ? MSAccessLayerShared::TakeNumbers(121, itemCount) : 1;
            convert(true);
            rows.Close();
        }
        db.Execute("DELETE FROM " + staged);
        db.Commit();
    } catch (...) {
        if (db.InTransaction())
            db.Rollback();
        throw;
    }
}

// ---- The run ----------------------------------------------------------------

namespace ImportRun {

ImportPlan MakePlan(const QString &File, const QString &Title, const QString &Progress,
                    int Interval, const QString &What, int16_t CounterTable) {
    ImportPlan s;
    s.File = File;
    s.Title = Title;
    s.Progress = Progress + " - Number Done: ";
    s.Interval = Interval;
    s.Closing = " in Import " + What + ".  Import NOT COMPLETE!";
    s.CounterTable = CounterTable;
    return s;
}

QString ErrorText(const DataError &E, const QString &Closing) {
    return "Error " + QString::number(E.Number) + " - " + E.Description + Closing;
}

void ReportError(const DataError &E, const QString &Closing) {
    Dialogs::MsgBox(ErrorText(E, Closing), Msg::OKOnly);
}

void OpenWait(const QString &Text) {
    int16_t action = 1;
    bool result = false;
    FormUtilsShared::WaitWindow(action, Text, result);
}

void CloseWait() {
    int16_t action = 2;
    bool result = false;
    FormUtilsShared::WaitWindow(action, QString(), result);
}

bool Progress(const QString &Text) {
    if (g_progressObserver)
        g_progressObserver(Text);
    int16_t action = 3;
    bool result = false;
    FormUtilsShared::WaitWindow(action, Text, result);
    return result;
}

void SetProgressObserver(std::function<void(const QString &)> Observer) {
    g_progressObserver = std::move(Observer);
}

void RaiseCounter(int16_t TableNum, int32_t Value, int16_t Which) {
    ImportLocks::Retry([&] { MSAccessLayerShared::RaiseChangeCounter(TableNum, Value, Which); });
}

void Run(const ImportPlan &Plan, const std::function<std::unique_ptr<ImportTarget>()> &Open,
         const Filler &Fill) {
    OpenWait(Plan.Title);
    std::unique_ptr<ImportTarget> target;
    try {
        ImportLocks::Retry([&] { target = Open(); });
        const QList<QByteArray> lines = ImportFormat::ReadLines(KVTGlobals::ImportPath + Plan.File);
        int32_t done = 0, highChange = 0, highSerial = 0;
        for (const QByteArray &bytes : lines) {
            ImportTable &row = target->Row();
            row.AddNew();
            try {
                Fill(row, ImportFormat::Line(bytes), done + 1);
                // The numbers count before the save: a row skipped as an
                // existing key still raises them.
                highChange = std::max(highChange, LongOf(row.Get("ChangeNumber")));
                highSerial = std::max(highSerial, LongOf(row.Get("SerialNumber")));
                ImportLocks::Retry([&] { row.Update(); });
            } catch (const RefusedLine &refused) {
                target->Flush();
                ReportError(refused.Error, Plan.Closing);
            }
            ++done;
            if (done % 500 == 0) {
                target->Flush();
                MSAccessLayerShared::IdleEvery500(done);
            }
            if (done % Plan.Interval == 0) {
                target->Flush();
                if (!Progress(Plan.Progress + QString::number(done)))
                    break;
            }
        }
        target->Finish();
        RaiseCounter(Plan.CounterTable, highChange, 1);
        RaiseCounter(Plan.CounterTable, highSerial, 2);
        CloseWait();
    } catch (const DataError &e) {
        // The rows before the error stay: the batch is saved first.
        DataError shown = e;
        if (target) {
            try {
                target->Finish();
            } catch (const DataError &) {
            }
            target.reset();
        }
        if (Plan.EndsProgram) {
            CloseWait();
            EndProgram(ErrorText(shown, Plan.Closing), QString(), Msg::OKOnly);
        }
        ReportError(shown, Plan.Closing);
        CloseWait();
    }
}

} // namespace ImportRun
