// Keys typed at once after the key that opens an editor from its list reach
// the box the editor opens in, whole and in order, however long the opening
// takes: the window system holds them while the program is busy opening
// the editor, and they are given out once it runs its events again.
#include "Typist.h"
#include "masterdata/EditorFixture.h"
#include "masterdata/GetAny.h"
#include "masterdata/frmEditDestination.h"
#include "masterdata/frmGetDestination.h"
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
        std::function<QWidget *()> openList; // the list the editor opens from
        std::function<QLineEdit *()> nameBox; // the open editor's name box
    };
    auto search = [](int16_t table, int32_t whichOne) {
        return [table, whichOne]() -> QWidget * {
            StartEdit::StartFind(table, 2, whichOne);
            return GetAny::Instance();
        };
    };
    auto destination = []() -> QLineEdit * {
        frmEditDestination *e = frmEditDestination::Instance();
        return e && e->isVisible() ? e->txtFullName : nullptr;
    };
    const Case cases[] = {
        {"destination from the picker",
         []() -> QWidget * {
             frmGetDestination::Launch(nullptr, 0, "Pick", "", "", "", "", "", "", "");
             return frmGetDestination::Instance();
         },
         destination},
        {"destination from its search", search(103, 0), destination},
        {"client", search(105, 0),
         []() -> QLineEdit * {
             frmEditClient *e = frmEditClient::Current();
             return e && e->isVisible() ? e->txtFirmName : nullptr;
         }},
        {"driver", search(106, 0),
         []() -> QLineEdit * {
             frmEditDriver *e = frmEditDriver::Current();
             return e && e->isVisible() ? e->txtName : nullptr;
         }},
        {"sales item", search(120, 0),
         []() -> QLineEdit * {
             frmEditSalesItem *e = frmEditSalesItem::Current();
             return e && e->isVisible() ? e->txtName : nullptr;
         }},
        {"credit item", search(120, 1),
         []() -> QLineEdit * {
             frmEditSalesItem *e = frmEditSalesItem::Current();
             return e && e->isVisible() ? e->txtName : nullptr;
         }},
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
        Typist::Settle();
        QLineEdit *box = c.nameBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), "Bracken Dock");
        EXPECT_EQ(menuBox->text(), "");
        printf("waits %s\n", qPrintable(waitWindows.join("|")));
        box->window()->close();
        if (frmEditDestination *d = frmEditDestination::Instance())
            d->cmdClose_Click();
        Flush();
    }
}

#include <QElapsedTimer>
TEST_F(EditorOpeningKeysTest, TMPMeasure) {
    SetCounter(115, 1);
    SetCounter(106, 1);
    SetCounter(114, 1);
    for (int i = 0; i < 3; ++i) {
        JobDataCacheModule::ResetDataCaches();
        QElapsedTimer t;
        t.start();
        JobDataCacheModule::RefreshDataCaches();
        qint64 a = t.elapsed();
        frmEditDestination::LaunchNew(nullptr, 0, "", "", "", "", "", "", "");
        qint64 b = t.elapsed();
        JobDataCacheModule::ResetDataCaches();
        frmEditDestination::Instance()->cmdClose_Click();
        Flush();
        t.restart();
        frmEditDestination::LaunchNew(nullptr, 0, "", "", "", "", "", "", "");
        qint64 c = t.elapsed();
        frmEditDestination::Instance()->cmdClose_Click();
        Flush();
        printf("refresh %lld launch(after refresh) %lld launch(cold) %lld\n", a, b - a, c);
    }
}
