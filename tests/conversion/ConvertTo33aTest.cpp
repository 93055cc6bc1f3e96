// The conversion of older data files to data version 3.3a, run the way the
// program runs it: the start-up check of the data version.
#include "ConversionFixture.h"
#include "data/CreateDBs.h"
#include "data/UpgradeDatabase.h"
#include "shared/frmWinWait.h"
#include <QProcess>
#include <QRegularExpression>

namespace {

using namespace OldValues;

struct ConvertTo33aTest : ConversionTest {
    // An old data folder at 3.2a with settings, drivers, a client, three
    // jobs (one-way, round trip with extras, credit and driver's line 5,
    // and an empty one) and one scheduled job.
    void MakeOldData() {
        MakeOldFolder("3.2a");
        Setting("PRICINGTXT", 0, "Waiting Time");
        Setting("PRICE.AMT", 0, "7.50");
        Setting("PRICINGTXT", 2, "  Extra Stop  ");
        Setting("PRICE.AMT", 2, "10%");
        Setting("PRICINGTXT", 4, "Fuel Surcharge Line");
        Setting("PRICE.AMT", 4, "abc");
        Setting("PRICINGTXT", 5, "Discount");
        Setting("PRICE.AMT", 5, "5");
        Setting("PRICINGTXT", 6, "Extra Charge");
        Setting("PRICE.AMT", 6, "-5");
        Setting("PRC.AUTO5", 0, "1");
        Setting("PRC.ALLSVR", 0, "1");
        Setting("TaxOnInvoi", 0, "-1");
        Setting("SALESITEM", 1, "99");
        // The counter of the Default table stands at the last serial used.
        Insert("ChgNums.kv3", "ChgNum",
               {{"TableNum", Value::Integer(107)},
                {"ChangeNum", L(settingSerial)},
                {"SerialNum", L(settingSerial)}});
        Insert("Drivers.kv3", "Driver",
               {{"SerialNumber", L(5)}, {"DriverCode", T("AB")}, {"Rate", D(0.5)}});
        Insert("Drivers.kv3", "Driver",
               {{"SerialNumber", L(6)}, {"DriverCode", T("CD")}, {"Rate", D(0.4)}});
        Insert("Clients.kv3", "Client",
               {{"SerialNumber", L(1)}, {"FirmName", T("Acme")}, {"TVNCode", T("X1")}});
        Insert("Jobs.kv3", "Job",
               {{"SerialNumber", L(1001)},
                {"ChangeNumber", L(1)},
                {"FromID", L(100001)},
                {"ToID", L(100002)},
                {"DateTimePickedUp", D(45000.5)},
                {"DateTimeDropped", D(45000.75)},
                {"AcceptedBy", T("Smith")},
                {"ServiceAmt", D(12.5)},
                {"IsManualServiceAmt", Yes},
                {"CourierNumber", L(5)},
                {"CourierFee", D(6)}});
        Insert("Jobs.kv3", "Job", {{"SerialNumber", L(1002)},     {"ChangeNumber", L(2)},
                                   {"FromID", L(100003)},         {"ToID", L(100004)},
                                   {"IsRoundTrip", Yes},          {"DateTimeDropped", D(45001.25)},
                                   {"AcceptedBy", T("Jones")},    {"ServiceAmt", D(10)},
                                   {"RoundTripAmt", D(8)},        {"Other2Amt", D(3)},
                                   {"Other2Text", T(" Wait ")},   {"Other4Text", T("no amount")},
                                   {"Other5Amt", D(20)},          {"Other5Text", T("Surcharge")},
                                   {"IsLine5AutoPrice", Yes},     {"IsAllLine5ToDriver", Yes},
                                   {"AutoLine5PerCent", D(0.15)}, {"CourierNumber", L(6)},
                                   {"CourierFee", D(50)},         {"ManualCourierFee", Yes},
                                   {"Debit1Amt", D(5)},           {"Debit1Text", T("Discount")},
                                   {"Debit2Amt", D(-2.5)}});
        Insert("Jobs.kv3", "Job", {{"SerialNumber", L(1003)}, {"ChangeNumber", L(3)}});
        Insert("SchdJobs.kv3", "ScheduledJob",
               {{"SerialNumber", L(7)},
                {"ChangeNumber", L(1)},
                {"FromID", L(200001)},
                {"ToID", L(200002)},
                {"IsRoundTrip", Yes},
                {"ServiceAmt", D(9)},
                {"Other5Amt", D(20)},
                {"CourierNumber", L(5)},
                {"CourierFee", D(50)}});
    }
    QString Counter(int table) const {
        return Rows("ChgNums.kv3", "ChangeNum, SerialNum",
                    "FROM ChgNum WHERE TableNum = " + QString::number(table))
            .value(0);
    }
};

TEST_F(ConvertTo33aTest, JobsBecomeStopsAndLineItems) {
    MakeOldData();
    KVTIndex::CheckDataVersion("3.4f");
    ASSERT_EQ(KVTIndex::GetDataVersion(), "3.4f");

    EXPECT_EQ(Rows("Jobs.kv3",
                   "SerialNumber, ChangeNumber, JobNumber, DestinationID, DateTimeArrived, "
                   "DateTimeDeparted, "
                   "ContactPerson, SortOrder",
                   "FROM JobStop ORDER BY SerialNumber"),
              (QStringList{
                  "1|1|1001|100001|45000.5|NULL|NULL|1",
                  "2|2|1001|100002|45000.75|NULL|'Smith'|2",
                  "3|3|1002|100003|NULL|NULL|NULL|1",
                  "4|4|1002|100004|NULL|NULL|NULL|2",
                  "5|5|1002|100003|45001.25|NULL|'Jones'|3",
                  "6|6|1003|NULL|NULL|NULL|NULL|1",
                  "7|7|1003|NULL|NULL|NULL|NULL|2",
                  "8|8|7|200001|NULL|NULL|NULL|1",
                  "9|9|7|200002|NULL|NULL|NULL|2",
                  "10|10|7|200001|NULL|NULL|NULL|3",
              }));
    EXPECT_EQ(Rows("Jobs.kv3",
                   "SerialNumber, JobNumber, SortOrder, Name, Description, SalesItemNumber, "
                   "PricingMethod, Stop1, Stop2, "
                   "Rate, Quantity, Amount, IsManualPrice, DriverNumber, DriverRate, "
                   "DriverRateType, DriverAmt, "
                   "IsManualDriverAmt, IsTaxable, IsCredit",
                   "FROM JobLineItem ORDER BY SerialNumber"),
              (QStringList{
                  "1|1001|1|'Service Fee'|'One Way'|1|1|1|2|12.5|1|12.5|-1|5|0|2|0|0|-1|0",
                  "2|1001|2|'Historic'|'Driver Pay'|NULL|4|0|0|0|1|0|0|5|6|1|6|0|0|0",
                  "3|1002|1|'Service Fee'|'One Way'|1|1|3|4|10|1|10|0|6|0|2|0|0|-1|0",
                  "4|1002|2|'Service Fee'|'Round Trip'|1|1|4|5|8|1|8|0|6|0|2|0|0|-1|0",
                  "5|1002|3|'Historic'|'Wait'|NULL|2|0|0|3|1|3|0|6|0|2|0|0|-1|0",
                  "6|1002|4|'Historic'|'Surcharge'|NULL|3|0|0|0.15|1|20|0|6|1|2|20|0|-1|0",
                  "7|1002|5|'Historic'|'Driver Pay'|NULL|4|0|0|0|1|0|0|6|30|1|30|-1|0|0",
                  "8|1002|6|'Historic'|'Discount'|NULL|2|0|0|-5|1|-5|0|6|0|2|0|0|-1|-1",
                  "9|1002|7|'Historic'|''|NULL|2|0|0|2.5|1|2.5|0|6|0|2|0|0|-1|0",
                  "10|1003|1|'Service Fee'|'One Way'|1|1|6|7|0|1|0|0|NULL|0|2|0|0|-1|0",
                  "11|7|1|'Service Fee'|'One Way'|1|1|8|9|9|1|9|0|5|0|2|0|0|-1|0",
                  "12|7|2|'Service Fee'|'Round Trip'|1|1|9|10|0|1|0|0|5|0|2|0|0|-1|0",
                  "13|7|3|'Historic'|NULL|NULL|2|0|0|20|1|20|0|5|0|2|0|0|-1|0",
                  "14|7|4|'Historic'|'Driver Pay'|NULL|4|0|0|0|1|0|0|5|50|1|50|0|0|0",
              }));
    EXPECT_EQ(Counter(121), "14|14");
    EXPECT_EQ(Counter(122), "10|10");
}

TEST_F(ConvertTo33aTest, SettingsBecomeSalesItemsAndDriverRates) {
    MakeOldData();
    KVTIndex::CheckDataVersion("3.4f");

    EXPECT_EQ(Rows("Jobs.kv3",
                   "SerialNumber, ChangeNumber, Name, Description, IsActive, IsCredit, IsTaxable, "
                   "PricingMethod, Rate",
                   "FROM SalesItem ORDER BY SerialNumber"),
              (QStringList{
                  "1|1|'Service Fee'|'Service Fee'|-1|0|-1|1|0",
                  "2|2|'Waiting Time'|'Waiting Time'|-1|0|-1|2|7.5",
                  "3|3|'Extra Stop'|'Extra Stop'|-1|0|-1|2|0.1",
                  "4|4|'Fuel Surcharge '|'Fuel Surcharge Line'|-1|0|-1|3|0",
                  "5|5|'Credit'|'Discount'|-1|-1|-1|2|-5",
                  "6|6|'Charge'|'Extra Charge'|-1|0|-1|2|5",
              }));
    // A rate per driver for the items of the service fee and lines 1 to 5;
    // all of line 5 goes to the driver.
    EXPECT_EQ(Rows("Drivers.kv3",
                   "SerialNumber, ChangeNumber, DriverNumber, SalesItemNumber, RateType, Rate",
                   "FROM DriverRate ORDER BY SerialNumber"),
              (QStringList{"1|1|5|1|2|0.5", "2|2|6|1|2|0.4", "3|3|5|2|2|0.5", "4|4|6|2|2|0.4",
                           "5|5|5|3|2|0.5", "6|6|6|3|2|0.4", "7|7|5|4|2|1", "8|8|6|4|2|1"}));
    EXPECT_EQ(Rows("Defaults.kv3", "[Index], Text",
                   "FROM [Default] WHERE Keyword = 'SALESITEM' ORDER BY [Index]"),
              (QStringList{"0|'2'", "1|'99'", "2|'3'", "4|'4'", "5|'5'", "6|'6'"}));
    EXPECT_EQ(Counter(120), "6|6");
    EXPECT_EQ(Counter(123), "8|8");
}

TEST_F(ConvertTo33aTest, TheOutdatedFieldsGoAndEveryRowStays) {
    MakeOldData();
    KVTIndex::CheckDataVersion("3.4f");

    struct Case {
        QString file, table;
        int rows;
    };
    for (const Case &c : {Case{"Jobs.kv3", "Job", 3}, Case{"SchdJobs.kv3", "ScheduledJob", 1},
                          Case{"Clients.kv3", "Client", 1}}) {
        SCOPED_TRACE(c.table.toStdString());
        const QStringList columns = Columns(c.file, c.table);
        for (const QString &gone : DBConvert33a::OutdatedFields(c.table))
            EXPECT_FALSE(columns.contains(gone)) << gone.toStdString();
        EXPECT_EQ(Scalar(c.file, "SELECT count(*) FROM " + c.table).ToDouble(), c.rows);
        EXPECT_EQ(
            Scalar(
                c.file,
                "SELECT count(*) FROM MSysSchema WHERE TableName = ? AND ElementName IN ('FromID', "
                "'TVNCode', 'SpareNumber')",
                {Value(c.table)})
                .ToDouble(),
            0);
    }
    EXPECT_EQ(Rows("Jobs.kv3", "SerialNumber, CourierNumber, CourierFee",
                   "FROM Job ORDER BY SerialNumber"),
              (QStringList{"1001|5|6", "1002|6|50", "1003|NULL|NULL"}));
    // The linked database reaches the new tables.
    MSAccessLayerShared::DbPtr conn;
    Recordset rs;
    MSAccessLayerShared::OpenJetADO_RS(rs, "SELECT count(*) AS n FROM JobStop", false, false, true,
                                       false, conn);
    EXPECT_EQ(rs.Field("n").ToLong(), 10);
}

TEST_F(ConvertTo33aTest, AFailurePartWayLeavesEveryFileAsItWas) {
    struct Case {
        const char *name;
        std::function<void(ConvertTo33aTest &)> prepare;
        QString expectedStart;
    };
    const std::vector<Case> cases = {
        // The last step finds a listed field gone: everything before it is undone.
        {"field missing",
         [](ConvertTo33aTest &t) {
             t.Run("Clients.kv3", "ALTER TABLE Client DROP COLUMN AutoEmailAddress");
         },
         "Error 3265 - "},
        // An earlier run left a table behind.
        {"table left",
         [](ConvertTo33aTest &t) {
             t.Run("Jobs.kv3", "CREATE TABLE SalesItem (SerialNumber LONG)");
         },
         "Error 3010 - "},
        // A text too long for its new field, found while the jobs are converted.
        {"text too long",
         [](ConvertTo33aTest &t) {
             t.Run("Jobs.kv3",
                   "UPDATE Job SET Other1Amt = 1, Other1Text = ? WHERE SerialNumber = 1003",
                   {Value(QString(41, 'x'))});
             t.Run("Jobs.kv3",
                   "UPDATE Job SET Debit1Amt = 1, Debit1Text = ? WHERE SerialNumber = 1003",
                   {Value(QString(50, 'y'))});
         },
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dataPath).removeRecursively();
        QDir().mkpath(dataPath);
        MakeOldData();
        c.prepare(*this);
        const auto before = Snapshot();

        const QString text = EndedWith([] { KVTIndex::CheckDataVersion("3.4f"); });

        EXPECT_TRUE(text.startsWith(c.expectedStart)) << text.toStdString();
        EXPECT_TRUE(text.endsWith(
            "The conversion was undone: the data files are as they were before it started."))
            << text.toStdString();
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(KVTIndex::GetDataVersion(), "3.2a");
        EXPECT_FALSE(frmWinWait::IsLoaded());
    }
}

TEST_F(ConvertTo33aTest, IndexOnPresentFilesMakesNoRowAndKeepsTheTables) {
    DBDefinition::CreateDatabasesAt(dataPath);
    CreateDBs::CreateDefaultRecords();
    MSAccessLayerShared::CloseAllDatabases();
    Insert("Drivers.kv3", "DriverRate",
           {{"SerialNumber", L(1)}, {"ChangeNumber", L(1)}, {"DriverNumber", L(0)}});
    const QStringList counters =
        Rows("ChgNums.kv3", "TableNum, ChangeNum, SerialNum", "FROM ChgNum ORDER BY TableNum");

    CreateDBs::UpgradeDatabase(QString());

    EXPECT_EQ(Scalar("Drivers.kv3", "SELECT count(*) FROM DriverRate").ToDouble(), 1);
    EXPECT_EQ(Scalar("Jobs.kv3", "SELECT count(*) FROM SalesItem").ToDouble(), 1);
    EXPECT_EQ(Scalar("Jobs.kv3", "SELECT count(*) FROM JobStop").ToDouble(), 0);
    // Only the priorities' change numbers moved.
    QStringList after = Rows("ChgNums.kv3", "TableNum, ChangeNum, SerialNum",
                             "FROM ChgNum WHERE TableNum <> 114 ORDER BY TableNum");
    QStringList expected = counters.filter(QRegularExpression("^(?!114\\|)"));
    EXPECT_EQ(after, expected);
    // The fields the early steps added are dropped again by the conversion.
    EXPECT_FALSE(Columns("SchdJobs.kv3", "ScheduledJob").contains("IsManualServiceAmt"));
    EXPECT_FALSE(Columns("Jobs.kv3", "Job").contains("IsLine5AutoPrice"));
    logged.clear();
    DBDefinition::ValidateDatabase(dataPath, false);
    EXPECT_TRUE(logged.contains("The database appears valid!")) << logged.join("\n").toStdString();
}

TEST_F(ConvertTo33aTest, EveryOlderVersionEndsInThePresentLayout) {
    for (const QString version : {"", "3.1c", "3.1f", "3.1h", "3.1m", "3.2a"}) {
        SCOPED_TRACE(version.toStdString());
        QDir(dataPath).removeRecursively();
        QDir().mkpath(dataPath + "LiveBac1");
        MakeOldFolder(version);
        MakeOldFolder(version, dataPath + "LiveBac1/");
        dialogs->prompts.clear();

        KVTIndex::CheckDataVersion("3.4f");

        EXPECT_EQ(KVTIndex::GetDataVersion(), "3.4f");
        // The start-up validation reports one finding only: the default 0
        // that the 3.1g step gives CourierNumber of ScheduledJob, which the
        // present definition does not have.
        QStringList findings;
        for (const QString &m : dialogs->Messages())
            for (const QString &line : m.split("\r\n"))
                if (line.startsWith("FILE "))
                    findings << line;
        EXPECT_EQ(
            findings,
            QStringList{"FILE SchdJobs.kv3   TABLE ScheduledJob  FIELD CourierNumber DefaultValue "
                        "Mismatch 0   "});
        // Data with a version is copied into the backup set that has Jobs.kv3.
        EXPECT_EQ(SqliteDb::Open(dataPath + "LiveBac1/Jobs.kv3")->TableExists("JobStop"),
                  !version.isEmpty());
    }
}

TEST(OutdatedFieldsTest, TheDropListsAreTheOldFieldsThePresentTablesLack) {
    SchemaDefinition present;
    DBDefinition::BuildSchemaDefinition(present);
    for (const QString table : {"Job", "ScheduledJob", "Client"}) {
        SCOPED_TRACE(table.toStdString());
        QStringList now;
        for (const SchemaFile &f : present.Files)
            for (const SchemaTable &t : f.Tables)
                if (t.Name == table)
                    for (const SchemaField &x : t.Fields)
                        now << x.Name;
        QStringList old;
        for (const SchemaField &x : LegacyLayout::Table(table, "3.2a").Fields)
            if (!now.contains(x.Name))
                old << x.Name;
        QStringList dropped = DBConvert33a::OutdatedFields(table);
        old.sort();
        dropped.sort();
        EXPECT_EQ(dropped, old);
        for (const SchemaIndex &ix : LegacyLayout::Table(table, "3.2a").Indexes)
            for (const QString &field : ix.Fields.split(','))
                if (!now.contains(field)) {
                    EXPECT_TRUE(DBConvert33a::OutdatedIndexes(table).contains(ix.Name));
                }
    }
    EXPECT_EQ(DBConvert33a::OutdatedFields("Job").size(), 54);
    EXPECT_EQ(DBConvert33a::OutdatedFields("ScheduledJob").size(), 37);
    EXPECT_EQ(DBConvert33a::OutdatedFields("Client").size(), 15);
}

} // namespace

namespace {

// A workstation killed while it converts: the next opening of the files
// rolls the unfinished transaction back, and every file is as it was.
TEST_F(ConvertTo33aTest, AConversionKilledPartWayLeavesEveryFileAsItWas) {
    for (const QString step : {"CreateSalesItems33a", "Commit"}) {
        SCOPED_TRACE(step.toStdString());
        QDir(dataPath).removeRecursively();
        QDir().mkpath(dataPath);
        MakeOldData();
        const auto before = Snapshot();

        QProcess worker;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        worker.setProcessEnvironment(env);
        worker.start(QV_CONVERT_WORKER, {dataPath, programDir.path(), step});
        ASSERT_TRUE(worker.waitForFinished(60000));
        ASSERT_EQ(worker.exitStatus(), QProcess::CrashExit);
        // The unfinished transaction left its journals behind, and changed
        // pages in the data files.
        EXPECT_NE(Snapshot(), before);
        auto killed = Snapshot();
        std::erase_if(killed, [](const auto &entry) { return entry.first.endsWith("-journal"); });
        EXPECT_NE(killed.at("Jobs.kv3"), before.at("Jobs.kv3"));

        // Any later opening rolls back what reached a data file (here: every
        // file, once). A journal whose pages never reached its file is not
        // hot: it stays until the next write to that file, and means nothing.
        for (const auto &[name, hash] : before)
            SqliteDb::Open(DataFile(name))->Query("SELECT count(*) FROM sqlite_master");
        auto after = Snapshot();
        std::erase_if(after, [](const auto &entry) { return entry.first.endsWith("-journal"); });
        EXPECT_EQ(after, before);
        EXPECT_EQ(KVTIndex::GetDataVersion(), "3.2a");
    }
    // And the next start converts.
    KVTIndex::CheckDataVersion("3.4f");
    EXPECT_EQ(KVTIndex::GetDataVersion(), "3.4f");
    EXPECT_EQ(Scalar("Jobs.kv3", "SELECT count(*) FROM JobStop").ToDouble(), 10);
}

} // namespace

namespace {

// The conversion is committed before the linked database is rebuilt. A
// leftover in the way of a fixed temporary name no longer stops the rebuild:
// each rebuild writes under a name of its own, so the conversion, the
// rebuild and the stamp all go through and nothing is reported.
TEST_F(ConvertTo33aTest, ALinkedDatabaseThatCannotBeRebuiltKeepsTheConversion) {
    MakeOldData();
    QDir().mkpath(programDir.path() + "/LinkedDB.kv3.new"); // left by an older program

    KVTIndex::CheckDataVersion("3.4f");

    EXPECT_EQ(KVTIndex::GetDataVersion(), "3.4f");
    EXPECT_EQ(Scalar("Jobs.kv3", "SELECT count(*) FROM JobStop").ToDouble(), 10);
    for (const QString &m : dialogs->Messages())
        EXPECT_FALSE(m.contains("the linked database could not be rebuilt")) << m.toStdString();
    EXPECT_TRUE(QFileInfo(programDir.path() + "/LinkedDB.kv3").isFile());
}

} // namespace

namespace {

// Converted data carries "3.3a" from the commit on: a later step that fails
// ends the program, and the next start goes on from 3.3a instead of
// converting (and refusing) the converted files again.
TEST_F(ConvertTo33aTest, ALaterStepThatFailsLeavesTheDataAt33a) {
    MakeOldData();
    QDir().mkpath(DataFile("ExternalJobs.kv3")); // the 3.3d repair cannot make this file

    EXPECT_FALSE(EndedWith([] { KVTIndex::CheckDataVersion("3.4f"); }).isEmpty());
    EXPECT_EQ(KVTIndex::GetDataVersion(), "3.3a");
    EXPECT_EQ(Scalar("Jobs.kv3", "SELECT count(*) FROM JobStop").ToDouble(), 10);

    QDir().rmdir(DataFile("ExternalJobs.kv3"));
    logged.clear();
    KVTIndex::CheckDataVersion("3.4f");
    EXPECT_EQ(StepsRun(), (QStringList{"3.3d", "3.4a", "3.4b", "3.4c"}));
    EXPECT_EQ(KVTIndex::GetDataVersion(), "3.4f");
    EXPECT_EQ(Scalar("Jobs.kv3", "SELECT count(*) FROM JobStop").ToDouble(), 10);
}

} // namespace
