// The one-pair pricing dialog: the pair's present fees, Accept storing them
// through find-or-create and calling the job editor back.
#include "masterdata/PriceOnePair.h"
#include "Typist.h"
#include "WindowAccess.h"
#include "masterdata/EditJobLink.h"
#include "masterdata/PriceFixture.h"
#include "shared/SHARED_StringUtilities.h"

namespace {
struct PriceOnePairTest : PriceTest {
    std::vector<int32_t> callbacks;

    void SetUp() override {
        PriceTest::SetUp();
        EditJobLink::PriceZonePairComplete = [this](int32_t tag) { callbacks.push_back(tag); };
    }
    void TearDown() override {
        EditJobLink::PriceZonePairComplete = nullptr;
        if (PriceOnePair::IsLoaded())
            WindowAccess::Instance<PriceOnePair>()->close();
        ReleaseClosedWindows();
        PriceTest::TearDown();
    }
    PriceOnePair *Open(int32_t a, int32_t b, int32_t priority, int32_t tag = 77) {
        PriceOnePair::Launch(a, b, priority, tag);
        return WindowAccess::Instance<PriceOnePair>();
    }
    // Accept with the fee boxes as given; the dialog is then released.
    void Accept(PriceOnePair *w, const QString &base, const QString &leg) {
        w->Text1[0]->setText(base);
        w->Text1[1]->setText(leg);
        w->Command1_Click(0);
        ReleaseClosedWindows();
    }
};
} // namespace

TEST_F(PriceOnePairTest, ShowsThePriorityTheZonesAsPassedAndThePresentFees) {
    PriceOnePair *w = Open(3, 7, 2);
    EXPECT_EQ(w->windowTitle(), "Price One Zone Pair");
    EXPECT_EQ(w->Label1[0]->text(), "Priority: Rush");
    EXPECT_EQ(w->Label1[1]->text(), "Zone A: Central");
    EXPECT_EQ(w->Label1[2]->text(), "Zone B: West");
    EXPECT_EQ(w->Text1[0]->text(), "Not in Database ");
    EXPECT_EQ(w->Text1[1]->text(), "$7.50 ");
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(PriceOnePair::FeeText(Currency::FromDouble(12.5)), "$12.50 ");
    EXPECT_EQ(PriceOnePair::FeeText(Currency::FromDouble(0.5)), "$.50 ");
    EXPECT_EQ(Count("ChgNums.kv3", "ChgNum"), 5) << "looking up makes nothing";
    EXPECT_EQ(Pairs(7, 3), 1);
}

// Opened from the job editor and the fees typed at once: the dialog opens
// in the base fee, and the keys typed while it opens go there, replacing
// the fee shown, as the extra-leg fee typed after Tab replaces its own.
TEST_F(PriceOnePairTest, FeesTypedAtOnceReplaceTheFeesShown) {
    QWidget editor;
    auto *editorBox = new QLineEdit(&editor);
    ASSERT_TRUE(Typist::Open(&editor, editorBox));
    PriceOnePair *w = Open(3, 7, 2);
    Typist::Text("25");
    Typist::Press(Qt::Key_Tab);
    Typist::Text("9");
    EXPECT_EQ(w->Text1[0]->text(), "25");
    EXPECT_EQ(w->Text1[1]->text(), "9");
    EXPECT_EQ(editorBox->text(), "");
}

TEST_F(PriceOnePairTest, NoPricesEnteredWritesNothingAndCallsNothingBack) {
    PriceOnePair *w = Open(9, 3, 1);
    EXPECT_EQ(w->Text1[0]->text(), "Not in Database ");
    EXPECT_EQ(w->Text1[1]->text(), "Not in Database ");
    Accept(w, w->Text1[0]->text(), w->Text1[1]->text());
    ASSERT_EQ(dialogs->prompts.size(), 1u);
    EXPECT_EQ(dialogs->Last().text, "No prices entered, nothing done.");
    EXPECT_EQ(dialogs->Last().style, Msg::OKOnly);
    EXPECT_FALSE(PriceOnePair::IsLoaded());
    EXPECT_TRUE(callbacks.empty());
    EXPECT_EQ(Pairs(9, 3), 0);
    EXPECT_EQ(Count("Prices.kv3", "PriceLevel"), 3);
}

TEST_F(PriceOnePairTest, AcceptStoresTheFeesAndCallsTheEditorBack) {
    struct Case {
        int32_t a, b, priority;
        const char *base, *leg;
        double price, rtPrice;
        int64_t levels; // PriceLevel rows afterwards
    } cases[] = {
        {3, 9, 1, "12.5", "Not in Database ", 12.5, 0, 4}, // only the base fee; stored as (9, 3)
        {3, 9, 2, "Not in Database ", "$7.50", 0, 7.5, 4}, // only the extra leg: level 12
        {5, 9, 4, "$10.00", "5", 10, 5, 4},                // equal to level 11
        {2, 2, 1, "1", "1", 1, 1, 5},                      // the same zone twice
    };
    int32_t tag = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.base);
        Accept(Open(c.a, c.b, c.priority, ++tag), c.base, c.leg);
        EXPECT_EQ(LinkLevel(c.a, c.b, c.priority), LevelOf(c.price, c.rtPrice));
        EXPECT_EQ(Count("Prices.kv3", "PriceLevel"), c.levels);
        EXPECT_EQ(Pairs(std::max(c.a, c.b), std::min(c.a, c.b)), 1);
        EXPECT_FALSE(PriceOnePair::IsLoaded());
        ASSERT_FALSE(callbacks.empty());
        EXPECT_EQ(callbacks.back(), tag);
    }
    EXPECT_EQ(callbacks.size(), 4u);
    EXPECT_TRUE(dialogs->prompts.empty());
}

TEST_F(PriceOnePairTest, ChangingAPriceKeepsTheLinkRowAndTheOldLevel) {
    Accept(Open(3, 7, 1), "$11.00", "$6.00");
    auto link =
        Rows("Prices.kv3", "SELECT SerialNumber, ChangeNumber, PriceLevel FROM ZonePriorityPrice "
                           "WHERE ZoneGrid = 21 AND Priority = 1");
    ASSERT_EQ(link.rows.size(), 1u);
    EXPECT_EQ(link.At(0, "SerialNumber").ToLong(), 31);
    EXPECT_EQ(link.At(0, "PriceLevel").ToLong(), LevelOf(11, 6));
    EXPECT_EQ(link.At(0, "ChangeNumber").ToLong(), Counter(118));
    EXPECT_GT(Counter(118), 100);
    EXPECT_EQ(LevelOf(10, 5), 11) << "another pair may share the old level";
    EXPECT_EQ(LinkLevel(9, 5, 1), 11);
}

TEST_F(PriceOnePairTest, ADatabaseErrorKeepsTheDialogOpenAndCallsNothingBack) {
    PriceOnePair *w = Open(3, 9, 1);
    {
        auto other = LockPrices();
        w->Text1[0]->setText("12");
        w->Command1_Click(0);
        other->Rollback();
    }
    ReleaseClosedWindows();
    ASSERT_EQ(dialogs->prompts.size(), 1u);
    EXPECT_TRUE(dialogs->Last().text.startsWith("The price was not saved."));
    ASSERT_TRUE(PriceOnePair::IsLoaded());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Text1[0]->text(), "12");
    EXPECT_TRUE(callbacks.empty());
    // Accept again once the file is free.
    w->Command1_Click(0);
    ReleaseClosedWindows();
    EXPECT_EQ(LinkLevel(3, 9, 1), LevelOf(12, 0));
    EXPECT_EQ(callbacks, std::vector<int32_t>{77});
}

// A fee that cannot be read ("1O.00" with a letter O) is refused, naming
// the box; nothing is stored and the dialog keeps the typing.
TEST_F(PriceOnePairTest, AFeeThatIsNoAmountIsRefused) {
    struct Case {
        const char *base, *leg, *box, *typed;
    } cases[] = {
        {"1O.00", "Not in Database ", "Base Service Fee", "1O.00"},
        {"12.00", "$5,0O", "Extra Leg Fee", "$5,0O"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        PriceOnePair *w = Open(3, 9, 1);
        w->Text1[0]->setText(c.base);
        w->Text1[1]->setText(c.leg);
        w->Command1_Click(0);
        ReleaseClosedWindows();
        EXPECT_EQ(dialogs->Last().text, SHARED_StringUtilities::BadMoneyMessage(c.box, c.typed));
        ASSERT_TRUE(PriceOnePair::IsLoaded());
        EXPECT_EQ(w->Text1[0]->text(), c.base);
        EXPECT_EQ(LinkLevel(3, 9, 1), -1) << "no link stored";
        EXPECT_TRUE(callbacks.empty());
        w->close();
        ReleaseClosedWindows();
    }
}
