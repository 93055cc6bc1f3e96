// The data-version check and the upgrade driver, with a stand-in for the
// 3.3a conversion (which lives in a higher layer and is tested there).
#include "VersionUpgradeFixture.h"
#include "data/CreateDBs.h"
#include "data/OpenConnections.h"
#include "data/UpgradeDatabase.h"

namespace {

// Builds data folders at chosen versions, runs KVTIndex::CheckDataVersion over them and checks
// which steps ran, what was stamped and what changed in the files. SetUp hands KVTIndex two
// callbacks that record into the fixture, one for the 3.3a conversion and one for the wait window.
// A test first makes a folder, either in the present layout or in an old one through LegacyLayout,
// then stores a version and then calls the check. Where the program is expected to end, the call
// runs inside EndedWith, which gives back the closing text.
struct VersionCheckTest : VersionFolderTest {
    std::vector<bool> conversions; // HasData of each call
    QStringList waitTexts;

    void SetUp() override {
        VersionFolderTest::SetUp();
        // Both callbacks capture this and so write into the current test object. Each test's SetUp
        // installs them again, which also replaces a conversion that an earlier test set to
        // nullptr.
        KVTIndex::SetConvertTo33a([this](bool &hasData) { conversions.push_back(hasData); });
        KVTIndex::SetWaitWindow([this](int action, const QString &text) {
            if (action == 1)
                waitTexts << text;
        });
    }
    // Makes a folder in the present layout with the default records but no Version row, so a test
    // that needs a stored version must call StoreVersion afterwards.
    void MakePresentFolder() {
        DBDefinition::CreateDatabasesAt(dataPath);
        CreateDBs::CreateDefaultRecords();
        MSAccessLayerShared::CloseAllDatabases();
    }
};

TEST_F(VersionCheckTest, RunsTheStepsAfterTheStoredVersionThenStampsTheProgramVersion) {
    struct Case {
        const char *stored; // nullptr: no Version row
        QStringList steps;
        bool stamped;
        std::vector<bool> conversions;
    };
    // In step order, because the cases slice it by position: all.mid(5) starts at "3.3a", which is
    // what must run for data at 3.2a.
    const QStringList all = {"3.1d", "3.1g", "3.1j", "3.1n", "3.2a",
                             "3.3a", "3.3d", "3.4a", "3.4b", "3.4c"};
    // Data at 3.4f equals the program version, so nothing runs and no row is added. Data at 3.4d
    // is past the last step, 3.4c, but older than 3.4f, so it is stamped without a step. The
    // conversion receives true when a version was stored and false when there was no Version row.
    const std::vector<Case> cases = {
        {"3.4f", {}, false, {}},
        {"3.4d", {}, true, {}},
        {"3.3d", {"3.4a", "3.4b", "3.4c"}, true, {}},
        {"3.2a", all.mid(5), true, {true}},
        {nullptr, all, true, {false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        // The framework has already called SetUp once, so each pass first tears that down and then
        // sets up again. The SetUp of the last pass is matched by the framework's own TearDown.
        TearDown();
        QDir(dataPath).removeRecursively();
        QDir().mkpath(dataPath);
        logged.clear();
        conversions.clear();
        SetUp();
        MakePresentFolder();
        if (c.stored)
            StoreVersion(c.stored);
        const int64_t rowsBefore = VersionRows();

        KVTIndex::CheckDataVersion("3.4f");

        EXPECT_EQ(StepsRun(), c.steps);
        EXPECT_EQ(conversions, c.conversions);
        // Stamping adds a row and leaves the older ones, so the count grows by one.
        EXPECT_EQ(VersionRows(), rowsBefore + (c.stamped ? 1 : 0));
        // The case with a null stored version is stamped, so the null pointer is not compared
        // here.
        EXPECT_EQ(KVTIndex::GetDataVersion(), c.stamped ? "3.4f" : c.stored);
    }
}

TEST_F(VersionCheckTest, NewerDataEndsTheProgramAndWritesNothing) {
    MakePresentFolder();
    // "3.5a" sorts after "3.4f" at its third character, which makes the data newer than the
    // program.
    StoreVersion("3.5a");
    const auto before = Snapshot();

    const QString text = EndedWith([] { KVTIndex::CheckDataVersion("3.4f"); });

    EXPECT_EQ(text, "Your KVT data is on Version 3.5a which is a newer version than this\r\n"
                    "copy of KVT.  Most likely, another user on your network has an update\r\n"
                    "to KVT that you have not installed.  Please check with your network\r\n"
                    "supervisor to see if this is the case.\r\n\r\n"
                    "We have to close KVT now to protect your data!\r\n");
    EXPECT_TRUE(StepsRun().isEmpty());
    // The check has to refuse before its first write: even a stamp or a single changed row would
    // make the two snapshots differ.
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(VersionCheckTest, TheNewestStampIsTheDataVersion) {
    MakePresentFolder();
    EXPECT_EQ(KVTIndex::GetDataVersion(), "");
    KVTIndex::SetDataVersion("3.4d");
    KVTIndex::SetDataVersion("3.4c"); // the same day, a higher RecordNumber
    EXPECT_EQ(KVTIndex::GetDataVersion(), "3.4c");
    EXPECT_EQ(VersionRows(), 2);
    // This row is added last but carries the low date 1, and it still counts as the newest stamp.
    // Its NULL version reads as the empty text, the same answer as for a folder without a stamp.
    Run("Defaults.kv3", "INSERT INTO Version (VersionNum, CurrentDate) VALUES (NULL, 1)");
    EXPECT_EQ(KVTIndex::GetDataVersion(), "");
}

TEST_F(VersionCheckTest, VersionsCompareAsPlainText) {
    // The empty text sorts before every label, which is why a folder without a stamp gets all the
    // steps.
    EXPECT_TRUE(KVTIndex::IsOlderVersion("", "3.1d"));
    EXPECT_TRUE(KVTIndex::IsOlderVersion("3.3d", "3.4a"));
    EXPECT_FALSE(KVTIndex::IsOlderVersion("3.3a", "3.3a"));
    // 'F' is 0x46 and 'f' is 0x66, so the capital sorts first.
    EXPECT_TRUE(KVTIndex::IsOlderVersion("3.4F", "3.4f")); // by character code, no case folding
    // The stored version's own step is left out: 3.3a counts as done and the list begins with
    // 3.3d.
    EXPECT_EQ(CreateDBs::StepsAfter("3.3a"),
              (std::vector<QString>{"3.3d", "3.4a", "3.4b", "3.4c"}));
}

TEST_F(VersionCheckTest, PriorityConversionGivesEachRowANewChangeNumber) {
    MakePresentFolder();
    // Clears both flags in all rows, so that the step has something to change in each of the
    // three.
    Run("Prices.kv3", "UPDATE Priority SET Active = 0, WebEnabled = 0");
    StoreVersion("3.4b");
    // Reads the last change number given out for table 114; a missing row counts as 0.
    const auto counter = [this] {
        return int32_t(
            NullToZero(Scalar("ChgNums.kv3", "SELECT ChangeNum FROM ChgNum WHERE TableNum = 114")));
    };
    const int32_t before = counter();

    KVTIndex::CheckDataVersion("3.4f");

    EXPECT_EQ(StepsRun(), QStringList{"3.4c"});
    EXPECT_TRUE(waitTexts.contains("Converting Priorities..."));
    EXPECT_EQ(counter(), before + 3);
    // DISTINCT catches rows that share a number. With a counter of 3 before the step, the rows
    // must hold 4, 5 and 6; one number written to all three would count as 1.
    EXPECT_EQ(Scalar("Prices.kv3",
                     "SELECT count(DISTINCT ChangeNumber) FROM Priority WHERE ChangeNumber > ?",
                     {Value::Long(before)})
                  .ToDouble(),
              3);
    EXPECT_EQ(
        Scalar("Prices.kv3", "SELECT count(*) FROM Priority WHERE Active = -1 AND WebEnabled = -1")
            .ToDouble(),
        3);
}

// The first start of a new data folder runs the priority step over the
// built-in rows: they keep the change numbers creation gave them, and only
// a row the step changes takes a new one.
TEST_F(VersionCheckTest, PriorityConversionNumbersOnlyTheRowsItChanges) {
    CreateDBs::CreateDatabases(0);
    MSAccessLayerShared::CloseAllDatabases();
    KVTIndex::CheckDataVersion("3.4f");
    // Gives one "SerialNumber:ChangeNumber" text per row, so "1:4" is row 1 with change number 4.
    const auto numbers = [this] {
        QStringList out;
        for (const auto &row : SqliteDb::Open(DataFile("Prices.kv3"))
                                   ->Query("SELECT SerialNumber, ChangeNumber FROM Priority "
                                           "ORDER BY SerialNumber")
                                   .rows)
            out << row[0].ToText() + ":" + row[1].ToText();
        return out;
    };
    const auto counter = [this] {
        return Counter(114);
    };
    EXPECT_EQ(numbers(), QStringList({"0:1", "1:2", "2:3"}));
    EXPECT_EQ(counter(), 3);

    Run("Prices.kv3", "UPDATE Priority SET WebEnabled = 0 WHERE SerialNumber = 1");
    // Called directly because the folder is already stamped 3.4f, and CheckDataVersion would run
    // no step. Row 1 alone differs from the converted state, so it moves from 2 to 4 and the
    // counter from 3 to 4.
    KVTIndex::ConvertPriorities();
    EXPECT_EQ(numbers(), QStringList({"0:1", "1:4", "2:3"}));
    EXPECT_EQ(counter(), 4);
}

TEST_F(VersionCheckTest, AFailingStepNamesItsLabelAndStampsNothing) {
    struct Case {
        QString stored;
        QString missingFile;
        QString expectedStart;
    };
    // Each stored version lies just before the step that needs the missing file: 3.1f leads to
    // 3.1g, 3.1m to 3.1n, and 3.1z, which is no step itself, sorts after 3.1n and so leads to
    // 3.2a.
    const std::vector<Case> cases = {
        {"3.1f", "SchdJobs.kv3",
         "Error 3024 in Add Indexes - Scheduled Jobs - Add Manual Pricing Flags\r\n"},
        {"3.1z", "Clients.kv3",
         "Error 3024 in Add Indexes - Clients - Is Accepted By On Invoice\r\n" + dataPath + "\r\n"},
        {"3.1m", "Jobs.kv3", "Error 3024 in Add Indexes - Jobs - Surcharge Fields\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        QDir(dataPath).removeRecursively();
        QDir().mkpath(dataPath);
        LegacyLayout::CreateFiles(dataPath, c.stored);
        StoreVersion(c.stored);
        // The version is kept in Defaults.kv3, so it can still be read after one of these files is
        // gone.
        QFile::remove(DataFile(c.missingFile));

        const QString text = EndedWith([] { KVTIndex::CheckDataVersion("3.4f"); });

        EXPECT_TRUE(text.startsWith(c.expectedStart)) << text.toStdString();
        // The old version must stay, so that the next start tries the failed step again.
        EXPECT_EQ(KVTIndex::GetDataVersion(), c.stored);
    }
}

TEST_F(VersionCheckTest, OldStepsAddTheirElementsAndPassOverWhatIsThere) {
    LegacyLayout::CreateFiles(dataPath, "3.1c");
    StoreVersion("3.1c");
    // An earlier run stopped after the first field of 3.1g.
    Run("SchdJobs.kv3", "ALTER TABLE ScheduledJob ADD COLUMN IsManualServiceAmt YESNO");
    // Two backup folders, of which the first gets files and the second stays empty. The steps must
    // upgrade the first and create nothing in the second.
    QDir().mkpath(dataPath + "LiveBac1");
    QDir().mkpath(dataPath + "LiveBac2");
    LegacyLayout::CreateFiles(dataPath + "LiveBac1/", "3.1c");

    KVTIndex::CheckDataVersion("3.4f");

    const QStringList client = Columns("Clients.kv3", "Client");
    EXPECT_TRUE(client.contains("IsDiscountRunOnly"));
    EXPECT_FALSE(client.contains("IsSpare1"));
    // The rename has to reach the MSysSchema rows as well as the column itself, or the two would
    // disagree about the field's name.
    EXPECT_EQ(Scalar("Clients.kv3", "SELECT count(*) FROM MSysSchema WHERE TableName = 'Client' "
                                    "AND ElementName = 'IsSpare1'")
                  .ToDouble(),
              0);
    EXPECT_EQ(client.last(), "IsOnlineOrderEntryPermitted");
    EXPECT_TRUE(client.contains("IsAcceptedByOnInvoice"));
    EXPECT_TRUE(
        SqliteDb::Open(dataPath + "LiveBac1/Clients.kv3")->TableColumns("Client").back().name ==
        "IsOnlineOrderEntryPermitted");
    EXPECT_FALSE(QFile::exists(dataPath + "LiveBac2/Clients.kv3"));

    const QStringList sched = Columns("SchdJobs.kv3", "ScheduledJob");
    // The first 47 fields are those from before 3.1g. IsManualServiceAmt was already there and
    // must appear once, with the other five of that step added behind it.
    EXPECT_EQ(sched.mid(47), (QStringList{"IsManualServiceAmt", "IsManualRTAmt", "CourierInitials",
                                          "CourierNumber", "ManualCourierFee", "CourierFee"}));
    const QStringList job = Columns("Jobs.kv3", "Job");
    EXPECT_TRUE(job.contains("AutoLine5PerCent"));
    auto jobs = SqliteDb::Open(DataFile("Jobs.kv3"));
    EXPECT_EQ(
        jobs->Scalar("SELECT count(*) FROM sqlite_master WHERE name IN ('Job_DateTimeDropped', "
                     "'Job_ClientNumber')")
            .ToDouble(),
        2);
    EXPECT_EQ(KVTIndex::GetDataVersion(), "3.4f");
}

TEST_F(VersionCheckTest, TheConversionStepCopiesTheFilesIntoEachBackupSetWithJobs) {
    MakePresentFolder();
    StoreVersion("3.2a");
    QDir().mkpath(dataPath + "LiveBac1");
    QDir().mkpath(dataPath + "LiveBac2");
    DBDefinition::CreateDatabasesAt(dataPath + "LiveBac1/");
    // The row goes into the main folder alone, so finding it in LiveBac1 later proves that the
    // file there was replaced by a copy.
    Run("Jobs.kv3", "INSERT INTO Job (SerialNumber, ChangeNumber) VALUES (2026000001, 1)");

    KVTIndex::CheckDataVersion("3.4f");

    EXPECT_TRUE(waitTexts.contains("Copying Files to LiveBac1"));
    EXPECT_FALSE(waitTexts.contains("Copying Files to LiveBac2"));
    auto copy = SqliteDb::Open(dataPath + "LiveBac1/Jobs.kv3");
    EXPECT_EQ(copy->Scalar("SELECT count(*) FROM Job").ToDouble(), 1);
    EXPECT_EQ(copy->Scalar("PRAGMA integrity_check").ToText(), "ok");
    EXPECT_FALSE(QFile::exists(dataPath + "LiveBac2/Jobs.kv3"));
}

TEST_F(VersionCheckTest, AFailedCopyIsReportedAndTheNextFileFollows) {
    MakePresentFolder();
    QDir().mkpath(dataPath + "LiveBac1");
    KVTIndex::CopyFileToLiveBac(1, "NoSuchFile");
    // ASSERT rather than EXPECT, since Last() below needs a prompt to look at.
    ASSERT_EQ(dialogs->prompts.size(), 1u);
    EXPECT_EQ(dialogs->Last().title, "Copy LiveBac File Failure");
    EXPECT_TRUE(dialogs->Last().text.startsWith("Copy file... \r\n" + dataPath +
                                                "NoSuchFile.kv3\r\n to \r\n" + dataPath +
                                                "LiveBac1/NoSuchFile.kv3\r\nFailed!  "));
    // The failure was shown in a dialog without ending the program, so a further copy into the
    // same set must still work. The name is given without its extension; CopyFileToLiveBac adds
    // ".kv3".
    KVTIndex::CopyFileToLiveBac(1, "Prices");
    EXPECT_EQ(SqliteDb::Open(dataPath + "LiveBac1/Prices.kv3")
                  ->Scalar("SELECT count(*) FROM Priority")
                  .ToDouble(),
              3);
}

// A backup set whose Clients.kv3 is held by a live backup pass, or is no
// database at all, must fail the step: stamping the version over it would
// leave that set on the old layout for good.
TEST_F(VersionCheckTest, AFileThatCannotBeOpenedFailsTheStepAndStampsNothing) {
    enum class Fault { HeldExclusively, NotADatabase };
    for (Fault fault : {Fault::HeldExclusively, Fault::NotADatabase}) {
        SCOPED_TRACE(int(fault));
        // Lets go of the databases from the previous pass before their folder is deleted.
        MSAccessLayerShared::CloseAllDatabases();
        QDir(dataPath).removeRecursively();
        QDir().mkpath(dataPath + "LiveBac1");
        MakePresentFolder();
        // Leaves 3.4c as the one step to run, so the failure comes from there.
        StoreVersion("3.4b");
        DBDefinition::CreateDatabasesAt(dataPath + "LiveBac1/");
        const QString clients = dataPath + "LiveBac1/Clients.kv3";
        std::shared_ptr<SqliteDb> holder;
        if (fault == Fault::HeldExclusively) {
            holder = SqliteDb::Open(clients);
            OpenConnections::PlaysAnotherWorkstation(*holder);
            // The lock lasts as long as this transaction, so holder is declared outside the block
            // and must live until the check has returned.
            holder->Exec("BEGIN EXCLUSIVE");
        } else {
            QFile junk(clients);
            ASSERT_TRUE(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // A file full of 'x' lacks the header SQLite looks for, so it is refused as not being
            // a database. The QFile closes at the end of the block, which puts the bytes on disk
            // before the check runs.
            junk.write(QByteArray(4096, 'x'));
        }

        const QString text = EndedWith([] { KVTIndex::CheckDataVersion("3.4f"); });

        EXPECT_TRUE(text.contains(" in AddMissingDatabaseElements\r\n")) << text.toStdString();
        EXPECT_TRUE(text.contains(clients)) << text.toStdString();
        // A table that is really missing is logged and skipped. A file that cannot be read must
        // not be taken for that case, or the step would go on to the stamp.
        EXPECT_FALSE(logged.join('\n').contains("FILE Clients.kv3   TABLE Client Missing, was skipped."));
        holder.reset();
        EXPECT_EQ(KVTIndex::GetDataVersion(), "3.4b");
    }
}

TEST_F(VersionCheckTest, WithoutTheConversionTheStepFailsLikeAnyOther) {
    // Takes away the function that SetUp installed. From 3.2a the first step due is 3.3a, so the
    // check fails there and nothing later can run or stamp.
    KVTIndex::SetConvertTo33a(nullptr);
    MakePresentFolder();
    StoreVersion("3.2a");
    EXPECT_TRUE(EndedWith([] {
                    KVTIndex::CheckDataVersion("3.4f");
                }).startsWith("Error 3146 in Add Indexes - Convert Database to 3.3a\r\n"));
    EXPECT_EQ(KVTIndex::GetDataVersion(), "3.2a");
}

} // namespace

namespace {

// The upgrade passes over exactly the original's 3191 and 3284, and the
// conversion over 3010 and 3265: SQLite's own errors must arrive as those.
TEST(UpgradeErrorNumbersTest, StructureErrorsArriveAsTheOriginalNumbers) {
    // Declared before db, so it is destroyed after it and the folder is removed once this handle
    // is gone.
    QTemporaryDir dir;
    auto db = SqliteDb::Open(dir.filePath("x.kv3"), SqliteDb::OpenMode::Create);
    db->Exec("CREATE TABLE Job (SerialNumber LONG, FromID LONG)");
    db->Exec("CREATE INDEX Job_FromID ON Job (FromID)");
    // The second statement indexes another column and still fails, because the index name alone
    // decides. A missing column, a missing index and a rename of a missing column all arrive as
    // ItemNotFound.
    const std::vector<std::pair<QString, int>> cases = {
        {"ALTER TABLE Job ADD COLUMN FromID LONG", ErrNo::FieldExists},
        {"CREATE INDEX Job_FromID ON Job (SerialNumber)", ErrNo::IndexExists},
        {"CREATE TABLE Job (X LONG)", ErrNo::TableExists},
        {"ALTER TABLE Job DROP COLUMN NoSuchField", ErrNo::ItemNotFound},
        {"DROP INDEX Job_NoSuchIndex", ErrNo::ItemNotFound},
        {"ALTER TABLE Job RENAME COLUMN IsSpare1 TO IsDiscountRunOnly", ErrNo::ItemNotFound},
    };
    for (const auto &[sql, number] : cases) {
        SCOPED_TRACE(sql.toStdString());
        try {
            db->Exec(sql);
            // Reached when the statement succeeds; without it a case that raises no error would
            // pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const DataError &e) {
            EXPECT_EQ(e.Number, number) << e.Description.toStdString();
        }
    }
}

} // namespace
