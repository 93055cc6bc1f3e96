/*
 * Wires the menu entries that open the search window from one table of rows. Each row gives the
 * entry, the three StartFind arguments and the check that enables it.
 */
#include "app/MasterDataSearchWindows.h"
#include "app/KVTMenu.h"
#include "masterdata/StartEdit.h"

namespace MasterDataSearchWindows {

void Wire(KVTMenu &menu) {
    struct Entry {
        int menu, index;
        int16_t table, fromWhere;
        int32_t whichOne;
        std::function<bool()> ready; // empty: always
    };
    // The checks read the hook each time they are called, so hooks set after this wiring still
    // count.
    auto lookupList = [] { return bool(StartEdit::StartLookup); };
    const Entry entries[] = {
        {20, 10, 105, 6, 0, lookupList},
        {20, 20, 106, 6, 0, lookupList},
        {20, 30, 103, 6, 0, lookupList},
        {40, 10, 105, 2, 0, [] { return bool(StartEdit::EditClient); }},
        {40, 11, 106, 2, 0, [] { return bool(StartEdit::EditDriver); }},
        {40, 12, 103, 2, 0, nullptr},
        {40, 13, 120, 2, 0, [] { return bool(StartEdit::EditSalesItem); }},
        {40, 14, 120, 2, 1, [] { return bool(StartEdit::EditSalesItem); }},
    };
    for (const Entry &e : entries)
        menu.WireMenuEntry(
            e.menu, e.index,
            [table = e.table, from = e.fromWhere, which = e.whichOne] {
                // The numbers are captured by value because the table is gone once Wire returns;
                // entry 40/14 calls StartFind(120, 2, 1).
                StartEdit::StartFind(table, from, which);
            },
            e.ready);
}

} // namespace MasterDataSearchWindows
