/*
 * Pins the database definition built in code to fixed lists of files, tables, fields and indexes,
 * then checks the SQL made from it against real SQLite files. Most tests start from a fresh
 * definition and walk files, tables, fields and indexes in definition order, so that order is part
 * of what is checked. The builder tests instead fill a small definition by hand to show which
 * defaults the add functions supply. The last tests create tables from the generated SQL and read
 * back names, types and stored values. File, table, field and index numbers count from 1, while
 * the vectors behind them count from 0.
 */
#include "DataAccessFixture.h"
#include "data/SqliteDb.h"
#include "data/schema/DBDefinition.h"
#include "data/schema/SchemaSql.h"
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {
// Returns a new definition on each call. Callers that keep pointers or references into it must
// hold the result in a variable that lives at least as long.
SchemaDefinition Built() {
    SchemaDefinition def;
    DBDefinition::BuildSchemaDefinition(def);
    return def;
}

// Every element of the definition, written "Table.Field" or "Table index Name".
struct Element {
    // Points into the definition and owns nothing. Exactly one of field and index is set, and
    // Label relies on that when it picks the other one for a null field.
    const SchemaTable *table;
    const SchemaField *field;
    const SchemaIndex *index;
    QString Label() const {
        return field ? table->Name + "." + field->Name : table->Name + " index " + index->Name;
    }
};

// Lists each table's fields first and then its indexes, table by table in definition order. The
// unsorted lists expected further down depend on this order. The pointers are good only while def
// lives and its vectors do not change.
std::vector<Element> AllElements(const SchemaDefinition &def) {
    std::vector<Element> out;
    for (const SchemaFile &file : def.Files)
        for (const SchemaTable &table : file.Tables) {
            for (const SchemaField &f : table.Fields)
                out.push_back({&table, &f, nullptr});
            for (const SchemaIndex &i : table.Indexes)
                out.push_back({&table, nullptr, &i});
        }
    return out;
}

// A new file for the test; durability does not matter here, speed does.
std::shared_ptr<SqliteDb> NewFile(const QString &path) {
    auto db = SqliteDb::Open(path, SqliteDb::OpenMode::Create);
    db->Exec("PRAGMA synchronous = OFF");
    return db;
}

// Compares names with their case and throws when nothing matches, so a misspelt name in a test
// fails there instead of handing back an unusable reference. The result points into def.
const SchemaTable &TableNamed(const SchemaDefinition &def, const QString &name) {
    for (const SchemaFile &file : def.Files)
        for (const SchemaTable &table : file.Tables)
            if (table.Name == name)
                return table;
    throw std::runtime_error("no table " + name.toStdString());
}

// An unknown table throws from TableNamed and an unknown field from here, so the message tells
// which of the two names was wrong.
const SchemaField &FieldNamed(const SchemaDefinition &def, const QString &table,
                              const QString &name) {
    for (const SchemaField &f : TableNamed(def, table).Fields)
        if (f.Name == name)
            return f;
    throw std::runtime_error("no field " + name.toStdString());
}
} // namespace

TEST(SchemaDefinition, FilesAndTablesInDefinitionOrder) {
    const SchemaDefinition def = Built();
    EXPECT_EQ(def.Name, "KVT");
    struct Row {
        const char *file;
        const char *table;
        int num;
        bool upload;
        const char *added;
        int fields;
    };
    // One row for each table, in definition order across all the files; a file with several tables
    // is repeated. The last column counts fields, so adding a field to the definition means
    // changing it here too.
    const Row rows[] = {
        {"ChgNums.kv3", "ChgNum", 113, false, "", 5},
        {"Clients.kv3", "Client", 105, true, "", 30},
        {"Defaults.kv3", "Default", 107, true, "", 5},
        {"Defaults.kv3", "OwnerDat", 108, true, "", 14},
        {"Defaults.kv3", "Version", 0, true, "", 3},
        {"Dests.kv3", "Destination", 103, true, "", 16},
        {"Drivers.kv3", "Driver", 106, true, "", 19},
        {"Drivers.kv3", "DriverRate", 123, true, "", 6},
        {"Invoices.kv3", "Invoice", 109, true, "", 16},
        {"ExternalJobs.kv3", "ExternalJob", 124, false, "3.4c", 8},
        {"ExternalJobs.kv3", "ExternalJobStop", 125, false, "3.4c", 11},
        {"Jobs.kv3", "Job", 101, true, "", 23},
        {"Jobs.kv3", "JobStop", 122, true, "", 8},
        {"Jobs.kv3", "JobLineItem", 121, true, "", 21},
        {"Jobs.kv3", "SalesItem", 120, true, "", 9},
        {"Prices.kv3", "ZoneGrid", 117, true, "", 8},
        {"Prices.kv3", "ZonePriorityPrice", 118, true, "", 5},
        {"Prices.kv3", "ZoneName", 115, true, "", 3},
        {"Prices.kv3", "PriceLevel", 116, true, "", 4},
        {"Prices.kv3", "Priority", 114, true, "", 13},
        {"SchdJobs.kv3", "ScheduledJob", 102, true, "", 16},
    };
    // The file count is checked apart from the rows, because a file without tables would not show
    // up in the loop below.
    ASSERT_EQ(def.Files.size(), 10u);
    size_t r = 0;
    for (const SchemaFile &file : def.Files)
        for (const SchemaTable &table : file.Tables) {
            // Stops the test before it reads past the end of rows when the definition has more
            // tables than are listed. The check after the loop catches the opposite case, a listed
            // table that the definition lacks.
            ASSERT_LT(r, std::size(rows));
            const Row &want = rows[r++];
            SCOPED_TRACE(table.Name.toStdString());
            EXPECT_EQ(file.FileName, want.file);
            EXPECT_EQ(table.Name, want.table);
            EXPECT_EQ(table.TableNum, want.num);
            EXPECT_EQ(table.UploadToWeb, want.upload);
            EXPECT_EQ(table.VersionAdded, want.added);
            EXPECT_EQ(int(table.Fields.size()), want.fields);
            // A new definition starts with each table marked Missing, before it has been compared
            // with any file.
            EXPECT_EQ(table.Status, "Missing");
        }
    EXPECT_EQ(r, std::size(rows));
    // Driver's key stands seventeenth, Destination's Active first.
    EXPECT_EQ(DBStructure::FindSchemaField(def, 5, 1, "SerialNumber"), 17);
    // File 4 is Dests.kv3 and its table 1 is Destination; file 5 above is Drivers.kv3. Moving a
    // file in the definition shifts these numbers.
    EXPECT_EQ(def.Table(4, 1).Fields.front().Name, "Active");
}

TEST(SchemaDefinition, UploadOrderIsDefinitionOrder) {
    QStringList uploaded;
    // The loop keeps the temporary definition alive because Files is a plain member of it; the
    // same loop over a reference returned by a function would not.
    for (const SchemaFile &file : Built().Files)
        for (const SchemaTable &table : file.Tables)
            if (table.UploadToWeb)
                uploaded << table.Name;
    // Of the 21 tables, 18 are uploaded. ChgNum, ExternalJob and ExternalJobStop have UploadToWeb
    // off and are left out.
    EXPECT_EQ(uploaded.join(","), "Client,Default,OwnerDat,Version,Destination,Driver,DriverRate,"
                                  "Invoice,Job,JobStop,JobLineItem,SalesItem,ZoneGrid,"
                                  "ZonePriorityPrice,ZoneName,PriceLevel,Priority,ScheduledJob");
}

TEST(SchemaDefinition, PrimaryKeysOfEveryTable) {
    // Each value is the index name, a space and its fields. The name is not the same everywhere:
    // five of the detail tables call their primary index SerialNumber, as in "SerialNumber
    // SerialNumber".
    const std::map<QString, QString> primary = {
        {"ChgNum", "Primary TableNum"},
        {"Client", "Primary SerialNumber"},
        {"Default", "Primary SerialNumber"},
        {"OwnerDat", "Primary SerialNumber"},
        {"Version", "Primary RecordNumber"},
        {"Destination", "Primary IDSequence"},
        {"Driver", "Primary SerialNumber"},
        {"DriverRate", "SerialNumber SerialNumber"},
        {"Invoice", "Primary SerialNumber"},
        {"ExternalJob", "Primary SerialNumber"},
        {"ExternalJobStop", "SerialNumber SerialNumber"},
        {"Job", "Primary SerialNumber"},
        {"JobStop", "SerialNumber SerialNumber"},
        {"JobLineItem", "SerialNumber SerialNumber"},
        {"SalesItem", "SerialNumber SerialNumber"},
        {"ZoneGrid", "Primary SerialNumber"},
        {"ZonePriorityPrice", "Primary SerialNumber"},
        {"ZoneName", "Primary SerialNumber"},
        {"PriceLevel", "Primary SerialNumber"},
        {"Priority", "Primary SerialNumber"},
        {"ScheduledJob", "Primary SerialNumber"},
    };
    size_t tables = 0;
    for (const SchemaFile &file : Built().Files)
        for (const SchemaTable &table : file.Tables) {
            ++tables;
            QStringList primaries;
            for (const SchemaIndex &i : table.Indexes)
                if (i.Primary)
                    primaries << i.Name + " " + i.Fields;
            // Comparing with a list of one also catches a table with no primary index or with two.
            // A table that is not in the map makes at() throw, so a new table cannot slip by
            // unlisted.
            EXPECT_EQ(primaries, QStringList{primary.at(table.Name)}) << table.Name.toStdString();
            // The primary index is listed first.
            EXPECT_TRUE(table.Indexes.front().Primary) << table.Name.toStdString();
        }
    // Catches a table that stands in the map but has gone from the definition.
    EXPECT_EQ(tables, primary.size());
}

TEST(SchemaDefinition, ElementsThatDifferFromTheirTypesDefaults) {
    const SchemaDefinition def = Built();
    // Each list gathers the elements that depart from one rule, so a change to any field or index
    // shows up as an extra or a missing entry without all the fields being listed here.
    QStringList versioned, ignoreNulls, local, withDefault, noZeroLength, zeroLengthNoSize, singles,
        autoIncrement, multiField;
    for (const Element &e : AllElements(def)) {
        if (e.field) {
            const SchemaField &f = *e.field;
            // Elements of a table that is itself versioned are passed over, since they would only
            // repeat the table's version; the loop at the end of the test checks them.
            if (!f.VersionAdded.isEmpty() && e.table->VersionAdded.isEmpty())
                versioned << e.Label() + " " + f.VersionAdded;
            if (!f.Flag)
                local << e.Label();
            if (!f.DefaultValue.isEmpty())
                withDefault << e.Label() + "=" + f.DefaultValue;
            const bool text =
                f.FieldType == FieldTypeCode::Text || f.FieldType == FieldTypeCode::Memo;
            if (text && !f.AllowZeroLength)
                noZeroLength << e.Label();
            // Zero length has a meaning only for text and memo fields, so the flag on any other
            // type is a failure at once, with no list of exceptions.
            if (!text && f.AllowZeroLength)
                ADD_FAILURE() << e.Label().toStdString();
            if (text && f.Size == 0)
                zeroLengthNoSize << e.Label();
            if (f.FieldType == FieldTypeCode::Single)
                singles << e.Label();
            // The usual value is 2 for text and memo and 1 for the rest. The only exception is the
            // 17 of Version.RecordNumber, the column that the SQL makes AUTOINCREMENT.
            if (f.Attributes != (text ? 2 : 1))
                autoIncrement << e.Label() + " " + QString::number(f.Attributes);
        } else {
            const SchemaIndex &i = *e.index;
            if (!i.VersionAdded.isEmpty() && e.table->VersionAdded.isEmpty())
                versioned << e.Label() + " " + i.VersionAdded;
            if (i.IgnoreNulls)
                ignoreNulls << e.Label() + " " + i.Fields;
            if (i.Fields.contains(','))
                multiField << e.Label() + " " + i.Fields;
        }
    }
    // Fields and indexes are gathered mixed, so the list is sorted to compare. A space sorts
    // before a full stop, which puts "Client index ChangeNumber" ahead of
    // "Client.IsEmailOnJobDone".
    versioned.sort();
    EXPECT_EQ(versioned, (QStringList{
                             "Client index ChangeNumber 3.4b",
                             "Client.IsEmailOnJobDone 3.4a",
                             "Client.IsOnlineOrderEntryPermitted 3.4c",
                             "Client.IsWebStatusPermitted 3.4c",
                             "Client.WSPLoginName 3.4a",
                             "Client.WSPPassword 3.4a",
                             "Default index ChangeNumber 3.4b",
                             "Destination index ChangeNumber 3.4b",
                             "Driver index Active 3.3d",
                             "Driver index Available 3.3d",
                             "Driver index ChangeNumber 3.3d",
                             "Invoice index ChangeNumber 3.4b",
                             "Job index ExternalJobNumber 3.4c",
                             "Job.ExternalJobNumber 3.4c",
                             "JobLineItem index DriverNumber 3.3d",
                             "OwnerDat index ChangeNumber 3.4b",
                             "PriceLevel index ChangeNumber 3.4b",
                             "Priority index ChangeNumber 3.4b",
                             "Priority.Active 3.4c",
                             "Priority.WebEnabled 3.4c",
                             "ScheduledJob index ChangeNumber 3.4b",
                             "ZoneGrid index ChangeNumber 3.4b",
                             "ZoneName index ChangeNumber 3.4b",
                             "ZonePriorityPrice index ChangeNumber 3.4b",
                         }));
    // Not sorted, unlike the list above: the entries stand in definition order, with Destination
    // first because Dests.kv3 comes before Drivers.kv3 and Jobs.kv3.
    EXPECT_EQ(ignoreNulls,
              (QStringList{"Destination index Lookup Lookup", "Destination index Phone Phone",
                           "Driver index Active Active", "Driver index Available Available",
                           "Job index Undone UnDone", "Job index UnInvoiced UnInvoiced",
                           "Job index ExternalJobNumber ExternalJobNumber"}));
    EXPECT_EQ(local, (QStringList{"Driver.Spare3", "Driver.Spare4", "Driver.Spare5"}));
    EXPECT_EQ(withDefault, (QStringList{"Priority.Active=1", "Priority.WebEnabled=1"}));
    EXPECT_EQ(noZeroLength, (QStringList{"ChgNum.LEUserCode", "Version.VersionNum"}));
    EXPECT_EQ(zeroLengthNoSize, QStringList{"Default.Text"});
    EXPECT_EQ(singles, QStringList{"ZoneGrid.DistanceMiles"});
    EXPECT_EQ(autoIncrement, QStringList{"Version.RecordNumber 17"});
    EXPECT_EQ(multiField, QStringList{"Default index Keyword Keyword,Index"});

    // Every element of the file added in 3.4c carries that version.
    for (const Element &e : AllElements(def))
        if (e.table->VersionAdded == "3.4c") {
            // Covers what the versioned list passes over: a field or index added to these tables
            // without the version would otherwise go unnoticed.
            EXPECT_EQ(e.field ? e.field->VersionAdded : e.index->VersionAdded, "3.4c")
                << e.Label().toStdString();
        }
}

TEST(SchemaDefinition, FieldTypesAndSizes) {
    const SchemaDefinition def = Built();
    struct Case {
        const char *table, *field;
        int type, size;
        bool zeroLength;
    };
    // For text the size is the greatest length; for the other types it follows from the type, and
    // a memo has 0. The same name may differ between tables: Phone has 10 characters in Driver and
    // 14 in Destination.
    const Case cases[] = {
        {"Job", "Requestor", FieldTypeCode::Text, 20, true},
        {"Job", "UnDone", FieldTypeCode::Integer, 2, false},
        {"Job", "CashOnDelivery", FieldTypeCode::YesNo, 1, false},
        {"Job", "TotalAmt", FieldTypeCode::Currency, 8, false},
        {"Job", "DTPaged", FieldTypeCode::DateTime, 8, false},
        {"Job", "SpecialInst", FieldTypeCode::Text, 250, true},
        {"JobStop", "ContactPerson", FieldTypeCode::Text, 28, true},
        {"ChgNum", "LEUserCode", FieldTypeCode::Text, 3, false},
        {"ChgNum", "TableNum", FieldTypeCode::Integer, 2, false},
        {"Default", "Text", FieldTypeCode::Memo, 0, true},
        {"Version", "RecordNumber", FieldTypeCode::Long, 4, false},
        {"Client", "EmailAddress", FieldTypeCode::Text, 50, true},
        {"Driver", "Phone", FieldTypeCode::Text, 10, true},
        {"Destination", "Phone", FieldTypeCode::Text, 14, true},
        {"ExternalJobStop", "Phone", FieldTypeCode::Text, 14, true},
        {"Priority", "Code", FieldTypeCode::Text, 4, true},
        {"ZoneGrid", "DistanceMiles", FieldTypeCode::Single, 4, false},
    };
    for (const Case &c : cases) {
        const SchemaField &f = FieldNamed(def, c.table, c.field);
        SCOPED_TRACE(std::string(c.table) + "." + c.field);
        EXPECT_EQ(f.FieldType, c.type);
        EXPECT_EQ(f.Size, c.size);
        EXPECT_EQ(f.AllowZeroLength, c.zeroLength);
        EXPECT_EQ(f.Status, "Missing");
    }
}

TEST(SchemaBuilders, DefaultsOfAnAddedField) {
    // An empty optional leaves the choice to AddSchemaField; the want columns hold what it must
    // then fill in.
    struct Case {
        int32_t type;
        std::optional<int32_t> size;
        std::optional<bool> zeroLength;
        std::optional<int32_t> attributes;
        int32_t wantSize;
        bool wantZeroLength;
        int32_t wantAttributes;
    };
    // Text allows zero length unless told otherwise, but a memo does not unless it is asked for.
    // An explicit value wins over the default, as the 17 does for Long. Double gets no size of its
    // own and stays at 0.
    const Case cases[] = {
        {FieldTypeCode::Text, 20, {}, {}, 20, true, 2},
        {FieldTypeCode::Text, 3, false, {}, 3, false, 2},
        {FieldTypeCode::Memo, {}, {}, {}, 0, false, 2},
        {FieldTypeCode::Memo, {}, true, {}, 0, true, 2},
        {FieldTypeCode::Long, {}, {}, 17, 4, false, 17},
        {FieldTypeCode::Double, {}, {}, {}, 0, false, 1},
        {FieldTypeCode::YesNo, {}, {}, {}, 1, false, 1},
        {FieldTypeCode::Integer, {}, {}, {}, 2, false, 1},
        {FieldTypeCode::Currency, {}, {}, {}, 8, false, 1},
        {FieldTypeCode::DateTime, {}, {}, {}, 8, false, 1},
        {FieldTypeCode::Single, {}, {}, {}, 4, false, 1},
    };
    SchemaDefinition def;
    MSAccessLayerKVT::InitSchemaDefinition(def, "KVT");
    const int32_t file = MSAccessLayerKVT::AddSchemaFile(def, "T.kv3");
    const int32_t table = DBStructure::AddSchemaTable(def, file, "T", 1, "", true);
    // The add functions return the position of what they added, counted from 1, and the later
    // calls need that number to find their file and table.
    EXPECT_EQ(file, 1);
    EXPECT_EQ(table, 1);
    // All the fields are called F. Nothing merges or refuses equal names, so field number i
    // belongs to case number i and the two lists can be compared by position.
    for (const Case &c : cases)
        DBStructure::AddSchemaField(def, file, table, "F", c.type, c.size, c.zeroLength,
                                    c.attributes, "", "", true);
    const auto &fields = def.Table(file, table).Fields;
    ASSERT_EQ(fields.size(), std::size(cases));
    for (size_t i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fields[i].Size, cases[i].wantSize);
        EXPECT_EQ(fields[i].AllowZeroLength, cases[i].wantZeroLength);
        EXPECT_EQ(fields[i].Attributes, cases[i].wantAttributes);
        EXPECT_EQ(fields[i].DefaultValue, "");
        EXPECT_EQ(fields[i].Status, "Missing");
    }
}

TEST(SchemaBuilders, IndexOptionsAndFields) {
    SchemaDefinition def;
    MSAccessLayerKVT::InitSchemaDefinition(def, "KVT");
    const int32_t file = MSAccessLayerKVT::AddSchemaFile(def, "T.kv3");
    const int32_t table = DBStructure::AddSchemaTable(def, file, "T", 1, "", true);
    // An empty field list means that the index is on the field of its own name, here ChangeNumber.
    // The 2 turns IgnoreNulls on and the last number, 0, leaves Primary off.
    DBStructure::AddSchemaIndex(def, file, table, "ChangeNumber", "", 2, 0, 0, "3.4b");
    DBStructure::AddSchemaIndex(def, file, table, "Primary", "SerialNumber", 0, 0, 1, "");
    // The 7 shows that any number other than 0 makes the index primary, and that Primary and
    // IgnoreNulls can be set together.
    DBStructure::AddSchemaIndex(def, file, table, "Both", "A,B", 2, 1, 7, "");
    const auto &idx = def.Table(file, table).Indexes;
    EXPECT_EQ(idx[0].Fields, "ChangeNumber");
    EXPECT_FALSE(idx[0].Primary);
    EXPECT_TRUE(idx[0].IgnoreNulls);
    EXPECT_EQ(idx[0].VersionAdded, "3.4b");
    EXPECT_TRUE(idx[1].Primary);
    EXPECT_FALSE(idx[1].IgnoreNulls);
    EXPECT_TRUE(idx[2].Primary && idx[2].IgnoreNulls);
    EXPECT_EQ(idx[2].Status, "Missing");
}

TEST(SchemaBuilders, FindersAreCaseSensitiveAndOneBased) {
    const SchemaDefinition def = Built();
    EXPECT_EQ(def.File(8).FileName, "Jobs.kv3");
    // The finders answer 0 when nothing matches, which can never be a position because counting
    // starts at 1. Callers must test for it before using the number.
    EXPECT_EQ(DBStructure::FindSchemaTable(def, 8, "job"), 0);
    EXPECT_EQ(DBStructure::FindSchemaTable(def, 8, "Job"), 1);
    EXPECT_EQ(DBStructure::FindSchemaTable(def, 8, "JobStop"), 2);
    EXPECT_EQ(DBStructure::FindSchemaField(def, 8, 1, "SerialNumber"), 1);
    EXPECT_EQ(DBStructure::FindSchemaField(def, 8, 1, "serialnumber"), 0);
    // The index is called Undone but its field is UnDone, so with names compared by case the
    // field's spelling does not find the index.
    EXPECT_EQ(DBStructure::FindSchemaIndex(def, 8, 1, "Undone"), 7);
    EXPECT_EQ(DBStructure::FindSchemaIndex(def, 8, 1, "UnDone"), 0);
    // ChgNum has no change number: the clean-up passes over it.
    EXPECT_EQ(DBStructure::FindSchemaField(def, 1, 1, "ChangeNumber"), 0);
    // Rebuilding starts from an empty definition.
    SchemaDefinition again = def;
    // The copy already holds ten files. If the build only added to it there would be twenty.
    DBDefinition::BuildSchemaDefinition(again);
    EXPECT_EQ(again.Files.size(), 10u);
}

TEST(SchemaSql, DeclaredTypesAndDefaults) {
    const SchemaDefinition def = Built();
    // Here decl is the bare type, as SQLite reports it for a column, and column is the whole
    // column text with collation, default and checks.
    struct Case {
        const char *table, *field, *decl, *column;
    };
    // Version.RecordNumber is a Long field but is declared INTEGER and not LONG, because SQLite
    // accepts AUTOINCREMENT only on an INTEGER PRIMARY KEY.
    const Case cases[] = {
        // A Yes/No has no Null: a Null written stores its default, No unless
        // it has one of its own.
        {"Job", "CashOnDelivery", "YESNO",
         "[CashOnDelivery] YESNO NOT NULL ON CONFLICT REPLACE DEFAULT 0"},
        {"Job", "UnDone", "INTEGER", "[UnDone] INTEGER"},
        {"Job", "SerialNumber", "LONG", "[SerialNumber] LONG"},
        {"Job", "TotalAmt", "CURRENCY", "[TotalAmt] CURRENCY"},
        {"ZoneGrid", "DistanceMiles", "SINGLE", "[DistanceMiles] SINGLE"},
        {"Job", "DTPaged", "DATETIME", "[DTPaged] DATETIME"},
        {"Job", "Requestor", "TEXT(20)", "[Requestor] TEXT(20) COLLATE NOCASE"},
        {"Default", "Text", "MEMO TEXT", "[Text] MEMO TEXT COLLATE NOCASE"},
        {"Version", "RecordNumber", "INTEGER", "[RecordNumber] INTEGER PRIMARY KEY AUTOINCREMENT"},
        {"Priority", "Active", "YESNO", "[Active] YESNO NOT NULL ON CONFLICT REPLACE DEFAULT -1"},
        {"ChgNum", "LEUserCode", "TEXT(3)",
         "[LEUserCode] TEXT(3) COLLATE NOCASE CHECK ([LEUserCode] <> '')"},
    };
    for (const Case &c : cases) {
        const SchemaField &f = FieldNamed(def, c.table, c.field);
        EXPECT_EQ(SchemaSql::DeclaredType(f), c.decl) << c.field;
        EXPECT_EQ(SchemaSql::ColumnSql(f), c.column) << c.field;
    }

    SchemaField f;
    struct Dflt {
        int type;
        const char *text, *sql;
    };
    // A Yes/No default may be written 1, True or -1 and always becomes -1, the stored form of Yes.
    // Text is quoted even when it looks like a number, with a quote inside it doubled. No default
    // gives empty text.
    const Dflt defaults[] = {
        {FieldTypeCode::YesNo, "1", "-1"},
        {FieldTypeCode::YesNo, "True", "-1"},
        {FieldTypeCode::YesNo, "-1", "-1"},
        {FieldTypeCode::YesNo, "0", "0"},
        {FieldTypeCode::YesNo, "False", "0"},
        {FieldTypeCode::Long, "12", "12"},
        {FieldTypeCode::Text, "O'Hara", "'O''Hara'"},
        {FieldTypeCode::Text, "12", "'12'"},
        {FieldTypeCode::Long, "", ""},
    };
    // One field is reused for all the cases, so both the type and the default are set each time.
    for (const Dflt &d : defaults) {
        f.FieldType = d.type;
        f.DefaultValue = d.text;
        EXPECT_EQ(SchemaSql::DefaultValueSql(f), d.sql) << d.text;
    }
}

TEST(SchemaSql, IndexText) {
    const SchemaDefinition def = Built();
    const SchemaTable &job = TableNamed(def, "Job");
    const SchemaTable &dflt = TableNamed(def, "Default");
    // The table name goes in front because index names are shared by a whole SQLite file, and
    // several tables of Jobs.kv3 have an index of the same name.
    EXPECT_EQ(SchemaSql::CreateIndexSql(job, job.Indexes[0]),
              "CREATE UNIQUE INDEX [Job_Primary] ON [Job] ([SerialNumber])");
    // IgnoreNulls becomes a partial index: rows whose UnDone is Null are not in it. Indexes[6] is
    // the seventh index, the one that the finder above reports as 7.
    EXPECT_EQ(SchemaSql::CreateIndexSql(job, job.Indexes[6]),
              "CREATE INDEX [Job_Undone] ON [Job] ([UnDone]) WHERE [UnDone] IS NOT NULL");
    EXPECT_EQ(SchemaSql::CreateIndexSql(dflt, dflt.Indexes[1]),
              "CREATE INDEX [Default_Keyword] ON [Default] ([Keyword], [Index])");
    // Takes the table prefix off again to get the definition's name. The prefix matches in any
    // case, but a name with another table's prefix, or with nothing after the prefix, comes back
    // whole.
    EXPECT_EQ(SchemaSql::IndexNameOf("Job", "Job_Undone"), "Undone");
    EXPECT_EQ(SchemaSql::IndexNameOf("Job", "job_Primary"), "Primary");
    EXPECT_EQ(SchemaSql::IndexNameOf("JobStop", "Job_Primary"), "Job_Primary");
    EXPECT_EQ(SchemaSql::IndexNameOf("Job", "Job_"), "Job_");
}

// Every table and index of the definition, created in SQLite, reads back
// with the definition's names, order and declared types.
TEST(SchemaSql, TheWholeSchemaCreatesAndReadsBack) {
    QTemporaryDir dir;
    const SchemaDefinition def = Built();
    for (const SchemaFile &file : def.Files) {
        auto db = NewFile(dir.filePath(file.FileName));
        // One transaction for the whole file spares a commit for each of the many CREATE
        // statements.
        db->Begin();
        for (const SchemaTable &table : file.Tables) {
            SCOPED_TRACE(table.Name.toStdString());
            db->Exec(SchemaSql::CreateTableSql(table));
            for (const SchemaIndex &index : table.Indexes)
                db->Exec(SchemaSql::CreateIndexSql(table, index));
            const auto columns = db->TableColumns(table.Name);
            // The loop below indexes both lists by the same number, so it must not run when their
            // lengths differ.
            ASSERT_EQ(columns.size(), table.Fields.size());
            for (size_t i = 0; i < columns.size(); ++i) {
                EXPECT_EQ(columns[i].name, table.Fields[i].Name);
                EXPECT_EQ(columns[i].declType, SchemaSql::DeclaredType(table.Fields[i]));
                EXPECT_EQ(columns[i].kind, SchemaSql::KindOf(table.Fields[i]));
            }
            // The list would also name any index that SQLite makes by itself for a key or a unique
            // column. Version's INTEGER PRIMARY KEY is the rowid itself and adds none.
            const SqliteResult list =
                db->Query("PRAGMA index_list(" + QuoteIdent(table.Name) + ")");
            QStringList stored;
            for (size_t r = 0; r < list.rows.size(); ++r) {
                const QString name = list.At(r, "name").ToText();
                stored << SchemaSql::IndexNameOf(table.Name, name);
                // The place of file and table in their vectors is worked out from their addresses,
                // which works only because both loops take references and not copies. The finder
                // counts from 1, hence the + 1 on the way in and the - 1 on the result.
                const SchemaIndex &want =
                    table.Indexes[size_t(DBStructure::FindSchemaIndex(
                                             def, int32_t(&file - &def.Files[0]) + 1,
                                             int32_t(&table - &file.Tables[0]) + 1, stored.back()) -
                                         1)];
                // Only primary indexes are created unique and only those with IgnoreNulls have a
                // WHERE, so the two flags read back from SQLite must agree with the definition.
                EXPECT_EQ(list.At(r, "unique").ToLong() != 0, want.Primary) << name.toStdString();
                EXPECT_EQ(list.At(r, "partial").ToLong() != 0, want.IgnoreNulls)
                    << name.toStdString();
            }
            // No index of SQLite's own: only the definition's.
            EXPECT_EQ(stored.size(), qsizetype(table.Indexes.size()));
        }
        db->Commit();
    }
}

TEST(SchemaSql, StoredValuesFollowTheDefinition) {
    QTemporaryDir dir;
    const SchemaDefinition def = Built();
    auto db = NewFile(dir.filePath("t.kv3"));
    // These four have the special columns between them: Yes/No with a default, text that refuses
    // zero length, the self-numbering key and a memo.
    for (const char *name : {"Priority", "ChgNum", "Version", "Default"}) {
        const SchemaTable &t = TableNamed(def, name);
        db->Exec(SchemaSql::CreateTableSql(t));
        for (const SchemaIndex &i : t.Indexes)
            db->Exec(SchemaSql::CreateIndexSql(t, i));
    }
    // A priority added without Active and WebEnabled is active and web-enabled.
    db->Execute("INSERT INTO [Priority] (SerialNumber, Name) VALUES (?, ?)",
                {Value(1), Value("Std")});
    // The definition writes the default as 1, but the row holds -1, the value that Yes has in
    // storage.
    SqliteResult p = db->Query("SELECT Active, WebEnabled FROM [Priority]");
    EXPECT_EQ(p.At(0, "Active").ToLong(), -1);
    EXPECT_EQ(p.At(0, "WebEnabled").ToLong(), -1);
    // The primary index is unique.
    EXPECT_THROW(db->Execute("INSERT INTO [Priority] (SerialNumber) VALUES (1)"), DataError);
    // An empty LEUserCode is refused, Null accepted.
    EXPECT_THROW(db->Execute("INSERT INTO ChgNum (TableNum, LEUserCode) VALUES (1, '')"),
                 DataError);
    // A CHECK on a Null gives Null, which SQLite does not count as a failure. Number 1 is still
    // free in the unique index because the refused insert above left no row.
    db->Execute("INSERT INTO ChgNum (TableNum, LEUserCode) VALUES (1, NULL)");
    db->Execute("INSERT INTO ChgNum (TableNum, LEUserCode) VALUES (2, 'S1')");
    // Version numbers its key itself, above every number given before.
    db->Execute("INSERT INTO Version (VersionNum, RecordNumber) VALUES ('3.4e', 7)");
    // AUTOINCREMENT goes one above the highest number used so far, so after the explicit 7 this
    // row gets 8.
    db->Execute("INSERT INTO Version (VersionNum) VALUES ('3.4f')");
    // Asking for 3.4F finds the row stored as 3.4f, because text columns are created with COLLATE
    // NOCASE.
    EXPECT_EQ(db->Scalar("SELECT RecordNumber FROM Version WHERE VersionNum = '3.4F'").ToLong(), 8);
    // VersionNum is the other text field that does not allow zero length, so it has the same CHECK
    // as LEUserCode.
    EXPECT_THROW(db->Execute("INSERT INTO Version (VersionNum) VALUES ('')"), DataError);
    // A memo keeps "0123" as text; an empty memo is accepted.
    db->Execute(
        "INSERT INTO [Default] (Keyword, [Index], Text, SerialNumber) VALUES ('K', 0, ?, 1)",
        {Value("0123")});
    db->Execute(
        "INSERT INTO [Default] (Keyword, [Index], Text, SerialNumber) VALUES ('K', 1, '', 2)");
    // The word TEXT in the declared type MEMO TEXT gives the column text affinity. With MEMO alone
    // SQLite would treat it as numeric and store 0123 as 123.
    EXPECT_EQ(db->Scalar("SELECT Text FROM [Default] WHERE SerialNumber = 1").ToText(), "0123");
}

TEST(SchemaSql, AddedColumnMatchesACreatedOne) {
    QTemporaryDir dir;
    const SchemaDefinition def = Built();
    const SchemaTable &priority = TableNamed(def, "Priority");
    // A copy of the table without its last field, WebEnabled, stands for a file made before that
    // field existed. The definition itself stays whole, since the added column is taken from it.
    SchemaTable older = priority;
    older.Fields.pop_back();
    auto db = NewFile(dir.filePath("t.kv3"));
    db->Exec(SchemaSql::CreateTableSql(older));
    // The row must be there before the column is added, to show what happens to existing data.
    db->Execute("INSERT INTO [Priority] (SerialNumber) VALUES (1)");
    db->Exec(SchemaSql::AddColumnSql(priority, priority.Fields.back()));
    const auto columns = db->TableColumns("Priority");
    EXPECT_EQ(columns.back().name, "WebEnabled");
    EXPECT_EQ(columns.back().declType, "YESNO");
    // The old row reads -1 without having been written again. The default is also what lets a NOT
    // NULL column be added at all, since SQLite refuses one whose default is Null.
    EXPECT_EQ(db->Scalar("SELECT WebEnabled FROM [Priority]").ToLong(), -1);
}
