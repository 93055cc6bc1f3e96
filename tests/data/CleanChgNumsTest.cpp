// The change-number clean-up on a created data folder: which rows get new
// numbers, the log lines, the cancel, and the wait window on a failure.
#include "data/CleanChgNums.h"
#include "DataAccessFixture.h"
#include "data/CreateDBs.h"
#include "data/MSAccessLayerShared.h"

namespace {

// Stands in for the wait window with callbacks that count and record, so a test can see how often
// it was opened and closed and which tables were shown.
struct CleanChgNumsTest : DataFolderTest {
    SchemaDefinition def;
    QStringList statuses;
    int begun = 0, done = 0;
    std::function<bool()> cancel;
    DBStructure::CleanupWait wait;

    void SetUp() override {
        DataFolderTest::SetUp();
        CreateDBs::CreateDatabases(0);
        DBDefinition::BuildSchemaDefinition(def);
        wait.Begin = [this](const QString &op, bool canCancel, bool canRetry) {
            EXPECT_EQ(op, "Cleanup Change Numbers");
            EXPECT_TRUE(canCancel);
            EXPECT_FALSE(canRetry);
            ++begun;
        };
        wait.UpdateStatus = [this](const QString &s) { statuses << s; };
        // An empty cancel function counts as no cancel, so only a test that sets one can stop the
        // clean-up.
        wait.CancelRequested = [this] { return cancel && cancel(); };
        wait.Done = [this] { ++done; };
        // Creating the data folder may write to the log too; from here on it holds only what the
        // test itself causes.
        logged.clear();
    }
    // Client rows with serial numbers 1, 2, ... and these change numbers.
    void AddClients(const std::vector<Value> &changes) {
        auto db = SqliteDb::Open(DataFile("Clients.kv3"));
        for (size_t i = 0; i < changes.size(); ++i)
            db->Execute("INSERT INTO Client (SerialNumber, ChangeNumber) VALUES (?, ?)",
                        {Value(int(i + 1)), changes[i]});
    }
    // Opens the file anew for each call and so gives the stored numbers, in the order in which
    // AddClients was given them.
    std::vector<Value> ClientChanges() {
        std::vector<Value> out;
        for (const auto &row : SqliteDb::Open(DataFile("Clients.kv3"))
                                   ->Query("SELECT ChangeNumber FROM Client ORDER BY SerialNumber")
                                   .rows)
            out.push_back(row[0]);
        return out;
    }
    QStringList ClientFixes() const { return logged.filter("Fixed Client "); }
};

// The first row with a number keeps it and later ones get the next from the counter: 5, 5, 5 with
// the counter at 10 becomes 5, 11, 12. NULL, zero and negative numbers count as missing, and NULL
// is logged as 0.
TEST_F(CleanChgNumsTest, RepeatedAndMissingNumbersGetFreshOnes) {
    struct Case {
        std::vector<Value> before;
        int32_t counter;
        std::vector<Value> after;
        QStringList log;
    } cases[] = {
        {{5, 5, 5},
         10,
         {5, 11, 12},
         {"Fixed Client SerialNumber 2 ChangeNumber from 5 to 11",
          "Fixed Client SerialNumber 3 ChangeNumber from 5 to 12"}},
        {{Value(), -3, 0, 7},
         20,
         {21, 22, 23, 7},
         {"Fixed Client SerialNumber 1 ChangeNumber from 0 to 21",
          "Fixed Client SerialNumber 2 ChangeNumber from -3 to 22",
          "Fixed Client SerialNumber 3 ChangeNumber from 0 to 23"}},
        // The third row is compared with the 1 read before it, not the new 2.
        {{1, 1, 2}, 1, {1, 2, 2}, {"Fixed Client SerialNumber 2 ChangeNumber from 1 to 2"}},
    };
    for (const Case &c : cases) {
        // Each case starts from an empty table, as AddClients numbers its rows from 1 again.
        SqliteDb::Open(DataFile("Clients.kv3"))->Exec("DELETE FROM Client");
        AddClients(c.before);
        MSAccessLayerShared::SetChangeCounter(105, c.counter, 1);
        logged.clear();
        DBStructure::CleanupChangeNumbers(def, dataPath, wait);
        EXPECT_EQ(ClientChanges(), c.after);
        EXPECT_EQ(ClientFixes(), c.log);
    }
    // One opening and one closing of the wait window for each of the three cases.
    EXPECT_EQ(begun, 3);
    EXPECT_EQ(done, 3);
    // Tables without the field are only shown.
    EXPECT_TRUE(statuses.contains("Version"));
    EXPECT_TRUE(statuses.contains("ChgNum"));
}

TEST_F(CleanChgNumsTest, CancelLeavesTheRestOfTheTableAndLaterTables) {
    AddClients({5, 5, 5, 5});
    MSAccessLayerShared::SetChangeCounter(105, 10, 1);
    // Asks for the cancel as soon as the log shows a first corrected row. The second client has
    // then gone from 5 to 11 and keeps that number, while the third and fourth are left at 5.
    cancel = [this] { return !ClientFixes().isEmpty(); };
    DBStructure::CleanupChangeNumbers(def, dataPath, wait);
    EXPECT_EQ(ClientChanges(), std::vector<Value>({5, 11, 5, 5}));
    // A cancelled clean-up closes the wait window too.
    EXPECT_EQ(done, 1);
    // Clients.kv3 comes before Defaults.kv3 in the definition: no later table was visited.
    EXPECT_FALSE(statuses.contains("Version"));
}

TEST_F(CleanChgNumsTest, AFailurePartWayClosesTheWaitWindow) {
    QTemporaryDir empty;
    // The folder has no data files, so the clean-up fails after the window has opened. The error
    // must reach the caller, and the window must still be closed exactly once.
    EXPECT_THROW(DBStructure::CleanupChangeNumbers(def, empty.path() + "/", wait), DataError);
    EXPECT_EQ(begun, 1);
    EXPECT_EQ(done, 1);
}

} // namespace
