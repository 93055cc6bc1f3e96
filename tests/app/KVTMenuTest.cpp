/*
 * Exercises the main menu window: which entries it has, when they are enabled, what the commands
 * behind them do, and the minute timer that raises the stall alert. Commands are run either by
 * triggering an entry's action or by calling its menu's click method with the entry's index. The
 * scripted dialogs stand between the commands and the user: input texts and answers are queued
 * before a command, and the prompts it raised are read afterwards. Hooks that a test puts into
 * KVTTargets capture its local variables by reference, so they are taken out again before the test
 * ends.
 */
#include "app/KVTMenu.h"
#include "AppFixture.h"
#include "app/KVTGeneral.h"
#include "app/KVTTargets.h"
#include "data/sfrmCalcC2.h"
#include "platform/DataError.h"
#include "platform/Value.h"
#include "shared/SharedFormats.h"
#include "shared/SharedSubs.h"
#include "shared/frmEditText.h"
#include "shared/frmReleaseNotes.h"
#include "shared/sfrmPrinterSetup.h"
#include "shared/sfrmWatchForms.h"
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

TEST(KVTMenu, HasSixDisabledTopMenus) {
    KVTMenu w;
    w.show();
    EXPECT_EQ(w.windowTitle(), "Quorvane");
    const char *captions[] = {"&Jobs", "&Lookups", "&Accounting", "&Setup", "&Utilities", "&Help"};
    for (int i = 0; i < 6; ++i) {
        // Top menus are named by position times ten: i = 0 finds mMainMenu_10 and i = 5 finds
        // mMainMenu_60. The same numbers select a menu in mMainMenu() and MenuItem() further down.
        auto *m = w.findChild<QMenu *>(QString("mMainMenu_%1").arg((i + 1) * 10));
        ASSERT_NE(m, nullptr) << i;
        EXPECT_EQ(m->title(), captions[i]);
        // The menu's own action carries its state in the menu bar. EnableMenus(true) has not been
        // called here, so none of the six may be opened yet.
        EXPECT_FALSE(m->menuAction()->isEnabled());
    }
    // The division leaves no remainder: the window must be 336 wide.
    EXPECT_EQ(w.width(), 5040 / 15);
}

TEST(KVTMenu, EveryEntryWithItsIndexCaptionAndShortcut) {
    KVTMenu w;
    struct Item {
        const char *name;
        const char *caption;
        // An empty {} in the table becomes an empty key sequence, so those rows check that the
        // entry has no shortcut at all.
        QKeySequence shortcut;
    } items[] = {
        {"mJob_10", "&Add a New Job", QKeySequence(Qt::Key_F2)},
        {"mJob_20", "Add a Similar Job", QKeySequence(Qt::Key_F3)},
        {"mJob_30", "&Edit Existing Job", QKeySequence(Qt::Key_F4)},
        {"mJob_34", "Edit Existing Job by &Confirmation Number", {}},
        {"mJob_50", "&Dispatch Screen", QKeySequence(Qt::SHIFT | Qt::Key_F4)},
        {"mJob_55", "External (Web) Jobs List", QKeySequence(Qt::CTRL | Qt::Key_F4)},
        {"mJob_90", "E&xit KVT", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"mLookup_100", "Review Client's &Jobs", {}},
        {"mAccount_170", "Client Checks Report", {}},
        {"mSetup_150", "&Edit Licensee Data", {}},
        {"mUtil_70", "Special &Functions", QKeySequence(Qt::Key_F12)},
        {"mHelp_100", "About KVT", {}},
    };
    for (const Item &i : items) {
        // Looked up by object name, so this loop does not depend on an entry's place; the order is
        // checked separately below.
        auto *a = w.findChild<QAction *>(i.name);
        ASSERT_NE(a, nullptr) << i.name;
        EXPECT_EQ(a->text(), i.caption) << i.name;
        EXPECT_EQ(a->shortcut(), i.shortcut) << i.name;
        // Shortcuts work from anywhere in the window, the menus closed.
        if (!i.shortcut.isEmpty()) {
            EXPECT_TRUE(w.actions().contains(a)) << i.name;
        }
    }
    // Items and separators of each menu, in order.
    auto layout = [&](int menu) {
        // Flattens a menu into one string, with a dash for each separator, so that a single
        // comparison catches a missing, an added and a moved entry alike.
        QStringList out;
        for (QAction *a : w.mMainMenu(menu)->actions())
            out << (a->isSeparator() ? "-" : a->objectName());
        return out.join(" ");
    };
    // The number in a name is the index used by the commands: mUtil_70 is MenuItem(50, 70) and is
    // run by mUtil_Click(70). Renumbering an entry therefore breaks its callers as well as this
    // list.
    EXPECT_EQ(layout(10),
              "mJob_10 mJob_20 mJob_30 mJob_34 - mJob_40 mJob_43 - mJob_50 mJob_55 - mJob_90");
    EXPECT_EQ(layout(20), "mLookup_10 mLookup_20 mLookup_30 mLookup_40 mLookup_50 - mLookup_100");
    EXPECT_EQ(layout(30),
              "mAccount_30 mAccount_40 mAccount_50 mAccount_55 - mAccount_110 mAccount_115 "
              "mAccount_120 mAccount_150 mAccount_170");
    EXPECT_EQ(layout(40),
              "mSetup_10 mSetup_11 mSetup_12 mSetup_13 mSetup_14 - mSetup_40 mSetup_45 - mSetup_60 "
              "mSetup_70 mSetup_100 mSetup_110 mSetup_115 mSetup_120 - mSetup_150");
    EXPECT_EQ(layout(50), "mUtil_40 mUtil_50 mUtil_55 mUtil_60 mUtil_70 mUtil_140");
    EXPECT_EQ(layout(60), "mHelp_20 - mHelp_50 mHelp_60 - mHelp_100");
}

namespace {
using KVTMenuCommands = AppFolderTest;
}

// Two conditions must hold before an entry is enabled: the menus are switched on, and the entry
// has something to run. Entry 70 of menu 50 comes on with EnableMenus alone, whereas entry 30 of
// menu 30 also waits for WireMenuEntry.
TEST_F(KVTMenuCommands, EntriesStayDisabledUntilStartUpAndWiring) {
    KVTMenu w;
    int runs = 0;
    EXPECT_FALSE(w.MenuItem(50, 70)->isEnabled());
    w.EnableMenus(true);
    EXPECT_TRUE(w.MenuItem(50, 70)->isEnabled());
    EXPECT_FALSE(w.MenuItem(30, 30)->isEnabled());
    w.mAccount_Click(30); // nothing happens
    // An unwired entry is listed as its menu's name, its index and its quoted caption, mnemonic
    // ampersand included.
    EXPECT_TRUE(w.UnwiredMenuEntries().contains("mAccount 30 \"&Record Payments\""));
    // The menus are already on, so wiring must enable the entry at once, without a second
    // EnableMenus call.
    ASSERT_TRUE(w.WireMenuEntry(30, 30, [&] { ++runs; }));
    EXPECT_TRUE(w.MenuItem(30, 30)->isEnabled());
    w.MenuItem(30, 30)->trigger();
    EXPECT_EQ(runs, 1);
    // Wiring reports false when the index belongs to a separator or to nothing, so a mistyped
    // index can be noticed by the caller.
    EXPECT_FALSE(w.WireMenuEntry(30, 70, [] {})); // a separator
    EXPECT_FALSE(w.WireMenuEntry(30, 999, [] {}));
    w.EnableMenus(false);
    EXPECT_FALSE(w.MenuItem(30, 30)->isEnabled());
    // Calling the click method goes past the greyed-out action. The count must still be 1, so the
    // method itself has to hold back while the menus are off.
    w.mAccount_Click(30);
    EXPECT_EQ(runs, 1);
}

TEST_F(KVTMenuCommands, JobEntriesNeedTheJobEditor) {
    std::vector<std::tuple<int32_t, int16_t, int16_t>> calls;
    KVTMenu w;
    w.EnableMenus(true);
    EXPECT_FALSE(w.MenuItem(10, 10)->isEnabled());
    KVTTargets::LoadEditJob = [&](int32_t s, int16_t from, int16_t mode) {
        calls.emplace_back(s, from, mode);
    };
    // The job entries depend on the LoadEditJob hook instead of WireMenuEntry; this call brings
    // their enabled state up to date after the hook was set.
    w.RefreshMenuEntries();
    EXPECT_TRUE(w.MenuItem(10, 10)->isEnabled());

    w.mJob_Click(20); // nothing opened yet
    // Taken in order: the first text by entry 30, the other two by the two runs of entry 34.
    // "26-15" stands for serial 2026000015, that is 2026 times 1000000 plus 15.
    dialogs->texts = {"26-15", "12abc", "abc"};
    w.mJob_Click(30);
    // The same entry that was refused above now works, because entry 30 has opened a job in
    // between: it passes on serial 2026000015, with 2 as the last argument where entry 30 passed
    // 1.
    w.mJob_Click(20);
    // "12abc" counts as 12 by its leading digits. "abc" on the next run has none, so it ends in
    // the message and never reaches the editor.
    w.mJob_Click(34);
    w.mJob_Click(34);
    w.mJob_Click(10);
    // The hook writes into the local vector; left in place, it would reach a destroyed object in a
    // later test.
    KVTTargets::LoadEditJob = nullptr;
    EXPECT_EQ(dialogs->Messages(),
              QStringList({"You have to access a job before you can add a job like it.",
                           "Invalid Confirmation Number"}));
    using C = std::tuple<int32_t, int16_t, int16_t>;
    // Six clicks give four calls, since two ended in messages. A new job has no serial to start
    // from and passes -1.
    EXPECT_EQ(calls,
              (std::vector<C>{{2026000015, 3, 1}, {2026000015, 3, 2}, {12, 3, 7}, {-1, 3, 2}}));
}

TEST_F(KVTMenuCommands, SpecialFunctionsPromptRunsTheTrimmedName) {
    KVTMenu w;
    w.EnableMenus(true);
    dialogs->texts = {"  time on  ", "   "};
    w.mUtil_Click(70);
    w.mUtil_Click(70);
    // Two runs make three prompts: the first asks and acknowledges, while the second only asks,
    // because its text is blank once trimmed and is dropped without a message.
    ASSERT_EQ(dialogs->prompts.size(), 3u);
    EXPECT_EQ(dialogs->prompts[0].text, "Enter the Special Function requested:");
    EXPECT_EQ(dialogs->prompts[0].title, "Special Functions");
    EXPECT_EQ(dialogs->prompts[1].text, "TIMEON Accepted");
    EXPECT_EQ(dialogs->prompts[2].kind, ScriptedDialogs::Prompt::Input);
}

TEST_F(KVTMenuCommands, ADataErrorInACommandIsReportedNamingIt) {
    KVTMenu w;
    w.EnableMenus(true);
    // The exception must not leave mAccount_Click. It becomes one message built from the error
    // number, the entry's name and the error's own text.
    w.WireMenuEntry(30, 40, [] { throw DataError(3260, "Couldn't update; currently locked."); });
    w.mAccount_Click(40);
    EXPECT_EQ(dialogs->Messages(),
              QStringList({"Error 3260 in Edit Payments: Couldn't update; currently locked."}));
}

// The help line when one is set; without it, the About box's advice.
TEST_F(KVTMenuCommands, TutorialWarning) {
    struct Case {
        const char *setting;
        const char *line;
    } cases[] = {
        {"HelpPhone=(555) 010-0199",
         "have left it in.  Please call technical support at (555) 010-0199\r\nfor any questions"},
        {"HelpPhone=", "have left it in.  Please ask your system supervisor\r\nfor any questions"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting);
        WriteSettings({c.setting});
        // The scripted dialogs live for the whole test, so the first round's prompts must go
        // before prompts[0] can mean this round's warning.
        dialogs->prompts.clear();
        KVTMenu w;
        w.EnableMenus(true);
        w.mHelp_Click(20);
        ASSERT_FALSE(dialogs->prompts.empty());
        EXPECT_EQ(dialogs->prompts[0].title, "WARNING! KVT Tutorial Out of Date!");
        EXPECT_TRUE(dialogs->prompts[0].text.contains(c.line)) << dialogs->prompts[0].text.toStdString();
        // Without a phone number the whole phrase has to change; merely leaving the number out
        // would end the line with "support at".
        EXPECT_FALSE(dialogs->prompts[0].text.contains("support at\r\n"));
    }
}

// The stall alert, on a fixed clock: minute boundaries, strictly more than
// 15, at most one alert in 16 minutes, the first check alerting at once.
TEST(WspMonitorRule, MinuteBoundariesAndTheSixteenMinuteGap) {
    using WspMonitor::AlertDue;
    const double now = DayCount::FromParts(2026, 3, 4, 10, 16, 0);
    // The last update reaches AlertDue as text, and has to be readable as a date: the empty string
    // and "not a date" below give no alert.
    auto text = [](int h, int m, int s) {
        return SharedFormats::GeneralDate(DayCount::FromParts(2026, 3, 4, h, m, s));
    };
    EXPECT_TRUE(AlertDue(text(9, 59, 0), 0, now, false));
    EXPECT_TRUE(AlertDue(text(9, 59, 59), 0, now, false)); // 16 boundaries in 16:01
    EXPECT_FALSE(AlertDue(text(10, 1, 0), 0, now, false)); // exactly 15
    // 76 minutes old and still silent: a true last argument suppresses the alert whatever the age.
    EXPECT_FALSE(AlertDue(text(9, 0, 0), 0, now, true));
    EXPECT_FALSE(AlertDue("", 0, now, false));
    EXPECT_FALSE(AlertDue("not a date", 0, now, false));
    // The second argument is the time of the last alert, 0 when there was none. One shown at
    // 10:01:00, 15 minutes back, still blocks the next; one shown at 9:59:59 no longer does.
    const double lastAlert = DayCount::FromParts(2026, 3, 4, 10, 1, 0);
    EXPECT_FALSE(AlertDue(text(9, 0, 0), lastAlert, now, false));
    EXPECT_TRUE(AlertDue(text(9, 0, 0), DayCount::FromParts(2026, 3, 4, 9, 59, 59), now, false));
    // Counts turns of the minute, not elapsed time: only 15 minutes and 1 second pass here, but
    // the clock reaches a new minute 16 times, from 10:01 to 10:16.
    EXPECT_EQ(WspMonitor::MinuteBoundaries(DayCount::FromParts(2026, 3, 4, 10, 0, 59), now), 16);
}

TEST_F(KVTMenuCommands, MonitorReadsTheStatusFileAndRemembersTheAlert) {
    KVTGlobals::DataPath = dataPath;
    QDateTime clock(QDate(2026, 3, 4), QTime(10, 16), Qt::UTC);
    // The clock is read through a reference to the local variable, so adding seconds to it below
    // is all it takes to let time pass.
    Seams::SetClock([&] { return clock; });
    SharedSubs::SetStatusSetting("LastWSPUpdate", "3/4/2026 9:00:00 AM");
    QStringList shown;
    KVTTargets::ShowWspStatusAlert = [&](const QString &t) { shown << t; };
    KVTMenu w;
    // The ticks fall at 10:16, 10:31, 10:32 and 11:32. The first alerts, the second comes 15
    // minutes later and is held back, the third comes after 16 and alerts, and the last is
    // suppressed by the flag: two alerts in all.
    w.MinuteTimer_Timer();
    clock = clock.addSecs(15 * 60);
    w.MinuteTimer_Timer();
    clock = clock.addSecs(60);
    w.MinuteTimer_Timer();
    KVTGlobals::WspAlertSuppressed = true;
    clock = clock.addSecs(3600);
    w.MinuteTimer_Timer();
    KVTTargets::ShowWspStatusAlert = nullptr;
    const QString alert = "The last WSP Update was at 3/4/2026 9:00:00 AM.  Please check the "
                          "computer running the WSP "
                          "updates.";
    EXPECT_EQ(shown, QStringList({alert, alert}));
}

TEST_F(KVTMenuCommands, InvoiceMessageAndPrinterWindows) {
    KVTGlobals::DataPath = dataPath;
    DataSteps::CreateWorkspaces();
    DataSteps::CreateDatabases(0);
    // Stored under the keyword and index that the editor's labels must show below, which proves
    // that the menu entry opens this very text.
    sfrmCalcC2::SetDefault("Thank you.", "InvMessage", 1);
    KVTMenu w;
    w.EnableMenus(true);
    w.mSetup_Click(40);
    frmEditText *editor = nullptr;
    // The editor is searched among the top-level windows and must be visible, so that a hidden one
    // is not mistaken for it. The printer window below is found as a child of the menu instead.
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *e = qobject_cast<frmEditText *>(t); e && e->isVisible())
            editor = e;
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->StoredText(), "Thank you.");
    EXPECT_EQ(editor->lblTitle->text(), "Invoice Message");
    EXPECT_EQ(editor->lblDefaultKeyword->text(), "InvMessage");
    EXPECT_EQ(editor->lblDefaultIndex->text(), "1");
    EXPECT_EQ(editor->lblMaxLength->text(), "500");
    EXPECT_EQ(editor->lblMaxLines->text(), "10");
    editor->close();

    w.mSetup_Click(45);
    auto *setup = w.findChild<sfrmPrinterSetup *>();
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->fraSlot[0]->title(), "&Tickets");
    for (int i = 1; i < sfrmPrinterSetup::SlotCount; ++i)
        EXPECT_EQ(setup->fraSlot[size_t(i)]->title(), "Not Used");
    setup->close();
}

TEST_F(KVTMenuCommands, ReleaseNotesWindowListAndHelpSite) {
    KVTMenu w;
    w.EnableMenus(true);
    w.mUtil_Click(140);
    KVTGeneral::RunSpecialFunction("WATCH FORMS");
    bool notes = false, list = false;
    for (QWidget *t : QApplication::topLevelWidgets()) {
        // The cast gives null for windows of other classes, so each flag is raised only by a
        // visible window of its own kind, in whatever order they are listed.
        notes |= qobject_cast<frmReleaseNotes *>(t) && t->isVisible();
        list |= qobject_cast<sfrmWatchForms *>(t) && t->isVisible();
    }
    EXPECT_TRUE(notes);
    EXPECT_TRUE(list);
    w.mHelp_Click(50);
    EXPECT_EQ(
        dialogs->Messages(),
        QStringList({"No help site is set for this workstation (the HelpSite key of KVT.INI)."}));
}

namespace {
// A window that asks before it closes, as the job editor does while it
// holds unsaved changes.
struct AsksBeforeClosing : QWidget {
    void closeEvent(QCloseEvent *e) override {
        // Ignoring the event makes close() return false and leaves the window up; that refusal is
        // what the exit has to respect.
        if (Dialogs::MsgBox("Abandon Changes?", Msg::YesNo | Msg::Question) == Msg::No)
            e->ignore();
        else
            e->accept();
    }
};
} // namespace

TEST_F(KVTMenuCommands, ExitAnsweredNoByAnOpenEditorKeepsTheProgramRunning) {
    KVTMenu w;
    w.EnableMenus(true);
    w.show();
    KVTGlobals::MainForm = &w;
    AsksBeforeClosing editor;
    editor.show();
    // Queued for the question the editor asks when the exit tries to close it.
    dialogs->answers = {Msg::No};
    w.MenuItem(10, 90)->trigger(); // Exit KVT (Ctrl+X)
    EXPECT_EQ(dialogs->Last().text, "Abandon Changes?");
    EXPECT_TRUE(editor.isVisible());
    EXPECT_TRUE(w.isVisible());
    // A refused exit must leave the global pointer alone too, since the program goes on using its
    // main window.
    EXPECT_EQ(KVTGlobals::MainForm, &w);

    dialogs->answers = {Msg::Yes};
    // Closing the main window directly puts the same question to the editor. With Yes it goes
    // through, the editor closes with it, and the global pointer is cleared.
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(KVTGlobals::MainForm, nullptr);
    TakeTheExitsQuit();
}
