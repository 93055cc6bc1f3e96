// A window asked for again while a step of its own waits on a data file
// another workstation holds, or while another window's step waits: the
// request is carried out once that step has returned, on the window it was
// aimed at, or the person is told in the window's own words; never taken
// over inside the step, never lost without a word. The person's keys and
// clicks given to the main menu meanwhile are the menu's, not refused as if
// they were aimed at the window that waits.
#include "HeldElsewhere.h"
#include "OtherWindowsStep.h"
#include "ProgramWindows.h"
#include "Typist.h"
#include "WindowAccess.h"
#include "data/HeldFile.h"
#include "masterdata/GetAnySearch.h"
#include "platform/WindowSteps.h"
#include "shared/HeldFileWait.h"
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

constexpr int32_t Dorset = 61, Varga = 62;

struct WindowAskedAgainTest : ProgramWindows::ProgramWindowsTest {
    void SetUp() override {
        ProgramWindows::ProgramWindowsTest::SetUp();
        StartProgram();
        SqliteDb::Open(dataPath + "Clients.kv3")
            ->Execute("INSERT INTO Client (SerialNumber, FirmName) VALUES (?, 'Dorset Freight'), "
                      "(?, 'Varga Textiles'), (40, 'Acme Legal Services of Springfield')",
                      {Value::Long(Dorset), Value::Long(Varga)});
        SqliteDb::Open(dataPath + "ExternalJobs.kv3")
            ->Execute("INSERT INTO ExternalJob (SerialNumber, ClientNumber, PriorityNumber) "
                      "VALUES (900, 40, 1)");
        FormUtilsShared::ShowHeldFileWaitsEverywhere();
        dialogs->answers.assign(20, Msg::Yes);
    }
    void TearDown() override {
        HeldFile::ShowsWait::SetDefault(nullptr, nullptr);
        ProgramWindows::ProgramWindowsTest::TearDown();
    }

    // The messages told, less the questions whether to keep trying.
    QStringList Told() {
        QStringList told;
        for (const QString &m : dialogs->Messages())
            if (!m.endsWith("keep trying?"))
                told << m;
        return told;
    }

    // Runs Step with File held by another workstation (Mode). Once a step
    // of the window Waits gives waits for it, Meanwhile runs, from a timer
    // of a window of its own, as the person's or another window's step;
    // then the file is let go. False when the step never waited.
    bool DuringTheWait(const QString &File, const QString &Mode,
                       const std::function<QWidget *()> &Waits, const std::function<void()> &Step,
                       const std::function<void()> &Meanwhile) {
        HeldElsewhere held(QV_FILE_HOLD_WORKER, dataPath, File, Mode);
        const OtherWindowsStep other(
            [&] {
                QWidget *waits = Waits();
                return waits && WindowSteps::StepWaits(waits);
            },
            [&] {
                Meanwhile();
                held.Release();
            });
        Step();
        EXPECT_TRUE(Typist::Until([&] { return other.Ran(); })) << "the step never waited";
        return other.Ran();
    }

    // The person turns to the main menu, as a click on it does.
    void ToTheMenu() {
        Typist::Activate(menu.get());
        menu->setFocus();
    }

    template <class W> static int OpenOf() {
        int open = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            open += qobject_cast<W *>(w) != nullptr && w->isVisible();
        return open;
    }
};

// The board, the list of web-entered jobs, the Licensee Data editor and
// the two defaults windows, asked for from the main menu while they load (their file held): the
// menu takes the person's second request, and once the load is over the window answers it as it
// does when it is open: in its own words where it has them, else by coming to the front. The wait
// says nothing of input not taken.
TEST_F(WindowAskedAgainTest, AWindowAskedForAgainWhileItLoadsAnswersInItsOwnWords) {
    const struct Case {
        const char *name;
        const char *held;
        int menu, index;
        std::function<QWidget *()> window;
        std::function<void()> askAgain; // the person's keys to the main menu
        std::function<int()> open;      // how many such windows are shown
        QStringList told;
    } cases[] = {
        {"the dispatch board",
         "Jobs.kv3",
         10,
         50,
         [] { return WindowAccess::Instance<Dispatch>(); },
         [] { Typist::Key(Qt::Key_F4, Qt::ShiftModifier); },
         &OpenOf<Dispatch>,
         {"The Dispatch Window is already in use.  You must close it first."}},
        {"the web-entered jobs",
         "ExternalJobs.kv3",
         10,
         55,
         [] { return WindowAccess::Instance<frmExternalJobList>(); },
         [] { Typist::Key(Qt::Key_F4, Qt::ControlModifier); },
         &OpenOf<frmExternalJobList>,
         {}},
        {"the Licensee Data",
         "Defaults.kv3",
         40,
         150,
         [] { return WindowAccess::Instance<frmOwnerDat>(); },
         [] {
             Typist::Chord(Qt::AltModifier, u's');
             Typist::Text(QStringLiteral("e"));
         },
         &OpenOf<frmOwnerDat>,
         {"You're already editing the Licensee Data!"}},
        {"the tax defaults",
         "Defaults.kv3",
         40,
         115,
         [] { return WindowAccess::Current<frmEditTaxDefaults>(); },
         [this] { menu->MenuItem(40, 115)->trigger(); },
         &OpenOf<frmEditTaxDefaults>,
         {}},
        {"the job default sales items",
         "Defaults.kv3",
         40,
         120,
         [] { return WindowAccess::Current<frmEditPriceDefaults>(); },
         [this] { menu->MenuItem(40, 120)->trigger(); },
         &OpenOf<frmEditPriceDefaults>,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs->prompts.clear();
        const int refusals = WindowSteps::Refusals();
        int refused = 0;
        ToTheMenu();
        DuringTheWait(
            c.held, "hold-exclusive", c.window,
            [&] {
                // The person's first request: the menu's command, as the
                // main window's event.
                QMetaObject::invokeMethod(
                    menu.get(), [&] { menu->MenuItem(c.menu, c.index)->trigger(); },
                    Qt::QueuedConnection);
            },
            [&] {
                ToTheMenu();
                c.askAgain();
                refused = WindowSteps::Refusals() - refusals;
            });
        EXPECT_EQ(refused, 0) << "the menu refused the second request";
        EXPECT_TRUE(Typist::Until([&] { return c.open() == 1 && Told() == c.told; }))
            << Told().join(" | ").toStdString();
        // The second request, held for after the load, has been answered.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(c.open(), 1);
        EXPECT_EQ(Told(), c.told) << Told().join(" | ").toStdString();
        if (QWidget *w = c.window())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The search the person types in for Setup waits for its list (Clients.kv3
// kept from readers), the Down arrow asking for the list of what was typed;
// meanwhile the job editor asks the one search window to find its client.
// The Setup search is not taken over: the job editor's find is told not
// started, and Enter in the search opens the client editor on the client
// found, as Setup asked.
TEST_F(WindowAskedAgainTest, TheSearchTypedInIsNotTakenOverByAnotherWindowsFind) {
    menu->MenuItem(40, 10)->trigger();
    QPointer<GetAny> search = WindowAccess::Instance<GetAny>();
    ASSERT_TRUE(search);
    ASSERT_TRUE(Typist::Open(search, search->Text1[0]));
    Typist::Text(QStringLiteral("Do"));
    dialogs->prompts.clear();
    DuringTheWait(
        "Clients.kv3", "hold-exclusive", [&] { return search.data(); },
        [] { Typist::Press(Qt::Key_Down); }, [] { StartEdit::StartFind(105, 4, 0); });
    const QString notStarted = GetAnySearch::InUseText({105, 2, 0}, {105, 4, 0});
    EXPECT_TRUE(Typist::Until([&] { return Told().contains(notStarted); }))
        << Told().join(" | ").toStdString();
    ASSERT_TRUE(search);
    EXPECT_EQ(search->HoldFromWhere->text(), "2");
    ASSERT_TRUE(Typist::Open(search, search->Text1[0]));
    Typist::Press(Qt::Key_Return);
    EXPECT_TRUE(Typist::Until([] {
        frmEditClient *editor = WindowAccess::Current<frmEditClient>();
        return editor && editor->isVisible() && editor->txtFirmName->text() == "Dorset Freight";
    })) << "the client editor Setup asked for never opened";
    EXPECT_EQ(Told(), QStringList{notStarted}) << Told().join(" | ").toStdString();
}

// Setup > Add/Edit Client chosen, and a name and Enter typed at once, while
// the client editor's save waits (Clients.kv3 held for a write): the keys
// reach the search once it opens, and Enter takes the client typed.
TEST_F(WindowAskedAgainTest, KeysTypedAfterAMenuCommandDuringAnotherWindowsWaitReachItsWindow) {
    StartEdit::EditClient(40, 2);
    frmEditClient *editor = WindowAccess::Current<frmEditClient>();
    ASSERT_NE(editor, nullptr);
    editor->txtFirmName->setText(editor->txtFirmName->text() + " Inc");
    dialogs->prompts.clear();
    DuringTheWait(
        "Clients.kv3", "hold", [&] { return static_cast<QWidget *>(editor); },
        [&] { QTest::mouseClick(editor->cmdAccept, Qt::LeftButton); },
        [this] {
            ToTheMenu();
            Typist::Chord(Qt::AltModifier, u's');
            Typist::TypeAhead(QStringLiteral("cVarga"));
            Typist::TypeAhead(Qt::Key_Return, Qt::NoModifier);
        });
    EXPECT_TRUE(Typist::Until([] {
        frmEditClient *opened = WindowAccess::Current<frmEditClient>();
        return opened && opened->isVisible() && opened->txtFirmName->text() == "Varga Textiles";
    })) << "the typed client was not opened; told: "
        << Told().join(" | ").toStdString();
}

} // namespace
