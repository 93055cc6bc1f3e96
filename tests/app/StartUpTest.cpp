/*
 * Runs the main window's start-up and exit against the fixture's program and data folders. A test
 * puts KVT.INI and the data files into the state it needs, runs the load, the start-up timer or
 * the unload, and reads the outcome from KVTGlobals, the settings file, the scripted dialogs and
 * the window. The load comes first and settles the station identity; the timer handler then shows
 * the About box, settles the data folder and enables the menus. The handler is called directly, so
 * no test waits for the timer to fire.
 */
#include "app/StartUp.h"
#include "AppFixture.h"
#include "app/KVTGeneral.h"
#include "app/KVTMenu.h"
#include "app/KVTTargets.h"
#include "app/MainOne.h"
#include "data/KVTIndex.h"
#include "platform/DataError.h"
#include "platform/EndProgram.h"
#include "platform/Twips.h"
#include "shared/SharedSubs.h"
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <memory>

namespace {
using StartUpTest = AppFolderTest;
}

TEST_F(StartUpTest, StationNumberIsDrawnWhenNotOneToNinetyNineOrTooLong) {
    struct Case {
        const char *stored;
        // The length counts as well as the value: 07 is kept with its zero, while 007 is redrawn
        // although it also means 7. The 50 is the drawn number, which the fixture has to keep
        // repeatable.
        const char *station; // the station text afterwards
    } cases[] = {
        {"", "50"},    {"0", "50"}, {"100", "50"}, {"abc", "50"},
        {"007", "50"}, {"7", "7"},  {"07", "07"},  {"99", "99"},
    };
    for (const Case &c : cases) {
        WriteSettings({QString("StationNumber=") + c.stored});
        StartUp::FixWorkstationIdentity();
        // Read back from the settings, because a drawn number has to be stored or the station
        // would change its identity at the next start.
        EXPECT_EQ(SharedSubs::GetProgramSetting("StationNumber"), c.station) << c.stored;
        EXPECT_EQ(KVTGlobals::StationId, QString("S") + c.station) << c.stored;
        EXPECT_EQ(KVTGlobals::DbUserName, KVTGlobals::StationId);
    }
    QFile::remove(programDir.path() + "/KVT.INI");
    StartUp::FixWorkstationIdentity();
    EXPECT_EQ(KVTGlobals::StationId, "S50");
    // The two ends of the draw: 0.0 gives 01, padded to two digits, and a fraction just below 1
    // gives 99, not 100, which the check above would reject again.
    EXPECT_EQ(StartUp::DrawStationNumber(0.0), "01");
    EXPECT_EQ(StartUp::DrawStationNumber(0.999999), "99");
}

// 0.1 has no exact binary form, so text made after widening it to double could show stray digits
// such as 0.10000000149; 3.578125 is exact and must keep all its digits.
TEST(StartUpText, ElapsedSecondsInShortestSinglePrecisionForm) {
    EXPECT_EQ(StartUp::ElapsedText(3.578125f), "3.578125");
    EXPECT_EQ(StartUp::ElapsedText(0.0f), "0");
    EXPECT_EQ(StartUp::ElapsedText(0.1f), "0.1");
}

// A new workstation: no settings file, no data files. The folder dialog's
// answer is a folder that does not exist yet; the files are created there,
// a boot word switches logging to file on, and the menus come up.
TEST_F(StartUpTest, WholeStartUpOnANewWorkstation) {
    // Only boot words are stored, so station and folder still have to be found. The blanks around
    // the first word must not hide it, and the blank second one must not raise the
    // unknown-function box, which would be a third prompt below.
    WriteSettings({"BootFunction1= log to file ", "BootFunction2=   "});
    const QString folder = dataDir.path() + "/new/kvt/";
    dialogs->texts = {folder + "Jobs.kv3"};
    dialogs->answers = {Msg::Yes};
    // Has to exist before the timer handler runs, since the About box is modal and needs something
    // to close it.
    MessageBoxAnswerer about;

    std::unique_ptr<KVTMenu> menu(MainOne::Main());
    EXPECT_EQ(KVTGlobals::MainForm, menu.get());
    // Only the load has run so far: the menus stay disabled until the timer handler has got
    // through its steps.
    EXPECT_FALSE(menu->MenusEnabled());
    EXPECT_TRUE(menu->Timer1->isActive());
    EXPECT_EQ(KVTGlobals::StationId, "S50");
    EXPECT_TRUE(ReadSettings().contains("StationNumber=50"));
    menu->Timer1_Timer();

    ASSERT_EQ(about.texts.size(), 1);
    EXPECT_TRUE(about.texts[0].startsWith("KVT Version 3.4f\r\n\r\n"));
    EXPECT_TRUE(about.texts[0].contains("Machine Name: "));
    // The folder dialog and the question: no report follows, the new files
    // being valid.
    ASSERT_EQ(dialogs->prompts.size(), 2u) << dialogs->Messages().join("\n---\n").toStdString();
    EXPECT_EQ(dialogs->prompts[0].kind, ScriptedDialogs::Prompt::File);
    EXPECT_EQ(dialogs->prompts[0].deflt, KVTGeneral::DefaultDataFolder() + "Jobs.kv3");
    EXPECT_EQ(dialogs->prompts[1].text,
              "Data Files do not exist.  Would you like to create new empty Data Files now?");
    EXPECT_EQ(dialogs->prompts[1].style, Msg::Question | Msg::YesNo);

    EXPECT_EQ(KVTGlobals::DataPath, folder);
    EXPECT_TRUE(ReadSettings().contains("DataPath=" + folder));
    EXPECT_EQ(KVTGlobals::ImportPath, "");
    EXPECT_TRUE(QFileInfo::exists(folder + "Jobs.kv3"));
    EXPECT_TRUE(QFileInfo::exists(folder + "Defaults.kv3"));
    EXPECT_TRUE(QFileInfo::exists(programDir.path() + "/LinkedDB.kv3"));
    EXPECT_TRUE(KVTGlobals::LogToFile);
    // The new files were brought through every upgrade step and stamped.
    EXPECT_EQ(KVTIndex::GetDataVersion(), "3.4f");

    QFile log(folder + "MessageLog.txt");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    // The fraction is optional because a whole number of seconds is written without one, as 0 is.
    // The closing anchor requires the timing to be the last line logged.
    QRegularExpression timing(":  Startup Time = \\d+(\\.\\d+)?\"\r\n$");
    EXPECT_TRUE(timing.match(logged).hasMatch()) << logged.toStdString();

    EXPECT_TRUE(menu->MenusEnabled());
    for (QMenu *m : menu->TopMenus())
        EXPECT_TRUE(m->menuAction()->isEnabled()) << m->objectName().toStdString();
    EXPECT_EQ(menu->MinuteTimer->interval(), 60000);
    EXPECT_TRUE(menu->MinuteTimer->isActive());
    EXPECT_TRUE(menu->MenuItem(50, 70)->isEnabled());
    EXPECT_TRUE(menu->MenuItem(50, 40)->isEnabled()); // wired at program start
    // An entry whose window is not built yet stays disabled.
    for (const KVTMenu::MenuEntry &e : menu->MenuEntries())
        if (!e.action && e.caption != "-")
            EXPECT_FALSE(e.qaction->isEnabled()) << e.caption.toStdString();
    EXPECT_FALSE(KVTGeneral::UnwiredSpecialFunctions().contains("DLB"));
}

TEST_F(StartUpTest, StoredFoldersAreUsedAndNoFilesAreOfferedWhenTheyExist) {
    DataSteps::CreateWorkspaces();
    // Set before the files are made, since CreateDatabases is not handed the folder.
    KVTGlobals::DataPath = dataPath;
    DataSteps::CreateDatabases(0);
    WriteSettings({"StationNumber=7", "DataPath=" + dataPath, "ImportPath=" + dataPath + "imp/",
                   "StartupFunction3=nosuchword"});
    dialogs->prompts.clear();
    MessageBoxAnswerer about;
    KVTMenu menu;
    menu.Form_Load();
    menu.Timer1_Timer();
    EXPECT_EQ(about.texts.size(), 1);
    EXPECT_EQ(KVTGlobals::StationId, "S7");
    EXPECT_EQ(KVTGlobals::ImportPath, dataPath + "imp/");
    // The whole list is compared: an unknown start-up word costs one box and does not stop
    // start-up, and neither a creation question nor a validation report may appear beside it.
    EXPECT_EQ(dialogs->Messages(), QStringList({"No function exists with the name 'nosuchword'"}))
        << dialogs->Messages().join("\n---\n").toStdString();
    EXPECT_TRUE(menu.MenusEnabled());
}

TEST_F(StartUpTest, AFailingStepEndsTheProgramNamingIt) {
    WriteSettings({"StationNumber=7"});
    KVTMenu menu;
    menu.Form_Load();
    // The settings file cannot be read any more.
    QFile::remove(programDir.path() + "/KVT.INI");
    // A folder of that name makes reading fail. Removing the file alone would not do, as a missing
    // settings file is a normal first start.
    QDir(programDir.path()).mkdir("KVT.INI");
    try {
        menu.Timer1_Timer();
        ADD_FAILURE() << "start-up went on after a failed step";
    } catch (const ProgramEnded &e) {
        EXPECT_TRUE(e.Text.startsWith("Error ")) << e.Text.toStdString();
        // The About text is the first to read the settings file.
        EXPECT_TRUE(e.Text.contains(" in KVTMenu.ShowAbout\r\n")) << e.Text.toStdString();
    }
    EXPECT_FALSE(menu.MenusEnabled());
    EXPECT_FALSE(menu.MinuteTimer->isActive());
}

// Before the window is shown: an unreadable settings file ends the program
// with a box naming the load, instead of an exception leaving main.
TEST_F(StartUpTest, AnUnreadableSettingsFileAtLoadEndsTheProgramNamingIt) {
    QDir(programDir.path()).mkdir("KVT.INI");
    try {
        std::unique_ptr<KVTMenu> menu(MainOne::Main());
        ADD_FAILURE() << "the main window came up";
    } catch (const ProgramEnded &e) {
        EXPECT_TRUE(e.Text.startsWith("Error ")) << e.Text.toStdString();
        EXPECT_TRUE(e.Text.contains(" in KVTMenu.Form_Load\r\n")) << e.Text.toStdString();
    }
    // Main handed back no window, so the global pointer must not name one.
    EXPECT_EQ(KVTGlobals::MainForm, nullptr);
}

// The stored position is used only when both keys are there, by the leading
// number of each; an exit while minimised stores nothing.
TEST_F(StartUpTest, StoredPositionNeedsBothKeysAndIsNotStoredWhenMinimised) {
    struct Case {
        QStringList lines;
        // With one key missing, the stored 1440 is ignored for both sides and 150, 720 apply. With
        // both present there is no such fallback: abc counts as 0, and 900x as 900.
        int left, top; // twips
    } cases[] = {
        {{"MainTop=1440"}, 150, 720},
        {{"MainLeft=1440"}, 150, 720},
        {{"MainTop=1440", "MainLeft=abc"}, 0, 1440},
        {{"MainTop=900x", "MainLeft=300"}, 300, 900},
    };
    for (const Case &c : cases) {
        WriteSettings(QStringList({"StationNumber=7"}) + c.lines);
        KVTMenu menu;
        menu.Form_Load();
        EXPECT_EQ(Twips::Left(&menu), c.left) << c.lines.join(" ").toStdString();
        EXPECT_EQ(Twips::Top(&menu), c.top) << c.lines.join(" ").toStdString();
    }
    // Clears the position keys left by the last case, so that any found below were written by the
    // unload.
    WriteSettings({"StationNumber=7"});
    KVTMenu menu;
    menu.showMinimized();
    ASSERT_TRUE(menu.isMinimized());
    bool cancel = false;
    menu.Form_Unload(cancel);
    EXPECT_FALSE(cancel);
    EXPECT_FALSE(ReadSettings().contains("MainTop")) << ReadSettings().toStdString();
    EXPECT_FALSE(ReadSettings().contains("MainLeft"));
    // An unload that is not refused also ends the event loop; left pending, that would close later
    // modal boxes of this test program at once.
    TakeTheExitsQuit();
}

TEST_F(StartUpTest, ExitIsRefusedWhileTheWebStatusCycleRuns) {
    bool broughtForward = false;
    KVTTargets::IsWspUpdateRunning = [] { return true; };
    KVTTargets::BringWspToFront = [&] { broughtForward = true; };
    KVTMenu menu;
    bool cancel = false;
    menu.Form_Unload(cancel);
    // The hooks are shared by the whole test program and one refers to a local variable, so they
    // are reset before the checks; left set, they would refuse later exits too.
    KVTTargets::IsWspUpdateRunning = nullptr;
    KVTTargets::BringWspToFront = nullptr;
    EXPECT_TRUE(cancel);
    EXPECT_TRUE(broughtForward);
    EXPECT_EQ(dialogs->Messages(),
              QStringList({"Please stop Web Status Updates before trying to exit KVT!"}));
    // The refusal comes before the position is stored, so the settings stay empty.
    EXPECT_EQ(ReadSettings(), "");
}

TEST_F(StartUpTest, ExitStoresThePositionAndListsWorkspacesInDebugMode) {
    DataSteps::CreateWorkspaces();
    KVTGlobals::DebugMode = true;
    KVTMenu menu;
    Twips::SetLeft(&menu, 1440);
    Twips::SetTop(&menu, 720);
    bool cancel = false;
    menu.Form_Unload(cancel);
    EXPECT_FALSE(cancel);
    // The line end is part of the check, so that a longer number such as 7200 cannot pass for 720.
    EXPECT_TRUE(ReadSettings().contains("MainTop=720\r\n"));
    EXPECT_TRUE(ReadSettings().contains("MainLeft=1440\r\n"));
    // In debug mode the exit first lists the workspaces, then announces each closing in the
    // reverse order of that list, the default workspace last.
    EXPECT_EQ(
        dialogs->Messages(),
        QStringList(
            {"The following WorkSpaces are open:\r\n#Default Workspace#\r\nGeneral\r\nChangeNum\r\n"
             "DControls\r\nLinkedDB\r\n",
             "Closing WorkSpace LinkedDB", "Closing WorkSpace DControls",
             "Closing WorkSpace ChangeNum", "Closing WorkSpace General",
             "Closing WorkSpace #Default Workspace#"}));
}
