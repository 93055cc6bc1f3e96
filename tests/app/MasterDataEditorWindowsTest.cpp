// The Setup entries of the tax defaults and the job default sales items, and
// the launcher's hooks to the master-data editors, as the shell wires them.
#include "AppFixture.h"
#include "WindowAccess.h"
#include "app/KVTMenu.h"
#include "app/MainOne.h"
#include "masterdata/StartEdit.h"
#include "masterdata/frmEditClient.h"
#include "masterdata/frmEditPriceDefaults.h"
#include "masterdata/frmEditTaxDefaults.h"
#include "shared/SharedVars.h"
#include <QAction>
#include <memory>

namespace {
// Gives the tests a menu wired by MainOne and standing as the main form. The StartEdit hooks and
// MainForm are globals, so what SetUp leaves in them has to be undone in TearDown.
struct MasterDataEditorWindows : CreatedDataTest {
    std::unique_ptr<KVTMenu> menu;

    void SetUp() override {
        CreatedDataTest::SetUp();
        menu = std::make_unique<KVTMenu>();
        KVTGlobals::MainForm = menu.get();
        // The targets are wired before the entries are enabled, so an entry is judged with its
        // window already in reach.
        MainOne::WireLaterTargets(*menu);
        menu->EnableMenus(true);
    }
    void TearDown() override {
        // A test may end early on a failed assertion, so a window named here can be missing and
        // then gives a null pointer.
        for (QWidget *w : std::initializer_list<QWidget *>{WindowAccess::Current<frmEditTaxDefaults>(),
                                                           WindowAccess::Current<frmEditPriceDefaults>(),
                                                           WindowAccess::Current<frmEditClient>()})
            if (w)
                w->close();
        // No event loop runs here, so windows waiting for their deferred deletion are deleted by
        // hand, while the menu still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        menu.reset();
        KVTGlobals::MainForm = nullptr;
        // Other tests start from a program whose editors are not wired.
        StartEdit::EditClient = nullptr;
        StartEdit::NewClient = nullptr;
        StartEdit::EditDriver = nullptr;
        StartEdit::NewDriver = nullptr;
        StartEdit::DriverAddSalesItem = nullptr;
        StartEdit::DriverCopyRateTable = nullptr;
        StartEdit::EditSalesItem = nullptr;
        StartEdit::NewSalesItem = nullptr;
        StartEdit::PriceDefaultsAddSalesItem = nullptr;
        CreatedDataTest::TearDown();
    }
};
} // namespace

TEST_F(MasterDataEditorWindows, TheSetupEntriesOpenTheirWindowsAndTheEditorsAreReachable) {
    for (int index : {115, 120})
        EXPECT_TRUE(menu->MenuItem(40, index)->isEnabled()) << index;
    // The handler is called directly with the entry's index, so what the click does is tested
    // apart from the enabled state checked above.
    menu->mSetup_Click(115);
    ASSERT_NE(WindowAccess::Current<frmEditTaxDefaults>(), nullptr);
    EXPECT_TRUE(WindowAccess::Current<frmEditTaxDefaults>()->isVisible());
    menu->mSetup_Click(120);
    ASSERT_NE(WindowAccess::Current<frmEditPriceDefaults>(), nullptr);
    EXPECT_TRUE(WindowAccess::Current<frmEditPriceDefaults>()->isVisible());

    // Asserted, not just expected, as the next line calls the hook.
    ASSERT_TRUE(StartEdit::NewClient);
    StartEdit::NewClient(2, "Via the hooks");
    ASSERT_NE(WindowAccess::Current<frmEditClient>(), nullptr);
    EXPECT_EQ(WindowAccess::Current<frmEditClient>()->windowTitle(), "Add a New Client");
    // The remaining hooks are turned into bools and only checked for being set; none of them is
    // called.
    for (bool wired : {bool(StartEdit::EditClient), bool(StartEdit::EditDriver),
                       bool(StartEdit::NewDriver), bool(StartEdit::DriverAddSalesItem),
                       bool(StartEdit::DriverCopyRateTable), bool(StartEdit::EditSalesItem),
                       bool(StartEdit::NewSalesItem), bool(StartEdit::PriceDefaultsAddSalesItem)})
        EXPECT_TRUE(wired);
}
