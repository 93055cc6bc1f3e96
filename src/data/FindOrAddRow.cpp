#include "data/FindOrAddRow.h"
#include "data/MSAccessLayerKVT.h"
#include "data/MSAccessLayerShared.h"

namespace FindOrAddRow {

namespace {
// BEGIN IMMEDIATE on the connection unless its caller holds a transaction
// already; rolled back unless committed.
class WriteTransaction {
  public:
    explicit WriteTransaction(SqliteDb &db) : m_db(db), m_own(!db.InTransaction()) {
        if (m_own)
            m_db.Begin(true);
    }
    ~WriteTransaction() {
        if (!m_own || m_done || !m_db.IsOpen())
            return;
        try {
            m_db.Rollback();
        } catch (...) {
        }
    }
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;
    void Commit() {
        if (m_own)
            m_db.Commit();
        m_done = true;
    }

  private:
    SqliteDb &m_db;
    bool m_own;
    bool m_done = false;
};
} // namespace

Value Run(int16_t DatabaseNumber, int16_t TableNum, const Steps &steps, const QString &Result) {
    using namespace MSAccessLayerShared;
    DbPtr db = DBHandles(MSAccessLayerKVT::OpenDB(DatabaseNumber));
    for (;;) {
        bool existed = false;
        {
            Recordset rs;
            rs.Open(db, steps.Sql, steps.Params);
            existed = !rs.Eof();
            if (existed && !steps.Change)
                return rs.Field(Result);
        }
        // A new row needs a serial number as well; a row found again inside
        // the transaction needs only the change number.
        int32_t change = 0, serial = 0;
        GetNextNumber(TableNum, change, serial, !existed);

        WriteTransaction transaction(*db);
        Recordset rs;
        rs.Open(db, steps.Sql, steps.Params);
        if (!rs.Eof()) {
            if (steps.Change) {
                rs.Edit();
                steps.Change(rs, change);
                rs.Update();
            }
            Value result = rs.Field(Result);
            rs.Close();
            transaction.Commit();
            return result;
        }
        // The row went away between the two looks and no serial number was
        // taken for a new one: start again.
        if (existed)
            continue;
        rs.AddNew();
        steps.Fill(rs, serial, change);
        rs.Update();
        Value result = rs.Field(Result);
        rs.Close();
        transaction.Commit();
        return result;
    }
}

} // namespace FindOrAddRow
