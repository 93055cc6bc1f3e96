// The zone-pair price editor: the prices of the pair chosen in the two zone
// lists, written when the selection leaves the pair or the window closes.
#include "CellClicks.h"
#include "WindowAccess.h"
#include "masterdata/GivenUpFixture.h"
#include "masterdata/PriceFixture.h"
#include "masterdata/frmPriceEdits.h"
#include <QLabel>
#include <QPushButton>
#include <map>
#include <set>
#include <tuple>

namespace {
enum { Base = 2, Leg = 3, Mark = 4 };

struct PriceEditsTest : PriceTest {
    frmPriceEdits *w = nullptr;

    void SetUp() override {
        PriceTest::SetUp();
        frmPriceEdits::Launch();
        w = WindowAccess::Instance<frmPriceEdits>();
    }
    void TearDown() override {
        if (frmPriceEdits::IsLoaded())
            w->close();
        ReleaseClosedWindows();
        PriceTest::TearDown();
    }
    // Chooses a zone in a list as a user clicks it.
    void Choose(Grid *list, int32_t zone) {
        const int row = RowOf(list, 0, QString::number(zone));
        ASSERT_GT(row, 0) << zone;
        list->SetRow(row);
    }
    void Pair(int32_t from, int32_t to) {
        Choose(w->vsfgFromZone, from);
        Choose(w->vsfgToZone, to);
    }
    int Row(const char *priority) const { return RowOf(w->vsfgPrice, 1, priority); }
    QString Cell(const char *priority, int col) const {
        return w->vsfgPrice->TextMatrix(Row(priority), col);
    }
    void TypePrice(const char *priority, int col, const QString &text) {
        ASSERT_TRUE(Type(w->vsfgPrice, Row(priority), col, text));
    }
};

struct Scenario {
    const char *name;
    void (*act)(PriceEditsTest &t);
    void (*check)(PriceEditsTest &t);
};

const Scenario Scenarios[] = {
    {"ReversePairShowsTheSamePrices", [](PriceEditsTest &t) { t.Pair(3, 7); },
     [](PriceEditsTest &t) {
         EXPECT_EQ(t.Cell("Standard", Base), "$10.00");
         EXPECT_EQ(t.Cell("Standard", Leg), "$5.00");
         EXPECT_EQ(t.Cell("Rush", Base), ""); // a level whose base price is 0
         EXPECT_EQ(t.Cell("Rush", Leg), "$7.50");
         EXPECT_EQ(t.Cell("Overnight", Base), "");
         EXPECT_EQ(t.w->vsfgPrice->Rows(), 4) << "priority 0 is not listed";
         t.Pair(7, 3);
         EXPECT_EQ(t.Cell("Standard", Base), "$10.00");
         EXPECT_EQ(t.Cell("Rush", Leg), "$7.50");
     }},
    {"EqualAmountsLinkTheExistingLevel",
     [](PriceEditsTest &t) {
         t.Pair(9, 9); // the same zone twice is a pair
         t.TypePrice("Overnight", Base, "10");
         t.TypePrice("Overnight", Leg, "$5");
         EXPECT_EQ(t.Cell("Overnight", Base), "$10.00");
         EXPECT_EQ(t.Cell("Overnight", Mark), "1");
         t.Choose(t.w->vsfgToZone, 3);
     },
     [](PriceEditsTest &t) {
         EXPECT_EQ(t.LinkLevel(9, 9, 4), 11);
         EXPECT_EQ(t.Count("Prices.kv3", "PriceLevel"), 3);
         EXPECT_EQ(t.Pairs(9, 9), 1);
         EXPECT_EQ(t.LinkLevel(9, 9, 1), -1) << "unmarked rows are not written";
     }},
    {"ClearedPricesGiveLevelZero",
     [](PriceEditsTest &t) {
         t.Pair(7, 3);
         t.TypePrice("Standard", Base, "");
         t.TypePrice("Standard", Leg, "0");
         t.TypePrice("Overnight", Base, "");
         EXPECT_EQ(t.Cell("Standard", Base), "$.00");
         t.Choose(t.w->vsfgFromZone, 9);
     },
     [](PriceEditsTest &t) {
         EXPECT_EQ(t.LinkLevel(7, 3, 1), 0);
         EXPECT_EQ(t.LinkLevel(7, 3, 4), -1) << "a blank left blank adds no link row";
         EXPECT_EQ(t.LinkLevel(7, 3, 2), 12);
         EXPECT_EQ(t.File("Prices.kv3")
                       ->Scalar("SELECT SerialNumber FROM ZonePriorityPrice WHERE ZoneGrid = 21 "
                                "AND Priority = 1")
                       .ToLong(),
                   31);
         EXPECT_EQ(t.Count("Prices.kv3", "PriceLevel"), 3);
     }},
    {"PastePlacesOnlyDifferingNonZeroPrices",
     [](PriceEditsTest &t) {
         t.Pair(7, 3);
         t.w->Command1_Click(2); // Copy: Standard 10/5, Rush 0/7.50
         EXPECT_TRUE(t.w->Command1[3]->isEnabled());
         t.Pair(9, 5); // Standard 10/5, Rush 22.50/0
         t.w->Command1_Click(3);
         EXPECT_EQ(t.Cell("Standard", Mark), "") << "equal prices are not placed";
         EXPECT_EQ(t.Cell("Rush", Base), "$22.50") << "a copied 0 never clears a price";
         EXPECT_EQ(t.Cell("Rush", Leg), "$7.50");
         EXPECT_EQ(t.Cell("Rush", Mark), "1");
         EXPECT_EQ(t.Cell("Overnight", Mark), "");
         EXPECT_TRUE(t.w->Command1[1]->isEnabled());
         t.Choose(t.w->vsfgToZone, 2);
     },
     [](PriceEditsTest &t) {
         const int32_t level = t.LevelOf(22.5, 7.5);
         EXPECT_GT(level, 50) << "a new level from the counter";
         EXPECT_EQ(t.LinkLevel(9, 5, 2), level);
         EXPECT_EQ(t.LinkLevel(9, 5, 1), 11);
         EXPECT_EQ(t.LinkLevel(9, 5, 4), -1);
     }},
    {"AnAmountTypedBackUnmarksItsRow",
     [](PriceEditsTest &t) {
         t.Pair(7, 3);
         t.TypePrice("Standard", Base, "11");
         t.TypePrice("Standard", Base, "10");
         EXPECT_EQ(t.Cell("Standard", Mark), "");
         EXPECT_FALSE(t.w->Command1[1]->isEnabled());
         t.Exec("Prices.kv3", "UPDATE ZonePriorityPrice SET PriceLevel = 13 WHERE "
                              "SerialNumber = 31"); // another workstation
         t.Choose(t.w->vsfgToZone, 2);
     },
     [](PriceEditsTest &t) { EXPECT_EQ(t.LinkLevel(7, 3, 1), 13); }},
    {"ClosingWritesTheEdit",
     [](PriceEditsTest &t) {
         t.Pair(5, 9);
         t.TypePrice("Overnight", Leg, "3.25");
         t.w->Command1_Click(0);
         EXPECT_FALSE(t.w->isVisible());
     },
     [](PriceEditsTest &t) { EXPECT_EQ(t.LinkLevel(9, 5, 4), t.LevelOf(0, 3.25)); }},
    {"LeavingANewPairWithoutEditsMakesItsRow",
     [](PriceEditsTest &t) {
         t.Pair(9, 3);
         EXPECT_EQ(t.Cell("Standard", Base), "");
         t.Choose(t.w->vsfgToZone, 2);
     },
     [](PriceEditsTest &t) {
         EXPECT_EQ(t.Pairs(9, 3), 1);
         EXPECT_EQ(t.Count("Prices.kv3", "ZonePriorityPrice"), 7);
     }},
};

struct PriceEditsScenario : PriceEditsTest, ::testing::WithParamInterface<Scenario> {};
} // namespace

TEST_P(PriceEditsScenario, Runs) {
    GetParam().act(*this);
    GetParam().check(*this);
    EXPECT_TRUE(dialogs->prompts.empty()) << dialogs->Last().text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(PriceEdits, PriceEditsScenario, ::testing::ValuesIn(Scenarios),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PriceEditsTest, LoadsTheListsAndLogsItsTimes) {
    EXPECT_EQ(w->windowTitle(), "Edit Prices for Zone Pairs");
    EXPECT_EQ(w->vsfgFromZone->TextMatrix(0, 1), "From Destination");
    EXPECT_EQ(w->vsfgToZone->TextMatrix(0, 1), "To Destination");
    EXPECT_EQ(w->vsfgFromZone->TextMatrix(1, 1), "(No Zone)");
    EXPECT_EQ(w->vsfgFromZone->TextMatrix(2, 1), "Airport");
    EXPECT_TRUE(w->vsfgFromZone->ColHidden(0));
    EXPECT_EQ(w->vsfgPrice->TextMatrix(0, 1), "Priority");
    EXPECT_EQ(w->vsfgPrice->TextMatrix(0, 2), "Base Price");
    EXPECT_EQ(w->vsfgPrice->TextMatrix(0, 3), "RT/Extra Leg");
    EXPECT_EQ(w->vsfgPrice->TextMatrix(1, 1), "Standard");
    EXPECT_EQ(w->vsfgPrice->TextMatrix(3, 1), "Overnight");
    for (int c : {0, 4, 5, 6})
        EXPECT_TRUE(w->vsfgPrice->ColHidden(c)) << c;
    EXPECT_FALSE(w->Command1[1]->isEnabled());
    EXPECT_FALSE(w->Command1[2]->isEnabled()) << "no pair yet: both lists on (No Zone)";
    const QStringList logged = Logged();
    ASSERT_GE(logged.size(), 2);
    EXPECT_TRUE(logged[0].startsWith("frmPriceEdits.FillGrid = "));
    EXPECT_TRUE(logged.last().startsWith("frmPriceEdits.Load = "));
}

TEST_F(PriceEditsTest, PricesNeedBothZonesAndAnAmount) {
    // Both lists stand on (No Zone): typing is refused with a word why.
    EXPECT_FALSE(Type(w->vsfgPrice, Row("Standard"), Base, "12"));
    ASSERT_EQ(dialogs->prompts.size(), 1u);
    EXPECT_EQ(dialogs->Last().text, "Select both zones first");
    EXPECT_EQ(Cell("Standard", Base), "");
    w->Command1_Click(2);
    w->Command1_Click(3);
    EXPECT_EQ(dialogs->prompts.size(), 2u);

    Pair(7, 3);
    EXPECT_FALSE(Type(w->vsfgPrice, Row("Standard"), 1, "x")) << "only the prices are typed in";
    TypePrice("Standard", Base, "ten");
    EXPECT_EQ(dialogs->Last().text,
              "The Base Price column takes an amount of money, such as 12.50.");
    EXPECT_EQ(Cell("Standard", Base), "$10.00");
    EXPECT_EQ(Cell("Standard", Mark), "");
    TypePrice("Standard", Leg, ".5");
    EXPECT_EQ(Cell("Standard", Leg), "$.50");
}

TEST_F(PriceEditsTest, CancelChangesAsksAndReloadsOnlyOnYes) {
    Pair(7, 3);
    TypePrice("Standard", Base, "11");
    ASSERT_TRUE(w->Command1[1]->isEnabled());
    // No, and the default answer (a reflex Enter), keep the edits.
    for (const std::deque<int> &answers : {std::deque<int>{Msg::No}, std::deque<int>{}}) {
        SCOPED_TRACE(answers.empty() ? "the default answer" : "No");
        dialogs->answers = answers;
        w->Command1_Click(1);
        EXPECT_EQ(dialogs->Last().text,
                  "Are you sure you wish to cancel the edits to this Zone Pair?");
        EXPECT_EQ(dialogs->Last().title, "Cancel Edits to Zone Pair");
        EXPECT_EQ(dialogs->Last().style, Msg::YesNo | Msg::Question | Msg::DefaultButton2);
        EXPECT_EQ(Cell("Standard", Base), "$11.00");
        EXPECT_EQ(Cell("Standard", Mark), "1");
    }
    dialogs->answers = {Msg::Yes};
    w->Command1_Click(1);
    EXPECT_EQ(Cell("Standard", Base), "$10.00");
    EXPECT_EQ(Cell("Standard", Mark), "");
    EXPECT_FALSE(w->Command1[1]->isEnabled());
    Choose(w->vsfgToZone, 2);
    EXPECT_EQ(LinkLevel(7, 3, 1), 11);
}

TEST_F(PriceEditsTest, ABusyDataFileKeepsTheEditsAndThePair) {
    Pair(7, 3);
    TypePrice("Standard", Base, "14");
    {
        auto other = LockPrices();
        Choose(w->vsfgToZone, 2);
        other->Rollback();
    }
    ASSERT_EQ(dialogs->prompts.size(), 1u);
    EXPECT_TRUE(dialogs->Last().text.startsWith("The prices of this zone pair were not saved."));
    EXPECT_TRUE(dialogs->Last().text.contains("Another workstation is holding the "))
        << dialogs->Last().text.toStdString();
    EXPECT_EQ(frmPriceEdits::SelectedZone(w->vsfgToZone), 3) << "back on the pair being edited";
    EXPECT_EQ(Cell("Standard", Base), "$14.00");
    EXPECT_EQ(Cell("Standard", Mark), "1");
    EXPECT_EQ(LinkLevel(7, 3, 1), 11);
    // Once the file is free the edits go in with the next move.
    Choose(w->vsfgToZone, 2);
    EXPECT_EQ(LinkLevel(7, 3, 1), LevelOf(14, 5));
}

// An exit writes the edits, and another window then refuses it: this window
// stays on the pair, and moving on later writes the rows no more, so a
// price another workstation links meanwhile stays.
TEST_F(PriceEditsTest, EditsWrittenForAnExitAreNotWrittenAgain) {
    Pair(7, 3);
    TypePrice("Standard", Base, "14");
    ASSERT_TRUE(w->QueryClose());
    EXPECT_EQ(LinkLevel(7, 3, 1), LevelOf(14, 5));
    EXPECT_EQ(Cell("Standard", Mark), "");
    Exec("Prices.kv3", "UPDATE ZonePriorityPrice SET PriceLevel = 13, ChangeNumber = 101 "
                       "WHERE SerialNumber = 31");
    Choose(w->vsfgToZone, 2);
    EXPECT_EQ(LinkLevel(7, 3, 1), 13);
    EXPECT_TRUE(dialogs->prompts.empty());
}

namespace {
// The amounts of the level a pair and priority link: base, extra leg.
std::pair<double, double> LinkedAmounts(const PriceEditsTest &t, int32_t zoneA, int32_t zoneB,
                                        int32_t priority) {
    const SqliteResult r =
        t.Rows("Prices.kv3", "SELECT Price, RTPrice FROM PriceLevel WHERE SerialNumber = ?",
               {Value::Long(t.LinkLevel(zoneA, zoneB, priority))});
    if (r.rows.empty())
        return {-1, -1};
    return {r.rows[0][0].ToDouble(), r.rows[0][1].ToDouble()};
}
} // namespace

// A pair whose prices could not be read (its edits cancelled while another
// workstation holds Prices.kv3, and the person stops waiting) says so on the
// window, and is read again before a price of it is typed: its blanks never
// go over the stored prices. (A move to another pair given up leaves the
// window on the pair shown: see PriceEditsMoveFromNoZone.)
TEST_F(PriceEditsTest, APairWhoseReadWasGivenUpIsReadBeforeItsPricesAreTyped) {
    Pair(9, 5);
    TypePrice("Standard", Leg, "6");
    const std::optional<DataError> escaped =
        GivenUp::WhileHeld(dataPath, "Prices.kv3", *dialogs, [this] {
            // Yes to dropping the edits, No to keep trying.
            dialogs->answers = {Msg::Yes, Msg::No};
            w->Command1_Click(1);
        });
    EXPECT_FALSE(escaped.has_value());
    EXPECT_TRUE(GivenUp::ToldHeld(*dialogs, "Prices.kv3"))
        << dialogs->Messages().join("\n").toStdString();
    EXPECT_EQ(Cell("Standard", Base), "");
    const QLabel *notRead = w->findChild<QLabel *>("lblPairNotRead");
    EXPECT_TRUE(notRead && notRead->isVisibleTo(w));
    EXPECT_EQ(notRead ? notRead->text() : QString(),
              "The prices of this zone pair could not be read.");

    TypePrice("Standard", Base, "12");
    EXPECT_TRUE(notRead && !notRead->isVisibleTo(w));
    EXPECT_EQ(Cell("Standard", Base), "$12.00");
    EXPECT_EQ(Cell("Standard", Leg), "$5.00");
    Choose(w->vsfgToZone, 2);
    EXPECT_EQ(LinkedAmounts(*this, 9, 5, 1), std::make_pair(12.0, 5.0));
    EXPECT_EQ(LinkLevel(9, 5, 2), 13) << "an untouched row is not written";
}

// A row is written from the amounts shown to two places; the amount that
// was not typed goes back exactly as it was read.
TEST_F(PriceEditsTest, AnAmountNotTypedIsWrittenAsItWasRead) {
    Exec("Prices.kv3", "UPDATE PriceLevel SET Price = 10.125, RTPrice = 5.0625 "
                       "WHERE SerialNumber = 11");
    struct Case {
        const char *typed;
        int col;
        std::pair<double, double> stored;
    } cases[] = {{"Leg typed", Leg, {10.125, 6}}, {"Base typed", Base, {6, 5.0625}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        Pair(7, 3);
        TypePrice("Standard", c.col, "6");
        Choose(w->vsfgToZone, 2);
        EXPECT_EQ(LinkedAmounts(*this, 7, 3, 1), c.stored);
        Exec("Prices.kv3", "UPDATE ZonePriorityPrice SET PriceLevel = 11 WHERE SerialNumber = 31");
    }
}

namespace {
// Every link of the file: pair (larger zone, smaller zone) and priority to
// its level.
using Links = std::map<std::tuple<int32_t, int32_t, int32_t>, int32_t>;
Links AllLinks(const PriceEditsTest &t) {
    Links links;
    for (const auto &row :
         t.Rows("Prices.kv3", "SELECT G.ZoneA, G.ZoneB, Z.Priority, Z.PriceLevel "
                              "FROM ZonePriorityPrice Z JOIN ZoneGrid G ON Z.ZoneGrid = "
                              "G.SerialNumber")
             .rows)
        links[{row[0].ToLong(), row[1].ToLong(), row[2].ToLong()}] = row[3].ToLong();
    return links;
}

// The grid rows a list highlights.
std::set<int> HighlightedRows(const Grid *list) {
    std::set<int> rows;
    for (const QModelIndex &i : list->selectionModel()->selectedIndexes())
        rows.insert(i.row() + list->FixedRows());
    return rows;
}

// The zone a list highlights: that of its one selected row; 0 for none or
// several.
int32_t Highlighted(const Grid *list) {
    const std::set<int> rows = HighlightedRows(list);
    return rows.size() == 1 ? list->TextMatrix(*rows.begin(), 0).toInt() : 0;
}

// Clicks a zone in a list as a user does.
void ClickZone(Grid *list, int32_t zone) {
    const int row = PriceTest::RowOf(list, 0, QString::number(zone));
    ASSERT_GT(row, 0) << zone;
    CellClicks::Click(list, row, 1);
}

struct GivenUpClick {
    const char *list;
    Grid *frmPriceEdits::*zones;
    int32_t clicked;  // the zone clicked while Prices.kv3 is held
    const char *step; // the step told as not done
};
struct PriceEditsGivenUpClick : PriceEditsTest, ::testing::WithParamInterface<GivenUpClick> {};
} // namespace

// Another pair clicked while another workstation keeps everyone out of
// Prices.kv3, and the wait given up: a price typed afterwards goes to the
// pair the lists then highlight (or nowhere), never to another pair.
TEST_P(PriceEditsGivenUpClick, APriceTypedLaterIsStoredOnThePairHighlighted) {
    Pair(9, 5);
    ASSERT_TRUE(Typist::Open(w));
    const Links before = AllLinks(*this);
    Grid *list = w->*GetParam().zones;
    GivenUp::WhileHeld(dataPath, "Prices.kv3", *dialogs,
                       [&] { ClickZone(list, GetParam().clicked); });
    EXPECT_TRUE(GivenUp::ToldHeld(*dialogs, "Prices.kv3"))
        << dialogs->Messages().join("\n").toStdString();
    EXPECT_EQ(dialogs->Last().text, QString(GetParam().step) +
                                        " was not done: another workstation is holding the "
                                        "data file Prices.kv3.  Please try again in a moment.")
        << "nothing was typed";
    dialogs->prompts.clear();
    QCoreApplication::processEvents();

    const int32_t from = Highlighted(w->vsfgFromZone), to = Highlighted(w->vsfgToZone);
    ASSERT_NE(from, 0);
    ASSERT_NE(to, 0);
    Grid *price = w->vsfgPrice;
    ASSERT_TRUE(Typist::Open(w, price)); // the wait window had the focus
    price->SetRow(Row("Standard"));
    price->SetCol(Base);
    Typist::Text("13.15");
    Typist::Enter();
    ASSERT_TRUE(
        Typist::Until([&] { return Cell("Standard", Base) == "$13.15" && !price->IsEditing(); }));
    ClickZone(list, 2);

    // The typed pair's Standard link may now be a level of 13.15; every
    // other link is as it was.
    Links expected = before;
    const std::tuple typed{std::max(from, to), std::min(from, to), int32_t(1)};
    const Links after = AllLinks(*this);
    if (after.count(typed) && LinkedAmounts(*this, from, to, 1).first == 13.15)
        expected[typed] = after.at(typed);
    EXPECT_EQ(after, expected) << "typed with " << from << "-" << to << " highlighted";
    EXPECT_TRUE(dialogs->prompts.empty()) << dialogs->Last().text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(PriceEdits, PriceEditsGivenUpClick,
                         ::testing::Values(GivenUpClick{"ToList", &frmPriceEdits::vsfgToZone, 3,
                                                        "Show the prices of Airport to Central"},
                                           GivenUpClick{"FromList", &frmPriceEdits::vsfgFromZone, 7,
                                                        "Show the prices of West to Harbor"}),
                         [](const auto &info) { return std::string(info.param.list); });

namespace {
struct MoveFromNoZone {
    const char *list;
    Grid *frmPriceEdits::*clicked; // moved from "(No Zone)" to West while Prices.kv3 is held
    Grid *frmPriceEdits::*other;   // on Central
    const char *pair;              // the pair as the message names it
};
struct PriceEditsMoveFromNoZone : PriceEditsTest, ::testing::WithParamInterface<MoveFromNoZone> {};
} // namespace

// A pair with "(No Zone)" has nothing stored to write, so a move away from
// it first meets the held file in the read of the new pair. Given up, the
// window stays as it was: both lists on the pair shown, no pair shown as
// unread; the same zone clicked again, the file free, shows its prices.
TEST_P(PriceEditsMoveFromNoZone, AReadGivenUpLeavesTheWindowAsItWasAndTheSameClickReadsIt) {
    Grid *clicked = w->*GetParam().clicked, *other = w->*GetParam().other;
    ASSERT_TRUE(Typist::Open(w));
    const int noZone = RowOf(clicked, 0, "0"), central = RowOf(other, 0, "3");
    ASSERT_EQ(clicked->Row(), noZone);
    Choose(other, 3);
    ASSERT_EQ(Cell("Standard", Base), "");
    GivenUp::WhileHeld(dataPath, "Prices.kv3", *dialogs, [&] { ClickZone(clicked, 7); });
    EXPECT_EQ(dialogs->Last().text, QString("Show the prices of %1 was not done: another "
                                            "workstation is holding the data file Prices.kv3.  "
                                            "Please try again in a moment.")
                                        .arg(GetParam().pair))
        << dialogs->Messages().join("\n").toStdString();
    dialogs->prompts.clear();
    QCoreApplication::processEvents();
    EXPECT_EQ(clicked->Row(), noZone);
    EXPECT_EQ(HighlightedRows(clicked), std::set<int>{noZone});
    EXPECT_EQ(other->Row(), central);
    EXPECT_EQ(HighlightedRows(other), std::set<int>{central});
    EXPECT_FALSE(w->lblPairNotRead->isVisibleTo(w));
    EXPECT_EQ(Cell("Standard", Base), "");

    ClickZone(clicked, 7);
    EXPECT_EQ(Cell("Standard", Base), "$10.00");
    EXPECT_EQ(Cell("Standard", Leg), "$5.00");
    EXPECT_EQ(HighlightedRows(clicked), std::set<int>{RowOf(clicked, 0, "7")});
    EXPECT_FALSE(w->lblPairNotRead->isVisibleTo(w));
    EXPECT_TRUE(dialogs->prompts.empty()) << dialogs->Last().text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    PriceEdits, PriceEditsMoveFromNoZone,
    ::testing::Values(MoveFromNoZone{"FromList", &frmPriceEdits::vsfgFromZone,
                                     &frmPriceEdits::vsfgToZone, "West to Central"},
                      MoveFromNoZone{"ToList", &frmPriceEdits::vsfgToZone,
                                     &frmPriceEdits::vsfgFromZone, "Central to West"}),
    [](const auto &info) { return std::string(info.param.list); });
