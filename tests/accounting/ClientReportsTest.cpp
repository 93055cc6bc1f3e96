// The activity report and the client jobs delivered report: which clients
// and jobs each selects, and the documents made from them.
#include "AccountingFixture.h"
#include "accounting/ActivityReport.h"
#include "accounting/ClientJobsDelivered.h"
#include "platform/Dialogs.h"
#include "shared/SharedSubs.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// The time of day becomes a fraction of a day added to the date's count: 12:00 gives 43200 / 86400
// = 0.5, and 23:59:59 gives 86399 / 86400, one second short of the next day.
double Day(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return DayCount::FromDate(QDate(y, m, d)) + (h * 3600 + mi * 60 + s) / 86400.0;
}

// AddData is not part of a SetUp, so a test calls it before it runs a report. The tests then read
// results at three levels: the values a read function returns, the texts of a laid out document,
// and the previews, messages or files a whole run leaves.
struct ClientReportsTest : AccountingTest {
    // Both ends belong to the period. Jobs 11 and 12 stand exactly on them, and job 13 comes one
    // second after the end.
    const ReportPeriod::Period February{Day(2026, 2, 1), Day(2026, 2, 28, 23, 59, 59)};
    // The texts go into the SQL unquoted, so "NULL" stores a null and "10.10" a number. The job's
    // row must exist already, since an UPDATE that matches no row changes nothing.
    void SetTotal(int32_t job, const QString &total, const QString &undone = "NULL") {
        Exec("Jobs.kv3",
             QString("UPDATE Job SET TotalAmt = %1, UnDone = %2 WHERE SerialNumber = %3")
                 .arg(total)
                 .arg(undone)
                 .arg(job));
    }
    void AddData() {
        AddClient(1, "Alpha");
        AddClient(2, "Beta", "IsSortByRef = -1");
        AddClient(3, "Gamma"); // no jobs in the period
        struct Job {
            int32_t serial, client;
            double dropped;
            const char *reference, *total, *undone;
        };
        // The first digit of a job's serial is its client's number. The dropped times sit on or
        // one second outside the period's edges, so a comparison that is off by one second changes
        // the results below.
        for (const Job &j : std::vector<Job>{
                 {11, 1, Day(2026, 2, 1, 0, 0, 0), "R1", "10.10", "NULL"},
                 {12, 1, Day(2026, 2, 28, 23, 59, 59), "R1", "0.20", "-1"}, // not done
                 {13, 1, Day(2026, 3, 1, 0, 0, 0), "R1", "100", "NULL"},    // after the period
                 {21, 2, Day(2026, 2, 5, 12), "Z", "-30.05", "NULL"},
                 {22, 2, Day(2026, 2, 6, 12), "A", "NULL", "NULL"}, // no amount
                 {31, 3, Day(2026, 1, 31, 23, 59, 59), "R1", "5", "NULL"},
             }) {
            // Job 22 alone gets "7" here, which makes it the invoiced job that the jobs delivered
            // report must still list. AddJob comes first because SetTotal updates the row it
            // inserts.
            AddJob(j.serial, j.client, j.dropped, j.reference, 25, j.serial == 22 ? "7" : "NULL");
            SetTotal(j.serial, j.total, j.undone);
        }
    }
};

TEST_F(ClientReportsTest, ActivityCountsEveryJobDeliveredInThePeriod) {
    AddData();
    const ActivityReport::Activity a = ActivityReport::ReadActivity(
        PrintInvoiceModule::LinkedConnection(), ClientFilter::Build({}), February);
    // This counts the clients the filter matched, with or without jobs, so it is 3 while only two
    // lines follow.
    EXPECT_EQ(a.ClientsMatched, 3);
    ASSERT_EQ(a.Lines.size(), 2u); // Gamma gets no line
    EXPECT_EQ(a.Lines[0].FirmName, "Alpha");
    EXPECT_EQ(a.Lines[0].Jobs, 2); // the job not done counts too
    // 10.10 from job 11 plus 0.20 from job 12. The comparison is made in Currency, because a sum
    // of doubles need not equal 10.30 exactly.
    EXPECT_EQ(a.Lines[0].Amount, Currency::FromDouble(10.30));
    EXPECT_EQ(a.Lines[1].Jobs, 2);
    // Job 22 has a null amount: it adds nothing to the sum but still counts as one of Beta's two
    // jobs.
    EXPECT_EQ(a.Lines[1].Amount, Currency::FromDouble(-30.05));

    PrintDocument doc(std::make_unique<FixedMetrics>());
    ActivityReport::LayOutActivityReport(doc, a, "2/1/2026", "2/28/2026", {"Quick Couriers"});
    QString all;
    // The line break between texts keeps a searched phrase from matching across two separately
    // drawn texts.
    for (const DocPage &p : doc.Pages())
        all += p.Texts().join('\n') + '\n';
    // The totals come from the two lines: 2 + 2 = 4 jobs, and 10.30 - 30.05 = -19.75, with the
    // minus sign ahead of the dollar sign.
    for (QString w : {"This Report includes Jobs delivered between 2/1/2026 and 2/28/2026.",
                      "Client", "Jobs Delivered", "Gross Amount", "Alpha", "$10.30", "-$30.05",
                      "Totals: ", "4", "-$19.75"})
        EXPECT_TRUE(all.contains(w)) << w.toStdString();
    EXPECT_FALSE(all.contains("Gamma"));
}

TEST_F(ClientReportsTest, ActivityRunOutcomes) {
    AddData();
    ActivityReport::Run(ClientFilter::Build({}), February, "2/1/2026", "2/28/2026", true);
    ASSERT_EQ(previews.size(), 1);
    EXPECT_TRUE(SharedSubs::GetStatusSetting("LastActivityReport").startsWith("Station: "));
    // The held number is 0, so the client is found by the start of its name. Gamma matches, but
    // its one job was dropped a second before February, which leads to the message about jobs and
    // not the one about clients.
    ClientFilter::PanelState gamma{ClientFilter::Mode::OneClient, "Gam", "", 0};
    ActivityReport::Run(ClientFilter::Build(gamma), February, "", "", true);
    EXPECT_EQ(dialogs->Messages().last(), "No Outstanding Jobs exist for the Selected Client(s).");
    ClientFilter::PanelState nobody{ClientFilter::Mode::OneClient, "Zed", "", 0};
    ActivityReport::Run(ClientFilter::Build(nobody), February, "", "", true);
    EXPECT_EQ(dialogs->Messages().last(), "No Clients exist that match your selection criteria.");
    // Still the preview of the first run: neither of the two endings with a message opened
    // another.
    EXPECT_EQ(previews.size(), 1);
}

TEST_F(ClientReportsTest, JobsDeliveredListsDoneJobsInTheInvoiceLayout) {
    AddData();
    SqliteDb &db = PrintInvoiceModule::LinkedConnection();
    // Client 1 keeps only job 11, as job 12 is marked not done and job 13 is late. Beta has
    // IsSortByRef set, so reference "A" (22) comes before "Z" (21), although 21 was dropped a day
    // earlier.
    struct Case {
        int32_t client;
        std::vector<int32_t> want;
    } cases[] = {{1, {11}}, {2, {22, 21}}, {3, {}}}; // Beta by reference; invoiced listed too
    for (const Case &c : cases) {
        std::vector<int32_t> got;
        for (const auto &j : ClientJobsDelivered::ReadClientJobs(db, ClientOf(c.client), February))
            got.push_back(j.SerialNumber);
        EXPECT_EQ(got, c.want) << c.client;
    }

    ClientJobsDelivered::PrintClientJobsDelivered(ClientFilter::Build({}), February, true);
    ASSERT_EQ(previews.size(), 2); // Gamma has none
    EXPECT_TRUE(previews[0].contains("Alpha"));
    // No date texts are passed to this report, so it has to form them from the period itself.
    EXPECT_TRUE(previews[0].contains(
        "This Report includes Jobs delivered between 2/1/2026 and 2/28/2026."));
    EXPECT_TRUE(previews[0].contains("Amount Due:"));
    EXPECT_FALSE(previews[0].contains("Invoice Amount:"));
    EXPECT_TRUE(dialogs->Messages().isEmpty());
    // The report borrows the invoice's layout but must not record an invoice.
    EXPECT_EQ(Rows("Invoices.kv3", "SELECT * FROM Invoice").rows.size(), 0u);

    ClientFilter::PanelState gamma{ClientFilter::Mode::OneClient, "Gam", "", 0};
    ClientJobsDelivered::PrintClientJobsDelivered(ClientFilter::Build(gamma), February, true);
    // A client without jobs is passed over silently when others have some; the message appears
    // when no selected client has one.
    EXPECT_EQ(dialogs->Messages().last(), "No Jobs fit the date profile for the Selected Clients.");
}

// Without a printer the jobs delivered report, like the other reports of a
// document per client, asks once for a folder and writes each client's
// document there.
TEST_F(ClientReportsTest, JobsDeliveredWithoutAPrinterWritesAFileAClientInAFolderChosenOnce) {
    AddData();
    // Lists the kinds of prompt in the order shown, so a comparison checks both which prompts came
    // and how often. It reads the prompts at the time of the call, which is why they are cleared
    // between runs.
    const auto kinds = [this] {
        QList<int> k;
        for (const auto &p : dialogs->prompts)
            k << p.kind;
        return k;
    };
    // The scripted answer to the folder prompt. The next run gets none, and that counts as a
    // cancelled choice.
    dialogs->texts.push_back(pdfDir.path());
    ClientJobsDelivered::PrintClientJobsDelivered(ClientFilter::Build({}), February, false);
    EXPECT_EQ(kinds(), QList<int>{ScriptedDialogs::Prompt::Folder});
    for (int client : {1, 2})
        EXPECT_TRUE(QFile::exists(
            pdfDir.filePath(QString("Client Jobs Delivered Report %1 2026-03-10.pdf").arg(client))))
            << client;
    EXPECT_EQ(QDir(pdfDir.path()).entryList(QDir::Files).size(), 2);

    // The folder choice cancelled: nothing is written and the user is told.
    dialogs->prompts.clear();
    ClientJobsDelivered::PrintClientJobsDelivered(ClientFilter::Build({}), February, false);
    EXPECT_EQ(kinds(),
              (QList<int>{ScriptedDialogs::Prompt::Folder, ScriptedDialogs::Prompt::Message}));
    EXPECT_EQ(dialogs->Messages(), QStringList{"Report Aborted by User"});
    EXPECT_EQ(QDir(pdfDir.path()).entryList(QDir::Files).size(), 2);
    EXPECT_TRUE(previews.isEmpty());

    // The first client's file cannot take its document (its name linked to
    // a full device): the person is told which file and why, and the run
    // stops there, writing no later client's file.
    QTemporaryDir full;
    // The link must carry exactly the name the report gives client 1's file, or the report would
    // create an ordinary file beside it.
    const QString linked = full.filePath("Client Jobs Delivered Report 1 2026-03-10.pdf");
    // Linux lets /dev/full be opened, but writes to it fail with "No space left on device", so the
    // failure comes while writing and not on opening.
    ASSERT_TRUE(QFile::link("/dev/full", linked));
    dialogs->prompts.clear();
    dialogs->texts.push_back(full.path());
    ClientJobsDelivered::PrintClientJobsDelivered(ClientFilter::Build({}), February, false);
    EXPECT_EQ(dialogs->Messages(), QStringList{"The file " + linked +
                                               " could not be written: No space left on device."});
    // QDir::System is needed because a link to a device is not listed as an ordinary file. Finding
    // only the link shows that client 2's document was never started.
    EXPECT_EQ(QDir(full.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(linked).fileName()});
}

} // namespace
