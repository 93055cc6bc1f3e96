#include "data/FindOrAddRow.h"
#include "data/MSAccessLayerKVT.h"
#include "data/MSAccessLayerShared.h"
#include "data/WriteTransaction.h"
#include <optional>

namespace FindOrAddRow {

namespace {
// The look-up again inside db's open write, the counter file attached; the
// row added or changed with the numbers taken there.
Value WriteIn(const MSAccessLayerShared::DbPtr &db, int16_t TableNum, const Steps &steps,
              const QString &Result) {
    using namespace MSAccessLayerShared;
    Recordset rs;
    rs.Open(db, steps.Sql, steps.Params);
    if (!rs.Eof()) {
        if (steps.Change) {
            rs.Edit();
            steps.Change(rs, TakeChangeNumbersIn(*db, TableNum, 1));
            rs.Update();
        }
        return rs.Field(Result);
    }
    int32_t change = 0, serial = 0;
    TakeNumberIn(*db, TableNum, change, serial, true);
    rs.AddNew();
    steps.Fill(rs, serial, change);
    rs.Update();
    return rs.Field(Result);
}

// The steps in one write on db, run again whole should its commit be
// refused.
Value Write(const MSAccessLayerShared::DbPtr &db, int16_t TableNum, const Steps &steps,
            const QString &Result) {
    Value result;
    HeldFile::RunWrite([&] {
        WriteTransaction transaction(*db, WithCounters{});
        result = WriteIn(db, TableNum, steps, Result);
        transaction.Commit();
    });
    return result;
}

// Most look-ups find their row: no write for them.
std::optional<Value> Found(const MSAccessLayerShared::DbPtr &db, const Steps &steps,
                           const QString &Result) {
    Recordset rs;
    rs.Open(db, steps.Sql, steps.Params);
    if (!rs.Eof() && !steps.Change)
        return rs.Field(Result);
    return std::nullopt;
}
} // namespace

Value Run(int16_t DatabaseNumber, int16_t TableNum, const Steps &steps, const QString &Result) {
    using namespace MSAccessLayerShared;
    if (std::optional<Value> found =
            Found(DBHandles(MSAccessLayerKVT::OpenDB(DatabaseNumber)), steps, Result))
        return *found;
    // The write has a connection of its own with the counter file attached.
    return Write(SqliteDb::Open(MSAccessLayerKVT::DatabasePath(DatabaseNumber)), TableNum, steps,
                 Result);
}

Value RunOn(const std::shared_ptr<SqliteDb> &Db, int16_t TableNum, const Steps &steps,
            const QString &Result) {
    if (std::optional<Value> found = Found(Db, steps, Result))
        return *found;
    return Write(Db, TableNum, steps, Result);
}

void RunAll(int16_t DatabaseNumber, int16_t TableNum, const std::vector<Steps> &All) {
    // No look-up before the write: every row is looked up inside it, where
    // no other workstation can change it meanwhile.
    const MSAccessLayerShared::DbPtr db =
        SqliteDb::Open(MSAccessLayerKVT::DatabasePath(DatabaseNumber));
    HeldFile::RunWrite([&] {
        WriteTransaction transaction(*db, WithCounters{});
        for (const Steps &steps : All)
            WriteIn(db, TableNum, steps, QStringLiteral("SerialNumber"));
        transaction.Commit();
    });
}

} // namespace FindOrAddRow
