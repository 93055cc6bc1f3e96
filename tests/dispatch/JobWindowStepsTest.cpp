// A job window whose step waits on a data file another workstation holds,
// or that is being opened or loaded, is changed by that step alone: another
// window's step meanwhile (an Edit or Open, a call-back, a main-menu command
// that shows a window already open) runs after the waiting step as a step
// of its own, or is refused in the program's own words; nothing is dropped
// without a word.
#include "DispatchFixture.h"
#include "HeldElsewhere.h"
#include "Typist.h"
#include "WindowAccess.h"
#include "data/HeldFile.h"
#include "dispatch/frmExternalJobList.h"
#include "dispatch/frmSchedJobs.h"
#include "jobs/EditJob.h"
#include "jobs/EditJobCalls.h"
#include "masterdata/EditJobLink.h"
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

namespace {
using namespace DispatchBoardRows;

struct JobWindowStepsTest : DispatchTest {
    std::shared_ptr<HookedDialogs> boxes = std::make_shared<HookedDialogs>();
    std::shared_ptr<IDialogs> previousDialogs;

    void SetUp() override {
        DispatchTest::SetUp();
        previousDialogs = Dialogs::Install(boxes);
        StoreJob();
        Exec("Jobs.kv3", "UPDATE Job SET UnDone = 15, ChangeNumber = 1");
        StoreScheduledJob();
        // A short busy time keeps the tests short; the rule is the same.
        SharedLinkedConnection()->SetBusyTimeout(300);
    }
    void TearDown() override {
        boxes->onBox = nullptr;
        CloseAll();
        EditJobLink::SetClient = nullptr;
        EditJobLink::AddSalesItem = nullptr;
        EditJobLink::DestinationComplete = nullptr;
        EditJobLink::PriceZonePairComplete = nullptr;
        EditJobLink::LoadEditJob = nullptr;
        EditJobCalls::StartFind = nullptr;
        EditJobCalls::PriceOnePair = nullptr;
        Dialogs::Install(previousDialogs);
        DispatchTest::TearDown();
    }

    static void CloseAll() {
        if (EditJob *e = WindowAccess::Instance<EditJob>())
            e->Form_Unload();
        if (frmSchedJobs *w = WindowAccess::Instance<frmSchedJobs>())
            w->close();
        if (frmExternalJobList *w = WindowAccess::Instance<frmExternalJobList>())
            w->close();
        CloseBoard();
    }

    // The messages told, less the questions whether to keep trying.
    QStringList Told() const {
        QStringList told;
        for (const QString &m : boxes->Messages())
            if (!m.endsWith("keep trying?"))
                told << m;
        return told;
    }

    // Runs Step while another workstation keeps every reader out of File.
    // Once Step's wait asks whether to keep trying, Meanwhile runs as a step
    // of another window; once it has returned, File is let go (LetGo), or
    // else the wait is given up at its next question.
    void DuringTheWait(const QString &File, bool LetGo, const std::function<void()> &Step,
                       const std::function<void()> &Meanwhile) {
        HeldElsewhere held(QV_FILE_HOLD_WORKER, dataPath, File, "hold-exclusive");
        const QString question = HeldFile::KeepTryingText(File);
        bool started = false, ran = false;
        boxes->onBox = [&](const QString &text) {
            if (text != question)
                return;
            if (ran && !LetGo)
                boxes->answers.push_front(Msg::No);
            if (started)
                return;
            started = true;
            // A timer of no window: a step of another window, run from an
            // event of the wait.
            QTimer::singleShot(0, [&] {
                Meanwhile();
                ran = true;
                if (LetGo)
                    held.ReleaseAfter(0);
            });
        };
        Step();
        boxes->onBox = nullptr;
        EXPECT_TRUE(ran) << "the step did not wait";
    }

    // A list window: shown or not, its rows' keys in Col, and the note over
    // it when it shows one.
    static QString ListShows(QWidget *w, Grid *g, int Col, QLabel *note) {
        if (!w)
            return "none";
        QString s = w->isVisible() ? "shown" : "hidden";
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            s += " " + g->TextMatrix(r, Col);
        if (note && note->isVisibleTo(w))
            s += " | " + note->text();
        return s;
    }
    static QString ScheduledListShows() {
        frmSchedJobs *w = WindowAccess::Instance<frmSchedJobs>();
        return w ? ListShows(w, w->vsfgJobs, frmSchedJobs::ColJob, w->lblListNotRead) : "none";
    }
    static QString WebListShows() {
        frmExternalJobList *w = WindowAccess::Instance<frmExternalJobList>();
        return w ? ListShows(w, w->vsfgJobs, frmExternalJobList::ColConfirmation,
                             w->lblActivityBanner)
                 : "none";
    }
    static QString BoardShows() {
        Dispatch *b = WindowAccess::Instance<Dispatch>();
        return b ? ListShows(b, b->vsfgJobs, ColJob, b->lblActivityBanner) : "none";
    }
    // The job editor: shown or not, its client and its active stops.
    static QString EditorShows() {
        EditJob *e = WindowAccess::Instance<EditJob>();
        if (!e)
            return "none";
        return QString("%1 client %2 %3, %4 stops")
            .arg(e->isVisible() ? "shown" : "hidden", e->State.lblHoldClientNumber,
                 e->txtClient->toPlainText().section('\n', 0, 0))
            .arg(e->Model.CountActiveStops());
    }
};
} // namespace

// The job editor is asked for a job while it loads another for the board or
// the scheduled list, waiting for a Jobs.kv3 that another workstation keeps
// from readers: the second request is refused as one to an editor already
// open, and the loading editor goes on with its own job; whether the file
// is let go or the load is given up, each request is told or shown. A
// board whose own request was refused or given up follows the office again.
TEST_F(JobWindowStepsTest, AJobAskedForWhileTheEditorLoadsAnotherIsRefusedAndTold) {
    struct Case {
        const char *name;
        bool boardFirst; // else the scheduled list asks first
        bool letGo;      // else the first load is given up
    };
    const Case cases[] = {
        {"the board's job given up, the scheduled job asked meanwhile", true, false},
        {"the board's job let go, the scheduled job asked meanwhile", true, true},
        {"the scheduled job given up, the board's job asked meanwhile", false, false},
        {"the scheduled job let go, the board's job asked meanwhile", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Dispatch *b = OpenBoard();
        ASSERT_NE(b, nullptr);
        frmSchedJobs::LoadJobs();
        frmSchedJobs *list = WindowAccess::Instance<frmSchedJobs>();
        ASSERT_NE(list, nullptr);
        b->vsfgJobs->SetRow(b->Rows().FindRow(Job));
        list->vsfgJobs->SetRow(1);
        const std::function<void()> board = [b] {
            QTest::mouseClick(b->cmdEditJob, Qt::LeftButton);
        };
        const std::function<void()> scheduled = [list] {
            QTest::mouseClick(list->cmdEditScheduledJob, Qt::LeftButton);
        };
        boxes->prompts.clear();
        DuringTheWait("Jobs.kv3", c.letGo, c.boardFirst ? board : scheduled,
                      c.boardFirst ? scheduled : board);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        const QStringList told = Told();
        EXPECT_EQ(told.count("You're already editing a Job!"), 1) << told.join("\n").toStdString();
        const QStringList notOpened = told.filter(QRegularExpression("^The job was not opened: "));
        EditJob *editor = WindowAccess::Instance<EditJob>();
        if (c.letGo) {
            EXPECT_EQ(told.size(), 1) << told.join("\n").toStdString();
            EXPECT_TRUE(editor && editor->isVisible()) << "the first job is not shown";
            if (editor)
                EXPECT_EQ(editor->windowTitle(),
                          c.boardFirst ? "Edit Job 2026000001 (Web Confirmation Number 57)"
                                       : "Edit Scheduled Job 12");
        } else {
            EXPECT_EQ(told.size(), 2) << told.join("\n").toStdString();
            EXPECT_EQ(notOpened.size(), 1) << told.join("\n").toStdString();
            for (const QString &m : notOpened)
                EXPECT_TRUE(m.contains("Jobs.kv3")) << m.toStdString();
            EXPECT_EQ(editor, nullptr);
        }
        for (QWidget *w : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<EditJob *>(w) && w->isVisible() && w != editor)
                << "an editor no longer open is shown";
        // The board's refresh stays off while its own editor is open only.
        EXPECT_EQ(b->tmrRefreshChanges->isActive(), !(c.boardFirst && c.letGo));
        CloseAll();
    }
}

// A job window's step waits for a file another workstation keeps from
// readers; another window's step meanwhile would open, show, fill or call
// back into it. It changes nothing of the waiting window inside that step,
// and runs once the step has returned: the window ends as the two steps
// make it one after the other, and nobody is told of a step given up.
TEST_F(JobWindowStepsTest, AnotherWindowsStepDuringAWaitRunsAfterIt) {
    struct Case {
        const char *name;
        const char *file;
        std::function<void()> before; // with every file free
        std::function<void()> step;   // the window's step that waits
        std::function<void()> meanwhile;
        std::function<QString()> shown; // what the window shows
        QString after;
        QStringList told;
    };
    const auto clickOn = [](const std::function<QPushButton *()> &button) {
        return [button] { QTest::mouseClick(button(), Qt::LeftButton); };
    };
    const Case cases[] = {
        {"the scheduled list's editor loads, the main menu shows the list anew",
         "Jobs.kv3",
         [] { frmSchedJobs::LoadJobs(); },
         clickOn([] {
             WindowAccess::Instance<frmSchedJobs>()->vsfgJobs->SetRow(1);
             return WindowAccess::Instance<frmSchedJobs>()->cmdEditScheduledJob;
         }),
         [this] {
             Exec(
                 "SchdJobs.kv3",
                 "INSERT INTO ScheduledJob (SerialNumber, Active, Reference) VALUES (34, -1, 'X')");
             frmSchedJobs::LoadJobs();
         },
         ScheduledListShows,
         "shown 12 34",
         {}},
        {"the web job list opens, SHOWEXTERNALJOBS meanwhile",
         "ExternalJobs.kv3",
         nullptr,
         [] { frmExternalJobList::ShowList(); },
         [] { frmExternalJobList::ShowList(); },
         WebListShows,
         "shown 900 901",
         {}},
        {"the board opens, the main menu opens it again",
         "Jobs.kv3",
         nullptr,
         [] { Dispatch::OpenFromMenu(); },
         [] { Dispatch::OpenFromMenu(); },
         BoardShows,
         "shown 2026000001",
         {"The Dispatch Window is already in use.  You must close it first."}},
        {"the board's Full Refresh, the editor's save answered meanwhile",
         "Dests.kv3",
         [] { OpenBoard(); },
         clickOn([] { return WindowAccess::Instance<Dispatch>()->cmdFullRefresh; }),
         [] {
             WindowAccess::Instance<Dispatch>()->UpdateJob(Job, 30, Hot, Now(), 6, true,
                                                           "Side door");
         },
         [] {
             Dispatch *b = WindowAccess::Instance<Dispatch>();
             return QStringList{Cell(b, Job, ColStatus), Cell(b, Job, ColCourier),
                                Cell(b, Job, ColSI)}
                 .join(' ');
         },
         "30 6 SI",
         {}},
        {"the scheduled list's Refresh List, the editor's answer for a new job meanwhile",
         "Jobs.kv3",
         [this] {
             frmSchedJobs::LoadJobs();
             Exec("SchdJobs.kv3", "INSERT INTO ScheduledJob (SerialNumber, Active, Reference) "
                                  "VALUES (33, -1, 'New')");
         },
         clickOn([] { return WindowAccess::Instance<frmSchedJobs>()->cmdRefreshList; }),
         [] { frmSchedJobs::UpdateJob(true, 33, "New", true); },
         ScheduledListShows,
         "shown 12 33",
         {}},
        {"the web job list's refresh, a web job taken in meanwhile",
         "Clients.kv3",
         [] { frmExternalJobList::ShowList(); },
         clickOn([] { return WindowAccess::Instance<frmExternalJobList>()->cmdFullRefresh; }),
         [] { frmExternalJobList::LocalJobUpdated(900); },
         WebListShows,
         "shown 901",
         {}},
        {"the job editor loads, a client chosen meanwhile",
         "Jobs.kv3",
         [] { EditJobWiring::Wire(); },
         [] { EditJob::Launch(Job, 3, 1); },
         [] { EditJobLink::SetClient(41); },
         EditorShows,
         "shown client 41 Cash Only Co, 3 stops",
         {}},
        {"the job editor loads, a destination picked meanwhile",
         "Jobs.kv3",
         [] { EditJobWiring::Wire(); },
         [] { EditJob::Launch(Job, 3, 1); },
         [] { EditJobLink::DestinationComplete(0, A); },
         EditorShows,
         "shown client 40 Acme Legal, 4 stops",
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case from the same rows.
        Exec("SchdJobs.kv3", "DELETE FROM ScheduledJob WHERE SerialNumber <> 12");
        Exec("ExternalJobs.kv3", "DELETE FROM ExternalJob");
        Exec("ExternalJobs.kv3", "INSERT INTO ExternalJob (SerialNumber, ClientNumber, "
                                 "PriorityNumber, DateTimeReceived, ReleaseDateTime) VALUES "
                                 "(900, 40, 8, 46370.375, 46370.5), (901, 41, 1, NULL, NULL)");
        if (c.before)
            c.before();
        boxes->prompts.clear();
        QString beforeIt, afterIt;
        DuringTheWait(c.file, true, c.step, [&] {
            beforeIt = c.shown();
            c.meanwhile();
            afterIt = c.shown();
        });
        EXPECT_EQ(afterIt.toStdString(), beforeIt.toStdString())
            << "changed inside the waiting step";
        Typist::Until([&] { return c.shown() == c.after && Told() == c.told; });
        EXPECT_EQ(c.shown().toStdString(), c.after.toStdString());
        EXPECT_EQ(Told(), c.told) << Told().join("\n").toStdString();
        CloseAll();
    }
}

// A window answers the job editor (a client, a sales item or a destination
// chosen, a zone pair priced) while the editor's Accept waits for a
// Jobs.kv3 that another workstation keeps from readers. The answer waits
// for the save; the save closes the editor, and the person is told what
// was not put into the job, never left to find it gone.
TEST_F(JobWindowStepsTest, AnAnswerHeldForASaveThatClosesTheEditorIsTold) {
    struct Case {
        const char *name;
        std::function<void()> answer;
        QString told;
    };
    const Case cases[] = {
        {"a client chosen", [] { EditJobLink::SetClient(41); },
         "The client chosen was not put into the job: the job's editor has closed."},
        {"a sales item chosen", [] { EditJobLink::AddSalesItem(1, Currency::FromLong(1)); },
         "The sales item chosen was not added to the job: the job's editor has closed."},
        {"a destination picked", [] { EditJobLink::DestinationComplete(0, A); },
         "The destination chosen was not put into the job: the job's editor has closed."},
        {"a zone pair priced", [] { EditJobLink::PriceZonePairComplete(0); },
         "The job was not priced again by the zone pair's new price: the job's editor has "
         "closed."},
    };
    const auto reference = [this] {
        return Rows("Jobs.kv3", "SELECT Reference FROM Job WHERE SerialNumber = ?",
                    {Value::Long(Job)})
            .rows[0][0]
            .ToText();
    };
    EditJobWiring::Wire();
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString typed = QString("R-%1").arg(++n);
        EditJob::Launch(Job, 3, 1);
        EditJob *w = WindowAccess::Instance<EditJob>();
        ASSERT_NE(w, nullptr);
        w->txtReference->setText(typed);
        boxes->prompts.clear();
        DuringTheWait(
            "Jobs.kv3", true, [w] { QTest::mouseClick(w->cmdAccept, Qt::LeftButton); }, c.answer);
        Typist::Until([&] { return !Told().isEmpty(); });
        EXPECT_EQ(WindowAccess::Instance<EditJob>(), nullptr)
            << "the save did not close the editor";
        EXPECT_EQ(reference(), typed);
        EXPECT_EQ(Told(), QStringList{c.told}) << Told().join("\n").toStdString();
        CloseAll();
    }
}
