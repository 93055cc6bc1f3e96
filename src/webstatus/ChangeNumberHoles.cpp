/*
 * Tracks, per table, which change numbers were skipped while the highest one moved forward.
 * Registering numbers adds holes, OpenHoleRecords looks for local rows that fill them, and
 * PlugHole removes those dealt with. Every function reaches its table through Entry, which adds an
 * entry for an unknown name, so even a plain question about a table registers it.
 */
#include "webstatus/ChangeNumberHoles.h"
#include "data/QueryBuilderUtilities.h"
#include "shared/SHARED_DebugLogModule.h"
#include <QStringList>
#include <set>

namespace ChangeNumberHoles {

QString KeyColumn(const QString &tableName) {
    return tableName == QLatin1String("Version") ? QStringLiteral("RecordNumber")
                                                 : QStringLiteral("ChangeNumber");
}

void InitChangeNumberTables(ChangeNumberTables &Tables) {
    Tables.Entries.clear();
    Tables.LastName.clear();
    Tables.LastIndex = 0;
}

int16_t FindTableIndex(ChangeNumberTables &Tables, const QString &TableName) {
    // LastIndex 0 means nothing is remembered yet. Otherwise repeated calls for the same table
    // skip the search.
    if (Tables.LastIndex > 0 && TableName == Tables.LastName)
        return Tables.LastIndex;
    for (size_t i = 0; i < Tables.Entries.size(); ++i)
        if (Tables.Entries[i].TableName == TableName) {
            Tables.LastName = TableName;
            Tables.LastIndex = int16_t(i + 1);
            return Tables.LastIndex;
        }
    ChangeNumberTableEntry e;
    e.TableName = TableName;
    Tables.Entries.push_back(e);
    Tables.LastName = TableName;
    Tables.LastIndex = int16_t(Tables.Entries.size());
    return Tables.LastIndex;
}

// The reference points into the Entries vector, so it must not be kept across a call that may add
// another table.
ChangeNumberTableEntry &Entry(ChangeNumberTables &Tables, const QString &TableName) {
    return Tables.Entries[size_t(FindTableIndex(Tables, TableName) - 1)];
}

bool IsTableInitialized(ChangeNumberTables &Tables, const QString &TableName) {
    return Entry(Tables, TableName).Initialized;
}

void MarkTableInitialized(ChangeNumberTables &Tables, const QString &TableName) {
    Entry(Tables, TableName).Initialized = true;
}

void RegisterChangeNumber(ChangeNumberTables &Tables, const QString &TableName, int32_t Number) {
    ChangeNumberTableEntry &e = Entry(Tables, TableName);
    // LastChange 0 means not seeded: the first number becomes the starting point and leaves no
    // holes below it.
    if (e.LastChange == 0) {
        e.LastChange = Number;
        return;
    }
    // With LastChange 10, number 110 is still tracked and leaves 99 holes, while 111 is only
    // reported. The 64-bit sum cannot overflow near the top of the range.
    if (int64_t(Number) > int64_t(e.LastChange) + 100) {
        SHARED_DebugLogModule::ShowAndLogMessage(
            "Large change number jump from " + QString::number(e.LastChange) + " to " +
            QString::number(Number) + " in table " + TableName);
        e.LastChange = Number;
        return;
    }
    // From 10 to 13 this adds holes 11 and 12 and ends at 13. A number at or below LastChange
    // changes nothing.
    while (e.LastChange < Number) {
        ++e.LastChange;
        if (e.LastChange != Number)
            e.Holes.push_back({e.LastChange, 0});
    }
}

void RegisterRecordsetChangeNumbers(ChangeNumberTables &Tables, const QString &TableName,
                                    const std::vector<int32_t> &KeysInResultOrder) {
    // Keys listed as 13, 12, 10 are registered as 10, 12, 13, which finds hole 11. Taken from the
    // front, 13 would come first and the lower keys would be ignored.
    for (auto it = KeysInResultOrder.rbegin(); it != KeysInResultOrder.rend(); ++it)
        RegisterChangeNumber(Tables, TableName, *it);
}

void OpenHoleRecords(Recordset &RS, const std::shared_ptr<SqliteDb> &Linked,
                     ChangeNumberTables &Tables, const QString &TableName) {
    ChangeNumberTableEntry &e = Entry(Tables, TableName);
    const QString key = KeyColumn(TableName);
    QStringList list;
    for (ChangeNumberHole &h : e.Holes) {
        ++h.Tries;
        list << QString::number(h.ChangeNumber);
    }
    // The numbers are the tracker's own integers, written as such.
    const QString condition = list.isEmpty()
                                  ? " WHERE (" + key + "=1) AND (" + key + "=2)"
                                  : " WHERE " + key + " IN (" + list.join(',') + ")";
    // Without holes the condition contradicts itself, so RS still opens on the table but holds no
    // rows.
    RS.Open(Linked,
            "Select * from " + QueryBuilderUtilities::QuoteReservedName(TableName) + condition +
                " ORDER BY " + key + " ASC",
            {}, Recordset::CursorType::Static, Recordset::LockType::ReadOnly);

    std::set<int32_t> present;
    for (RS.MoveFirst(); !RS.Eof(); RS.MoveNext())
        present.insert(RS.Field(key).ToLong());
    for (size_t i = 0; i < e.Holes.size();) {
        // A hole with a local row stays, however many tries it has, until PlugHole removes it.
        if (e.Holes[i].Tries >= 4 && !present.count(e.Holes[i].ChangeNumber)) {
            // The last hole takes the freed place, so i stays put and that hole is checked next.
            e.Holes[i] = e.Holes.back();
            e.Holes.pop_back();
            ++e.Expired;
        } else {
            ++i;
        }
    }
    // The scan above ran to the end; the caller gets RS back on its first row.
    if (RS.RecordCount() > 0)
        RS.MoveFirst();
}

void PlugHole(ChangeNumberTables &Tables, const QString &TableName, int32_t Number) {
    ChangeNumberTableEntry &e = Entry(Tables, TableName);
    for (size_t i = 0; i < e.Holes.size(); ++i)
        if (e.Holes[i].ChangeNumber == Number) {
            SHARED_DebugLogModule::LogMessage("Hole " + QString::number(Number) + " for table " +
                                              TableName + " plugged.");
            e.Holes[i] = e.Holes.back();
            e.Holes.pop_back();
            ++e.Plugged;
            return;
        }
    // An unknown number is reported but leaves the Plugged count alone.
    SHARED_DebugLogModule::ShowAndLogMessage("Plugged Unregistered Hole " + QString::number(Number) +
                                             " for table " + TableName + ".");
}

void GetTableHoleStats(ChangeNumberTables &Tables, const QString &TableName, int32_t &LastChange,
                       int32_t &HoleCount, int32_t &Plugged, int32_t &Expired) {
    const ChangeNumberTableEntry &e = Entry(Tables, TableName);
    LastChange = e.LastChange;
    HoleCount = int32_t(e.Holes.size());
    Plugged = e.Plugged;
    Expired = e.Expired;
}

} // namespace ChangeNumberHoles
