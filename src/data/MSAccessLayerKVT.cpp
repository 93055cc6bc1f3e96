#include "data/MSAccessLayerKVT.h"
#include "data/DataGlobals.h"
#include "data/HeldFile.h"
#include "data/MSAccessLayerShared.h"
#include "data/OpenConnections.h"
#include "platform/Dialogs.h"
#include "platform/EndProgram.h"
#include "platform/FileMode.h"
#include "data/schema/DBDefinition.h"
#include <QFile>
#include "platform/Seams.h"
#include "platform/WindowThread.h"
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <exception>
#include <optional>

namespace MSAccessLayerKVT {

namespace {
using namespace MSAccessLayerShared;

QStringList g_workspaces;
WaitWindowFn g_waitWindow;

struct DatabaseEntry {
    int16_t number;
    const char *file;
    const char *workspace;
};

const DatabaseEntry Databases[] = {
    {101, "Jobs.kv3", "General"},      {102, "SchdJobs.kv3", "General"},
    {103, "Dests.kv3", "General"},     {104, "Prices.kv3", "General"},
    {105, "Clients.kv3", "General"},   {106, "Drivers.kv3", "General"},
    {107, "Defaults.kv3", "General"},  {109, "Invoices.kv3", "General"},
    {113, "ChgNums.kv3", "ChangeNum"}, {119, "LinkedDB.kv3", "LinkedDB"},
    {120, "Jobs.kv3", "General"},      {123, "Drivers.kv3", "General"},
};

const DatabaseEntry *Find(int16_t number) {
    for (const DatabaseEntry &d : Databases)
        if (d.number == number)
            return &d;
    return nullptr;
}

void OpenInto(int16_t databaseNumber, int16_t &RSHandle, const QString &SQL,
              const std::vector<Value> &Params) {
    int16_t db = OpenDB(databaseNumber);
    if (RSHandle == 0)
        GetFreeRSHandle(RSHandle);
    auto rs = std::make_shared<Recordset>();
    rs->Open(DBHandles(db), SQL, Params);
    RSHandles(RSHandle) = rs;
}
} // namespace

QStringList UnwritableDataFiles(const QString &Path) {
    QStringList out;
    // A folder the engine cannot make its journal in refuses every write,
    // whatever the files' own permissions.
    const QString probe = FileMode::MakeUniqueSibling(Path + ".write-check");
    if (probe.isEmpty())
        out << Path;
    else
        QFile::remove(probe);
    SchemaDefinition def;
    DBDefinition::BuildSchemaDefinition(def);
    for (const SchemaFile &file : def.Files) {
        QFile f(Path + file.FileName);
        if (!f.exists() || !f.open(QIODevice::ReadWrite))
            out << Path + file.FileName;
    }
    return out;
}

void CreateWorkspaces() {
    g_workspaces = {"General", "ChangeNum", "DControls", "LinkedDB"};
}

QStringList Workspaces() {
    return g_workspaces;
}

QString WorkspaceOf(int16_t DatabaseNumber) {
    const DatabaseEntry *d = Find(DatabaseNumber);
    return d ? QString(d->workspace) : QString();
}

QString DatabaseFileName(int16_t DatabaseNumber) {
    const DatabaseEntry *d = Find(DatabaseNumber);
    return d ? QString(d->file) : QString();
}

QString DatabasePath(int16_t DatabaseNumber) {
    QString file = DatabaseFileName(DatabaseNumber);
    if (file.isEmpty())
        return file;
    if (DatabaseNumber == 119)
        return LinkedDBPath();
    return KVTGlobals::DataPath + file;
}

void OpenDB(int16_t DatabaseNumber, int16_t &DBHandle) {
    const DatabaseEntry *entry = Find(DatabaseNumber);
    if (!entry)
        EndProgram("Bad Database Number in OpenDB, shutting down", QString(), Msg::OKOnly);
    int16_t &cached = DBHandleOfNumber(DatabaseNumber);
    if (cached != 0) {
        DBHandle = cached;
        return;
    }
    int16_t handle = 0;
    GetFreeDBHandle(handle);
    // A failed open leaves the handle taken and nothing cached: the next
    // call tries the file again.
    QString path = DatabasePath(DatabaseNumber);
    DbPtr db;
    if (!WindowThread::IsCurrent()) {
        db = DatabaseNumber == 119 ? OpenLinkedConnection(path) : SqliteDb::Open(path);
    } else if (DatabaseNumber == 119) {
        // Opening attaches every linked file and reads its schema: a linked
        // file another workstation keeps readers out of is waited out and
        // named, as on the shared linked connection.
        OpenJetConnection(db, path);
    } else {
        // Opening reads the file's schema: a file another workstation keeps
        // readers out of is waited out and named, as the reads after it are.
        HeldFile::WaitOut(
            [&](int busyMs) {
                db = SqliteDb::Open(path, SqliteDb::OpenMode::Existing,
                                    busyMs == HeldFile::OwnBusyTime
                                        ? SqliteDb::DefaultBusyTimeoutMs
                                        : busyMs);
                db->SetBusyTimeout(SqliteDb::DefaultBusyTimeoutMs);
            },
            [&] { return QStringList{QFileInfo(path).absoluteFilePath()}; });
    }
    // The program's numbered databases are read by the windows: a held
    // file is waited out and named.
    OpenConnections::WaitsOutHeldFiles(*db);
    DBHandles(handle) = db;
    cached = handle;
    DBHandle = handle;
}

int16_t OpenDB(int16_t DatabaseNumber) {
    int16_t handle = 0;
    OpenDB(DatabaseNumber, handle);
    return handle;
}

void OpenInvoicesRecordset(int16_t &RSHandle, const QString &SQL,
                           const std::vector<Value> &Params) {
    OpenInto(109, RSHandle, SQL, Params);
}

void OpenClientsRecordset(int16_t &RSHandle, const QString &SQL, const std::vector<Value> &Params) {
    OpenInto(105, RSHandle, SQL, Params);
}

void OpenJobsRecordset(int16_t &RSHandle, const QString &SQL, const std::vector<Value> &Params) {
    OpenInto(101, RSHandle, SQL, Params);
}

void OpenLinkedRecordset(int16_t &RSHandle, const QString &SQL, const std::vector<Value> &Params) {
    OpenInto(119, RSHandle, SQL, Params);
}

void SetWaitWindow(WaitWindowFn fn) {
    g_waitWindow = std::move(fn);
}

ScopedWaitWindow::ScopedWaitWindow(WaitWindowFn Wait, const QString &Text)
    : ClosesAtEnd([Wait] {
          bool go = true;
          if (Wait)
              Wait(2, QString(), go);
      }),
      m_wait(std::move(Wait)) {
    bool go = true;
    if (m_wait)
        m_wait(1, Text, go);
}

bool ScopedWaitWindow::Update(const QString &Text) {
    bool go = true;
    if (m_wait)
        m_wait(3, Text, go);
    return go;
}

const std::vector<CounterTable> &CounterTables() {
    static const std::vector<CounterTable> tables = {
        {101, "Job", 101},
        {102, "ScheduledJob", 102},
        {103, "Destination", 103},
        {105, "Client", 105},
        {106, "Driver", 106},
        {107, "Default", 107},
        {108, "OwnerDat", 107},
        {109, "Invoice", 109},
        {114, "Priority", 104},
        {115, "ZoneName", 104},
        {116, "PriceLevel", 104},
        {117, "ZoneGrid", 104},
        {118, "ZonePriorityPrice", 104},
        {120, "SalesItem", 101},
        {121, "JobLineItem", 101},
        {122, "JobStop", 101},
        {123, "DriverRate", 106},
    };
    return tables;
}

bool ScanHighestNumbers(const OpenFn &open, const SetFn &set, bool interactive) {
    bool go = true;
    for (int16_t which = 1; which <= 2 && go; ++which) {
        const QString field = which == 1 ? "ChangeNumber" : "SerialNumber";
        // A file that cannot be read (locked elsewhere, damaged) passes its
        // error to the caller, the wait window closed.
        std::optional<ScopedWaitWindow> wait;
        if (interactive)
            wait.emplace(g_waitWindow, "Searching Databases");
        for (const CounterTable &t : CounterTables()) {
            std::shared_ptr<SqliteDb> db = open(t.databaseNumber);
            if (wait && !(go = wait->Update("Searching " + QString(t.table))))
                break;
            if (!db || (!interactive && !db->TableExists(t.table)))
                continue;
            Value highest =
                db->Scalar("SELECT MAX(" + QuoteIdent(field) + ") FROM " + QuoteIdent(t.table));
            if (!highest.IsNull())
                set(t.tableNum, which, highest.ToLong());
        }
    }
    return go;
}

void ResetAllChgNums() {
    ScanHighestNumbers([](int16_t number) { return DBHandles(OpenDB(number)); },
                       [](int16_t tableNum, int16_t which, int32_t value) {
                           SetChangeCounter(tableNum, value, which);
                       },
                       true);
}

void RebuildChgNums() {
    const CounterRebuild rebuilding;
    if (!QFileInfo::exists(ChgNumsPath())) {
        CreateNumbersDB();
        ResetAllChgNums();
        return;
    }
    // A damaged file cannot be opened to be rebuilt in place, and every save
    // would end the program on it.
    if (!CounterFileIsSound()) {
        ReplaceDamagedCounterFile();
        return;
    }
    // The files read for the highest numbers are opened first, each waited
    // for as any read waits: inside the rebuild's transaction no read may
    // wait longer than a quick try.
    for (const CounterTable &t : CounterTables())
        OpenDB(t.databaseNumber);
    for (;;) {
        // Other workstations keep the file open: its rows are rebuilt in
        // place, all at once or not at all, on a connection of its own so
        // that a number taken meanwhile (a timer during the wait window)
        // waits for the end. Its lock is waited for before the transaction
        // opens, as every write's is.
        std::shared_ptr<SqliteDb> db = SqliteDb::Open(ChgNumsPath());
        HeldFile::Begin(*db, [&] { db->Exec("BEGIN EXCLUSIVE"); });
        // A data file another workstation keeps readers out of, met inside
        // the transaction: waited for once it is rolled back, and the
        // rebuild run again whole.
        std::optional<DataError> keptOut;
        QString keptFile;
        DbPtr reading;
        // Each file read is tried quickly inside the transaction; its own
        // busy time comes back after it.
        std::vector<std::pair<DbPtr, int>> cut;
        const auto restored = qScopeGuard([&] {
            for (const auto &[file, busyMs] : cut)
                if (file->IsOpen())
                    file->SetBusyTimeout(busyMs);
        });
        try {
            if (!db->TableExists("ChgNum"))
                for (const QString &sql : ChgNumsCreateSql())
                    db->Exec(sql);
            db->Execute("DELETE FROM ChgNum");
            const bool done = ScanHighestNumbers(
                [&](int16_t number) {
                    reading = DBHandles(OpenDB(number));
                    if (reading && reading->BusyTimeout() > HeldFile::QuickTryMs) {
                        cut.emplace_back(reading, reading->BusyTimeout());
                        reading->SetBusyTimeout(HeldFile::QuickTryMs);
                    }
                    return reading;
                },
                [&](int16_t tableNum, int16_t which, int32_t value) {
                    SetCounterOn(*db, tableNum, value, which);
                },
                true);
            if (done)
                db->Commit();
            else
                db->Rollback();
        } catch (const DataError &e) {
            db->Rollback();
            if (HeldFile::IsHeld(e) && reading && reading.get() != db.get())
                keptFile = HeldFile::FindKeptFromReaders(HeldFile::FilesOf(*reading));
            if (keptFile.isEmpty())
                throw;
            keptOut = e;
        } catch (...) {
            db->Rollback();
            throw;
        }
        db->Close();
        if (!keptOut)
            return;
        if (!HeldFile::WaitForReaders(keptFile))
            throw HeldFile::NamedFor(*keptOut, keptFile);
    }
}

} // namespace MSAccessLayerKVT
