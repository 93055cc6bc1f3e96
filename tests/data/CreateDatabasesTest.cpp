/*
 * Runs CreateDBs::CreateDatabases against a temporary data folder and reads the result back
 * through separate SQLite connections. The schema definition built by DBDefinition serves as the
 * yardstick for files, tables, fields and indexes, while built-in rows and messages are compared
 * with literal texts. Argument 0 fills the data folder itself and also makes the linked database;
 * 1 and 2 address the backup folders LiveBac1 and LiveBac2, which get files without rows. The
 * tests also cover a second run over existing files, Null written to Yes/No fields, and text that
 * must not turn into a number.
 */
#include "DataAccessFixture.h"
#include "data/CreateDBs.h"
#include "data/DBStructure.h"
#include "data/MSAccessLayerKVT.h"
#include "data/MSysSchema.h"
#include "data/Recordset.h"
#include "data/SqliteDb.h"
#include "data/schema/SchemaSql.h"
#include "platform/DataError.h"
#include <QFile>
#include <QFileInfo>

namespace {
using CreateDatabasesTest = DataFolderTest;

// Ordering by rowid gives the order of creation in a freshly built file, which is what lets a
// caller compare the list with the definition's order. SQLite's own tables and the MSys ones are
// left out because the definition does not list them.
QStringList TableNames(SqliteDb &db) {
    QStringList out;
    for (const auto &row :
         db.Query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                  "'sqlite%' AND name NOT LIKE 'MSys%' ORDER BY rowid")
             .rows)
        out << row[0].ToText();
    return out;
}

// One row of a table as "Field=value" texts, in the order asked; Yes/No
// as stored (-1 / 0).
std::string RowOf(SqliteDb &db, const QString &table, int serial, const QStringList &fields) {
    // A table name cannot be bound as a parameter, so it is quoted into the text; the serial
    // number is bound.
    SqliteResult r =
        db.Query("SELECT * FROM " + QuoteIdent(table) + " WHERE SerialNumber = ?", {Value(serial)});
    // An absent row becomes a plain text, so the caller's comparison fails readably and At(0, ...)
    // below is not reached without a row.
    if (r.rows.empty())
        return "missing";
    QStringList out;
    for (const QString &f : fields) {
        const Value &v = r.At(0, f);
        // Null is spelled out so that it cannot pass for an empty text, and a Boolean goes through
        // its integer so that Yes reads as -1.
        const QString text = v.IsNull()                         ? QString("Null")
                             : v.type() == Value::Type::Boolean ? QString::number(v.ToInt64())
                                                                : v.ToText();
        out << f + "=" + text;
    }
    return out.join(" ").toStdString();
}
} // namespace

// Every file, table, field and index of the definition is in the new files,
// in definition order, with its declared type and size.
TEST_F(CreateDatabasesTest, EmptyFolderGetsEveryElementOfTheDefinition) {
    CreateDBs::CreateDatabases(0);
    EXPECT_TRUE(dialogs->prompts.empty());

    SchemaDefinition def;
    DBDefinition::BuildSchemaDefinition(def);
    // An assertion on the definition itself: should it gain or lose a file, the literal 10 here,
    // the folder counts and the list of skipped files further down have to change together.
    ASSERT_EQ(def.Files.size(), 10u);
    EXPECT_EQ(QDir(dataPath).entryList({"*.kv3"}, QDir::Files).size(), 10);
    for (const SchemaFile &file : def.Files) {
        SCOPED_TRACE(file.FileName.toStdString());
        auto db = File(file.FileName);
        QStringList expectedTables;
        for (const SchemaTable &t : file.Tables)
            expectedTables << t.Name;
        // Whole lists are compared, so a missing, extra or misplaced table fails here.
        EXPECT_EQ(TableNames(*db), expectedTables);
        for (const SchemaTable &t : file.Tables) {
            SCOPED_TRACE(t.Name.toStdString());
            SqliteResult cols = db->Query("PRAGMA table_info(" + QuoteIdent(t.Name) + ")");
            // This must stop the test on a mismatch, since the loop below uses the definition's
            // index i to read row i of the result.
            ASSERT_EQ(cols.rows.size(), t.Fields.size());
            for (size_t i = 0; i < t.Fields.size(); ++i) {
                const SchemaField &f = t.Fields[i];
                EXPECT_EQ(cols.At(i, "name").ToText(), f.Name);
                const QString decl = NullToEmpty(cols.At(i, "type"));
                EXPECT_EQ(decl, SchemaSql::DeclaredType(f)) << f.Name.toStdString();
                // For text the size is also parsed back out of the declared type, so the
                // declaration must be one that StoredValue can read, not just one that SchemaSql
                // wrote.
                if (f.FieldType == FieldTypeCode::Text) {
                    EXPECT_EQ(StoredValue::SizeOfDeclType(decl), f.Size) << f.Name.toStdString();
                }
            }
            SqliteResult ixs = db->Query("PRAGMA index_list(" + QuoteIdent(t.Name) + ")");
            // The count catches indexes the definition does not know; the loop below only looks
            // for those it does.
            ASSERT_EQ(ixs.rows.size(), t.Indexes.size());
            for (const SchemaIndex &ix : t.Indexes) {
                // SQLite keeps index names unique across a whole database file, not per table, so
                // the stored name is built from both the table's and the index's name.
                const QString stored = SchemaSql::StoredIndexName(t.Name, ix.Name);
                bool found = false;
                for (size_t i = 0; i < ixs.rows.size(); ++i) {
                    if (ixs.At(i, "name").ToText() != stored)
                        continue;
                    found = true;
                    // A primary index of the definition is expected as a unique SQLite index, and
                    // one that ignores Nulls as a partial index. Both flags are checked in both
                    // directions, so an ordinary index must have neither.
                    EXPECT_EQ(NullToZero(ixs.At(i, "unique")) != 0, ix.Primary)
                        << stored.toStdString();
                    EXPECT_EQ(NullToZero(ixs.At(i, "partial")) != 0, ix.IgnoreNulls)
                        << stored.toStdString();
                }
                // Without this flag an index that is absent would skip the checks above and go
                // unnoticed.
                EXPECT_TRUE(found) << stored.toStdString();
                QStringList keys;
                // Each row of index_info holds the position in the key, the column's number and
                // its name, so row[2] is the name. Joined by commas, keys on A and then B must
                // equal "A,B"; the order counts.
                for (const auto &row :
                     db->Query("PRAGMA index_info(" + QuoteIdent(stored) + ")").rows)
                    keys << row[2].ToText();
                EXPECT_EQ(keys.join(","), ix.Fields) << stored.toStdString();
            }
        }
        EXPECT_EQ(MSysSchema::ReadFile(*db).Version, "3.0");
    }
    EXPECT_TRUE(QFileInfo::exists(MSAccessLayerShared::LinkedDBPath()));
}

TEST_F(CreateDatabasesTest, BuiltInRowsAndTheCountersAfterThem) {
    CreateDBs::CreateDatabases(0);
    auto drivers = File("Drivers.kv3");
    const QStringList driverFields = {"ChangeNumber", "DriverName", "Active", "Available"};
    // Serial numbers -1 and 0 are both built in, and both carry change number 1.
    EXPECT_EQ(RowOf(*drivers, "Driver", -1, driverFields),
              "ChangeNumber=1 DriverName=Null Active=-1 Available=-1");
    EXPECT_EQ(RowOf(*drivers, "Driver", 0, driverFields),
              "ChangeNumber=1 DriverName=(Not Assigned) Active=-1 Available=-1");

    auto prices = File("Prices.kv3");
    const QStringList priorityFields = {"ChangeNumber", "Name",   "Code",
                                        "ListOrder",    "Active", "WebEnabled"};
    EXPECT_EQ(RowOf(*prices, "Priority", 0, priorityFields),
              "ChangeNumber=1 Name=(Not Assigned) Code=(NA) ListOrder=0 Active=-1 WebEnabled=-1");
    EXPECT_EQ(RowOf(*prices, "Priority", 1, priorityFields),
              "ChangeNumber=2 Name=Standard Code=STD ListOrder=1 Active=-1 WebEnabled=-1");
    EXPECT_EQ(RowOf(*prices, "Priority", 2, priorityFields),
              "ChangeNumber=3 Name=Rush Code=RUSH ListOrder=1 Active=-1 WebEnabled=-1");
    EXPECT_EQ(RowOf(*prices, "ZoneName", 0, {"ChangeNumber", "Name"}),
              "ChangeNumber=1 Name=(No Zone)");

    auto jobs = File("Jobs.kv3");
    EXPECT_EQ(
        RowOf(*jobs, "SalesItem", 1,
              {"ChangeNumber", "Name", "Description", "PricingMethod", "IsTaxable", "IsActive"}),
        "ChangeNumber=1 Name=Service Fee Description=Service Fee PricingMethod=1 IsTaxable=0 "
        "IsActive=-1");
    auto defaults = File("Defaults.kv3");
    // The Version table exists but starts without rows.
    EXPECT_EQ(defaults->Scalar("SELECT count(*) FROM Version").ToLong(), 0);

    // The counters stand at the built-in rows: the next numbers come after.
    struct Next {
        // Each expected pair is one above the highest built-in numbers. For Priority the rows
        // checked above end at change number 3 and serial number 2, so the next are 4 and 3; for
        // Driver they end at 1 and 0, which gives 2 and 1.
        int16_t table;
        int32_t change, serial;
    } next[] = {
        {106, 2, 1}, // Driver
        {114, 4, 3}, // Priority
        {115, 2, 1}, // ZoneName
        {120, 2, 2}, // SalesItem
    };
    for (const auto &n : next) {
        int32_t change = 0, serial = 0;
        MSAccessLayerShared::GetNextSerialNumber(n.table, change, serial);
        EXPECT_EQ(change, n.change) << n.table;
        EXPECT_EQ(serial, n.serial) << n.table;
    }
}

// A Yes/No has no Null: not in the built-in rows ("Service Fee" is found by
// IsCredit = 0), and not when any path writes Null to one.
TEST_F(CreateDatabasesTest, YesNoFieldsNeverHoldNull) {
    CreateDBs::CreateDatabases(0);
    SchemaDefinition def;
    DBDefinition::BuildSchemaDefinition(def);
    // Tables without built-in rows pass this count trivially; the writes to JobLineItem further
    // down cover the fields of new rows.
    for (const SchemaFile &file : def.Files) {
        auto db = File(file.FileName);
        for (const SchemaTable &t : file.Tables)
            for (const SchemaField &f : t.Fields)
                if (f.FieldType == FieldTypeCode::YesNo)
                    EXPECT_EQ(db->Scalar("SELECT count(*) FROM " + QuoteIdent(t.Name) + " WHERE " +
                                         QuoteIdent(f.Name) + " IS NULL")
                                  .ToLong(),
                              0)
                        << (t.Name + "." + f.Name).toStdString();
    }
    auto jobs = File("Jobs.kv3");
    // In SQL a Null is not equal to 0, so with a Null in IsCredit this query would find no row.
    EXPECT_EQ(jobs->Scalar("SELECT Name FROM SalesItem WHERE IsCredit = 0 AND SerialNumber = 1")
                  .ToText(),
              "Service Fee");

    // A statement binding Null, a recordset given Null, a row added without
    // the field: each stores No (or the field's own default).
    jobs->Execute("UPDATE SalesItem SET IsCredit = ? WHERE SerialNumber = 1", {Value()});
    EXPECT_EQ(RowOf(*jobs, "SalesItem", 1, {"IsCredit"}), "IsCredit=0");
    jobs->Execute("INSERT INTO JobLineItem (SerialNumber, IsManualDriverAmt) VALUES (7, ?)",
                  {Value()});
    jobs->Execute("INSERT INTO JobLineItem (SerialNumber) VALUES (8)");
    Recordset rs;
    // Row 7 is edited in place and row 9 is added through the same recordset, although its WHERE
    // names only row 7. Between them they cover Null set on an existing row, Null set on a new
    // one, and fields left unset on a new one.
    rs.Open(jobs, "SELECT * FROM JobLineItem WHERE SerialNumber = 7");
    rs.Edit();
    rs.SetField("IsCredit", Value());
    rs.Update();
    rs.AddNew();
    rs.SetField("SerialNumber", Value(9));
    rs.SetField("IsTaxable", Value());
    rs.Update();
    rs.Close();
    for (int serial : {7, 8, 9})
        EXPECT_EQ(RowOf(*jobs, "JobLineItem", serial, {"IsManualDriverAmt", "IsTaxable", "IsCredit"}),
                  "IsManualDriverAmt=0 IsTaxable=0 IsCredit=0")
            << serial;
}

TEST_F(CreateDatabasesTest, SecondRunSkipsEveryFileAndWritesOnlyMissingRows) {
    CreateDBs::CreateDatabases(0);
    {
        // The block lets go of the test's own connections before the second run. The edits set up
        // three situations: rows deleted while row 0 stays, a built-in row changed, and a built-in
        // row deleted.
        auto prices = File("Prices.kv3");
        prices->Exec("DELETE FROM Priority WHERE SerialNumber > 0");
        prices->Exec(
            "UPDATE ZoneName SET Name = 'Downtown', ChangeNumber = 7 WHERE SerialNumber = 0");
        auto drivers = File("Drivers.kv3");
        drivers->Exec("DELETE FROM Driver WHERE SerialNumber = -1");
    }
    MSAccessLayerShared::CloseAllDatabases();

    CreateDBs::CreateDatabases(0);
    // One box reports all ten files together; the assertion guards the calls to Last() below.
    ASSERT_EQ(dialogs->prompts.size(), 1u);
    QString expected = "Path: " + dataPath + "\r\n";
    // The text is compared exactly, so the order of the files matters as well as their names. The
    // first line after the path reads "FILE ChgNums.kv3   Already exists, was skipped."
    for (const char *f : {"ChgNums", "Clients", "Defaults", "Dests", "Drivers", "Invoices",
                          "ExternalJobs", "Jobs", "Prices", "SchdJobs"})
        expected += QString("FILE ") + f + ".kv3   Already exists, was skipped.\r\n";
    EXPECT_EQ(dialogs->Last().text, expected);
    EXPECT_EQ(dialogs->Last().title, "Create KVT Database");
    EXPECT_EQ(dialogs->Last().style, Msg::OKOnly);

    auto prices = File("Prices.kv3");
    EXPECT_EQ(prices->Scalar("SELECT count(*) FROM Priority").ToLong(),
              1); // row 0 kept, no 1 and 2
    // The changed zone is expected back with its built-in name and change number, so a second run
    // does undo edits to this row, unlike the deleted priorities, which stay gone.
    EXPECT_EQ(RowOf(*prices, "ZoneName", 0, {"ChangeNumber", "Name"}),
              "ChangeNumber=1 Name=(No Zone)");
    auto drivers = File("Drivers.kv3");
    // Row 0 was left alone and row -1 was deleted, so a count of 2 means that the latter was
    // written again.
    EXPECT_EQ(drivers->Scalar("SELECT count(*) FROM Driver").ToLong(), 2);
}

TEST_F(CreateDatabasesTest, BackupSetGetsTheFilesOnly) {
    // The folder has to exist beforehand, as the failing call for LiveBac2 below shows.
    ASSERT_TRUE(QDir(dataPath).mkdir("LiveBac1"));
    CreateDBs::CreateDatabases(1);
    EXPECT_TRUE(dialogs->prompts.empty());
    EXPECT_EQ(QDir(dataPath + "LiveBac1").entryList({"*.kv3"}, QDir::Files).size(), 10);
    // A backup run must leave the data folder itself without files and make no linked database.
    EXPECT_TRUE(QDir(dataPath).entryList({"*.kv3"}, QDir::Files).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(MSAccessLayerShared::LinkedDBPath()));
    auto drivers = SqliteDb::Open(dataPath + "LiveBac1/Drivers.kv3");
    EXPECT_EQ(drivers->Scalar("SELECT count(*) FROM Driver").ToLong(), 0);

    // No folder is created: a missing backup folder is the caller's error,
    // and the wait window is closed all the same.
    QStringList waits;
    // Each call is recorded as its action number followed by its text. Action 1 opens the window
    // with a caption and action 2 closes it with an empty text, hence "1Creating Databases|2" even
    // though the call ends in an exception.
    auto wait = [&](int action, const QString &text, bool &) {
        waits << QString::number(action) + text;
    };
    EXPECT_THROW(CreateDBs::CreateDatabases(2, wait), DataError);
    EXPECT_FALSE(QFileInfo::exists(dataPath + "LiveBac2"));
    EXPECT_EQ(waits.join("|"), "1Creating Databases|2");
}

TEST_F(CreateDatabasesTest, ValuesKeepTheirColumnsTypes) {
    CreateDBs::CreateDatabases(0);
    auto defaults = File("Defaults.kv3");
    // A Memo keeps text that looks like a number as it was written.
    defaults->Execute("INSERT INTO [Default] (SerialNumber, Text) VALUES (1, ?)", {Value("0123")});
    // The type is checked as well as the text: a column with numeric affinity would make SQLite
    // store '0123' as the number 123 and lose the leading zero.
    EXPECT_EQ(defaults->Query("SELECT Text FROM [Default]").At(0, "Text").type(),
              Value::Type::Text);
    EXPECT_EQ(defaults->Scalar("SELECT Text FROM [Default]").ToText(), "0123");
    // The version key numbers itself; an empty version text is refused.
    defaults->Execute("INSERT INTO Version (VersionNum) VALUES ('3.4f')");
    defaults->Execute("INSERT INTO Version (VersionNum) VALUES ('3.4g')");
    // Neither insert names RecordNumber, so a highest value of 2 shows that the rows were numbered
    // 1 and 2.
    EXPECT_EQ(defaults->Scalar("SELECT max(RecordNumber) FROM Version").ToLong(), 2);
    EXPECT_THROW(defaults->Execute("INSERT INTO Version (VersionNum) VALUES ('')"), DataError);
}
