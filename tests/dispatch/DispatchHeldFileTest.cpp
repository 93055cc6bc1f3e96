// The board's load meets a data file that another workstation (a process of
// its own) keeps every reader out of: the program goes on, nothing runs from
// an event and nobody is asked while the load's read is open, the other
// workstation's saves go through while the person is asked, and the board
// opens whole, names and all, once the file is free.
#include "DispatchFixture.h"
#include "HeldElsewhere.h"
#include "WindowAccess.h"
#include "WindowLayout.h"
#include "data/HeldFile.h"
#include "data/MSAccessLayerShared.h"
#include "data/Recordset.h"
#include "dispatch/frmExternalJobList.h"
#include "jobs/EditJob.h"
#include "platform/EndProgram.h"
#include "platform/OpenWrites.h"
#include "shared/HeldFileWait.h"
#include "shared/WinWaitWin.h"
#include <QLineEdit>
#include <QProcess>
#include <QTimer>
#include <functional>
#include <vector>

namespace {
using namespace DispatchBoardRows;

struct DispatchHeldFileTest : DispatchTest {
    std::shared_ptr<HookedDialogs> boxes = std::make_shared<HookedDialogs>();
    std::shared_ptr<IDialogs> previousDialogs;
    OpenWrites::Handler previousHandler;
    QStringList reported; // boxes asked and events run inside a transaction

    void SetUp() override {
        DispatchTest::SetUp();
        previousDialogs = Dialogs::Install(boxes);
        PutJob(701, "15", Hot, 45, 5, 1);
        Exec("Jobs.kv3", "INSERT INTO JobStop (SerialNumber, JobNumber, DestinationID, "
                         "SortOrder) VALUES (9001, 701, 1001, 1), (9002, 701, 2001, 2)");
        Exec("Drivers.kv3", "UPDATE Driver SET DriverCode = 'ZED' WHERE SerialNumber = 5");
        SetCounter(101, 100);
        SetCounter(121, 100);
        // A short busy time keeps the tests short; the rule is the same.
        DispatchBoardRows::SharedLinkedConnection()->SetBusyTimeout(300);
        previousHandler =
            OpenWrites::SetHandler([this](const QString &what, const QStringList &files) {
                reported << what + " while " + files.join(", ") + " held";
            });
    }
    void TearDown() override {
        OpenWrites::SetHandler(previousHandler);
        CloseBoard();
        if (auto *list = WindowAccess::Instance<frmExternalJobList>())
            list->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Dialogs::Install(previousDialogs);
        DispatchTest::TearDown();
    }

    // Opens the board; the program's end is a failure, not an exception.
    Dispatch *OpenBoardGoingOn() {
        try {
            return OpenBoard();
        } catch (const ProgramEnded &e) {
            ADD_FAILURE() << "the program ended: " << e.Text.toStdString();
        }
        return WindowAccess::Instance<Dispatch>();
    }

    // The board shows job 701 whole: its stops, and its Priority and
    // Courier columns as names.
    static void ExpectWhole(Dispatch *b) {
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(Cell(b, 701, ColPickup), "Alpha Corp");
        EXPECT_EQ(Cell(b, 701, ColDeliver), "Beta Labs");
        EXPECT_TRUE(b->vsfgJobs->ColComboList(ColPriority).contains("#8;HOT"))
            << b->vsfgJobs->ColComboList(ColPriority).toStdString();
        EXPECT_TRUE(b->vsfgJobs->ColComboList(ColCourier).contains("#5;ZED"))
            << b->vsfgJobs->ColComboList(ColCourier).toStdString();
    }
};

// Another window's step, run from a window event while the board waits for
// Dests.kv3: a lookup on the shared connection, and the web jobs list's
// refresh (ExternalJob, then the priority list of Prices.kv3).
struct EventStep {
    const char *name;
    std::function<void()> run;
};

const EventStep EventSteps[] = {
    {"a lookup of the client table",
     [] {
         Recordset rs;
         MSAccessLayerShared::OpenLinkedRS(rs, "SELECT * FROM Client");
         rs.Close();
     }},
    {"the web jobs list's refresh",
     [] {
         if (auto *list = WindowAccess::Instance<frmExternalJobList>())
             list->tmrRefreshChanges_Timer();
     }},
};
} // namespace

TEST_F(DispatchHeldFileTest, AnotherWindowsStepDuringTheWaitNeverJoinsTheLoadsRead) {
    for (const EventStep &step : EventSteps) {
        SCOPED_TRACE(step.name);
        frmExternalJobList::ShowList();
        HeldElsewhere held(QV_FILE_HOLD_WORKER, dataPath, "Dests.kv3", "hold-exclusive");
        // The other window's timer fires whenever window events run; after
        // a good many turns of the wait the other workstation lets go.
        int fired = 0, insideTheRead = 0;
        QTimer other;
        other.setInterval(5);
        QObject::connect(&other, &QTimer::timeout, [&] {
            if (MSAccessLayerShared::LinkedDBConnection() &&
                MSAccessLayerShared::LinkedDBConnection()->InTransaction())
                ++insideTheRead;
            try {
                step.run();
            } catch (const ProgramEnded &e) {
                ADD_FAILURE() << "the program ended: " << e.Text.toStdString();
            } catch (const DataError &e) {
                ADD_FAILURE() << "the step failed: " << e.Description.toStdString();
            }
            if (++fired == 20)
                held.Release();
        });
        other.start();
        Dispatch *b = OpenBoardGoingOn();
        other.stop();
        held.Release();
        EXPECT_GE(fired, 20) << "the wait let the other window's timer run";
        EXPECT_EQ(insideTheRead, 0) << "events ran inside the load's read";
        ExpectWhole(b);
        EXPECT_TRUE(reported.isEmpty()) << reported.join("\n").toStdString();
        EXPECT_TRUE(boxes->Messages().filter("could not be loaded").isEmpty())
            << boxes->Messages().join("\n").toStdString();
        CloseBoard();
        WindowAccess::Instance<frmExternalJobList>()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// While the person is asked whether to keep trying, the board holds no file:
// another workstation saves a job in that moment, and the board, once the
// file is free, opens whole with that save on it.
TEST_F(DispatchHeldFileTest, AnotherWorkstationSavesWhileThePersonIsAsked) {
    HeldElsewhere held(QV_FILE_HOLD_WORKER, dataPath, "Dests.kv3", "hold-exclusive");
    int asked = 0;
    int saved = -1;
    QString saveError;
    boxes->onBox = [&](const QString &text) {
        if (!text.contains("keep trying?") || asked++ > 0)
            return;
        EXPECT_TRUE(text.contains("Dests.kv3")) << text.toStdString();
        QProcess other;
        other.start(QV_DISPATCH_WORKER, {dataPath, "set", "701", "20"});
        EXPECT_TRUE(other.waitForFinished(60000));
        saved = other.exitCode();
        saveError = QString::fromLocal8Bit(other.readAllStandardError());
        held.Release();
    };
    boxes->answers.push_back(Msg::Yes);
    Dispatch *b = OpenBoardGoingOn();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(saved, 0) << saveError.toStdString();
    ExpectWhole(b);
    EXPECT_EQ(Cell(b, 701, ColStatus), "20");
    EXPECT_TRUE(reported.isEmpty()) << reported.join("\n").toStdString();
}

// The person stops waiting for a held Jobs.kv3, with No to "keep trying?"
// or with the wait window's Cancel: the board says which file another
// workstation holds, in a box and on its banner, and its next refresh, once
// the file is free, loads it whole, names and stops included.
TEST_F(DispatchHeldFileTest, ABoardWhoseLoadFailedLoadsWholeAtItsNextRefresh) {
    struct GivingUp {
        const char *name;
        bool cancel; // else No to the question
    };
    for (const GivingUp way : {GivingUp{"No", false}, GivingUp{"Cancel", true}}) {
        SCOPED_TRACE(way.name);
        boxes->prompts.clear();
        std::optional<HeldElsewhere> held;
        held.emplace(QV_FILE_HOLD_WORKER, dataPath, "Jobs.kv3", "hold-exclusive");
        int asked = 0;
        boxes->onBox = [&](const QString &text) {
            if (!text.contains("keep trying?"))
                return;
            ++asked;
            boxes->answers.push_front(way.cancel ? Msg::Yes : Msg::No);
        };
        // The wait window's Cancel, pressed from a window event of the wait.
        QTimer cancel;
        cancel.setInterval(0);
        QObject::connect(&cancel, &QTimer::timeout, [&] {
            if (WinWaitWin *w = WinWaitWin::Instance(false); w && w->isVisible())
                w->Command1_0->click();
        });
        if (way.cancel)
            cancel.start();
        Dispatch *b = OpenBoardGoingOn();
        cancel.stop();
        ASSERT_NE(b, nullptr);
        if (way.cancel)
            EXPECT_EQ(asked, 0) << "Cancel gave up at once";
        const QStringList told = boxes->Messages().filter("could not be loaded");
        ASSERT_EQ(told.size(), 1) << boxes->Messages().join("\n").toStdString();
        EXPECT_TRUE(told[0].contains("Jobs.kv3")) << told[0].toStdString();
        EXPECT_TRUE(b->lblActivityBanner->isVisibleTo(b));
        EXPECT_EQ(b->lblActivityBanner->text().toStdString(),
                  "The jobs could not be loaded: another workstation is holding the data file "
                  "Jobs.kv3.");
        EXPECT_EQ(WindowLayout::ProblemsOf("Dispatch", b, b->lblActivityBanner), QStringList());
        EXPECT_EQ(Cell(b, 701, ColStatus), "(not on the board)");
        held.reset();

        boxes->onBox = nullptr;
        b->tmrRefreshChanges_Timer();
        QDeadlineTimer deadline(20000);
        while (b->RefreshRunning && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ExpectWhole(b);
        EXPECT_FALSE(b->lblActivityBanner->isVisibleTo(b));
        EXPECT_EQ(boxes->Messages().filter("could not be loaded").size(), 1);
        EXPECT_TRUE(reported.isEmpty()) << reported.join("\n").toStdString();
        CloseBoard();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Full Refresh meets a Jobs.kv3 that another workstation holds for a long
// while: the wait window's Cancel gives the load up at once, without asking
// whether to keep trying, and the board keeps the jobs it showed, its
// banner saying that they could not be loaded.
TEST_F(DispatchHeldFileTest, CancelOnTheWaitWindowGivesUpAFullRefreshAtOnce) {
    Dispatch *b = OpenBoardGoingOn();
    ExpectWhole(b);
    const QStringList shown = Snapshot(b);
    HeldElsewhere held(QV_FILE_HOLD_WORKER, dataPath, "Jobs.kv3", "hold-exclusive");
    int asked = 0;
    boxes->onBox = [&](const QString &text) {
        if (!text.contains("keep trying?"))
            return;
        ++asked;
        boxes->answers.push_front(Msg::No);
    };
    // The person presses Cancel once the wait window names the held file.
    QTimer cancel;
    cancel.setInterval(0);
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        if (WinWaitWin *w = WinWaitWin::Instance(false);
            w && w->isVisible() && w->lblStatus->text().contains("Jobs.kv3"))
            w->Command1_0->click();
    });
    cancel.start();
    b->cmdFullRefresh_Click();
    cancel.stop();
    EXPECT_EQ(asked, 0) << "Cancel gave up at once";
    EXPECT_EQ(boxes->Messages().filter("could not be loaded").size(), 1)
        << boxes->Messages().join("\n").toStdString();
    EXPECT_TRUE(b->lblActivityBanner->isVisibleTo(b));
    EXPECT_EQ(b->lblActivityBanner->text().toStdString(),
              "The jobs could not be loaded: another workstation is holding the data file "
              "Jobs.kv3.");
    EXPECT_EQ(Snapshot(b), shown);
}

// An Add Job or Edit Job from the board that leaves no editor of the
// board's open (refused while an editor from the main menu holds typed
// work, given up on a held Jobs.kv3, cancelled) leaves the board following
// the office: another workstation's save reaches it at its next refreshes,
// and its timer runs.
TEST_F(DispatchHeldFileTest, TheBoardFollowsTheOfficeAgainAfterAnEditThatDidNotHappen) {
    struct Case {
        const char *name;
        const char *status; // what the other workstation saves
        std::function<void(Dispatch *)> edit;
    };
    const Case cases[] = {
        {"Add Job refused", "20",
         [this](Dispatch *b) {
             EditJob::Launch(-1, 3, 2);
             ASSERT_NE(WindowAccess::Instance<EditJob>(), nullptr);
             WindowAccess::Instance<EditJob>()->txtRequester->setText("Typed by hand");
             b->cmdAddJob_Click();
             EXPECT_EQ(boxes->Messages().last(), "You're already editing a Job!");
             EXPECT_EQ(WindowAccess::Instance<EditJob>()->txtRequester->text(), "Typed by hand");
         }},
        {"Edit Job given up on a held Jobs.kv3", "30",
         [this](Dispatch *b) {
             HeldElsewhere held(QV_FILE_HOLD_WORKER, dataPath, "Jobs.kv3", "hold-exclusive");
             boxes->onBox = [this](const QString &text) {
                 if (text.contains("keep trying?"))
                     boxes->answers.push_front(Msg::No);
             };
             b->vsfgJobs->SetRow(b->Rows().FindRow(701));
             b->cmdEditJob_Click();
             boxes->onBox = nullptr;
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             EXPECT_EQ(WindowAccess::Instance<EditJob>(), nullptr);
         }},
        {"Add Job cancelled", "40",
         [](Dispatch *b) {
             b->cmdAddJob_Click();
             ASSERT_NE(WindowAccess::Instance<EditJob>(), nullptr);
             ASSERT_TRUE(WindowAccess::Instance<EditJob>()->isVisible());
             WindowAccess::Instance<EditJob>()->cmdCancel_Click();
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             EXPECT_EQ(WindowAccess::Instance<EditJob>(), nullptr);
         }},
    };
    Dispatch::ShortCycle = [] { return true; };
    struct Reset {
        ~Reset() { Dispatch::ShortCycle = nullptr; }
    } reset;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PutJob(701, "15", Hot, 45, 6, 1);
        Dispatch *b = OpenBoardGoingOn();
        ASSERT_NE(b, nullptr);
        const int interval = b->tmrRefreshChanges->interval();
        EXPECT_EQ(interval, 1000);
        // A refresh under way starts the timer as it ends, whatever the edit.
        QDeadlineTimer settled(20000);
        while (b->RefreshRunning && !settled.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        c.edit(b);

        QProcess other;
        other.start(QV_DISPATCH_WORKER, {dataPath, "set", "701", c.status});
        ASSERT_TRUE(other.waitForFinished(60000));
        ASSERT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
        // Three refresh intervals, and room for a slow read on a busy machine.
        QDeadlineTimer deadline(3 * interval + 10000);
        while ((Cell(b, 701, ColStatus) != c.status || b->RefreshRunning) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_EQ(Cell(b, 701, ColStatus), c.status);
        EXPECT_EQ(Cell(b, 701, ColCourier), "5");
        EXPECT_TRUE(b->tmrRefreshChanges->isActive());

        if (EditJob *e = WindowAccess::Instance<EditJob>())
            e->Form_Unload();
        CloseBoard();
    }
}

// The board's Full Refresh and its timer's refresh, run by an event while
// another window's read waits for a held Jobs.kv3, are steps of their own:
// each tries the file once, with no second wait or question inside the
// first, and the board keeps its rows under its banner naming the file;
// the outer wait shows itself again (the loads close the one wait window,
// whether they come as it is being shown or while it polls) and goes
// through once the file is free.
TEST_F(DispatchHeldFileTest, TheBoardsLoadDuringAnotherWindowsWaitIsAStepOfItsOwn) {
    Dispatch *b = OpenBoardGoingOn();
    ExpectWhole(b);
    struct Case {
        const char *name;
        int afterMs; // the loads come this long after the outer read starts
    };
    const Case cases[] = {
        {"as the wait window shows", 0},
        {"while the wait polls", 300},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FormUtilsShared::ShowHeldFileWaitsEverywhere();
        HeldElsewhere held(QV_FILE_HOLD_WORKER, dataPath, "Jobs.kv3", "hold-exclusive");
        boxes->answers.assign(1000, Msg::Yes);
        bool ran = false, shownAgain = false, loading = false;
        QStringList banners, askedInTheLoads;
        boxes->onBox = [&](const QString &text) {
            if (loading)
                askedInTheLoads << text;
        };
        QTimer::singleShot(c.afterMs, [&] {
            for (const auto &load : std::vector<std::function<void()>>{
                     [b] { b->cmdFullRefresh_Click(); }, [b] { b->tmrRefreshChanges_Timer(); }}) {
                loading = true;
                load();
                loading = false;
                banners << (b->lblActivityBanner->isVisible() ? b->lblActivityBanner->text() : "");
            }
            ran = true;
            QDeadlineTimer limit(20000);
            while (!limit.hasExpired() && !shownAgain) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                const WinWaitWin *w = WinWaitWin::Instance(false);
                shownAgain = w && w->isVisible() && w->lblStatus->text().contains("Jobs.kv3");
            }
            // Let go only once seen, however long the loads took on a busy
            // machine: the outer wait then goes through.
            held.ReleaseAfter(0);
        });
        try {
            Recordset rs;
            MSAccessLayerShared::OpenLinkedRS(rs, "SELECT COUNT(*) FROM Job");
        } catch (const DataError &e) {
            ADD_FAILURE() << "the outer read was given up: " << e.Description.toStdString();
        }
        HeldFile::ShowsWait::SetDefault(nullptr, nullptr);
        ASSERT_TRUE(ran);
        ASSERT_EQ(banners.size(), 2);
        for (const QString &banner : banners)
            EXPECT_TRUE(banner.contains("Jobs.kv3")) << banner.toStdString();
        EXPECT_TRUE(shownAgain) << "the outer wait went on unseen";
        boxes->onBox = nullptr;
        EXPECT_FALSE(askedInTheLoads.contains(HeldFile::KeepTryingText("Jobs.kv3")))
            << "a second wait asked inside the first";
        for (const QString &m : boxes->Messages())
            EXPECT_FALSE(m.contains("Error 3260") || m.contains("database is locked"))
                << m.toStdString();
        EXPECT_TRUE(reported.isEmpty()) << reported.join("\n").toStdString();
        EXPECT_EQ(Cell(b, 701, ColPickup), "Alpha Corp") << "the rows stayed";
    }
}
