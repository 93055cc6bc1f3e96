// Keys typed at once after the key that opens an editor from its list reach
// the box the editor opens in, whole and in order: the window system holds
// them, addressed to the list, while the program is busy opening the editor
// (its lookup lists read again behind a wait window, for a destination),
// and the list has closed by the time they are read.
#include "Typist.h"
#include "WindowAccess.h"
#include "masterdata/EditorFixture.h"
#include "masterdata/GetAny.h"
#include "masterdata/frmEditDestination.h"
#include "masterdata/frmGetDestination.h"
#include "WindowAccess.h"
#include <QLineEdit>
#include <QPushButton>
#include <functional>

struct EditorOpeningKeysTest : EditorTest {};

namespace {
QPushButton *AddNewButton(QWidget *list) {
    for (QPushButton *b : list->findChildren<QPushButton *>())
        if (b->text() == "&Add New")
            return b;
    return nullptr;
}
} // namespace

TEST_F(EditorOpeningKeysTest, ANameTypedAsTheEditorOpensIsTheNameItOpensWith) {
    // Every list of this folder has been written to: the first opening of
    // the destination editor reads the zone names again.
    SetCounter(115, 1);
    SetCounter(106, 1);
    SetCounter(114, 1);
    QWidget menu;
    auto *menuBox = new QLineEdit(&menu);
    struct Case {
        const char *name;
        std::function<QWidget *()> openList;  // the list the editor opens from
        std::function<QLineEdit *()> nameBox; // the open editor's name box
    };
    auto search = [](int16_t table, int32_t whichOne) {
        return [table, whichOne]() -> QWidget * {
            StartEdit::StartFind(table, 2, whichOne);
            return WindowAccess::Instance<GetAny>();
        };
    };
    // The name box of the editor Current gives, once it is shown.
    auto nameBox = [](auto current, auto box) {
        return [current, box]() -> QLineEdit * {
            auto *editor = current();
            return editor && editor->isVisible() ? editor->*box : nullptr;
        };
    };
    const auto destination =
        nameBox(&WindowAccess::Instance<frmEditDestination>, &frmEditDestination::txtFullName);
    const auto salesItem = nameBox(&WindowAccess::Current<frmEditSalesItem>, &frmEditSalesItem::txtName);
    const Case cases[] = {
        {"destination from the picker",
         []() -> QWidget * {
             frmGetDestination::Launch(nullptr, 0, "Pick", "", "", "", "", "", "", "");
             return WindowAccess::Instance<frmGetDestination>();
         },
         destination},
        {"destination from its search", search(103, 0), destination},
        {"client", search(105, 0), nameBox(&WindowAccess::Current<frmEditClient>, &frmEditClient::txtFirmName)},
        {"driver", search(106, 0), nameBox(&WindowAccess::Current<frmEditDriver>, &frmEditDriver::txtName)},
        {"sales item", search(120, 0), salesItem},
        {"credit item", search(120, 1), salesItem},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        JobDataCacheModule::ResetDataCaches();
        ASSERT_TRUE(Typist::Open(&menu, menuBox));
        QWidget *list = c.openList();
        ASSERT_TRUE(list);
        ASSERT_TRUE(Typist::Open(list));
        QPushButton *addNew = AddNewButton(list);
        ASSERT_TRUE(addNew);
        // Typed while Add New opens the editor: the keys wait for the
        // program, addressed to the list, the window that has the focus.
        QObject::connect(addNew, &QAbstractButton::released, addNew,
                         [] { Typist::TypeAhead("Bracken Dock"); });
        // The event loop destroys the list, which Add New closed, before it
        // reads the keys.
        QObject::connect(addNew, &QAbstractButton::clicked, &menu, [] { Flush(); });
        Typist::Chord(Qt::AltModifier, u'a');
        QLineEdit *box = nullptr;
        Typist::Until([&] {
            box = c.nameBox();
            return box && box->text() == "Bracken Dock";
        });
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), "Bracken Dock");
        EXPECT_EQ(menuBox->text(), "");
        box->window()->close();
        if (frmEditDestination *d = WindowAccess::Instance<frmEditDestination>())
            d->cmdClose_Click();
        Flush();
    }
}
