#include "data/FindOrAddRow.h"
#include "data/MSAccessLayerKVT.h"
#include "data/MSAccessLayerShared.h"
#include "data/WriteTransaction.h"

namespace FindOrAddRow {

Value Run(int16_t DatabaseNumber, int16_t TableNum, const Steps &steps, const QString &Result) {
    using namespace MSAccessLayerShared;
    DbPtr db = DBHandles(MSAccessLayerKVT::OpenDB(DatabaseNumber));
    {
        // Most look-ups find their row: no write for them.
        Recordset rs;
        rs.Open(db, steps.Sql, steps.Params);
        if (!rs.Eof() && !steps.Change)
            return rs.Field(Result);
    }
    // The write has a connection of its own with the counter file attached.
    db = SqliteDb::Open(MSAccessLayerKVT::DatabasePath(DatabaseNumber));
    WriteTransaction transaction(*db, WithCounters{});
    Recordset rs;
    rs.Open(db, steps.Sql, steps.Params);
    if (!rs.Eof()) {
        if (steps.Change) {
            rs.Edit();
            steps.Change(rs, TakeChangeNumbersIn(*db, TableNum, 1));
            rs.Update();
        }
        Value result = rs.Field(Result);
        rs.Close();
        transaction.Commit();
        return result;
    }
    int32_t change = 0, serial = 0;
    TakeNumberIn(*db, TableNum, change, serial, true);
    rs.AddNew();
    steps.Fill(rs, serial, change);
    rs.Update();
    Value result = rs.Field(Result);
    rs.Close();
    transaction.Commit();
    return result;
}

} // namespace FindOrAddRow
