#include "data/FindOrAddRow.h"
#include "data/MSAccessLayerKVT.h"
#include "data/MSAccessLayerShared.h"
#include "data/WriteTransaction.h"

namespace FindOrAddRow {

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
