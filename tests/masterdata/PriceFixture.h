#pragma once
// A small price model: zones, priorities, three levels, a few zone pairs
// and their links, with the counters past the serials already used.
//
// Zones: 0 "(No Zone)", 2 Beach, 3 Central, 5 Harbor, 7 West, 9 Airport.
// Priorities (list order): 1 Standard, 2 Rush, 4 Overnight.
// Levels: 11 ($10.00, $5.00), 12 ($0, $7.50), 13 ($22.50, $0).
// Pairs: 21 (7,3): Standard 11, Rush 12; 22 (9,5): Standard 11, Rush 13;
// 23 (5,2): Overnight 13, Rush 12, Standard 0 (a cleared price);
// 25 (7,5): no links.
#include "masterdata/CacheFixture.h"
#include "platform/Grid.h"
#include <QCoreApplication>

struct PriceTest : CacheTest {
    void SetUp() override {
        CacheTest::SetUp();
        auto prices = File("Prices.kv3");
        prices->Exec("INSERT INTO ZoneName (SerialNumber, ChangeNumber, Name) VALUES "
                     "(0, 1, '(No Zone)'), (2, 1, 'Beach'), (3, 1, 'Central'), (5, 1, 'Harbor'), "
                     "(7, 1, 'West'), (9, 1, 'Airport')");
        prices->Exec("INSERT INTO Priority (SerialNumber, ChangeNumber, Name, Code, ListOrder) "
                     "VALUES (0, 1, '(Not Assigned)', '(NA)', 0), (1, 1, 'Standard', 'STD', 1), "
                     "(2, 1, 'Rush', 'RUSH', 2), (4, 1, 'Overnight', 'ON', 3)");
        prices->Exec("INSERT INTO PriceLevel (SerialNumber, ChangeNumber, Price, RTPrice) VALUES "
                     "(11, 1, 10, 5), (12, 1, 0, 7.5), (13, 1, 22.5, 0)");
        prices->Exec("INSERT INTO ZoneGrid (SerialNumber, ChangeNumber, ZoneA, ZoneB, Active) "
                     "VALUES (21, 1, 7, 3, -1), (22, 1, 9, 5, -1), (23, 1, 5, 2, -1), "
                     "(25, 1, 7, 5, -1)");
        prices->Exec("INSERT INTO ZonePriorityPrice (SerialNumber, ChangeNumber, ZoneGrid, "
                     "Priority, PriceLevel) VALUES (31, 1, 21, 1, 11), (32, 1, 21, 2, 12), "
                     "(33, 1, 22, 1, 11), (34, 1, 22, 2, 13), (35, 1, 23, 4, 13), "
                     "(36, 1, 23, 2, 12), (37, 1, 23, 1, 0)");
        auto counters = File("ChgNums.kv3");
        for (int table : {114, 115, 116, 117, 118})
            counters->Execute("INSERT OR REPLACE INTO ChgNum (TableNum, ChangeNum, SerialNum) "
                              "VALUES (?, 100, 50)",
                              {Value::Integer(int16_t(table))});
    }

    // The level of a pair and priority; -1 when there is no link row.
    int32_t LinkLevel(int32_t zoneA, int32_t zoneB, int32_t priority) const {
        Value v = File("Prices.kv3")
                      ->Scalar("SELECT Z.PriceLevel FROM ZonePriorityPrice Z JOIN ZoneGrid G ON "
                               "Z.ZoneGrid = G.SerialNumber WHERE G.ZoneA = ? AND G.ZoneB = ? "
                               "AND Z.Priority = ?",
                               {Value::Long(std::max(zoneA, zoneB)),
                                Value::Long(std::min(zoneA, zoneB)), Value::Long(priority)});
        return v.IsNull() ? -1 : v.ToLong();
    }
    // The serial of the level with these amounts; -1 when none.
    int32_t LevelOf(double price, double rtPrice) const {
        Value v =
            File("Prices.kv3")
                ->Scalar("SELECT SerialNumber FROM PriceLevel WHERE Price = ? AND RTPrice = ?",
                         {Value::Dbl(price), Value::Dbl(rtPrice)});
        return v.IsNull() ? -1 : v.ToLong();
    }
    int64_t Pairs(int32_t zoneA, int32_t zoneB) const {
        return File("Prices.kv3")
            ->Scalar("SELECT COUNT(*) FROM ZoneGrid WHERE ZoneA = ? AND ZoneB = ?",
                     {Value::Long(zoneA), Value::Long(zoneB)})
            .ToInt64();
    }
    // Another workstation holds a write lock on Prices.kv3 until released;
    // this program's connections wait only briefly for it.
    std::shared_ptr<SqliteDb> LockPrices() const {
        MSAccessLayerShared::DBHandles(MSAccessLayerKVT::OpenDB(104))->SetBusyTimeout(20);
        auto other = File("Prices.kv3");
        other->Begin(true);
        return other;
    }

    // A user's edit of a cell: the grid's before-edit veto, the typed text,
    // the after-edit. False when the edit was vetoed.
    static bool Type(Grid *grid, int row, int col, const QString &text) {
        bool cancel = false;
        emit grid->BeforeEdit(row, col, &cancel);
        if (cancel)
            return false;
        grid->SetTextMatrix(row, col, text);
        emit grid->AfterEdit(row, col);
        return true;
    }
    // The grid row whose column holds the text; -1 when none.
    static int RowOf(const Grid *grid, int col, const QString &text) {
        for (int r = 1; r < grid->Rows(); ++r)
            if (grid->TextMatrix(r, col) == text)
                return r;
        return -1;
    }
    // Windows closed with WA_DeleteOnClose are released.
    static void ReleaseClosedWindows() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};
