// The rules by which the 3.3a conversion turns old job amounts into line
// items and old price settings into sales items, case by case: the driver's
// share of line 5, zero times, amounts that round to nothing, the taxable
// switch, and data files with few rows.
#include "ConversionFixture.h"
#include "shared/frmWinWait.h"

namespace {

using namespace OldValues;

// Each test starts from empty 3.2a files in a fresh folder, inserts its old rows, calls Convert()
// and reads the new tables back as text. Settings must be made before Convert(), which writes
// their counter row.
struct ConversionRulesTest : ConversionTest {
    void SetUp() override {
        ConversionTest::SetUp();
        MakeOldFolder("3.2a");
    }
    // Calls the conversion directly, without the start-up check of the data version. The counter
    // must match the serial numbers that Setting() handed out, and with no settings no counter row
    // is inserted.
    void Convert() {
        // The Default table's counter stands at the last setting made.
        if (settingSerial)
            Insert("ChgNums.kv3", "ChgNum",
                   {{"TableNum", Value::Integer(107)},
                    {"ChangeNum", L(settingSerial)},
                    {"SerialNum", L(settingSerial)}});
        bool hasData = true;
        DBConvert33a::UpdateDatabaseTo33a(hasData);
    }
    // The list is taken by value, so the two numbers put in front don't change the caller's case.
    // Callers leave out SerialNumber and ChangeNumber, because both are added here from the one
    // serial.
    void Job(int32_t serial, FieldValues fields) {
        fields.insert(fields.begin(), {{"SerialNumber", L(serial)}, {"ChangeNumber", L(serial)}});
        Insert("Jobs.kv3", "Job", fields);
    }
    // Gives one string per line item, such as "2|NULL|2|20|20|1|2|20|0|0". Sorting by SerialNumber
    // while showing SortOrder first checks the order in which the rows were made as well as their
    // place in the job.
    QStringList Lines(int32_t job) const {
        return Rows("Jobs.kv3",
                    "SortOrder, Description, PricingMethod, Rate, Amount, DriverRate, "
                    "DriverRateType, DriverAmt, IsTaxable, IsCredit",
                    "FROM JobLineItem WHERE JobNumber = " + QString::number(job) +
                        " ORDER BY SerialNumber");
    }
    // Gives "ChangeNum|SerialNum" for a table number. value(0) turns a missing row into an empty
    // string, so a counter that was never made fails the comparison instead of passing as "0|0".
    QString Counter(int table) const {
        return Rows("ChgNums.kv3", "ChangeNum, SerialNum",
                    "FROM ChgNum WHERE TableNum = " + QString::number(table))
            .value(0);
    }
};

TEST_F(ConversionRulesTest, JobAmountsBecomeLineItems) {
    struct Case {
        const char *name;
        ConversionTest::FieldValues fields;
        QStringList lines;
    };
    // SortOrder, Description, PricingMethod, Rate, Amount, DriverRate,
    // DriverRateType, DriverAmt, IsTaxable, IsCredit. No TaxOnInvoi: nothing
    // is taxable.
    const std::vector<Case> cases = {
        {"line 5 to the driver, courier fee equal to it: no driver pay line",
         {{"Other5Amt", D(20)}, {"IsAllLine5ToDriver", Yes}, {"CourierFee", D(20)}},
         {"1|'One Way'|1|0|0|0|2|0|0|0", "2|NULL|2|20|20|1|2|20|0|0"}},
        {"line 5 to the driver, no courier fee: the driver pay line takes it back",
         {{"Other5Amt", D(20)}, {"IsAllLine5ToDriver", Yes}},
         {"1|'One Way'|1|0|0|0|2|0|0|0", "2|NULL|2|20|20|1|2|20|0|0",
          "3|'Driver Pay'|4|0|0|-20|1|-20|0|0"}},
        {"line 5 to the driver without a line 5: the whole fee is pay",
         {{"IsAllLine5ToDriver", Yes}, {"IsLine5AutoPrice", Yes}, {"CourierFee", D(50)}},
         {"1|'One Way'|1|0|0|0|2|0|0|0", "2|'Driver Pay'|4|0|0|50|1|50|0|0"}},
        {"a text without an amount makes no line, an amount without a text does",
         {{"Other3Amt", D(12.5)}, {"Other3Text", T("")}, {"Other4Text", T("Wait")}},
         {"1|'One Way'|1|0|0|0|2|0|0|0", "2|NULL|2|12.5|12.5|0|2|0|0|0"}},
        {"amounts that round to nothing as currency make no line",
         {{"Other1Amt", D(0.00004)},
          {"Debit1Amt", D(-0.00004)},
          {"CourierFee", D(0.00004)},
          {"Other2Amt", D(1.23456)}},
         {"1|'One Way'|1|0|0|0|2|0|0|0", "2|NULL|2|1.2346|1.2346|0|2|0|0|0"}},
        {"debits: a positive one is a credit, a negative one a charge",
         {{"Debit1Amt", D(5)}, {"Debit2Amt", D(-5)}, {"Debit2Text", T(" Fee ")}},
         {"1|'One Way'|1|0|0|0|2|0|0|0", "2|''|2|-5|-5|0|2|0|0|-1", "3|' Fee '|2|5|5|0|2|0|0|0"}},
    };
    int32_t serial = 0;
    // Jobs are numbered from 1 in the order of the cases and share one folder, so a single
    // conversion handles them all.
    for (const Case &c : cases)
        Job(++serial, c.fields);
    // The same row in the ScheduledJob pass: line 5 is a plain line and the
    // driver pay line carries the whole courier fee.
    Insert("SchdJobs.kv3", "ScheduledJob",
           {{"SerialNumber", L(900)},
            {"ChangeNumber", L(1)},
            {"Other5Amt", D(20)},
            {"CourierFee", D(50)}});

    Convert();

    // Counting starts again so that each case meets the job number it was inserted under.
    serial = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lines(++serial), c.lines);
    }
    // Line items of both job tables land in JobLineItem, so 900 has to stay clear of the numbers
    // given to the cases. The pay is the full 50, not 50 - 20.
    EXPECT_EQ(Lines(900), (QStringList{"1|'One Way'|1|0|0|0|2|0|0|0", "2|NULL|2|20|20|0|2|0|0|0",
                                       "3|'Driver Pay'|4|0|0|50|1|50|0|0"}));
}

// A one-way job becomes two stops and a round trip three, the last one back at FromID. The drop
// time and the accepting person belong to the last stop.
TEST_F(ConversionRulesTest, ZeroOrNullTimesArriveAsNull) {
    Job(1, {{"DateTimePickedUp", D(0)},
            {"DateTimeDropped", D(0)},
            {"AcceptedBy", T("Smith")},
            {"FromID", L(11)},
            {"ToID", L(12)}});
    // Without a ToID the middle stop is still made, with a NULL destination. The time 45000.25
    // goes to stop 3, the return to 11, and not to stop 2.
    Job(2, {{"DateTimeDropped", D(45000.25)}, {"IsRoundTrip", Yes}, {"FromID", L(11)}});

    Convert();

    EXPECT_EQ(Rows("Jobs.kv3",
                   "JobNumber, SortOrder, DestinationID, DateTimeArrived, ContactPerson",
                   "FROM JobStop ORDER BY SerialNumber"),
              (QStringList{"1|1|11|NULL|NULL", "1|2|12|NULL|'Smith'", "2|1|11|NULL|NULL",
                           "2|2|NULL|NULL|NULL", "2|3|11|45000.25|NULL"}));
}

TEST_F(ConversionRulesTest, TheTaxableSwitchMarksEveryLineButTheDriverPay) {
    struct Case {
        const char *setting; // nullptr: no TaxOnInvoi row
        int taxable;         // as stored: -1 or 0
    };
    // The setting is text and counts by its leading number: "2 yes" reads as 2, which is not zero
    // and is stored as -1, while "abc" has no number and gives 0.
    for (const Case &c :
         {Case{nullptr, 0}, Case{"0", 0}, Case{"-1", -1}, Case{"2 yes", -1}, Case{"abc", 0}}) {
        SCOPED_TRACE(c.setting ? c.setting : "(none)");
        // The conversion drops the old fields and adds tables, so every case needs newly made old
        // files.
        QDir(dataPath).removeRecursively();
        QDir().mkpath(dataPath);
        // The new folder has no settings yet. Without the reset, serial numbers and the counter
        // row would carry on from the previous case.
        settingSerial = 0;
        MakeOldFolder("3.2a");
        if (c.setting)
            Setting("TaxOnInvoi", 0, c.setting);
        // One amount of each kind gives an extra line, a driver pay line and a debit line beside
        // the service line, so the switch is checked on all four.
        Job(1, {{"Other1Amt", D(2)}, {"Debit1Amt", D(1)}, {"CourierFee", D(3)}});

        Convert();

        const QString t = QString::number(c.taxable);
        EXPECT_EQ(Rows("Jobs.kv3", "Description, IsTaxable", "FROM JobLineItem ORDER BY SortOrder"),
                  (QStringList{"'One Way'|" + t, "NULL|" + t, "'Driver Pay'|0", "''|" + t}));
        // With no captions set, the service fee is the only sales item, and it carries the same
        // switch as the lines.
        EXPECT_EQ(Rows("Jobs.kv3", "IsTaxable", "FROM SalesItem"), QStringList{t});
    }
}

TEST_F(ConversionRulesTest, WithoutJobsCaptionsOrDriversOnlyTheServiceFeeIsMade) {
    Convert();

    EXPECT_EQ(Rows("Jobs.kv3", "SerialNumber, ChangeNumber, Name, PricingMethod, Rate, IsCredit",
                   "FROM SalesItem"),
              QStringList{"1|1|'Service Fee'|1|0|0"});
    // Rates are made per driver, so without drivers the new table stays empty even though a sales
    // item exists.
    EXPECT_EQ(Scalar("Drivers.kv3", "SELECT count(*) FROM DriverRate").ToDouble(), 0);
    EXPECT_EQ(Scalar("Defaults.kv3", "SELECT count(*) FROM [Default] WHERE Keyword = 'SALESITEM'")
                  .ToDouble(),
              0);
    // The counter rows are made, holding the last number handed out.
    EXPECT_EQ(Counter(120), "1|1");
    // 121 counts the line items, 122 the stops and 123 the driver rates. Their rows must exist at
    // zero even when nothing was numbered.
    EXPECT_EQ(Counter(121), "0|0");
    EXPECT_EQ(Counter(122), "0|0");
    EXPECT_EQ(Counter(123), "0|0");
    // The wait window must not stay loaded once the conversion returns.
    EXPECT_FALSE(frmWinWait::IsLoaded());
    // The new tables' indexes, in the order 3.3a made them.
    EXPECT_EQ(
        Rows("Jobs.kv3", "name",
             "FROM sqlite_master WHERE type = 'index' AND tbl_name IN ('SalesItem', "
             "'JobStop', 'JobLineItem') ORDER BY rowid"),
        (QStringList{"'SalesItem_SerialNumber'", "'SalesItem_ChangeNumber'", "'SalesItem_Name'",
                     "'SalesItem_Description'", "'JobStop_SerialNumber'", "'JobStop_ChangeNumber'",
                     "'JobStop_JobNumber'", "'JobStop_DestinationID'", "'JobLineItem_SerialNumber'",
                     "'JobLineItem_ChangeNumber'", "'JobLineItem_JobNumber'"}));
}

// Indexes 5 and 6 are the two debit captions, and PRICE.AMT holds the amount under the same index.
// The sign is turned, so -2 becomes a charge with rate 2. The name is the fixed word 'Credit' or
// 'Charge', and the caption goes whole into Description.
TEST_F(ConversionRulesTest, DebitCaptionsBecomeCreditsOrCharges) {
    Setting("PRICINGTXT", 5, "Refund");                              // no amount: a credit of 0
    Setting("PRICINGTXT", 6, "A caption longer than fifteen chars"); // amount -2: a charge
    Setting("PRICE.AMT", 6, "-2");
    Insert("Drivers.kv3", "Driver", {{"SerialNumber", L(3)}, {"Rate", D(0.6)}});

    Convert();

    EXPECT_EQ(Rows("Jobs.kv3", "SerialNumber, Name, Description, IsCredit, Rate",
                   "FROM SalesItem ORDER BY SerialNumber"),
              (QStringList{"1|'Service Fee'|'Service Fee'|0|0", "2|'Credit'|'Refund'|-1|0",
                           "3|'Charge'|'A caption longer than fifteen chars'|0|2"}));
    // The debit lines get no driver rates.
    EXPECT_EQ(Rows("Drivers.kv3", "DriverNumber, SalesItemNumber, Rate", "FROM DriverRate"),
              QStringList{"3|1|0.6"});
    // One driver and one item that earns a rate make a single DriverRate row, although there are
    // three sales items.
    EXPECT_EQ(Counter(123), "1|1");
}

// A leftover DriverRate is replaced, whereas a leftover SalesItem table stops the conversion, as
// AFailurePartWayLeavesEveryFileAsItWas shows. The old row 7 is gone and numbering starts at 1.
TEST_F(ConversionRulesTest, ADriverRateTableLeftBehindIsMadeAnew) {
    Run("Drivers.kv3", "CREATE TABLE DriverRate (SerialNumber LONG, Other TEXT)");
    Run("Drivers.kv3", "INSERT INTO DriverRate VALUES (7, 'left')");
    Insert("Drivers.kv3", "Driver", {{"SerialNumber", L(3)}, {"Rate", D(0.6)}});

    Convert();

    EXPECT_EQ(Rows("Drivers.kv3", "SerialNumber, DriverNumber, SalesItemNumber, RateType, Rate",
                   "FROM DriverRate"),
              QStringList{"1|3|1|2|0.6"});
    // The leftover table had no RateType column, so finding it proves that the table itself was
    // replaced and not just emptied.
    EXPECT_TRUE(Columns("Drivers.kv3", "DriverRate").contains("RateType"));
}

} // namespace

namespace {

using namespace OldValues;

// Old files whose data version was never stored still hold their jobs'
// routes and charges in the fields the conversion drops: their rows are
// converted, not lost. Files that have a table of the new ones already are
// only shaped, as files without a version are.
TEST_F(ConversionTest, OldRowsWithoutAStoredVersionAreConvertedNotDropped) {
    struct Case {
        const char *name;
        const char *sql; // run on Drivers.kv3 before the check, or nullptr
        QStringList stops, lines;
    };
    const std::vector<Case> cases = {
        {"no new table yet",
         nullptr,
         {"1|1|11", "1|2|12", "2|1|21", "2|2|NULL"},
         {"1|1|9.5", "2|1|0"}},
        {"a DriverRate table left",
         "CREATE TABLE DriverRate (SerialNumber LONG, ChangeNumber LONG, DriverNumber LONG, "
         "SalesItemNumber LONG, RateType INTEGER, Rate CURRENCY)",
         {},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dataPath).removeRecursively();
        QDir().mkpath(dataPath);
        // An empty version makes the old files without storing a version, which is the state this
        // test needs.
        MakeOldFolder("");
        Insert(
            "Jobs.kv3", "Job",
            {{"SerialNumber", L(1)}, {"FromID", L(11)}, {"ToID", L(12)}, {"ServiceAmt", D(9.5)}});
        // The scheduled job takes number 2 because its stops and lines share tables with those of
        // job 1.
        Insert("SchdJobs.kv3", "ScheduledJob", {{"SerialNumber", L(2)}, {"FromID", L(21)}});
        if (c.sql)
            Run("Drivers.kv3", c.sql);

        // The start-up check is used here rather than the conversion itself, since it has to
        // decide what to do with files that have no version.
        KVTIndex::CheckDataVersion("3.4f");

        EXPECT_EQ(KVTIndex::GetDataVersion(), "3.4f");
        EXPECT_FALSE(Columns("Jobs.kv3", "Job").contains("ServiceAmt"));
        // In the second case the empty list means that JobStop exists but has no rows; the query
        // itself must still work.
        EXPECT_EQ(Rows("Jobs.kv3", "JobNumber, SortOrder, DestinationID",
                       "FROM JobStop ORDER BY SerialNumber"),
                  c.stops);
        // Job 2 has no ServiceAmt, yet it gets its service line with amount 0, linked to sales
        // item 1.
        EXPECT_EQ(Rows("Jobs.kv3", "JobNumber, SalesItemNumber, Amount",
                       "FROM JobLineItem ORDER BY SerialNumber"),
                  c.lines);
    }
}

} // namespace
