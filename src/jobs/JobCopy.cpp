/*
 * Copies a job's stops and line items to another job in separate steps on the caller's connection.
 * ReadCopySource collects the rows worth copying, and TakeCopyNumbers reserves serial and change
 * numbers for exactly that many. CopyJobStops then inserts the stops and fills the map from old to
 * new stop serials. CopyJobLineItems must come after it, because it uses that map to point each
 * item at the copied stops.
 */
#include "jobs/JobCopy.h"
#include "data/MSAccessLayerShared.h"

namespace JobUtilities {

namespace {
constexpr int16_t LineItemTable = 121;
constexpr int16_t StopTable = 122;

int32_t LongOf(const Value &v) {
    return v.IsNull() ? 0 : v.ToLong();
}
} // namespace

// This one list gives the column order for both the SELECT and the INSERT, and rows are handled by
// position, so a column added here is copied without further change. Stop2 must stay directly
// after Stop1, since CopyJobLineItems reaches it as the next index.
const QStringList ItemColumns = {QStringLiteral("SalesItemNumber"),
                                 QStringLiteral("Name"),
                                 QStringLiteral("Description"),
                                 QStringLiteral("PricingMethod"),
                                 QStringLiteral("Rate"),
                                 QStringLiteral("Quantity"),
                                 QStringLiteral("Amount"),
                                 QStringLiteral("IsManualPrice"),
                                 QStringLiteral("DriverNumber"),
                                 QStringLiteral("DriverRate"),
                                 QStringLiteral("DriverRateType"),
                                 QStringLiteral("DriverAmt"),
                                 QStringLiteral("IsManualDriverAmt"),
                                 QStringLiteral("IsTaxable"),
                                 QStringLiteral("IsCredit"),
                                 QStringLiteral("Stop1"),
                                 QStringLiteral("Stop2")};

// The search begins at index 1, so entry 0 is never matched. An old id that is not found gives 0,
// which is how an item loses its link to a stop that was not copied.
int32_t TranslateStopId(int32_t OldId, const StopIdMap &map) {
    for (size_t i = 1; i < map.OldStopIds.size(); ++i)
        if (map.OldStopIds[i] == OldId)
            return map.NewStopIds[i];
    return 0;
}

CopySource ReadCopySource(SqliteDb &db, int32_t FromJobNumber) {
    CopySource source;
    const SqliteResult stops = db.Query(
        QStringLiteral("Select SerialNumber, DestinationID from JobStop WHERE JobNumber = ? "
                       "ORDER BY SortOrder, SerialNumber"),
        {Value::Long(FromJobNumber)});
    // Stops whose destination is null, zero or negative are left out. With serials 50, 51 and 52
    // and destinations 7, null and 9, the source holds 50 and 52, and the two lists stay parallel.
    for (const std::vector<Value> &row : stops.rows)
        if (LongOf(row[1]) > 0) {
            source.StopSerials.push_back(LongOf(row[0]));
            source.StopDestinations.push_back(LongOf(row[1]));
        }
    const SqliteResult items =
        db.Query(QStringLiteral("Select ") + ItemColumns.join(QStringLiteral(", ")) +
                     QStringLiteral(" from JobLineItem WHERE JobNumber = ? "
                                    "ORDER BY SortOrder, SerialNumber"),
                 {Value::Long(FromJobNumber)});
    const int method = int(ItemColumns.indexOf(QStringLiteral("PricingMethod")));
    // Line items whose pricing method is null or 0 are not copied.
    for (const std::vector<Value> &row : items.rows)
        if (LongOf(row[size_t(method)]) != 0)
            source.LineItems.push_back(row);
    return source;
}

// Takes each block of numbers in one call, sized by the source, so the same source must be passed
// to the copying steps. An empty list takes no numbers and leaves its fields at their defaults.
CopyNumbers TakeCopyNumbers(SqliteDb &db, const CopySource &source) {
    using namespace MSAccessLayerShared;
    CopyNumbers n;
    if (const int32_t stops = int32_t(source.StopSerials.size()); stops > 0) {
        n.FirstStopSerial = TakeSerialNumbersIn(db, StopTable, stops);
        n.FirstStopChange = TakeChangeNumbersIn(db, StopTable, stops);
    }
    if (const int32_t items = int32_t(source.LineItems.size()); items > 0) {
        n.FirstLineItemSerial = TakeSerialNumbersIn(db, LineItemTable, items);
        n.FirstLineItemChange = TakeChangeNumbersIn(db, LineItemTable, items);
    }
    return n;
}

void CopyJobStops(SqliteDb &db, const CopySource &source, int32_t ToJobNumber,
                  const CopyNumbers &numbers, StopIdMap &map) {
    // The map is started afresh, so entries of an earlier copy cannot be matched by mistake.
    map = StopIdMap();
    for (size_t i = 0; i < source.StopSerials.size(); ++i) {
        // Serials run on from the first one taken: with 900 as the first, three stops get 900, 901
        // and 902. The sort order is numbered anew from 1, which closes the gaps left by skipped
        // stops.
        const int32_t serial = numbers.FirstStopSerial + int32_t(i);
        db.Execute(QStringLiteral("INSERT INTO JobStop (SerialNumber, ChangeNumber, JobNumber, "
                                  "DestinationID, SortOrder) VALUES (?, ?, ?, ?, ?)"),
                   {Value::Long(serial), Value::Long(numbers.FirstStopChange + int32_t(i)),
                    Value::Long(ToJobNumber), Value::Long(source.StopDestinations[i]),
                    Value::Integer(int16_t(i + 1))});
        map.OldStopIds.push_back(source.StopSerials[i]);
        map.NewStopIds.push_back(serial);
    }
}

void CopyJobLineItems(SqliteDb &db, const CopySource &source, int32_t ToJobNumber,
                      const CopyNumbers &numbers, const StopIdMap &map) {
    // The four leading placeholders are for the values built per item, and the repeated ones
    // follow ItemColumns: 4 + 17 = 21. The values appended below must keep this order.
    const QString sql = QStringLiteral("INSERT INTO JobLineItem (SerialNumber, ChangeNumber, "
                                       "JobNumber, SortOrder, ") +
                        ItemColumns.join(QStringLiteral(", ")) +
                        QStringLiteral(") VALUES (?, ?, ?, ?") +
                        QStringLiteral(", ?").repeated(ItemColumns.size()) + QStringLiteral(")");
    const size_t stop1 = size_t(ItemColumns.indexOf(QStringLiteral("Stop1")));
    for (size_t i = 0; i < source.LineItems.size(); ++i) {
        const int32_t serial = numbers.FirstLineItemSerial + int32_t(i);
        std::vector<Value> values = {Value::Long(serial),
                                     Value::Long(numbers.FirstLineItemChange + int32_t(i)),
                                     Value::Long(ToJobNumber), Value::Integer(int16_t(i + 1))};
        // A copy of the row is changed, as the source is const. Null stop links count as 0 before
        // translation. If old stop 52 became 901, an item with Stop1 = 52 is stored with 901.
        std::vector<Value> fields = source.LineItems[i];
        fields[stop1] = Value::Long(TranslateStopId(LongOf(fields[stop1]), map));
        fields[stop1 + 1] = Value::Long(TranslateStopId(LongOf(fields[stop1 + 1]), map));
        values.insert(values.end(), fields.begin(), fields.end());
        db.Execute(sql, values);
    }
}

} // namespace JobUtilities
