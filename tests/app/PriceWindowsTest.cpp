// The Setup and Utilities entries of the price model open their windows.
#include "app/PriceWindows.h"
#include "AppFixture.h"
#include "WindowAccess.h"
#include "app/KVTMenu.h"
#include "masterdata/PriceListWindow.h"
#include "masterdata/frmEditPriority.h"
#include "masterdata/frmPriceEdits.h"
#include "masterdata/frmPriceSheet.h"
#include "platform/Grid.h"
#include <QAction>

using PriceWindowsTest = CreatedDataTest;

// The entries must be enabled and no longer counted as unwired, and each handler must open its
// window. The assertions on IsLoaded guard the Instance calls that follow and those in the closing
// loop.
TEST_F(PriceWindowsTest, SetupAndUtilitiesEntriesOpenThePriceWindows) {
    DataSteps::CreateLinkedDB(QString());
    KVTMenu menu;
    PriceWindows::Wire(menu);
    menu.EnableMenus(true);
    for (auto [m, i] : {std::pair(40, 60), std::pair(40, 70), std::pair(40, 100),
                        std::pair(40, 110), std::pair(50, 55)})
        EXPECT_TRUE(menu.MenuItem(m, i)->isEnabled()) << m << " " << i;
    // The labels are compared with their ampersands, as the menu holds them. The list is joined
    // into one text, so a label is found inside a longer entry line too.
    const QStringList unwired = menu.UnwiredMenuEntries();
    for (const char *entry : {"Zone &Names", "Price &Levels", "&Priority System",
                              "Edit Price &Grid for Zone Pair", "&Price Sheet"})
        EXPECT_FALSE(unwired.join('\n').contains(entry)) << entry;

    menu.mSetup_Click(60);
    ASSERT_TRUE(frmZoneNames::IsLoaded());
    EXPECT_TRUE(WindowAccess::Instance<frmZoneNames>()->isVisible());
    // Reading a cell shows that the grid was filled, not only that the window is up.
    EXPECT_EQ(WindowAccess::Instance<frmZoneNames>()->vsFlexGrid1->TextMatrix(1, 2), "(No Zone)");
    menu.mSetup_Click(70);
    ASSERT_TRUE(frmPriceLevel::IsLoaded());
    menu.mSetup_Click(100);
    ASSERT_TRUE(frmEditPriority::IsLoaded());
    EXPECT_EQ(WindowAccess::Instance<frmEditPriority>()->vsFlexGrid1->TextMatrix(1, 2), "Standard");
    menu.mSetup_Click(110);
    ASSERT_TRUE(frmPriceEdits::IsLoaded());
    EXPECT_EQ(WindowAccess::Instance<frmPriceEdits>()->vsfgPrice->TextMatrix(2, 1), "Rush");
    menu.mUtil_Click(55);
    ASSERT_TRUE(frmPriceSheet::IsLoaded());
    // All five windows must open without a message to the user.
    EXPECT_TRUE(dialogs->Messages().isEmpty()) << dialogs->Messages().join('\n').toStdString();

    for (QWidget *w : std::initializer_list<QWidget *>{
             WindowAccess::Instance<frmZoneNames>(), WindowAccess::Instance<frmPriceLevel>(),
             WindowAccess::Instance<frmEditPriority>(), WindowAccess::Instance<frmPriceEdits>(),
             WindowAccess::Instance<frmPriceSheet>()})
        w->close();
    // The windows go only when their deferred deletion is delivered, so IsLoaded is checked after
    // that.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmPriceEdits::IsLoaded());
}

TEST_F(PriceWindowsTest, ThePrintedSheetNamesTheCompanyOfTheOwnerRecord) {
    KVTMenu menu;
    PriceWindows::Wire(menu);
    // The row is written after Wire, so the name has to be fetched when CompanyName is called, not
    // when it is wired.
    SqliteDb::Open(dataPath + "Defaults.kv3")
        ->Exec("INSERT INTO OwnerDat (SerialNumber, FirmName) VALUES (1, 'Acme Couriers')");
    ASSERT_TRUE(frmPriceSheet::CompanyName);
    EXPECT_EQ(frmPriceSheet::CompanyName(), "Acme Couriers");
}
