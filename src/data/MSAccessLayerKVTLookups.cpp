#include "data/MSAccessLayerKVTLookups.h"
#include "data/FindOrAddRow.h"
#include "data/MSAccessLayerKVT.h"
#include "data/MSAccessLayerShared.h"
#include "platform/Dialogs.h"
#include <utility>

namespace MSAccessLayerKVT {

namespace {
using namespace MSAccessLayerShared;

constexpr int16_t PricesDb = 104;
constexpr int16_t DestsDb = 103;
constexpr int16_t DriversDb = 106;

constexpr int16_t DestinationTable = 103;
constexpr int16_t PriceLevelTable = 116;
constexpr int16_t ZoneGridTable = 117;
constexpr int16_t ZonePriorityPriceTable = 118;

int32_t LongOrZero(const Value &v) {
    return v.IsNull() ? 0 : v.ToLong();
}

// The first SerialNumber a DAO query on the database gives, else 0. The
// caller's text is bound, so it is compared as a value whatever it holds.
int32_t FirstSerial(int16_t databaseNumber, const QString &sql, const QString &text) {
    Recordset rs;
    rs.Open(DBHandles(OpenDB(databaseNumber)), sql, {Value(text)});
    return rs.Eof() ? 0 : LongOrZero(rs.Field("SerialNumber"));
}

// A read of the shared linked connection: read-only, forward-only.
int32_t FirstLinkedLong(const QString &sql, const std::vector<Value> &params,
                        const QString &field) {
    Recordset rs;
    OpenLinkedRS(rs, sql, params, false, false, true, true);
    return rs.Eof() ? 0 : LongOrZero(rs.Field(field));
}

// The larger zone first: the pair is unordered.
std::pair<int32_t, int32_t> Ordered(int32_t a, int32_t b) {
    return a < b ? std::pair(b, a) : std::pair(a, b);
}

using Fields = std::vector<std::pair<QString, Value>>;

// Steps that find a row by sql and fill a missing one with its serial and
// change numbers and the given fields.
FindOrAddRow::Steps NewRowSteps(const QString &sql, std::vector<Value> params, Fields fields) {
    FindOrAddRow::Steps steps;
    steps.Sql = sql;
    steps.Params = std::move(params);
    steps.Fill = [fields = std::move(fields)](Recordset &rs, int32_t serial, int32_t change) {
        rs.SetField("SerialNumber", Value::Long(serial));
        rs.SetField("ChangeNumber", Value::Long(change));
        for (const auto &[name, value] : fields)
            rs.SetField(name, value);
    };
    return steps;
}

const QString ZoneGridSql =
    QStringLiteral("Select * from ZoneGrid where ZoneA = ? and ZoneB = ? order by SerialNumber");
// Amounts as whole ten-thousandths on both sides: an amount stored as a
// binary fraction is found again exactly.
const QString PriceLevelSql =
    QStringLiteral("Select * from PriceLevel where CAST(round(Price * 10000) AS INTEGER) = ? "
                   "and CAST(round(RTPrice * 10000) AS INTEGER) = ? order by SerialNumber");
const QString ZonePriorityPriceSql = QStringLiteral(
    "Select * from ZonePriorityPrice where ZoneGrid = ? and Priority = ? order by SerialNumber");
} // namespace

int32_t GetZoneNameSerial(const QString &Name) {
    return FirstSerial(PricesDb,
                       "Select SerialNumber from ZoneName where CASEFOLD(Name) = CASEFOLD(?) order "
                       "by SerialNumber",
                       Name);
}

int32_t GetPrioritySerial(const QString &Text, int16_t ByCode) {
    QString field = ByCode == 1 ? "Code" : "Name";
    return FirstSerial(PricesDb,
                       "Select SerialNumber from Priority where CASEFOLD(" + field +
                           ") = CASEFOLD(?) order by SerialNumber",
                       Text);
}

int32_t GetDriverSerialByCode(const QString &DriverCode) {
    return FirstSerial(
        DriversDb,
        "Select SerialNumber from Driver where CASEFOLD(DriverCode) = CASEFOLD(?) order by "
        "SerialNumber",
        DriverCode);
}

int32_t GetZoneGridSerial(int32_t ZoneA, int32_t ZoneB, int16_t Create) {
    auto [a, b] = Ordered(ZoneA, ZoneB);
    std::vector<Value> params = {Value::Long(a), Value::Long(b)};
    if (Create == 0)
        return FirstLinkedLong(ZoneGridSql, params, "SerialNumber");
    Fields fields = {
        {"ZoneA", Value::Long(a)}, {"ZoneB", Value::Long(b)}, {"Active", Value::Bool(true)}};
    return LongOrZero(
        FindOrAddRow::Run(PricesDb, ZoneGridTable, NewRowSteps(ZoneGridSql, params, fields)));
}

int32_t GetPriceLevelSerial(Currency Price, Currency RTPrice, int16_t Create) {
    if (Price == Currency() && RTPrice == Currency())
        return 0;
    std::vector<Value> params = {Value::LongLong(Price.Scaled()),
                                 Value::LongLong(RTPrice.Scaled())};
    if (Create == 0) {
        Recordset rs;
        rs.Open(DBHandles(OpenDB(PricesDb)), PriceLevelSql, params);
        return rs.Eof() ? 0 : LongOrZero(rs.Field("SerialNumber"));
    }
    Fields fields = {{"Price", Value::Money(Price)}, {"RTPrice", Value::Money(RTPrice)}};
    return LongOrZero(
        FindOrAddRow::Run(PricesDb, PriceLevelTable, NewRowSteps(PriceLevelSql, params, fields)));
}

int32_t GetZonePriceLevel(int32_t ZoneGrid, int32_t Priority) {
    return FirstLinkedLong(ZonePriorityPriceSql, {Value::Long(ZoneGrid), Value::Long(Priority)},
                           "PriceLevel");
}

void SetZonePriceLevel(int32_t ZoneGrid, int32_t Priority, int32_t PriceLevel) {
    Fields fields = {{"ZoneGrid", Value::Long(ZoneGrid)},
                     {"Priority", Value::Long(Priority)},
                     {"PriceLevel", Value::Long(PriceLevel)}};
    FindOrAddRow::Steps steps =
        NewRowSteps(ZonePriorityPriceSql, {Value::Long(ZoneGrid), Value::Long(Priority)}, fields);
    steps.Change = [=](Recordset &rs, int32_t change) {
        rs.SetField("PriceLevel", Value::Long(PriceLevel));
        rs.SetField("ChangeNumber", Value::Long(change));
    };
    FindOrAddRow::Run(PricesDb, ZonePriorityPriceTable, steps);
}

void GetPriceLevelPrices(int32_t SerialNumber, Currency &Price, Currency &RTPrice, int16_t &Found) {
    Found = 0;
    Price = Currency();
    RTPrice = Currency();
    Recordset rs;
    OpenLinkedRS(rs, "Select * from PriceLevel where SerialNumber = ?", {Value::Long(SerialNumber)},
                 false, false, true, true);
    if (rs.Eof())
        return;
    Found = -1;
    Price = MSAccessLayerShared::NullToZero(rs.Field("Price")).ToCurrency();
    RTPrice = MSAccessLayerShared::NullToZero(rs.Field("RTPrice")).ToCurrency();
}

void GetZonePairPrice(Currency &Price, Currency &RTPrice, int32_t ZoneA, int32_t ZoneB,
                      int32_t Priority) {
    Price = Currency();
    RTPrice = Currency();
    int32_t pair = GetZoneGridSerial(ZoneA, ZoneB, 0);
    if (pair == 0)
        return;
    int32_t level = GetZonePriceLevel(pair, Priority);
    if (level == 0)
        return;
    int16_t found = 0;
    GetPriceLevelPrices(level, Price, RTPrice, found);
}

int32_t NextDestinationSequenceOn(SqliteDb &db, int32_t SerialNumber) {
    Value highest = db.Scalar("Select Max(Sequence) from Destination where SerialNumber = ?",
                              {Value::Long(SerialNumber)});
    return LongOrZero(highest) + 1;
}

void GetNextDestinationSequence(int32_t SerialNumber, int16_t &Sequence) {
    int32_t next = NextDestinationSequenceOn(*DBHandles(OpenDB(DestsDb)), SerialNumber);
    if (next > 800) {
        Dialogs::MsgBox("You have edited this Destination " + QString::number(next) +
                            " times.  Contact Tolvane with this message.",
                        Msg::OKOnly);
        if (next > 999)
            next = 999;
    }
    Sequence = int16_t(next);
}

int32_t CountActiveDestinationVersions(SqliteDb &db, int32_t SerialNumber) {
    return LongOrZero(
        db.Scalar("Select Count(*) from Destination where SerialNumber = ? and Active <> 0",
                  {Value::Long(SerialNumber)}));
}

void DeactivateOtherDestinationVersions(SqliteDb &db, int32_t SerialNumber, int16_t Sequence,
                                        const std::vector<int32_t> &ChangeNumbers,
                                        int32_t SpareChangeNumber) {
    // Only the versions below the new one: a version that another
    // workstation saved meanwhile is newer and stays active.
    SqliteResult older = db.Query("Select IDSequence from Destination where SerialNumber = ? and "
                                  "Active <> 0 and Sequence < ? order by Sequence",
                                  {Value::Long(SerialNumber), Value::Integer(Sequence)});
    size_t next = 0;
    for (const auto &row : older.rows) {
        const int32_t change =
            next < ChangeNumbers.size() ? ChangeNumbers[next++] : SpareChangeNumber;
        db.Execute("Update Destination set Active = 0, ChangeNumber = ? where IDSequence = ?",
                   {Value::Long(change), row[0]});
    }
}

} // namespace MSAccessLayerKVT
