// Keys typed at once after the key that opens the job editor reach the box
// the editor opens in, whole and in order, and none reaches the window it
// was opened from: the window system holds them, addressed to that window,
// while the program is busy opening the editor behind its "Loading Data"
// wait window, whose Cancel a typed Enter or Esc would press. So do the
// keys typed after a button's access key (Alt+A on "&Add Job"), whose
// press opens the editor.
#include "AppFixture.h"
#include "HeldElsewhere.h"
#include "JobWindowsFixture.h"
#include "ProgramWindows.h"
#include "Typist.h"
#include "WindowAccess.h"
#include "app/DispatchWindows.h"
#include "app/JobWindows.h"
#include "app/KVTMenu.h"
#include "app/KVTTargets.h"
#include "data/SqliteDb.h"
#include "dispatch/Dispatch.h"
#include "dispatch/frmSchedJobs.h"
#include "jobs/EditJob.h"
#include "jobs/JobOpeners.h"
#include "masterdata/frmEditClient.h"
#include "platform/Grid.h"
#include "platform/WindowSteps.h"
#include "shared/HeldFileWait.h"
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QTimer>
#include <optional>

using JobEditorOpeningKeysTest = CreatedDataTest;

namespace {
// The texts of the keys that reach any control of a window.
struct KeysReaching : QObject {
    QWidget *window;
    QStringList texts;
    explicit KeysReaching(QWidget *w) : window(w) { qApp->installEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::KeyPress && o->isWidgetType() &&
            static_cast<QWidget *>(o)->window() == window)
            texts << static_cast<QKeyEvent *>(e)->text();
        return false;
    }
};
} // namespace

TEST_F(JobEditorOpeningKeysTest, ANameTypedAsTheEditorOpensIsTheRequesterItOpensWith) {
    // A stored job and a scheduled job with no requester yet: the editor
    // opens them in the requester box, as it does a new job.
    JobWindowsFixture::LinkAndStoreJobEleven(dataPath);
    SqliteDb::Open(dataPath + "SchdJobs.kv3")
        ->Exec("INSERT INTO ScheduledJob (SerialNumber, Active, PriorityNumber, ChangeNumber) "
               "VALUES (21, -1, 1, 1)");
    KVTMenu menu;
    JobWindows::Wire(menu);
    DispatchWindows::Wire(menu);
    menu.EnableMenus(true);
    KVTGlobals::MainForm = &menu;
    struct Case {
        const char *name;
        std::function<QWidget *()> opener; // shown, with the focus where the key opens the editor
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *caption; // the editor's
    };
    auto board = []() -> QWidget * {
        Dispatch::OpenFromMenu();
        Dispatch *b = WindowAccess::Instance<Dispatch>();
        b->tmrRefreshChanges->stop();
        b->vsfgJobs->SetRow(1);
        b->vsfgJobs->setFocus();
        return b;
    };
    auto scheduled = []() -> QWidget * {
        frmSchedJobs::LoadJobs();
        frmSchedJobs *list = WindowAccess::Instance<frmSchedJobs>();
        list->vsfgJobs->SetRow(1);
        list->vsfgJobs->setFocus();
        return list;
    };
    auto mainMenu = [&menu]() -> QWidget * {
        KVTGlobals::LastJobSerialNumber = 11;
        return &menu;
    };
    const Case cases[] = {
        {"main menu, Add a New Job", mainMenu, Qt::Key_F2, {}, "Add a New Job"},
        {"main menu, Add a Similar Job", mainMenu, Qt::Key_F3, {}, "Add a Similar Job"},
        {"dispatch board, Add Job", board, Qt::Key_F2, {}, "Add a New Job"},
        {"dispatch board, Edit Job", board, Qt::Key_F4, {}, "Edit Job 11"},
        {"dispatch board, Add Job's access key", board, Qt::Key_A, Qt::AltModifier,
         "Add a New Job"},
        {"dispatch board, Edit Job's access key", board, Qt::Key_E, Qt::AltModifier, "Edit Job 11"},
        {"scheduled list, Add Scheduled Job's access key", scheduled, Qt::Key_A, Qt::AltModifier,
         "Add a New Scheduled Job"},
        {"scheduled list, Edit Scheduled Job's access key", scheduled, Qt::Key_E, Qt::AltModifier,
         "Edit Scheduled Job 21"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget *opener = c.opener();
        ASSERT_TRUE(Typist::Open(opener, opener->focusWidget()));
        KeysReaching reachingOpener(opener);
        // The opening key and the name, typed faster than the editor opens:
        // all of them wait for the program, addressed to the opener.
        Typist::TypeAhead(c.key, c.modifiers);
        Typist::TypeAhead("Quentin Hale Bracken");
        Typist::Until([] {
            EditJob *opened = WindowAccess::Instance<EditJob>();
            return opened && opened->isVisible() &&
                   opened->txtRequester->text() == "Quentin Hale Bracken";
        });
        EditJob *editor = WindowAccess::Instance<EditJob>();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->windowTitle(), c.caption);
        EXPECT_EQ(editor->txtRequester->text().toStdString(), "Quentin Hale Bracken");
        EXPECT_EQ(reachingOpener.texts.join(QString()).toStdString(), "");
        editor->State.JobChanged = false;
        editor->cmdCancel_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(WindowAccess::Instance<EditJob>(), nullptr);
    }
    if (Dispatch *b = WindowAccess::Instance<Dispatch>())
        b->close();
    if (frmSchedJobs *list = WindowAccess::Instance<frmSchedJobs>())
        list->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    JobWindowsFixture::ForgetJobWindowWiring();
}

// The dispatch board's Edit Job while another workstation keeps readers out
// of Jobs.kv3: the job's load waits, and the person goes to an open search
// and types there, a name in its box or Add New (Alt+A) and a name at once.
// The keys land where they are typed, the name in the box or in the editor
// the search opens, and none of them reaches the job editor once it opens.
struct KeysTypedDuringAWaitTest : ProgramWindows::ProgramWindowsTest {
    void TearDown() override {
        ProgramWindowsTest::TearDown();
        // The program's start wired the job windows to the main menu.
        JobWindowsFixture::ForgetJobWindowWiring();
    }
};

TEST_F(KeysTypedDuringAWaitTest, KeysTypedInASearchWhileTheBoardsJobLoadWaitsLandThere) {
    StartProgram();
    ProgramWindows::StoreOneJobOnTheBoard();
    FormUtilsShared::ShowHeldFileWaitsEverywhere();
    const auto waitsShown = qScopeGuard([] { HeldFile::ShowsWait::SetDefault(nullptr, nullptr); });
    struct Case {
        const char *name;
        int16_t table;
        bool addNew; // Alt+A first
        const char *typed;
        std::function<QString(GetAny *)> landed; // where the name should be
    };
    const auto searchBox = [](GetAny *search) {
        return search ? search->Text1[search->ActiveSearchBox()]->text() : QString();
    };
    const auto clientEditor = [](GetAny *) {
        const frmEditClient *editor = WindowAccess::Current<frmEditClient>();
        return editor && editor->isVisible() ? editor->txtFirmName->text() : QString();
    };
    const Case cases[] = {
        {"a name in the driver search", 106, false, "Chidi Okonkwo Barrington of Northgate IL",
         searchBox},
        {"a name in the client search", 105, false, "Acme Legal Serv", searchBox},
        {"Add New in the client search and a name", 105, true, "Pellucid Optics", clientEditor},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        menu->MenuItem(10, 50)->trigger();
        Dispatch *board = WindowAccess::Instance<Dispatch>();
        ASSERT_TRUE(board);
        board->tmrRefreshChanges->stop();
        ASSERT_EQ(board->vsfgJobs->Rows(), 2);
        board->vsfgJobs->SetRow(1);
        StartEdit::StartFind(c.table, 2, 0);
        QPointer<GetAny> search = WindowAccess::Instance<GetAny>();
        ASSERT_TRUE(search);
        ASSERT_TRUE(Typist::Open(search, search->Text1[search->ActiveSearchBox()]));
        const QString typed = QString::fromLatin1(c.typed);
        std::optional<KeysReaching> reachingEditor;
        QString during;
        bool returned = false;
        {
            HeldElsewhere held(QV_FILE_HOLD_WORKER, dataPath, "Jobs.kv3", "hold-exclusive");
            // A timer of no window: it ticks during the wait, as the person's
            // keys at the search come.
            QTimer person;
            person.setInterval(20);
            QObject::connect(&person, &QTimer::timeout, [&] {
                if (!WindowSteps::WaitingWindow())
                    return;
                person.stop();
                reachingEditor.emplace(WindowAccess::Instance<EditJob>());
                // The person clicks the search: its box has the keyboard.
                Typist::Open(search, search->Text1[search->ActiveSearchBox()]);
                if (c.addNew)
                    Typist::Chord(Qt::AltModifier, 'a');
                Typist::Text(typed);
                Typist::Until([&] { return c.landed(search) == typed; });
                during = c.landed(search);
                held.Release();
            });
            person.start();
            Typist::ClickFromTheLoop(board->cmdEditJob, returned);
            EXPECT_TRUE(Typist::Until([&] { return returned; }))
                << "the board's Edit Job never returned";
            EXPECT_FALSE(person.isActive()) << "the job's load never waited";
        }
        EditJob *editor = WindowAccess::Instance<EditJob>();
        ASSERT_TRUE(editor && editor->isVisible()) << "the job editor did not open after the wait";
        EXPECT_EQ(during.toStdString(), c.typed) << "the keys did not land as they were typed";
        EXPECT_EQ(c.landed(search).toStdString(), c.typed);
        ASSERT_TRUE(reachingEditor);
        EXPECT_EQ(reachingEditor->texts.join(QString()).toStdString(), "");
        editor->State.JobChanged = false;
        editor->cmdCancel_Click();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != menu.get())
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The client editor chosen in its search (Enter on Pellucid Optics) waits on
// Clients.kv3, which another workstation keeps readers out of; meanwhile the
// person goes to the job editor and types its requester. Once the file is
// let go the client editor opens, and what the person goes on typing in the
// job editor, which the window system still gives it, lands there, not in
// the window that has just opened.
TEST_F(KeysTypedDuringAWaitTest, KeysTypedInTheJobEditorAsAClientEditorOpensAfterItsWaitLandThere) {
    StartProgram();
    SqliteDb::Open(dataPath + "Clients.kv3")
        ->Execute("INSERT INTO Client (SerialNumber, FirmName) VALUES (63, 'Pellucid Optics')");
    FormUtilsShared::ShowHeldFileWaitsEverywhere();
    const auto waitsShown = qScopeGuard([] { HeldFile::ShowsWait::SetDefault(nullptr, nullptr); });
    EditJob::Launch(-1, 3, 2);
    EditJob *jobEditor = WindowAccess::Instance<EditJob>();
    ASSERT_TRUE(jobEditor);
    StartEdit::StartFind(105, 2, 0);
    GetAny *search = WindowAccess::Instance<GetAny>();
    ASSERT_TRUE(search);
    ASSERT_TRUE(Typist::Open(search, search->Text1[search->ActiveSearchBox()]));
    Typist::Text("Pellucid");
    ASSERT_TRUE(Typist::Until([&] {
        return !search->SearchPending() && search->vsFlexGrid1->Rows() > 1 &&
               search->vsFlexGrid1->TextMatrix(1, 1) == "Pellucid Optics";
    }));
    std::optional<HeldElsewhere> held;
    held.emplace(QV_FILE_HOLD_WORKER, dataPath, "Clients.kv3", "hold-exclusive");
    const auto letGo = qScopeGuard([&] { held.reset(); });
    // A timer of no window: it ticks during the wait, as the person's keys
    // at the job editor come, and once the client editor has opened.
    QTimer person;
    person.setInterval(20);
    bool atTheJobEditor = false, typed = false;
    QObject::connect(&person, &QTimer::timeout, [&] {
        if (!atTheJobEditor) {
            if (!WindowSteps::WaitingWindow())
                return;
            atTheJobEditor = true;
            Typist::Open(jobEditor, jobEditor->txtRequester);
            Typist::Text("Pat ");
            held.reset();
            return;
        }
        const frmEditClient *client = WindowAccess::Current<frmEditClient>();
        if (!client || !client->isVisible())
            return;
        person.stop();
        Typist::TextAt(jobEditor, "Okafor");
        typed = true;
    });
    person.start();
    QMetaObject::invokeMethod(
        search, [] { Typist::Enter(); }, Qt::QueuedConnection);
    ASSERT_TRUE(Typist::Until([&] { return typed; })) << "the client editor did not open";
    Typist::Settle();
    EXPECT_EQ(jobEditor->txtRequester->text().toStdString(), "Pat Okafor");
    EXPECT_EQ(WindowAccess::Current<frmEditClient>()->txtFirmName->text().toStdString(),
              "Pellucid Optics");
    jobEditor->State.JobChanged = false;
    jobEditor->cmdCancel_Click();
}
