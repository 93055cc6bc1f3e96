// The Jobs entry "&Dispatch Screen" opens the board, the job editor's
// answers reach it while it is open, SHORTCYCLE shortens its refresh, and
// an exit the editor refuses leaves the board open.
#include "AppFixture.h"
#include "WindowAccess.h"
#include "app/DispatchWindows.h"
#include "app/KVTGeneral.h"
#include "app/KVTMenu.h"
#include "data/SqliteDb.h"
#include "dispatch/Dispatch.h"
#include "dispatch/frmExternalJobList.h"
#include "dispatch/frmSchedJobs.h"
#include "jobs/EditJob.h"
#include "jobs/JobOpeners.h"
#include "platform/Grid.h"
#include <QAction>
#include <QTimer>

using DispatchWiringTest = CreatedDataTest;

TEST_F(DispatchWiringTest, MenuEntryOpensTheBoardAndTheEditorsAnswersReachIt) {
    DataSteps::CreateLinkedDB(QString());
    SqliteDb::Open(dataPath + "Jobs.kv3")
        ->Exec("INSERT INTO Job (SerialNumber, UnDone, PriorityNumber, ChangeNumber) VALUES "
               "(11, 15, 1, 1)");
    KVTMenu menu;
    DispatchWindows::Wire(menu);
    menu.EnableMenus(true);
    for (int entry : {40, 43, 50, 55})
        EXPECT_TRUE(menu.MenuItem(10, entry)->isEnabled()) << entry;
    EXPECT_FALSE(KVTGeneral::UnwiredSpecialFunctions().contains("SHOWEXTERNALJOBS"));

    KVTGeneral::RunSpecialFunction("SHORTCYCLE");
    menu.mJob_Click(50);
    Dispatch *board = WindowAccess::Instance<Dispatch>();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->isVisible());
    EXPECT_EQ(board->tmrRefreshChanges->interval(), 1000);
    EXPECT_EQ(board->vsfgJobs->TextMatrix(1, 0), "11");

    JobOpeners::DispatchUpdateJob(11, 20, 2, 0, 0, false, QString());
    EXPECT_EQ(board->vsfgJobs->TextMatrix(1, 2), "20");
    board->tmrRefreshChanges->stop();
    JobOpeners::DispatchEditJobComplete();
    EXPECT_TRUE(board->RefreshRunning);

    board->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(WindowAccess::Instance<Dispatch>(), nullptr);
    // Answers after the board closed change nothing and fail nothing.
    JobOpeners::DispatchUpdateJob(11, 20, 2, 0, 0, false, QString());
    JobOpeners::DispatchEditJobComplete();
    JobOpeners::DispatchUpdateJob = nullptr;
    JobOpeners::DispatchEditJobComplete = nullptr;

    // The web job list from its word and from its entry: one window.
    KVTGeneral::RunSpecialFunction("SHOWEXTERNALJOBS");
    frmExternalJobList *web = WindowAccess::Instance<frmExternalJobList>();
    ASSERT_NE(web, nullptr);
    menu.mJob_Click(55);
    EXPECT_EQ(WindowAccess::Instance<frmExternalJobList>(), web);
    web->close();
    menu.mJob_Click(43);
    ASSERT_NE(WindowAccess::Instance<frmSchedJobs>(), nullptr);
    WindowAccess::Instance<frmSchedJobs>()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    JobOpeners::SchedJobsUpdateJob = nullptr;
    JobOpeners::ExternalJobListLocalJobUpdated = nullptr;
}

// Exit with the board open and a job editor holding changes: the editor is
// asked before any window closes, and its No, also its default answer (a
// reflex Enter), leaves every window open.
TEST_F(DispatchWiringTest, ExitRefusedByTheEditorLeavesTheBoardOpen) {
    DataSteps::CreateLinkedDB(QString());
    KVTMenu menu;
    DispatchWindows::Wire(menu);
    menu.EnableMenus(true);
    menu.show();
    KVTGlobals::MainForm = &menu;
    menu.mJob_Click(50);
    ASSERT_NE(WindowAccess::Instance<Dispatch>(), nullptr);
    WindowAccess::Instance<Dispatch>()->tmrRefreshChanges->stop();
    WindowAccess::Instance<Dispatch>()->cmdAddJob_Click();
    EditJob *editor = WindowAccess::Instance<EditJob>();
    ASSERT_NE(editor, nullptr);
    editor->State.JobChanged = true;

    for (const std::deque<int> &answers : {std::deque<int>{Msg::No}, std::deque<int>{}}) {
        SCOPED_TRACE(answers.empty() ? "the default answer" : "No");
        const qsizetype asked = dialogs->Messages().size();
        dialogs->answers = answers;
        menu.MenuItem(10, 90)->trigger(); // Exit KVT (Ctrl+X)
        EXPECT_EQ(dialogs->Messages().mid(asked), QStringList({"Abandon Changes?"}));
        EXPECT_EQ(WindowAccess::Instance<EditJob>(), editor);
        EXPECT_TRUE(editor->isVisible());
        ASSERT_NE(WindowAccess::Instance<Dispatch>(), nullptr);
        EXPECT_TRUE(WindowAccess::Instance<Dispatch>()->isVisible());
        EXPECT_TRUE(menu.isVisible());
        EXPECT_EQ(KVTGlobals::MainForm, &menu);
    }

    editor->State.JobChanged = false;
    editor->close();
    WindowAccess::Instance<Dispatch>()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    KVTGlobals::MainForm = nullptr;
    JobOpeners::DispatchUpdateJob = nullptr;
    JobOpeners::DispatchEditJobComplete = nullptr;
    JobOpeners::SchedJobsUpdateJob = nullptr;
    JobOpeners::ExternalJobListLocalJobUpdated = nullptr;
}
