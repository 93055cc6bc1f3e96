/*
 * Checks how a folder of database files is compared with the schema definition and how the repair
 * adds what is missing. The tests create a full set of files, then change either the definition in
 * memory or the files on disk, and compare the report text word for word. Validate calls the
 * structure check directly and shows no box, while DBDefinition's ValidateDatabase and
 * RepairDatabase also go through the dialogs and the log. The report wording, line order and
 * trailing spaces are therefore part of what is fixed here. Tests that repair usually validate
 * again afterwards, to show what was added and what was left.
 */
#include "DataAccessFixture.h"
#include "data/CreateDBs.h"
#include "data/DBStructure.h"
#include "data/MSAccessLayerKVT.h"
#include "data/SqliteDb.h"
#include "data/schema/SchemaSql.h"
#include "platform/EndProgram.h"
#include <QFile>
#include <QFileInfo>

namespace {
// Report lines end in CR LF on any platform, so the expected texts are built with it and not with
// a plain newline.
const QString CRLF = "\r\n";

// Gives a test its own newly created databases in dataPath. The base SetUp runs first, and the log
// is emptied last so that messages from creating the files are not taken for messages of the
// validation or repair under test.
struct ValidateDatabaseTest : DataFolderTest {
    void SetUp() override {
        DataFolderTest::SetUp();
        DBDefinition::CreateDatabasesAt(dataPath);
        logged.clear();
    }
    // Validates the folder against a fresh definition, changed first by
    // change when given.
    QString Validate(bool &valid, const std::function<void(SchemaDefinition &)> &change = {}) {
        // The definition is built anew on every call, so a change made for one case cannot reach
        // the next.
        SchemaDefinition def;
        DBDefinition::BuildSchemaDefinition(def);
        // The default argument is an empty std::function, which tests false, so the definition is
        // then used as built.
        if (change)
            change(def);
        QString report;
        DBStructure::ValidateDatabaseStructure(def, dataPath, valid, report);
        return report;
    }
    // The report opens with the data path and a blank line, even when nothing is wrong.
    QString Header() const { return "Data Path = " + dataPath + CRLF + CRLF; }
};

// Returns a reference into def, so assigning through it changes the definition that is about to be
// validated. The reference must not outlive def. A name that is not found throws, which makes a
// misspelled case fail at once and not pass with nothing changed.
SchemaField &FieldOf(SchemaDefinition &def, const QString &table, const QString &field) {
    for (auto &file : def.Files)
        for (auto &t : file.Tables)
            if (t.Name == table)
                for (auto &f : t.Fields)
                    if (f.Name == field)
                        return f;
    throw std::runtime_error("no such field");
}

// Works like FieldOf and takes the index name as the definition has it, without the table:
// "Reference" here is Job_Reference in the SQLite file.
SchemaIndex &IndexOf(SchemaDefinition &def, const QString &table, const QString &index) {
    for (auto &file : def.Files)
        for (auto &t : file.Tables)
            if (t.Name == table)
                for (auto &ix : t.Indexes)
                    if (ix.Name == index)
                        return ix;
    throw std::runtime_error("no such index");
}
} // namespace

TEST_F(ValidateDatabaseTest, FreshFolderIsValidAndSilent) {
    bool valid = false;
    EXPECT_EQ(Validate(valid), Header() + "The database appears valid!");
    EXPECT_TRUE(valid);

    // With ShowAlways false a valid folder must bring up no box, so a start-up check does not
    // interrupt the user.
    DBDefinition::ValidateDatabase(dataPath, false);
    EXPECT_TRUE(dialogs->prompts.empty());

    int shown = 0;
    // The callback holds a reference to the local shown, so it is taken off again right after the
    // call. Left in place, a later validation would write to a variable that no longer exists.
    DBDefinition::SetShowMessageLog([&] { ++shown; });
    DBDefinition::ValidateDatabase(dataPath, true);
    DBDefinition::SetShowMessageLog(nullptr);
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(dialogs->prompts.size(), 1u);
    EXPECT_EQ(dialogs->Last().text, Header() + "The database appears valid!");
    EXPECT_EQ(dialogs->Last().title, "Validate KVT Database");
    EXPECT_EQ(dialogs->Last().style, Msg::OKOnly);
    EXPECT_TRUE(logged.contains("Validate database structure for KVT"));
    EXPECT_TRUE(logged.contains("Validate database structure complete."));
}

// Each mismatch between the definition and the file, in the Part's words.
TEST_F(ValidateDatabaseTest, MismatchesAreReportedOnTheElementsLine) {
    // The definition is changed and the file left alone, so a line gives the file's value first
    // and the definition's second: Requestor is 20 in the file and 30 in the changed definition,
    // hence "20 30". One change can bring several mismatches: making an index primary also makes
    // it differ in Required and Unique.
    struct Case {
        const char *what;
        std::function<void(SchemaDefinition &)> change;
        const char *line;
    } cases[] = {
        {"size", [](SchemaDefinition &d) { FieldOf(d, "Job", "Requestor").Size = 30; },
         "FILE Jobs.kv3   TABLE Job  FIELD Requestor Size Mismatch 20 30  "},
        {"size and default on one line",
         [](SchemaDefinition &d) {
             // Both differences belong to one field, so they share its line, each part closed by
             // two spaces. The file's default is empty, which leaves two spaces before the 1 in
             // "DefaultValue Mismatch  1".
             FieldOf(d, "Job", "Reference").Size = 20;
             FieldOf(d, "Job", "Reference").DefaultValue = "1";
         },
         "FILE Jobs.kv3   TABLE Job  FIELD Reference Size Mismatch 25 20  DefaultValue Mismatch  1 "
         " "},
        {"type",
         [](SchemaDefinition &d) {
             // Types are reported as numbers: 5 is what the file holds for Total, 7 is
             // FieldTypeCode::Double.
             FieldOf(d, "Invoice", "Total").FieldType = FieldTypeCode::Double;
         },
         "FILE Invoices.kv3   TABLE Invoice  FIELD Total Type Mismatch 5 7  "},
        {"zero length",
         [](SchemaDefinition &d) { FieldOf(d, "ChgNum", "LEUserCode").AllowZeroLength = true; },
         "FILE ChgNums.kv3   TABLE ChgNum  FIELD LEUserCode Zero Length Mismatch  "},
        {"attributes",
         [](SchemaDefinition &d) { FieldOf(d, "Version", "RecordNumber").Attributes = 1; },
         "FILE Defaults.kv3   TABLE Version  FIELD RecordNumber Attributes Mismatch 17 1  "},
        {"primary", [](SchemaDefinition &d) { IndexOf(d, "Job", "Reference").Primary = true; },
         "FILE Jobs.kv3   TABLE Job  INDEX Reference Primary Mismatch  Required Mismatch  Unique "
         "Mismatch  "},
        {"ignore nulls",
         [](SchemaDefinition &d) { IndexOf(d, "Job", "Undone").IgnoreNulls = false; },
         "FILE Jobs.kv3   TABLE Job  INDEX Undone IgnoreNulls Mismatch  "},
        {"field count",
         [](SchemaDefinition &d) { IndexOf(d, "Job", "Reference").Fields = "Reference,Requestor"; },
         "FILE Jobs.kv3   TABLE Job  INDEX Reference Field Count Error 1 2  "},
        {"field name",
         [](SchemaDefinition &d) { IndexOf(d, "Job", "Reference").Fields = "Requestor"; },
         "FILE Jobs.kv3   TABLE Job  INDEX Reference Field Mismatch Reference vs Requestor"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        bool valid = true;
        // The whole report is compared, so a change that also upset another element would fail
        // here. valid starts as true, so the false checked below must come from the validation.
        EXPECT_EQ(Validate(valid, c.change), Header() + c.line + CRLF);
        EXPECT_FALSE(valid);
    }
}

TEST_F(ValidateDatabaseTest, DroppedColumnAndIndexAreReportedAndRepaired) {
    // The index goes first because SQLite refuses to drop a column that an index uses, and the
    // same order is kept here although Job_Reference covers another column. The report has an
    // order of its own: fields before indexes.
    File("Jobs.kv3")->Exec("DROP INDEX Job_Reference");
    File("Jobs.kv3")->Exec("ALTER TABLE Job DROP COLUMN Requestor");
    const QString fieldLine = "FILE Jobs.kv3   TABLE Job  FIELD Requestor Missing";
    const QString indexLine = "FILE Jobs.kv3   TABLE Job  INDEX Reference Missing";
    bool valid = true;
    EXPECT_EQ(Validate(valid), Header() + fieldLine + CRLF + indexLine + CRLF);
    EXPECT_FALSE(valid);

    // Not valid: shown even without ShowAlways.
    DBDefinition::ValidateDatabase(dataPath, false);
    ASSERT_EQ(dialogs->prompts.size(), 1u);
    EXPECT_EQ(dialogs->Last().title, "Validate KVT Database");

    // The program's own connections to the files are closed before the
    // structure changes.
    CreateDBs::CreateLinkedDB("");
    // Three kinds of connection are left open on purpose: the linked database, a recordset reading
    // through it, and a numbered handle. The repair has to close all three, which is checked right
    // after it.
    Recordset jobs;
    MSAccessLayerShared::OpenLinkedRS(jobs, "Select * from Job");
    EXPECT_NE(MSAccessLayerKVT::OpenDB(101), 0);

    // The validations above have already logged the two Missing lines. Clearing the log makes sure
    // the ones found below were written by the repair.
    logged.clear();
    DBDefinition::RepairDatabase(dataPath, "", true);
    EXPECT_FALSE(jobs.IsOpen());
    EXPECT_FALSE(MSAccessLayerShared::LinkedDBConnection());
    EXPECT_EQ(MSAccessLayerShared::DBHandleOfNumber(101), 0);
    // The first box came from ValidateDatabase, so the repair adds exactly one.
    ASSERT_EQ(dialogs->prompts.size(), 2u);
    EXPECT_EQ(dialogs->Last().title, "KVT Database");
    const QStringList lines = {fieldLine, indexLine,
                               "FILE Jobs.kv3   TABLE Job  FIELD Requestor was added.",
                               "FILE Jobs.kv3   TABLE Job  INDEX Reference was added."};
    // Both headers stand together at the start, followed by what was missing and then by what was
    // added.
    EXPECT_EQ(dialogs->Last().text, Header() + Header() + lines.join(CRLF) + CRLF);
    // Every line but the header is logged, one entry each.
    for (const QString &line : lines)
        EXPECT_TRUE(logged.contains(line)) << line.toStdString();
    EXPECT_TRUE(logged.contains("Adding missing database elements for " + dataPath));
    EXPECT_TRUE(logged.contains("Add missing database elements complete."));

    // SQLite puts an added column at the end of the table, so a clean report here also shows that
    // the position of a column is not judged.
    EXPECT_EQ(Validate(valid), Header() + "The database appears valid!");
    EXPECT_TRUE(valid);
}

TEST_F(ValidateDatabaseTest, ExtraElementsAreNotExpectedAndStay) {
    // Temp is expected in the report but MSysOther is not, just as the files' own MSysSchema table
    // is never listed as an extra.
    File("Jobs.kv3")->Exec("CREATE TABLE Temp (x LONG)");
    File("Jobs.kv3")->Exec("CREATE TABLE MSysOther (x LONG)");
    File("Jobs.kv3")->Exec("ALTER TABLE Job ADD COLUMN Extra LONG");
    File("Jobs.kv3")->Exec("CREATE INDEX Job_Extra ON Job (Extra)");
    // Within a table the extra fields come before the extra indexes, and extra tables follow after
    // the expected ones. The index Job_Extra is reported as Extra, without its table prefix.
    const QString expected = Header() + "FILE Jobs.kv3   TABLE Job  FIELD Extra not expected" +
                             CRLF + "FILE Jobs.kv3   TABLE Job  INDEX Extra not expected" + CRLF +
                             "FILE Jobs.kv3   TABLE Temp not expected" + CRLF;
    bool valid = true;
    EXPECT_EQ(Validate(valid), expected);
    EXPECT_FALSE(valid);

    // The repair only adds: the extras stay in the next report.
    DBDefinition::RepairDatabase(dataPath, "", false);
    EXPECT_TRUE(dialogs->prompts.empty());
    EXPECT_EQ(Validate(valid), expected);
}

TEST_F(ValidateDatabaseTest, MissingFileIsReportedAndCreatedByTheRepair) {
    // A missing file gives one line for itself and one for each of its tables. Their fields and
    // indexes are not listed.
    ASSERT_TRUE(QFile::remove(DataFile("Drivers.kv3")));
    bool valid = true;
    EXPECT_EQ(Validate(valid), Header() + "FILE Drivers.kv3   Could not be opened" + CRLF +
                                   "FILE Drivers.kv3   TABLE Driver Missing" + CRLF +
                                   "FILE Drivers.kv3   TABLE DriverRate Missing" + CRLF);
    // Each line is logged as it is found, the header never.
    EXPECT_EQ(logged, (QStringList{"FILE Drivers.kv3   Could not be opened",
                                   "FILE Drivers.kv3   TABLE Driver Missing",
                                   "FILE Drivers.kv3   TABLE DriverRate Missing"}));
    // Validating only reads the folder: looking for a missing file must not leave an empty one
    // behind.
    EXPECT_FALSE(QFileInfo::exists(DataFile("Drivers.kv3")));

    DBDefinition::RepairDatabase(dataPath, "", true);
    const QString text = dialogs->Last().text;
    // Only a part of the text is compared, because a table that is made again is reported down to
    // its fields, and the full list would change with the definition.
    EXPECT_TRUE(text.contains(
        "FILE Drivers.kv3   was added.\r\nFILE Drivers.kv3   TABLE Driver was added.\r\n"
        "FILE Drivers.kv3   TABLE Driver  FIELD DriverCode was added.\r\n"))
        << text.toStdString();
    EXPECT_EQ(Validate(valid), Header() + "The database appears valid!");
}

TEST_F(ValidateDatabaseTest, VersionRepairAddsOnlyThatVersionsElements) {
    // The damage covers elements of different versions, so that one step's repair can be told
    // apart from the others by what is still missing afterwards.
    ASSERT_TRUE(QFile::remove(DataFile("ExternalJobs.kv3")));
    File("Clients.kv3")->Exec("ALTER TABLE Client DROP COLUMN IsEmailOnJobDone"); // 3.4a
    File("Prices.kv3")->Exec("ALTER TABLE Priority DROP COLUMN WebEnabled");      // 3.4c
    File("Jobs.kv3")->Exec("DROP INDEX Job_Reference");                           // first version
    File("Drivers.kv3")->Exec("DROP TABLE DriverRate");                           // first version

    DBDefinition::RepairDatabase(dataPath, "3.4c", false);
    EXPECT_TRUE(dialogs->prompts.empty());
    EXPECT_TRUE(logged.contains("FILE ExternalJobs.kv3   was added."));
    EXPECT_TRUE(logged.contains("FILE ExternalJobs.kv3   TABLE ExternalJob was added."));
    EXPECT_TRUE(logged.contains("FILE Prices.kv3   TABLE Priority  FIELD WebEnabled was added."));
    // A missing table of an earlier version is not this step's to add: it
    // is reported instead of ending the program.
    EXPECT_TRUE(logged.contains("FILE Drivers.kv3   TABLE DriverRate Missing, was skipped."));

    bool valid = true;
    // What remains belongs to other versions: the 3.4a field, and the table and index of the first
    // version. ExternalJobs.kv3 and WebEnabled are gone from the list because the 3.4c step added
    // them.
    EXPECT_EQ(Validate(valid),
              Header() + "FILE Clients.kv3   TABLE Client  FIELD IsEmailOnJobDone Missing" + CRLF +
                  "FILE Drivers.kv3   TABLE DriverRate Missing" + CRLF +
                  "FILE Jobs.kv3   TABLE Job  INDEX Reference Missing" + CRLF);

    // An earlier step leaves the later version's tables alone.
    ASSERT_TRUE(QFile::remove(DataFile("ExternalJobs.kv3")));
    // The 3.4a step creates the missing file itself but not the later tables in it, so the file
    // exists while ExternalJob does not. IsEmailOnJobDone drops out of the report below, as this
    // step adds it.
    DBDefinition::RepairDatabase(dataPath, "3.4a", false);
    EXPECT_TRUE(QFileInfo::exists(DataFile("ExternalJobs.kv3")));
    auto external = File("ExternalJobs.kv3");
    EXPECT_FALSE(external->TableExists("ExternalJob"));
    EXPECT_EQ(Validate(valid), Header() + "FILE Drivers.kv3   TABLE DriverRate Missing" + CRLF +
                                   "FILE ExternalJobs.kv3   TABLE ExternalJob Missing" + CRLF +
                                   "FILE ExternalJobs.kv3   TABLE ExternalJobStop Missing" + CRLF +
                                   "FILE Jobs.kv3   TABLE Job  INDEX Reference Missing" + CRLF);
}

// A field added by a step of its own, without its metadata record, is
// judged by what SQLite keeps of it.
TEST_F(ValidateDatabaseTest, FieldWithoutItsRecordIsJudgedByTheFile) {
    SchemaDefinition def;
    DBDefinition::BuildSchemaDefinition(def);
    struct Case {
        const char *file, *table, *field;
    } cases[] = {
        {"Prices.kv3", "Priority", "Active"}, // Yes/No, default "1"
        {"Jobs.kv3", "Job", "Requestor"},     // Text, zero length allowed
    };
    for (const auto &c : cases) {
        auto db = File(c.file);
        // Dropping the column and deleting its MSysSchema record, then adding the column with
        // plain SQL, leaves SQLite's own declaration as the only source for the field. With the
        // old record still there, the test would not reach that path.
        db->Exec(QString("ALTER TABLE %1 DROP COLUMN %2").arg(c.table, c.field));
        db->Execute("DELETE FROM MSysSchema WHERE TableName = ? AND ElementName = ?",
                    {Value(c.table), Value(c.field)});
        // Only the table's name is filled in, which is enough for the ADD COLUMN text; the field
        // comes from the real definition.
        SchemaTable table;
        table.Name = c.table;
        db->Exec(SchemaSql::AddColumnSql(table, FieldOf(def, c.table, c.field)));
    }
    bool valid = false;
    EXPECT_EQ(Validate(valid), Header() + "The database appears valid!");

    // A default that differs is still found, and so is a text that
    // compares with case.
    auto jobs = File("Jobs.kv3");
    // The records were deleted above, so these columns are judged by their declarations too.
    // Without COLLATE NOCASE, Requestor reports -1 against the definition's 1033, and Active
    // reports its default 0 against 1.
    jobs->Exec("ALTER TABLE Job DROP COLUMN Requestor");
    jobs->Exec("ALTER TABLE Job ADD COLUMN Requestor TEXT(20)");
    auto prices = File("Prices.kv3");
    prices->Exec("ALTER TABLE Priority DROP COLUMN Active");
    prices->Exec("ALTER TABLE Priority ADD COLUMN Active YESNO DEFAULT 0");
    EXPECT_EQ(
        Validate(valid),
        Header() + "FILE Jobs.kv3   TABLE Job  FIELD Requestor CollatingOrder Mismatch -1 1033  " +
            CRLF + "FILE Prices.kv3   TABLE Priority  FIELD Active DefaultValue Mismatch 0 1  " +
            CRLF);
}

// A data file made from the same table texts without the metadata table
// (as the counter service makes its own ChgNums.kv3) validates like a
// created one.
TEST_F(ValidateDatabaseTest, FileWithoutMetadataTableIsJudgedByTheFile) {
    SchemaDefinition def;
    DBDefinition::BuildSchemaDefinition(def);
    // This has to be the ChgNum table, since its texts rebuild ChgNums.kv3 below; moving files or
    // tables in the definition would break the test here. It is a reference, so def must stay
    // alive.
    const SchemaTable &chgNum = def.File(1).Tables.at(0);
    ASSERT_TRUE(QFile::remove(DataFile("ChgNums.kv3")));
    {
        // Create mode is needed because the file was just removed and Open does not make a missing
        // file otherwise. The block lets go of the connection before the validation opens the
        // file.
        auto db = SqliteDb::Open(DataFile("ChgNums.kv3"), SqliteDb::OpenMode::Create);
        db->Exec(SchemaSql::CreateTableSql(chgNum));
        for (const SchemaIndex &ix : chgNum.Indexes)
            db->Exec(SchemaSql::CreateIndexSql(chgNum, ix));
    }
    bool valid = false;
    EXPECT_EQ(Validate(valid).toStdString(),
              (Header() + "The database appears valid!").toStdString());

    // A repair that adds a field to such a file starts its metadata table;
    // the file and the elements that were there before keep being judged by
    // what SQLite keeps, so the repaired file validates clean.
    File("ChgNums.kv3")->Exec("ALTER TABLE ChgNum DROP COLUMN LEDateTime");
    DBDefinition::RepairDatabase(dataPath, "", false);
    EXPECT_TRUE(logged.contains("FILE ChgNums.kv3   TABLE ChgNum  FIELD LEDateTime was added."));
    EXPECT_EQ(Validate(valid).toStdString(),
              (Header() + "The database appears valid!").toStdString());
    EXPECT_TRUE(valid);
}

// A file made before Yes/No columns refused Null may hold Nulls there: the
// validation (at every start) and the repair store No in their place and
// touch nothing else; the Null-as-false Integer flags keep their Nulls.
TEST_F(ValidateDatabaseTest, StoredYesNoNullsBecomeNoAndNothingElseChanges) {
    // The tables as an earlier build made them: Yes/No columns that take Null.
    {
        auto db = File("Jobs.kv3");
        // Edits the stored CREATE TABLE texts directly, so the tables lose the rule without being
        // rebuilt. replace() leaves a text as it is when the phrase is not found, so the phrase
        // must match what SchemaSql writes. The block ends the connection, because SQLite keeps a
        // parsed schema per connection and the inserts need the changed one.
        db->Exec("PRAGMA writable_schema = ON");
        db->Exec("UPDATE sqlite_master SET sql = replace(sql, ' NOT NULL ON CONFLICT REPLACE "
                 "DEFAULT 0', '') WHERE name IN ('Job', 'JobLineItem')");
        db->Exec("PRAGMA writable_schema = OFF");
    }
    auto db = File("Jobs.kv3");
    // Row 5 has Nulls given by name and others, such as IsSpecialInstructions, that are Null
    // because the default went with the rule. Row 6 holds a stored Yes (-1), which must survive.
    db->Exec("INSERT INTO Job (SerialNumber, ChangeNumber, CashOnDelivery, UnDone, Reference) "
             "VALUES (5, 41, NULL, NULL, 'r5')");
    db->Exec("INSERT INTO Job (SerialNumber, ChangeNumber, CashOnDelivery, UnDone) "
             "VALUES (6, 42, -1, NULL)");
    db->Exec("INSERT INTO JobLineItem (SerialNumber, ChangeNumber, IsManualDriverAmt, IsCredit) "
             "VALUES (7, 43, NULL, -1)");
    // Proves the schema edit took effect. Otherwise the columns would have turned Null into 0 on
    // insert, and the checks below would pass without testing anything.
    ASSERT_TRUE(db->Scalar("SELECT IsTaxable FROM JobLineItem WHERE SerialNumber = 7").IsNull());
    // Releases the test's own connection before the validation and the repair work on the file.
    db.reset();

    // Both passes use the same file: the validation replaces the Nulls first, and the repair must
    // then leave the rows with the same values.
    for (bool repair : {false, true}) {
        SCOPED_TRACE(repair);
        if (repair)
            DBDefinition::RepairDatabase(dataPath, "", false);
        else
            DBDefinition::ValidateDatabase(dataPath, false);
        auto check = File("Jobs.kv3");
        // Puts one row into a single text and writes Null as a word, so that a Null and a stored 0
        // cannot be mistaken for each other.
        const auto row = [&](const QString &sql) {
            QStringList out;
            const SqliteResult result = check->Query(sql);
            for (const Value &v : result.rows.at(0))
                out << (v.IsNull() ? QString("Null") : QString::number(v.ToDouble()));
            return out.join(' ').toStdString();
        };
        // The two Yes/No columns become 0, while UnDone, an Integer flag, keeps its Null.
        EXPECT_EQ(row("SELECT CashOnDelivery, IsSpecialInstructions, UnDone, ChangeNumber FROM Job "
                      "WHERE SerialNumber = 5"),
                  "0 0 Null 41");
        EXPECT_EQ(row("SELECT CashOnDelivery, UnDone, ChangeNumber FROM Job WHERE SerialNumber = 6"),
                  "-1 Null 42");
        EXPECT_EQ(row("SELECT IsManualDriverAmt, IsTaxable, IsCredit, ChangeNumber FROM JobLineItem "
                      "WHERE SerialNumber = 7"),
                  "0 0 -1 43");
        EXPECT_EQ(check->Scalar("SELECT Reference FROM Job WHERE SerialNumber = 5").ToText(), "r5");
    }
    EXPECT_TRUE(dialogs->prompts.empty()); // the start-up check stays silent
}

TEST_F(ValidateDatabaseTest, HealthyRepairShowsTheHeaderTwice) {
    // Even with nothing to add, the repair's text carries both headers, but the closing sentence
    // comes only once.
    DBDefinition::RepairDatabase(dataPath, "", true);
    EXPECT_EQ(dialogs->Last().text, Header() + Header() + "The database appears valid!");
}

TEST_F(ValidateDatabaseTest, RepairErrorEndsTheProgramWithItsMessage) {
    // The file is replaced and not just removed, because a missing one would simply be created.
    // 4096 x's do not start with the SQLite header, so the file is there but cannot be read as a
    // database.
    ASSERT_TRUE(QFile::remove(DataFile("Dests.kv3")));
    QFile junk(DataFile("Dests.kv3"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    try {
        // The error does not come back as a DataError: the repair ends the program, which reaches
        // the test as a ProgramEnded exception. Returning normally is therefore the failure.
        DBDefinition::RepairDatabase(dataPath, "", false);
        FAIL() << "the repair went on";
    } catch (const ProgramEnded &e) {
        // Only the error number and the routine's name are fixed; the wording after them is left
        // open.
        EXPECT_TRUE(e.Text.startsWith("Error 3343 in AddMissingDatabaseElements\r\n"))
            << e.Text.toStdString();
        EXPECT_EQ(e.Style, Msg::OKOnly);
    }
}
