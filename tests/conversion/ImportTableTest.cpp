// The import's row writer: rows kept until their numbers are known, and
// written again after a failure part-way without being adjusted twice.
#include "conversion/ImportTable.h"
#include "data/SqliteDb.h"
#include "platform/DataError.h"
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ImportTableTest : ::testing::Test {
    QTemporaryDir dir;
    std::shared_ptr<SqliteDb> db;
    void SetUp() override {
        db = SqliteDb::Open(dir.path() + "/t.kv3", SqliteDb::OpenMode::Create);
        db->Exec("CREATE TABLE Stop (SerialNumber LONG PRIMARY KEY, Name TEXT(10), "
                 "SortOrder INTEGER)");
    }
    QStringList Stored() {
        QStringList rows;
        for (const auto &r :
             db->Query("SELECT SerialNumber, Name, SortOrder FROM Stop ORDER BY SerialNumber")
                 .rows)
            rows << NullToEmpty(r[0]) + "|" + NullToEmpty(r[1]) + "|" + NullToEmpty(r[2]);
        return rows;
    }
};

// The first write stops at the second row's existing key; once that row is
// gone the rest is written, each row numbered once (an adjusted row is not
// adjusted again), and the rows written before are not written twice.
TEST_F(ImportTableTest, KeptRowsWrittenAgainAfterAFailureAreAdjustedOnce) {
    ImportTable t(db, "Stop");
    for (int n = 1; n <= 3; ++n) {
        t.AddNew();
        t.Set("SerialNumber", Value::Long(n));
        t.Set("Name", Value(QString("Stop %1").arg(n)));
        t.Set("SortOrder", Value::Integer(int16_t(n)));
        t.Keep();
    }
    EXPECT_EQ(t.KeptCount(), 3u);
    t.Execute("INSERT INTO Stop (SerialNumber, Name) VALUES (102, 'Other')", {});
    int adjusted = 0;
    const auto renumber = [&](Value *v) {
        ++adjusted;
        v[0] = Value::Long(v[0].ToLong() + 100);
    };
    try {
        t.WriteKept(renumber);
        ADD_FAILURE() << "the existing key was written over";
    } catch (const DataError &e) {
        EXPECT_EQ(e.Number, ErrNo::DuplicateKey);
    }
    EXPECT_EQ(t.KeptCount(), 2u);
    t.Execute("DELETE FROM Stop WHERE SerialNumber = 102", {});
    t.WriteKept(renumber);
    t.Commit();
    EXPECT_EQ(adjusted, 3);
    EXPECT_EQ(t.KeptCount(), 0u);
    EXPECT_EQ(Stored(), QStringList({"101|Stop 1|1", "102|Stop 2|2", "103|Stop 3|3"}));
}

// Rows forgotten again (their job was not written) leave no trace, and a
// row given its column's kind already is stored as given.
TEST_F(ImportTableTest, ForgottenKeptRowsAreNotWritten) {
    ImportTable t(db, "Stop");
    for (int n = 1; n <= 3; ++n) {
        t.AddNew();
        t.Set(0, Value(QString::number(n)));
        t.Set(1, Value(QString("Stop %1").arg(n)));
        t.Keep();
    }
    t.TruncateKept(1);
    t.AddNew();
    t.Set(0, Value::Long(4));
    t.Keep();
    t.WriteKept({});
    t.Commit();
    EXPECT_EQ(Stored(), QStringList({"1|Stop 1|", "4||"}));
}

} // namespace
