// The imports of the jobs, scheduled jobs, destinations, invoices and the
// owner record, each on its hand-written file, and the full import of a
// folder of them into a new data folder.
#include "ImportFixture.h"
#include "data/DBStructure.h"
#include "data/KVTIndex.h"
#include "data/MSAccessLayerKVT.h"
#include "data/MSAccessLayerShared.h"
#include <QDir>
#include <QFileInfo>
#include <functional>
#include <set>
#include <tuple>

namespace {
using DayCount::FromParts;

QString Day(int y, int m, int d, int hh = 0, int mm = 0) {
    return QString::number(FromParts(y, m, d, hh, mm), 'g', 10);
}

struct ImportJobsTest : ImportTest {
    // Drivers and priorities for the jobs' look-ups.
    void Lookups() {
        Fixture("Defaults.140");
        Fixture("Drivers.140");
        Imports::ImportDefaults();
        Imports::FillPriorityTable();
        Imports::ImportDrivers();
        dialogs->prompts.clear();
    }
    // The jobs of the hand-written file imported into a new data folder.
    void ImportFixtureJobs();
};

const QString Refused = "Error 3058 - Index or primary key cannot contain a Null value (line 3 has "
                        "no serial number) in Import Jobs.  Import NOT COMPLETE!";

TEST_F(ImportJobsTest, JobsLandInANewDataFolderWithTheirStopsAndLineItems) {
    ImportFixtureJobs();
}

// The stops and line items written part-way through a batch once enough
// wait (here after every job) are the same rows with the same numbers.
TEST_F(ImportJobsTest, StopsAndLineItemsWrittenPartWayThroughABatchKeepTheirNumbers) {
    ImportRun::SpillRows = 1;
    ImportFixtureJobs();
}

void ImportJobsTest::ImportFixtureJobs() {
    NewDataFolder();
    Lookups();
    const QStringList columns = Columns("Jobs.kv3", "Job");
    Fixture("Jobs.140");
    Imports::ImportJobs();
    // The line without a serial is refused alone; the duplicate passes quietly.
    EXPECT_EQ(Shown(), QStringList({Refused}));
    EXPECT_EQ(Columns("Jobs.kv3", "Job"), columns);
    EXPECT_FALSE(QFileInfo::exists(dataPath + "ImportStageJob.tmp"));
    EXPECT_EQ(Rows("Jobs.kv3",
                   "SerialNumber, ClientNumber, InvoiceNumber, ChangeNumber, Requestor, "
                   "CourierNumber, DateTimeReceived, DateTimeDispatched, DateTimeDropped, "
                   "ReleaseDateTime, UnAssigned, UnDone, UnInvoiced, CashOnDelivery, Reference, "
                   "TotalAmt, CourierFee, SpecialInst, IsSpecialInstructions, PriorityNumber",
                   "FROM Job ORDER BY SerialNumber"),
              QStringList({"1900000123|5|1900000077|40|'Pat'|1|" + Day(1998, 3, 15, 8, 30) + "|" +
                               Day(1998, 3, 15, 8, 45) + "|" + Day(1998, 3, 15, 13, 45) +
                               "|0|-1|NULL|0|-1|'REF-123'|37.5|18|'Call first'|-1|3",
                           "1900000124|5|0|41|'Pat'|0|" + Day(1998, 3, 15, 8, 30) + "|" +
                               Day(1998, 3, 15, 8, 45) + "|" + Day(1998, 3, 15, 13, 45) +
                               "|0|-1|NULL|0|-1|'REF-124'|37.5|18|''|0|0"}));
    // A round trip: out to the drop and back to the pickup.
    EXPECT_EQ(Rows("Jobs.kv3", "JobNumber, SerialNumber, DestinationID, DateTimeArrived, SortOrder",
                   "FROM JobStop ORDER BY SerialNumber"),
              QStringList({"1900000123|1|1001001|" + Day(1998, 3, 15, 9, 15) + "|1",
                           "1900000123|2|1002001|NULL|2",
                           "1900000123|3|1001001|" + Day(1998, 3, 15, 13, 45) + "|3",
                           "1900000124|4|1002002|" + Day(1998, 3, 15, 9, 15) + "|1",
                           "1900000124|5|1001001|" + Day(1998, 3, 15, 13, 45) + "|2"}));
    EXPECT_EQ(Rows("Jobs.kv3", "JobNumber, Name, Description, Amount, DriverAmt, Stop1, Stop2",
                   "FROM JobLineItem WHERE JobNumber = 1900000123 ORDER BY SortOrder"),
              QStringList({"1900000123|'Service Fee'|'One Way'|25|0|1|2",
                           "1900000123|'Service Fee'|'Round Trip'|10|0|2|3",
                           "1900000123|'Historic'|'Wait time'|2.5|0|0|0",
                           "1900000123|'Historic'|'Driver Pay'|0|18|0|0"}));
    EXPECT_EQ(Counter(101), 45);
    EXPECT_EQ(Counter(101, "SerialNum"), 1900000124);
    EXPECT_EQ(Counter(122, "SerialNum"), 5);
    EXPECT_EQ(Counter(121, "SerialNum"), 7);
}

// The stops and line items made of the jobs take a serial and a change
// number each from its own counter, inside the batch that writes them; the
// line items point at their stops by the stops' new serials.
TEST_F(ImportJobsTest, StopsAndLineItemsTakeSerialAndChangeNumbersFromTheirOwnCounters) {
    NewDataFolder();
    Lookups();
    for (const auto &[table, change, serial] :
         {std::tuple(122, 5000, 7000), std::tuple(121, 300, 100)})
        SqliteDb::Open(DataFile("ChgNums.kv3"))
            ->Execute("INSERT OR REPLACE INTO ChgNum (TableNum, ChangeNum, SerialNum) VALUES "
                      "(?, ?, ?)",
                      {Value::Integer(int16_t(table)), Value::Long(change), Value::Long(serial)});
    Fixture("Jobs.140");
    Imports::ImportJobs();
    EXPECT_EQ(Rows("Jobs.kv3", "SerialNumber, ChangeNumber", "FROM JobStop ORDER BY SerialNumber"),
              QStringList({"7001|5001", "7002|5002", "7003|5003", "7004|5004", "7005|5005"}));
    EXPECT_EQ(
        Rows("Jobs.kv3", "SerialNumber, ChangeNumber, Stop1, Stop2",
             "FROM JobLineItem WHERE JobNumber = 1900000123 ORDER BY SortOrder"),
        QStringList({"101|301|7001|7002", "102|302|7002|7003", "103|303|0|0", "104|304|0|0"}));
    EXPECT_EQ(Counter(122), 5005);
    EXPECT_EQ(Counter(122, "SerialNum"), 7005);
    EXPECT_EQ(Counter(121), 307);
    EXPECT_EQ(Counter(121, "SerialNum"), 107);
}

// A job without split couriers leaves line fields 63 to 68 empty: the
// Currency positions take 0 as the Long ones do, and the import goes on. A
// line whose field cannot be stored ends it with a message naming the line
// and the position.
const QString JobHead =
    "|5|77|40|12abc||Pat|D0001001.001|D0001002.001|AB||7|980315|0830|980315|0845|980315|0915|"
    "980315|1345|||981315|0830|1||2|0|1|3|0|REF-123|2HR|1|25.00|10.00|2.50|0|0|0|0|0|0|1|0|0|0|0|"
    "Wait time|||||||37.50|18.00|0|0|Call first|S1|U1";
const QStringList EmptySplits = {"201" + JobHead + "||||||", "202" + JobHead + "||||abc|0|0",
                                 "203" + JobHead + "||||||"};
const QString SplitRefused = "Error 13 - Type mismatch (line 2, field position 64) in Import "
                             "Jobs.  Import NOT COMPLETE!";

TEST_F(ImportJobsTest, EmptySplitFieldsNeverEndTheJobImport) {
    NewDataFolder();
    Lookups();
    ImportFile("Jobs.140", EmptySplits);
    Imports::ImportJobs();
    EXPECT_EQ(Shown(), QStringList({SplitRefused}));
    EXPECT_EQ(Rows("Jobs.kv3", "SerialNumber, CourierFee", "FROM Job"),
              QStringList({"1900000201|18"}));
    EXPECT_EQ(
        Scalar("Jobs.kv3", "SELECT count(*) FROM JobStop WHERE JobNumber = 1900000201").ToDouble(),
        3);
}

TEST_F(ImportJobsTest, EmptySplitFieldsStoreZeroInTheOlderLayout) {
    OlderDataFolder();
    ImportFile("Jobs.140", EmptySplits);
    Imports::ImportJobs();
    EXPECT_EQ(Shown(), QStringList({SplitRefused}));
    EXPECT_EQ(Rows("Jobs.kv3",
                   "SerialNumber, SplitCourierNumber1, SplitCourierInitials1, SplitAmt1, "
                   "SplitAmt2, SplitAmt3, ManualCourierFee",
                   "FROM Job"),
              QStringList({"1900000201|0|''|0|0|0|0"}));
}

TEST_F(ImportJobsTest, JobsFillTheOlderLayoutByPosition) {
    OlderDataFolder();
    Fixture("Jobs.140");
    Imports::ImportJobs();
    EXPECT_EQ(Shown(), QStringList({Refused}));
    EXPECT_EQ(
        Rows("Jobs.kv3",
             "SerialNumber, Spare1, Spare2, FromID, ToID, CourierInitials, CourierDrop, "
             "ClientDrop, SpareDateTime, AcceptedBy, SpareFLag1, SpareFLag2, ServiceCode, "
             "IsRoundTrip, Other1Qty, Other1Text, StationID, SplitCourierNumber1, "
             "SplitCourierInitials1, SplitAmt1, ManualCourierFee",
             "FROM Job ORDER BY SerialNumber"),
        QStringList(
            {"1900000123|12|0|'0001001001'|'0001002001'|'AB'|0|7|" + Day(1899, 12, 30, 8, 30) +
                 "|NULL|-1|0|'2HR'|-1|1|'Wait time'|'S1'|0|'AB'|9|0",
             "1900000124|12|0|'0001002002'|'0001001001'|'ZZ'|0|7|" + Day(1899, 12, 30, 8, 30) +
                 "|NULL|-1|0|'NONE'|0|1|'Wait time'|'S1'|0|'AB'|9|0"}));
}

TEST_F(ImportJobsTest, ScheduledJobsLandWithTheirStops) {
    NewDataFolder();
    Lookups();
    Fixture("SchdJobs.140");
    Imports::ImportScheduledJobs();
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join("\n").toStdString();
    EXPECT_EQ(Rows("SchdJobs.kv3",
                   "SerialNumber, ClientNumber, Active, Requestor, ReleaseTime, CashOnDelivery, "
                   "Reference, TotalAmt, DayFlags, WeekFlags, ChangeNumber, "
                   "IsSpecialInstructions, SpecialInst, PriorityNumber",
                   "FROM ScheduledJob ORDER BY SerialNumber"),
              QStringList({"501|5|-1|'Lee'|0.5|0|'SREF'|30|62|31|1|-1|'Back door'|3",
                           "502|5|-1|'Lee'|0.5|0|'SREF'|30|62|31|2|0|''|0"}));
    EXPECT_EQ(Rows("Jobs.kv3", "JobNumber, DestinationID, SortOrder",
                   "FROM JobStop ORDER BY SerialNumber"),
              QStringList({"501|1001001|1", "501|1002002|2", "502|1001001|1", "502|1002002|2"}));
    EXPECT_EQ(Rows("Jobs.kv3", "JobNumber, Description, Amount",
                   "FROM JobLineItem ORDER BY JobNumber, Description"),
              QStringList({"501|'One Way'|30", "502|'One Way'|30"}));
    EXPECT_EQ(Counter(102), 2);
    EXPECT_EQ(Counter(102, "SerialNum"), 502);
}

TEST_F(ImportJobsTest, ScheduledJobDatesAndTimesInTheOlderLayout) {
    OlderDataFolder();
    Fixture("SchdJobs.140");
    Imports::ImportScheduledJobs();
    EXPECT_EQ(Rows("SchdJobs.kv3", "FromID, ToID, SpareDateTime, ReleaseTime, ChangeDateTime",
                   "FROM ScheduledJob WHERE SerialNumber = 501"),
              QStringList({"1001001|1002002|" + Day(2003, 6, 15, 10, 37) + "|0.5|" +
                           Day(1899, 12, 30, 8, 30)}));
}

// Import runs in a fresh data folder of each kind, ending in the present
// layout: "new" converts the rows on their way in; an older version's
// folder takes them in its own layout (checked by Older) and is converted
// afterwards, as the start-up check does.
void ImportAndConvert(ImportJobsTest &t, const QString &folder, void (*import)(),
                      const std::function<void()> &older = {}) {
    MSAccessLayerShared::CloseAllDatabases();
    QDir(t.dataPath).removeRecursively();
    QDir().mkpath(t.dataPath);
    if (folder == "new") {
        t.NewDataFolder();
    } else {
        t.MakeOldFolder(folder);
        CreateDBs::CreateLinkedDB(folder);
    }
    import();
    EXPECT_TRUE(t.Shown().isEmpty()) << t.Shown().join("\n").toStdString();
    if (folder != "new") {
        if (older)
            older();
        KVTIndex::CheckDataVersion("3.4f");
        t.dialogs->prompts.clear();
    }
}

// A scheduled jobs file holds no courier: every scheduled job it gives
// names courier 0 in the present layout (a daily run copies it into the
// jobs it adds), never Null.
TEST_F(ImportJobsTest, ImportedScheduledJobsNameCourierZero) {
    for (const QString folder : {"new", "3.1f", "3.2a"}) {
        SCOPED_TRACE(folder.toStdString());
        Fixture("SchdJobs.140");
        ImportAndConvert(*this, folder, Imports::ImportScheduledJobs);
        EXPECT_EQ(Rows("SchdJobs.kv3", "SerialNumber, CourierNumber",
                       "FROM ScheduledJob ORDER BY SerialNumber"),
                  QStringList({"501|0", "502|0"}));
        EXPECT_EQ(Rows("Jobs.kv3", "DriverNumber", "FROM JobLineItem GROUP BY DriverNumber"),
                  QStringList({"0"}));
    }
}

// Letters in a job line's destination references are kept as the line
// holds them (characters 2 to 8 and 10 to 12), and the lines after it are
// stored. Such a reference names no destination: the stop made of it has
// none, as a job without a reference; a reference of digits names its
// destination's key.
TEST_F(ImportJobsTest, LettersInADestinationReferenceAreKept) {
    const auto line = [](const char *serial, const QString &from, const QString &to) {
        QStringList fields = (serial + JobHead + "||||||").split('|');
        fields[7] = from;
        fields[8] = to;
        return fields.join('|');
    };
    for (const QString folder : {"3.2a", "new"}) {
        SCOPED_TRACE(folder.toStdString());
        ImportFile("Jobs.140", {line("301", "D0001001.001", "D0001002.001"),
                                line("302", "ABCDEFGHIJKL", "Dxyz"),
                                line("303", "D0001002.002", "ABCDEFGHIJKLMN")});
        ImportAndConvert(*this, folder, Imports::ImportJobs, [this] {
            EXPECT_EQ(
                Rows("Jobs.kv3", "SerialNumber, FromID, ToID", "FROM Job ORDER BY SerialNumber"),
                QStringList({"1900000301|'0001001001'|'0001002001'",
                             "1900000302|'BCDEFGHJKL'|'xyz'",
                             "1900000303|'0001002002'|'BCDEFGHJKL'"}));
        });
        EXPECT_EQ(Rows("Jobs.kv3", "JobNumber, SortOrder, DestinationID",
                       "FROM JobStop WHERE SortOrder < 3 ORDER BY JobNumber, SortOrder"),
                  QStringList({"1900000301|1|1001001", "1900000301|2|1002001", "1900000302|1|NULL",
                               "1900000302|2|NULL", "1900000303|1|1002002", "1900000303|2|NULL"}));
    }
}

TEST_F(ImportJobsTest, DestinationsAreKeyedBySerialAndSequence) {
    NewDataFolder();
    Fixture("Defaults.140");
    Fixture("Prices.140");
    Imports::ImportDefaults();
    Imports::FillPriorityTable();
    Imports::ImportPrices();
    dialogs->prompts.clear();
    Fixture("Destins.140");
    Imports::ImportDestinations();
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join("\n").toStdString();
    EXPECT_EQ(Rows("Dests.kv3",
                   "Active, SerialNumber, Sequence, IDSequence, FullName, Lookup, Addr1, Addr2, "
                   "City, State, Zip, Phone, Zone, IsClient, ChangeNumber, ZoneNumber",
                   "FROM Destination ORDER BY ChangeNumber"),
              QStringList({"-1|1001|1|1001001|'Acme Law'|'ACME'|'12 Oak Rd'|''|'Peoria'|'IL'|"
                           "'61602'|'3095550001'|'NORTH'|-1|11|1",
                           "-1|1002|1|1002001|'Bolt Print'|'BOLT'|'1 Elm'|''|''|'IL'|''|"
                           "'3095550003'|'O''HARE%'|0|12|3",
                           "0|1002|2|1002002|'Bolt Print (new)'|'BOLT2'|'2 Elm'|''|''|'IL'|''|''|"
                           "'NOWHERE'|0|13|0"}));
    EXPECT_EQ(Counter(103), 14);
    EXPECT_EQ(Counter(103, "SerialNum"), 1002);
}

TEST_F(ImportJobsTest, ABadDestinationLineEndsTheProgramAfterSavingTheRowsBefore) {
    NewDataFolder();
    ImportFile("Destins.140", {"1|2147483|647|Last possible|||||||||||5",
                               "1|2147483|648|One too many|||||||||||6"});
    const QString ended = EndedWith([] { Imports::ImportDestinations(); });
    EXPECT_EQ(ended, "Error 6 - Overflow (line 2, field position 4) in Import Destinations.  "
                     "Import NOT COMPLETE!");
    EXPECT_EQ(Rows("Dests.kv3", "IDSequence", "FROM Destination"), QStringList({"2147483647"}));
    EXPECT_EQ(Counter(103), 6); // past the file's change numbers
}

TEST_F(ImportJobsTest, InvoicesTakeTheOffset) {
    NewDataFolder();
    Fixture("Invoices.140");
    Imports::ImportInvoices();
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join("\n").toStdString();
    EXPECT_EQ(Rows("Invoices.kv3",
                   "SerialNumber, DateTimeInvoiced, ClientNumber, Total, UnPaid, Pay1Amt, "
                   "Pay1Date, Pay1Chk, Pay2Amt, Pay2Date, Pay2Chk, ChangeNumber, CutOffDate",
                   "FROM Invoice ORDER BY ChangeNumber"),
              QStringList({"1900000077|" + Day(1998, 3, 31) + "|5|37.5|-1|10|" + Day(1998, 4, 1) +
                               "|'CHK100'|0|0|''|1|NULL",
                           "1900000000|" + Day(1998, 4, 1) + "|9|12|0|0|0|''|0|0|''|2|NULL",
                           "1901000000|" + Day(1998, 4, 2) + "|7|5|-1|0|0|''|0|0|''|3|NULL"}));
    EXPECT_EQ(Counter(109), 3);
    EXPECT_EQ(Counter(109, "SerialNum"), 1901000000);
}

TEST_F(ImportJobsTest, TheOwnerRecordIsCopied) {
    NewDataFolder();
    Fixture("Licensee.140");
    Imports::ImportLicenseeInfo();
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join("\n").toStdString();
    EXPECT_EQ(Rows("Defaults.kv3",
                   "SerialNumber, IndvName, FirmName, Addr1, Addr2, City, State, Zip, Phone, Fax, "
                   "CreateDate, TaxNum, TVNCode, ChangeNumber",
                   "FROM OwnerDat"),
              QStringList({"3|'Jo Owner'|'Swift Couriers'|'5 Main'|'Floor 2'|'Peoria'|'IL'|"
                           "'61602'|'3095557000'|'3095557001'|" +
                           Day(1997, 7, 4) + "|'12-345'|'SWC'|1"}));
    EXPECT_EQ(Counter(108), 1);
    EXPECT_EQ(Counter(108, "SerialNum"), 3);
}

// A line whose every field after the key is empty gives each number field
// 0, each Yes/No field No and each currency field 0, as the type rule
// says: never Null. Only the flags whose own rule is True or Null, and a
// field the file does not hold and the layout gives no default, are Null.
TEST_F(ImportJobsTest, EmptyFieldsStoreWhatTheirTypeGives) {
    const QString empty(70, '|');
    const struct {
        const char *file, *dataFile, *table, *line;
        void (*import)();
        QStringList leftNull;
    } tables[] = {
        {"Drivers.140", "Drivers.kv3", "Driver", "", Imports::ImportDrivers, {}},
        {"Jobs.140", "Jobs.kv3", "Job", "602", Imports::ImportJobs, {"UnAssigned", "UnDone"}},
        {"SchdJobs.140",
         "SchdJobs.kv3",
         "ScheduledJob",
         "601",
         Imports::ImportScheduledJobs,
         {"CourierFee"}},
        {"Clients.140", "Clients.kv3", "Client", "603", Imports::ImportClients, {}},
        {"Invoices.140", "Invoices.kv3", "Invoice", "604", Imports::ImportInvoices, {}},
        {"Destins.140",
         "Dests.kv3",
         "Destination",
         "||1234567|001",
         Imports::ImportDestinations,
         {}},
        {"Licensee.140", "Defaults.kv3", "OwnerDat", "605", Imports::ImportLicenseeInfo, {}},
    };
    using K = StoredValue::Kind;
    const std::set<K> numbers{K::YesNo, K::Byte, K::Integer, K::Long, K::Currency};
    OlderDataFolder();
    for (const auto &t : tables) {
        SCOPED_TRACE(t.table);
        ImportFile(t.file, {t.line + empty});
        t.import();
        EXPECT_TRUE(Shown().isEmpty()) << Shown().join("\n").toStdString();
        dialogs->prompts.clear();
        const SqliteResult r =
            SqliteDb::Open(DataFile(t.dataFile))->Query(QString("SELECT * FROM ") + t.table);
        ASSERT_EQ(r.rows.size(), 1u);
        QStringList nulls;
        for (size_t c = 0; c < r.columns.size(); ++c)
            if (numbers.contains(r.columns[c].kind) && r.rows[0][c].IsNull())
                nulls << r.columns[c].name;
        EXPECT_EQ(nulls, t.leftNull);
    }
}

// Converted on the way into a new data folder, a scheduled job's row reads
// the fields its file does not hold as the layout's defaults: the service
// fee made for it names courier 0, never Null.
TEST_F(ImportJobsTest, AConvertedRowReadsItsLayoutsDefaults) {
    NewDataFolder();
    ImportFile("SchdJobs.140", {"601" + QString(70, '|')});
    Imports::ImportScheduledJobs();
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join("\n").toStdString();
    EXPECT_EQ(Rows("Jobs.kv3", "Name, DriverNumber", "FROM JobLineItem WHERE JobNumber = 601"),
              QStringList{"'Service Fee'|0"});
}

// The whole old folder into a new data folder: the data validate clean, a
// job has its stops, line items and the invoice it names, and every counter
// is at least the highest number stored.
TEST_F(ImportJobsTest, ImportAllFillsANewDataFolder) {
    NewDataFolder();
    AllFixtures();
    Imports::ImportAll();
    const QStringList shown = Shown();
    ASSERT_EQ(shown.size(), 2) << shown.join("\n").toStdString();
    EXPECT_TRUE(shown[0].startsWith("All Priorities were imported."));
    EXPECT_EQ(shown[1], Refused);

    SchemaDefinition def;
    DBDefinition::BuildSchemaDefinition(def);
    bool valid = false;
    QString report;
    DBStructure::ValidateDatabaseStructure(def, dataPath, valid, report);
    EXPECT_TRUE(valid) << report.toStdString();
    const QStringList leftOver = QDir(dataPath).entryList({"*.tmp*"}, QDir::Files);
    EXPECT_TRUE(leftOver.isEmpty()) << leftOver.join(", ").toStdString();

    const Value invoice = Scalar("Jobs.kv3", "SELECT InvoiceNumber FROM Job WHERE SerialNumber = "
                                             "1900000123");
    EXPECT_EQ(Scalar("Invoices.kv3", "SELECT Total FROM Invoice WHERE SerialNumber = ?", {invoice})
                  .ToDouble(),
              37.5);
    EXPECT_EQ(
        Scalar("Jobs.kv3", "SELECT count(*) FROM JobStop WHERE JobNumber = 1900000123").ToDouble(),
        3);
    EXPECT_EQ(Scalar("Dests.kv3", "SELECT FullName FROM Destination WHERE IDSequence = ?",
                     {Scalar("Jobs.kv3", "SELECT DestinationID FROM JobStop WHERE SortOrder = 2 "
                                         "AND JobNumber = 1900000123")})
                  .ToText(),
              "Bolt Print");

    const std::set<int16_t> imported = {101, 102, 103, 105, 106, 107, 108, 109,
                                        114, 115, 116, 117, 118, 121, 122};
    for (const MSAccessLayerKVT::CounterTable &t : MSAccessLayerKVT::CounterTables()) {
        if (!imported.contains(t.tableNum))
            continue;
        const QString file = MSAccessLayerKVT::DatabaseFileName(t.databaseNumber);
        const QString table = QuoteIdent(t.table);
        for (const char *field : {"ChangeNumber", "SerialNumber"}) {
            const Value highest = Scalar(file, QString("SELECT max(%1) FROM %2").arg(field, table));
            const QString counter = QString(field) == "ChangeNumber" ? "ChangeNum" : "SerialNum";
            if (!highest.IsNull())
                EXPECT_GE(Counter(t.tableNum, counter), highest.ToDouble())
                    << t.table << " " << field;
        }
    }
}

} // namespace
