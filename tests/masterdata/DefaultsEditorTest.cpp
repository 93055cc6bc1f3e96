// The job default sales items and the tax defaults.
#include "data/sfrmCalcC2.h"
#include "WindowAccess.h"
#include "masterdata/EditorFixture.h"
#include "masterdata/GetAny.h"
#include "platform/Grid.h"
#include "shared/SharedFormats.h"
#include "WindowAccess.h"
#include <QCheckBox>
#include <QScreen>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Seeds numbered default slots, opens an editor window over them, edits its widgets and calls its
// click handlers, then reads the slots back. A sales item and its quantity are two separate
// defaults under one index, 0 to 9, and an item of 0 marks an unused slot. Seeding has to come
// before ShowWindow, since a window loads its values as it opens. Slots and GridRows turn the
// store and the grid into strings that can be compared whole. The tax tests take the same path
// with TaxRate, TaxOnInvoi and TaxLabel, and also check what a refused Accept leaves behind.
struct DefaultsEditorTest : EditorTest {
    void SetUp() override {
        EditorTest::SetUp();
        Exec("Jobs.kv3", "INSERT INTO SalesItem (SerialNumber, Name, Description) VALUES "
                         "(2, 'Wait', 'Waiting'), (3, 'Fuel', 'Fuel surcharge')");
    }
    void Slot(int16_t i, const QString &item, const QString &qty) {
        sfrmCalcC2::SetDefault(item, "SALESITEM", i);
        if (!qty.isNull())
            sfrmCalcC2::SetDefault(qty, "SALESQTY", i);
    }
    QStringList Slots() const {
        QStringList out;
        for (int16_t i = 0; i < 10; ++i)
            out << sfrmCalcC2::GetDefault("SALESITEM", i) + ":" +
                       sfrmCalcC2::GetDefault("SALESQTY", i);
        return out;
    }
    QStringList GridRows() const {
        // The window must be open here, as Current gives null once it is closed. Row 0 holds the
        // headings, so the items start at row 1.
        Grid *g = WindowAccess::Current<frmEditPriceDefaults>()->vsfgSalesItemDefaults;
        QStringList rows;
        for (int r = 1; r < g->Rows(); ++r)
            rows << QStringList{g->TextMatrix(r, 0), g->TextMatrix(r, 1), g->TextMatrix(r, 2),
                                g->TextMatrix(r, 3)}
                        .join('|');
        return rows;
    }
};
} // namespace

TEST_F(DefaultsEditorTest, UsedSlotsLoadInOrderAndAcceptClosesTheGapsUp) {
    // Slots 1, 2, 4, 6 and 9 are not set at all, while 5 and 8 have item 0 beside a stored
    // quantity. Both kinds must be passed over on loading.
    Slot(0, "3", "2");
    Slot(3, "2", "1.5 boxes");
    Slot(5, "0", "4");
    Slot(7, "44", "1");
    Slot(8, "0", "6");
    frmEditPriceDefaults::ShowWindow();
    frmEditPriceDefaults *w = WindowAccess::Current<frmEditPriceDefaults>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Job Default Sales Items");
    EXPECT_TRUE(w->vsfgSalesItemDefaults->ColHidden(2));
    // Slots 0, 3 and 7 become rows 1, 2 and 3. The quantity "1.5 boxes" loads as its leading
    // number 1.5, and serial 44, which has no SalesItem row, still gets a line so that it can be
    // seen and removed.
    EXPECT_EQ(GridRows(), (QStringList{"Fuel|Fuel surcharge|3|2", "Wait|Waiting|2|1.5",
                                       "Item 44|Not Found!|44|1"}));
    bool cancel = false;
    w->vsfgSalesItemDefaults_BeforeEdit(1, 0, &cancel);
    EXPECT_TRUE(cancel);
    cancel = false;
    w->vsfgSalesItemDefaults_BeforeEdit(1, 3, &cancel);
    EXPECT_FALSE(cancel) << "only the quantity is typed into";

    w->vsfgSalesItemDefaults->SetTextMatrix(1, 3, "2.5");
    // Text without a number is let into the cell and saved as 0, as is the blank quantity of the
    // row added next.
    w->vsfgSalesItemDefaults->SetTextMatrix(2, 3, "lots");
    StartEdit::PriceDefaultsAddSalesItem("Wait", "Waiting", 2);
    EXPECT_EQ(GridRows().last(), "Wait|Waiting|2|");
    // The added item becomes the current row, which is the one Remove works on.
    EXPECT_EQ(w->vsfgSalesItemDefaults->Row(), 4);
    EXPECT_TRUE(w->cmdRemove->isEnabled());
    w->vsfgSalesItemDefaults->SetRow(3);
    w->cmdRemove_Click();
    w->cmdAccept_Click();

    // Three rows are left and go to slots 0 to 2: item 3 with 2.5, then item 2 twice with 0. From
    // slot 3 on the item is set to 0 but the quantity is left as it was, hence "0:1.5 boxes",
    // "0:4", "0:1" and "0:6".
    EXPECT_EQ(Slots(), (QStringList{"3:2.5", "2:0", "2:0", "0:1.5 boxes", "0:", "0:4", "0:", "0:1",
                                    "0:6", "0:"}));
    EXPECT_EQ(WindowAccess::Current<frmEditPriceDefaults>(), nullptr);
}

TEST_F(DefaultsEditorTest, AcceptWithNoRowsEmptiesEverySlotAndCancelWritesNothing) {
    Slot(0, "3", "2");
    frmEditPriceDefaults::ShowWindow();
    WindowAccess::Current<frmEditPriceDefaults>()->vsfgSalesItemDefaults->SetRow(1);
    WindowAccess::Current<frmEditPriceDefaults>()->cmdRemove_Click();
    WindowAccess::Current<frmEditPriceDefaults>()->cmdCancel_Click();
    // Remove took the row out of the grid, but the slots are not written until Accept, so slot 0
    // is still whole.
    EXPECT_EQ(Slots()[0], "3:2");
    Flush();

    frmEditPriceDefaults::ShowWindow();
    WindowAccess::Current<frmEditPriceDefaults>()->vsfgSalesItemDefaults->SetRow(1);
    WindowAccess::Current<frmEditPriceDefaults>()->cmdRemove_Click();
    EXPECT_FALSE(WindowAccess::Current<frmEditPriceDefaults>()->cmdRemove->isEnabled());
    WindowAccess::Current<frmEditPriceDefaults>()->cmdAccept_Click();
    // Slot 0 keeps its quantity 2 beside item 0. Slots that were never set also get item 0, so the
    // save runs through all ten.
    EXPECT_EQ(Slots(), (QStringList{"0:2", "0:", "0:", "0:", "0:", "0:", "0:", "0:", "0:", "0:"}));

    // A closed window ignores an item handed to it.
    StartEdit::PriceDefaultsAddSalesItem("Wait", "Waiting", 2);
    EXPECT_EQ(WindowAccess::Current<frmEditPriceDefaults>(), nullptr);
}

TEST_F(DefaultsEditorTest, TaxDefaultsKeepTheRateAsAFractionAndRefuseAPercentWithoutItsSign) {
    sfrmCalcC2::SetDefault("1", "TaxOnInvoi", 0);
    sfrmCalcC2::SetDefault("0.05", "TaxRate", 0);
    sfrmCalcC2::SetDefault("State", "TaxLabel", 0);
    frmEditTaxDefaults::ShowWindow();
    frmEditTaxDefaults *w = WindowAccess::Current<frmEditTaxDefaults>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Tax Defaults");
    EXPECT_TRUE(w->chkApplyTaxOnInvoice->isChecked());
    EXPECT_EQ(w->txtTaxRate->text(), "0.05");
    EXPECT_EQ(w->txtTaxDescription->text(), "State");
    EXPECT_EQ(w->txtTaxDescription->maxLength(), 30);

    // 7 is read as a fraction, and 7 x 100 gives the 700.00% of the message. The box is unticked
    // in the same attempt to show whether a refusal can leave half a save.
    w->txtTaxRate->setText("7");
    w->chkApplyTaxOnInvoice->setChecked(false);
    w->cmdAccept_Click();
    EXPECT_EQ(
        dialogs->Messages(),
        QStringList{"The Tax Rate 7 would tax at 700.00%. Enter 7 percent as 0.07 or as 7%."});
    EXPECT_EQ(WindowAccess::Current<frmEditTaxDefaults>(), w);
    EXPECT_EQ(sfrmCalcC2::GetDefault("TaxRate"), "0.05");
    // The rate has to be checked before the first write, or the tick box would already be stored
    // as 0 here.
    EXPECT_EQ(sfrmCalcC2::GetDefault("TaxOnInvoi"), "1");

    // The percent sign divides by 100, so 7% is stored as 0.07. The description is stored with its
    // outer blanks.
    w->txtTaxRate->setText("7%");
    w->txtTaxDescription->setText(" Sales Tax ");
    w->cmdAccept_Click();
    EXPECT_EQ(WindowAccess::Current<frmEditTaxDefaults>(), nullptr);
    EXPECT_EQ(sfrmCalcC2::GetDefault("TaxOnInvoi"), "0");
    EXPECT_EQ(sfrmCalcC2::GetDefault("TaxRate"), "0.07");
    EXPECT_EQ(sfrmCalcC2::GetDefault("TaxLabel"), " Sales Tax ");
    Flush();

    frmEditTaxDefaults::ShowWindow();
    EXPECT_FALSE(WindowAccess::Current<frmEditTaxDefaults>()->chkApplyTaxOnInvoice->isChecked());
    EXPECT_EQ(WindowAccess::Current<frmEditTaxDefaults>()->txtTaxRate->text(), "0.07");
}

// A rate with more digits than four places is kept as typed, and a save
// that changes only the tick box leaves the stored rate alone.
TEST_F(DefaultsEditorTest, TaxRateKeepsItsDigitsAndIsWrittenOnlyWhenEdited) {
    sfrmCalcC2::SetDefault("0.08875", "TaxRate", 0);
    sfrmCalcC2::SetDefault("0", "TaxOnInvoi", 0);
    frmEditTaxDefaults::ShowWindow();
    frmEditTaxDefaults *w = WindowAccess::Current<frmEditTaxDefaults>();
    w->chkApplyTaxOnInvoice->setChecked(true);
    w->cmdAccept_Click();
    EXPECT_EQ(sfrmCalcC2::GetDefault("TaxRate"), "0.08875");
    EXPECT_EQ(sfrmCalcC2::GetDefault("TaxOnInvoi"), "1");
    Flush();

    // Typed in, this text would be refused. The save below goes through because the rate box was
    // not changed after loading.
    sfrmCalcC2::SetDefault("junk", "TaxRate", 0);
    frmEditTaxDefaults::ShowWindow();
    w = WindowAccess::Current<frmEditTaxDefaults>();
    w->txtTaxDescription->setText("County");
    w->cmdAccept_Click();
    EXPECT_EQ(WindowAccess::Current<frmEditTaxDefaults>(), nullptr) << "an untouched rate is not checked again";
    EXPECT_EQ(sfrmCalcC2::GetDefault("TaxRate"), "junk");
    Flush();

    frmEditTaxDefaults::ShowWindow();
    WindowAccess::Current<frmEditTaxDefaults>()->txtTaxRate->setText("8.875%");
    WindowAccess::Current<frmEditTaxDefaults>()->cmdAccept_Click();
    EXPECT_EQ(sfrmCalcC2::GetDefault("TaxRate"), "0.08875");
    // $1,000 taxed at the stored rate is $88.75.
    Currency tax = Currency::FromLong(1000) * SharedFormats::Val(sfrmCalcC2::GetDefault("TaxRate"));
    // A rate rounded to 0.0888 would give 88.80, so this also fails if digits are lost on the way.
    EXPECT_EQ(tax.ToFixed(2), "88.75");
}

// Rates of three decimals in percent are common: up to six decimals are
// stored and shown again exactly as typed. More decimals, or text that is no
// number, are refused naming the box, and the stored rate stays.
TEST_F(DefaultsEditorTest, TaxRateOfUpToSixDecimalsIsKeptAsTypedAndMoreIsRefused) {
    const QString howTo = " Enter 7 percent as 0.07 or as 7%.";
    struct Case {
        const char *typed;
        const char *stored;
        QString message;
    };
    // An empty message marks a rate that is accepted. Decimals are counted on the fraction, not on
    // the text: 7.12345% has five as typed but seven as 0.0712345, so it is refused and the
    // message shows both forms.
    const Case cases[] = {
        {"0.07125", "0.07125", ""},
        {"0.123456", "0.123456", ""},
        {"0.0712500", "0.0712500", ""}, // trailing zeros add no decimal
        {"0.0712345", "0.05", "The Tax Rate 0.0712345 has more than six decimals." + howTo},
        {"7.12345%", "0.05",
         "The Tax Rate 7.12345% is 0.0712345, which has more than six decimals." + howTo},
        {"seven", "0.05", "The Tax Rate \"seven\" is not a number." + howTo},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Refused cases expect 0.05, so each case has to start from it and not from the rate the
        // case before stored. The recorded prompts are cleared for the same reason.
        sfrmCalcC2::SetDefault("0.05", "TaxRate", 0);
        dialogs->prompts.clear();
        frmEditTaxDefaults::ShowWindow();
        frmEditTaxDefaults *w = WindowAccess::Current<frmEditTaxDefaults>();
        w->txtTaxRate->setText(c.typed);
        w->cmdAccept_Click();
        EXPECT_EQ(sfrmCalcC2::GetDefault("TaxRate"), c.stored);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(dialogs->Messages().isEmpty());
            EXPECT_EQ(WindowAccess::Current<frmEditTaxDefaults>(), nullptr);
            Flush();
            frmEditTaxDefaults::ShowWindow();
            EXPECT_EQ(WindowAccess::Current<frmEditTaxDefaults>()->txtTaxRate->text(), c.stored);
        } else {
            EXPECT_EQ(dialogs->Messages(), QStringList{c.message});
            EXPECT_EQ(WindowAccess::Current<frmEditTaxDefaults>(), w);
        }
        // A refused case still has its first window open and an accepted one the reopened window.
        // Either is closed before the next rate is seeded.
        if (frmEditTaxDefaults *open = WindowAccess::Current<frmEditTaxDefaults>())
            open->cmdCancel_Click();
        Flush();
    }
}

TEST_F(DefaultsEditorTest, AddOpensTheSalesItemSearchWhileFewerThanTenItemsAreHeld) {
    // Nine rows of the same item: the limit counts rows, not different items.
    for (int16_t i = 0; i < 9; ++i)
        Slot(i, "2", "1");
    frmEditPriceDefaults::ShowWindow();
    frmEditPriceDefaults *w = WindowAccess::Current<frmEditPriceDefaults>();
    EXPECT_TRUE(w->cmdAdd->isEnabled());
    w->cmdAdd->click();
    GetAny *search = WindowAccess::Instance<GetAny>();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->CurrentRequest().TableNum, 120);
    EXPECT_EQ(search->CurrentRequest().FromWhere, 15);
    search->close();
    StartEdit::PriceDefaultsAddSalesItem("Fuel", "Fuel surcharge", 3);
    EXPECT_FALSE(w->cmdAdd->isEnabled()) << "the tenth item fills the list";
    // An eleventh handed over by a search opened earlier is refused, never
    // kept only to be dropped by the save.
    StartEdit::PriceDefaultsAddSalesItem("Wait", "Waiting", 2);
    EXPECT_TRUE(dialogs->Last().text.contains("at most 10 sales items"));
    EXPECT_TRUE(dialogs->Last().text.contains("\"Wait\""));
    EXPECT_EQ(w->vsfgSalesItemDefaults->Rows(), 11);
    w->vsfgSalesItemDefaults->SetRow(1);
    w->cmdRemove_Click();
    EXPECT_TRUE(w->cmdAdd->isEnabled());
}

// A description longer than its box shows from its start, and the window
// opens centred on the screen at the size its layout gives it.
TEST_F(DefaultsEditorTest, TaxDefaultsOpenCentredWithTheDescriptionFromItsStart) {
    // These 29 characters are within the box's limit of 30, so the text is kept whole and just its
    // visible part depends on the cursor.
    sfrmCalcC2::SetDefault("Sales Tax on Courier Services", "TaxLabel", 0);
    frmEditTaxDefaults::ShowWindow();
    frmEditTaxDefaults *w = WindowAccess::Current<frmEditTaxDefaults>();
    ASSERT_NE(w, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->txtTaxDescription->text(), "Sales Tax on Courier Services");
    EXPECT_EQ(w->txtTaxDescription->cursorPosition(), 0);
    EXPECT_EQ(w->txtTaxRate->cursorPosition(), 0);
    const QPoint centre = w->screen()->geometry().center();
    const QPoint shown = w->frameGeometry().center();
    EXPECT_LE(std::abs(shown.x() - centre.x()), 4) << shown.x();
    EXPECT_LE(std::abs(shown.y() - centre.y()), 4) << shown.y();
    w->cmdCancel_Click();
}
