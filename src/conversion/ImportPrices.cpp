// The price sheet of the previous version (Prices.140) made into zones,
// price levels, zone pairs and the prices of each pair and priority. Every
// row is written and looked up on the import's own connection to
// Prices.kv3, so a row stored on one line is found on the next, inside the
// batch's transaction; names and amounts are compared by equality, bound as
// parameters.
#include "conversion/ImportRun.h"
#include "conversion/Imports.h"
#include "data/MSAccessLayerShared.h"
#include "platform/DataError.h"
#include "shared/SharedVars.h"
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace Imports {
namespace {
using ImportFormat::Line;

// The numbers of one row, taken inside the batch's transaction (begun here
// when the batch has no row yet), so that the batch's rows commit in
// number order and a batch rolled back gives its numbers back.
void TakeInBatch(ImportTable &row, const std::function<void(SqliteDb &)> &take) {
    ImportLocks::Retry([&] {
        SqliteDb &db = *row.Db();
        ImportLocks::BeginBatch(db);
        take(db);
    });
}

// A new row of the target's table with the next serial and change number
// of its counter; returns the serial.
int32_t NewRow(ImportTarget &target, int16_t counter) {
    int32_t change = 0, serial = 0;
    TakeInBatch(target.Row(), [&](SqliteDb &db) {
        MSAccessLayerShared::TakeNumberIn(db, counter, change, serial, true);
    });
    ImportTable &row = target.Row();
    row.AddNew();
    row.Set("SerialNumber", Value::Long(serial));
    row.Set("ChangeNumber", Value::Long(change));
    return serial;
}

void Store(ImportTable &row) {
    ImportLocks::Retry([&] { row.Update(); });
}

struct PriceModel {
    std::unique_ptr<ImportTarget> zones, levels, pairs, links;

    int32_t Zone(const Line &line, int field) const {
        return zones->Row().LookUp(
            // Compared as every other zone lookup does, so the destination
            // import finds the zone made here ("ÉTOILE" is "étoile").
            "SELECT SerialNumber FROM ZoneName WHERE CASEFOLD(Name) = CASEFOLD(?) "
            "ORDER BY SerialNumber",
            {Value(ImportFormat::ZoneName(line.Field(field)))});
    }
    int32_t Pair(int32_t a, int32_t b) const {
        return pairs->Row().LookUp(
            "SELECT SerialNumber FROM ZoneGrid WHERE ZoneA = ? AND ZoneB = ? "
            "ORDER BY SerialNumber",
            {Value::Long(std::max(a, b)), Value::Long(std::min(a, b))});
    }
    int32_t Priority(const QString &code) const {
        return links->Row().LookUp(
            "SELECT SerialNumber FROM Priority WHERE CASEFOLD(Code) = CASEFOLD(?) "
            "ORDER BY SerialNumber",
            {Value(code)});
    }
    // The level of exactly these two amounts; added when missing and Create.
    int32_t Level(Currency price, Currency rtPrice, bool create) {
        if (price == Currency() && rtPrice == Currency())
            return 0;
        ImportTable &row = levels->Row();
        const int32_t found = row.LookUp(
            "SELECT SerialNumber FROM PriceLevel WHERE Price = ? AND RTPrice = ? ORDER BY "
            "SerialNumber",
            {Value::Money(price), Value::Money(rtPrice)});
        if (found != 0 || !create)
            return found;
        const int32_t serial = NewRow(*levels, 116);
        row.Set("Price", Value::Money(price));
        row.Set("RTPrice", Value::Money(rtPrice));
        Store(row);
        return serial;
    }
    void AddZone(const QString &name) {
        NewRow(*zones, 115);
        ImportTable &row = zones->Row();
        row.Set("Name", Value(name));
        Store(row);
    }
    void AddPair(const Line &line, int32_t a, int32_t b) {
        NewRow(*pairs, 117);
        ImportTable &row = pairs->Row();
        row.Set("ZoneA", Value::Long(std::max(a, b)));
        row.Set("ZoneB", Value::Long(std::min(a, b)));
        row.Set("DirSensitive", Value::Bool(false));
        SetFieldFromImportLine(line, 4, 5, row);
        SetFieldFromImportLine(line, 8, 6, row);
        // An empty distance is no distance: stored as 0 rather than refused.
        if (line.Field(9).isEmpty())
            row.Set(7, Value::Integer(0));
        else
            SetFieldFromImportLine(line, 9, 7, row);
        Store(row);
    }
    void Link(int32_t pair, int32_t priority, int32_t level) {
        ImportTable &row = links->Row();
        const int32_t existing = row.LookUp("SELECT SerialNumber FROM ZonePriorityPrice WHERE "
                                            "ZoneGrid = ? AND Priority = ? ORDER BY "
                                            "SerialNumber",
                                            {Value::Long(pair), Value::Long(priority)});
        if (existing != 0) {
            int32_t change = 0;
            TakeInBatch(row, [&](SqliteDb &db) {
                change = MSAccessLayerShared::TakeChangeNumbersIn(db, 118, 1);
            });
            ImportLocks::Retry([&] {
                row.Execute("UPDATE ZonePriorityPrice SET PriceLevel = ?, ChangeNumber = ? WHERE "
                            "SerialNumber = ?",
                            {Value::Long(level), Value::Long(change), Value::Long(existing)});
            });
            return;
        }
        NewRow(*links, 118);
        row.Set("ZoneGrid", Value::Long(pair));
        row.Set("Priority", Value::Long(priority));
        row.Set("PriceLevel", Value::Long(level));
        Store(row);
    }
    void Flush() {
        for (auto *t : {&zones, &levels, &pairs, &links})
            if (*t)
                (*t)->Flush();
    }
};

Currency Amount(const Line &line, int field) {
    return Value(line.Field(field)).ToCurrency();
}
} // namespace

void ImportPrices() {
    const QString closing = " in Import Prices.  Import NOT COMPLETE!";
    ImportRun::ScopedWait wait("Importing Prices and Zones");
    PriceModel m;
    try {
        // One connection for the four tables: one batch, one transaction.
        ImportLocks::Retry([&] { m.zones = ImportTarget::Direct("Prices.kv3", "ZoneName"); });
        auto shared = m.zones->Row().Db();
        // The rows take their numbers inside the batches' transactions.
        MSAccessLayerShared::AttachCounterFile(*shared);
        m.levels = ImportTarget::On(shared, "PriceLevel");
        m.pairs = ImportTarget::On(shared, "ZoneGrid");
        m.links = ImportTarget::On(shared, "ZonePriorityPrice");
        const QList<QByteArray> bytes =
            ImportFormat::ReadLines(KVTGlobals::ImportPath + "Prices.140");
        std::vector<Line> lines;
        lines.reserve(size_t(bytes.size()));
        for (const QByteArray &b : bytes)
            lines.emplace_back(b);

        int32_t counter = 0, linksMade = 0;
        // One step of the line counter, which runs on through the passes;
        // false when the user asked to stop (the pass then ends).
        auto step = [&](int every, const QString &words, const int32_t &shown) {
            ++counter;
            if (counter % 500 == 0) {
                m.Flush();
                MSAccessLayerShared::IdleEvery500(counter);
            }
            if (counter % every != 0)
                return true;
            m.Flush();
            return ImportRun::Progress(words + QString::number(shown));
        };

        // A lock conflict that costs the open batch its rows (rolled back
        // before the pause) runs the passes again: each finds what is
        // stored and adds only what is missing.
        for (;;) {
            try {
                for (const Line &line : lines) {
                    for (int field : {1, 2})
                        if (m.Zone(line, field) == 0)
                            m.AddZone(ImportFormat::ZoneName(line.Field(field)));
                    for (int slot = 1; slot <= 8; ++slot)
                        m.Level(Amount(line, 17 + slot), Amount(line, 25 + slot), true);
                    if (!step(17,
                              "Importing Pricing Zone Names and Levels - Number Done: ", counter))
                        break;
                }
                for (const Line &line : lines) {
                    const int32_t a = m.Zone(line, 1);
                    const int32_t b = a == 0 ? 0 : m.Zone(line, 2);
                    if (a != 0 && b != 0 && m.Pair(a, b) == 0)
                        m.AddPair(line, a, b);
                    if (!step(17, "Constructing Pricing ZoneGrids - Number Done: ", counter))
                        break;
                }
                for (const Line &line : lines) {
                    const int32_t a = m.Zone(line, 1);
                    const int32_t b = a == 0 ? 0 : m.Zone(line, 2);
                    const int32_t pair = a != 0 && b != 0 ? m.Pair(a, b) : 0;
                    for (int slot = 1; pair != 0 && slot <= 8; ++slot) {
                        const QString code = line.Field(9 + slot);
                        if (code.isEmpty())
                            continue;
                        const int32_t priority = m.Priority(code);
                        if (priority == 0)
                            continue;
                        const int32_t level =
                            m.Level(Amount(line, 17 + slot), Amount(line, 25 + slot), false);
                        if (level == 0)
                            continue;
                        m.Link(pair, priority, level);
                        ++linksMade;
                    }
                    if (!step(3,
                              "Constructing Zone Priority Price Grids - Number Done: ", linksMade))
                        break;
                }
                m.Flush();
                break;
            } catch (const ImportLocks::BatchLost &) {
                counter = linksMade = 0;
            }
        }
        wait.Close();
    } catch (const DataError &e) {
        try {
            m.Flush();
        } catch (const DataError &) {
        }
        ImportRun::ReportError(e, closing);
    }
}

} // namespace Imports
