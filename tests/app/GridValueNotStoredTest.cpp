// A value typed into a grid that writes on leaving a cell or on close, while
// another window's save waits for a file another workstation holds and the
// grid's own data file (Prices.kv3) is held too: the window shows what it
// could not store, and keeps it marked as not stored until it is stored or
// the person gives it up. A later close stores it or asks before dropping
// it, and a close held for after the wait does what a close then does.
#include "HeldElsewhere.h"
#include "JobWindowsFixture.h"
#include "OtherWindowsStep.h"
#include "ProgramWindows.h"
#include "Typist.h"
#include "WindowAccess.h"
#include "data/HeldFile.h"
#include "platform/WindowSteps.h"
#include "shared/BoundGrid.h"
#include "shared/HeldFileWait.h"
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <optional>

namespace {

const QString EditsNotSaved = QStringLiteral("Edits Not Saved");

// A window whose grid writes on leaving a cell or on close, and the cell
// typed into.
struct GridWindow {
    const char *name;
    std::function<void(KVTMenu &)> open;
    std::function<QWidget *()> window;
    std::function<Grid *()> grid;
    std::function<std::pair<int, int>()> cell;
    QString typed;
    std::function<QPushButton *()> closeButton;
    // What the data file holds for the cell, and once the value is stored.
    std::function<QString()> stored;
    QString after;
};

QString Prices(const QString &sql) {
    const Value v = SqliteDb::Open(KVTGlobals::DataPath + "Prices.kv3")->Scalar(sql);
    return v.IsNull() ? QString() : v.ToText();
}

int RowOf(const Grid *grid, int col, const QString &text) {
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, col) == text)
            return r;
    return -1;
}

const GridWindow Windows[] = {
    {"Price Levels", [](KVTMenu &menu) { menu.MenuItem(40, 70)->trigger(); },
     [] { return static_cast<QWidget *>(WindowAccess::Instance<frmPriceLevel>()); },
     [] { return WindowAccess::Instance<frmPriceLevel>()->vsFlexGrid1; },
     [] {
         return std::pair(WindowAccess::Instance<frmPriceLevel>()->Data1->RowOfKey(Value::Long(41)),
                          2);
     },
     "14.75", [] { return WindowAccess::Instance<frmPriceLevel>()->Command1[4]; },
     [] { return Prices("SELECT Price FROM PriceLevel WHERE SerialNumber = 41"); }, "14.75"},
    {"Priority Setup", [](KVTMenu &menu) { menu.MenuItem(40, 100)->trigger(); },
     [] { return static_cast<QWidget *>(WindowAccess::Instance<frmEditPriority>()); },
     [] { return WindowAccess::Instance<frmEditPriority>()->vsFlexGrid1; },
     [] {
         const BoundGrid *data = WindowAccess::Instance<frmEditPriority>()->Data1;
         return std::pair(data->RowOfKey(Value::Long(1)), data->FieldCol("WarnBy"));
     },
     "0:45", [] { return WindowAccess::Instance<frmEditPriority>()->Command1[1]; },
     // In minutes.
     [] { return Prices("SELECT ROUND(WarnBy * 1440) FROM Priority WHERE SerialNumber = 1"); },
     "45"},
    {"Edit Prices for Zone Pairs",
     [](KVTMenu &menu) {
         menu.MenuItem(40, 110)->trigger();
         frmPriceEdits *w = WindowAccess::Instance<frmPriceEdits>();
         w->vsfgFromZone->SetRow(RowOf(w->vsfgFromZone, 0, "42"));
         w->vsfgToZone->SetRow(RowOf(w->vsfgToZone, 0, "41"));
     },
     [] { return static_cast<QWidget *>(WindowAccess::Instance<frmPriceEdits>()); },
     [] { return WindowAccess::Instance<frmPriceEdits>()->vsfgPrice; },
     [] {
         const Grid *g = WindowAccess::Instance<frmPriceEdits>()->vsfgPrice;
         return std::pair(RowOf(g, 0, "1"), 2);
     },
     "14", [] { return WindowAccess::Instance<frmPriceEdits>()->Command1[0]; },
     [] {
         return Prices("SELECT L.Price FROM ZonePriorityPrice Z JOIN ZoneGrid G ON Z.ZoneGrid = "
                       "G.SerialNumber JOIN PriceLevel L ON Z.PriceLevel = L.SerialNumber "
                       "WHERE G.ZoneA = 42 AND G.ZoneB = 41 AND Z.Priority = 1");
     },
     "14"},
};

// How the person closes the window.
enum class CloseBy { Button, WindowManager };

struct GridValueNotStoredTest : ProgramWindows::ProgramWindowsTest {
    void SetUp() override {
        ProgramWindows::ProgramWindowsTest::SetUp();
        StartProgram();
        ProgramWindows::StoreOneJob();
        FormUtilsShared::ShowHeldFileWaitsEverywhere();
    }
    void TearDown() override {
        HeldFile::ShowsWait::SetDefault(nullptr, nullptr);
        ProgramWindows::ProgramWindowsTest::TearDown();
        // The program started again after an exit wired the job windows anew.
        JobWindowsFixture::ForgetJobWindowWiring();
    }

    static void Close(const GridWindow &w, CloseBy by) {
        if (by == CloseBy::Button)
            QTest::mouseClick(w.closeButton(), Qt::LeftButton);
        else
            Typist::WindowManagerClose(w.window());
    }
    // The cell's text, in its editor while one is open.
    static QString Shown(const GridWindow &w) {
        const Grid *g = w.grid();
        const auto [row, col] = w.cell();
        return g->IsEditing() ? g->EditText() : g->TextMatrix(row, col);
    }
    // Types into the cell as the person does, leaving it with Tab or not.
    static void Type(const GridWindow &w, bool leave) {
        Typist::Open(w.window(), w.grid());
        const auto [row, col] = w.cell();
        w.grid()->SetRow(row);
        w.grid()->SetCol(col);
        Typist::Text(w.typed);
        if (leave)
            Typist::Press(Qt::Key_Tab);
    }
    // The next case finds the prices as the fixture left them.
    void PutPricesBack() {
        SqliteDb::Open(dataPath + "Prices.kv3")
            ->Exec("UPDATE PriceLevel SET Price = 2345.6 WHERE SerialNumber = 41; "
                   "UPDATE ZonePriorityPrice SET PriceLevel = 41 WHERE SerialNumber = 41; "
                   "UPDATE Priority SET WarnBy = NULL WHERE SerialNumber = 1");
    }
    int Questions() {
        return int(std::count_if(dialogs->prompts.begin(), dialogs->prompts.end(),
                                 [](const auto &p) { return p.title == EditsNotSaved; }));
    }
    // Runs Step as another window's step while the client editor's save
    // waits on Clients.kv3; the file is let go once Step has run, and boxes
    // asked from then on have After for answers.
    void DuringASave(const std::function<void()> &step, const std::deque<int> &after = {}) {
        dialogs->answers.assign(100, Msg::Yes); // keep trying
        StartEdit::EditClient(40, 2);
        QPointer<frmEditClient> editor = WindowAccess::Current<frmEditClient>();
        ASSERT_TRUE(editor);
        editor->txtFirmName->setText(editor->txtFirmName->text() + " Inc");
        bool saved = false;
        HeldElsewhere held(QV_FILE_HOLD_WORKER, dataPath, "Clients.kv3");
        OtherWindowsStep other([&] { return editor && WindowSteps::WaitingWindow() == editor; },
                               [&] {
                                   step();
                                   dialogs->answers = after;
                                   held.Release();
                               });
        Typist::ClickFromTheLoop(editor->cmdAccept, saved);
        EXPECT_TRUE(Typist::Until([&] { return saved; }, 60000)) << "the save never returned";
        EXPECT_TRUE(other.Ran()) << "the save never waited";
    }
};

// Typed and left during the wait: told, shown, and still there after a
// close refused during the wait. Once the wait is over, a close while the
// file is still held asks (No the default, the window stays as typed); the
// close after the file is free stores the value.
TEST_F(GridValueNotStoredTest, AValueNotStoredStaysMarkedUntilACloseStoresItOrIsAnswered) {
    for (const GridWindow &w : Windows)
        for (CloseBy by : {CloseBy::Button, CloseBy::WindowManager}) {
            SCOPED_TRACE(std::string(w.name) +
                         (by == CloseBy::Button ? ", its Close button" : ", the window manager"));
            const QString before = w.stored();
            std::optional<HeldElsewhere> prices;
            prices.emplace(QV_FILE_HOLD_WORKER, dataPath, "Prices.kv3");
            QPointer<QWidget> window;
            QString shown;
            DuringASave([&] {
                w.open(*menu);
                window = w.window();
                Type(w, true);
                Close(w, by);
                shown = window && window->isVisible() ? Shown(w) : QString();
            });
            EXPECT_TRUE(shown.contains(w.typed)) << "the close during the wait dropped the value";
            ASSERT_TRUE(window && window->isVisible());
            EXPECT_TRUE(Shown(w).contains(w.typed));
            EXPECT_EQ(w.stored(), before);

            // Not kept trying for the file, nor closed.
            dialogs->answers.assign(10, Msg::No);
            const int asked = Questions();
            Close(w, by);
            EXPECT_EQ(Questions(), asked + 1) << "dropped unasked";
            EXPECT_EQ(dialogs->Last().title, EditsNotSaved);
            EXPECT_EQ(dialogs->Last().style & Msg::DefaultButton2, Msg::DefaultButton2);
            ASSERT_TRUE(window && window->isVisible()) << "No is the default";
            EXPECT_TRUE(Shown(w).contains(w.typed));
            EXPECT_EQ(w.stored(), before);

            prices.reset();
            Close(w, by);
            EXPECT_TRUE(Typist::Until([&] { return !window; })) << "the close after did not close";
            EXPECT_EQ(Questions(), asked + 1);
            EXPECT_EQ(w.stored(), w.after);
            PutPricesBack();
        }
}

// The window open before the wait: typed during it and closed without
// leaving the cell, the close held until the save has returned. Carried out
// then, it does what a close then would do: it stores the value, or, the
// file still held, asks (No the default: the window stays as typed) and
// the next close stores it.
TEST_F(GridValueNotStoredTest, ACloseHeldDuringAWaitStoresTheTypedValueOrAsks) {
    for (const GridWindow &w : Windows)
        for (CloseBy by : {CloseBy::Button, CloseBy::WindowManager})
            for (bool freeAfter : {true, false}) {
                SCOPED_TRACE(
                    std::string(w.name) +
                    (by == CloseBy::Button ? ", its Close button" : ", the window manager") +
                    (freeAfter ? ", the file free after the wait" : ", still held"));
                const QString before = w.stored();
                w.open(*menu);
                QPointer<QWidget> window = w.window();
                bool visible = false;
                const int asked = Questions();
                {
                    HeldElsewhere prices(QV_FILE_HOLD_WORKER, dataPath, "Prices.kv3");
                    // Not kept trying for the file, nor closed.
                    DuringASave(
                        [&] {
                            Type(w, false);
                            Close(w, by);
                            visible = window && window->isVisible();
                            if (freeAfter)
                                prices.Release();
                        },
                        std::deque<int>(10, Msg::No));
                    if (!freeAfter) {
                        EXPECT_TRUE(Typist::Until([&] { return Questions() > asked; }))
                            << "dropped unasked";
                        ASSERT_TRUE(window && window->isVisible());
                        EXPECT_TRUE(Shown(w).contains(w.typed));
                        EXPECT_EQ(w.stored(), before);
                    }
                }
                EXPECT_TRUE(visible) << "the close was not held";
                if (!freeAfter)
                    Close(w, by);
                EXPECT_TRUE(Typist::Until([&] { return !window; })) << "the window stayed";
                EXPECT_EQ(w.stored(), w.after);
                EXPECT_EQ(Questions(), asked + (freeAfter ? 0 : 1));
                PutPricesBack();
            }
}

// The exit asks every window before it closes any: a value still in its
// cell's editor is stored by the exit as by the window's own close.
TEST_F(GridValueNotStoredTest, TheExitStoresAValueStillInItsEditor) {
    for (const GridWindow &w : Windows) {
        SCOPED_TRACE(w.name);
        w.open(*menu);
        QPointer<QWidget> window = w.window();
        Type(w, false);
        EXPECT_TRUE(menu->close()) << dialogs->Messages().join(" | ").toStdString();
        TakeTheExitsQuit();
        EXPECT_FALSE(window && window->isVisible());
        EXPECT_EQ(w.stored(), w.after);
        PutPricesBack();
        StartProgram();
    }
}
} // namespace
