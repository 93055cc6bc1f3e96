// The scheduled jobs list and the web job list.
#include "DispatchFixture.h"
#include "HeldElsewhere.h"
#include "ModalBox.h"
#include "Typist.h"
#include "WindowAccess.h"
#include "WindowLayout.h"
#include "dispatch/frmExternalJobList.h"
#include "dispatch/frmSchedJobs.h"
#include "jobs/EditJob.h"
#include "jobs/JobOpeners.h"
#include "jobs/JobSaveFlow.h"
#include "jobs/SampleJob.h"
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <optional>

namespace {
void CloseAll() {
    if (frmSchedJobs *w = WindowAccess::Instance<frmSchedJobs>())
        w->close();
    if (frmExternalJobList *w = WindowAccess::Instance<frmExternalJobList>())
        w->close();
    if (EditJob *e = WindowAccess::Instance<EditJob>())
        e->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
QStringList Column(Grid *g, int col) {
    QStringList out;
    for (int r = 1; r < g->Rows(); ++r)
        out << g->TextMatrix(r, col);
    return out;
}
} // namespace

struct JobListsTest : DispatchTest {
    void TearDown() override {
        CloseAll();
        JobOpeners::ExternalJobListLocalJobUpdated = nullptr;
        DispatchTest::TearDown();
    }
};

TEST_F(JobListsTest, ScheduledJobsListAndTheEditorsAnswers) {
    Exec("SchdJobs.kv3", "INSERT INTO ScheduledJob (SerialNumber, Active, Reference) VALUES "
                         "(31, -1, 'Round'), (32, 0, 'Bare')");
    Exec("Jobs.kv3", "INSERT INTO JobStop (SerialNumber, JobNumber, DestinationID, SortOrder) "
                     "VALUES (901, 31, 1001, 1), (902, 31, 2001, 2), (903, 31, 1001, 3), "
                     "(904, 33, 3001, 1)");
    frmSchedJobs::LoadJobs();
    frmSchedJobs *w = WindowAccess::Instance<frmSchedJobs>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Scheduled Jobs List");
    Grid *g = w->vsfgJobs;
    EXPECT_EQ(Column(g, frmSchedJobs::ColJob), QStringList({"31", "32"}));
    EXPECT_EQ(g->CellChecked(1, frmSchedJobs::ColActive), Grid::Checked);
    EXPECT_EQ(g->CellChecked(2, frmSchedJobs::ColActive), Grid::Unchecked);
    EXPECT_EQ(Column(g, frmSchedJobs::ColLegs), QStringList({"RT", "?"}));
    EXPECT_EQ(Column(g, frmSchedJobs::ColDeliver), QStringList({"Beta Labs", "?"}));

    // A new scheduled job saved in the editor: appended with its summary.
    Exec("SchdJobs.kv3",
         "INSERT INTO ScheduledJob (SerialNumber, Active, Reference) VALUES (33, -1, 'New')");
    frmSchedJobs::UpdateJob(true, 33, "New", true);
    EXPECT_EQ(Column(g, frmSchedJobs::ColJob), QStringList({"31", "32", "33"}));
    EXPECT_EQ(g->TextMatrix(3, frmSchedJobs::ColPickup), "Gamma Court");
    // An existing one: rewritten in place.
    frmSchedJobs::UpdateJob(false, 32, "Renamed", true);
    EXPECT_EQ(Column(g, frmSchedJobs::ColReference), QStringList({"Round", "Renamed", "New"}));
    EXPECT_EQ(g->CellChecked(2, frmSchedJobs::ColActive), Grid::Checked);
    frmSchedJobs::UpdateJob(false, 99, "Nobody", true);
    EXPECT_EQ(g->Rows(), 4);

    w->cmdAddScheduledJob_Click();
    ASSERT_NE(WindowAccess::Instance<EditJob>(), nullptr);
    EXPECT_EQ(WindowAccess::Instance<EditJob>()->windowTitle(), "Add a New Scheduled Job");
    WindowAccess::Instance<EditJob>()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    g->SetRow(1);
    w->cmdEditScheduledJob_Click();
    ASSERT_NE(WindowAccess::Instance<EditJob>(), nullptr);
    EXPECT_EQ(WindowAccess::Instance<EditJob>()->windowTitle(), "Edit Scheduled Job 31");

    CloseAll();
    frmSchedJobs::UpdateJob(true, 34, "Closed", true); // no window: nothing
    EXPECT_EQ(WindowAccess::Instance<frmSchedJobs>(), nullptr);
}

TEST_F(JobListsTest, WebJobTakenInThroughTheEditorLeavesTheListWithItsRows) {
    Exec("ExternalJobs.kv3",
         "INSERT INTO ExternalJob (SerialNumber, ClientNumber, PriorityNumber, DateTimeReceived, "
         "ReleaseDateTime) VALUES (900, 40, 8, 46370.375, 46370.5), (901, 77, 1, NULL, NULL), "
         "(902, 40, 1, NULL, NULL)");
    Exec("ExternalJobs.kv3", "INSERT INTO ExternalJobStop (SerialNumber, ExternalJobNumber) "
                             "VALUES (1, 900), (2, 900), (3, 901)");
    JobOpeners::ExternalJobListLocalJobUpdated = &frmExternalJobList::LocalJobUpdated;
    frmExternalJobList::ShowList();
    frmExternalJobList *w = WindowAccess::Instance<frmExternalJobList>();
    ASSERT_NE(w, nullptr);
    Grid *g = w->vsfgJobs;
    EXPECT_EQ(Column(g, 0), QStringList({"900", "901", "902"}));
    EXPECT_EQ(Column(g, 1), QStringList({"Acme Legal", "", "Acme Legal"}));
    EXPECT_EQ(g->TextDisplay(1, 2), "HOT");
    EXPECT_EQ(g->TextMatrix(1, 3), "12/14/26 09:00 am");
    EXPECT_EQ(g->TextMatrix(1, 4), "12/14/26 12:00 pm");
    EXPECT_TRUE(w->tmrRefreshChanges->isActive());

    g->SetRow(1);
    w->cmdEditJob_Click();
    ASSERT_NE(WindowAccess::Instance<EditJob>(), nullptr);
    EXPECT_EQ(WindowAccess::Instance<EditJob>()->windowTitle(),
              "Edit Job Web Confirmation Number 900");
    WindowAccess::Instance<EditJob>()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The editor's save of the local job, opened from the list, then from
    // elsewhere while the list is closed.
    auto save = [&](int32_t web, int16_t fromWhere) {
        JobSaveFlow::JobSaveInput in;
        in.Requester = "Mary";
        in.Job = SampleJob::NewJob(2, 0, web);
        in.FromWhere = fromWhere;
        in.Status.CallInDateTime = in.Job.CallInDateTime;
        in.Status.ReleaseDateTime = in.Job.ReleaseDateTime;
        in.Status.ClientNumber = 7;
        in.Status.ActiveStops = 2;
        JobStatusRule::ContactPersonRefusal memory;
        dialogs->answers = {Msg::OK, Msg::OK, Msg::OK};
        EXPECT_FALSE(JobSaveFlow::WriteChanges(in, memory, Now()).Abort);
    };
    save(900, frmExternalJobList::FromExternalJobList);
    EXPECT_EQ(Column(g, 0), QStringList({"901", "902"}));
    auto left = [&] {
        QStringList out;
        for (const auto &row :
             Rows("ExternalJobs.kv3", "SELECT 'J' || SerialNumber FROM ExternalJob UNION ALL "
                                      "SELECT 'S' || SerialNumber FROM ExternalJobStop ORDER BY 1")
                 .rows)
            out << row[0].ToText();
        return out;
    };
    EXPECT_EQ(left(), QStringList({"J901", "J902", "S3"}));

    CloseAll();
    save(901, 3);
    EXPECT_EQ(left(), QStringList({"J902"}));
}

// The scheduled list counts only destinations above 0 and marks no longer
// round trip " RT", where the board's rule does both.
TEST_F(JobListsTest, ScheduledJobsListsStopSummaryRule) {
    Exec("SchdJobs.kv3", "INSERT INTO ScheduledJob (SerialNumber, Active, Reference) VALUES "
                         "(41, -1, 'ABCA'), (42, -1, 'A-5B')");
    Exec("Jobs.kv3", "INSERT INTO JobStop (SerialNumber, JobNumber, DestinationID, SortOrder) "
                     "VALUES (911, 41, 1001, 1), (912, 41, 2001, 2), (913, 41, 3001, 3), "
                     "(914, 41, 1001, 4), (921, 42, 1001, 1), (922, 42, -5, 2), "
                     "(923, 42, 2001, 3)");
    frmSchedJobs::LoadJobs();
    Grid *g = WindowAccess::Instance<frmSchedJobs>()->vsfgJobs;
    struct Case {
        int row;
        const char *legs, *deliver;
    };
    const Case cases[] = {
        {1, " 3", "Multiple Stops"},
        {2, "", "Beta Labs"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(g->TextMatrix(c.row, frmSchedJobs::ColReference).toStdString());
        EXPECT_EQ(g->TextMatrix(c.row, frmSchedJobs::ColLegs), c.legs);
        EXPECT_EQ(g->TextMatrix(c.row, frmSchedJobs::ColPickup), "Alpha Corp");
        EXPECT_EQ(g->TextMatrix(c.row, frmSchedJobs::ColDeliver), c.deliver);
    }
    // The stop at -5 is not in the stop list either.
    EXPECT_EQ(g->TextMatrix(2, frmSchedJobs::ColStops).count("\r\n\r\n"), 1);
}

// Enter presses each list's default button with the grid focused; Esc
// closes the scheduled list.
TEST_F(JobListsTest, EnterAndEscOnTheJobLists) {
    PutJob(951, "15", Hot, 45, 0, 1);
    Exec("SchdJobs.kv3",
         "INSERT INTO ScheduledJob (SerialNumber, Active, Reference) VALUES (52, -1, 'Daily')");
    Exec("ExternalJobs.kv3", "INSERT INTO ExternalJob (SerialNumber, ClientNumber, "
                             "PriorityNumber, DateTimeReceived, ReleaseDateTime) VALUES "
                             "(953, 40, 8, 46370.375, 46370.5)");
    auto enterOpens = [&](QWidget *window, Grid *grid, const char *caption) {
        SCOPED_TRACE(caption);
        grid->SetRow(1);
        ASSERT_TRUE(Typist::Open(window, grid));
        Typist::Enter();
        ASSERT_NE(WindowAccess::Instance<EditJob>(), nullptr);
        EXPECT_EQ(WindowAccess::Instance<EditJob>()->windowTitle(), caption);
        WindowAccess::Instance<EditJob>()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    Dispatch *board = OpenBoard();
    board->tmrRefreshChanges->stop();
    enterOpens(board, board->vsfgJobs, "Edit Job 951");
    CloseBoard();
    frmSchedJobs::LoadJobs();
    enterOpens(WindowAccess::Instance<frmSchedJobs>(),
               WindowAccess::Instance<frmSchedJobs>()->vsfgJobs, "Edit Scheduled Job 52");
    frmExternalJobList::ShowList();
    enterOpens(WindowAccess::Instance<frmExternalJobList>(),
               WindowAccess::Instance<frmExternalJobList>()->vsfgJobs,
               "Edit Job Web Confirmation Number 953");
    WindowAccess::Instance<frmExternalJobList>()->close();

    ASSERT_TRUE(Typist::Open(WindowAccess::Instance<frmSchedJobs>(),
                             WindowAccess::Instance<frmSchedJobs>()->vsfgJobs));
    Typist::Key(Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(WindowAccess::Instance<frmSchedJobs>(), nullptr);
}

// Another workstation keeps every reader out of SchdJobs.kv3 while the list
// opens, and again while it is read anew: once every box is answered, no
// list stands empty as if there were no scheduled jobs, and a list already
// shown keeps its rows.
TEST_F(JobListsTest, AScheduledListWhoseReadWasGivenUpIsNeverShownEmpty) {
    Exec("SchdJobs.kv3", "INSERT INTO ScheduledJob (SerialNumber, Active, Reference) VALUES "
                         "(61, -1, 'Mon'), (62, 0, 'Tue'), (63, -1, 'Wed')");
    // A short busy time keeps the test short; the rule is the same.
    DispatchBoardRows::SharedLinkedConnection()->SetBusyTimeout(300);
    const auto givenUp = [&](const std::function<void()> &step) {
        HeldElsewhere held(QV_FILE_HOLD_WORKER, dataPath, "SchdJobs.kv3", "hold-exclusive");
        // No to every "keep trying?"; the other boxes have only OK.
        dialogs->answers = {Msg::No, Msg::No, Msg::No};
        step();
        dialogs->answers.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    givenUp([] { frmSchedJobs::LoadJobs(); });
    const frmSchedJobs *opened = WindowAccess::Instance<frmSchedJobs>();
    EXPECT_TRUE(!opened || !opened->isVisible()) << "an empty list was left open";
    EXPECT_FALSE(dialogs->Messages().filter("could not be listed").isEmpty())
        << dialogs->Messages().join("\n").toStdString();

    frmSchedJobs::LoadJobs();
    frmSchedJobs *w = WindowAccess::Instance<frmSchedJobs>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Column(w->vsfgJobs, frmSchedJobs::ColJob), QStringList({"61", "62", "63"}));
    givenUp([w] { w->cmdRefreshList_Click(); });
    ASSERT_EQ(WindowAccess::Instance<frmSchedJobs>(), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(Column(w->vsfgJobs, frmSchedJobs::ColJob), QStringList({"61", "62", "63"}));
    EXPECT_EQ(Column(w->vsfgJobs, frmSchedJobs::ColReference), QStringList({"Mon", "Tue", "Wed"}));
}

// The scheduled jobs list read anew while another workstation keeps every
// reader out of SchdJobs.kv3: the rows it keeps may be old, and the window
// says so, naming the file, until a read gets through.
TEST_F(JobListsTest, AScheduledListWhoseRefreshWasGivenUpSaysSoUntilAReadGetsThrough) {
    Exec("SchdJobs.kv3", "INSERT INTO ScheduledJob (SerialNumber, Active, Reference) VALUES "
                         "(61, -1, 'Mon'), (62, 0, 'Tue')");
    DispatchBoardRows::SharedLinkedConnection()->SetBusyTimeout(300);
    frmSchedJobs::LoadJobs();
    frmSchedJobs *w = WindowAccess::Instance<frmSchedJobs>();
    ASSERT_NE(w, nullptr);
    const QLabel *note = w->findChild<QLabel *>("lblListNotRead");
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->isVisibleTo(w));
    {
        HeldElsewhere held(QV_FILE_HOLD_WORKER, dataPath, "SchdJobs.kv3", "hold-exclusive");
        dialogs->answers = {Msg::No, Msg::No, Msg::No};
        w->cmdRefreshList_Click();
        dialogs->answers.clear();
    }
    ASSERT_EQ(WindowAccess::Instance<frmSchedJobs>(), w);
    EXPECT_EQ(Column(w->vsfgJobs, frmSchedJobs::ColJob), QStringList({"61", "62"}));
    EXPECT_TRUE(note->isVisibleTo(w));
    EXPECT_EQ(note->text(), "The scheduled jobs could not be listed: another workstation is "
                            "holding the data file SchdJobs.kv3.");
    // The whole note shows, file name and all, wrapped where the window
    // is narrower than its one line.
    EXPECT_EQ(WindowLayout::ProblemsOf("frmSchedJobs", w, note), QStringList());

    Exec("SchdJobs.kv3", "INSERT INTO ScheduledJob (SerialNumber, Active, Reference) VALUES "
                         "(63, -1, 'Wed')");
    const int gridTop = w->vsfgJobs->y();
    w->cmdRefreshList_Click();
    EXPECT_EQ(Column(w->vsfgJobs, frmSchedJobs::ColJob), QStringList({"61", "62", "63"}));
    EXPECT_FALSE(note->isVisibleTo(w));
    // The grid takes back the lines the note took.
    QCoreApplication::processEvents();
    EXPECT_LE(w->vsfgJobs->y(), gridTop - note->fontMetrics().lineSpacing())
        << "grid at " << gridTop << " under the note";
}

// The web job list read again while another workstation keeps every reader
// out of ExternalJobs.kv3: the list keeps the web jobs it showed, and its
// banner says that it could not be read until a read gets through.
TEST_F(JobListsTest, AWebJobListWhoseReadFailedKeepsItsRowsAndSaysSo) {
    Exec("ExternalJobs.kv3", "INSERT INTO ExternalJob (SerialNumber, ClientNumber, "
                             "PriorityNumber, DateTimeReceived, ReleaseDateTime) VALUES "
                             "(961, 40, 8, 46370.375, 46370.5), (962, 40, 8, 46370.4, 46370.5)");
    DispatchBoardRows::SharedLinkedConnection()->SetBusyTimeout(300);
    frmExternalJobList::ShowList();
    frmExternalJobList *w = WindowAccess::Instance<frmExternalJobList>();
    ASSERT_NE(w, nullptr);
    const QStringList shown = Column(w->vsfgJobs, frmExternalJobList::ColConfirmation);
    ASSERT_EQ(shown, QStringList({"961", "962"}));
    {
        HeldElsewhere held(QV_FILE_HOLD_WORKER, dataPath, "ExternalJobs.kv3", "hold-exclusive");
        dialogs->answers = {Msg::No, Msg::No, Msg::No};
        w->cmdFullRefresh_Click();
        dialogs->answers.clear();
    }
    EXPECT_EQ(Column(w->vsfgJobs, frmExternalJobList::ColConfirmation), shown);
    EXPECT_TRUE(w->lblActivityBanner->isVisibleTo(w));
    EXPECT_TRUE(w->lblActivityBanner->text().startsWith("The web jobs could not be listed"))
        << w->lblActivityBanner->text().toStdString();
    EXPECT_TRUE(w->lblActivityBanner->text().contains("ExternalJobs.kv3"))
        << w->lblActivityBanner->text().toStdString();
    EXPECT_EQ(WindowLayout::ProblemsOf("frmExternalJobList", w, w->lblActivityBanner),
              QStringList());

    w->cmdFullRefresh_Click();
    EXPECT_EQ(Column(w->vsfgJobs, frmExternalJobList::ColConfirmation), shown);
    EXPECT_FALSE(w->lblActivityBanner->isVisibleTo(w));
}

// The web job list's refresh comes due while a box of another window is up
// (a message nobody has answered yet) and another workstation keeps every
// reader out of ExternalJobs.kv3. The refresh goes on behind the box: it
// tries the file once and asks nothing, and its banner names the file over
// the rows it showed while the box is still up. The next refresh once the
// file is free reads the list again.
TEST_F(JobListsTest, AWebJobListsRefreshGoesOnBehindABoxAndAsksNothingOfAHeldFile) {
    Exec("ExternalJobs.kv3", "INSERT INTO ExternalJob (SerialNumber, ClientNumber, "
                             "PriorityNumber, DateTimeReceived, ReleaseDateTime) VALUES "
                             "(971, 40, 8, 46370.375, 46370.5), (972, 40, 8, 46370.4, 46370.5)");
    frmExternalJobList::ShowList();
    frmExternalJobList *w = WindowAccess::Instance<frmExternalJobList>();
    ASSERT_NE(w, nullptr);
    const QStringList shown = Column(w->vsfgJobs, frmExternalJobList::ColConfirmation);
    ASSERT_EQ(shown, QStringList({"971", "972"}));
    QTimer *refresh = w->tmrRefreshChanges;
    refresh->stop();
    dialogs->prompts.clear();
    std::optional<HeldElsewhere> held;
    held.emplace(QV_FILE_HOLD_WORKER, dataPath, "ExternalJobs.kv3", "hold-exclusive");
    EXPECT_TRUE(ModalBox::SeenWhileUp(
        // The refresh comes due once the box is up, every few tenths of a
        // second rather than every 30.
        [refresh] { refresh->start(200); },
        [w] {
            return w->lblActivityBanner->isVisibleTo(w) &&
                   w->lblActivityBanner->text().contains("ExternalJobs.kv3");
        }))
        << "the list's refresh stood still behind the box: "
        << w->lblActivityBanner->text().toStdString();
    EXPECT_TRUE(w->lblActivityBanner->text().startsWith("The web jobs could not be listed"))
        << w->lblActivityBanner->text().toStdString();
    EXPECT_EQ(Column(w->vsfgJobs, frmExternalJobList::ColConfirmation), shown);
    EXPECT_TRUE(dialogs->prompts.empty()) << dialogs->Messages().join("\n").toStdString();

    held.reset();
    Exec("ExternalJobs.kv3", "INSERT INTO ExternalJob (SerialNumber, ClientNumber, "
                             "PriorityNumber) VALUES (973, 40, 8)");
    EXPECT_TRUE(Typist::Until([&] {
        return Column(w->vsfgJobs, frmExternalJobList::ColConfirmation) ==
                   QStringList({"971", "972", "973"}) &&
               !w->lblActivityBanner->isVisibleTo(w);
    })) << w->lblActivityBanner->text().toStdString();
    EXPECT_TRUE(refresh->isActive());
    EXPECT_TRUE(dialogs->prompts.empty()) << dialogs->Messages().join("\n").toStdString();
}
