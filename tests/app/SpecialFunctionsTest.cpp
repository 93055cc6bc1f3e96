/*
 * Runs the program's typed commands through KVTGeneral::RunSpecialFunction and checks what they
 * show and change. A typed name is normalised, matched against the table of words and passed to
 * the handler wired to that word; the outcome is read from the scripted dialogs and from
 * KVTGlobals. Both the globals and the wiring last for the whole process, so a test that changes
 * them has to put them back. Commands that need real databases run on CreatedDataTest, the others
 * on a temporary program folder.
 */
#include "AppFixture.h"
#include "app/AppVars.h"
#include "app/KVTGeneral.h"
#include "data/MSAccessLayerKVT.h"
#include "data/MSAccessLayerShared.h"
#include "masterdata/JobDataCacheModule.h"
#include "platform/DataError.h"
#include "platform/Dialogs.h"
#include "platform/Seams.h"
#include "shared/SharedSubs.h"
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

namespace {
// Each test gets its own program folder, so settings stored by one test are not found by the next.
// DataPath is only a string here: SetUp does not create the folder, which lets a test check that
// choosing a path does.
struct SpecialFunctionsTest : ::testing::Test {
    QTemporaryDir program;
    ScopedScriptedDialogs dialogs;
    void SetUp() override {
        Seams::SetProgramFolder(program.path());
        // Paths keep their trailing slash, because file names are appended to them directly.
        KVTGlobals::DataPath = program.path() + "/data/";
        KVTGlobals::ImportPath.clear();
        KVTGlobals::ShortCycle = false;
        KVTGlobals::DebugMode = false;
    }
    void TearDown() override {
        Seams::ResetAll();
        KVTGlobals::DataPath.clear();
        KVTGlobals::ImportPath.clear();
        KVTGlobals::ShortCycle = false;
        KVTGlobals::DebugMode = false;
        KVTGlobals::AllowWspHurry = false;
    }
};
} // namespace

// The typed name is normalised before the search, so a word stored in any other form could never
// be matched. The set drops duplicates, so equal sizes prove the words distinct; adding a command
// means raising both counts.
TEST(SpecialFunctionTable, HoldsSeventyThreeDistinctUpperCaseWords) {
    std::set<QString> words;
    for (const auto &f : KVTGeneral::SpecialFunctions()) {
        EXPECT_EQ(f.Word, KVTGeneral::NormaliseFunctionName(f.Word));
        words.insert(f.Word);
    }
    EXPECT_EQ(KVTGeneral::SpecialFunctions().size(), 73u);
    EXPECT_EQ(words.size(), 73u);
}

// Only the space character is dropped. A tab stays in the name, so "sdp" followed by a tab matches
// no word.
TEST(SpecialFunctionTable, NormalisingRemovesSpacesOnlyAndUpperCases) {
    EXPECT_EQ(KVTGeneral::NormaliseFunctionName(" s d p "), "SDP");
    EXPECT_EQ(KVTGeneral::NormaliseFunctionName("Select Data Path"), "SELECTDATAPATH");
    EXPECT_EQ(KVTGeneral::NormaliseFunctionName("sdp\t"), "SDP\t");
}

TEST_F(SpecialFunctionsTest, SpacedLowerCaseNameRunsTheFolderChoice) {
    for (QString typed : {" s d p ", "Sdp", "SELECT DATA PATH"}) {
        // Cleared on each pass so that the indexes below count from this run's first prompt.
        dialogs->prompts.clear();
        dialogs->texts = {program.path() + "/chosen/Jobs.kv3"};
        KVTGeneral::RunSpecialFunction(typed);
        ASSERT_EQ(dialogs->prompts.size(), 2u) << typed.toStdString();
        EXPECT_EQ(dialogs->prompts[0].kind, ScriptedDialogs::Prompt::File);
        EXPECT_EQ(dialogs->prompts[0].title, "Select the drive and folder for KVT data files");
        // The dialog returns a file, and the data path is its folder with the slash kept:
        // ".../chosen/Jobs.kv3" gives ".../chosen/".
        EXPECT_EQ(KVTGlobals::DataPath, program.path() + "/chosen/");
        EXPECT_EQ(dialogs->prompts[1].text,
                  "Data will be used from '" + program.path() + "/chosen/'");
    }
}

TEST_F(SpecialFunctionsTest, UnknownOrUnwiredNamesAreNamedAsTyped) {
    // A word of the table whose target is not wired (yet) reads as unknown;
    // an earlier test of this program may have wired it, so it is unwired
    // here and wired again after.
    const auto &table = KVTGeneral::SpecialFunctions();
    const auto fix = std::find_if(table.begin(), table.end(), [](const auto &f) {
        return f.Word == "FIXZEROINVOICES";
    });
    ASSERT_NE(fix, table.end());
    // A copy, not a reference: the next line empties the handler in the table, and the copy is
    // what gets wired back at the end.
    const std::function<void()> wired = fix->Handler;
    KVTGeneral::WireSpecialFunction("FIXZEROINVOICES", nullptr);
    // The hyphen is not removed, so the first name misses SELECTDATAPATH. The spaces around the
    // second show that the message quotes the raw text, not the normalised word.
    for (QString typed : {"SELECT-DATAPATH", " frobnicate ", "fixzeroinvoices"}) {
        dialogs->prompts.clear();
        KVTGeneral::RunSpecialFunction(typed);
        ASSERT_EQ(dialogs->prompts.size(), 1u);
        EXPECT_EQ(dialogs->Last().text, "No function exists with the name '" + typed + "'");
        EXPECT_EQ(dialogs->Last().title, "Quorvane");
    }
    KVTGeneral::WireSpecialFunction("FIXZEROINVOICES", wired);
}

TEST_F(SpecialFunctionsTest, SwitchesAndAcknowledgements) {
    KVTGeneral::RunSpecialFunction("shortcycle");
    EXPECT_TRUE(KVTGlobals::ShortCycle);
    KVTGeneral::RunSpecialFunction("debugon");
    EXPECT_TRUE(KVTGlobals::DebugMode);
    KVTGeneral::RunSpecialFunction("DEBUG OFF");
    EXPECT_FALSE(KVTGlobals::DebugMode);
    KVTGeneral::RunSpecialFunction("timeon");
    KVTGeneral::RunSpecialFunction("USEMAIL");
    KVTGeneral::RunSpecialFunction("ALLOWWSPHURRY");
    EXPECT_TRUE(KVTGlobals::AllowWspHurry);
    // Six commands give four messages: USEMAIL and ALLOWWSPHURRY show none. The acknowledgement
    // uses the normalised word, so "DEBUG OFF" is answered as DEBUGOFF.
    EXPECT_EQ(dialogs->Messages(), QStringList({"SHORTCYCLE Accepted", "DEBUGON Accepted",
                                                "DEBUGOFF Accepted", "TIMEON Accepted"}));
}

TEST_F(SpecialFunctionsTest, InformationTexts) {
    KVTGlobals::DbUserName = "S07";
    KVTGlobals::StationId = "S07";
    KVTGlobals::OwnerCompanyCode = "ABC";
    EXPECT_EQ(KVTGeneral::LoginText(),
              "User =       \tS07\r\nStation =    \tS07\r\nCompany =    \tABC\r\n");
    KVTGlobals::OwnerCompanyCode.clear();
    // The argument is in milliseconds: 5,400,000 divided by 3,600,000 per hour is 1.5.
    EXPECT_EQ(KVTGeneral::LastRestartText(90 * 60 * 1000),
              "The workstation was last restarted 1.5 hours ago.");
    // Beyond 24.8 days a 32-bit count would turn negative.
    EXPECT_EQ(KVTGeneral::LastRestartText(qint64(30) * 24 * 3600000),
              "The workstation was last restarted 720.0 hours ago.");
    EXPECT_EQ(KVTGeneral::BuildText(), "Build 3.4.0");
}

// SHOWPATHS reads the stored keys: the folder just chosen, and an import
// line that ends after "is " when no import folder is stored.
TEST_F(SpecialFunctionsTest, ShowPathsShowsTheStoredFolders) {
    dialogs->texts = {program.path() + "/chosen/Jobs.kv3"};
    KVTGeneral::RunSpecialFunction("SDP");
    // Set in memory but not stored, so this folder would appear in the text if the command read
    // the variable instead of the setting.
    KVTGlobals::ImportPath = "/not/stored/";
    KVTGeneral::RunSpecialFunction("SHOWPATHS");
    EXPECT_EQ(dialogs->Last().text, "The path for Data is " + program.path() +
                                        "/chosen/\r\rThe path for Import Files is \r\r"
                                        "KVT's initial path is " +
                                        Seams::ProgramFolder() +
                                        "\r\rKVT.INI and LinkedDB.kv3 are in " +
                                        Seams::ProgramFolder());
}

TEST_F(SpecialFunctionsTest, TestCleanSqlLoopsUntilQuit) {
    // QUIT is cleaned and shown like any other answer before the loop ends, hence two messages.
    // The quote is doubled and * becomes %.
    dialogs->texts = {"O'Brien*", "QUIT"};
    KVTGeneral::RunSpecialFunction("TESTCLEANSQL");
    EXPECT_EQ(dialogs->Messages(), QStringList({"Ha - Turned your O'Brien* into O''Brien%",
                                                "Ha - Turned your QUIT into QUIT"}));
}

TEST_F(SpecialFunctionsTest, MakeErrorShowsTheDescription) {
    // Each run takes one answer as an error number. 6.7 is rounded to 7, "Out of memory"; cutting
    // it to 6 would give the overflow error instead.
    dialogs->texts = {"13", "0", "6.7"};
    for (int i = 0; i < 3; ++i)
        KVTGeneral::RunSpecialFunction("MAKEERROR");
    EXPECT_EQ(dialogs->Messages(), QStringList({"Type mismatch",
                                                "Invalid procedure call or argument",
                                                "Out of memory"}));
}

TEST_F(SpecialFunctionsTest, ImportAllWithoutFolderIsRefused) {
    bool imported = false;
    dialogs->texts = {"   "}; // a blank answer leaves the folder unset
    // The import itself is passed in as a function, so the flag shows whether the command got past
    // its folder check.
    KVTGeneral::ImportAllCommand([&] { imported = true; });
    EXPECT_FALSE(imported);
    EXPECT_EQ(dialogs->Messages(),
              QStringList({"Import Path was not defined.  Cancelling request."}));
}

TEST_F(SpecialFunctionsTest, DataErrorInACommandIsReportedNamingIt) {
    // The handler throws out of the command, and RunSpecialFunction has to catch it and turn it
    // into a message with the error number and the normalised word.
    KVTGeneral::WireSpecialFunction("WSP", [] { throw DataError(3024, "Could not find file."); });
    KVTGeneral::RunSpecialFunction("wsp");
    // Unwired again so that a later test does not run the throwing handler.
    KVTGeneral::WireSpecialFunction("WSP", nullptr);
    EXPECT_EQ(dialogs->Messages(), QStringList({"Error 3024 in WSP: Could not find file."}));
}

namespace {
using DataCommandsTest = CreatedDataTest;
} // namespace

TEST_F(DataCommandsTest, VersionAndStructureCommands) {
    // The order matters: the version is read before and after WRITEVERSION, so the second reading
    // must show what was just written.
    for (const char *word :
         {"READVERSION", "WRITEVERSION", "READ VERSION", "VALIDATEDB", "CREATELINKEDDB"})
        KVTGeneral::RunSpecialFunction(word);
    QStringList shown = dialogs->Messages();
    // One message per command; the check also guards the indexes below.
    ASSERT_EQ(shown.size(), 5);
    EXPECT_EQ(shown[0], "Your databases are version ''");
    EXPECT_EQ(shown[1], "Version 3.4f written.");
    EXPECT_EQ(shown[2], "Your databases are version '3.4f'");
    EXPECT_TRUE(shown[3].contains("The database appears valid!")) << shown[3].toStdString();
    EXPECT_EQ(shown[4], "Linked Database has been rebuilt.");
}

TEST_F(SpecialFunctionsTest, CancelledFolderDialogKeepsThePresetAndStoresIt) {
    const QString before = KVTGlobals::DataPath;
    dialogs->texts = {""}; // Cancel
    KVTGeneral::SelectDataPath();
    // The preset is the current data path with Jobs.kv3 appended. Cancelling keeps that path, yet
    // still creates the folder and stores the setting.
    EXPECT_EQ(dialogs->Last().deflt, before + "Jobs.kv3");
    EXPECT_EQ(dialogs->Last().text, "KVT Version 3 Data Files (*.kv3)");
    EXPECT_EQ(KVTGlobals::DataPath, before);
    EXPECT_TRUE(QFileInfo(before).isDir()); // made for the files to come
    EXPECT_EQ(SharedSubs::GetProgramSetting("DataPath"), before);

    // No import path is set at this point, so the dialog starts from the default import folder.
    dialogs->texts = {program.path() + "/imports/Jobs.140"};
    KVTGeneral::SelectImportPath();
    EXPECT_EQ(dialogs->Last().deflt, KVTGeneral::DefaultImportFolder() + "Jobs.140");
    EXPECT_EQ(KVTGlobals::ImportPath, program.path() + "/imports/");
    EXPECT_EQ(SharedSubs::GetProgramSetting("ImportPath"), program.path() + "/imports/");
}

TEST_F(DataCommandsTest, AnotherDataFolderForgetsTheLookupCaches) {
    JobDataCacheModule::RefreshDataCaches();
    // Without this check the test would pass even if the caches had never been filled. They hold
    // rows read from the old folder, which would be wrong for the new one.
    ASSERT_TRUE(JobDataCacheModule::DataCachesReady());
    QTemporaryDir other;
    dialogs->texts = {other.path() + "/Jobs.kv3"};
    KVTGeneral::SelectDataPath();
    EXPECT_EQ(KVTGlobals::DataPath, other.path() + "/");
    EXPECT_FALSE(JobDataCacheModule::DataCachesReady());
    EXPECT_TRUE(JobDataCacheModule::DriverCache().Entries.empty());
}

// The same folder again changes nothing else; another folder closes the
// databases and rebuilds the linked database only when it holds Jobs.kv3.
TEST_F(DataCommandsTest, FolderChoiceRebuildsAndClosesOnlyOnAChange) {
    // The file's modification time serves as the marker: it is set back to the year 2000, and any
    // later rewrite of the linked database moves it.
    const QString linked = MSAccessLayerShared::LinkedDBPath();
    const QDateTime old(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
    auto age = [&] {
        QFile f(linked);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    };
    auto rebuilt = [&] { return QFileInfo(linked).lastModified().toUTC() != old; };
    QTemporaryDir other;

    age();
    // Opened so that there is a handle to watch: it must survive choosing the same folder and be 0
    // after choosing another.
    MSAccessLayerKVT::OpenDB(101);
    dialogs->texts = {dataPath + "Jobs.kv3"};
    KVTGeneral::SelectDataPath();
    EXPECT_EQ(KVTGlobals::DataPath, dataPath);
    EXPECT_NE(MSAccessLayerShared::DBHandleOfNumber(101), 0);
    EXPECT_FALSE(rebuilt());

    // This folder is empty, so the databases are closed but the linked database keeps its old
    // time.
    dialogs->texts = {other.path() + "/Jobs.kv3"};
    KVTGeneral::SelectDataPath();
    EXPECT_EQ(KVTGlobals::DataPath, other.path() + "/");
    EXPECT_EQ(MSAccessLayerShared::DBHandleOfNumber(101), 0);
    EXPECT_FALSE(rebuilt());

    // Going back is a change to a folder that does hold Jobs.kv3. The old time was still in place
    // just before, so a new one can only come from this choice.
    dialogs->texts = {dataPath + "Jobs.kv3"};
    KVTGeneral::SelectDataPath();
    EXPECT_TRUE(rebuilt());
}
