// The sales- and credit-item editor: methods, rates and the hand-over of a
// new item to the window that asked for it.
#include "masterdata/EditorFixture.h"
#include "WindowAccess.h"
#include "platform/Grid.h"
#include "shared/SHARED_FieldUtilities.h"
#include "shared/SHARED_StringUtilities.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {
// Drives the sales-item window through StartEdit and reads the results back from the tables. Each
// test opens an editor, sets its boxes, calls cmdAccept_Click directly and compares the stored row
// as one joined string. SetUp seeds three items and the numbering in counter 120, so expected
// change numbers count up from 81 in the order of the saves. The last test also follows a new item
// into the window named by the caller's number. Because Editor() looks up the current window, it
// has to be asked again after another item is opened.
struct SalesItemEditorTest : EditorTest {
    void SetUp() override {
        EditorTest::SetUp();
        // Change number 80 and serial 8 are the starting values: the first save in a test writes
        // 81, the second 82. Serial 8 is also the highest one seeded below, so the counter agrees
        // with the rows.
        SetCounters(120, 80, 8);
        // Each row is there for one case: 1 is the service fee with its own rules, 7 has method 1
        // and a NULL credit flag without being the service fee, and 8 is a credit whose percentage
        // is stored as the negative fraction -0.1.
        Exec("Jobs.kv3",
             "INSERT INTO SalesItem (SerialNumber, ChangeNumber, Name, Description, IsActive, "
             "IsCredit, IsTaxable, PricingMethod, Rate) VALUES "
             "(1, 1, 'Service Fee', 'Service Fee', -1, 0, 0, 1, 0), "
             "(7, 70, 'Odd', 'Zone priced', -1, NULL, 0, 1, 4), "
             "(8, 71, 'Promo', 'Promotion', -1, -1, -1, 3, -0.1)");
    }
    // Returns null when no editor is open, which the missing-item test relies on.
    frmEditSalesItem *Editor() const { return WindowAccess::Current<frmEditSalesItem>(); }
    // Lists each entry as text=data in combo order, so a comparison checks the order of the
    // choices as well as their codes.
    QStringList Methods() const {
        QStringList out;
        for (int i = 0; i < Editor()->cbPricingMethod->count(); ++i)
            out << Editor()->cbPricingMethod->itemText(i) + "=" +
                       Editor()->cbPricingMethod->itemData(i).toString();
        return out;
    }
    // SalesItem row: change, name, description, active, credit, taxable, method, rate.
    QString Item(int32_t serial) const {
        // The cells follow the column order of the SELECT, so adding or moving a column there
        // changes every expected string in these tests. An empty description shows as two bars in
        // a row.
        QStringList cells;
        for (const Value &v : Row("Jobs.kv3",
                                  "SELECT ChangeNumber, Name, Description, IsActive, IsCredit, "
                                  "IsTaxable, PricingMethod, Rate FROM SalesItem WHERE "
                                  "SerialNumber = ?",
                                  {Value::Long(serial)}))
            cells << Text(v);
        return cells.join('|');
    }
};
} // namespace

// The sign lives only in the table: 5 typed for a credit is stored as -5, and opening the item
// again shows $5.00. The credit box, ticked from the first argument, is what tells the two apart
// on screen.
TEST_F(SalesItemEditorTest, ANewCreditItemStoresItsRateNegatedAndShowsTheMagnitudeAgain) {
    StartEdit::NewSalesItem(true, 2, "Refund", "Refund of fee");
    frmEditSalesItem *w = Editor();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Add New Credit Item");
    EXPECT_EQ(Methods(), (QStringList{"Fixed Amount=2", "Percent of Service Fee=3"}));
    EXPECT_EQ(w->cbPricingMethod->currentText(), "Fixed Amount");
    EXPECT_EQ(w->txtRate->text(), "$0.00");
    EXPECT_TRUE(w->chkActive->isChecked());
    EXPECT_FALSE(w->chkTaxable->isChecked());
    EXPECT_TRUE(w->chkCredit->isChecked());
    w->txtRate->setText("5");
    w->cmdAccept_Click();

    // The serial is read after the accept, when the counter holds the number just given to the new
    // item.
    const int32_t serial = Counter(120, "SerialNum");
    EXPECT_EQ(Item(serial), "81|Refund|Refund of fee|-1|-1|0|2|-5");
    StartEdit::EditSalesItem(serial, 2);
    w = Editor();
    EXPECT_EQ(w->windowTitle(), "Edit Credit Item");
    EXPECT_EQ(w->txtRate->text(), "$5.00");
    EXPECT_TRUE(w->chkCredit->isChecked());
}

// Under method 3 the box shows a percentage while the table holds a fraction, so 12.5 becomes
// 0.125, and -0.125 for this credit. Under method 2 the same digits are plain money.
TEST_F(SalesItemEditorTest, APercentTypedAndAcceptedWithEnterCountsByTheMethod) {
    StartEdit::EditSalesItem(8, 2);
    frmEditSalesItem *w = Editor();
    EXPECT_EQ(w->windowTitle(), "Edit Credit Item");
    EXPECT_EQ(w->txtRate->text(), "10.00%");
    w->txtRate->setText("12.5"); // Enter pressed: the box was never left
    w->cmdAccept_Click();
    // Accept has to read the bare 12.5 by the selected method itself, as no ReformatRate came
    // before it.
    EXPECT_EQ(Item(8), "81|Promo|Promotion|-1|-1|-1|3|-0.125");

    StartEdit::NewSalesItem(false, 2, "Fuel", "");
    w = Editor();
    // The 3 is the entry's data, not its position in the list, where Percent comes second.
    SHARED_FieldUtilities::SelectListItemByData(w->cbPricingMethod, 3);
    w->ReformatRate();
    EXPECT_EQ(w->txtRate->text(), "0.00%");
    w->txtRate->setText("12.5");
    w->ReformatRate(); // the box left
    EXPECT_EQ(w->txtRate->text(), "12.50%");
    SHARED_FieldUtilities::SelectListItemByData(w->cbPricingMethod, 2);
    w->ReformatRate();
    EXPECT_EQ(w->txtRate->text(), "$12.50") << "switching the method keeps the number";
    // Money that cannot be read is refused, naming the box; nothing is stored.
    const int32_t before = Counter(120, "SerialNum");
    w->txtRate->setText("1O.00");
    w->cmdAccept_Click();
    // The text has a capital letter O in place of a zero, so it looks like an amount but cannot be
    // read as one.
    EXPECT_EQ(dialogs->Last().text, SHARED_StringUtilities::BadMoneyMessage("Rate", "1O.00"));
    EXPECT_TRUE(dialogs->Last().text.contains("Rate \"1O.00\""));
    EXPECT_EQ(Editor(), w) << "the window keeps what was typed";
    EXPECT_EQ(w->txtRate->text(), "1O.00");
    EXPECT_EQ(Counter(120, "SerialNum"), before);
    w->txtRate->setText("10");
    w->cmdAccept_Click();
    // Change number 82 follows the 81 of item 8, which shows that the refused accept used up no
    // change number either. Not being a credit, the item keeps its 10 positive.
    EXPECT_EQ(Item(Counter(120, "SerialNum")), "82|Fuel||-1|0|0|2|10");
}

// Only serial 1 gets the third choice, Zone Pricing. Its tax flag goes from 0 to -1 on saving,
// while the disabled boxes write their old values back.
TEST_F(SalesItemEditorTest, TheServiceFeeOffersZonePricingAndOnlyItsTaxFlagCanChange) {
    StartEdit::EditSalesItem(1, 2);
    frmEditSalesItem *w = Editor();
    EXPECT_EQ(Methods(),
              (QStringList{"Fixed Amount=2", "Percent of Service Fee=3", "Zone Pricing=1"}));
    EXPECT_EQ(w->cbPricingMethod->currentText(), "Zone Pricing");
    EXPECT_EQ(w->txtRate->text(), "0");
    EXPECT_EQ(w->windowTitle(), "Edit Sales Item");
    for (QWidget *c :
         std::initializer_list<QWidget *>{w->chkActive, w->chkCredit, w->cbPricingMethod,
                                          w->txtName, w->txtDescription, w->txtRate})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_TRUE(w->chkTaxable->isEnabled());
    w->chkTaxable->setChecked(true);
    w->cmdAccept_Click();
    EXPECT_EQ(Item(1), "81|Service Fee|Service Fee|-1|0|-1|1|0");

    // Another item holding method 1 shows it as Unknown and keeps it.
    StartEdit::EditSalesItem(7, 2);
    EXPECT_EQ(Editor()->cbPricingMethod->currentText(), "Unknown");
    EXPECT_EQ(Editor()->txtRate->text(), "4");
    Editor()->cmdAccept_Click();
    // Saving without an edit still takes a new change number and turns the NULL credit flag into
    // 0, but method 1 and rate 4 survive although the list has no entry for them.
    EXPECT_EQ(Item(7), "82|Odd|Zone priced|-1|0|0|1|4");
}

// Two moments are covered: an item missing when the editor is opened, where no window appears, and
// one deleted while its editor is open, where the accept reports it.
TEST_F(SalesItemEditorTest, MissingItemsAreReportedAndNobodyIsCalledBack) {
    StartEdit::EditSalesItem(99, 18);
    EXPECT_EQ(dialogs->Messages(), QStringList{"Item 99 not found !"});
    EXPECT_EQ(Editor(), nullptr);

    StartEdit::EditSalesItem(8, 18);
    Exec("Jobs.kv3", "DELETE FROM SalesItem WHERE SerialNumber = 8");
    Editor()->cmdAccept_Click();
    EXPECT_EQ(dialogs->Messages().last(), "Item 8 not found !");
    EXPECT_EQ(Count("Jobs.kv3", "SalesItem"), 2);
    EXPECT_TRUE(jobSalesItemCalls.empty());
    // Still the seeded 80: a save that finds no row must not use up a change number.
    EXPECT_EQ(Counter(120), 80);
}

TEST_F(SalesItemEditorTest, ANewItemGoesToTheWindowThatAskedForItWhileThatWindowIsOpen) {
    // The job editor (18) gets it as a line item of quantity 1.
    StartEdit::NewSalesItem(false, 18, "Toll", "Bridge toll");
    Editor()->cmdAccept_Click();
    const int32_t toll = Counter(120, "SerialNum");
    ASSERT_EQ(jobSalesItemCalls.size(), 1u);
    EXPECT_EQ(jobSalesItemCalls[0].first, toll);
    EXPECT_EQ(jobSalesItemCalls[0].second, Currency::FromLong(1));

    // The driver's rate grid (16) gets a percentage rate of 0.
    Exec("Drivers.kv3", "INSERT INTO Driver (SerialNumber, DriverName) VALUES (5, 'Zed')");
    StartEdit::EditDriver(5);
    StartEdit::NewSalesItem(false, 16, "Night", "Night run");
    Editor()->cmdAccept_Click();
    frmEditDriver *driver = WindowAccess::Current<frmEditDriver>();
    // Row 0 was there before, so the item handed over is row 1.
    ASSERT_EQ(driver->vsfgRate->Rows(), 2);
    EXPECT_EQ(driver->vsfgRate->TextMatrix(1, driver->ColName()), "Night");
    EXPECT_EQ(driver->vsfgRate->TextMatrix(1, driver->ColRate()), "0.00%");
    // Type 2 stands beside a percentage here, whereas pricing method 2 is Fixed Amount; the two
    // codes must not be mixed up.
    EXPECT_EQ(driver->vsfgRate->TextMatrix(1, driver->ColRateType()), "2");

    // The job default items (15) get a row with the name and description.
    frmEditPriceDefaults::ShowWindow();
    StartEdit::NewSalesItem(true, 15, "Credit", "Goodwill");
    Editor()->cmdAccept_Click();
    Grid *defaults = WindowAccess::Current<frmEditPriceDefaults>()->vsfgSalesItemDefaults;
    ASSERT_EQ(defaults->Rows(), 2);
    EXPECT_EQ(defaults->TextMatrix(1, 0), "Credit");
    EXPECT_EQ(defaults->TextMatrix(1, 1), "Goodwill");
    // The third column carries the new item's serial as text, linking the row to the stored item.
    EXPECT_EQ(defaults->TextMatrix(1, 2), QString::number(Counter(120, "SerialNum")));

    // With those windows closed, and from the main menu (2), nobody is called.
    driver->close();
    WindowAccess::Current<frmEditPriceDefaults>()->close();
    Flush();
    for (int16_t from : {16, 15, 2}) {
        StartEdit::NewSalesItem(false, from, "Late", "");
        Editor()->cmdAccept_Click();
    }
    EXPECT_EQ(jobSalesItemCalls.size(), 1u);
    EXPECT_TRUE(dialogs->Messages().isEmpty());
    // Three seeded, three handed over and three named Late make 9: an item is stored even when no
    // window is left to receive it.
    EXPECT_EQ(Count("Jobs.kv3", "SalesItem"), 9);
}
