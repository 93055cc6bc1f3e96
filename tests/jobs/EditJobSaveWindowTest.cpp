// The job editor's Accept, Erase and web intake, offscreen, on the stored
// job and price model of the jobs fixture.
#include "HeldFileStep.h"
#include "WindowAccess.h"
#include "jobs/EditJob.h"
#include "jobs/JobOpeners.h"
#include "jobs/JobsFixture.h"
#include "platform/Seams.h"
#include "shared/sFormUtils.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>

namespace {
struct EditJobSaveWindowTest : JobsTest {
    ScopedScriptedDialogs dialogs;
    QTemporaryDir positions;
    QStringList told;

    void SetUp() override {
        JobsTest::SetUp();
        sFormUtils::SetPositionStoreFile(positions.filePath("positions.ini"));
        Seams::SetClock([] { return QDateTime(QDate(2026, 12, 14), QTime(10, 15), Qt::UTC); });
        JobOpeners::DispatchUpdateJob = [this](int32_t s, int16_t st, int32_t, double, int32_t,
                                               bool, const QString &) {
            told << QString("board %1 %2").arg(s).arg(st);
        };
        JobOpeners::DispatchEditJobComplete = [this] { told << "complete"; };
        JobOpeners::ExternalJobListLocalJobUpdated = [this](int32_t n) {
            told << QString("web %1").arg(n);
        };
    }
    void TearDown() override {
        if (EditJob *w = WindowAccess::Instance<EditJob>())
            w->Form_Unload();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        JobOpeners::DispatchUpdateJob = nullptr;
        JobOpeners::DispatchEditJobComplete = nullptr;
        JobOpeners::ExternalJobListLocalJobUpdated = nullptr;
        Seams::ResetAll();
        sFormUtils::SetPositionStoreFile("");
        JobsTest::TearDown();
    }
    static EditJob *Open(int32_t serial, int32_t fromWhere, int32_t mode) {
        EditJob::Launch(serial, fromWhere, mode);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return WindowAccess::Instance<EditJob>();
    }
    static bool Closed() {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return WindowAccess::Instance<EditJob>() == nullptr;
    }
    // Web job 58 of client 40 from Alpha to Beta, waiting to be taken in.
    void StoreWebJob() {
        Exec("ExternalJobs.kv3", "INSERT INTO ExternalJob (SerialNumber, ClientNumber, Requestor, "
                                 "DateTimeReceived, ReleaseDateTime, Reference, PriorityNumber) "
                                 "VALUES (58, 40, 'Web Pat', 46370.375, 46370.5, 'W-1', 1)");
        Exec("ExternalJobs.kv3", "INSERT INTO ExternalJobStop (SerialNumber, ExternalJobNumber, "
                                 "DestinationID, FullName, SortOrder) VALUES "
                                 "(1, 58, 1001, 'Alpha', 1), (2, 58, 2001, 'Beta', 2)");
    }
};
} // namespace

TEST_F(EditJobSaveWindowTest, AcceptSavesTheEditedJobTellsTheBoardAndCloses) {
    StoreJob();
    EditJob *w = Open(Job, 1, 1);
    ASSERT_NE(w, nullptr);
    w->txtReference->setText("R-18");
    w->txtRequester->clear();
    w->cmdAccept_Click();
    EXPECT_EQ(dialogs->Last().text, "Requester's Name must be filled in.");
    EXPECT_FALSE(Closed());

    w->txtRequester->setText("Pat");
    w->cmdAccept_Click();
    EXPECT_TRUE(Closed());
    SqliteResult row =
        Rows("Jobs.kv3", "SELECT Reference, ChangeNumber, ExternalJobNumber FROM Job");
    EXPECT_EQ(row.At(0, "Reference").ToText(), "R-18");
    EXPECT_GT(row.At(0, "ChangeNumber").ToLong(), 0);
    EXPECT_EQ(row.At(0, "ExternalJobNumber").ToLong(), 57);
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told[0].startsWith("board 2026000001 "));
    EXPECT_EQ(told[1], "complete");
    EXPECT_EQ(Rows("Jobs.kv3", "SELECT COUNT(*) FROM JobStop").rows[0][0].ToLong(), 4);
}

TEST_F(EditJobSaveWindowTest, EraseModeErasesTheShownJob) {
    StoreJob();
    EditJob *w = Open(Job, 3, 3);
    ASSERT_NE(w, nullptr);
    dialogs->answers = {Msg::Yes};
    w->cmdErase_Click();
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Rows("Jobs.kv3", "SELECT Reference FROM Job").rows[0][0].ToText(),
              "ERASED 12/14/2026");
    EXPECT_EQ(
        Rows("Jobs.kv3", "SELECT COUNT(*) FROM JobStop WHERE SortOrder = 999").rows[0][0].ToLong(),
        4);
}

TEST_F(EditJobSaveWindowTest, AWebJobIsTakenInAsANewLocalJob) {
    StoreWebJob();
    EditJob *w = Open(58, 21, 6);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Edit Job Web Confirmation Number 58");
    EXPECT_TRUE(w->cmdAccept->isEnabled()); // every stop matched
    EXPECT_EQ(w->txtRequester->text(), "Web Pat");
    w->cmdAccept_Click();
    EXPECT_TRUE(Closed());
    EXPECT_EQ(dialogs->Messages().filter("New Job Serialnumber is ").size(), 1);
    SqliteResult row =
        Rows("Jobs.kv3", "SELECT SerialNumber, ExternalJobNumber, Reference FROM Job");
    ASSERT_EQ(row.rows.size(), 1u);
    EXPECT_EQ(row.At(0, "ExternalJobNumber").ToLong(), 58);
    EXPECT_EQ(told, QStringList({"web 58"}));
    EXPECT_EQ(Rows("Jobs.kv3", "SELECT COUNT(*) FROM JobStop WHERE JobNumber = ?",
                   {row.At(0, "SerialNumber")})
                  .rows[0][0]
                  .ToLong(),
              2);

    // Opened again from the list: the local job is found and, on Yes, opened.
    dialogs->answers = {Msg::Yes};
    w = Open(58, 21, 6);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(dialogs->Last().text,
              "Local job " + row.At(0, "SerialNumber").ToText() +
                  " already exists for this external job!  Edit the local job?");
    EXPECT_EQ(w->State.lblHoldJobNumber, row.At(0, "SerialNumber").ToText());
}

TEST_F(EditJobSaveWindowTest, ANewJobSavesTheTotalsOfItsDefaultItems) {
    Exec("Jobs.kv3", "INSERT INTO SalesItem (SerialNumber, Name, Description, IsActive, IsCredit, "
                     "IsTaxable, PricingMethod, Rate) VALUES (12, 'Wait Time', 'Wait time', -1, "
                     "0, 0, 2, 12.5)");
    Exec("Defaults.kv3", "INSERT INTO [Default] (SerialNumber, Keyword, [Index], Text) VALUES "
                         "(1, 'SALESITEM', 0, '12'), (2, 'SALESQTY', 0, '3')");
    EditJob *w = Open(-1, 3, 2);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lblTotalCharges->text(), "$37.50");
    w->txtRequester->setText("Pat");
    w->cmdAccept_Click();
    ASSERT_TRUE(Closed());
    EXPECT_EQ(Rows("Jobs.kv3", "SELECT Amount FROM JobLineItem").rows[0][0].ToCurrency(),
              Currency::FromDouble(37.5));
    EXPECT_EQ(Rows("Jobs.kv3", "SELECT TotalAmt FROM Job").rows[0][0].ToCurrency(),
              Currency::FromDouble(37.5));
}

TEST_F(EditJobSaveWindowTest, AScheduledReleaseTimeWithoutADateSurvivesReopening) {
    EditJob *w = Open(0, 11, 5);
    ASSERT_NE(w, nullptr);
    w->txtRequester->setText("Lee");
    w->txtReleaseTime->setText("8:00 am");
    w->cmdAccept_Click();
    ASSERT_TRUE(Closed());
    w = Open(1, 11, 4);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->txtReleaseTime->text(), "8:00 am");
    w->txtRequester->setText("Lee Ann");
    w->cmdAccept_Click();
    ASSERT_TRUE(Closed());
    const SqliteResult row =
        Rows("SchdJobs.kv3", "SELECT Requestor, ReleaseTime FROM ScheduledJob");
    EXPECT_EQ(row.At(0, "Requestor").ToText(), "Lee Ann");
    EXPECT_DOUBLE_EQ(row.At(0, "ReleaseTime").ToDate(), 8.0 / 24);
}

TEST_F(EditJobSaveWindowTest, EnterWhileAcceptRunsDoesNotSaveASecondTime) {
    EditJob *w = Open(-1, 3, 2);
    ASSERT_NE(w, nullptr);
    w->txtRequester->setText("Pat");
    w->AddSalesItem(9, Currency::FromLong(2));
    // Accept lets events run first: the Enter queued now arrives meanwhile.
    QApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
    w->cmdAccept_Click();
    ASSERT_TRUE(Closed());
    EXPECT_EQ(dialogs->Messages().filter("New Job Serialnumber is ").size(), 1);
    EXPECT_EQ(Count("Jobs.kv3", "Job"), 1);
    EXPECT_EQ(Count("Jobs.kv3", "JobLineItem"), 1);
    EXPECT_EQ(Rows("Jobs.kv3", "SELECT TotalAmt FROM Job").rows[0][0].ToCurrency(),
              Currency::FromLong(6));
}

TEST_F(EditJobSaveWindowTest, AJobSavedOnAnotherWorkstationMeanwhileIsOverwrittenOnlyOnYes) {
    StoreJob();
    EditJob *w = Open(Job, 3, 1);
    ASSERT_NE(w, nullptr);
    w->txtRequester->setText("Kim");
    // Another workstation adds a note to the same job before Accept.
    QProcess other;
    other.start(QV_JOB_WORKER, {dataPath, "note", QString::number(Job), "Call first"});
    ASSERT_TRUE(other.waitForFinished(60000));
    ASSERT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();

    const QString question = "This job was changed on another workstation since you opened it. "
                             "Overwrite those changes?";
    auto stored = [this] {
        const SqliteResult r = Rows("Jobs.kv3", "SELECT Requestor, SpecialInst FROM Job");
        return r.At(0, "Requestor").ToText() + " / " + r.At(0, "SpecialInst").ToText();
    };
    // Enter (an empty queue takes the default button) and No both keep the
    // other workstation's note.
    for (const std::deque<int> &answer : {std::deque<int>{}, std::deque<int>{Msg::No}}) {
        SCOPED_TRACE(answer.empty() ? "Enter" : "No");
        dialogs->prompts.clear();
        dialogs->answers = answer;
        w->cmdAccept_Click();
        EXPECT_EQ(dialogs->Messages(), QStringList{question});
        ASSERT_FALSE(Closed());
        EXPECT_EQ(w->txtRequester->text(), "Kim");
        EXPECT_EQ(stored(), "Pat / Call first");
        EXPECT_TRUE(told.isEmpty());
    }

    dialogs->answers = {Msg::Yes};
    w->cmdAccept_Click();
    EXPECT_TRUE(Closed());
    EXPECT_EQ(stored(), "Kim / Ring twice");
    EXPECT_EQ(dialogs->Messages().filter(question).size(), 2);
}

// Another workstation holds the counter file while the job is saved: the
// save waits as every write waits, the wait window naming the file (painted
// before the wait, under the busy pointer), then one message says which
// file is held, that nothing was written and to try again, and the editor
// keeps the typed job. Saved again while the file is let go during the
// wait, the job goes through.
TEST_F(EditJobSaveWindowTest,
       ACounterFileHeldElsewhereIsNamedAfterAShownWaitAndTheNextSaveGoesThrough) {
    StoreJob();
    EditJob *w = Open(Job, 1, 1);
    ASSERT_NE(w, nullptr);
    w->txtReference->setText("R-18");
    auto reference = [this] {
        return Rows("Jobs.kv3", "SELECT Reference FROM Job").rows[0][0].ToText();
    };
    const QString before = reference();
    HeldFileStep::HeldThroughout(QV_JOB_WORKER, dataPath, "ChgNums.kv3", *dialogs,
                                 [w] { w->cmdAccept_Click(); });
    EXPECT_EQ(dialogs->Messages(),
              (QStringList{HeldFile::KeepTryingText("ChgNums.kv3"),
                           "The job was not saved: another workstation is holding the counter "
                           "file (ChgNums.kv3).\r\nNothing was written; what you typed is still "
                           "here.  Please try again in a moment."}));
    ASSERT_FALSE(Closed());
    EXPECT_EQ(w->txtReference->text(), "R-18");
    EXPECT_EQ(reference(), before);
    EXPECT_TRUE(told.isEmpty());
    HeldFileStep::HeldForAMoment(QV_JOB_WORKER, dataPath, "ChgNums.kv3", *dialogs,
                                 [w] { w->cmdAccept_Click(); });
    EXPECT_TRUE(Closed());
    EXPECT_EQ(dialogs->Messages().size(), 2);
    EXPECT_EQ(reference(), "R-18");
    EXPECT_EQ(told.size(), 2);
}

// Another workstation holds Jobs.kv3 as the job is accepted, for a write or
// so that even readers are kept out: the save waits as every write waits,
// the window's thread never standing still, and once the person gives the
// wait up every word said names the file; the editor keeps the typed job and
// the stored one is as it was.
TEST_F(EditJobSaveWindowTest, AcceptOnAHeldJobsFileNeverStandsStillAndNamesTheFile) {
    StoreJob();
    EditJob *w = Open(Job, 1, 1);
    ASSERT_NE(w, nullptr);
    w->txtReference->setText("R-18");
    for (const char *mode : {"hold", "hold-exclusive"}) {
        SCOPED_TRACE(mode);
        dialogs->prompts.clear();
        HeldFileStep::HeldThroughout(
            QV_FILE_HOLD_WORKER, dataPath, "Jobs.kv3", *dialogs, [w] { w->cmdAccept_Click(); },
            mode);
        EXPECT_EQ(dialogs->Messages(),
                  (QStringList{HeldFile::KeepTryingText("Jobs.kv3"),
                               "The job was not saved: another workstation is holding the data "
                               "file Jobs.kv3.\r\nNothing was written; what you typed is still "
                               "here.  Please try again in a moment."}));
        ASSERT_FALSE(Closed());
        EXPECT_EQ(w->txtReference->text(), "R-18");
        EXPECT_EQ(Rows("Jobs.kv3", "SELECT Reference FROM Job").rows[0][0].ToText(), "R-17");
        EXPECT_TRUE(told.isEmpty());
    }
}

// Another workstation reads Jobs.kv3 for a moment (a long read, as a backup
// copying it makes) as the job is accepted: the save's commit cannot go
// meanwhile. It is rolled back and waited out from its start, the wait
// window naming the file and the window's thread never standing still, and
// goes through once the read has ended.
TEST_F(EditJobSaveWindowTest, ACommitKeptOutByAReadElsewhereIsWaitedOutAndGoesThrough) {
    StoreJob();
    EditJob *w = Open(Job, 1, 1);
    ASSERT_NE(w, nullptr);
    w->txtReference->setText("R-18");
    HeldFileStep::HeldForAMoment(
        QV_FILE_HOLD_WORKER, dataPath, "Jobs.kv3", *dialogs, [w] { w->cmdAccept_Click(); },
        "hold-read");
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Rows("Jobs.kv3", "SELECT Reference FROM Job").rows[0][0].ToText(), "R-18");
    EXPECT_EQ(told.size(), 2);
}

// Every question of the editor whose Yes throws typed work or a stored job
// away has No as its default: answered by a reflex Enter, each keeps the
// editor open with the work, and the jobs as stored.
TEST_F(EditJobSaveWindowTest, EveryQuestionThatThrowsWorkAwayKeepsItOnItsDefaultAnswer) {
    struct Case {
        const char *name;
        std::function<EditJob *()> open; // the editor holding the work
        std::function<void(EditJob *)> act;
        QString question;
        QString requester; // the editor keeps this typed text
    };
    auto typedNewJob = [this] {
        EditJob *w = Open(-1, 3, 2);
        w->txtRequester->setText("Pat");
        return w;
    };
    auto storedJob = [this](int32_t fromWhere, int32_t mode, bool invoiced) {
        return [=, this] {
            StoreJob();
            if (invoiced)
                Exec("Jobs.kv3", "UPDATE Job SET UnInvoiced = NULL");
            return Open(Job, fromWhere, mode);
        };
    };
    auto erase = [](EditJob *w) { w->cmdErase_Click(); };
    const Case cases[] = {
        {"Cancel", typedNewJob, [](EditJob *w) { w->cmdCancel->click(); }, "Abandon Changes?",
         "Pat"},
        {"the close box", typedNewJob, [](EditJob *w) { w->close(); }, "Abandon Changes?", "Pat"},
        {"a round trip over a manual price", storedJob(1, 1, false),
         [](EditJob *w) { w->cmdMakeRoundTrip_Click(); },
         "Manual pricing will be lost.  Continue anyway?", "Pat"},
        {"erase", storedJob(3, 3, false), erase, "Are you sure you want to erase this job?", "Pat"},
        {"erase an invoiced job", storedJob(3, 3, true), erase,
         "This job has already been invoiced.  Are you really sure you want to erase this job?",
         "Pat"},
        {"a web job taken in elsewhere meanwhile",
         [this] {
             StoreWebJob();
             EditJob *w = Open(58, 21, 6);
             StoreJob(); // another workstation's copy of the web job
             Exec("Jobs.kv3", "UPDATE Job SET ExternalJobNumber = 58");
             w->txtRequester->setText("Web Pat Jr");
             return w;
         },
         [](EditJob *w) { w->cmdAccept_Click(); },
         "Local job 2026000001 already exists for this external job!  Edit the local job?",
         "Web Pat Jr"},
    };
    auto stored = [this] {
        return File("Jobs.kv3")
            ->Scalar("SELECT ifnull(group_concat(SerialNumber || quote(Reference) || "
                     "quote(ChangeNumber)), '') FROM Job")
            .ToText();
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EditJob *w = c.open();
        ASSERT_NE(w, nullptr);
        const QString before = stored();
        const int stops = w->CountActiveStops();
        dialogs->prompts.clear();
        dialogs->answers.clear(); // every question takes its default answer
        c.act(w);
        ASSERT_FALSE(dialogs->prompts.empty());
        EXPECT_EQ(dialogs->prompts[0].text, c.question);
        EXPECT_EQ(Msg::DefaultButton(dialogs->prompts[0].style), Msg::DefaultButton2);
        EXPECT_EQ(stored(), before);
        EXPECT_FALSE(Closed());
        if (WindowAccess::Instance<EditJob>() == w) {
            EXPECT_EQ(w->txtRequester->text(), c.requester);
            EXPECT_EQ(w->CountActiveStops(), stops);
            w->Form_Unload();
            Closed();
        }
        for (const char *table : {"Job", "JobStop", "JobLineItem"})
            Exec("Jobs.kv3", QStringLiteral("DELETE FROM ") + table);
        for (const char *table : {"ExternalJob", "ExternalJobStop"})
            Exec("ExternalJobs.kv3", QStringLiteral("DELETE FROM ") + table);
    }
}
