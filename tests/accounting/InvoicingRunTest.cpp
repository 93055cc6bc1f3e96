// The invoicing run: which jobs are billed, what is recorded when, the
// marker that keeps it to one station, and erasing invoices.
#include "AccountingFixture.h"
#include "HeldElsewhere.h"
#include "WindowAccess.h"
#include "accounting/InvoicingLock.h"
#include "accounting/KillInvoices.h"
#include "accounting/PrintInvoiceCreate.h"
#include "accounting/PrintInvoiceReprint.h"
#include "accounting/ReceivablesReport.h"
#include "accounting/SelClientsToInvoice.h"
#include "shared/SharedSubs.h"
#include "shared/sFormUtils.h"
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <thread>

using namespace PrintInvoiceModule;

namespace {
const double Thru = 46088; // Saturday 3/7/2026
double At(double day, int h, int m, int s) {
    return day + (h * 3600 + m * 60 + s) / 86400.0;
}

// Boxes answered from their queue, with something done while a box whose
// text starts with `question` is open; `during` is told how many such boxes
// have been shown.
struct WhileAsked : ScriptedDialogs {
    QString question;
    std::function<void(int)> during;
    int asked = 0;
    int MsgBox(const QString &text, int style, const QString &title) override {
        if (text.startsWith(question)) {
            ++asked;
            if (during)
                during(asked);
        }
        return ScriptedDialogs::MsgBox(text, style, title);
    }
};
} // namespace

struct InvoicingTest : AccountingTest {
    void SetUp() override {
        AccountingTest::SetUp();
        AddClient(40, "Acme Legal");
        AddClient(41, "Baker Supply");
        AddClient(42, "Cole Freight");
        SetCounter(101, 500);
        AddJob(2026000001, 40, At(Thru, 10, 0, 0));
        AddJob(2026000002, 41, At(Thru, 11, 0, 0));
        AddJob(2026000003, 42, At(Thru, 12, 0, 0));
    }
    int64_t Recorded() { return Count("Invoices.kv3", "Invoice"); }
    int32_t InvoiceCounter() { return Counter(109, "SerialNum"); }
    RunSummary Run(int16_t preview) { return CreateInvoices({}, CutOffOf(Thru), preview); }
    SqliteResult Marks() {
        return Rows("Jobs.kv3", "SELECT SerialNumber, InvoiceNumber, UnInvoiced, ChangeNumber FROM "
                                "Job ORDER BY SerialNumber");
    }
};

TEST_F(InvoicingTest, BillableJobsTable) {
    Exec("Jobs.kv3", "DELETE FROM Job");
    struct Case {
        int32_t serial;
        int32_t client;
        double dropped;
        const char *reference;
        const char *extra; // a change to the row
        bool billed;
    };
    const Case cases[] = {
        {2026000011, 40, At(Thru, 23, 59, 59), "B", "", true},
        {2026000012, 40, At(Thru + 1, 0, 0, 0), "A", "", false},
        {2026000013, 40, At(Thru, 8, 0, 0), "A", "UnDone = 40", false},
        {2026000014, 40, At(Thru, 8, 0, 0), "A", "UnInvoiced = NULL, InvoiceNumber = 2026000001",
         false},
        {2026000015, 41, At(Thru, 8, 0, 0), "A", "", false},
        {2026000016, 40, At(Thru - 30, 8, 0, 0), "A", "", true},
        {2026000017, 40, At(Thru, 8, 0, 0), "A", "", true},
        {2026000018, 40, At(Thru, 8, 0, 0), "", "", true},
    };
    for (const Case &c : cases) {
        AddJob(c.serial, c.client, c.dropped, c.reference);
        if (*c.extra)
            Exec("Jobs.kv3",
                 QString("UPDATE Job SET %1 WHERE SerialNumber = %2").arg(c.extra).arg(c.serial));
    }
    auto serials = [](const std::vector<InvoiceJob> &jobs) {
        std::vector<int32_t> out;
        for (const InvoiceJob &j : jobs)
            out.push_back(j.SerialNumber);
        return out;
    };
    EXPECT_EQ(serials(InvoiceJobSelection(40, CutOffOf(Thru), false)),
              (std::vector<int32_t>{2026000011, 2026000016, 2026000017, 2026000018}));
    EXPECT_EQ(serials(InvoiceJobSelection(40, CutOffOf(Thru), true)),
              (std::vector<int32_t>{2026000018, 2026000016, 2026000017, 2026000011}));
}

TEST_F(InvoicingTest, PreviewsClosedUnprintedRecordNothingButUseTheirNumbers) {
    previewAnswer = 4;
    const RunSummary run = Run(-1);
    EXPECT_EQ(run.Invoices, 3);
    EXPECT_EQ(Recorded(), 0);
    EXPECT_EQ(InvoiceCounter(), 2026000003);
    EXPECT_TRUE(dialogs->Messages().isEmpty());
    for (const auto &row : Marks().rows)
        EXPECT_EQ(row[2].ToLong(), -1);
    EXPECT_EQ(previews.size(), 3);
}

TEST_F(InvoicingTest, PrintOnTheSecondPreviewRecordsOnlyThatInvoice) {
    int shown = 0;
    PrintInvoiceModule::ShowPreview = [&](sfrmPPreview *w) {
        if (++shown == 2)
            dialogs->texts.push_back(pdfDir.filePath("second.pdf"));
        w->Command1_Click(shown == 2 ? 3 : 4);
    };
    Run(-1);
    const SqliteResult inv =
        Rows("Invoices.kv3", "SELECT SerialNumber, ClientNumber, Total, UnPaid, "
                             "Pay1Amt, Pay1Date, CutOffDate, ChangeNumber FROM Invoice");
    ASSERT_EQ(inv.rows.size(), 1u);
    EXPECT_EQ(inv.rows[0][0].ToLong(), 2026000002);
    EXPECT_EQ(inv.rows[0][1].ToLong(), 41);
    EXPECT_EQ(inv.rows[0][2].ToCurrency(), Currency::FromDouble(26.25));
    EXPECT_TRUE(inv.rows[0][3].ToBool());
    EXPECT_EQ(inv.rows[0][4].ToCurrency(), Currency());
    EXPECT_TRUE(inv.rows[0][5].IsNull());
    EXPECT_DOUBLE_EQ(inv.rows[0][6].ToDate(), CutOffOf(Thru));
    const SqliteResult marks = Marks();
    EXPECT_TRUE(marks.rows[0][1].IsNull());
    EXPECT_EQ(marks.rows[1][1].ToLong(), 2026000002);
    EXPECT_TRUE(marks.rows[1][2].IsNull());
    EXPECT_EQ(marks.rows[1][3].ToLong(), 501);
    EXPECT_TRUE(marks.rows[2][1].IsNull());
}

// A rate of three decimals in percent is applied with all its digits: the
// printed tax and the recorded total agree, 7.125 % of 91.50 being 6.52.
TEST_F(InvoicingTest, TaxAtTheRateAsStoredIsPrintedAndRecorded) {
    sfrmCalcC2::SetDefault("0.07125", "TaxRate");
    Exec("Jobs.kv3", "UPDATE JobLineItem SET Amount = 91.5 WHERE JobNumber = 2026000001");
    previewAnswer = 3;
    ASSERT_EQ(Run(-1).Recorded, 3);
    ASSERT_EQ(previews.size(), 3);
    const QStringList texts = previews[0].split('\n');
    const int tax = texts.indexOf("Tax (IL):");
    ASSERT_GE(tax, 0) << previews[0].toStdString();
    EXPECT_EQ(texts[tax + 1], "$6.52");
    EXPECT_EQ(texts[texts.indexOf("Amount Due:") + 1], "$98.02");
    const SqliteResult totals =
        Rows("Invoices.kv3", "SELECT ClientNumber, Total FROM Invoice ORDER BY ClientNumber");
    ASSERT_EQ(totals.rows.size(), 3u);
    EXPECT_EQ(totals.rows[0][1].ToCurrency(), Currency::FromScaled(980200));
    // 25.00 at 7.125 % is 1.78125: 1.78.
    EXPECT_EQ(totals.rows[1][1].ToCurrency(), Currency::FromScaled(267800));
}

TEST_F(InvoicingTest, DirectPrintingRecordsEveryInvoiceOnce) {
    // No printer: the folder for the PDF files is asked once.
    dialogs->texts.push_back(pdfDir.path());
    EXPECT_EQ(Run(0).Recorded, 3);
    EXPECT_EQ(dialogs->prompts.size(), 1u);
    for (const char *file : {"KVT Invoice 2026000001.pdf", "KVT Invoice 2026000003.pdf"})
        EXPECT_TRUE(QFile::exists(pdfDir.filePath(file))) << file;
    EXPECT_EQ(Rows("Invoices.kv3", "SELECT MIN(SerialNumber), MAX(SerialNumber) FROM Invoice")
                  .rows[0][1]
                  .ToLong(),
              2026000003);
    EXPECT_TRUE(dialogs->Messages().isEmpty());
    // Billed jobs are not selected again.
    dialogs->texts = {pdfDir.path(), pdfDir.path()};
    EXPECT_EQ(Run(0).Message, "No Jobs fit the date profile for the Selected Clients.");
    ClientFilter::PanelState nobody{ClientFilter::Mode::OneClient, "Nobody", "", 0};
    EXPECT_EQ(CreateInvoices(ClientFilter::Build(nobody), CutOffOf(Thru), 0).Message,
              "No Clients exist that match your selection criteria.");
}

// An invoice that did not go out whole (its PDF file's name linked to a
// full device; a printer that does not take the job) is neither recorded
// nor billed: the person is told why and that the run stopped there, and
// the clients after it are left for the next run.
TEST_F(InvoicingTest, AnInvoiceThatDidNotGoOutStopsTheRunUnrecorded) {
    const QString linked = pdfDir.filePath("KVT Invoice 2026000001.pdf");
    ASSERT_TRUE(QFile::link("/dev/full", linked));
    struct Case {
        const char *what;
        QStringList printers, answers;
        QString why;
    };
    const Case cases[] = {
        {"no printer: the first PDF file cannot take the invoice",
         {},
         {pdfDir.path()},
         "The file " + linked + " could not be written: No space left on device."},
        {"a printer that does not take the job", {"Laser"}, {}, "The printer is not available."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Printers::SetListForTests(c.printers, c.printers.value(0));
        dialogs->prompts.clear();
        dialogs->texts.assign(c.answers.begin(), c.answers.end());
        const int32_t number = std::max(InvoiceCounter(), 2026000000) + 1;
        const RunSummary run = Run(0);
        const QString stopped =
            QString("Invoice %1 (Acme Legal) did not go out, so it was not recorded: its jobs "
                    "stay billable.\r\n\r\nInvoicing stopped.")
                .arg(number);
        EXPECT_EQ(dialogs->Messages(), QStringList({c.why, stopped}));
        EXPECT_EQ(run.Message, stopped);
        EXPECT_EQ(run.Invoices, 1);
        EXPECT_EQ(Recorded(), 0);
        for (const auto &row : Marks().rows)
            EXPECT_TRUE(row[1].IsNull());
        EXPECT_EQ(
            QDir(pdfDir.path())
                .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QFileInfo(linked).fileName()});
    }
    // Every job is still to bill.
    Printers::SetListForTests({}, QString());
    QTemporaryDir other;
    dialogs->texts = {other.path()};
    EXPECT_EQ(Run(0).Recorded, 3);
}

// Without a printer every PDF dialog starts where the last PDF files went:
// the receivables report's file after the invoices' folder, the next run's
// folder after that file.
TEST_F(InvoicingTest, EveryPdfDialogStartsInTheFolderUsedLast) {
    QTemporaryDir store, other;
    sFormUtils::SetPositionStoreFile(store.filePath("positions.ini"));
    using Kind = ScriptedDialogs::Prompt::Kind;
    const ReportPeriod::Period ever{0, Thru + 3};
    dialogs->texts.push_back(pdfDir.path());
    ASSERT_EQ(Run(0).Recorded, 3);

    dialogs->texts.push_back(other.filePath("receivables.pdf"));
    ReceivablesReport::Run(ClientFilter::Build({}), ever, "", "", false);
    ASSERT_EQ(dialogs->Last().kind, Kind::File);
    EXPECT_EQ(QFileInfo(dialogs->Last().deflt).absolutePath(), pdfDir.path());
    EXPECT_TRUE(QFile::exists(other.filePath("receivables.pdf")));

    dialogs->texts.push_back(""); // the user cancels the folder
    const size_t before = dialogs->prompts.size();
    Run(0);
    QStringList folders; // where each folder dialog of the run started
    for (size_t i = before; i < dialogs->prompts.size(); ++i)
        if (dialogs->prompts[i].kind == Kind::Folder)
            folders << dialogs->prompts[i].deflt;
    EXPECT_EQ(folders, QStringList{other.path()});
    sFormUtils::SetPositionStoreFile("");
}

TEST_F(InvoicingTest, AJobChangedDuringThePreviewKeepsTheWholeInvoiceUnrecorded) {
    AddJob(2026000004, 40, At(Thru, 9, 0, 0)); // unchanged, on the same invoice
    struct Case {
        const char *change; // another workstation's write while Acme's invoice is shown
        const char *job;
    };
    const Case cases[] = {
        {"UPDATE Job SET ChangeNumber = 900 WHERE SerialNumber = 2026000001", "2026000001"},
        {"UPDATE Job SET UnInvoiced = NULL, InvoiceNumber = 2026009999, ChangeNumber = 901 "
         "WHERE SerialNumber = 2026000001",
         "2026000001"},
        {"DELETE FROM Job WHERE SerialNumber = 2026000004", "2026000004"}, // last: gone for good
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        Exec("Invoices.kv3", "DELETE FROM Invoice");
        Exec("Jobs.kv3", "UPDATE Job SET UnInvoiced = -1, InvoiceNumber = NULL, ChangeNumber = 1");
        SetCounter(101, 500);
        dialogs->prompts.clear();
        int shown = 0;
        PrintInvoiceModule::ShowPreview = [&](sfrmPPreview *w) {
            if (++shown == 1)
                Exec("Jobs.kv3", c.change);
            dialogs->texts.push_back(pdfDir.filePath(QString("inv%1.pdf").arg(shown)));
            w->Command1_Click(3);
        };
        const int32_t first = std::max(InvoiceCounter(), 2026000000) + 1; // the year rule
        const RunSummary run = Run(-1);
        // The other clients' invoices are recorded; Acme's is not, and none
        // of its jobs is marked.
        EXPECT_EQ(run.Recorded, 2);
        EXPECT_EQ(Rows("Invoices.kv3", "SELECT COUNT(*) FROM Invoice WHERE ClientNumber = 40")
                      .rows[0][0]
                      .ToLong(),
                  0);
        EXPECT_EQ(Rows("Jobs.kv3",
                       "SELECT COUNT(*) FROM Job WHERE ClientNumber = 40 AND "
                       "InvoiceNumber = ?",
                       {Value::Long(first)})
                      .rows[0][0]
                      .ToLong(),
                  0);
        const QStringList shownTexts = dialogs->Messages();
        ASSERT_EQ(shownTexts.size(), 1);
        EXPECT_EQ(shownTexts[0], QString("Invoice %1 (Acme Legal) was not recorded: another "
                                         "workstation changed, billed or erased job %2 while the "
                                         "invoice was being made.\r\n\r\nDiscard the printed "
                                         "invoice; the jobs still to bill go on the next run.")
                                     .arg(first)
                                     .arg(c.job));
        // Two jobs marked, each with its own number: the refused marks
        // gave theirs back.
        EXPECT_EQ(Counter(101), 502);
    }
    // The job left unchanged is still billable.
    EXPECT_EQ(InvoiceJobSelection(40, CutOffOf(Thru), false).size(), 1u);
}

TEST_F(InvoicingTest, WindowRefusesABadDateAndASecondRunAndClearsItsMarker) {
    SelClientsToInvoice::ShowWindow();
    SelClientsToInvoice *w = WindowAccess::Instance<SelClientsToInvoice>();
    w->Text2->setText("2/30/2026");
    w->Command1_Click(1);
    EXPECT_EQ(dialogs->Messages(), QStringList{"This date doesn't make sense!"});
    EXPECT_TRUE(InvoicingLock::Current().isEmpty());

    // Another station is invoicing.
    SharedSubs::SetStatusSetting(InvoicingLock::Key, "Station: S3 @ 3/10/2026 8:00:00 AM");
    w->Text2->setText("3/7/2026");
    w->Command1_Click(1);
    EXPECT_EQ(dialogs->Messages().last(),
              "Someone else is already invoicing! Station: S3 @ 3/10/2026 8:00:00 AM");
    EXPECT_TRUE(previews.isEmpty());

    // While this station's run shows a preview, a second start is refused too.
    SharedSubs::SetStatusSetting(InvoicingLock::Key, "");
    QString during;
    PrintInvoiceModule::ShowPreview = [&](sfrmPPreview *p) {
        if (during.isEmpty()) {
            during = InvoicingLock::Current();
            w->Command1_Click(0);
            w->reject(); // Esc: the window stays under its run
        }
        p->Command1_Click(4);
    };
    w->Command1_Click(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(WindowAccess::Instance<SelClientsToInvoice>(), w);
    EXPECT_EQ(during, "Station: S7 @ 3/10/2026 9:00:00 AM");
    EXPECT_EQ(dialogs->Messages().last(), "Someone else is already invoicing! " + during);
    EXPECT_TRUE(InvoicingLock::Current().isEmpty());
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Another workstation holds the counter file for 8 s while the run takes
// its first invoice number: after the wait every write allows, the run
// stops and says why, naming the file (no question, the program runs on),
// nothing is recorded or taken and the marker is cleared; once the file is
// free the run bills every job from the first number.
TEST_F(InvoicingTest, ACounterFileHeldElsewhereStopsTheRunBeforeItTakesANumber) {
    SelClientsToInvoice::ShowWindow();
    SelClientsToInvoice *w = WindowAccess::Instance<SelClientsToInvoice>();
    w->Text2->setText("3/7/2026");
    dialogs->texts = {pdfDir.path(), pdfDir.path()};
    {
        HeldElsewhere held(QV_INVOICING_WORKER, dataPath, "ChgNums.kv3");
        dialogs->answers = {Msg::No}; // to a question, were one asked
        w->Command1_Click(0);
        held.ReleaseAfter(8000); // held throughout the attempt, 8 s at least
        EXPECT_EQ(dialogs->Messages(),
                  QStringList{"Invoicing stopped.\n\nAnother workstation is holding the counter "
                              "file (ChgNums.kv3).  Please try again in a moment."});
    }
    EXPECT_EQ(Recorded(), 0);
    EXPECT_EQ(InvoiceCounter(), 0);
    EXPECT_TRUE(InvoicingLock::Current().isEmpty());
    EXPECT_TRUE(QDir(pdfDir.path()).entryList(QDir::Files).isEmpty());

    w->Command1_Click(0);
    EXPECT_EQ(Recorded(), 3);
    EXPECT_EQ(Rows("Invoices.kv3", "SELECT MIN(SerialNumber) FROM Invoice").rows[0][0].ToLong(),
              2026000001);
    EXPECT_EQ(dialogs->Messages().size(), 1);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(InvoicingTest, StaleMarkerOfThisStationIsOfferedForClearing) {
    SharedSubs::SetStatusSetting(InvoicingLock::Key, "Station: S7 @ 3/9/2026 4:00:00 PM");
    dialogs->answers = {Msg::No};
    {
        InvoicingLock::Guard g;
        EXPECT_FALSE(g.Taken());
    }
    EXPECT_TRUE(dialogs->prompts.back().text.contains("Station: S7 @ 3/9/2026 4:00:00 PM"));
    EXPECT_EQ(InvoicingLock::Current(), "Station: S7 @ 3/9/2026 4:00:00 PM");
    dialogs->answers = {Msg::Yes};
    {
        InvoicingLock::Guard g;
        EXPECT_TRUE(g.Taken());
        EXPECT_EQ(InvoicingLock::Current(), "Station: S7 @ 3/10/2026 9:00:00 AM");
    }
    EXPECT_TRUE(InvoicingLock::Current().isEmpty());
}

TEST_F(InvoicingTest, ARunEndsByClearingOnlyItsOwnMarker) {
    const QString other = "Station: S3 @ 3/10/2026 9:30:00 AM";
    {
        InvoicingLock::Guard g;
        ASSERT_TRUE(g.Taken());
        SharedSubs::SetStatusSetting(InvoicingLock::Key, other);
    }
    EXPECT_EQ(InvoicingLock::Current(), other);
    EXPECT_FALSE(InvoicingLock::HeldHere());
}

// --- other workstations ------------------------------------------------------

namespace {
QProcess *Worker(const QStringList &args) {
    auto *p = new QProcess;
    p->start(QV_INVOICING_WORKER, args);
    EXPECT_TRUE(p->waitForStarted());
    return p;
}

// Another workstation holding the job file's write lock until released.
struct JobFileHolder {
    QString held, release;
    QProcess p;
    JobFileHolder(const QString &dataPath, const QString &dir)
        : held(dir + "/jobs-held"), release(dir + "/jobs-release") {
        p.start(QV_JOB_WORKER, {dataPath, "hold", "Jobs.kv3", held, release});
        for (int i = 0; i < 6000 && !QFile::exists(held) && p.state() != QProcess::NotRunning; ++i)
            QThread::msleep(10);
        EXPECT_TRUE(QFile::exists(held)) << p.readAllStandardError().toStdString();
    }
    void Release() { QFile(release).open(QIODevice::WriteOnly); }
    ~JobFileHolder() {
        Release();
        p.waitForFinished(60000); // false when it was already seen ending
        EXPECT_EQ(p.state(), QProcess::NotRunning);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
};

const QString RecordFailed =
    "Invoice 2026000001 (Acme Legal) was printed but could not be recorded:\r\n\r\nAnother "
    "workstation is holding the data file Jobs.kv3.  Please try again in a moment.\r\n\r\n"
    "Retry records it now; Cancel stops invoicing and leaves it unrecorded.";
} // namespace

// The job file is held by another workstation past the busy time while a
// printed invoice is recorded, then let go: the user is asked, naming the
// invoice, whether to try again, and the retry (which waits for the file as
// any write does) records the invoice once with its job.
TEST_F(InvoicingTest, APrintedInvoiceMeetingAHeldJobFileIsRecordedOnRetry) {
    auto boxes = std::make_shared<WhileAsked>();
    boxes->texts = {pdfDir.path()};
    boxes->question = "Invoice 2026000001 (Acme Legal) was printed";
    boxes->answers = {Msg::Retry};
    auto previous = Dialogs::Install(boxes);
    RunSummary run;
    {
        JobFileHolder holder(dataPath, pdfDir.path());
        std::thread release;
        // Held some 8 s in all: the busy time of the first try, then a few
        // seconds into the retry.
        boxes->during = [&](int) {
            release = std::thread([&holder] {
                QThread::msleep(2500);
                holder.Release();
            });
        };
        run = Run(0);
        if (release.joinable())
            release.join();
    }
    Dialogs::Install(previous);
    EXPECT_EQ(boxes->Messages(), QStringList{RecordFailed});
    EXPECT_EQ(Msg::Buttons(boxes->prompts.back().style), Msg::RetryCancel);
    EXPECT_EQ(run.Recorded, 3);
    EXPECT_TRUE(run.Message.isEmpty());
    // Each job billed once, by its client's invoice; the failed try gave
    // back the change numbers it had not yet taken.
    const SqliteResult marks = Marks();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(marks.rows[size_t(i)][1].ToLong(), 2026000001 + i);
        EXPECT_TRUE(marks.rows[size_t(i)][2].IsNull());
    }
    EXPECT_EQ(Counter(101), 503);
    EXPECT_EQ(Rows("Invoices.kv3", "SELECT ClientNumber FROM Invoice WHERE SerialNumber = "
                                   "2026000001")
                  .rows[0][0]
                  .ToLong(),
              40);
}

// Held past two retries, then Cancel: the user is told plainly that the
// invoice went out unrecorded and must be destroyed; the run stops there,
// nothing is recorded, and the next run bills the job once under a new
// number.
TEST_F(InvoicingTest, APrintedInvoiceLeftUnrecordedIsNamedAndItsJobBilledOnceByTheNextRun) {
    auto boxes = std::make_shared<WhileAsked>();
    boxes->texts = {pdfDir.path()};
    boxes->question = RecordFailed;
    boxes->answers = {Msg::Retry, Msg::Retry, Msg::Cancel};
    auto previous = Dialogs::Install(boxes);
    RunSummary run;
    {
        JobFileHolder holder(dataPath, pdfDir.path());
        run = Run(0);
    }
    Dialogs::Install(previous);
    const QString unrecorded =
        "Invoice 2026000001 (Acme Legal) was printed but not recorded.  Destroy the printed "
        "invoice: its jobs stay billable and go on the next run under a new number."
        "\r\n\r\nInvoicing stopped.";
    EXPECT_EQ(boxes->asked, 3);
    EXPECT_EQ(boxes->Messages(),
              QStringList({RecordFailed, RecordFailed, RecordFailed, unrecorded}));
    EXPECT_EQ(run.Message, unrecorded);
    EXPECT_EQ(run.Invoices, 1); // the run stopped at Acme Legal
    EXPECT_EQ(run.Recorded, 0);
    EXPECT_EQ(Recorded(), 0);
    for (const auto &row : Marks().rows) {
        EXPECT_TRUE(row[1].IsNull());
        EXPECT_EQ(row[2].ToLong(), -1);
    }
    EXPECT_EQ(InvoiceCounter(), 2026000001);

    dialogs->texts.push_back(pdfDir.path());
    EXPECT_EQ(Run(0).Recorded, 3);
    EXPECT_EQ(Rows("Jobs.kv3", "SELECT InvoiceNumber FROM Job WHERE SerialNumber = 2026000001")
                  .rows[0][0]
                  .ToLong(),
              2026000002);
    EXPECT_EQ(Rows("Invoices.kv3", "SELECT COUNT(*), MIN(SerialNumber) FROM Invoice WHERE "
                                   "ClientNumber = 40")
                  .rows[0][0]
                  .ToLong(),
              1);
    EXPECT_EQ(Rows("Jobs.kv3", "SELECT COUNT(*) FROM Job WHERE InvoiceNumber IS NOT NULL")
                  .rows[0][0]
                  .ToLong(),
              3);
}

TEST_F(InvoicingTest, TwoStationsStartingAtOnceOnlyOneRuns) {
    for (int round = 0; round < 3; ++round) {
        SharedSubs::SetStatusSetting(InvoicingLock::Key, "");
        const QString go = pdfDir.filePath(QString("go%1").arg(round));
        std::vector<std::unique_ptr<QProcess>> workers;
        for (const char *station : {"S1", "S2", "S3"})
            workers.emplace_back(Worker({dataPath, Seams::ProgramFolder(), station, "take", go}));
        QThread::msleep(300);
        QFile(go).open(QIODevice::WriteOnly);
        int taken = 0;
        for (auto &w : workers) {
            ASSERT_TRUE(w->waitForFinished(30000));
            taken += w->readAllStandardOutput().trimmed() == "TAKEN";
        }
        EXPECT_EQ(taken, 1) << "round " << round;
    }
}

TEST_F(InvoicingTest, TwoRunsPrintingTheSameJobRecordItOnce) {
    Exec("Jobs.kv3", "DELETE FROM Job WHERE SerialNumber <> 2026000001");
    const QString go = pdfDir.filePath("go");
    std::vector<std::unique_ptr<QProcess>> runs;
    QStringList ready;
    for (const char *station : {"S1", "S2"}) {
        ready << pdfDir.filePath(QString("ready-") + station);
        runs.emplace_back(
            Worker({dataPath, Seams::ProgramFolder(), station, "preview", QString::number(Thru),
                    pdfDir.filePath(QString("run-") + station + ".pdf"), ready.last(), go}));
    }
    // Both have read the job and show their invoice; both press Print.
    for (int i = 0; i < 3000 && !(QFile::exists(ready[0]) && QFile::exists(ready[1])); ++i)
        QThread::msleep(10);
    ASSERT_TRUE(QFile::exists(ready[0]) && QFile::exists(ready[1]));
    QFile(go).open(QIODevice::WriteOnly);
    QStringList outputs;
    for (auto &r : runs) {
        ASSERT_TRUE(r->waitForFinished(30000));
        EXPECT_EQ(r->exitCode(), 0) << r->readAllStandardError().toStdString();
        outputs << QString::fromLocal8Bit(r->readAllStandardOutput());
    }
    outputs.sort(); // "RECORDED 0 ..." first
    ASSERT_EQ(Recorded(), 1);
    EXPECT_EQ(Marks().rows[0][1].ToLong(),
              Rows("Invoices.kv3", "SELECT SerialNumber FROM Invoice").rows[0][0].ToLong());
    EXPECT_TRUE(outputs[0].startsWith("RECORDED 0\n")) << outputs[0].toStdString();
    EXPECT_TRUE(outputs[0].contains("was not recorded")) << outputs[0].toStdString();
    EXPECT_TRUE(outputs[0].contains("job 2026000001")) << outputs[0].toStdString();
    EXPECT_EQ(outputs[1], "RECORDED 1\n");
}

TEST_F(InvoicingTest, KilledRunLeavesEveryInvoiceWhole) {
    Exec("Jobs.kv3", "DELETE FROM Job");
    Exec("Jobs.kv3", "DELETE FROM JobStop");
    Exec("Jobs.kv3", "DELETE FROM JobLineItem");
    for (int c = 0; c < 40; ++c) {
        AddClient(100 + c, QString("Client %1").arg(c, 2, 10, QChar('0')));
        for (int j = 0; j < 4; ++j)
            AddJob(2026001000 + c * 10 + j, 100 + c, At(Thru, 9, 0, 0));
    }
    std::unique_ptr<QProcess> run(Worker({dataPath, Seams::ProgramFolder(), "S7", "run",
                                          QString::number(Thru), pdfDir.filePath("run.pdf")}));
    // Killed once some invoices are recorded, in the middle of the run.
    for (int i = 0; i < 3000 && Recorded() < 3; ++i)
        QThread::msleep(10);
    // While it runs, a second program of the same station is refused with the
    // run's marker and never offered to clear it.
    const QString marker = InvoicingLock::Current();
    ASSERT_TRUE(marker.startsWith("Station: S7 @ "));
    dialogs->answers = {Msg::Yes};
    {
        InvoicingLock::Guard g;
        EXPECT_FALSE(g.Taken());
    }
    EXPECT_EQ(dialogs->Last().text, "Someone else is already invoicing! " + marker);
    ASSERT_EQ(run->state(), QProcess::Running);
    ::kill(pid_t(run->processId()), SIGKILL);
    run->waitForFinished();
    ASSERT_GE(Recorded(), 3);
    EXPECT_LT(Recorded(), 40);
    // Every recorded invoice has all of its client's jobs marked; no job is
    // marked without its invoice row.
    const SqliteResult inv = Rows("Invoices.kv3", "SELECT SerialNumber, ClientNumber FROM Invoice");
    for (const auto &row : inv.rows)
        EXPECT_EQ(Rows("Jobs.kv3",
                       "SELECT COUNT(*) FROM Job WHERE InvoiceNumber = ? AND "
                       "ClientNumber = ? AND UnInvoiced IS NULL",
                       {row[0], row[1]})
                      .rows[0][0]
                      .ToInt64(),
                  4);
    EXPECT_EQ(Rows("Jobs.kv3", "SELECT COUNT(*) FROM Job WHERE InvoiceNumber IS NOT NULL")
                  .rows[0][0]
                  .ToInt64(),
              Recorded() * 4);
    // Its marker is left; the next start here is offered it as stale.
    EXPECT_EQ(InvoicingLock::Current(), marker);
    dialogs->answers = {Msg::Yes};
    InvoicingLock::Guard g;
    EXPECT_TRUE(g.Taken());
    EXPECT_TRUE(dialogs->prompts.back().text.contains("no invoicing is running here"));
}

// --- erasing -------------------------------------------------------------------

struct EraseTest : InvoicingTest {
    void SetUp() override {
        InvoicingTest::SetUp();
        dialogs->texts.push_back(pdfDir.path());
        Run(0); // invoices 2026000001 to 2026000003, one job each
        dialogs->prompts.clear();
    }
    void Kill(const QString &answer, int confirm = Msg::Yes) {
        dialogs->texts.push_back(answer);
        dialogs->answers.push_back(confirm);
        SHARED_DateUtilities::KillInvoices();
    }
};

TEST_F(EraseTest, ErasingARangeReleasesItsJobsAndSetsTheCounterBack) {
    Kill("2026000002-2026000003");
    EXPECT_EQ(
        dialogs->Messages(),
        QStringList({"Erase invoice numbers 2026000002 to 2026000003: 2 invoice(s), and make "
                     "2 job(s) billable again?",
                     "Finished Invoice portion, 2 invoices erased.", "Kill Invoices Complete"}));
    EXPECT_EQ(Recorded(), 1);
    EXPECT_EQ(InvoiceCounter(), 2026000001);
    const SqliteResult marks = Marks();
    EXPECT_EQ(marks.rows[0][1].ToLong(), 2026000001);
    for (int i : {1, 2}) {
        EXPECT_TRUE(marks.rows[i][1].IsNull());
        EXPECT_EQ(marks.rows[i][2].ToLong(), -1);
        EXPECT_GT(marks.rows[i][3].ToLong(), 503);
    }
    // The next run bills them again under the numbers set free.
    dialogs->texts.push_back(pdfDir.path());
    EXPECT_EQ(Run(0).Recorded, 2);
    EXPECT_EQ(InvoiceCounter(), 2026000003);
}

TEST_F(EraseTest, RefusalsAndAnswersThatChangeNothing) {
    struct Case {
        QString answer;
        int confirm;
        QString marker;
        QString message;
    };
    const Case cases[] = {
        {"202600000", Msg::Yes, "", InvoiceRangeMessage},
        {"", Msg::Yes, "", InvoiceRangeMessage},
        {"2026000001", Msg::Yes, "Station: S3 @ 3/10/2026 8:00:00 AM",
         "Invoices cannot be erased while invoicing is running: Station: S3 @ 3/10/2026 8:00:00 "
         "AM"},
        {"2026000001", Msg::No, "",
         "Erase invoice number 2026000001: 1 invoice(s), and make 1 job(s) billable again?"},
    };
    for (const Case &c : cases) {
        SharedSubs::SetStatusSetting(InvoicingLock::Key, c.marker);
        Kill(c.answer, c.confirm);
        EXPECT_EQ(dialogs->Messages().last(), c.message) << c.answer.toStdString();
        EXPECT_EQ(Recorded(), 3);
        EXPECT_EQ(InvoiceCounter(), 2026000003);
        dialogs->answers.clear();
    }
}

TEST_F(EraseTest, JobsOfAMissingInvoiceAreStillReleased) {
    Exec("Invoices.kv3", "DELETE FROM Invoice WHERE SerialNumber = 2026000003");
    dialogs->answers.push_back(Msg::OK); // the warning, then the question
    Kill("2026000003");
    EXPECT_EQ(dialogs->Messages().first(), "No Invoices match the Serial Numbers you asked for!");
    EXPECT_EQ(dialogs->Messages().last(), "Kill Invoices Complete");
    EXPECT_TRUE(Marks().rows[2][1].IsNull());
    EXPECT_EQ(InvoiceCounter(), 2026000003); // untouched
    // Erasing every invoice sets the counter to 0: the next is the year's first.
    Kill("2026000001-2026000002");
    EXPECT_EQ(InvoiceCounter(), 0);
}

TEST_F(EraseTest, NothingMatchedStillEndsComplete) {
    Kill("2026000009");
    EXPECT_EQ(dialogs->Messages(),
              QStringList({"No Invoices match the Serial Numbers you asked for!",
                           "No Jobs exist with the Invoice Numbers you asked for!",
                           "Kill Invoices Complete"}));
    EXPECT_EQ(Recorded(), 3);
}

TEST_F(EraseTest, TheQuestionNamesThePaymentsErasedWithTheInvoices) {
    Exec("Invoices.kv3",
         "UPDATE Invoice SET Pay1Amt = 10, Pay2Amt = 5.25 WHERE SerialNumber = 2026000002");
    Exec("Invoices.kv3", "UPDATE Invoice SET Pay3Amt = 0.1 WHERE SerialNumber = 2026000003");
    Kill("2026000001-2026000003", Msg::No);
    EXPECT_EQ(dialogs->Messages().last(),
              "Erase invoice numbers 2026000001 to 2026000003: 3 invoice(s), and make 3 job(s) "
              "billable again?\r\n\r\n2 of the invoice(s) carry payments totalling $15.35, which "
              "are erased with them.");
    EXPECT_EQ(Recorded(), 3);
}

// A job put on an invoice after the question was answered, just before the
// erase writes: it is released with the others, so no job is left on an
// invoice that is gone.
TEST_F(EraseTest, AJobPutOnAnInvoiceMeanwhileIsReleasedWithTheErase) {
    InvoiceEraser::BeforeWrite = [&] {
        AddJob(2026000100, 40, At(Thru, 9, 0, 0), "R1", 25, "2026000002");
    };
    Kill("2026000002");
    InvoiceEraser::BeforeWrite = nullptr;
    EXPECT_EQ(Recorded(), 2);
    EXPECT_EQ(Rows("Jobs.kv3", "SELECT COUNT(*) FROM Job WHERE InvoiceNumber = 2026000002")
                  .rows[0][0]
                  .ToInt64(),
              0);
    EXPECT_EQ(Rows("Jobs.kv3", "SELECT UnInvoiced FROM Job WHERE SerialNumber = 2026000100")
                  .rows[0][0]
                  .ToInt64(),
              -1);
}

// Another workstation posts a check to the invoice while the erase question
// is open: Yes then writes nothing and the question comes again with the
// payment named; only the second Yes erases the invoice and its payment.
TEST_F(EraseTest, APaymentPostedWhileTheQuestionIsOpenIsNamedBeforeItIsErased) {
    auto boxes = std::make_shared<WhileAsked>();
    boxes->texts = {"2026000002"};
    boxes->answers = {Msg::Yes, Msg::Yes};
    boxes->during = [&](int box) {
        if (box == 1) { // the first question
            QProcess pay;
            pay.start(QV_PAYMENT_WORKER, {dataPath, "pay", "2026000002", "26.25", "C100"});
            ASSERT_TRUE(pay.waitForFinished(60000));
            EXPECT_EQ(pay.readAllStandardOutput(), "POSTED\n")
                << pay.readAllStandardError().toStdString();
        } else if (box == 2) { // the second: the first Yes wrote nothing
            EXPECT_EQ(Recorded(), 3);
            EXPECT_EQ(Marks().rows[1][1].ToLong(), 2026000002);
        }
    };
    auto previous = Dialogs::Install(boxes);
    SHARED_DateUtilities::KillInvoices();
    Dialogs::Install(previous);
    const QString question =
        "Erase invoice number 2026000002: 1 invoice(s), and make 1 job(s) billable again?";
    EXPECT_EQ(
        boxes->Messages(),
        QStringList({question,
                     "Payments on these invoices changed since you were asked; nothing was "
                     "erased.\r\n\r\n" +
                         question +
                         "\r\n\r\n1 of the invoice(s) carry payments totalling $26.25, "
                         "which are erased with them.",
                     "Finished Invoice portion, 1 invoices erased.", "Kill Invoices Complete"}));
    EXPECT_EQ(Recorded(), 2);
    EXPECT_TRUE(Marks().rows[1][1].IsNull());
    EXPECT_EQ(Marks().rows[1][2].ToLong(), -1);
}
