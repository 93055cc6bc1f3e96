// The price windows at the keyboard, with keys delivered as a user presses
// them: Esc and Enter reach the windows' cancel and default buttons from the
// grids, access keys press their buttons, Tab leaves a grid, and a value a
// grid cell refuses stays in the cell for correction.
#include "CellClicks.h"
#include "Typist.h"
#include "WindowAccess.h"
#include "masterdata/PriceFixture.h"
#include "masterdata/PriceListWindow.h"
#include "masterdata/frmEditPriority.h"
#include "masterdata/frmPriceEdits.h"
#include "masterdata/frmPriceSheet.h"
#include "shared/BoundGrid.h"
#include "shared/SHARED_StringUtilities.h"
#include <QPushButton>

namespace {
struct PriceKeysTest : PriceTest {
    void TearDown() override {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
        ReleaseClosedWindows();
        PriceTest::TearDown();
    }
    // Shows a window's single instance with the focus in its grid.
    template <class W> W *Show() {
        W::ShowWindow();
        W *w = WindowAccess::Instance<W>();
        EXPECT_TRUE(Typist::Open(w, w->vsFlexGrid1));
        return w;
    }
    QString Stored(const char *sql) const { return File("Prices.kv3")->Scalar(sql).ToText(); }
    // Shows the zone-pair editor on the pair West and Central with the
    // focus on the base price of Priority.
    frmPriceEdits *ShowPairPrice(const char *priority) {
        frmPriceEdits::Launch();
        frmPriceEdits *w = WindowAccess::Instance<frmPriceEdits>();
        Grid *price = w->vsfgPrice;
        EXPECT_TRUE(Typist::Open(w, price));
        w->vsfgFromZone->SetRow(RowOf(w->vsfgFromZone, 0, "7"));
        w->vsfgToZone->SetRow(RowOf(w->vsfgToZone, 0, "3"));
        price->setFocus();
        price->SetRow(RowOf(price, 1, priority));
        price->SetCol(2);
        return w;
    }
};
} // namespace

TEST_F(PriceKeysTest, EscInTheGridClosesTheWindowsWithACloseButton) {
    struct Case {
        const char *name;
        std::function<void()> show;
        std::function<bool()> loaded;
    } cases[] = {
        {"price sheet", [this] { Show<frmPriceSheet>(); },
         [] { return frmPriceSheet::IsLoaded(); }},
        {"zone names", [this] { Show<frmZoneNames>(); }, [] { return frmZoneNames::IsLoaded(); }},
        {"price levels", [this] { Show<frmPriceLevel>(); },
         [] { return frmPriceLevel::IsLoaded(); }},
        {"priorities", [this] { Show<frmEditPriority>(); },
         [] { return frmEditPriority::IsLoaded(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.show();
        ASSERT_TRUE(c.loaded());
        ASSERT_TRUE(qobject_cast<Grid *>(QApplication::focusWidget()));
        Typist::Press(Qt::Key_Escape);
        ReleaseClosedWindows();
        EXPECT_FALSE(c.loaded());
    }
    EXPECT_TRUE(dialogs->prompts.empty());
}

TEST_F(PriceKeysTest, TheZonePairEditorAnswersEnterTabAndItsAccessKeys) {
    frmPriceEdits *w = ShowPairPrice("Standard");
    Grid *price = w->vsfgPrice;

    Typist::Type("11");
    Typist::Press(Qt::Key_Return);
    EXPECT_EQ(price->TextMatrix(price->Row(), 2), "$11.00");
    ASSERT_TRUE(w->Command1[1]->isEnabled());

    // Alt+C presses "&Copy Prices" from the grid.
    Typist::Press(Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->Command1[3]->isEnabled(); }));

    // Tab from the grid's last cell reaches the buttons.
    price->SetRow(price->Rows() - 1);
    price->SetCol(3);
    Typist::Press(Qt::Key_Tab);
    EXPECT_TRUE(qobject_cast<QPushButton *>(QApplication::focusWidget()));

    // Enter in a zone list presses "Close Window", which saves the edit.
    w->vsfgToZone->setFocus();
    Typist::Press(Qt::Key_Return);
    ReleaseClosedWindows();
    EXPECT_FALSE(frmPriceEdits::IsLoaded());
    EXPECT_EQ(LinkLevel(7, 3, 1), LevelOf(11, 5));
}

// Esc in the zone-pair editor: with nothing edited it closes the window;
// with an edited price it is Cancel Changes, whose question defaults to
// No: the default answer (Enter on the question) keeps the edit and the
// window, Yes drops the edit and stores nothing.
TEST_F(PriceKeysTest, EscInTheZonePairEditorClosesItOrCancelsItsEdits) {
    frmPriceEdits::Launch();
    ASSERT_TRUE(Typist::Open(WindowAccess::Instance<frmPriceEdits>()));
    Typist::Press(Qt::Key_Escape);
    ReleaseClosedWindows();
    EXPECT_FALSE(frmPriceEdits::IsLoaded()) << "Esc just after opening";
    EXPECT_TRUE(dialogs->prompts.empty());

    frmPriceEdits *w = ShowPairPrice("Standard");
    Grid *price = w->vsfgPrice;
    const int standard = price->Row();
    Typist::Type("15");
    Typist::Press(Qt::Key_Return);
    ASSERT_EQ(price->TextMatrix(standard, 2), "$15.00");

    const struct {
        const char *answer;
        std::deque<int> answers;
        const char *shown;
        bool canCancel;
    } steps[] = {{"the default", {}, "$15.00", true}, {"Yes", {Msg::Yes}, "$10.00", false}};
    for (const auto &s : steps) {
        SCOPED_TRACE(s.answer);
        dialogs->prompts.clear();
        dialogs->answers = s.answers;
        Typist::Press(Qt::Key_Escape);
        ReleaseClosedWindows();
        ASSERT_TRUE(frmPriceEdits::IsLoaded());
        ASSERT_EQ(dialogs->prompts.size(), 1u);
        EXPECT_EQ(dialogs->Last().text,
                  "Are you sure you wish to cancel the edits to this Zone Pair?");
        EXPECT_EQ(dialogs->Last().title, "Cancel Edits to Zone Pair");
        EXPECT_EQ(dialogs->Last().style, Msg::YesNo | Msg::Question | Msg::DefaultButton2);
        EXPECT_EQ(price->TextMatrix(standard, 2), s.shown);
        EXPECT_EQ(w->Command1[1]->isEnabled(), s.canCancel);
        EXPECT_EQ(LinkLevel(7, 3, 1), 11) << "nothing stored";
    }

    // The edit dropped, Esc closes the window.
    dialogs->prompts.clear();
    Typist::Press(Qt::Key_Escape);
    ReleaseClosedWindows();
    EXPECT_FALSE(frmPriceEdits::IsLoaded());
    EXPECT_TRUE(dialogs->prompts.empty());
    EXPECT_EQ(LinkLevel(7, 3, 1), 11);
    EXPECT_EQ(LevelOf(15, 0), -1);
}

TEST_F(PriceKeysTest, ARefusedCellKeepsItsTextAndTheNextTypingCorrectsIt) {
    // Types Text and Enter into the current cell: the message, then the text
    // kept in the cell's open editor; Backspaces and More correct it.
    auto refuseThenCorrect = [this](Grid *g, const QString &text, const QString &message,
                                    int backspaces, const QString &more) {
        const int row = g->Row(), col = g->Col();
        dialogs->prompts.clear();
        Typist::Type(text);
        Typist::Press(Qt::Key_Return);
        ASSERT_EQ(dialogs->prompts.size(), 1u);
        EXPECT_EQ(dialogs->Last().text, message);
        ASSERT_TRUE(g->IsEditing());
        EXPECT_EQ(g->EditText(), text);
        EXPECT_EQ(g->Row(), row);
        EXPECT_EQ(g->Col(), col);
        for (int i = 0; i < backspaces; ++i)
            Typist::Press(Qt::Key_Backspace);
        Typist::Type(more);
        Typist::Press(Qt::Key_Return);
        EXPECT_FALSE(g->IsEditing());
        EXPECT_EQ(dialogs->prompts.size(), 1u);
    };

    // A 26-character zone name after Add New Zone: no blank zone is left.
    frmZoneNames *zones = Show<frmZoneNames>();
    Typist::Press(Qt::Key_A, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return zones->Data1->RecordCount() == 7; }));
    refuseThenCorrect(zones->vsFlexGrid1, "Northeast Industrial Parks",
                      "The Name column holds at most 15 characters.", 11, "");
    EXPECT_EQ(Stored("SELECT Name FROM ZoneName WHERE SerialNumber = 51"), "Northeast Indus");
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM ZoneName WHERE Name IS NULL OR Name = ''"), "0");
    zones->close();

    // A five-letter priority code typed after the name: the code stays in
    // its own cell instead of the next typing landing in the next column.
    frmEditPriority *priorities = Show<frmEditPriority>();
    priorities->Command1_Click(2);
    Grid *g = priorities->vsFlexGrid1;
    Typist::Type("Same Day");
    Typist::Press(Qt::Key_Tab);
    ASSERT_EQ(g->Col(), 3);
    refuseThenCorrect(g, "SDAY1", "The Code column holds at most 4 characters.", 1, "");
    EXPECT_EQ(Stored("SELECT Name || '/' || Code FROM Priority WHERE SerialNumber = 51"),
              "Same Day/SDAY");
    priorities->close();

    // Text in an amount: the typing after the message lands in the cell.
    frmPriceLevel *levels = Show<frmPriceLevel>();
    levels->vsFlexGrid1->SetRow(2); // level 11, $10.00
    levels->vsFlexGrid1->SetCol(2);
    refuseThenCorrect(levels->vsFlexGrid1, "five",
                      "The Base Price \"five\" is not an amount of money.  Type an amount "
                      "such as 12.50.",
                      4, "12");
    EXPECT_DOUBLE_EQ(File("Prices.kv3")
                         ->Scalar("SELECT Price FROM PriceLevel WHERE SerialNumber = 11")
                         .ToDouble(),
                     12.0);
    EXPECT_EQ(levels->vsFlexGrid1->TextMatrix(2, 2), "$12.00");
}

// Letters in an amount, typed into a stored level and into one just added:
// each is refused with the shared money message, the cell keeps its old
// value once the typing is given up (Esc), and nothing is stored.
TEST_F(PriceKeysTest, AnAmountCellRefusesTextAndStoresNothingForIt) {
    frmPriceLevel *levels = Show<frmPriceLevel>();
    Grid *g = levels->vsFlexGrid1;
    Typist::Press(Qt::Key_A, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return levels->Data1->RecordCount() == 4; }));
    const int added = g->Rows() - 1;
    auto storedLevel = [this](int32_t serial) {
        return File("Prices.kv3")
            ->Scalar("SELECT quote(Price) || '/' || quote(RTPrice) || '/' || ChangeNumber FROM "
                     "PriceLevel WHERE SerialNumber = ?",
                     {Value::Long(serial)})
            .ToText();
    };
    struct Case {
        int row;
        int32_t serial;
    } rows[] = {{2, 11}, {added, 51}};
    for (const Case &r : rows) {
        const QString before = storedLevel(r.serial);
        const QString shown[] = {g->TextMatrix(r.row, 2), g->TextMatrix(r.row, 3)};
        g->SetRow(r.row);
        g->SetCol(2);
        const struct {
            int col;
            const char *typed;
            const char *heading;
        } typings[] = {{2, "abc", "Base Price"}, {3, "1x", "Each Additional Leg"}};
        for (const auto &t : typings) {
            SCOPED_TRACE(QString("level %1, %2").arg(r.serial).arg(t.typed).toStdString());
            ASSERT_EQ(g->Col(), t.col);
            dialogs->prompts.clear();
            Typist::Type(t.typed);
            Typist::Press(Qt::Key_Tab);
            EXPECT_EQ(dialogs->Messages(),
                      QStringList{SHARED_StringUtilities::BadMoneyMessage(t.heading, t.typed)});
            Typist::Press(Qt::Key_Escape);
            EXPECT_FALSE(g->IsEditing());
            EXPECT_TRUE(frmPriceLevel::IsLoaded());
            EXPECT_EQ(g->TextMatrix(r.row, t.col), shown[t.col - 2]);
            EXPECT_EQ(storedLevel(r.serial), before) << "nothing stored";
            Typist::Press(Qt::Key_Right);
        }
    }
    levels->RefreshList();
    const int newRow = levels->Data1->RowOfKey(Value::Long(51));
    const int oldRow = levels->Data1->RowOfKey(Value::Long(11));
    EXPECT_EQ(g->TextMatrix(newRow, 2) + "|" + g->TextMatrix(newRow, 3), "|");
    EXPECT_EQ(g->TextMatrix(oldRow, 2) + "|" + g->TextMatrix(oldRow, 3), "$10.00|$5.00");
}

// A refused amount given up by moving on (Enter, the message answered, then
// Down): the message comes once, the cell shows the stored amount again and
// the stored level is unchanged.
TEST_F(PriceKeysTest, ARefusedAmountLeftWithDownShowsTheStoredAmount) {
    File("Prices.kv3")
        ->Exec("UPDATE PriceLevel SET Price = 27.4, RTPrice = 3.5 WHERE "
               "SerialNumber = 13");
    File("Prices.kv3")
        ->Exec("INSERT INTO PriceLevel (SerialNumber, ChangeNumber, Price, "
               "RTPrice) VALUES (14, 1, 40, 10)"); // a row below it
    frmPriceLevel *levels = Show<frmPriceLevel>();
    Grid *g = levels->vsFlexGrid1;
    const int row = levels->Data1->RowOfKey(Value::Long(13));
    auto storedLevel = [this] {
        return Stored("SELECT quote(Price) || '/' || quote(RTPrice) || '/' || ChangeNumber FROM "
                      "PriceLevel WHERE SerialNumber = 13");
    };
    const struct {
        int col;
        const char *typed, *heading, *shown;
    } typings[] = {{2, "9z", "Base Price", "$27.40"}, {3, "1x", "Each Additional Leg", "$3.50"}};
    for (const auto &t : typings) {
        SCOPED_TRACE(t.typed);
        ASSERT_EQ(g->TextMatrix(row, t.col), t.shown);
        const QString before = storedLevel();
        g->SetRow(row);
        g->SetCol(t.col);
        dialogs->prompts.clear();
        Typist::Type(t.typed);
        Typist::Press(Qt::Key_Return);
        Typist::Press(Qt::Key_Down);
        EXPECT_EQ(dialogs->Messages(),
                  QStringList{SHARED_StringUtilities::BadMoneyMessage(t.heading, t.typed)});
        EXPECT_FALSE(g->IsEditing());
        EXPECT_EQ(g->Row(), row + 1) << "Down moved on";
        EXPECT_EQ(g->TextMatrix(row, t.col), t.shown);
        EXPECT_EQ(storedLevel(), before);
    }
}

// Entries that leave a zone-pair price as the window read it: a refused
// text given up with Esc, a click on the price and Enter, the shown amount
// typed again. They mark nothing, so Esc then closes the window without a
// question, and neither the close nor a move to another pair writes the
// row: a level another workstation linked meanwhile stays, and a priority
// without a price gets no row.
TEST_F(PriceKeysTest, AnEntryThatChangesNoZonePairPriceWritesNothing) {
    const auto refuseThenEsc = [](Grid *) {
        Typist::Type("1,5");
        Typist::Press(Qt::Key_Return);
        Typist::Press(Qt::Key_Escape);
    };
    const auto clickThenEnter = [](Grid *g) {
        CellClicks::Click(g, g->Row(), g->Col());
        ASSERT_TRUE(QTest::qWaitFor([g] { return g->IsEditing(); }));
        Typist::Press(Qt::Key_Return);
    };
    const QStringList refused{"The Base Price column takes an amount of money, such as 12.50."};
    const struct {
        const char *name;
        const char *priority;
        std::function<void(Grid *)> enter;
        QStringList messages;
    } entries[] = {
        {"a refused text given up with Esc", "Overnight", refuseThenEsc, refused},
        {"a refused text given up with Esc", "Standard", refuseThenEsc, refused},
        {"a click and Enter", "Overnight", clickThenEnter, {}},
        {"a click and Enter", "Standard", clickThenEnter, {}},
        {"the shown amount typed again",
         "Standard",
         [](Grid *) {
             Typist::Type("10");
             Typist::Press(Qt::Key_Return);
         },
         {}},
    };
    for (const auto &e : entries)
        for (const bool closeWithEsc : {false, true}) {
            SCOPED_TRACE(QString("%1 on %2, then %3")
                             .arg(e.name, e.priority, closeWithEsc ? "Esc" : "another pair")
                             .toStdString());
            Exec("Prices.kv3", "UPDATE ZonePriorityPrice SET PriceLevel = 11, ChangeNumber = 1 "
                               "WHERE SerialNumber = 31");
            dialogs->prompts.clear();
            frmPriceEdits *w = ShowPairPrice(e.priority);
            Grid *price = w->vsfgPrice;
            const int row = price->Row();
            const QString shown = price->TextMatrix(row, 2);

            e.enter(price);
            ASSERT_TRUE(frmPriceEdits::IsLoaded());
            EXPECT_FALSE(price->IsEditing());
            EXPECT_EQ(price->TextMatrix(row, 2), shown);
            EXPECT_FALSE(w->Command1[1]->isEnabled()) << "nothing to cancel";

            // Another workstation links the pair's Standard price to
            // another level.
            Exec("Prices.kv3", "UPDATE ZonePriorityPrice SET PriceLevel = 13, ChangeNumber = 101 "
                               "WHERE SerialNumber = 31");
            const int32_t theirs = LinkLevel(7, 3, 1);
            const int32_t before = LinkLevel(7, 3, 4);
            if (closeWithEsc) {
                Typist::Press(Qt::Key_Escape);
                ReleaseClosedWindows();
                EXPECT_FALSE(frmPriceEdits::IsLoaded());
            } else {
                w->vsfgToZone->SetRow(RowOf(w->vsfgToZone, 0, "2"));
                w->close();
                ReleaseClosedWindows();
            }
            EXPECT_EQ(dialogs->Messages(), e.messages);
            EXPECT_EQ(LinkLevel(7, 3, 1), theirs);
            EXPECT_EQ(Stored("SELECT ChangeNumber FROM ZonePriorityPrice WHERE SerialNumber = 31"),
                      "101");
            EXPECT_EQ(LinkLevel(7, 3, 4), before);
            EXPECT_EQ(Count("Prices.kv3", "ZonePriorityPrice"), 7);
        }
}
