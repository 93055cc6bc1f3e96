// The price sheet of one base zone: its lines and priority columns, and
// the printed document.
#include "masterdata/PriceSheet.h"
#include "WindowAccess.h"
#include "masterdata/DataCombo.h"
#include "masterdata/PriceFixture.h"
#include "masterdata/frmPriceSheet.h"
#include "platform/PrintDocument.h"
#include "shared/sfrmPPreview.h"
#include <QTest>

namespace {
// Checks the price sheet in three stages: the lines and priority columns that PriceSheet::Build
// finds for a zone, the grid the window fills from a chosen zone, and the printed document. SetUp
// sets a fixed company name before it opens the window; TearDown clears that static hook again,
// closes the window and unloads the preview before the base fixture goes. The printing tests call
// Refresh first, so that there are lines to print. The last test uses neither the fixture nor a
// window and hands its texts and column widths straight to PriceSheet::Draw.
struct PriceSheetTest : PriceTest {
    frmPriceSheet *w = nullptr;
    void SetUp() override {
        PriceTest::SetUp();
        frmPriceSheet::CompanyName = [] { return QString("Acme Couriers"); };
        frmPriceSheet::ShowWindow();
        w = WindowAccess::Instance<frmPriceSheet>();
    }
    void TearDown() override {
        frmPriceSheet::CompanyName = nullptr;
        if (frmPriceSheet::IsLoaded())
            w->close();
        sfrmPPreview::Unload();
        ReleaseClosedWindows();
        PriceTest::TearDown();
    }
    // The sheet as shown: headings, then each line's texts.
    std::vector<QStringList> Shown() const {
        // Takes TextDisplay, the text as the user sees it, so prices are compared in their money
        // format.
        std::vector<QStringList> rows;
        for (int r = 0; r < w->vsFlexGrid1->Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < w->vsFlexGrid1->Cols(); ++c)
                cells << w->vsFlexGrid1->TextDisplay(r, c);
            rows.push_back(cells);
        }
        return rows;
    }
    // Chooses the zone by its serial number and then presses the button, so the window's own check
    // of the choice runs as well. The refusal test relies on this with zone 0.
    void Refresh(int32_t zone) {
        w->DBCombo1->SetBoundText(Value::Long(zone));
        w->Command1_Click(0);
    }
};
using Lines = std::vector<QStringList>;
} // namespace

TEST_F(PriceSheetTest, BuildsOneLinePerPricedPairAndOneColumnPerPriority) {
    // Overnight (4) is priced only on (5, 2); Standard on (5, 2) is cleared.
    const PriceSheet::Sheet sheet = PriceSheet::Build(5);
    EXPECT_EQ(sheet.Priorities, (std::vector<int32_t>{1, 2, 4}));
    ASSERT_EQ(sheet.Lines.size(), 2u) << "(7, 5) has no links";
    EXPECT_EQ(sheet.Lines[0].ZoneA, 5);
    EXPECT_EQ(sheet.Lines[0].ZoneB, 2);
    // Levels runs parallel to Priorities, and 0 means no price: this pair has nothing for
    // Standard, level 12 for Rush and level 13 for Overnight. The base zone may be either side of
    // a pair, as zone 5 is ZoneA here and ZoneB in the next line.
    EXPECT_EQ(sheet.Lines[0].Levels, (std::vector<int32_t>{0, 12, 13}));
    EXPECT_EQ(sheet.Lines[1].ZoneA, 9);
    EXPECT_EQ(sheet.Lines[1].ZoneB, 5);
    EXPECT_EQ(sheet.Lines[1].Levels, (std::vector<int32_t>{11, 13, 0}));
    EXPECT_TRUE(PriceSheet::Build(4).Lines.empty());
}

TEST_F(PriceSheetTest, RefreshShowsZoneNamesPriorityHeadingsAndBasePrices) {
    EXPECT_EQ(w->windowTitle(), "Price Sheet for One Zone to All Others");
    Refresh(5);
    // No price and a price of nothing look different: the missing Standard price is an empty cell,
    // while level 12, whose base price is zero, shows as "$.00".
    EXPECT_EQ(Shown(), (Lines{{"Zone A", "Zone B", "Standard", "Rush", "Overnight"},
                              {"Harbor", "Beach", "", "$.00", "$22.50"},
                              {"Airport", "Harbor", "$10.00", "$22.50", ""}}));
    EXPECT_EQ(w->vsFlexGrid1->ColWidth(0), w->vsFlexGrid1->ColWidth(1));
    EXPECT_EQ(w->vsFlexGrid1->ColWidth(2), w->vsFlexGrid1->ColWidth(4));

    // A zone without priced pairs: the zone headings only.
    Refresh(3);
    // Zone 3 is priced only with zone 7, for Standard and Rush, so the Overnight column of the
    // previous sheet must disappear.
    EXPECT_EQ(Shown(), (Lines{{"Zone A", "Zone B", "Standard", "Rush"},
                              {"West", "Central", "$10.00", "$.00"}}));
    // Grid row 21 is the pair (7, 3). Without its links no priority is in use for zone 3, so the
    // price columns go along with the line.
    Exec("Prices.kv3", "DELETE FROM ZonePriorityPrice WHERE ZoneGrid = 21");
    Refresh(3);
    EXPECT_EQ(Shown(), (Lines{{"Zone A", "Zone B"}}));
    EXPECT_TRUE(dialogs->prompts.empty());
}

TEST_F(PriceSheetTest, NoZoneChosenOrNoZoneIsRefused) {
    // Index -1 leaves the combo without a choice, whereas zone 0 below is a real entry in the
    // table. Both get the same message, and the grid keeps only its heading row.
    w->DBCombo1->setCurrentIndex(-1);
    w->Command1_Click(0);
    Refresh(0); // the built-in "(No Zone)"
    ASSERT_EQ(dialogs->prompts.size(), 2u);
    for (const auto &prompt : dialogs->prompts) {
        EXPECT_EQ(prompt.text, "No Zone selected!  Please select a zone first.");
        EXPECT_EQ(prompt.style, Msg::OKOnly | Msg::Exclamation);
    }
    EXPECT_EQ(w->vsFlexGrid1->Rows(), 1);
}

TEST_F(PriceSheetTest, PrintShowsTheSheetUnderTheCompanyHeaderInThePreview) {
    Refresh(5);
    w->Command1_Click(1);
    ASSERT_TRUE(sfrmPPreview::IsLoaded());
    sfrmPPreview *preview = WindowAccess::Instance<sfrmPPreview>();
    EXPECT_TRUE(preview->isVisible());
    const PrintDocument &doc = preview->VSPrinter1->Doc();
    EXPECT_EQ(doc.DocName(), "KVT Customer Price Sheet");
    EXPECT_EQ(doc.MarginLeft(), 1440);
    EXPECT_EQ(doc.MarginRight(), 1440);
    // Stops the test if there is no page, because the next statement indexes the first one.
    ASSERT_EQ(doc.PageCount(), 1);
    const QStringList texts = doc.Pages()[0].Texts();
    for (const char *text : {"Acme Couriers Price Sheet", "for Zone Harbor", "Zone A", "Overnight",
                             "Airport", "$22.50", "$.00"})
        EXPECT_TRUE(texts.contains(text)) << text;
}

// The one preview belongs to one run at a time, the sheet's Print
// included: pressed while a run has the preview, it is told which; shown,
// the sheet keeps the preview from a run until its Close.
TEST_F(PriceSheetTest, PrintTakesTheOnePreviewOrIsToldWhichRunHasIt) {
    const QString told = " is still running. Only one report can run at a time: start this one "
                         "when it has finished.";
    Refresh(5);
    {
        // The turn lasts as long as this object. It ends at the closing brace, which is what lets
        // the second click open the preview.
        const sfrmPPreview::Turn statements("Client Statement");
        QTest::mouseClick(w->Command1[1], Qt::LeftButton);
        EXPECT_EQ(dialogs->Messages(), QStringList{"The Client Statement" + told});
        EXPECT_FALSE(sfrmPPreview::IsLoaded());
    }
    dialogs->prompts.clear();
    QTest::mouseClick(w->Command1[1], Qt::LeftButton);
    ASSERT_TRUE(sfrmPPreview::IsLoaded());
    sfrmPPreview *preview = WindowAccess::Instance<sfrmPPreview>();
    ASSERT_TRUE(preview->isVisible());
    {
        const sfrmPPreview::Turn statements("Client Statement");
        EXPECT_FALSE(statements.Held());
        EXPECT_EQ(
            dialogs->Messages(),
            QStringList{"The Print Preview of Price Sheet for One Zone to All Others" + told});
        EXPECT_TRUE(preview->isVisible());
    }
    // Closing must free the preview at once: the turn is taken straight after the click, with no
    // ReleaseClosedWindows in between.
    QTest::mouseClick(preview->Command1[4], Qt::LeftButton);
    const sfrmPPreview::Turn statements("Client Statement");
    EXPECT_TRUE(statements.Held());
}

TEST(PriceSheetDocument, TheGridAsOneTableWithZonesLeftAndPricesRight) {
    PrintDocument doc(std::make_unique<FixedMetrics>());
    PriceSheet::Draw(doc, "Acme", "Harbor", {"Zone A", "Zone B", "Standard"},
                     {{"Airport", "Harbor", "$10.00"}}, {2000, 2000, 1500});
    ASSERT_EQ(doc.PageCount(), 1);
    const DocPage &page = doc.Pages()[0];
    // The table's texts come first and the two title lines last, so the titles are added to the
    // page after the body. Drawing them earlier would change this list.
    EXPECT_EQ(page.Texts(), (QStringList{"Zone A", "Zone B", "Standard", "Airport", "Harbor",
                                         "$10.00", "Acme Price Sheet", "for Zone Harbor"}));
    // An item that is missing would simply match no branch; the comparison of all texts above is
    // what shows that the three are there.
    for (const PageItem &item : page.items) {
        if (item.text == "$10.00") {
            EXPECT_EQ(item.align, Qt::AlignRight);
        } else if (item.text == "Airport") {
            EXPECT_EQ(item.rect.left(), 1440 + 60);
        } else if (item.text == "Acme Price Sheet") {
            EXPECT_EQ(item.align, Qt::AlignHCenter);
        }
    }
}
