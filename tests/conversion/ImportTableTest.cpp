// The import's row writer: rows kept until their numbers are known, and
// written again after a failure part-way without being adjusted twice.
#include "conversion/ImportTable.h"
#include "data/SqliteDb.h"
#include "platform/DataError.h"
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <utility>

namespace {

struct ImportTableTest : ::testing::Test {
    QTemporaryDir dir;
    std::shared_ptr<SqliteDb> db;
    void SetUp() override {
        db = SqliteDb::Open(dir.path() + "/t.kv3", SqliteDb::OpenMode::Create);
        db->Exec("CREATE TABLE Stop (SerialNumber LONG PRIMARY KEY, Name TEXT(10), "
                 "SortOrder INTEGER)");
    }
    QStringList Stored() const {
        QStringList rows;
        for (const auto &r :
             db->Query("SELECT SerialNumber, Name, SortOrder FROM Stop ORDER BY SerialNumber").rows)
            rows << NullToEmpty(r[0]) + "|" + NullToEmpty(r[1]) + "|" + NullToEmpty(r[2]);
        return rows;
    }
};

// The first write stops at a row's existing key; once that row is gone
// the rest is written, each row numbered once (an adjusted row is not
// adjusted again), and the rows written before are not written twice.
// Many rows fill more than one block of kept rows.
TEST_F(ImportTableTest, KeptRowsWrittenAgainAfterAFailureAreAdjustedOnce) {
    for (const auto &[rows, clash] : {std::pair{3, 2}, std::pair{2500, 1100}}) {
        db->Exec("DELETE FROM Stop");
        ImportTable t(db, "Stop");
        for (int n = 1; n <= rows; ++n) {
            t.AddNew();
            t.Set("SerialNumber", Value::Long(n));
            t.Set("Name", Value(QString("Stop %1").arg(n)));
            t.Set("SortOrder", Value::Integer(int16_t(n % 1000)));
            t.Keep();
        }
        EXPECT_EQ(t.KeptCount(), size_t(rows));
        t.Execute("INSERT INTO Stop (SerialNumber, Name) VALUES (?, 'Other')",
                  {Value::Long(100000 + clash)});
        int adjusted = 0;
        const auto renumber = [&](Value *v) {
            ++adjusted;
            v[0] = Value::Long(v[0].ToLong() + 100000);
        };
        try {
            t.WriteKept(renumber);
            ADD_FAILURE() << "the existing key was written over";
        } catch (const DataError &e) {
            EXPECT_EQ(e.Number, ErrNo::DuplicateKey);
        }
        EXPECT_EQ(t.KeptCount(), size_t(rows - clash + 1));
        t.Execute("DELETE FROM Stop WHERE Name = 'Other'", {});
        t.WriteKept(renumber);
        t.Commit();
        EXPECT_EQ(adjusted, rows);
        EXPECT_EQ(t.KeptCount(), 0u);
        const auto r = db->Query("SELECT count(*), min(SerialNumber), max(SerialNumber), "
                                 "count(DISTINCT SerialNumber), "
                                 "sum(Name = 'Stop ' || (SerialNumber - 100000)), "
                                 "sum(SortOrder = (SerialNumber - 100000) % 1000) FROM Stop")
                           .rows.at(0);
        EXPECT_EQ(r[0].ToLong(), rows);
        EXPECT_EQ(r[1].ToLong(), 100001);
        EXPECT_EQ(r[2].ToLong(), 100000 + rows);
        EXPECT_EQ(r[3].ToLong(), rows);
        EXPECT_EQ(r[4].ToLong(), rows);
        EXPECT_EQ(r[5].ToLong(), rows);
    }
}

// Rows forgotten again (their job was not written) leave no trace; a row
// kept after them takes their place.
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

// A name found by where its text lies is still checked by its text: one
// buffer holding different names in turn finds each (case aside) or none.
TEST_F(ImportTableTest, NamesInOneBufferAreFoundByTheirText) {
    ImportTable t(db, "Stop");
    char buffer[16];
    for (const auto &[name, index] :
         {std::pair{"Name", 1}, std::pair{"SortOrder", 2}, std::pair{"Nothing", -1},
          std::pair{"sortorder", 2}, std::pair{"SerialNumber", 0}, std::pair{"Name", 1}}) {
        std::snprintf(buffer, sizeof buffer, "%s", name);
        EXPECT_EQ(t.IndexOf(QLatin1String(buffer)), index) << name;
    }
}
} // namespace
