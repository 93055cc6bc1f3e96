/*
 * Keeps three lists in one static state and decides, by comparing change counters, which of them
 * to read again. RefreshDataCaches does the comparing and loading; FillComboFromCache makes sure
 * that the state is set up and then works from the entries. The getters return references into
 * that state, so a later refresh shows through a reference already held.
 */
#include "masterdata/JobDataCacheModule.h"
#include "data/MSAccessLayerShared.h"
#include "shared/SHARED_DebugLogModule.h"
#include "shared/frmWinWait.h"
#include "shared/sWebBrowserCode.h"
#include <QComboBox>

namespace JobDataCacheModule {

namespace {
// Matched against TableNum in ChgNum to find each list's counter.
constexpr int16_t DriverTable = 106;
constexpr int16_t PriorityTable = 114;
constexpr int16_t ZoneNameTable = 115;

// loadSql must name its columns ID and Txt, and lookupSql its column Txt, because the readers
// fetch them by those names.
struct CachedTable {
    DataCacheList list;
    int32_t remembered = 0; // the counter at the last successful load
    int16_t tableNum;
    const char *loadSql;
    const char *lookupSql;
    const char *logName;
};

// The getters pick their table by position, so a change of order here must be made there as well.
struct Caches {
    // In the order the lists are reloaded.
    CachedTable tables[3] = {
        {{},
         0,
         DriverTable,
         "Select SerialNumber as ID, DriverName as Txt from Driver "
         "where (Active and Available and SerialNumber > -1) "
         "order by DriverName ",
         "Select DriverName as Txt FROM Driver WHERE SerialNumber=",
         "Driver"},
        {{},
         0,
         PriorityTable,
         "Select SerialNumber as ID, Name as Txt from Priority where active <> 0 order by "
         "ListOrder",
         "Select Name as Txt FROM Priority WHERE SerialNumber=",
         "Priority"},
        {{},
         0,
         ZoneNameTable,
         "Select SerialNumber as ID, Name as Txt from ZoneName order by Name",
         "Select Name as Txt FROM ZoneName WHERE SerialNumber=",
         "ZoneName"},
    };
    // Says that the lookup texts are in place, not that any list has rows.
    bool ready = false;
};

Caches &State() {
    static Caches caches;
    return caches;
}
} // namespace

const DataCacheList &DriverCache() {
    return State().tables[0].list;
}
const DataCacheList &PriorityCache() {
    return State().tables[1].list;
}
const DataCacheList &ZoneNameCache() {
    return State().tables[2].list;
}
bool DataCachesReady() {
    return State().ready;
}

// Assigned in place, so references from the getters stay valid and now see empty lists.
void ResetDataCaches() {
    State() = Caches();
}

void LoadCacheList(DataCacheList &Cache, const QString &Sql) {
    Recordset rs;
    MSAccessLayerShared::OpenLinkedRS(rs, Sql);
    // Built aside, so that a failed read leaves the list as it was.
    std::vector<DataCacheEntry> entries;
    for (; !rs.Eof(); rs.MoveNext()) {
        Value id = rs.Field("id");
        entries.push_back(
            {id.IsNull() ? 0 : id.ToLong(), sWebBrowserCode::NullToEmpty(rs.Field("txt"))});
    }
    Cache.Entries = std::move(entries);
}

void RefreshDataCaches() {
    Caches &caches = State();
    if (!caches.ready) {
        for (CachedTable &t : caches.tables) {
            t.list.Entries.clear();
            t.list.LookupSql = t.lookupSql;
        }
        caches.ready = true;
    }

    // A table without a counter row stays at 0 and so never counts as changed.
    int32_t current[3] = {0, 0, 0};
    {
        Recordset rs;
        MSAccessLayerShared::OpenLinkedRS(
            rs, "Select TableNum, ChangeNum from ChgNum WHERE TableNum IN (?,?,?)",
            {Value::Integer(ZoneNameTable), Value::Integer(DriverTable),
             Value::Integer(PriorityTable)});
        for (; !rs.Eof(); rs.MoveNext()) {
            Value tableNum = rs.Field("TableNum"), changeNum = rs.Field("ChangeNum");
            // The rows may arrive in any order, so each is matched by its table number.
            for (int i = 0; i < 3; ++i)
                if (!tableNum.IsNull() && tableNum.ToInt64() == caches.tables[i].tableNum)
                    current[i] = changeNum.IsNull() ? 0 : changeNum.ToLong();
        }
    }

    bool stale = false;
    // Checked before the loop that loads, so that the wait window appears only when there is
    // something to read.
    for (int i = 0; i < 3; ++i)
        stale = stale || current[i] > caches.tables[i].remembered;
    if (!stale)
        return;

    ScopedWinWait wait("Updating data cache...", false, false);
    for (int i = 0; i < 3; ++i) {
        CachedTable &t = caches.tables[i];
        // With remembered counters 4, 7, 2 and current ones 4, 9, 2, only the priorities are read,
        // and their counter becomes 9.
        if (current[i] <= t.remembered)
            continue;
        // If this throws, the old counter stays and the next refresh tries the list again.
        LoadCacheList(t.list, t.loadSql);
        SHARED_DebugLogModule::LogMessage(QString(t.logName) + " Cache Updated from ChgNum " +
                                          QString::number(t.remembered) + " to " +
                                          QString::number(current[i]));
        // This is the counter read before the load, so a change counted during the load still
        // looks newer at the next refresh.
        t.remembered = current[i];
    }
}

void EnsureDataCaches() {
    // Later changes are not noticed here; that takes a call of RefreshDataCaches.
    if (!State().ready)
        RefreshDataCaches();
}

QString LookupCacheText(const DataCacheList &Cache, int32_t Id) {
    Recordset rs;
    // The "?" completes the text that ends in "SerialNumber=".
    MSAccessLayerShared::OpenLinkedRS(rs, Cache.LookupSql + "?", {Value::Long(Id)});
    return rs.Eof() ? QString() : sWebBrowserCode::NullToEmpty(rs.Field("txt")).trimmed();
}

void FillComboFromCache(QComboBox *Combo, int32_t SelectedId, const DataCacheList &Cache) {
    // Cache usually refers into the shared state, so lists loaded by this call are already in the
    // loop below.
    EnsureDataCaches();
    int match = -1;
    for (const DataCacheEntry &entry : Cache.Entries) {
        Combo->addItem(entry.Txt, entry.ID);
        if (entry.ID == SelectedId)
            match = Combo->count() - 1;
    }
    // A driver no longer active is missing from the list, but the lookup query has no such filter,
    // so a job keeps showing the name.
    if (match < 0) {
        QString text = LookupCacheText(Cache, SelectedId);
        Combo->addItem(text.isEmpty() ? QStringLiteral("Unknown") : text, SelectedId);
        match = Combo->count() - 1;
    }
    Combo->setCurrentIndex(match);
}

} // namespace JobDataCacheModule
