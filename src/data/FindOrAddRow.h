#pragma once
// Finding a row and adding it when it is missing, as one step that two
// workstations cannot interleave: the look-up is repeated inside one write
// transaction on the data file's own connection, so of two workstations
// adding the same key at once the second finds the first one's row instead
// of adding a second row.
//
// The counter numbers the write needs are taken inside that transaction,
// with the counter file attached to it last: a row found needs no serial
// number, and a write that fails gives its numbers back.
#include "data/Recordset.h"
#include "platform/Value.h"
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class SqliteDb;

namespace FindOrAddRow {

struct Steps {
    // Selects the rows of the key from one table; its first row counts.
    // Give it an ORDER BY so that every reader takes the same first row.
    QString Sql;
    std::vector<Value> Params;
    // Fills the new row (AddNew has been called) with its numbers.
    std::function<void(Recordset &rs, int32_t serial, int32_t change)> Fill;
    // Changes the found row (Edit has been called) with a new change
    // number; empty: a found row is left as it is.
    std::function<void(Recordset &rs, int32_t change)> Change;
};

// Runs the steps on the DAO connection of DatabaseNumber, the numbers taken
// from the counter of TableNum. Returns the field Result of the row found or
// added (Null when the row has none). Errors of the queries and writes go to
// the caller, with the transaction rolled back.
Value Run(int16_t DatabaseNumber, int16_t TableNum, const Steps &steps,
          const QString &Result = QStringLiteral("SerialNumber"));
// The same on the caller's own connection to the data file, which the
// look-up and the write both use (the counter file is attached to it for
// the write): for a step off the window's thread, or one that must not
// wait the usual busy time.
Value RunOn(const std::shared_ptr<SqliteDb> &Db, int16_t TableNum, const Steps &steps,
            const QString &Result = QStringLiteral("SerialNumber"));
// Runs every one of All, in order, inside ONE write on a connection of its
// own to the data file DatabaseNumber: the rows are stored whole or not at
// all (a failure at any row rolls back the ones before it and gives their
// numbers back). Each row is looked up only inside the write.
void RunAll(int16_t DatabaseNumber, int16_t TableNum, const std::vector<Steps> &All);

} // namespace FindOrAddRow
