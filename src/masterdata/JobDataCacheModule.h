#pragma once
// The lookup caches: the drivers that can be given a job, the active
// priorities and the zone names, each a list of (serial number, display
// text) kept in memory for the program's run. A list is read again only when
// its table's change counter in ChgNum has grown since the list was last
// read, on this workstation or another.
#include <QString>
#include <cstdint>
#include <vector>

class QComboBox;

struct DataCacheEntry {
    int32_t ID = 0; // the row's SerialNumber; Long in the data files, kept 32-bit
    QString Txt;    // the display text as stored
};

struct DataCacheList {
    // One-row query ending just before a serial number ("... WHERE
    // SerialNumber="); the serial is bound to it as a parameter.
    QString LookupSql;
    // The rows of the load query in its order, from index 0.
    std::vector<DataCacheEntry> Entries;
};

namespace JobDataCacheModule {

// The three caches; readers read the entries in order and change nothing.
const DataCacheList &DriverCache();
const DataCacheList &PriorityCache();
const DataCacheList &ZoneNameCache();
// True once the first refresh has set the lookup texts up.
bool DataCachesReady();

// Sets the caches up on first use, then reloads each list whose counter is
// greater than the one remembered at its last load, in the order drivers,
// priorities, zone names, inside the wait window "Updating data cache..."
// and with one log line each. A table whose counter is 0 (or has no counter
// row) is never loaded. A counter is remembered only after its list loaded;
// a failed load leaves the list as it was and goes to the caller.
void RefreshDataCaches();
// Refreshes only while the caches have never been set up.
void EnsureDataCaches();

// Replaces the entries of Cache with the rows of Sql (fields "id", "txt").
void LoadCacheList(DataCacheList &Cache, const QString &Sql);

// The display text of one row that the list may lack: the trimmed "txt" of
// the first row of the cache's lookup query for Id; "" when there is none.
QString LookupCacheText(const DataCacheList &Cache, int32_t Id);

// Appends every entry to an (empty, unsorted) combo box, text Txt and item
// data ID (Qt::UserRole), and selects the entry of SelectedId (the last when
// several match). When no entry has it, one more item is added for it, with
// the text looked up from its table ("Unknown" when there is none), and
// selected; the cache does not change.
void FillComboFromCache(QComboBox *Combo, int32_t SelectedId, const DataCacheList &Cache);

// Returns the module to its state at program start (empty lists, counters
// 0, not set up): for a test run or a new data folder.
void ResetDataCaches();

} // namespace JobDataCacheModule
