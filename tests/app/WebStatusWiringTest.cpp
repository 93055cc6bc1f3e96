// The shell and the web status windows: the Utilities entry opens the web
// status window, the exit is refused while its loop runs, and the minute
// check shows the stall alert until "Don't alert me!", also behind a box of
// another window.
#include "AppFixture.h"
#include "ModalBox.h"
#include "WindowAccess.h"
#include "app/KVTMenu.h"
#include "app/MainOne.h"
#include "platform/Seams.h"
#include "shared/SharedFormats.h"
#include "shared/SharedSubs.h"
#include "webstatus/frmWSPMain.h"
#include "webstatus/frmWSPStatus.h"
#include <QAction>
#include <QLabel>
#include <QPushButton>

namespace {
struct WebStatusWiring : AppFolderTest {
    std::unique_ptr<KVTMenu> menu;
    void SetUp() override {
        AppFolderTest::SetUp();
        KVTGlobals::DataPath = dataPath;
        KVTGlobals::StationId = KVTGlobals::DbUserName = "S07";
        DataSteps::CreateWorkspaces();
        SharedSubs::SetProgramSetting("DataPath", dataPath);
        DataSteps::CreateDatabases(0);
        DataSteps::CheckDataVersion();
        menu = std::make_unique<KVTMenu>();
        MainOne::WireLaterTargets(*menu);
        menu->EnableMenus(true);
        Seams::SetClock([] { return QDateTime(QDate(2026, 12, 14), QTime(10, 0), Qt::UTC); });
    }
    // The stamp of the last web status update, so many minutes before now.
    static QString Stamp(int minutesBefore) {
        return SharedFormats::GeneralDate(DayCount::FromParts(2026, 12, 14, 10, 0, 0) -
                                          minutesBefore / 1440.0);
    }
    void TearDown() override {
        if (frmWSPMain::IsLoaded()) {
            WindowAccess::Instance<frmWSPMain>()->cmdClose->setEnabled(true);
            delete WindowAccess::Instance<frmWSPMain>();
        }
        if (WindowAccess::Current<frmWSPStatus>())
            delete WindowAccess::Current<frmWSPStatus>();
        menu.reset();
        AppFolderTest::TearDown();
    }
};
} // namespace

TEST_F(WebStatusWiring, UtilitiesEntryOpensTheWindowAndTheExitWaitsForItsLoop) {
    QAction *entry = menu->MenuItem(50, 50);
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    ASSERT_TRUE(frmWSPMain::IsLoaded());
    frmWSPMain *w = WindowAccess::Instance<frmWSPMain>();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->lblStatus->text(), "'Open for Business' update pending.");

    w->cmdClose->setEnabled(false); // as while its loop runs
    bool cancel = false;
    menu->Form_Unload(cancel);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(dialogs->Messages().value(0),
              "Please stop Web Status Updates before trying to exit KVT!");
}

TEST_F(WebStatusWiring, MinuteCheckShowsTheStallAlertUntilSilenced) {
    SharedSubs::SetStatusSetting("LastWSPUpdate", Stamp(10));
    menu->MonitorWSP();
    EXPECT_EQ(WindowAccess::Current<frmWSPStatus>(), nullptr);

    SharedSubs::SetStatusSetting("LastWSPUpdate", Stamp(20));
    menu->MonitorWSP();
    frmWSPStatus *alert = WindowAccess::Current<frmWSPStatus>();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->lblStatus->text(),
              "The last WSP Update was at " + Stamp(20) +
                  ".  Please check the computer running the WSP updates.");
    alert->Command1[1]->click();
    EXPECT_TRUE(KVTGlobals::WspAlertSuppressed);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(WindowAccess::Current<frmWSPStatus>(), nullptr);
    KVTGlobals::LastWspAlertTime = 0;
    menu->MonitorWSP();
    EXPECT_EQ(WindowAccess::Current<frmWSPStatus>(), nullptr);
}

// The web status updates have stood still for 20 minutes while a box of
// another window is up (a message nobody has answered yet): the minute check
// goes on behind it and shows the stall alert.
TEST_F(WebStatusWiring, TheMinuteCheckShowsTheStallAlertBehindABoxOfAnotherWindow) {
    SharedSubs::SetStatusSetting("LastWSPUpdate", Stamp(20));
    EXPECT_TRUE(ModalBox::SeenWhileUp(
        // The minute comes round once the box is up, every twentieth of a
        // second.
        [this] { menu->MinuteTimer->start(50); },
        [] {
            const frmWSPStatus *alert = WindowAccess::Current<frmWSPStatus>();
            return alert && alert->isVisible();
        }))
        << "the minute check stood still behind the box";
}
