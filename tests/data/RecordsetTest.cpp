// The one recordset under both paths: rows read at open, fields by name,
// writes by rowid converted by the column's declared type, the lock modes.
#include "data/Recordset.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using Cursor = Recordset::CursorType;
using Lock = Recordset::LockType;

// Each test gets its own Clients.kv3 in a temporary folder, with clients C1 to C3 and balances of
// 1.25, 2.5 and 3.75. The inserts leave out Active and Since, so Active takes its default of -1
// and Since stays Null.
struct RecordsetTest : ::testing::Test {
    QTemporaryDir dir;
    std::shared_ptr<SqliteDb> db;
    void SetUp() override {
        db = SqliteDb::Open(dir.filePath("Clients.kv3"), SqliteDb::OpenMode::Create);
        db->Exec("CREATE TABLE Client (SerialNumber LONG, Name TEXT(10) COLLATE NOCASE, Balance "
                 "CURRENCY, "
                 "Active YESNO DEFAULT -1, Since DATETIME)");
        // Needed by the edit test, which relies on this index to refuse a second client with
        // serial number 4.
        db->Exec("CREATE UNIQUE INDEX Client_PrimaryKey ON Client (SerialNumber)");
        for (int i = 1; i <= 3; ++i)
            db->Execute(
                "INSERT INTO Client (SerialNumber, Name, Balance) VALUES (?, ?, ?)",
                {Value(i), Value(QString("C%1").arg(i)), Value(Currency::FromDouble(i * 1.25))});
    }
    // A second connection to the same file plays the other workstation, so a test can see from
    // outside which locks db holds.
    std::shared_ptr<SqliteDb> Other() {
        return SqliteDb::Open(dir.filePath("Clients.kv3"), SqliteDb::OpenMode::Existing, 0);
    }
    // Turns a thrown DataError into its number so that it can be compared in one line; 0 means
    // nothing was thrown. Exceptions of other types pass through and fail the test.
    int ErrorOf(const std::function<void()> &f) {
        try {
            f();
        } catch (const DataError &e) {
            return e.Number;
        }
        return 0;
    }
};
} // namespace

TEST_F(RecordsetTest, MovesThroughRowsAndReadsFieldsByAnyCase) {
    Recordset rs;
    rs.Open(db, "SELECT * FROM Client ORDER BY SerialNumber");
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_FALSE(rs.Bof());
    EXPECT_EQ(rs.Field("NAME").ToText(), "C1");
    EXPECT_EQ(rs.Field("balance").type(), Value::Type::Currency);
    EXPECT_EQ(rs.Field("Active").type(), Value::Type::Boolean);
    EXPECT_EQ(rs.FieldCount(), 5); // the rowid read along is not a field
    rs.MoveLast();
    EXPECT_EQ(rs.Field("SerialNumber").ToLong(), 3);
    // Stepping off the last row is allowed and lands on Eof. Only reading a field there, or moving
    // on once more, raises 3021.
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(ErrorOf([&] { rs.Field("Name"); }), 3021);
    EXPECT_EQ(ErrorOf([&] { rs.MoveNext(); }), 3021);
    rs.MoveFirst();
    rs.MovePrevious();
    EXPECT_TRUE(rs.Bof());
    // The position is Bof, with no current row, yet the answer is ItemNotFound and not 3021: an
    // unknown name is reported ahead of the missing row.
    EXPECT_EQ(ErrorOf([&] { rs.Field("Nope"); }), ErrNo::ItemNotFound);

    Recordset none;
    none.Open(db, "SELECT * FROM Client WHERE SerialNumber = ?", {Value(99)});
    // An empty result is at both ends at once, so a loop that tests either one does not start.
    EXPECT_TRUE(none.Eof());
    EXPECT_TRUE(none.Bof());
}

TEST_F(RecordsetTest, AddNewEditDeleteWriteByRowAndConvertByDeclaredType) {
    Recordset rs;
    rs.Open(db, "Select SerialNumber, Name, Balance, Active from Client where SerialNumber > 1 "
                "order by SerialNumber");
    ASSERT_TRUE(rs.Updatable());
    rs.AddNew();
    rs.SetField("serialnumber", Value("4")); // text converted to the LONG column
    rs.SetField("Name", "New");
    rs.Update();
    // Active was never set, so reading it here shows that Update leaves the added row current and
    // reads it back from the table.
    EXPECT_EQ(rs.Field("Active").ToBool(), true); // the table's default read back
    EXPECT_EQ(db->Scalar("SELECT typeof(SerialNumber) FROM Client WHERE Name = 'New'").ToText(),
              "integer");

    // The first row is client 2, because the WHERE leaves client 1 out.
    rs.MoveFirst();
    rs.Edit();
    rs.SetField("Balance", Value(12.34567));
    rs.Update();
    // A CURRENCY column keeps four decimals, so 12.34567 is rounded to 12.3457 on its way in.
    EXPECT_EQ(db->Scalar("SELECT Balance FROM Client WHERE SerialNumber = 2").ToDouble(), 12.3457);

    rs.Delete();
    rs.MoveNext(); // from the deleted row to the next one
    EXPECT_EQ(rs.Field("SerialNumber").ToLong(), 3);
    // Clients 2 and 3 and the added 4 made three rows; the deleted one is no longer counted.
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_TRUE(db->Scalar("SELECT Name FROM Client WHERE SerialNumber = 2").IsNull());

    // Each bad value is refused by SetField itself, before Update: 13 characters for a TEXT(10),
    // letters for a LONG, and 3000000000, which is above the 32-bit limit of 2147483647.
    rs.Edit();
    struct Case {
        const char *field;
        Value v;
        int err;
    } cases[] = {
        {"Name", Value("Much too long"), ErrNo::FieldTooSmall},
        {"SerialNumber", Value("x"), ErrNo::TypeMismatch},
        {"SerialNumber", Value(int64_t(3000000000)), ErrNo::Overflow},
    };
    for (auto &c : cases)
        EXPECT_EQ(ErrorOf([&] { rs.SetField(c.field, c.v); }), c.err) << c.field;
    rs.CancelUpdate();
    EXPECT_EQ(ErrorOf([&] { rs.SetField("Name", "x"); }), 3020);

    // The first row is now client 3, and number 4 belongs to the row added above. The refused
    // Update leaves the edit open, so it has to be cancelled.
    rs.MoveFirst();
    rs.Edit();
    rs.SetField("SerialNumber", 4);
    EXPECT_EQ(ErrorOf([&] { rs.Update(); }), ErrNo::DuplicateKey);
    rs.CancelUpdate();
}

TEST_F(RecordsetTest, SourcesThatAreNotOneTableAreReadOnly) {
    // In none of these does a result row stand for one row of one table, so there is no single
    // rowid to write by.
    const char *sources[] = {
        "SELECT COUNT(*) AS N FROM Client",
        "SELECT DISTINCT Name FROM Client",
        "SELECT a.Name FROM Client a JOIN Client b ON a.SerialNumber = b.SerialNumber",
        "SELECT Name FROM Client GROUP BY Name",
    };
    for (const char *sql : sources) {
        Recordset rs;
        rs.Open(db, sql);
        EXPECT_FALSE(rs.Updatable()) << sql;
        EXPECT_EQ(ErrorOf([&] { rs.AddNew(); }), 3027) << sql;
    }
    // The text looks like a plain one-table SELECT, so the name itself has to be recognised as a
    // view.
    db->Exec("CREATE TEMP VIEW Names AS SELECT Name FROM Client");
    Recordset view;
    view.Open(db, "SELECT * FROM Names");
    EXPECT_FALSE(view.Updatable());
    EXPECT_EQ(view.RecordCount(), 3);
    Recordset ro;
    ro.Open(db, "SELECT * FROM Client", {}, Cursor::ForwardOnly, Lock::ReadOnly);
    EXPECT_EQ(ErrorOf([&] { ro.Edit(); }), 3027);
    // A forward-only cursor does not tell its row count, giving -1, and refuses to go back with
    // 3251.
    EXPECT_EQ(ro.RecordCount(), -1);
    EXPECT_EQ(ErrorOf([&] { ro.MovePrevious(); }), 3251);
    // An alias and a WHERE that holds the word FROM keep a source writable.
    Recordset aliased;
    aliased.Open(db, "SELECT c.* FROM Client AS c WHERE c.Name <> 'FROM x'");
    EXPECT_TRUE(aliased.Updatable());
    EXPECT_EQ(aliased.RecordCount(), 3);
}

TEST_F(RecordsetTest, PessimisticLockIsHeldFromEditToUpdateOnly) {
    auto other = Other();
    Recordset rs;
    rs.Open(db, "SELECT * FROM Client WHERE SerialNumber = 1", {}, Cursor::Static,
            Lock::Pessimistic);
    // Opening the recordset takes no lock, so this write succeeds and leaves the row read at open
    // out of date.
    other->Execute("UPDATE Client SET Name = 'Changed' WHERE SerialNumber = 1");
    rs.Edit(); // reads the row again under the lock
    EXPECT_EQ(rs.Field("Name").ToText(), "Changed");
    // The lock covers the whole file: client 2 is refused although client 1 is the one being
    // edited.
    EXPECT_EQ(
        ErrorOf([&] { other->Execute("UPDATE Client SET Name = 'X' WHERE SerialNumber = 2"); }),
        ErrNo::TableLocked);
    rs.SetField("Name", "Mine");
    rs.Update();
    other->Execute("UPDATE Client SET Name = 'X' WHERE SerialNumber = 2");
    EXPECT_EQ(other->Scalar("SELECT Name FROM Client WHERE SerialNumber = 1").ToText(), "Mine");

    rs.Edit();
    rs.CancelUpdate();
    EXPECT_FALSE(db->InTransaction());
    other->Execute("DELETE FROM Client WHERE SerialNumber = 1");
    // The row is gone when Edit reads it again under the lock. Edit has to give the lock back
    // before it raises 3167, or the other workstations would stay shut out.
    EXPECT_EQ(ErrorOf([&] { rs.Edit(); }), 3167);
    EXPECT_FALSE(db->InTransaction());
}

TEST_F(RecordsetTest, PessimisticUpdateWhoseCommitIsRefusedKeepsTheEditOpen) {
    auto reader = Other();
    Recordset rs;
    rs.Open(db, "SELECT * FROM Client WHERE SerialNumber = 1", {}, Cursor::Static,
            Lock::Pessimistic);
    rs.Edit();
    rs.SetField("Name", "Mine");
    // A reader in the middle of its read keeps the write from being committed.
    reader->Exec("BEGIN");
    // A plain BEGIN takes no lock yet; this SELECT takes the read lock, which is held until the
    // Rollback.
    reader->Scalar("SELECT COUNT(*) FROM Client");
    // Makes the refused commit fail at once instead of waiting for the reader.
    db->SetBusyTimeout(0);
    EXPECT_EQ(ErrorOf([&] { rs.Update(); }), ErrNo::TableLocked);
    // The edit and its values survive the refusal, so the second Update needs no new SetField.
    EXPECT_EQ(rs.EditState(), Recordset::EditMode::InProgress);
    reader->Rollback();
    rs.Update(); // tried again once the reader is done
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(reader->Scalar("SELECT Name FROM Client WHERE SerialNumber = 1").ToText(), "Mine");

    // Cancelled instead: nothing written and no lock left behind.
    rs.Edit();
    rs.SetField("Name", "Other");
    reader->Exec("BEGIN");
    reader->Scalar("SELECT COUNT(*) FROM Client");
    EXPECT_EQ(ErrorOf([&] { rs.Update(); }), ErrNo::TableLocked);
    reader->Rollback();
    rs.CancelUpdate();
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(reader->Scalar("SELECT Name FROM Client WHERE SerialNumber = 1").ToText(), "Mine");
}

TEST_F(RecordsetTest, BatchRowsAreWrittenByUpdateBatch) {
    Recordset rs;
    rs.Open(db, "SELECT * FROM Client ORDER BY SerialNumber", {}, Cursor::Static,
            Lock::BatchOptimistic);
    rs.Edit();
    rs.SetField("Name", "B1");
    rs.Update();
    rs.AddNew();
    rs.SetField("SerialNumber", 9);
    rs.Update();
    // Under BatchOptimistic, Update keeps the change in the recordset only. The file still reads
    // C1 until UpdateBatch writes the edit and the added row together.
    EXPECT_EQ(db->Scalar("SELECT Name FROM Client WHERE SerialNumber = 1").ToText(), "C1");
    rs.UpdateBatch();
    EXPECT_EQ(db->Scalar("SELECT Name FROM Client WHERE SerialNumber = 1").ToText(), "B1");
    EXPECT_EQ(db->Scalar("SELECT COUNT(*) FROM Client").ToLong(), 4);
    // The added row is known by its rowid once written.
    rs.Edit();
    rs.SetField("Name", "Nine");
    rs.Update();
    rs.UpdateBatch();
    EXPECT_EQ(db->Scalar("SELECT Name FROM Client WHERE SerialNumber = 9").ToText(), "Nine");
}

TEST_F(RecordsetTest, NoStatementOrLockOutlivesTheOpen) {
    Recordset rs;
    rs.Open(db, "SELECT * FROM Client");
    // Another connection can take the write lock while the rows are held.
    auto other = Other();
    other->Begin(true);
    other->Execute("DELETE FROM Client");
    other->Commit();
    // The rows were read at open, so the count stays 3 although the table is now empty; Requery is
    // what sees the deletion.
    EXPECT_EQ(rs.RecordCount(), 3);
    rs.Requery();
    EXPECT_TRUE(rs.Eof());
    db->Close();
    EXPECT_EQ(ErrorOf([&] { rs.Requery(); }), 3420);
}
