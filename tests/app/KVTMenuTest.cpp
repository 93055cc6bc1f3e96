#include "app/KVTMenu.h"
#include <QMenu>
#include <gtest/gtest.h>

TEST(KVTMenu, HasSixDisabledTopMenus)
{
    KVTMenu w;
    w.show();
    EXPECT_EQ(w.windowTitle(), "Quorvane");
    const char *captions[] = {"&Jobs", "&Lookups", "&Accounting", "&Setup", "&Utilities", "&Help"};
    for (int i = 0; i < 6; ++i) {
        auto *m = w.findChild<QMenu *>(QString("mMainMenu_%1").arg((i + 1) * 10));
        ASSERT_NE(m, nullptr) << i;
        EXPECT_EQ(m->title(), captions[i]);
        EXPECT_FALSE(m->menuAction()->isEnabled());
    }
    EXPECT_EQ(w.width(), 5040 / 15);
}
