// The main menu entries that open the search window.
#include "AppFixture.h"
#include "app/KVTMenu.h"
#include "app/MasterDataSearchWindows.h"
#include "masterdata/GetAny.h"
#include "masterdata/StartEdit.h"
#include "WindowAccess.h"
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <gtest/gtest.h>

using SearchMenuEntries = AppFolderTest;

// An entry is enabled only while the route behind it is wired: 40/12 from the start, 40/10 and
// 20/30 once the two hooks below are set, while 40/11 stays off even then.
TEST_F(SearchMenuEntries, EntriesOpenTheSearchOnceTheirRouteIsThere) {
    // A program whose lookup list is not wired (other tests of this run may
    // have wired the whole program).
    StartEdit::StartLookup = nullptr;
    KVTMenu menu;
    MasterDataSearchWindows::Wire(menu);
    menu.EnableMenus(true);
    // Destinations are edited here; the other routes come with their windows.
    EXPECT_TRUE(menu.MenuItem(40, 12)->isEnabled());
    for (auto [m, i] : {std::pair(40, 10), {40, 11}, {40, 13}, {40, 14}, {20, 10}, {20, 30}})
        EXPECT_FALSE(menu.MenuItem(m, i)->isEnabled()) << m << " " << i;

    // Lambdas that do nothing are enough, as the enabled state depends on a hook being there.
    StartEdit::EditClient = [](int32_t, int16_t) {};
    StartEdit::StartLookup = [](int16_t, int32_t) {};
    menu.RefreshMenuEntries();
    EXPECT_TRUE(menu.MenuItem(40, 10)->isEnabled());
    EXPECT_TRUE(menu.MenuItem(20, 30)->isEnabled());
    EXPECT_FALSE(menu.MenuItem(40, 11)->isEnabled());

    // What one entry must leave in the search window: the three hold boxes keep the search's
    // numbers as text, such as 105, 2 and 0 for finding a client.
    struct Case {
        int menu, index;
        const char *table, *fromWhere, *whichOne, *title;
    } cases[] = {
        {20, 30, "103", "6", "0", "Lookup Jobs by Destination"},
        {40, 10, "105", "2", "0", "Find a Client in the Database"},
        {40, 12, "103", "2", "0", "Find a Destination in the Database"},
    };
    for (const Case &c : cases) {
        menu.MenuItem(c.menu, c.index)->trigger();
        GetAny *w = WindowAccess::Instance<GetAny>();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->HoldTable->text(), c.table);
        EXPECT_EQ(w->HoldFromWhere->text(), c.fromWhere);
        EXPECT_EQ(w->HoldWhichOne->text(), c.whichOne);
        EXPECT_EQ(w->windowTitle(), c.title);
        w->Command1_Click(2);
        // The closed window is deleted only when its posted event is delivered; without this the
        // next case could meet the old instance.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(WindowAccess::Instance<GetAny>(), nullptr);
    }
    // The hooks are globals and would otherwise stay set for later tests.
    StartEdit::EditClient = nullptr;
    StartEdit::StartLookup = nullptr;
}
