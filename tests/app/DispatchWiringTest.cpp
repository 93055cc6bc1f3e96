// The Jobs entry "&Dispatch Screen" opens the board, the job editor's
// answers reach it while it is open, and SHORTCYCLE shortens its refresh.
#include "AppFixture.h"
#include "app/DispatchWindows.h"
#include "app/KVTGeneral.h"
#include "app/KVTMenu.h"
#include "data/SqliteDb.h"
#include "dispatch/Dispatch.h"
#include "dispatch/frmExternalJobList.h"
#include "dispatch/frmSchedJobs.h"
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
    Dispatch *board = Dispatch::Instance();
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
    ASSERT_EQ(Dispatch::Instance(), nullptr);
    // Answers after the board closed change nothing and fail nothing.
    JobOpeners::DispatchUpdateJob(11, 20, 2, 0, 0, false, QString());
    JobOpeners::DispatchEditJobComplete();
    JobOpeners::DispatchUpdateJob = nullptr;
    JobOpeners::DispatchEditJobComplete = nullptr;

    // The web job list from its word and from its entry: one window.
    KVTGeneral::RunSpecialFunction("SHOWEXTERNALJOBS");
    frmExternalJobList *web = frmExternalJobList::Instance();
    ASSERT_NE(web, nullptr);
    menu.mJob_Click(55);
    EXPECT_EQ(frmExternalJobList::Instance(), web);
    web->close();
    menu.mJob_Click(43);
    ASSERT_NE(frmSchedJobs::Instance(), nullptr);
    frmSchedJobs::Instance()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    JobOpeners::SchedJobsUpdateJob = nullptr;
    JobOpeners::ExternalJobListLocalJobUpdated = nullptr;
}
