// Every wired Special Functions word and every enabled main-menu entry, run
// from the main window as a user would, on a new data folder and on one with
// rows: the texts shown, the data the word changes, and the program left
// sound (no error escaping, no window left disabled, no wait window or busy
// cursor left behind, no data file left locked) and ready for the same word
// again.
#include "AppFixture.h"
#include "WindowAccess.h"
#include "app/KVTGeneral.h"
#include "app/KVTMenu.h"
#include "app/MainOne.h"
#include "app/frmDatabaseTestBench.h"
#include "app/frmOwnerDat.h"
#include "app/sfrmLiveBac.h"
#include "data/MSAccessLayerKVT.h"
#include "data/MSAccessLayerShared.h"
#include "data/SqliteDb.h"
#include "masterdata/LookupList.h"
#include "platform/DataError.h"
#include "platform/EndProgram.h"
#include "platform/Grid.h"
#include "shared/SHARED_DebugLogModule.h"
#include "shared/SharedSubs.h"
#include "shared/WinWaitWin.h"
#include "shared/frmMessageLog.h"
#include "shared/frmWinWait.h"
#include "shared/sfrmPickDates.h"
#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <sqlite3.h>

namespace {

struct WordsAndMenus : AppFolderTest {
    std::unique_ptr<KVTMenu> menu;

    void SetUp() override {
        AppFolderTest::SetUp();
        KVTGlobals::DataPath = dataPath;
        KVTGlobals::StationId = KVTGlobals::DbUserName = "S07";
        // As the program does first thing: the data layer logs to the log.
        SHARED_DebugLogModule::InstallAsPlatformSink();
        DataSteps::CreateWorkspaces();
        menu = std::make_unique<KVTMenu>();
        KVTGlobals::MainForm = menu.get();
        frmWinWait::SetMainWindowEnabler([](bool enabled) {
            if (KVTGlobals::MainForm)
                KVTGlobals::MainForm->setEnabled(enabled);
        });
        MainOne::WireLaterTargets(*menu);
        menu->EnableMenus(true);
        menu->show();
    }
    void TearDown() override {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != menu.get() && w->isVisible())
                w->close();
        frmMessageLog::Unload();
        frmWinWait::SetMainWindowEnabler(nullptr);
        menu.reset();
        KVTGlobals::AllowWspHurry = KVTGlobals::ShowWspHolesStats = false;
        KVTGlobals::AutoStartWsp = false;
        AppFolderTest::TearDown();
    }

    // A new data folder as start-up leaves it: the files, the linked
    // database, the built-in rows, the counters and the data version.
    void NewDataFolder() {
        SharedSubs::SetProgramSetting("DataPath", dataPath);
        DataSteps::CreateDatabases(0);
        DataSteps::CheckDataVersion();
        dialogs->prompts.clear();
    }
    // The same with a few rows written by hand (the counters not told).
    void DataFolderWithRows() {
        NewDataFolder();
        auto add = [&](const char *file, const QString &sql) {
            SqliteDb::Open(dataPath + file)->Exec(sql);
        };
        add("Jobs.kv3", "INSERT INTO Job (SerialNumber, ChangeNumber) VALUES (2026000007, 70)");
        add("Clients.kv3", "INSERT INTO Client (SerialNumber, ChangeNumber) VALUES (5, 50)");
        add("Drivers.kv3", "INSERT INTO Driver (SerialNumber, ChangeNumber) VALUES (3, 30)");
        add("Defaults.kv3", "INSERT INTO OwnerDat (SerialNumber, ChangeNumber, FirmName, "
                            "TVNCode) VALUES (100, 100, 'Swift Couriers', 'SWC')");
    }

    // Every data file of the folder, its backup sets and the linked
    // database can be locked by another workstation at once.
    void ExpectNoFileLocked(const QString &what) {
        QStringList files = {MSAccessLayerShared::LinkedDBPath()};
        QDirIterator it(dataPath, {"*.kv3"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        for (const QString &file : files) {
            if (!QFileInfo::exists(file))
                continue;
            sqlite3 *db = nullptr;
            ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &db,
                                      SQLITE_OPEN_READWRITE, nullptr),
                      SQLITE_OK);
            int rc = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
            EXPECT_EQ(rc, SQLITE_OK) << what.toStdString() << ": " << file.toStdString();
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
    }
    void ExpectSound(const QString &what) {
        const std::string w = what.toStdString();
        EXPECT_TRUE(menu->isEnabled()) << w;
        for (QWidget *t : QApplication::topLevelWidgets()) {
            if (t->isVisible()) {
                EXPECT_TRUE(t->isEnabled()) << w << " " << t->objectName().toStdString();
            }
        }
        WinWaitWin *wait = WinWaitWin::Instance(false);
        EXPECT_FALSE(wait && wait->isVisible()) << w;
        EXPECT_FALSE(frmWinWait::IsLoaded() && frmWinWait::Instance()->isVisible()) << w;
        EXPECT_EQ(KVTGlobals::BusyCursorCount, 0) << w;
        ExpectNoFileLocked(what);
    }
    // Runs the word as typed into the prompt; whatever escapes is a fault.
    QStringList Run(const QString &word, const QStringList &answers = {}) {
        dialogs->prompts.clear();
        dialogs->texts.assign(answers.begin(), answers.end());
        try {
            KVTGeneral::RunSpecialFunction(word);
        } catch (const ProgramEnded &e) {
            ADD_FAILURE() << word.toStdString() << " ended the program: " << e.Text.toStdString();
        } catch (const DataError &e) {
            ADD_FAILURE() << word.toStdString() << " let out: " << e.Description.toStdString();
        } catch (const std::exception &e) {
            ADD_FAILURE() << word.toStdString() << " let out: " << e.what();
        }
        QCoreApplication::processEvents();
        return dialogs->Messages();
    }
    QString Expand(QString text) const {
        return text.replace("%D", dataPath).replace("%P", Seams::ProgramFolder());
    }
    void ExpectTexts(const QStringList &shown, const QStringList &expected, const QString &what) {
        ASSERT_EQ(shown.size(), expected.size())
            << what.toStdString() << ": " << shown.join(" | ").toStdString();
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const QString e = Expand(expected[i]);
            if (e.endsWith(u'*')) {
                EXPECT_TRUE(shown[i].startsWith(e.chopped(1)))
                    << what.toStdString() << ": " << shown[i].toStdString();
            } else {
                EXPECT_EQ(shown[i], e) << what.toStdString();
            }
        }
    }
    static bool VisibleWindow(const QString &name) {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t->objectName() == name && t->isVisible())
                return true;
        return false;
    }
    void RunEveryWordTwice();
};

} // namespace

namespace {
// One word as a user types it: the answers to its own questions, the texts
// it shows (%D the data folder, %P the program folder, a final * for a text
// that only begins so) and the window it leaves open.
struct WordCase {
    const char *word;
    QStringList answers;
    QStringList shown;
    const char *window = nullptr;
};

const QString Valid = "Data Path = %D\r\n\r\nThe database appears valid!";
const QString Skipped = "Already exists, was skipped.\r\n*";
const QString Paths =
    "The path for Data is %D\r\rThe path for Import Files is \r\rKVT's initial path is "
    "%P\r\rKVT.INI and LinkedDB.kv3 are in %P";
const QString NoImportPath = "Import Path was not defined.  Cancelling request.";
const QString InvoiceNumbers = "You must enter one Invoice Number 10 digits long or two Invoice "
                               "Numbers separated by a dash.";
const QString Reset =
    "All Change Numbers and Serial Numbers reset to actual values from Primary Databases.";

const std::vector<WordCase> &Words() {
    static const std::vector<WordCase> words = {
        {"SHOWBUILD", {}, {"Build 3.4.0"}},
        {"SHOWMSGLOG", {}, {}, "frmMessageLog"},
        {"WATCHFORMS", {}, {}, "sfrmWatchForms"},
        {"DBWATCH", {}, {}, "DBWatch"},
        {"SHOWDATABASETESTBENCH", {}, {}, "frmDatabaseTestBench"},
        {"SHOWDBPROPERTIES", {}, {"\r\nName = General\r\nUserName = admin\r\n*"}},
        {"ALLOWWSPHURRY", {}, {}},
        {"WSP", {}, {}, "frmWSPMain"},
        {"SHOWEXTERNALJOBS", {}, {}, "frmExternalJobList"},
        {"AUTOSTARTWSP", {}, {}, "frmWSPMain"},
        {"SHOWWSPHOLESSTATS", {}, {}},
        {"LOGTOFILE", {}, {}},
        {"SHORTCYCLE", {}, {"SHORTCYCLE Accepted"}},
        {"DEBUGON", {}, {"DEBUGON Accepted"}},
        {"DEBUGOFF", {}, {"DEBUGOFF Accepted"}},
        {"LOCKLOGON", {}, {"LOCKLOGON Accepted"}},
        {"LOCKLOGOFF", {}, {"LOCKLOGOFF Accepted"}},
        {"SHOWDETAILEDTIME", {}, {"SHOWDETAILEDTIME Accepted"}},
        {"SHOWLOCKING", {}, {"SHOWLOCKING Accepted"}},
        {"SHOWLOCKS", {}, {"SHOWLOCKS Accepted"}},
        {"SLOWLOCKON", {}, {"SLOWLOCKON Accepted"}},
        {"SLOWLOCKOFF", {}, {"SLOWLOCKOFF Accepted"}},
        {"TIMEON", {}, {"TIMEON Accepted"}},
        {"TIMEOFF", {}, {"TIMEOFF Accepted"}},
        {"USEMAIL", {}, {}},
        {"KILLMAIL", {}, {}},
        {"SHOWLOGIN", {}, {"User =       \tS07\r\nStation =    \tS07\r\nCompany =    \t\r\n"}},
        {"SHOWPATHS", {}, {Paths}},
        {"SHOWPATH", {}, {Paths}},
        {"READVERSION", {}, {"Your databases are version '3.4f'"}},
        {"WRITEVERSION", {}, {"Version 3.4f written."}},
        {"SHOWLASTRESTART", {}, {"The workstation was last restarted *"}},
        {"VALIDATEDB", {}, {Valid}, "frmMessageLog"},
        {"VALIDATELIVEBAC1", {}, {QString(Valid).replace("%D", "%DLiveBac1/")}},
        {"VALIDATELIVEBAC2", {}, {QString(Valid).replace("%D", "%DLiveBac2/")}},
        {"REPAIRDB", {}, {"Data Path = %D\r\n\r\n" + Valid}},
        {"REPAIRLIVEBAC1",
         {},
         {"Data Path = %DLiveBac1/\r\n\r\n" + QString(Valid).replace("%D", "%DLiveBac1/")}},
        {"REPAIRLIVEBAC2",
         {},
         {"Data Path = %DLiveBac2/\r\n\r\n" + QString(Valid).replace("%D", "%DLiveBac2/")}},
        {"INDEX", {}, {}},
        {"CREATEDATABASES", {}, {"Path: %D\r\nFILE ChgNums.kv3   " + Skipped}},
        {"CREATELIVEBAC1", {}, {"Path: %DLiveBac1/\r\nFILE ChgNums.kv3   " + Skipped}},
        {"CREATELIVEBAC2", {}, {"Path: %DLiveBac2/\r\nFILE ChgNums.kv3   " + Skipped}},
        {"CREATELINKEDDB", {}, {"Linked Database has been rebuilt."}},
        {"DOLIVEBACS", {}, {}, "sfrmLiveBac"},
        {"DOLIVEBAC", {}, {}, "sfrmLiveBac"},
        {"DLB", {}, {}, "sfrmLiveBac"},
        {"REBUILDCHGNUMS", {}, {"Change Numbers and Serial Numbers database rebuilt."}},
        {"RESETCHANGENUMS", {}, {Reset}},
        {"RESETCHGNUMS", {}, {Reset}},
        {"RESETSERIALNUMS", {}, {Reset}},
        {"RESETSERIALS", {}, {Reset}},
        {"CLEANCHGNUMS", {}, {}, "frmMessageLog"},
        {"SELECTDATAPATH", {""}, {"Data will be used from '%D'"}},
        {"SDP", {""}, {"Data will be used from '%D'"}},
        // The imports ask for the import folder first (none is set here; a
        // blank answer leaves it unset).
        {"IMPORTALL", {"   "}, {NoImportPath}},
        {"IMPORTDEFAULTS", {"   "}, {NoImportPath}},
        {"IMPORTPRICES", {"   "}, {NoImportPath}},
        {"IMPORTDRIVERS", {"   "}, {NoImportPath}},
        {"IMPORTJOBS", {"   "}, {NoImportPath}},
        {"IMPORTDESTINATIONS", {"   "}, {NoImportPath}},
        {"IMPORTCLIENTS", {"   "}, {NoImportPath}},
        {"IMPORTINVOICES", {"   "}, {NoImportPath}},
        {"FIXZEROINVOICES", {}, {"No unpaid invoices found"}},
        {"IMPORTLICENSES", {"   "}, {NoImportPath}},
        {"IMPORTSCHEDULEDJOBS", {"   "}, {NoImportPath}},
        // No old priority settings here: the first slot has no days.
        {"FILLPRIORITYTABLE",
         {},
         {"Error 13 - Type mismatch in Fill Priority Table.  Import NOT COMPLETE!"}},
        {"SELECTIMPORTPATH", {"%Dimport/Jobs.140"}, {"Data will be imported from '%Dimport/'"}},
        {"TESTCLEANSQL",
         {"a*b", "Quit"},
         {"Ha - Turned your a*b into a%b", "Ha - Turned your Quit into Quit"}},
        {"MAKEERROR", {"11"}, {"Division by zero"}},
        // Erasing invoices: an answer that is no invoice number changes nothing.
        {"KILLINVOICE", {"x"}, {InvoiceNumbers}},
        {"KILLINVOICES", {"2026"}, {InvoiceNumbers}},
        {"ERASEINVOICE", {""}, {InvoiceNumbers}},
        {"ERASEINVOICES", {"2026000001-"}, {InvoiceNumbers}},
    };
    return words;
}
} // namespace

// Each word twice, on the folder the fixture made, with both backup sets
// present: its texts, its window, and the program sound after each run.
void WordsAndMenus::RunEveryWordTwice() {
    for (int set = 1; set <= 2; ++set) {
        QDir().mkpath(dataPath + "LiveBac" + QString::number(set));
        DataSteps::CreateDatabases(int16_t(set));
    }
    for (const WordCase &c : Words()) {
        for (int run = 1; run <= 2; ++run) {
            const QString what = QString("%1 (run %2)").arg(c.word).arg(run);
            QStringList answers;
            for (const QString &a : c.answers)
                answers << Expand(a);
            ExpectTexts(Run(c.word, answers), c.shown, what);
            if (c.window) {
                EXPECT_TRUE(VisibleWindow(c.window)) << what.toStdString();
            }
            ExpectSound(what);
        }
        KVTGlobals::DebugMode = false;
    }
    // No wired word was left untried.
    for (const auto &f : KVTGeneral::SpecialFunctions()) {
        if (f.Handler) {
            EXPECT_TRUE(std::any_of(Words().begin(), Words().end(), [&](const WordCase &c) {
                return f.Word == c.word;
            })) << f.Word.toStdString();
        }
    }
}

TEST_F(WordsAndMenus, EveryWordOnANewDataFolder) {
    NewDataFolder();
    RunEveryWordTwice();
}

TEST_F(WordsAndMenus, EveryWordOnADataFolderWithRows) {
    DataFolderWithRows();
    RunEveryWordTwice();
}

// The counter words bring every counter up to the highest numbers stored,
// whatever the counters held, and a second run changes nothing more.
TEST_F(WordsAndMenus, CounterWordsFollowTheRows) {
    DataFolderWithRows();
    for (const char *word :
         {"RESETCHANGENUMS", "RESETCHGNUMS", "RESETSERIALNUMS", "RESETSERIALS", "REBUILDCHGNUMS"}) {
        for (int run = 1; run <= 2; ++run) {
            // Both counters behind the rows.
            MSAccessLayerShared::SetChangeCounter(105, 2, 1);
            MSAccessLayerShared::SetChangeCounter(105, 2, 2);
            Run(word);
            int32_t change = 0, serial = 0;
            MSAccessLayerShared::GetNextSerialNumber(105, change, serial);
            EXPECT_EQ(serial, 6) << word;
            EXPECT_EQ(change, 51) << word;
            MSAccessLayerShared::GetNextSerialNumber(106, change, serial);
            EXPECT_EQ(serial, 4) << word;
            ExpectSound(word);
        }
    }
}

// Creation over existing files skips them, keeps every row and adds no
// second built-in row.
TEST_F(WordsAndMenus, CreateDatabasesAgainKeepsTheRows) {
    DataFolderWithRows();
    auto count = [&](const char *file, const char *table) {
        return SqliteDb::Open(dataPath + file)
            ->Scalar(QString("SELECT COUNT(*) FROM ") + table)
            .ToInt64();
    };
    const int64_t drivers = count("Drivers.kv3", "Driver");
    const int64_t priorities = count("Prices.kv3", "Priority");
    for (int run = 1; run <= 2; ++run) {
        QStringList shown = Run("CREATEDATABASES");
        ASSERT_EQ(shown.size(), 1);
        QString expected = "Path: " + dataPath + "\r\n";
        for (const char *file : {"ChgNums", "Clients", "Defaults", "Dests", "Drivers", "Invoices",
                                 "ExternalJobs", "Jobs", "Prices", "SchdJobs"})
            expected += QString("FILE %1.kv3   Already exists, was skipped.\r\n").arg(file);
        EXPECT_EQ(shown[0], expected);
        EXPECT_EQ(count("Clients.kv3", "Client"), 1);
        EXPECT_EQ(count("Drivers.kv3", "Driver"), drivers);
        EXPECT_EQ(count("Prices.kv3", "Priority"), priorities);
        ExpectSound("CREATEDATABASES");
    }
    EXPECT_EQ(Run("VALIDATEDB"), QStringList({Expand(Valid)}));
}

// Rows with a missing or a repeated change number get fresh numbers from the
// table's counter; the word says so in the message log.
TEST_F(WordsAndMenus, CleanChangeNumbersRenumbersRepeatsAndBlanks) {
    DataFolderWithRows();
    SqliteDb::Open(dataPath + "Clients.kv3")
        ->Exec("INSERT INTO Client (SerialNumber, ChangeNumber) VALUES (6, 50), (7, NULL)");
    Run("RESETCHGNUMS");
    Run("CLEANCHGNUMS");
    auto numbers = SqliteDb::Open(dataPath + "Clients.kv3")
                       ->Query("SELECT ChangeNumber FROM Client ORDER BY SerialNumber")
                       .rows;
    ASSERT_EQ(numbers.size(), 3u);
    std::set<int32_t> distinct;
    for (const auto &row : numbers)
        distinct.insert(row[0].ToLong());
    EXPECT_EQ(distinct, (std::set<int32_t>{50, 51, 52}));
    const QListWidget *log = WindowAccess::Instance<frmMessageLog>()->theMessages;
    EXPECT_EQ(log->findItems(":  Clean Change Numbers Started", Qt::MatchEndsWith).size(), 1);
    EXPECT_TRUE(log->item(log->count() - 1)->text().endsWith(":  Clean Change Numbers Done"));
    ExpectSound("CLEANCHGNUMS");
    Run("CLEANCHGNUMS");
    ExpectSound("CLEANCHGNUMS again");
}

// The live backup window from its word: the first pass makes the missing
// backup set, the next fills it, and the set validates; the word given again
// brings the same window forward.
TEST_F(WordsAndMenus, LiveBackupWindowMakesAndFillsTheFirstSet) {
    DataFolderWithRows();
    Run("DLB");
    sfrmLiveBac *w = WindowAccess::Instance<sfrmLiveBac>();
    ASSERT_TRUE(w->isVisible());
    w->Command1_Click(0);
    ExpectSound("a live backup pass making the set");
    w->Command1_Click(0);
    EXPECT_EQ(SqliteDb::Open(dataPath + "LiveBac1/Clients.kv3")
                  ->Scalar("SELECT COUNT(*) FROM Client")
                  .ToInt64(),
              1);
    ExpectSound("a live backup pass");
    EXPECT_EQ(Run("VALIDATELIVEBAC1"),
              QStringList({Expand("Data Path = %DLiveBac1/\r\n\r\nThe database appears valid!")}));
    Run("DOLIVEBACS");
    EXPECT_EQ(WindowAccess::Instance<sfrmLiveBac>(), w);
    w->Command1_Click(4);
    EXPECT_FALSE(sfrmLiveBac::IsLoaded() && WindowAccess::Instance<sfrmLiveBac>()->isVisible());
    ExpectSound("the live backup window closed");
}

// The owner editor from Setup: while it is open the defaults file stays
// free for other workstations; Accept adds a newest row and reloads the
// owner variables, Cancel adds nothing, and either releases the file.
TEST_F(WordsAndMenus, OwnerEditorAddsANewestRowOrNothing) {
    for (bool rows : {false, true}) {
        if (rows) {
            DataFolderWithRows();
            Run("RESETCHGNUMS");
        } else {
            NewDataFolder();
        }
        auto owners = [&] {
            return SqliteDb::Open(dataPath + "Defaults.kv3")
                ->Scalar("SELECT COUNT(*) FROM OwnerDat")
                .ToInt64();
        };
        const int64_t before = owners();
        for (int answer : {1, 0}) { // Cancel, then Accept
            dialogs->prompts.clear();
            menu->mSetup_Click(150);
            frmOwnerDat *editor = WindowAccess::Instance<frmOwnerDat>();
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->txtFields[1]->text(), rows ? "Swift Couriers" : "");
            ExpectSound("the owner editor open");
            menu->mSetup_Click(150);
            EXPECT_EQ(dialogs->Messages(),
                      QStringList({"You're already editing the Licensee Data!"}));
            editor->txtFields[10]->setText("ABC");
            editor->Command1_Click(answer);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(WindowAccess::Instance<frmOwnerDat>(), nullptr);
            ExpectSound("the owner editor closed");
        }
        EXPECT_EQ(owners(), before + 1);
        EXPECT_EQ(KVTGlobals::OwnerCompanyCode, "ABC");
        KVTGlobals::OwnerCompanyCode.clear();
    }
}

// Every menu entry that is enabled, clicked twice with the windows it opens
// left open, the exit last: the program stays sound throughout.
TEST_F(WordsAndMenus, EveryEnabledMenuEntryTwice) {
    DataFolderWithRows();
    MessageBoxAnswerer about;
    QStringList clicked;
    for (QAction *a : menu->findChildren<QAction *>()) {
        const QString name = a->objectName();
        if (a->isSeparator() || !a->isEnabled() || !name.startsWith("m") || name == "mJob_90" ||
            name.endsWith("_action"))
            continue;
        clicked << name;
        for (int run = 1; run <= 2; ++run) {
            dialogs->texts = {"SHOWBUILD"};
            a->trigger();
            QCoreApplication::processEvents();
            ExpectSound(name);
        }
    }
    EXPECT_EQ(clicked.size(), 47) << clicked.join(" ").toStdString();
    menu->MenuItem(10, 90)->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget *t : QApplication::topLevelWidgets())
        EXPECT_FALSE(t != menu.get() && t->isVisible()) << t->objectName().toStdString();
    ExpectSound("exit");
}

// The Lookups entries list the jobs they find: by the client reference
// typed, and by release date through the date-range window's Accept.
TEST_F(WordsAndMenus, LookupsListTheJobsTheyFind) {
    DataFolderWithRows();
    SqliteDb::Open(dataPath + "Jobs.kv3")
        ->Execute("UPDATE Job SET Reference = 'PO 7', ReleaseDateTime = ?",
                  {Value::Date(DayCount::FromParts(2026, 3, 2, 10, 0))});
    dialogs->texts = {"po"};
    menu->MenuItem(20, 40)->trigger();
    ASSERT_TRUE(WindowAccess::Current<LookupList>());
    EXPECT_EQ(WindowAccess::Current<LookupList>()->windowTitle(),
              "Jobs where Client Reference Number starts with 'po'");
    EXPECT_EQ(WindowAccess::Current<LookupList>()->vsfgJobs->TextMatrix(1, LookupList::ColJob),
              "2026000007");
    WindowAccess::Current<LookupList>()->close();

    menu->MenuItem(20, 50)->trigger();
    sfrmPickDates *picker = WindowAccess::Instance<sfrmPickDates>();
    ASSERT_TRUE(picker->isVisible());
    picker->Text1[0]->setText("3/2/2026");
    picker->Text1[1]->setText("3/2/2026");
    picker->Command1[0]->click();
    ASSERT_TRUE(WindowAccess::Current<LookupList>());
    EXPECT_EQ(WindowAccess::Current<LookupList>()->windowTitle(),
              "Jobs where Release Date is from 3/2/2026 through 3/2/2026");
    EXPECT_EQ(WindowAccess::Current<LookupList>()->vsfgJobs->Rows(), 2);
    EXPECT_TRUE(dialogs->Messages().isEmpty());
    ExpectSound("lookups");
}

// A counter word that meets a damaged data file reports the error naming
// the word and takes its wait window down; once the file is whole again the
// same word works.
TEST_F(WordsAndMenus, CounterWordOnADamagedFileLeavesNoWaitWindow) {
    DataFolderWithRows();
    const QString clients = dataPath + "Clients.kv3";
    QFile file(clients);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray whole = file.readAll();
    for (const char *word : {"RESETCHGNUMS", "REBUILDCHGNUMS"}) {
        file.seek(0);
        file.write(QByteArray(whole.size(), 'x'));
        file.flush();
        QStringList shown = Run(word);
        file.seek(0);
        file.write(whole);
        file.flush();
        ASSERT_EQ(shown.size(), 1) << word;
        EXPECT_TRUE(shown[0].startsWith(
            QString("Error 3343 in %1: Unrecognized database format.").arg(word)))
            << shown[0].toStdString();
        ExpectSound(word);
        EXPECT_EQ(Run(word).size(), 1);
        ExpectSound(word);
    }
}

// LOGTOFILE: from then on every log entry also goes to MessageLog.txt in the
// data folder, one quoted line each, as the window shows it; the window's
// close box only hides it, and SHOWMSGLOG brings it back with its entries.
TEST_F(WordsAndMenus, MessageLogWindowAndLogToFile) {
    NewDataFolder();
    Run("SHOWMSGLOG");
    frmMessageLog *log = WindowAccess::Instance<frmMessageLog>();
    const int before = log->theMessages->count();
    Run("LOGTOFILE");
    Run("VALIDATEDB");
    const int entries = log->theMessages->count();
    ASSERT_GE(entries - before, 2);
    QFile file(dataPath + "MessageLog.txt");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), entries - before);
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], '"' + log->theMessages->item(before + i)->text() + '"');
    log->close();
    EXPECT_FALSE(log->isVisible());
    Run("SHOWMSGLOG");
    EXPECT_EQ(WindowAccess::Instance<frmMessageLog>(), log);
    EXPECT_TRUE(log->isVisible());
    EXPECT_EQ(log->theMessages->count(), entries);
    ExpectSound("the message log");
}

// With DEBUGON every query text and closed recordset adds a box of its own;
// each word still shows its own texts and leaves the program sound.
TEST_F(WordsAndMenus, EveryWordWithDebugOn) {
    DataFolderWithRows();
    for (int set = 1; set <= 2; ++set) {
        QDir().mkpath(dataPath + "LiveBac" + QString::number(set));
        DataSteps::CreateDatabases(int16_t(set));
    }
    for (const WordCase &c : Words()) {
        if (QString(c.word) == "DEBUGOFF")
            continue;
        KVTGlobals::DebugMode = true;
        QStringList answers;
        for (const QString &a : c.answers)
            answers << Expand(a);
        QStringList shown = Run(c.word, answers);
        for (const QString &expected : c.shown) {
            const QString e = Expand(expected);
            EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const QString &t) {
                return e.endsWith(u'*') ? t.startsWith(e.chopped(1)) : t == e;
            })) << c.word;
        }
        ExpectSound(c.word);
    }
    KVTGlobals::DebugMode = false;
}

// CREATELIVEBAC1 fills an existing empty backup folder with a whole set that
// validates; without the folder it makes none and names the missing file.
TEST_F(WordsAndMenus, CreateBackupSetWords) {
    NewDataFolder();
    QStringList shown = Run("CREATELIVEBAC2");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("Error 3024 in CREATELIVEBAC2: ")) << shown[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(dataPath + "LiveBac2"));
    ExpectSound("CREATELIVEBAC2 without its folder");
    QDir().mkpath(dataPath + "LiveBac1");
    EXPECT_EQ(Run("CREATELIVEBAC1"), QStringList());
    EXPECT_EQ(QDir(dataPath + "LiveBac1").entryList({"*.kv3"}, QDir::Files).size(), 10);
    EXPECT_EQ(Run("VALIDATELIVEBAC1"),
              QStringList({Expand("Data Path = %DLiveBac1/\r\n\r\nThe database appears valid!")}));
    ExpectSound("CREATELIVEBAC1");
}
