/*
 * Checks the linked database, a file whose links point at tables kept in the separate data files.
 * Each test starts with fresh data files in its own data folder and calls CreateLinkedDB before it
 * uses a link. The checks then either read the link table directly or open recordsets through the
 * links. Together they cover which links a version gets, access through them, rebuilding while
 * connections or other processes use the file, and a data file that has gone missing.
 */
#include "DataAccessFixture.h"
#include "data/CreateDBs.h"
#include "data/DBStructure.h"
#include "data/LinkedDBFormat.h"
#include "data/MSAccessLayerKVT.h"
#include "data/SqliteDb.h"
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {
struct LinkedDBTest : DataFolderTest {
    void SetUp() override {
        DataFolderTest::SetUp();
        DBDefinition::CreateDatabasesAt(dataPath);
    }
    // The links stored in LinkedDB.kv3, "Table@connect", in their order.
    QStringList StoredLinks() {
        // Opens the file anew on each call and lets go of it on return, so a caller that polls
        // during a rebuild sees whichever file is installed at that moment.
        auto db = SqliteDb::Open(MSAccessLayerShared::LinkedDBPath());
        QStringList out;
        for (const auto &row :
             db->Query("SELECT " + LinkedDBFormat::NameColumn + ", " +
                       LinkedDBFormat::ConnectColumn + ", " + LinkedDBFormat::SourceTableColumn +
                       " FROM " + LinkedDBFormat::LinkTable + " ORDER BY rowid")
                 .rows) {
            // Link name and source table have to agree, which is why the returned text needs to
            // carry only the name.
            EXPECT_EQ(row[0].ToText(), row[2].ToText());
            out << row[0].ToText() + "@" + row[1].ToText();
        }
        return out;
    }
};
} // namespace

TEST_F(LinkedDBTest, LinkCountFollowsTheVersion) {
    struct Case {
        const char *version;
        int links;
    } cases[] = {{"", 21}, {"3.3a", 19}, {"3.4c", 21}, {"3.4f", 21}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        CreateDBs::CreateLinkedDB(c.version);
        const QStringList links = StoredLinks();
        EXPECT_EQ(links.size(), c.links);
        // Ties the lower count to the tables it lacks: "3.3a" gives 19 links and none matching
        // ExternalJob, while 21 links include ExternalJob and ExternalJobStop.
        EXPECT_EQ(links.filter("ExternalJob").isEmpty(), c.links == 19);
    }
    // In the order of the table, each joined to the data folder unchanged.
    CreateDBs::CreateLinkedDB("");
    const QStringList links = StoredLinks();
    EXPECT_EQ(links.first(), "Job@;DATABASE=" + dataPath + "Jobs.kv3");
    EXPECT_EQ(links[1], "Destination@;DATABASE=" + dataPath + "Dests.kv3");
    EXPECT_EQ(links.last(), "ExternalJobStop@;DATABASE=" + dataPath + "ExternalJobs.kv3");
    // The leading slash keeps out the links to ExternalJobs.kv3, which also end in "Jobs.kv3".
    EXPECT_EQ(links.filter("/Jobs.kv3").size(), 4);
    EXPECT_EQ(links.filter("Prices.kv3").size(), 5);
    EXPECT_EQ(links.filter("Defaults.kv3").size(), 3);
}

TEST_F(LinkedDBTest, LinkedRowReadsBackThroughTheDaoPath) {
    CreateDBs::CreateLinkedDB("");
    {
        // The row is written through the link and the recordset closed before the read below,
        // which goes through database number 105 and a numbered recordset handle instead.
        Recordset rs;
        MSAccessLayerShared::OpenLinkedRS(rs, "Select * from Client where SerialNumber = 5");
        rs.AddNew();
        rs.SetField("SerialNumber", 5);
        rs.SetField("ChangeNumber", 1);
        rs.SetField("FirmName", "Acme Courier Clients");
        rs.Update();
        rs.Close();
    }
    int16_t rs = 0;
    MSAccessLayerShared::GetFreeRSHandle(rs);
    MSAccessLayerShared::OpenDAORecordset(rs, MSAccessLayerKVT::OpenDB(105),
                                          "Select * from Client where SerialNumber = 5");
    ASSERT_FALSE(MSAccessLayerShared::RSHandles(rs)->Eof());
    EXPECT_EQ(MSAccessLayerShared::RSHandles(rs)->Field("FirmName").ToText(),
              "Acme Courier Clients");
    MSAccessLayerShared::CloseRecordSet(rs);
}

TEST_F(LinkedDBTest, RebuildReplacesTheFileUnderAnOpenConnection) {
    // Starts from a version without the ExternalJob link, so that opening that table further down
    // proves the new file is in use.
    CreateDBs::CreateLinkedDB("3.3a");
    Recordset rs;
    // Opening a recordset and then number 119 gives the rebuild two connections to close; both are
    // checked afterwards.
    MSAccessLayerShared::OpenLinkedRS(rs, "Select * from Job", {}, false, false, true, false);
    rs.Close();
    int16_t linked = MSAccessLayerKVT::OpenDB(119);
    EXPECT_NE(linked, 0);

    // The program's own connections are closed first; the next use opens
    // the new file, which now reaches the later tables too.
    CreateDBs::CreateLinkedDB("");
    EXPECT_FALSE(MSAccessLayerShared::LinkedDBConnection());
    EXPECT_EQ(MSAccessLayerShared::DBHandleOfNumber(119), 0);
    MSAccessLayerShared::OpenLinkedRS(rs, "Select * from ExternalJob", {}, false, false, true,
                                      false);
    // The table is empty, so reaching Eof without an error is the sign that its link works.
    EXPECT_TRUE(rs.Eof());
    EXPECT_FALSE(QFileInfo::exists(MSAccessLayerShared::LinkedDBPath() + ".new"));
}

// Two copies of the program started from one program folder rebuild the
// linked database at once: every rebuild succeeds, and whoever opens the
// file meanwhile finds every link.
TEST_F(LinkedDBTest, RebuildsRacingFromTwoCopiesEachInstallACompleteFile) {
    CreateDBs::CreateLinkedDB("");
    const qsizetype links = StoredLinks().size();
    // With no links at all, the comparisons below would hold trivially.
    ASSERT_GT(links, 0);
    const QString go = dataPath + "go";
    std::vector<std::unique_ptr<QProcess>> copies;
    for (int i = 0; i < 2; ++i) {
        copies.push_back(std::make_unique<QProcess>());
        copies.back()->start(QV_COUNTER_WORKER, {dataPath, "linkeddb", "150",
                                                 programDir.path(), go});
        ASSERT_TRUE(copies.back()->waitForStarted());
    }
    // Created only after both processes have started, so that their rebuilds can overlap.
    QFile(go).open(QIODevice::WriteOnly);
    int looks = 0;
    auto running = [&] {
        for (const auto &p : copies)
            if (p->state() != QProcess::NotRunning)
                return true;
        return false;
    };
    while (running()) {
        // No event loop runs here, so waitForFinished is also what brings each process state up to
        // date; its 5 ms limit keeps the looks at the file frequent.
        for (const auto &p : copies)
            if (p->state() != QProcess::NotRunning)
                p->waitForFinished(5);
        EXPECT_EQ(StoredLinks().size(), links);
        ++looks;
    }
    for (const auto &p : copies) {
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    // Fails a run in which the file was never opened while the copies were at work.
    EXPECT_GT(looks, 0);
    EXPECT_EQ(StoredLinks().size(), links);
    QStringList left = QDir(programDir.path()).entryList({"*.new*"}, QDir::Files);
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
}

// A missing data file fails, naming the file, only where one of its tables
// is used; the tables of the other files stay usable, and the file stays
// missing.
TEST_F(LinkedDBTest, MissingDataFileFailsWhereItsTablesAreUsedAndStaysMissing) {
    CreateDBs::CreateLinkedDB("");
    // Removed after the links were made, so the link to Jobs.kv3 still exists but leads nowhere.
    ASSERT_TRUE(QFile::remove(DataFile("Jobs.kv3")));
    Recordset rs;
    MSAccessLayerShared::OpenLinkedRS(rs, "Select * from OwnerDat");
    EXPECT_TRUE(rs.Eof());
    rs.Close();
    // Covers a plain read, a read with a qualified column and a delete, since each has to name the
    // missing file rather than give a general engine error.
    for (const QString sql : {"Select * from Job", "Select Job.SerialNumber from Job",
                              "Delete from JobStop where SerialNumber = 1"}) {
        try {
            MSAccessLayerShared::OpenLinkedRS(rs, sql);
            ADD_FAILURE() << "a table of a missing file opened: " << sql.toStdString();
        } catch (const ProgramEnded &e) {
            EXPECT_EQ(e.Text, "Error -2147467259 in OpenJetADO_RS: Could not find file '" +
                                  DataFile("Jobs.kv3") + "'.")
                << sql.toStdString();
        }
    }
    // A table that is in no link keeps the engine's own message.
    try {
        MSAccessLayerShared::OpenLinkedRS(rs, "Select * from NoSuchTable");
        ADD_FAILURE() << "an unknown table opened";
    } catch (const ProgramEnded &e) {
        EXPECT_TRUE(e.Text.contains("no such table: NoSuchTable")) << e.Text.toStdString();
    }
    // SQLite can create a missing database when it opens one, so this makes sure the failed
    // attempts left no empty Jobs.kv3 behind.
    EXPECT_FALSE(QFileInfo::exists(DataFile("Jobs.kv3")));
}
