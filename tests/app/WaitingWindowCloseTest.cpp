// A window whose own code waits for a file another workstation holds lets
// window events run meanwhile, so the person may close it, or exit the
// program from the main menu, during the wait. The close is carried out
// once that code has returned: the program goes on (or exits through its
// normal exit), nothing crashes, and the data files stay whole.
#include "AppFixture.h"
#include "HeldElsewhere.h"
#include "JobWindowsFixture.h"
#include "WindowAccess.h"
#include "accounting/Markpaid.h"
#include "app/DispatchWindows.h"
#include "app/JobWindows.h"
#include "app/KVTMenu.h"
#include "app/KVTTargets.h"
#include "app/PaymentWindows.h"
#include "data/SqliteDb.h"
#include "dispatch/Dispatch.h"
#include "jobs/EditJob.h"
#include "jobs/JobOpeners.h"
#include "platform/EndProgram.h"
#include "platform/HeldCloses.h"
#include "shared/HeldFileWait.h"
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace {

// A step of a window that waits for a held file, started from a window
// event as the person starts it.
struct WaitingPath {
    const char *name;
    const char *heldFile;
    // Before the file is held: what must be open already.
    std::function<void(KVTMenu &)> before;
    // Starts the step that waits; returns at once.
    std::function<void(KVTMenu &)> start;
    // The window whose code waits.
    std::function<QWidget *()> window;
};

const WaitingPath Paths[] = {
    {"the dispatch board's Full Refresh", "Dests.kv3",
     [](KVTMenu &) {
         Dispatch::OpenFromMenu();
         WindowAccess::Instance<Dispatch>()->tmrRefreshChanges->stop();
     },
     [](KVTMenu &) { WindowAccess::Instance<Dispatch>()->cmdFullRefresh->click(); },
     []() -> QWidget * { return WindowAccess::Instance<Dispatch>(); }},
    {"the job editor's opening", "Jobs.kv3", [](KVTMenu &) {},
     [](KVTMenu &) { KVTTargets::LoadEditJob(11, 3, 1); },
     []() -> QWidget * { return WindowAccess::Instance<EditJob>(); }},
    {"Mark Invoices Paid's load", "Invoices.kv3", [](KVTMenu &menu) { menu.mAccount_Click(30); },
     [](KVTMenu &menu) { menu.mAccount_Click(30); },
     []() -> QWidget * { return WindowAccess::Current<Markpaid>(); }},
};

// What the person does 1.5 s into the wait.
enum class Action { CloseTheWindow, ExitFromTheMainMenu };

struct WaitCase {
    const WaitingPath *path;
    Action action;
};

void PrintTo(const WaitCase &c, std::ostream *os) {
    *os << c.path->name
        << (c.action == Action::CloseTheWindow ? ", the window closed" : ", exit from the menu");
}

std::string CaseName(const ::testing::TestParamInfo<WaitCase> &info) {
    std::string name = info.param.path->name;
    name += info.param.action == Action::CloseTheWindow ? " close" : " exit";
    for (char &c : name)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

std::vector<WaitCase> AllCases() {
    std::vector<WaitCase> cases;
    for (const WaitingPath &p : Paths)
        for (Action a : {Action::CloseTheWindow, Action::ExitFromTheMainMenu})
            cases.push_back({&p, a});
    return cases;
}

struct WaitingWindowCloseTest : CreatedDataTest, ::testing::WithParamInterface<WaitCase> {
    void SetUp() override {
        CreatedDataTest::SetUp();
        JobWindowsFixture::LinkAndStoreJobEleven(dataPath);
        SqliteDb::Open(dataPath + "Invoices.kv3")
            ->Exec("INSERT INTO Invoice (SerialNumber, ClientNumber, Total, UnPaid, "
                   "ChangeNumber) VALUES (501, 1, 25.5, -1, 1)");
        FormUtilsShared::ShowHeldFileWaitsEverywhere();
    }
    void TearDown() override {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        HeldFile::ShowsWait::SetDefault(nullptr, nullptr);
        JobWindowsFixture::ForgetJobWindowWiring();
        CreatedDataTest::TearDown();
    }

    // Runs window events, as the program's loop does, until done or 30 s.
    static void RunUntil(const std::function<bool()> &done) {
        QDeadlineTimer deadline(30000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    QString IntegrityOf(const QString &file) {
        return SqliteDb::Open(dataPath + file)->Scalar("PRAGMA integrity_check").ToText();
    }
};

TEST_P(WaitingWindowCloseTest, TheCloseIsCarriedOutOnceTheWaitingCodeHasReturned) {
    const WaitingPath &path = *GetParam().path;
    KVTMenu menu;
    JobWindows::Wire(menu);
    DispatchWindows::Wire(menu);
    PaymentWindows::Wire(menu);
    menu.EnableMenus(true);
    KVTGlobals::MainForm = &menu;
    menu.show();
    path.before(menu);
    // Every try of the wait is short; the rule is the same.
    MSAccessLayerShared::OpenJetConnection(MSAccessLayerShared::LinkedDBConnection(),
                                           MSAccessLayerShared::LinkedDBPath());
    MSAccessLayerShared::LinkedDBConnection()->SetBusyTimeout(200);
    dialogs->answers.clear();

    HeldElsewhere held(QV_FILE_HOLD_WORKER, dataPath, path.heldFile, "hold-exclusive");
    held.ReleaseAfter(3500);
    bool started = false, returned = false, heldWhileWaiting = false;
    QPointer<QWidget> window;
    QTimer::singleShot(0, [&] {
        started = true;
        try {
            path.start(menu);
        } catch (const ProgramEnded &e) {
            ADD_FAILURE() << "the program ended: " << e.Text.toStdString();
        }
        returned = true;
    });
    // 1.5 s into the wait, from the wait's own window events.
    QTimer::singleShot(1500, [&] {
        window = path.window();
        ASSERT_TRUE(window) << "no window waits";
        if (GetParam().action == Action::CloseTheWindow)
            window->close();
        else
            menu.close();
        heldWhileWaiting = !returned && HeldCloses::HeldCount() > 0;
    });
    RunUntil([&] { return returned; });
    ASSERT_TRUE(started);
    ASSERT_TRUE(returned) << "the waiting code never returned";
    EXPECT_TRUE(heldWhileWaiting) << "the close went through during the wait";
    // Carried out once the code has returned.
    RunUntil([&] { return !window || !window->isVisible(); });
    EXPECT_TRUE(!window || !window->isVisible()) << "the close was never carried out";
    if (GetParam().action == Action::ExitFromTheMainMenu) {
        RunUntil([&] { return !menu.isVisible(); });
        EXPECT_FALSE(menu.isVisible()) << "the exit was never carried out";
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    held.Release();
    for (const char *file : {"Jobs.kv3", "Dests.kv3", "Invoices.kv3", "ChgNums.kv3"})
        EXPECT_EQ(IntegrityOf(file), "ok") << file;
    for (const auto &p : dialogs->prompts)
        EXPECT_FALSE(p.text.contains("Error")) << p.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Paths, WaitingWindowCloseTest, ::testing::ValuesIn(AllCases()), CaseName);

} // namespace
