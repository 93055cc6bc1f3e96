// The driver report: which jobs and line items each driver's document
// reads, the document laid out from them, the driver panel's filter and the
// period's date boxes.
#include "accounting/DriverReport.h"
#include "AccountingFixture.h"
#include "PrintedTexts.h"
#include "WindowAccess.h"
#include "accounting/DriverFilter.h"
#include "accounting/ReportPeriod.h"
#include "accounting/SelDriversReport.h"
#include "platform/Dialogs.h"
#include "shared/SHARED_DateUtilities.h"
#include "shared/SharedSubs.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Checks the driver report from stored rows to printed pages. The fixture's helpers write drivers,
// jobs, stops and line items straight into the test data files; ReadDrivers and ReadDriverJobs
// read them back, LayOutDriverReport turns the result into a document, and Run goes the whole way
// to previews and messages. The later tests cover what feeds those calls: the panel state that
// becomes a driver filter, the texts that become a period, and the window that holds both. Moments
// are day numbers with the time as a fraction, so Day(2026, 2, 1, 12) is that date's number plus
// 0.5.
double Day(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return DayCount::FromDate(QDate(y, m, d)) + (h * 3600 + mi * 60 + s) / 86400.0;
}

// The helpers add jobs, stops and items but no destinations: the stops point to destinations 7 and
// 9, which have to be in the data AccountingTest sets up.
struct DriverReportTest : AccountingTest {
    // Thru is the last second of the last day, not its midnight: a job dropped at noon on 2/28 has
    // a number half a day above Day(2026, 2, 28) and would otherwise fall outside the period.
    const ReportPeriod::Period February{Day(2026, 2, 1), Day(2026, 2, 28, 23, 59, 59)};

    void AddDriver(int32_t serial, const QString &name) {
        // The name stands in a quoted SQL literal, so its apostrophes are doubled: O'Brien is
        // written as O''Brien and stored with one. It is also the last value put in, so a percent
        // sign in a name is not taken for a place marker by a later arg.
        Exec("Drivers.kv3", QString("INSERT INTO Driver (SerialNumber, DriverName, Addr1, City, "
                                    "State, Zip) VALUES (%1, '%2', '4 Oak St', 'Springfield', "
                                    "'IL', '62702')")
                                .arg(serial)
                                .arg(QString(name).replace("'", "''")));
    }
    // A job with a stop to 7 and one to 9, dropped at Dropped; UnDone -1 for a job not done.
    void AddDriverJob(int32_t serial, double dropped, const QString &undone = "NULL",
                      const QString &dispatched = "NULL", double total = 40) {
        // The undone and dispatched values go into the statement as SQL text, which is why the
        // word NULL stores a null and "-1" a number. The drop moment is written with 17
        // significant digits so that the same double comes back; with fewer, a job on the first or
        // last second of a period could land on the wrong side of it.
        Exec("Jobs.kv3", QString("INSERT INTO Job (SerialNumber, ClientNumber, ChangeNumber, "
                                 "DateTimeDispatched, DateTimeDropped, UnDone, TotalAmt) "
                                 "VALUES (%1, 1, 1, %2, %3, %4, %5)")
                             .arg(serial)
                             .arg(dispatched)
                             .arg(QString::number(dropped, 'g', 17))
                             .arg(undone)
                             .arg(total));
        // Stop numbers are derived from the job's so that they do not collide between jobs: job
        // 201 gets stops 2010 and 2011.
        Exec("Jobs.kv3", QString("INSERT INTO JobStop (SerialNumber, JobNumber, DestinationID, "
                                 "SortOrder) VALUES (%1, %2, 7, 1), (%3, %2, 9, 2)")
                             .arg(serial * 10)
                             .arg(serial)
                             .arg(serial * 10 + 1));
    }
    // The caller must give each item its own serial, which also serves as its sort order. The
    // description is put in without doubling apostrophes, so it must not contain one. The
    // customer's amount is fixed at 30, different from the driver amounts used here, so a mix-up
    // of the two columns would show.
    void AddItem(int32_t serial, int32_t job, int32_t driver, double driverAmt,
                 const QString &description = "Delivery", bool manual = false) {
        Exec("Jobs.kv3",
             QString("INSERT INTO JobLineItem (SerialNumber, JobNumber, DriverNumber, Description, "
                     "PricingMethod, Amount, DriverAmt, IsManualDriverAmt, SortOrder) VALUES "
                     "(%1, %2, %3, '%4', 1, 30, %5, %6, %1)")
                 .arg(serial)
                 .arg(job)
                 .arg(driver)
                 .arg(description)
                 .arg(driverAmt)
                 .arg(manual ? -1 : 0));
    }
    // Keeps the order in which the jobs were read, so that a comparison checks the sorting as well
    // as the selection.
    std::vector<int32_t> Serials(const DriverReport::DriverJobs &d) {
        std::vector<int32_t> out;
        for (const auto &j : d.Jobs)
            out.push_back(j.SerialNumber);
        return out;
    }
};

// One row for each reason a job is taken or left out: both edges of the period, the seconds just
// beyond them, a job not done, and a job that belongs to another driver.
TEST_F(DriverReportTest, SelectsTheDriversDoneJobsOfThePeriodWithOnlyHisItems) {
    struct Case {
        int32_t job;
        double dropped;
        const char *undone;
        std::vector<int32_t> drivers; // a line item for each
        bool listed;
    };
    const std::vector<Case> cases{
        {101, Day(2026, 2, 1, 0, 0, 0), "NULL", {5}, true},     // the first moment
        {102, Day(2026, 2, 28, 23, 59, 59), "NULL", {5}, true}, // the last moment
        {103, Day(2026, 3, 1, 0, 0, 0), "NULL", {5}, false},    // the day after
        {104, Day(2026, 1, 31, 23, 59, 59), "NULL", {5}, false},
        {105, Day(2026, 2, 10, 12), "-1", {5}, false},        // not done
        {106, Day(2026, 2, 11, 12), "NULL", {5, 5, 6}, true}, // listed once
        {107, Day(2026, 2, 12, 12), "NULL", {6}, false},      // another driver's job
    };
    // Runs on across all jobs, because item serials have to be unique in the whole table.
    int32_t item = 1;
    for (const Case &c : cases) {
        AddDriverJob(c.job, c.dropped, c.undone);
        // The other driver's items pay 99 instead of 10, so one that slipped into the result would
        // be caught by its amount.
        for (int32_t d : c.drivers)
            AddItem(item++, c.job, d, d == 5 ? 10 : 99);
    }
    const DriverReport::DriverJobs got =
        DriverReport::ReadDriverJobs(PrintInvoiceModule::LinkedConnection(), 5, February);
    EXPECT_EQ(Serials(got), (std::vector<int32_t>{101, 106, 102})); // delivery order
    // Stops and items are kept by job number apart from the job list, so the two maps are checked
    // on their own: a job left out must have no entry in them either.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.job);
        EXPECT_EQ(got.Stops.contains(c.job), c.listed);
        EXPECT_EQ(got.LineItems.contains(c.job), c.listed);
    }
    ASSERT_EQ(got.LineItems.value(106).size(), 2u); // driver 6's item never read
    for (const auto &li : got.LineItems.value(106))
        EXPECT_EQ(li.DriverAmt, Currency::FromDouble(10));
    // Job 106 has three line items, yet its two stops must not be multiplied by them.
    EXPECT_EQ(got.Stops.value(106).size(), 2u);

    // Nothing in a period without his jobs.
    EXPECT_TRUE(DriverReport::ReadDriverJobs(PrintInvoiceModule::LinkedConnection(), 5,
                                             {Day(2026, 4, 1), Day(2026, 4, 30, 23, 59, 59)})
                    .Jobs.empty());
}

// The minutes are the minute marks passed, not the elapsed time rounded down: from 10:00:59 to
// 10:01:00 is one second but gives 1, and from 9:15:30 to 10:01:00 is 45.5 minutes but gives 46.
// Where no sensible span exists the text is empty, not 0 or a negative number.
TEST_F(DriverReportTest, MinutesFromDispatchToDelivery) {
    const double drop = Day(2026, 2, 3, 10, 1, 0);
    struct Case {
        Value dispatched, dropped;
        QString want;
    } cases[] = {
        {Value::Date(Day(2026, 2, 3, 10, 0, 59)), Value::Date(drop), "1"}, // a boundary passed
        {Value::Date(Day(2026, 2, 3, 9, 15, 30)), Value::Date(drop), "46"},
        {Value::Date(Day(2026, 2, 2, 10, 1, 0)), Value::Date(drop), "1440"},
        {Value(), Value::Date(drop), ""},        // never dispatched
        {Value::Date(0), Value::Date(drop), ""}, // the zero date
        {Value::Date(drop), Value(), ""},
        {Value::Date(Day(2026, 2, 3, 11)), Value::Date(drop), ""}, // delivered before dispatch
    };
    for (const Case &c : cases)
        EXPECT_EQ(DriverReport::MinutesText(c.dispatched, c.dropped), c.want);
}

// Two jobs are laid out twice, with all options off and then all on. The expected sums follow from
// the rows: driver pay 12.35 + 0.20 + 0 = $12.55, job amounts 40.10 + 19.95 = $60.05.
TEST_F(DriverReportTest, DocumentListsJobsPayAndTotals) {
    AddDriver(5, "Adams");
    // A destination line wider than its cell goes on over another line, whole.
    const QString longLine = "Beta Laboratories Receiving Dock at Building Seven, Loading Bay Four "
                             "- 9 Runway Rd - Springfield, IL  62707";
    // Only the name is changed; the rest of the long line, street and town, is what destination 9
    // already holds.
    Exec("Dests.kv3", "UPDATE Destination SET FullName = 'Beta Laboratories Receiving Dock at "
                      "Building Seven, Loading Bay Four' WHERE IDSequence = 9");
    // Dispatched at 2:05 pm and dropped at 2:30 pm, which gives the "25" minutes looked for below.
    // Eight decimals of a day keep the moment to within a millisecond.
    AddDriverJob(201, Day(2026, 2, 2, 14, 30), "NULL",
                 QString::number(Day(2026, 2, 2, 14, 5), 'f', 8), 40.10);
    // The one item with a driver amount marked as set by hand; the first case looks for a "*" on
    // the document.
    AddItem(1, 201, 5, 12.35, "Rush leg", true);
    AddItem(2, 201, 5, 0.20);
    AddDriverJob(202, Day(2026, 2, 3, 9), "NULL", "NULL", 19.95);
    AddItem(3, 202, 5, 0); // listed, no pay
    const auto drivers =
        DriverReport::ReadDrivers(PrintInvoiceModule::LinkedConnection(), DriverFilter::Build({}));
    ASSERT_EQ(drivers.size(), 1u);
    const auto jobs =
        DriverReport::ReadDriverJobs(PrintInvoiceModule::LinkedConnection(), 5, February);

    struct Case {
        DriverReport::Options opts;
        QStringList want, absent;
    } cases[] = {
        {{false, false, false},
         {"|DRIVER REPORT|3/10/2026", "Adams", "4 Oak St",
          "This Report includes Completed Jobs delivered between 2/1/2026 and 2/28/2026.", "201",
          "2/2/2026 2:30 pm", "25", "$12.55", "*", "202", "$0.00", "Number of Job Line Items:  2",
          "Driver Total:", "Adams Driver Report"},
         {"Job Amount", "$40.10", "Rush leg", "From:"}},
        {{true, true, true},
         {"Job Amount", "$40.10", "$19.95", "$60.05", "Rush leg", "$12.35",
          "From:", "To:", "ACME - 1 Main St - Springfield, IL  62701"},
         {"Driver Total:"}},
    };
    for (const Case &c : cases) {
        // A new document for each case, as the layout adds to the one it is given and the absent
        // texts would otherwise be found from the case before.
        PrintDocument doc(std::make_unique<FixedMetrics>());
        const DriverReport::Totals t = DriverReport::LayOutDriverReport(
            doc, drivers[0], jobs, February, c.opts, {"Quick Couriers"});
        // The count is of jobs: 2 here, although the two jobs have three line items between them,
        // and the same whether or not the options add detail.
        EXPECT_EQ(t.JobRows, 2);
        EXPECT_EQ(t.DriverAmounts, Currency::FromDouble(12.55));
        // Page texts, header and footer are joined by line breaks, so that a wanted text cannot be
        // matched across two neighbouring items. The search is for parts of texts, so an absent
        // one must not occur even inside a longer text.
        QString all;
        for (const DocPage &p : doc.Pages())
            all += p.Texts().join('\n') + '\n';
        all += doc.Header() + '\n' + doc.Footer();
        for (const QString &w : c.want)
            EXPECT_TRUE(all.contains(w)) << w.toStdString() << "\n" << all.toStdString();
        for (const QString &w : c.absent)
            EXPECT_FALSE(all.contains(w)) << w.toStdString();
        // The long line is broken over two lines in its cell and cannot be found as one text, so
        // it is looked up without its blanks. It belongs on the document only when destinations
        // are included.
        EXPECT_EQ(PrintedTexts::Texts(doc).contains(QString(longLine).remove(' ')),
                  c.opts.IncludeDestinations);
    }
}

// Covers the three outcomes of a run: a preview for a driver with jobs, a message when the drivers
// found have no jobs in the period, and a different message when no driver matches at all.
TEST_F(DriverReportTest, RunPreviewsEachDriverWithJobsAndStamps) {
    AddDriver(5, "Adams");
    AddDriver(6, "Baker"); // no jobs: no document
    AddDriverJob(301, Day(2026, 2, 5, 9));
    AddItem(1, 301, 5, 7);
    DriverReport::Run(DriverFilter::Build({}), February, {}, true);
    ASSERT_EQ(previews.size(), 1);
    EXPECT_TRUE(previews[0].contains("301"));
    EXPECT_TRUE(dialogs->Messages().isEmpty()) << dialogs->Messages().join('|').toStdString();
    EXPECT_TRUE(SharedSubs::GetStatusSetting("LastDriverReport").startsWith("Station: "));

    DriverReport::Run(DriverFilter::Build({}), {Day(2026, 4, 1), Day(2026, 4, 2)}, {}, true);
    EXPECT_EQ(dialogs->Messages().last(), "No Jobs were delivered for the Selected Drivers.");
    DriverFilter::PanelState nobody{DriverFilter::Mode::OneDriver, "Zed", "", 0};
    DriverReport::Run(DriverFilter::Build(nobody), February, {}, true);
    EXPECT_EQ(dialogs->Messages().last(), "No Drivers exist that match your selection criteria.");
}

// Expected lists are in name order, not serial order: 9 "50% Off_Couriers", 5 Adams, 7 Baker, 8
// Bakersfield Ltd, 6 O'Brien.
TEST_F(DriverReportTest, DriverPanelFilter) {
    AddDriver(5, "Adams");
    AddDriver(6, "O'Brien");
    AddDriver(7, "Baker");
    AddDriver(8, "Bakersfield Ltd");
    AddDriver(9, "50% Off_Couriers");
    using M = DriverFilter::Mode;
    // The state holds the mode, the first and last name and the number of a picked driver. A
    // picked number wins over the name: "Baker" with 7 gives driver 7 alone, while the name as a
    // prefix would take in Bakersfield Ltd too. The upper end of a range is widened for the same
    // prefix effect, and "Bakersfield Ltd" sorts before "Bakerz".
    struct Case {
        DriverFilter::PanelState state;
        std::vector<int32_t> want;
    } cases[] = {
        {{M::AllDrivers, "", "", 0}, {9, 5, 7, 8, 6}}, // never -1 or 0
        {{M::OneDriver, "", "", 0}, {9, 5, 7, 8, 6}},  // the wildcard alone
        {{M::OneDriver, "Baker", "", 7}, {7}},         // the pick
        {{M::OneDriver, "Bak", "", 0}, {7, 8}},        // a prefix
        {{M::OneDriver, "B*field", "", 0}, {8}},       // "*" any run
        {{M::OneDriver, "O'B", "", 0}, {6}},           // an apostrophe
        {{M::OneDriver, "50%", "", 0}, {9}},           // "%" only itself
        {{M::OneDriver, "5_", "", 0}, {}},             // "_" only itself
        {{M::NameRange, "B", "", 0}, {7, 8, 6}},
        {{M::NameRange, "", "Baker", 0}, {9, 5, 7, 8}}, // up to "Bakerz"
        {{M::NameRange, "Adams", "Baker", 0}, {5, 7, 8}},
        {{M::NameRange, "  ", "  ", 0}, {9, 5, 7, 8, 6}},
        // "*" is read as "%" in the range too: "'" lies between them.
        {{M::NameRange, "O*", "", 0}, {6}},          // from "O%"
        {{M::NameRange, "", "O*", 0}, {9, 5, 7, 8}}, // up to "O%z", before "O'Brien"
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state.FirstName.toStdString() + "/" + c.state.LastName.toStdString());
        std::vector<int32_t> got;
        for (const auto &d : DriverReport::ReadDrivers(PrintInvoiceModule::LinkedConnection(),
                                                       DriverFilter::Build(c.state)))
            got.push_back(d.SerialNumber);
        EXPECT_EQ(got, c.want);
    }
}

TEST_F(DriverReportTest, PeriodRefusesATextThatIsNoDate) {
    const auto ok = ReportPeriod::ReadOrSay("2/1/2026", "2/28/2026");
    ASSERT_TRUE(ok);
    EXPECT_DOUBLE_EQ(ok->From, February.From);
    // The end date stands for its whole day, up to 23:59:59. The tolerance of 1e-9 days is under a
    // tenth of a millisecond, so a thru that stopped at midnight would fail.
    EXPECT_NEAR(ok->Thru, February.Thru, 1e-9);
    // One bad text in either box is enough to refuse the period, be it an impossible day, a word,
    // an empty box or a time without a date.
    for (const auto &[from, thru] : std::vector<std::pair<QString, QString>>{
             {"2/30/2026", "3/1/2026"},
             {"2/1/2026", "soon"},
             {"", "2/28/2026"},
             {"10:30", "2/28/2026"},
             {"2/1/2026", "5 pm"}}) { // a time alone is no date
        EXPECT_FALSE(ReportPeriod::ReadOrSay(from, thru));
        EXPECT_EQ(dialogs->Messages().last(), SHARED_DateUtilities::BadDateMessage);
    }
}

TEST_F(DriverReportTest, SelectionWindowDefaultsAndPanelStates) {
    SelDriversReport::ShowWindow();
    SelDriversReport *w = WindowAccess::Instance<SelDriversReport>();
    ASSERT_TRUE(w);
    // Opened on Tuesday 3/10/2026: the week that ended on the Saturday before.
    EXPECT_EQ(w->txtThruDate->text(), "3/7/2026");
    EXPECT_EQ(w->txtFromDate->text(), "3/1/2026");
    EXPECT_EQ(w->State().mode, DriverFilter::Mode::AllDrivers);
    EXPECT_FALSE(w->txtFirstDriver->isEnabled());

    // click() also runs the button's handler, which is what enables the boxes and changes the
    // captions; the lines below check that outcome.
    w->chkFilterByName->click();
    EXPECT_TRUE(w->txtLastDriver->isEnabled());
    EXPECT_EQ(w->lblFirstDriver->text(), "&First Driver to Print");
    w->chkOneDriverOnly->click(); // clears the range without running its handler
    EXPECT_FALSE(w->chkFilterByName->isChecked());
    // The first driver's box does double duty: it is the start of the range in one mode and the
    // single driver in the other, so only its captions change and only the last driver's box is
    // disabled.
    EXPECT_TRUE(w->txtFirstDriver->isEnabled());
    EXPECT_FALSE(w->txtLastDriver->isEnabled());
    EXPECT_EQ(w->lblFirstDriver->text(), "Single Driver to Print");
    EXPECT_EQ(w->cmdSelectFirstDriver->text(), "&Select Driver to Print");

    // The search writes the name, then the number; typing forgets the pick.
    const StartEdit::ReportSelectorBoxes boxes = SelDriversReport::SelectorBoxes();
    // The name has to go in before the number, because a change of the name sets the held number
    // back to 0.
    boxes.SetFirstName("Baker");
    boxes.SetFirstNumber("7");
    EXPECT_EQ(w->State().HeldNumber, 7);
    w->txtFirstDriver->setText("Bak");
    EXPECT_EQ(w->State().HeldNumber, 0);
    EXPECT_EQ(w->State().mode, DriverFilter::Mode::OneDriver);

    // A period that is no date is refused before anything runs.
    w->txtFromDate->setText("13/45/2026");
    w->StartDriverReports(true);
    EXPECT_EQ(dialogs->Messages().last(), SHARED_DateUtilities::BadDateMessage);
    EXPECT_TRUE(previews.isEmpty());
    w->close();
    // The closed window is deleted by a deferred delete, which waits for an event loop the test
    // does not run, so the event is sent by hand before the instance is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(WindowAccess::Instance<SelDriversReport>(), nullptr);
}

} // namespace
