#pragma once
// Copying one job's stops and line items to another job as new rows, with
// fresh serial and change numbers. Line items point at stops by the stops'
// serials, so the stop copy records which new stop each old one became
// (the stop-id map) and the line-item copy translates through it. Removed
// rows (a stop without a destination, a line item with pricing method 0)
// are not carried over.
//
// The copy is made in three steps so that a job and all its rows go in one
// transaction: read the source rows, then, inside the caller's write (the
// counter file attached), take every number the copy needs and write.
#include "data/SqliteDb.h"
#include "platform/Value.h"
#include <cstdint>
#include <vector>

namespace JobUtilities {

// Index 0 holds 0 and is never used; entry i pairs the i-th copied source
// stop with its copy.
struct StopIdMap {
    std::vector<int32_t> OldStopIds{0};
    std::vector<int32_t> NewStopIds{0};
};

// The new stop of an old stop serial; 0 for one that was not copied (and
// for 0).
int32_t TranslateStopId(int32_t OldId, const StopIdMap &map);

// The rows of a job that a copy carries over, in SortOrder.
struct CopySource {
    std::vector<int32_t> StopSerials;          // copied stops: their serial
    std::vector<int32_t> StopDestinations;     // and destination
    std::vector<std::vector<Value>> LineItems; // copied line items: ItemColumns' values
};
// The line-item fields a copy carries, in this order.
extern const QStringList ItemColumns;

// Reads the rows of job FromJobNumber on db (a connection that reaches
// JobStop and JobLineItem).
CopySource ReadCopySource(SqliteDb &db, int32_t FromJobNumber);

// The first of the consecutive stop and line-item serials and change
// numbers a copy uses, each from its own counter.
struct CopyNumbers {
    int32_t FirstStopSerial = 0;
    int32_t FirstStopChange = 0;
    int32_t FirstLineItemSerial = 0;
    int32_t FirstLineItemChange = 0;
};
// Takes them inside db's write (see MSAccessLayerShared::TakeChangeNumbersIn).
CopyNumbers TakeCopyNumbers(SqliteDb &db, const CopySource &source);

// Writes the copies under ToJobNumber on db, inside the caller's
// transaction: the stops (numbered 1, 2, ... without gaps) filling map,
// then the line items with Stop1 and Stop2 translated through it.
void CopyJobStops(SqliteDb &db, const CopySource &source, int32_t ToJobNumber,
                  const CopyNumbers &numbers, StopIdMap &map);
void CopyJobLineItems(SqliteDb &db, const CopySource &source, int32_t ToJobNumber,
                      const CopyNumbers &numbers, const StopIdMap &map);

} // namespace JobUtilities
