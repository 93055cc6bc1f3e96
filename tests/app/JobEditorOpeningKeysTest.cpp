// Keys typed at once after the key that opens the job editor reach the box
// the editor opens in, whole and in order, and none reaches the window it
// was opened from: the window system holds them, addressed to that window,
// while the program is busy opening the editor behind its "Loading Data"
// wait window, whose Cancel a typed Enter or Esc would press. So do the
// keys typed after a button's access key (Alt+A on "&Add Job"), whose
// press opens the editor.
#include "AppFixture.h"
#include "JobWindowsFixture.h"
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
#include "platform/Grid.h"
#include <QLineEdit>
#include <QSet>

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
