#pragma once
// The lookups of the price model and of a few master-data keys: zones,
// priorities, drivers, zone pairs, price levels and the level of a pair for
// a priority, and the version numbers of destinations. Every key in and out
// is a 32-bit serial number; 0 means none, and a lookup that finds nothing
// gives 0.
//
// The price chain: two zones make a zone pair (ZoneGrid, unordered, kept
// with the larger zone first), the pair and a priority give a price level
// (ZonePriorityPrice), and the level gives the first-leg price and the price
// of each additional leg (PriceLevel). When a key matches more than one row
// the one with the lowest serial number counts, for readers and writers
// alike.
#include "platform/Currency.h"
#include "data/SqliteDb.h"
#include <QString>
#include <cstdint>
#include <vector>

namespace MSAccessLayerKVT {

// ZoneName.SerialNumber of the zone whose Name equals Name (case ignored).
int32_t GetZoneNameSerial(const QString &Name);
// Priority.SerialNumber of the priority whose Code (ByCode 1) or Name (any
// other ByCode) equals Text.
int32_t GetPrioritySerial(const QString &Text, int16_t ByCode);
// Driver.SerialNumber of the driver whose DriverCode equals DriverCode.
int32_t GetDriverSerialByCode(const QString &DriverCode);

// The ZoneGrid serial of the unordered pair; with Create not 0 a missing
// pair is added (ZoneA the larger zone, Active true).
int32_t GetZoneGridSerial(int32_t ZoneA, int32_t ZoneB, int16_t Create);
// The PriceLevel serial of the two amounts (compared to the ten-thousandth);
// 0 for the level 0/0, which is never stored. With Create not 0 a missing
// level is added.
int32_t GetPriceLevelSerial(Currency Price, Currency RTPrice, int16_t Create);
// The PriceLevel of the pair and priority; 0 when there is none.
int32_t GetZonePriceLevel(int32_t ZoneGrid, int32_t Priority);
// Stores the level of the pair and priority (0 removes the price but keeps
// the row), adding the row when there is none.
void SetZonePriceLevel(int32_t ZoneGrid, int32_t Priority, int32_t PriceLevel);
// The two amounts of a level; Found -1 when the level exists, else 0 with
// both amounts 0.
void GetPriceLevelPrices(int32_t SerialNumber, Currency &Price, Currency &RTPrice, int16_t &Found);
// The two amounts of a pair of zones for a priority; 0 and 0 when any link
// of the chain is missing. Creates nothing.
void GetZonePairPrice(Currency &Price, Currency &RTPrice, int32_t ZoneA, int32_t ZoneB,
                      int32_t Priority);

// The Sequence of a new version of the destination: 1 when it has none,
// else its highest Sequence + 1, capped at 999. Above 800 the user is told
// to call for help; the save goes on.
void GetNextDestinationSequence(int32_t SerialNumber, int16_t &Sequence);
// The highest Sequence of the destination + 1 (1 when it has none), read on
// db (inside the caller's transaction), neither capped nor told.
int32_t NextDestinationSequenceOn(SqliteDb &db, int32_t SerialNumber);
// The number of active versions of the destination, read on db: the change
// numbers a save takes before its transaction to make them inactive.
int32_t CountActiveDestinationVersions(SqliteDb &db, int32_t SerialNumber);
// Makes every active version of the destination below Sequence inactive on
// db, inside the caller's transaction (the new version's own), each with
// one of ChangeNumbers taken before it; a version beyond them (saved by
// another workstation between the count and the transaction) takes
// SpareChangeNumber, the new version's.
void DeactivateOtherDestinationVersions(SqliteDb &db, int32_t SerialNumber, int16_t Sequence,
                                        const std::vector<int32_t> &ChangeNumbers,
                                        int32_t SpareChangeNumber);

} // namespace MSAccessLayerKVT
