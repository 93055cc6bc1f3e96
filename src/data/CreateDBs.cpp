#include "data/CreateDBs.h"
#include "data/DBStructure.h"
#include "data/DataGlobals.h"
#include "data/LinkedDBFormat.h"
#include "data/MSAccessLayerShared.h"
#include "data/SqliteDb.h"
#include <QFile>
#include "platform/FileMode.h"

namespace CreateDBs {
namespace {
using MSAccessLayerShared::RSHandles;

// The folder of a creation target: the data folder or one of its two live
// backup sets.
QString FolderOf(int16_t Which) {
    switch (Which) {
    case 1:
        return KVTGlobals::DataPath + "LiveBac1/";
    case 2:
        return KVTGlobals::DataPath + "LiveBac2/";
    default:
        return KVTGlobals::DataPath;
    }
}

// Opens "Select * from <table> where SerialNumber = <n>" into the shared
// recordset handle, replacing the recordset it held.
Recordset &Lookup(int16_t rs, int16_t db, const QString &table, int serial) {
    MSAccessLayerShared::OpenDAORecordset(
        rs, db, "Select * from " + table + " where SerialNumber = " + QString::number(serial));
    return *RSHandles(rs);
}

struct FieldValue {
    const char *name;
    Value value;
};

void AddRow(Recordset &r, std::initializer_list<FieldValue> fields) {
    r.AddNew();
    for (const auto &f : fields)
        r.SetField(f.name, f.value);
    r.Update();
}
} // namespace

void CreateDatabases(int16_t Which, const MSAccessLayerKVT::WaitWindowFn &wait) {
    // The wait window must not stay up over the caller's error message.
    MSAccessLayerKVT::ScopedWaitWindow shown(wait, "Creating Databases");

    DBDefinition::CreateDatabasesAt(FolderOf(Which));
    if (Which == 0) {
        CreateLinkedDB(QString());
        CreateDefaultRecords();
        MSAccessLayerKVT::ResetAllChgNums();
    }
}

void CreateDefaultRecords() {
    const Value yes = Value::Bool(true);
    int16_t drivers = MSAccessLayerKVT::OpenDB(106);
    int16_t rs = 0;
    MSAccessLayerShared::GetFreeRSHandle(rs);
    if (Lookup(rs, drivers, "Driver", -1).Eof())
        AddRow(*RSHandles(rs),
               {{"SerialNumber", -1}, {"ChangeNumber", 1}, {"Active", yes}, {"Available", yes}});
    if (Lookup(rs, drivers, "Driver", 0).Eof())
        AddRow(*RSHandles(rs), {{"SerialNumber", 0},
                                {"ChangeNumber", 1},
                                {"Active", yes},
                                {"Available", yes},
                                {"DriverName", "(Not Assigned)"}});

    int16_t prices = MSAccessLayerKVT::OpenDB(104);
    // The three priorities come as a set: when row 0 exists, rows 1 and 2
    // are left as they are, even when missing.
    if (Lookup(rs, prices, "Priority", 0).Eof()) {
        Recordset &r = *RSHandles(rs);
        AddRow(r, {{"SerialNumber", 0},
                   {"ChangeNumber", 1},
                   {"Name", "(Not Assigned)"},
                   {"Code", "(NA)"},
                   {"ListOrder", 0}});
        AddRow(r, {{"SerialNumber", 1},
                   {"ChangeNumber", 2},
                   {"Name", "Standard"},
                   {"Code", "STD"},
                   {"ListOrder", 1}});
        AddRow(r, {{"SerialNumber", 2},
                   {"ChangeNumber", 3},
                   {"Name", "Rush"},
                   {"Code", "RUSH"},
                   {"ListOrder", 1}});
    }
    {
        Recordset &r = Lookup(rs, prices, "ZoneName", 0);
        if (r.Eof())
            r.AddNew();
        else
            r.Edit();
        r.SetField("SerialNumber", 0);
        r.SetField("ChangeNumber", 1);
        r.SetField("Name", "(No Zone)");
        r.Update();
    }
    MSAccessLayerShared::CloseRecordSet(rs);

    int16_t jobs = MSAccessLayerKVT::OpenDB(101);
    MSAccessLayerShared::GetFreeRSHandle(rs);
    if (Lookup(rs, jobs, "SalesItem", 1).Eof())
        AddRow(*RSHandles(rs), {{"SerialNumber", 1},
                                {"ChangeNumber", 1},
                                {"Name", "Service Fee"},
                                {"Description", "Service Fee"},
                                {"PricingMethod", 1},
                                {"IsTaxable", Value::Bool(false)},
                                {"IsActive", yes}});
    MSAccessLayerShared::CloseRecordSet(rs);
}

const std::vector<LinkEntry> &LinkTable() {
    static const std::vector<LinkEntry> links = {
        {"Job", "Jobs.kv3", ""},
        {"Destination", "Dests.kv3", ""},
        {"Invoice", "Invoices.kv3", ""},
        {"Client", "Clients.kv3", ""},
        {"ScheduledJob", "SchdJobs.kv3", ""},
        {"JobLineItem", "Jobs.kv3", ""},
        {"SalesItem", "Jobs.kv3", ""},
        {"Driver", "Drivers.kv3", ""},
        {"Priority", "Prices.kv3", ""},
        {"ZoneName", "Prices.kv3", ""},
        {"DriverRate", "Drivers.kv3", ""},
        {"JobStop", "Jobs.kv3", ""},
        {"ChgNum", "ChgNums.kv3", ""},
        {"PriceLevel", "Prices.kv3", ""},
        {"ZoneGrid", "Prices.kv3", ""},
        {"ZonePriorityPrice", "Prices.kv3", ""},
        {"OwnerDat", "Defaults.kv3", ""},
        {"Version", "Defaults.kv3", ""},
        {"Default", "Defaults.kv3", ""},
        {"ExternalJob", "ExternalJobs.kv3", "3.4c"},
        {"ExternalJobStop", "ExternalJobs.kv3", "3.4c"},
    };
    return links;
}

std::vector<LinkEntry> LinksFor(const QString &Version) {
    std::vector<LinkEntry> out;
    for (const auto &link : LinkTable()) {
        // Data versions compare as plain text, by character codes.
        bool later = !link.Version.isEmpty() && !Version.isEmpty() && Version < link.Version;
        if (!later)
            out.push_back(link);
    }
    return out;
}

void CreateLinkedDB(const QString &Version) {
    // The file belongs to this workstation: close the program's own
    // connections to it, then replace it. The new file is written under a
    // temporary name and moved into place, so a failure leaves the old one
    // whole.
    MSAccessLayerShared::CloseJetConnection(MSAccessLayerShared::LinkedDBConnection());
    int16_t &cached = MSAccessLayerShared::DBHandleOfNumber(119);
    if (cached != 0) {
        int16_t h = cached;
        MSAccessLayerShared::CloseDBHandle(h);
        cached = 0;
    }

    const QString path = MSAccessLayerShared::LinkedDBPath();
    // A name of this rebuild's own: another copy of the program started from
    // this folder may be rebuilding at the same moment.
    const QString temp = FileMode::MakeUniqueSibling(path, ".new");
    if (temp.isEmpty())
        throw DataError(3051, "Couldn't write a file beside '" + path + "'.", "CreateLinkedDB");
    {
        int16_t h = 0;
        MSAccessLayerShared::GetFreeDBHandle(h);
        auto &db = MSAccessLayerShared::DBHandles(h);
        try {
            db = SqliteDb::Open(temp, SqliteDb::OpenMode::Create);
            db->Begin();
            db->Exec(LinkedDBFormat::CreateLinkTableSql());
            const QString insert = "INSERT INTO " + LinkedDBFormat::LinkTable + " (" +
                                   LinkedDBFormat::NameColumn + ", " +
                                   LinkedDBFormat::ConnectColumn + ", " +
                                   LinkedDBFormat::SourceTableColumn + ") VALUES (?, ?, ?)";
            for (const auto &link : LinksFor(Version))
                db->Execute(insert,
                            {Value(link.Table),
                             Value(LinkedDBFormat::ConnectOf(KVTGlobals::DataPath + link.FileName)),
                             Value(link.Table)});
            db->Commit();
        } catch (...) {
            MSAccessLayerShared::CloseDBHandle(h);
            QFile::remove(temp);
            throw;
        }
        MSAccessLayerShared::CloseDBHandle(h);
    }
    // Moved over the old file in one step: another copy of the program
    // started from this folder sees the old file or the new one, never none.
    const QString reason = FileMode::ReplaceWith(temp, path);
    if (!reason.isEmpty())
        throw DataError(3051, "Couldn't write '" + path + "': " + reason, "CreateLinkedDB");
}
} // namespace CreateDBs
