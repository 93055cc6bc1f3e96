// The layouts of Job, ScheduledJob and Client before data version 3.3a, one
// line per field in the order the old files hold them. A line without a
// type is a field that the present table still has: it is taken from the
// present definition, so the two can never disagree.
//
// What the old-version imports fix, and what follows from it:
// - Job: SerialNumber at 1, the destination references FromID and ToID at
//   8 and 9 (texts: the characters of the old reference that the import
//   keeps, letters included), the courier code among 1 to 10, CourierNumber
//   at 11, the six date and time fields at 14 to 19, flags that may be Null
//   at 20, 22, 25 and 26, IsSpecialInstructions at 68 and PriorityNumber
//   after it; the three surcharge fields of 3.1n come last.
// - ScheduledJob: 47 fields before 3.1g, FromID and ToID at 6 and 7, the
//   three date fields at 10 to 12, IsSpecialInstructions at 45, then
//   PriorityNumber and ChangeNumber; the six fields of 3.1g after them.
// - Client: the present fields up to DriverAdjust, TVNCode to TopDest9,
//   ChangeNumber, EmailAddress and AutoEmailAddress; IsAcceptedByOnInvoice
//   from 3.2a. Before 3.1d, IsDiscountRunOnly was named IsSpare1.
// Old texts are no wider than the 3.3a fields the conversion copies them
// into (AcceptedBy into ContactPerson, 28; the debit texts into
// Description, 40). Only FromID and ToID of the dropped fields are indexed.
#include "data/schema/LegacyLayout.h"
#include "data/DBStructure.h"
#include "data/MSysSchema.h"
#include "data/SqliteDb.h"
#include "platform/DataError.h"
#include <QFileInfo>
#include <initializer_list>

namespace LegacyLayout {
namespace {
using namespace FieldTypeCode;
constexpr int32_t Money = FieldTypeCode::Currency;
constexpr int32_t Present = 0; // the field as the present definition has it

struct OldField {
    const char *name;
    int32_t type = Present;
    int32_t size = 0;
    const char *added = "";
    const char *defaultValue = "";
};

struct OldIndex {
    const char *name;
    const char *added = "";
};

// clang-format off
// The old priced lines, the same in Job and ScheduledJob.
const std::initializer_list<OldField> PricedLines = {
    {"ServiceCode",           Text,     4},
    {"IsRoundTrip",           YesNo,    1},
    {"ServiceAmt",            Money,    8},
    {"RoundTripAmt",          Money,    8},
    {"Other1Amt",             Money,    8},
    {"Other2Amt",             Money,    8},
    {"Other3Amt",             Money,    8},
    {"Other4Amt",             Money,    8},
    {"Other5Amt",             Money,    8},
    {"Debit1Amt",             Money,    8},
    {"Debit2Amt",             Money,    8},
    {"Other1Qty",             Integer,  2},
    {"Other2Qty",             Integer,  2},
    {"Other3Qty",             Integer,  2},
    {"Other4Qty",             Integer,  2},
    {"Other5Qty",             Integer,  2},
    {"Other1Text",            Text,     40},
    {"Other2Text",            Text,     40},
    {"Other3Text",            Text,     40},
    {"Other4Text",            Text,     40},
    {"Other5Text",            Text,     40},
    {"Debit1Text",            Text,     40},
    {"Debit2Text",            Text,     40},
};

// Job: positions 1 to 27, the priced lines at 28 to 50, then 51 on.
const std::initializer_list<OldField> JobHead = {
    {"SerialNumber"},                         //  1
    {"ClientNumber"},
    {"InvoiceNumber"},
    {"ChangeNumber"},
    {"Spare1",                Long,     4},   //  5
    {"Spare2",                Long,     4},
    {"Requestor"},
    {"FromID",                Text,     10},
    {"ToID",                  Text,     10},
    {"CourierInitials",       Text,     3},   // 10
    {"CourierNumber"},
    {"CourierDrop",           Long,     4},
    {"ClientDrop",            Long,     4},
    {"DateTimeReceived"},
    {"DateTimeDispatched"},                   // 15
    {"DateTimePickedUp",      DateTime, 8},
    {"DateTimeDropped"},
    {"ReleaseDateTime"},
    {"SpareDateTime",         DateTime, 8},
    {"UnAssigned"},                           // 20
    {"AcceptedBy",            Text,     28},
    {"UnDone"},
    {"UnInvoiced"},
    {"CashOnDelivery"},
    {"SpareFLag1",            YesNo,    1},   // 25
    {"SpareFLag2",            YesNo,    1},
    {"Reference"},
};

const std::initializer_list<OldField> JobTail = {
    {"TotalAmt"},
    {"CourierFee"},
    {"IsManualServiceAmt",    YesNo,    1},
    {"IsManualRTAmt",         YesNo,    1},
    {"SpecialInst"},                          // 55
    {"StationID",             Text,     3},
    {"UserCode",              Text,     3},
    {"SplitCourierNumber1",   Long,     4},
    {"SplitCourierNumber2",   Long,     4},
    {"SplitCourierNumber3",   Long,     4},   // 60
    {"SplitCourierInitials1", Text,     3},
    {"SplitCourierInitials2", Text,     3},
    {"SplitCourierInitials3", Text,     3},
    {"SplitAmt1",             Money,    8},
    {"SplitAmt2",             Money,    8},   // 65
    {"SplitAmt3",             Money,    8},
    {"ManualCourierFee",      YesNo,    1},
    {"IsSpecialInstructions"},
    {"PriorityNumber"},
    {"DTPaged"},                              // 70
    {"DTAcknowledged"},
    {"ChangeDateTime",        DateTime, 8},
    {"IsRefRequired",         YesNo,    1},
    {"IsLine5AutoPrice",      YesNo,    1, "3.1n"},
    {"IsAllLine5ToDriver",    YesNo,    1, "3.1n"},   // 75
    {"AutoLine5PerCent",      Money,    8, "3.1n", "0"},
};

const std::initializer_list<OldIndex> JobIndexes = {
    {"Primary"}, {"ChangeNumber"}, {"ClientNumber", "3.1j"}, {"CourierNumber"},
    {"DateTimeDropped", "3.1j"}, {"Reference"}, {"Undone"}, {"UnInvoiced"},
    {"FromID"}, {"ToID"},
};

// ScheduledJob: positions 1 to 14, the priced lines at 15 to 37, then 38 on.
const std::initializer_list<OldField> ScheduledJobHead = {
    {"SerialNumber"},                         //  1
    {"ClientNumber"},
    {"Active"},
    {"Requestor"},
    {"Spare1",                Long,     4},   //  5
    {"FromID",                Long,     4},
    {"ToID",                  Long,     4},
    {"Spare2",                Long,     4},
    {"SpareNumber",           Long,     4},
    {"SpareDateTime",         DateTime, 8},   // 10
    {"ReleaseTime"},
    {"ChangeDateTime",        DateTime, 8},
    {"CashOnDelivery"},
    {"Reference"},
};

const std::initializer_list<OldField> ScheduledJobTail = {
    {"TotalAmt"},
    {"DayFlags"},
    {"WeekFlags"},                            // 40
    {"SpecialInst"},
    {"StationID",             Text,     3},
    {"UserCode",              Text,     3},
    {"IsRefRequired",         YesNo,    1},
    {"IsSpecialInstructions"},                // 45
    {"PriorityNumber"},
    {"ChangeNumber"},
    {"IsManualServiceAmt",    YesNo,    1, "3.1g"},
    {"IsManualRTAmt",         YesNo,    1, "3.1g"},
    {"CourierInitials",       Text,     3, "3.1g"},   // 50
    {"CourierNumber",         Long,     4, "3.1g", "0"},
    {"ManualCourierFee",      YesNo,    1, "3.1g"},
    {"CourierFee",            Money,    8, "3.1g"},
};

const std::initializer_list<OldIndex> ScheduledJobIndexes = {{"Primary"}};

const std::initializer_list<OldField> ClientFields = {
    {"SerialNumber"}, {"FirmName"}, {"Addr1"}, {"Addr2"}, {"City"}, {"State"}, {"Zip"},
    {"Phone"}, {"Fax"}, {"Contact"},                                          // 10
    {"IsWeekPay"}, {"IsDiscountAmt"}, {"IsRefRequired"}, {"IsSortByRef"}, {"IsDiscountRate"},
    {"IsDatesOnInvoice"}, {"IsPageInvWhenRefChanges"}, {"IsAcceptedSigRequired"}, {"IsCODOnly"},
    {"IsDiscountRunOnly"},                                                    // 20
    {"Discount"}, {"DriverAdjust"},
    {"TVNCode",          Text, 3},
    {"SalesPerson",      Text, 20},
    {"Schedule",         Text, 20},                                           // 25
    {"DestinationID",    Long, 4},
    {"TopDest0",         Long, 4}, {"TopDest1", Long, 4}, {"TopDest2", Long, 4},
    {"TopDest3",         Long, 4}, {"TopDest4", Long, 4}, {"TopDest5", Long, 4},
    {"TopDest6",         Long, 4}, {"TopDest7", Long, 4}, {"TopDest8", Long, 4},
    {"TopDest9",         Long, 4},                                            // 36
    {"ChangeNumber"},
    {"EmailAddress"},
    {"AutoEmailAddress", Text, 50},
    {"IsAcceptedByOnInvoice", YesNo, 1, "3.2a"},                              // 40
};

const std::initializer_list<OldIndex> ClientIndexes = {{"Primary"}, {"FirmName"}};
// clang-format on

std::vector<OldField> Join(std::initializer_list<std::initializer_list<OldField>> parts) {
    std::vector<OldField> out;
    for (const auto &part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

struct OldTable {
    const char *file;
    const char *name;
    std::vector<OldField> fields;
    std::initializer_list<OldIndex> indexes;
};

const std::vector<OldTable> &OldTables() {
    static const std::vector<OldTable> tables = {
        {"Jobs.kv3", "Job", Join({JobHead, PricedLines, JobTail}), JobIndexes},
        {"SchdJobs.kv3", "ScheduledJob", Join({ScheduledJobHead, PricedLines, ScheduledJobTail}),
         ScheduledJobIndexes},
        {"Clients.kv3", "Client", Join({ClientFields}), ClientIndexes},
    };
    return tables;
}

const OldTable *FindOld(const QString &name) {
    for (const OldTable &t : OldTables())
        if (name == t.name)
            return &t;
    return nullptr;
}

// Data versions compare as plain text; empty sorts first.
bool AddedBy(const QString &added, const QString &version) {
    return added.isEmpty() || (!version.isEmpty() && added <= version);
}

const SchemaDefinition &PresentDefinition() {
    static const SchemaDefinition def = [] {
        SchemaDefinition d;
        DBDefinition::BuildSchemaDefinition(d);
        return d;
    }();
    return def;
}

const SchemaTable &PresentTable(const QString &name) {
    for (const SchemaFile &f : PresentDefinition().Files)
        for (const SchemaTable &t : f.Tables)
            if (t.Name == name)
                return t;
    throw DataError(ErrNo::ItemNotFound, "Item not found in this collection: " + name);
}

SchemaField FieldOf(const SchemaTable &present, const OldField &line) {
    if (line.type == Present) {
        for (const SchemaField &f : present.Fields)
            if (f.Name == line.name)
                return f;
        throw DataError(ErrNo::ItemNotFound,
                        QString("Item not found in this collection: ") + line.name);
    }
    SchemaField f;
    f.Name = line.name;
    f.FieldType = line.type;
    f.Size = line.size;
    const bool variable = line.type == Text || line.type == Memo;
    f.AllowZeroLength = variable;
    f.Attributes = variable ? FieldAttr::VariableField : FieldAttr::FixedField;
    f.DefaultValue = line.defaultValue;
    f.VersionAdded = line.added;
    return f;
}

SchemaIndex IndexOf(const SchemaTable &present, const OldIndex &line) {
    SchemaIndex ix;
    bool found = false;
    for (const SchemaIndex &p : present.Indexes)
        if (p.Name == line.name) {
            ix = p;
            found = true;
        }
    if (!found) { // an index on a field the present table no longer has
        ix.Name = line.name;
        ix.Fields = line.name;
    }
    ix.VersionAdded = line.added;
    return ix;
}

SchemaTable Everything(const OldTable &old) {
    const SchemaTable &present = PresentTable(old.name);
    SchemaTable t;
    t.Name = present.Name;
    t.TableNum = present.TableNum;
    t.UploadToWeb = present.UploadToWeb;
    for (const OldField &f : old.fields)
        t.Fields.push_back(FieldOf(present, f));
    for (const OldIndex &ix : old.indexes)
        t.Indexes.push_back(IndexOf(present, ix));
    return t;
}
} // namespace

const std::vector<Rename> &Renames() {
    static const std::vector<Rename> renames = {
        {"Client", "IsSpare1", "IsDiscountRunOnly", "3.1d"}};
    return renames;
}

bool IsJobModelTable(const QString &TableName) {
    return TableName == "SalesItem" || TableName == "JobStop" || TableName == "JobLineItem" ||
           TableName == "DriverRate";
}

SchemaTable Table(const QString &Name, const QString &Version) {
    const OldTable *old = FindOld(Name);
    if (!old)
        throw DataError(ErrNo::ItemNotFound, "Item not found in this collection: " + Name);
    SchemaTable all = Everything(*old);
    SchemaTable t = all;
    t.Fields.clear();
    t.Indexes.clear();
    for (SchemaField f : all.Fields) {
        if (!AddedBy(f.VersionAdded, Version))
            continue;
        for (const Rename &r : Renames())
            if (r.Table == Name && r.NewName == f.Name && !AddedBy(r.Version, Version))
                f.Name = r.OldName;
        t.Fields.push_back(f);
    }
    for (const SchemaIndex &ix : all.Indexes)
        if (AddedBy(ix.VersionAdded, Version))
            t.Indexes.push_back(ix);
    return t;
}

namespace {
// The elements (fields or indexes) of a table that exactly Version added.
template <typename Element>
std::vector<Element> AddedExactlyBy(const QString &TableName, const QString &Version,
                                    std::vector<Element> SchemaTable::*list) {
    std::vector<Element> out;
    const OldTable *old = FindOld(TableName);
    if (!old)
        return out;
    const SchemaTable table = Everything(*old);
    for (const Element &e : table.*list)
        if (e.VersionAdded == Version)
            out.push_back(e);
    return out;
}
} // namespace

std::vector<SchemaField> FieldsAddedBy(const QString &TableName, const QString &Version) {
    return AddedExactlyBy(TableName, Version, &SchemaTable::Fields);
}

std::vector<SchemaIndex> IndexesAddedBy(const QString &TableName, const QString &Version) {
    return AddedExactlyBy(TableName, Version, &SchemaTable::Indexes);
}

SchemaDefinition Definition(const QString &Version) {
    SchemaDefinition def = PresentDefinition();
    std::vector<SchemaFile> files;
    for (SchemaFile &file : def.Files) {
        std::vector<SchemaTable> tables;
        for (SchemaTable &t : file.Tables) {
            if (IsJobModelTable(t.Name) || !AddedBy(t.VersionAdded, Version))
                continue;
            if (FindOld(t.Name)) {
                tables.push_back(Table(t.Name, Version));
                continue;
            }
            std::erase_if(t.Fields,
                          [&](const SchemaField &f) { return !AddedBy(f.VersionAdded, Version); });
            std::erase_if(t.Indexes, [&](const SchemaIndex &ix) {
                return !AddedBy(ix.VersionAdded, Version);
            });
            tables.push_back(t);
        }
        if (tables.empty())
            continue;
        file.Tables = std::move(tables);
        files.push_back(file);
    }
    def.Files = std::move(files);
    return def;
}

void CreateFiles(const QString &Path, const QString &Version) {
    for (const SchemaFile &file : Definition(Version).Files) {
        const QString full = Path + file.FileName;
        if (QFileInfo::exists(full))
            throw DataError(ErrNo::TableExists, "File already exists: " + full);
        auto db = SqliteDb::Open(full, SqliteDb::OpenMode::Create);
        db->Begin();
        try {
            DBStructure::WriteFileStructure(*db, file);
            db->Commit();
        } catch (...) {
            db->Rollback();
            throw;
        }
    }
}
} // namespace LegacyLayout
