#pragma once
// The change-number hole tracker of the web upload. Per table it keeps the
// highest change number registered and the numbers stepped over on the way
// (the holes), lets the upload fetch the local rows that now carry a hole's
// number, counts a hole as plugged once such a row is sent, and drops a
// hole still missing locally after four looks. Nothing of it is stored:
// a new web status window seeds each table again from the server.
//
// Tables are named by their schema names; the key column is ChangeNumber,
// RecordNumber for table Version (the name compared exactly).
#include "data/Recordset.h"
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

struct ChangeNumberHole {
    int32_t ChangeNumber = 0;
    int32_t Tries = 0;
};

struct ChangeNumberTableEntry {
    QString TableName;
    int32_t LastChange = 0;
    bool Initialized = false;
    int32_t Plugged = 0;
    int32_t Expired = 0;
    std::vector<ChangeNumberHole> Holes; // no particular order
};

struct ChangeNumberTables {
    std::vector<ChangeNumberTableEntry> Entries; // index i holds entry i + 1
    QString LastName;
    int16_t LastIndex = 0;
};

namespace ChangeNumberHoles {

// The key column of a table ("RecordNumber" for Version).
QString KeyColumn(const QString &tableName);

void InitChangeNumberTables(ChangeNumberTables &Tables);
// 1-based index of the table's entry; a new table gets an entry.
int16_t FindTableIndex(ChangeNumberTables &Tables, const QString &TableName);
ChangeNumberTableEntry &Entry(ChangeNumberTables &Tables, const QString &TableName);
bool IsTableInitialized(ChangeNumberTables &Tables, const QString &TableName);
void MarkTableInitialized(ChangeNumberTables &Tables, const QString &TableName);
// Moves LastChange forward to the number, registering every number stepped
// over as a hole; a step of more than 100 is reported and not tracked.
void RegisterChangeNumber(ChangeNumberTables &Tables, const QString &TableName, int32_t Number);
// Registers the key column of every row, from the last row to the first.
void RegisterRecordsetChangeNumbers(ChangeNumberTables &Tables, const QString &TableName,
                                    const std::vector<int32_t> &KeysInResultOrder);
// Counts one more look at every hole, opens RS (read-only, on Linked, a
// connection to the linked database) on the local rows carrying a hole
// number in ascending key order, and drops the holes looked for four times
// or more that no local row carries.
void OpenHoleRecords(Recordset &RS, const std::shared_ptr<SqliteDb> &Linked,
                     ChangeNumberTables &Tables, const QString &TableName);
void PlugHole(ChangeNumberTables &Tables, const QString &TableName, int32_t Number);
void GetTableHoleStats(ChangeNumberTables &Tables, const QString &TableName, int32_t &LastChange,
                       int32_t &HoleCount, int32_t &Plugged, int32_t &Expired);

} // namespace ChangeNumberHoles
