#include "conversion/ImportRun.h"
#include "conversion/DBConvert33a.h"
#include "data/DataGlobals.h"
#include "data/MSAccessLayerShared.h"
#include "data/schema/LegacyLayout.h"
#include "data/schema/SchemaSql.h"
#include "platform/Dialogs.h"
#include "platform/EndProgram.h"
#include "shared/FormUtilsShared.h"
#include "shared/SharedFormats.h"
#include "shared/SharedSubs.h"
#include "shared/SharedVars.h"
#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <utility>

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

// The columns of the table's layout before 3.3a, as the engine would
// declare them.
std::vector<SqliteColumn> OlderColumns(const QString &table) {
    std::vector<SqliteColumn> columns;
    for (const SchemaField &f : LegacyLayout::Table(table, OlderLayoutVersion).Fields) {
        SqliteColumn c;
        c.name = f.Name;
        c.declType = SchemaSql::DeclaredType(f);
        c.kind = SchemaSql::KindOf(f);
        c.hasDefault = !f.DefaultValue.isEmpty();
        columns.push_back(c);
    }
    return columns;
}

// What a row of that layout holds in a field it leaves out: the field's
// default (CourierNumber 0), No for a Yes/No field, else Null.
std::vector<Value> OlderDefaults(const QString &table) {
    std::vector<Value> defaults;
    for (const SchemaField &f : LegacyLayout::Table(table, OlderLayoutVersion).Fields) {
        const StoredValue::Kind kind = SchemaSql::KindOf(f);
        const QString text = SchemaSql::DefaultValueSql(f);
        if (kind == StoredValue::Kind::YesNo)
            defaults.push_back(Value::Bool(text == QLatin1String("-1")));
        else if (text.isEmpty() || kind == StoredValue::Kind::Text ||
                 kind == StoredValue::Kind::Memo)
            defaults.push_back(Value());
        else
            defaults.push_back(StoredValue::ToColumn(Value::Dbl(text.toDouble()), kind, 0));
    }
    return defaults;
}

int32_t LongOf(const Value &v) {
    return v.IsNull() ? 0 : v.ToLong();
}

// The older row as the 3.3a conversion reads it, and a table whose new
// rows are kept until the batch's numbers are known.
int Known(const ImportTable &t, QLatin1String name) {
    const int i = t.IndexOf(name);
    if (i < 0)
        throw DataError(ErrNo::ItemNotFound, "Item not found in this collection.");
    return i;
}
struct OlderRow : DBConvert33a::OldRow33a {
    const ImportTable &row;
    explicit OlderRow(const ImportTable &r) : row(r) {}
    Value Field(QLatin1String Name) const override { return row.Get(Known(row, Name)); }
};
struct KeptRows : DBConvert33a::NewRows33a {
    ImportTable &table;
    explicit KeptRows(ImportTable &t) : table(t) {}
    void AddNew() override { table.AddNew(); }
    void SetField(QLatin1String Name, const Value &V) override { table.Set(Known(table, Name), V); }
    int DefinedSize(QLatin1String Name) const override {
        const int i = table.IndexOf(Name);
        return i < 0 ? 0 : table.DefinedSize(table.FieldName(i));
    }
    void Update() override { table.Keep(); }
};

// Moves a number counted from 1 within the batch to the one taken.
// A counter raised to Value inside the caller's transaction on Db (the
// counter file attached); one already past it keeps its number.
void RaiseCounterIn(SqliteDb &db, int16_t tableNum, int32_t value, int16_t which) {
    const Value held =
        db.Scalar(QStringLiteral("SELECT ") +
                      (which == 1 ? QStringLiteral("ChangeNum") : QStringLiteral("SerialNum")) +
                      QStringLiteral(" FROM ChgNums.ChgNum WHERE TableNum = ?"),
                  {Value::Integer(tableNum)});
    if (held.IsNull() || value > held.ToLong())
        MSAccessLayerShared::SetCounterOn(db, tableNum, value, which);
}

void Renumber(Value *values, int index, int32_t first) {
    const int32_t n = LongOf(values[index]);
    if (n > 0)
        values[index] = Value::Long(first + n - 1);
}

int Index(const ImportTable &t, const char *name) {
    const int i = t.IndexOf(name);
    if (i < 0)
        throw DataError(ErrNo::ItemNotFound, QString("Item not found in this collection: ") + name);
    return i;
}

// The number in a line's field by a plan's rule (ImportPlan); a number no
// row can store (its line fails) counts for nothing.
double NumberIn(const QByteArray &line, int field, int32_t offset) {
    double n = std::floor(SharedFormats::Val(SharedSubs::GetSeparatedField(line, int16_t(field))));
    if (n > 0)
        n += offset;
    return n <= 2147483647.0 ? n : 0;
}

std::function<void(const QString &)> g_progressObserver;
// The progress text noted since the wait window last showed one.
QString g_progressText;
// When a progress step last drew the wait window.
QElapsedTimer g_shown;
constexpr qint64 ShowEveryMs = 40;
} // namespace

// ---- ImportTarget -----------------------------------------------------------

std::unique_ptr<ImportTarget> ImportTarget::Direct(const QString &DataFile, const QString &Table) {
    return On(ImportLocks::OpenFile(KVTGlobals::DataPath + DataFile), Table);
}

std::unique_ptr<ImportTarget> ImportTarget::On(std::shared_ptr<SqliteDb> Db, const QString &Table) {
    // The batches raise the counters inside their own transactions.
    MSAccessLayerShared::AttachCounterFile(*Db);
    std::unique_ptr<ImportTarget> t(new ImportTarget);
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
    // Last: the stops and line items take their numbers, and the batches
    // raise the counters, inside the batches' own transactions.
    MSAccessLayerShared::AttachCounterFile(*target);
    if (!target->TableExists(Table, schema) || HasOlderLayout(*target, Table, schema)) {
        target->Close();
        return Direct(DataFileOf(Table), Table);
    }

    std::unique_ptr<ImportTarget> t(new ImportTarget);
    t->m_converts = true;
    t->m_row = std::make_unique<ImportTable>(target, Table, schema, OlderColumns(Table),
                                             OlderDefaults(Table));
    if (jobs) {
        t->m_stops = std::make_unique<ImportTable>(target, "JobStop");
        t->m_items = std::make_unique<ImportTable>(target, "JobLineItem");
        t->m_jobPass = !scheduled;
        t->m_taxable = DBConvert33a::LineItemsTaxable33a();
    }
    return t;
}

ImportTarget::~ImportTarget() {
    try {
        if (m_row)
            m_row->Rollback();
    } catch (const DataError &) {
    }
}

bool ImportTarget::Save() {
    if (!m_stops)
        return m_row->Update();
    // The stops and line items are made first and forgotten again when the
    // job is not written (its key exists, or a lock pauses the save).
    const size_t stopsBefore = m_stops->KeptCount(), itemsBefore = m_items->KeptCount();
    try {
        DBConvert33a::JobStopCounter33a = int32_t(stopsBefore) + 1;
        DBConvert33a::JobLineItemCounter33a = int32_t(itemsBefore) + 1;
        KeptRows stops(*m_stops), items(*m_items);
        DBConvert33a::ConvertJobRow33a(OlderRow(*m_row), m_jobPass, m_taxable, stops, items);
        if (m_row->Update())
            return true;
    } catch (...) {
        m_stops->TruncateKept(stopsBefore);
        m_items->TruncateKept(itemsBefore);
        throw;
    }
    m_stops->TruncateKept(stopsBefore);
    m_items->TruncateKept(itemsBefore);
    return false;
}

void ImportTarget::Count(int32_t ChangeNumber, int32_t SerialNumber) {
    m_highChange = std::max(m_highChange, ChangeNumber);
    m_highSerial = std::max(m_highSerial, SerialNumber);
}

void ImportTarget::Raised(int32_t ChangeNumber, int32_t SerialNumber) {
    m_raisedChange = m_committedChange = ChangeNumber;
    m_raisedSerial = m_committedSerial = SerialNumber;
}

void ImportTarget::Abandon() {
    try {
        m_row->Rollback();
    } catch (const DataError &) {
    }
    if (m_stops) {
        m_stops->TruncateKept(0);
        m_items->TruncateKept(0);
    }
    m_stopFirst = m_itemFirst = Numbers{};
    m_raisedChange = m_committedChange;
    m_raisedSerial = m_committedSerial;
}

void ImportTarget::Flush() {
    ImportLocks::Retry([&] { WriteBatch(); });
}

void ImportTarget::Spill() {
    using ImportRun::SpillRows;
    if (m_stops && (m_stops->KeptCount() >= SpillRows || m_items->KeptCount() >= SpillRows))
        ImportLocks::Retry([&] { WriteKeptRows(); });
}

// Each part is done once, so the step can be tried again after a lock
// conflict: the numbers are taken once, kept rows are forgotten as they are
// written, a counter raised again stays where it is.
void ImportTarget::WriteBatch() {
    WriteKeptRows();
    // The counters are raised in the batch's own transaction, so its rows
    // and the counters past their numbers commit together: no number taken
    // elsewhere meets a row of the batch, and a batch rolled back leaves
    // the counters as they were. A counter already past the batch's
    // numbers is left alone.
    if (m_counterTable != 0 && (m_highChange > m_raisedChange || m_highSerial > m_raisedSerial)) {
        SqliteDb &db = BatchConnection();
        if (m_highChange > m_raisedChange) {
            RaiseCounterIn(db, m_counterTable, m_highChange, 1);
            m_raisedChange = m_highChange;
        }
        if (m_highSerial > m_raisedSerial) {
            RaiseCounterIn(db, m_counterTable, m_highSerial, 2);
            m_raisedSerial = m_highSerial;
        }
    }
    m_row->Commit();
    m_committedChange = m_raisedChange;
    m_committedSerial = m_raisedSerial;
}

SqliteDb &ImportTarget::BatchConnection() {
    SqliteDb &db = *m_row->Db();
    ImportLocks::BeginBatch(db);
    return db;
}

// The stops and line items kept take their numbers and are written, the
// stops and the line items that name them together.
void ImportTarget::WriteKeptRows() {
    if (m_stops) {
        // Taken inside the batch's transaction: a serial and a change number
        // each from its own counter.
        const auto take = [&](int16_t table, size_t count, Numbers &first) {
            if (count == 0 || first.serial != 0)
                return;
            SqliteDb &db = BatchConnection();
            const int32_t serial =
                MSAccessLayerShared::TakeSerialNumbersIn(db, table, int32_t(count));
            first.change = MSAccessLayerShared::TakeChangeNumbersIn(db, table, int32_t(count));
            first.serial = serial;
        };
        take(122, m_stops->KeptCount(), m_stopFirst);
        take(121, m_items->KeptCount(), m_itemFirst);
        const int stopSerial = Index(*m_stops, "SerialNumber");
        const int stopChange = Index(*m_stops, "ChangeNumber");
        m_stops->WriteKept([&](Value *v) {
            Renumber(v, stopSerial, m_stopFirst.serial);
            Renumber(v, stopChange, m_stopFirst.change);
        });
        const int itemSerial = Index(*m_items, "SerialNumber");
        const int itemChange = Index(*m_items, "ChangeNumber");
        const int stop1 = Index(*m_items, "Stop1"), stop2 = Index(*m_items, "Stop2");
        m_items->WriteKept([&](Value *v) {
            Renumber(v, itemSerial, m_itemFirst.serial);
            Renumber(v, itemChange, m_itemFirst.change);
            Renumber(v, stop1, m_stopFirst.serial);
            Renumber(v, stop2, m_stopFirst.serial);
        });
        m_stopFirst = m_itemFirst = Numbers{};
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

ScopedWait::ScopedWait(const QString &Text) : ScopedWaitWindow(Text) {
    g_shown.invalidate();
    g_progressText.clear();
}

bool NoteProgress(const QString &Text) {
    if (g_progressObserver)
        g_progressObserver(Text);
    g_progressText = Text;
    return KVTGlobals::WaitWindowFlags[0];
}

bool ShowProgress() {
    // The window is drawn and its events run at most every few hundredths
    // of a second: a fast import reaches a step far more often than a
    // screen can show it. Cancel, pressed only while events run, is read
    // at every step.
    if (g_shown.isValid() && g_shown.elapsed() < ShowEveryMs)
        return KVTGlobals::WaitWindowFlags[0];
    g_shown.start();
    int16_t action = 3;
    bool result = false;
    FormUtilsShared::WaitWindow(action, std::exchange(g_progressText, QString()), result);
    return result;
}

bool Progress(const QString &Text) {
    NoteProgress(Text);
    return ShowProgress();
}

void SetProgressObserver(std::function<void(const QString &)> Observer) {
    g_progressObserver = std::move(Observer);
}

void RaiseCounter(int16_t TableNum, int32_t Value, int16_t Which) {
    ImportLocks::Retry([&] { MSAccessLayerShared::RaiseChangeCounter(TableNum, Value, Which); });
}

void Run(const ImportPlan &Plan, const std::function<std::unique_ptr<ImportTarget>()> &Open,
         const Filler &Fill) {
    ScopedWait wait(Plan.Title);
    std::unique_ptr<ImportTarget> target;
    try {
        ImportLocks::Retry([&] { target = Open(); });
        target->SetCounterTable(Plan.CounterTable);
        ImportFormat::LineReader lines(KVTGlobals::ImportPath + Plan.File);
        // Another workstation that adds or changes a row meanwhile takes
        // numbers past every line of the file, never one a later line holds:
        // the file is read once for its highest numbers first.
        int32_t change = -1, serial = -1;
        if (Plan.ChangeField != 0 || Plan.SerialField != 0) {
            int32_t count = 0;
            double highChange = 0, highSerial = 0;
            QByteArray line;
            while (lines.Next(line)) {
                ++count;
                if (Plan.ChangeField > 0)
                    highChange = std::max(highChange, NumberIn(line, Plan.ChangeField, 0));
                if (Plan.SerialField > 0)
                    highSerial =
                        std::max(highSerial, NumberIn(line, Plan.SerialField, Plan.SerialOffset));
            }
            lines.Rewind();
            // -1: the line number.
            if (Plan.ChangeField < 0)
                highChange = count;
            if (Plan.SerialField < 0)
                highSerial = count;
            if (Plan.ChangeField != 0 && count > 0) {
                change = int32_t(highChange);
                RaiseCounter(Plan.CounterTable, change, 1);
            }
            if (Plan.SerialField != 0 && count > 0) {
                serial = int32_t(highSerial);
                RaiseCounter(Plan.CounterTable, serial, 2);
            }
        }
        target->Raised(change, serial);
        const int changeAt = target->Row().IndexOf("ChangeNumber");
        const int serialAt = target->Row().IndexOf("SerialNumber");
        const auto numberAt = [](const ImportTable &row, int at) {
            return at < 0 ? 0 : LongOf(row.Get(at));
        };
        int32_t done = 0;
        QElapsedTimer batch;
        batch.start();
        QByteArray bytes;
        // Where the open batch began: a lock conflict that costs the batch
        // its rows (rolled back before the pause) reads its lines again.
        qint64 batchOffset = lines.Position();
        int32_t batchDone = 0;
        for (;;) {
            try {
                while (lines.Next(bytes)) {
                    ImportTable &row = target->Row();
                    row.AddNew();
                    const int32_t lineNo = done + 1;
                    bool committed = false;
                    try {
                        Fill(row, ImportFormat::Line(bytes), lineNo);
                        // The numbers count before the save: a row skipped as
                        // an existing key still raises them.
                        target->Count(numberAt(row, changeAt), numberAt(row, serialAt));
                        ImportLocks::Retry([&] { target->Save(); });
                    } catch (const RefusedLine &refused) {
                        // No message box while the batch holds the data file.
                        target->Flush();
                        batch.restart();
                        committed = true;
                        ReportError(refused.Error, Plan.Closing);
                    } catch (const ImportLocks::BatchLost &) {
                        throw;
                    } catch (DataError &e) {
                        const int position = row.LastPosition();
                        e.Description +=
                            position > 0
                                ? QString(" (line %1, field position %2)").arg(lineNo).arg(position)
                                : QString(" (line %1)").arg(lineNo);
                        throw;
                    }
                    ++done;
                    target->Spill();
                    const bool due = batch.elapsed() >= BatchMilliseconds;
                    if (due) {
                        target->Flush();
                        batch.restart();
                        committed = true;
                    }
                    if (committed) {
                        batchOffset = lines.Position();
                        batchDone = done;
                    }
                    if (done % Plan.Interval == 0 &&
                        !NoteProgress(Plan.Progress + QString::number(done)))
                        break;
                    // Window events run only between batches: a save of a
                    // window then finds the counter file free.
                    if (due && !ShowProgress())
                        break;
                }
                target->Finish();
                break;
            } catch (const ImportLocks::BatchLost &) {
                target->Abandon();
                lines.Seek(batchOffset);
                done = batchDone;
                batch.restart();
            }
        }
        wait.Close();
    } catch (const DataError &e) {
        // The rows before the error stay, and the counters cover them: the
        // batch is saved first.
        DataError shown = e;
        if (target) {
            try {
                target->Finish();
            } catch (const DataError &) {
            }
            target.reset();
        }
        if (Plan.EndsProgram) {
            wait.Close();
            EndProgram(ErrorText(shown, Plan.Closing), QString(), Msg::OKOnly);
        }
        ReportError(shown, Plan.Closing);
    }
}

} // namespace ImportRun
