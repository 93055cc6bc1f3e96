// Whole start-ups as an office meets them: a new workstation and its second
// start, a second workstation on the same data folder, an older data folder
// with jobs, a newer one, a data folder missing a file, a No to the creation
// question, and the live backup on a working data folder.
#include "AppFixture.h"
#include "FolderSnapshot.h"
#include "ScopedImmutable.h"
#include "WindowAccess.h"
#include "app/KVTGeneral.h"
#include "app/KVTMenu.h"
#include "app/MainOne.h"
#include "app/sfrmLiveBac.h"
#include "data/KVTIndex.h"
#include "data/LiveBackup.h"
#include "data/MSAccessLayerShared.h"
#include "data/Recordset.h"
#include "data/SqliteDb.h"
#include "data/schema/LegacyLayout.h"
#include "platform/EndProgram.h"
#include "platform/Grid.h"
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <map>
#include <memory>

namespace {

struct StartUpScenariosTest : AppFolderTest {
    QStringList logged;
    std::unique_ptr<KVTMenu> menu;

    void SetUp() override {
        AppFolderTest::SetUp();
        PlatformLog::SetSink([this](const QString &line) { logged << line; });
    }
    void TearDown() override {
        if (sfrmLiveBac::IsLoaded())
            WindowAccess::Instance<sfrmLiveBac>()->close();
        menu.reset();
        AppFolderTest::TearDown();
    }

    // One start of the program: the entry routine, the window's load and its
    // start-up timer, the About box closed as it shows. Returns the text of
    // the box that ended the program, empty when the program came up.
    QString Start() {
        dialogs->prompts.clear();
        logged.clear();
        MessageBoxAnswerer about;
        try {
            menu.reset(MainOne::Main());
            menu->Timer1_Timer();
        } catch (const ProgramEnded &e) {
            aboutTexts = about.texts;
            return e.Text.isEmpty() ? QString("(ended quietly)") : e.Text;
        }
        aboutTexts = about.texts;
        return QString();
    }
    QStringList aboutTexts;

    // The program's end as far as the next start can tell: the data files
    // closed, and what a new process starts without (the shared connection,
    // the owner lines). The window's unload is not run: its end of the event
    // loop would end every later modal box of this test program at once.
    void Exit() {
        menu.reset();
        MSAccessLayerShared::CloseAllDatabases();
        MSAccessLayerShared::CloseJetConnection(MSAccessLayerShared::LinkedDBConnection());
        for (QString &line : KVTGlobals::OwnerLines)
            line.clear();
        KVTGlobals::OwnerCompanyCode.clear();
    }

    QStringList Findings() {
        QStringList out;
        for (const QString &m : dialogs->Messages())
            for (const QString &line : m.split("\r\n"))
                if (line.startsWith("FILE "))
                    out << line;
        return out;
    }
    int64_t Count(const QString &file, const QString &table) const {
        return SqliteDb::Open(dataPath + file)
            ->Scalar("SELECT count(*) FROM " + QuoteIdent(table))
            .ToInt64();
    }
    void AddJob(int32_t serial, int32_t change) const {
        SqliteDb::Open(dataPath + "Jobs.kv3")
            ->Execute("INSERT INTO Job (SerialNumber, ChangeNumber, UnDone) VALUES (?, ?, 15)",
                      {Value::Long(serial), Value::Long(change)});
    }
    std::map<QString, QByteArray> Snapshot() const { return FolderSnapshot(dataPath); }
    // A data folder made and stamped by a first start of this workstation.
    void FirstStart() {
        WriteSettings({"StationNumber=7", "DataPath=" + dataPath});
        dialogs->answers = {Msg::Yes};
        ASSERT_EQ(Start(), "");
        Exit();
    }
};

// A new workstation on a new data folder: the folder chosen, Yes to create,
// the files made, stamped and valid; the second start asks nothing.
TEST_F(StartUpScenariosTest, NewWorkstationThenASecondStartAsksNothing) {
    dialogs->texts = {dataPath + "Jobs.kv3"};
    dialogs->answers = {Msg::Yes};
    ASSERT_EQ(Start(), "");
    EXPECT_EQ(aboutTexts.size(), 1);
    EXPECT_EQ(dialogs->Messages(),
              QStringList{
                  "Data Files do not exist.  Would you like to create new empty Data Files now?"});
    EXPECT_TRUE(menu->MenusEnabled());
    EXPECT_EQ(KVTIndex::GetDataVersion(), "3.4f");
    EXPECT_EQ(Count("Prices.kv3", "Priority"), 3);
    EXPECT_TRUE(logged.contains("The database appears valid!")) << logged.join("\n").toStdString();
    Exit();

    ASSERT_EQ(Start(), "");
    EXPECT_EQ(aboutTexts.size(), 1);
    EXPECT_TRUE(dialogs->prompts.empty()) << dialogs->Messages().join("\n").toStdString();
    EXPECT_TRUE(logged.contains("The database appears valid!")) << logged.join("\n").toStdString();
    EXPECT_FALSE(logged.join("\n").contains("Upgrade step"));
    EXPECT_TRUE(menu->MenusEnabled());
    for (QMenu *m : menu->TopMenus())
        EXPECT_TRUE(m->menuAction()->isEnabled()) << m->objectName().toStdString();
    EXPECT_TRUE(menu->MinuteTimer->isActive());
    // One version row only: the second start wrote none.
    EXPECT_EQ(Count("Defaults.kv3", "Version"), 1);
}

// A second workstation (a program folder of its own) starts while the first
// one's data layer is open: both take counter numbers, both linked
// databases work.
TEST_F(StartUpScenariosTest, ASecondWorkstationStartsWhileTheFirstIsOpen) {
    FirstStart();
    AddJob(2026000001, 1);
    QTemporaryDir otherProgram;
    QFile ini(otherProgram.path() + "/KVT.INI");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(("StationNumber=8\r\nDataPath=" + dataPath + "\r\n").toUtf8());
    ini.close();
    const QString go = otherProgram.path() + "/go";

    QProcess first;
    first.start(QV_STARTUP_WORKER, {otherProgram.path(), go});
    ASSERT_TRUE(first.waitForStarted());
    QByteArray out;
    while (!out.contains('\n') && first.state() == QProcess::Running) {
        first.waitForReadyRead(200);
        out += first.readAllStandardOutput();
    }
    const QStringList ready = QString::fromUtf8(out).trimmed().split(' ');
    ASSERT_EQ(ready.value(0), "ready")
        << out.toStdString() << first.readAllStandardError().toStdString();
    EXPECT_EQ(ready.value(2), "1");

    // This workstation starts while the other holds its files open.
    ASSERT_EQ(Start(), "");
    EXPECT_TRUE(dialogs->prompts.empty()) << dialogs->Messages().join("\n").toStdString();
    EXPECT_TRUE(menu->MenusEnabled());
    int32_t change = 0, mine = 0;
    MSAccessLayerShared::GetNextSerialNumber(101, change, mine);
    Recordset rs;
    MSAccessLayerShared::OpenLinkedRS(rs, "Select count(*) as N from Job");
    EXPECT_EQ(rs.Field("N").ToInt64(), 1);
    rs.Close();

    QFile(go).open(QIODevice::WriteOnly);
    ASSERT_TRUE(first.waitForFinished(30000));
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    const QStringList done = QString::fromUtf8(first.readAllStandardOutput()).trimmed().split(' ');
    ASSERT_EQ(done.value(0), "done");
    EXPECT_EQ(done.value(2), "1");
    // Three numbers, one after the other, none handed out twice.
    const int32_t a = ready.value(1).toInt(), b = done.value(1).toInt();
    EXPECT_EQ(mine, a + 1);
    EXPECT_EQ(b, mine + 1);
    EXPECT_TRUE(QFileInfo::exists(otherProgram.path() + "/LinkedDB.kv3"));
    EXPECT_TRUE(QFileInfo::exists(programDir.path() + "/LinkedDB.kv3"));
}

// A data folder of 3.2a with jobs: upgraded to 3.4f at start-up, its jobs
// converted, and the next start runs no step.
TEST_F(StartUpScenariosTest, AnOlderDataFolderIsUpgradedOnceWithItsJobs) {
    LegacyLayout::CreateFiles(dataPath, "3.2a");
    SqliteDb::Open(dataPath + "Defaults.kv3")
        ->Execute("INSERT INTO Version (VersionNum, CurrentDate) VALUES ('3.2a', 1)");
    for (int32_t serial : {1001, 1002})
        SqliteDb::Open(dataPath + "Jobs.kv3")
            ->Execute("INSERT INTO Job (SerialNumber, ChangeNumber, FromID, ToID, ServiceAmt) "
                      "VALUES (?, ?, 100001, 100002, 12.5)",
                      {Value::Long(serial), Value::Long(serial - 1000)});
    WriteSettings({"StationNumber=7", "DataPath=" + dataPath});
    // The previous release's linked database, in a format this one cannot
    // read: the upgrade replaces it before it works through it.
    QFile old(programDir.path() + "/LinkedDB.kv3");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray("\x00\x01\x00\x00Standard Jet DB", 19) + QByteArray(2048, '\x5a'));
    old.close();

    ASSERT_EQ(Start(), "");
    EXPECT_TRUE(menu->MenusEnabled());
    EXPECT_EQ(KVTIndex::GetDataVersion(), "3.4f");
    EXPECT_EQ(Count("Jobs.kv3", "Job"), 2);
    EXPECT_EQ(Count("Jobs.kv3", "JobStop"), 4);
    EXPECT_EQ(Count("Jobs.kv3", "JobLineItem"), 2);
    const QStringList known{
        "FILE SchdJobs.kv3   TABLE ScheduledJob  FIELD CourierNumber DefaultValue Mismatch 0   "};
    EXPECT_EQ(Findings(), known);
    EXPECT_TRUE(logged.join("\n").contains("Upgrade step 3.3a"));
    Exit();

    ASSERT_EQ(Start(), "");
    EXPECT_FALSE(logged.join("\n").contains("Upgrade step")) << logged.join("\n").toStdString();
    EXPECT_EQ(Findings(), known);
    EXPECT_EQ(Count("Jobs.kv3", "JobStop"), 4);
    // 3.2a, the conversion's 3.3a and 3.4f; the second start adds none.
    EXPECT_EQ(Count("Defaults.kv3", "Version"), 3);
    EXPECT_TRUE(menu->MenusEnabled());
}

// Data newer than the program: the warning, the end, nothing written.
TEST_F(StartUpScenariosTest, NewerDataEndsTheProgramWritingNothing) {
    FirstStart();
    SqliteDb::Open(dataPath + "Defaults.kv3")
        ->Execute("INSERT INTO Version (VersionNum, CurrentDate) VALUES ('3.5a', 1)");
    QFile::remove(programDir.path() + "/LinkedDB.kv3");
    const auto before = Snapshot();

    const QString ended = Start();
    EXPECT_EQ(ended, KVTIndex::NewerDataMessage("3.5a"));
    EXPECT_TRUE(ended.startsWith("Your KVT data is on Version 3.5a which is a newer version"));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(QFileInfo::exists(programDir.path() + "/LinkedDB.kv3"));
    EXPECT_FALSE(menu && menu->MenusEnabled());
}

// A data file gone from a working folder: the validation's report names
// it, and the program comes up, since the owner record and the other files
// do not need it; a window that reads one of its tables ends the program
// naming the file. The Special Functions' repair makes it again (empty),
// and the next start is clean. Nothing is created on the way.
TEST_F(StartUpScenariosTest, AMissingDataFileIsReportedAndCanBeRepaired) {
    FirstStart();
    AddJob(2026000001, 1);
    ASSERT_TRUE(QFile::remove(dataPath + "Prices.kv3"));
    const auto before = Snapshot();

    ASSERT_EQ(Start(), "");
    const QStringList findings = Findings();
    ASSERT_FALSE(findings.isEmpty()) << dialogs->Messages().join("\n").toStdString();
    EXPECT_EQ(findings[0], "FILE Prices.kv3   Could not be opened");
    EXPECT_TRUE(findings.contains("FILE Prices.kv3   TABLE Priority Missing"));
    EXPECT_TRUE(menu->MenusEnabled());
    EXPECT_EQ(Snapshot(), before);
    Recordset rs;
    MSAccessLayerShared::OpenLinkedRS(rs, "Select count(*) as N from Job");
    EXPECT_EQ(rs.Field("N").ToInt64(), 1);
    rs.Close();
    try {
        MSAccessLayerShared::OpenLinkedRS(rs, "Select * from Priority");
        ADD_FAILURE() << "a table of the missing file opened";
    } catch (const ProgramEnded &e) {
        EXPECT_EQ(e.Text, "Error -2147467259 in OpenJetADO_RS: Could not find file '" + dataPath +
                              "Prices.kv3'.");
    }
    EXPECT_FALSE(QFileInfo::exists(dataPath + "Prices.kv3"));

    dialogs->prompts.clear();
    KVTGeneral::RunSpecialFunction("REPAIRDB");
    EXPECT_TRUE(dialogs->Messages().join("\n").contains("FILE Prices.kv3   was added."))
        << dialogs->Messages().join("\n").toStdString();
    Exit();
    ASSERT_EQ(Start(), "");
    EXPECT_TRUE(dialogs->prompts.empty()) << dialogs->Messages().join("\n").toStdString();
    EXPECT_EQ(Count("Prices.kv3", "Priority"), 0);
    EXPECT_EQ(Count("Jobs.kv3", "Job"), 1);
}

// No to the creation question: start-up goes on, the validation reports the
// missing files, and the program stays usable for choosing another folder
// (no cryptic error, no end). Nothing is made in the data folder, and no
// window that changes data opens.
TEST_F(StartUpScenariosTest, NoToTheCreationQuestionReportsAndLeavesTheFolderChoice) {
    for (const QString &folder : {dataPath, dataPath + "not/made/yet/"}) {
        SCOPED_TRACE(folder.toStdString());
        WriteSettings({"StationNumber=7", "DataPath=" + folder});
        dialogs->answers = {Msg::No};
        ASSERT_EQ(Start(), "");
        ASSERT_GE(dialogs->prompts.size(), 2u) << dialogs->Messages().join("\n").toStdString();
        EXPECT_TRUE(Findings().contains("FILE Jobs.kv3   Could not be opened"))
            << dialogs->Messages().join("\n").toStdString();
        EXPECT_TRUE(menu->MenusEnabled());
        EXPECT_TRUE(QDir(dataPath).entryList(QDir::Files).isEmpty())
            << QDir(dataPath).entryList(QDir::Files).join(" ").toStdString();
        EXPECT_FALSE(QFileInfo::exists(dataPath + "not"));

        dialogs->prompts.clear();
        menu->MenuItem(40, 150)->trigger(); // Edit Licensee Data
        ASSERT_EQ(dialogs->prompts.size(), 1u);
        // The files are missing, not locked away: the box says so and how
        // to create or choose them, never to ask for write access.
        EXPECT_EQ(dialogs->Last().title, "Data Files Do Not Exist");
        EXPECT_TRUE(dialogs->Last().text.contains(folder + "Defaults.kv3"));
        EXPECT_TRUE(dialogs->Last().text.contains("CREATEDATABASES"));
        EXPECT_TRUE(dialogs->Last().text.contains("SDP"));
        EXPECT_FALSE(dialogs->Last().text.contains("write access"));
        Exit();
    }
    // Once created with Special Functions, the windows that change data open.
    WriteSettings({"StationNumber=7", "DataPath=" + dataPath});
    dialogs->answers = {Msg::No};
    ASSERT_EQ(Start(), "");
    KVTGeneral::RunSpecialFunction("CREATEDATABASES");
    dialogs->prompts.clear();
    menu->MenuItem(40, 150)->trigger();
    for (const auto &p : dialogs->prompts)
        EXPECT_NE(p.title, "Data Files Do Not Exist");
    Exit();
}

// Yes to the creation question for a folder named in the settings file that
// does not exist yet: the folder is made, as the first-run choice does.
TEST_F(StartUpScenariosTest, YesMakesAMissingDataFolderNamedInTheSettings) {
    const QString folder = dataPath + "new/kvt/";
    WriteSettings({"StationNumber=7", "DataPath=" + folder});
    dialogs->answers = {Msg::Yes};
    ASSERT_EQ(Start(), "");
    EXPECT_EQ(dialogs->Messages(),
              QStringList{
                  "Data Files do not exist.  Would you like to create new empty Data Files now?"});
    EXPECT_TRUE(QFileInfo::exists(folder + "Jobs.kv3"));
    EXPECT_EQ(KVTIndex::GetDataVersion(), "3.4f");
    EXPECT_TRUE(menu->MenusEnabled());
}

// An install in a folder this user cannot write (under /opt or /usr): the
// program starts, keeping KVT.INI and LinkedDB.kv3 in the user's
// configuration folder, and SHOWPATHS tells where they are.
TEST_F(StartUpScenariosTest, AProgramFolderThatCannotBeWrittenUsesTheConfigFolder) {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir(config).removeRecursively();
    ScopedImmutable install({programDir.path()});
    if (!install.ok)
        GTEST_SKIP() << "no immutable attribute on this file system";
    dialogs->texts = {dataPath + "Jobs.kv3"};
    dialogs->answers = {Msg::Yes};
    ASSERT_EQ(Start(), "");
    EXPECT_TRUE(menu->MenusEnabled());
    EXPECT_TRUE(QFileInfo::exists(config + "/KVT.INI"));
    EXPECT_TRUE(QFileInfo::exists(config + "/LinkedDB.kv3"));
    EXPECT_TRUE(QDir(programDir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(KVTIndex::GetDataVersion(), "3.4f");
    dialogs->prompts.clear();
    KVTGeneral::RunSpecialFunction("SHOWPATHS");
    EXPECT_TRUE(dialogs->Last().text.endsWith("KVT.INI and LinkedDB.kv3 are in " + config))
        << dialogs->Last().text.toStdString();
    Exit();
    QDir(config).removeRecursively();
}

// A data folder this user may read but not write: start-up names what
// cannot be written, the data can still be looked at, and no window that
// changes data opens into a certain failure.
TEST_F(StartUpScenariosTest, AReadOnlyDataFolderIsNamedAndItsEditorsStayClosed) {
    FirstStart();
    ScopedImmutable readOnly({dataPath + "Defaults.kv3", dataDir.path()});
    if (!readOnly.ok)
        GTEST_SKIP() << "no immutable attribute on this file system";
    ASSERT_EQ(Start(), "");
    // The box naming what cannot be written; the validation then reports the
    // read-only file as well.
    ASSERT_GE(dialogs->prompts.size(), 1u) << dialogs->Messages().join("\n").toStdString();
    EXPECT_EQ(dialogs->prompts[0].title, "Data Folder Cannot Be Written");
    EXPECT_TRUE(dialogs->prompts[0].text.contains(dataPath + "\r\n"));
    EXPECT_TRUE(dialogs->prompts[0].text.contains(dataPath + "Defaults.kv3"));
    EXPECT_TRUE(menu->MenusEnabled());
    EXPECT_EQ(Count("Prices.kv3", "Priority"), 3); // still readable

    for (auto [m, i] : {std::pair{40, 150}, std::pair{40, 40}}) {
        dialogs->prompts.clear();
        menu->MenuItem(m, i)->trigger();
        ASSERT_EQ(dialogs->prompts.size(), 1u) << m << " " << i;
        EXPECT_EQ(dialogs->Last().title, "Data Folder Cannot Be Written");
    }
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && (QString(w->metaObject()->className()) == "frmOwnerDat" ||
                                        QString(w->metaObject()->className()) == "frmEditText"))
            << w->metaObject()->className();
}

// LiveBac Central on a working data folder with rows: a pass that finds
// its set missing makes it and ends incomplete, the next one fills it and
// hands over to the other set; a later change reaches set 1 again.
TEST_F(StartUpScenariosTest, LiveBacCentralOnAWorkingDataFolder) {
    FirstStart();
    for (int32_t i = 1; i <= 5; ++i)
        AddJob(2026000000 + i, 10 + i);
    ASSERT_EQ(Start(), "");
    menu->MenuItem(50, 40)->trigger();
    ASSERT_TRUE(sfrmLiveBac::IsLoaded());
    sfrmLiveBac *w = WindowAccess::Instance<sfrmLiveBac>();
    auto backedUp = [this](int set, const QString &file, const QString &sql) -> int64_t {
        const QString path = dataPath + "LiveBac" + QString::number(set) + "/" + file;
        return QFileInfo::exists(path) ? SqliteDb::Open(path)->Scalar(sql).ToInt64() : -1;
    };
    const QString jobs = "SELECT count(*) FROM Job";
    const QString priorities = "SELECT count(*) FROM Priority";
    struct Pass {
        int set;      // the set the pass writes
        int64_t jobs; // its Job rows afterwards
        int nextSet;  // the set of the next pass
        const char *complete;
    } passes[] = {{1, 0, 1, "No"}, {1, 5, 2, "Yes"}, {2, 0, 2, "No"}, {2, 5, 1, "Yes"}};
    for (const Pass &p : passes) {
        dialogs->prompts.clear();
        w->Command1_Click(0);
        EXPECT_TRUE(dialogs->prompts.empty()) << dialogs->Messages().join("\n").toStdString();
        EXPECT_EQ(backedUp(p.set, "Jobs.kv3", jobs), p.jobs);
        EXPECT_EQ(backedUp(p.set, "Prices.kv3", priorities), p.jobs ? 3 : 0);
        EXPECT_EQ(w->CurrentSet, p.nextSet);
        EXPECT_EQ(w->vsFlexGrid1->TextMatrix(p.set, 3), p.complete);
        EXPECT_FALSE(w->Busy);
    }
    // The data folder itself is untouched by the passes.
    EXPECT_EQ(Count("Jobs.kv3", "Job"), 5);
    // A job changed after the passes reaches set 1 on the next one.
    SqliteDb::Open(dataPath + "Jobs.kv3")
        ->Execute("UPDATE Job SET ChangeNumber = 99, UnDone = 30 WHERE SerialNumber = 2026000001");
    w->Command1_Click(0);
    EXPECT_EQ(backedUp(1, "Jobs.kv3", "SELECT UnDone FROM Job WHERE SerialNumber = 2026000001"),
              30);
    // The backup sets validate clean.
    for (const char *set : {"LiveBac1/", "LiveBac2/"}) {
        logged.clear();
        DataSteps::ValidateDatabase(dataPath + set, false);
        EXPECT_TRUE(logged.contains("The database appears valid!")) << set;
    }
}

} // namespace

namespace {

// A new workstation on the office's existing data folder: the folder is
// chosen, no creation is offered, the data is neither upgraded nor changed.
TEST_F(StartUpScenariosTest, ANewWorkstationChoosesTheExistingDataFolder) {
    FirstStart();
    AddJob(2026000001, 1);
    QFile::remove(programDir.path() + "/KVT.INI");
    QFile::remove(programDir.path() + "/LinkedDB.kv3");
    dialogs->texts = {dataPath + "Jobs.kv3"};
    ASSERT_EQ(Start(), "");
    ASSERT_EQ(dialogs->prompts.size(), 1u) << dialogs->Messages().join("\n").toStdString();
    EXPECT_EQ(dialogs->prompts[0].kind, ScriptedDialogs::Prompt::File);
    EXPECT_EQ(KVTGlobals::DataPath, dataPath);
    EXPECT_TRUE(ReadSettings().contains("DataPath=" + dataPath));
    EXPECT_TRUE(menu->MenusEnabled());
    EXPECT_EQ(Count("Defaults.kv3", "Version"), 1);
    Recordset rs;
    MSAccessLayerShared::OpenLinkedRS(rs, "Select count(*) as N from Job");
    EXPECT_EQ(rs.Field("N").ToInt64(), 1);
    rs.Close();
}

// Yes to the creation question where no file can be made: the program ends
// with a box naming the step, and the wait window is not left behind.
TEST_F(StartUpScenariosTest, ACreationThatFailsEndsNamingTheStep) {
    QFile blocker(dataPath + "notafolder");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    WriteSettings({"StationNumber=7", "DataPath=" + dataPath + "notafolder/"});
    dialogs->answers = {Msg::Yes};
    const QString ended = Start();
    EXPECT_TRUE(ended.startsWith("Error ")) << ended.toStdString();
    EXPECT_TRUE(ended.contains(" in CreateDBs.CreateDatabases\r\n")) << ended.toStdString();
    EXPECT_FALSE(menu->MenusEnabled());
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && w->objectName().contains("WinWait"))
            << w->objectName().toStdString();
}

} // namespace

namespace {

// A data folder typed into the settings file without its closing separator
// is the same folder: no creation is offered and no file is made beside it.
TEST_F(StartUpScenariosTest, ADataFolderSettingWithoutItsSeparatorNamesTheFolder) {
    FirstStart();
    QString folder = dataPath;
    folder.chop(1);
    WriteSettings({"StationNumber=7", "DataPath=" + folder});
    ASSERT_EQ(Start(), "");
    EXPECT_TRUE(dialogs->prompts.empty()) << dialogs->Messages().join("\n").toStdString();
    EXPECT_EQ(KVTGlobals::DataPath, dataPath);
    for (const char *file : {"Jobs.kv3", "Defaults.kv3", "ChgNums.kv3"})
        EXPECT_FALSE(QFileInfo::exists(folder + file)) << file;
    EXPECT_TRUE(menu->MenusEnabled());
}

} // namespace
