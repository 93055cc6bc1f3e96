// While a step of a window waits for a data file another workstation holds
// (a report reading, a save writing, a list or an editor loading), another
// window's step that would reload, fill, re-target or open that window
// again runs once the waiting step has returned, as a step of its own, or
// is refused in the window's own words: the waiting step ends with the
// window as it began, and nothing asked for is dropped.
#include "HeldElsewhere.h"
#include "OtherWindowsStep.h"
#include "ProgramWindows.h"
#include "Typist.h"
#include "WindowAccess.h"
#include "accounting/ClientSelectionPanel.h"
#include "accounting/PrintInvoiceModule.h"
#include "data/HeldFile.h"
#include "platform/PrintDocument.h"
#include "platform/WindowSteps.h"
#include "shared/HeldFileWait.h"
#include "shared/sFormUtils.h"
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

namespace {

constexpr int32_t SecondInvoice = 2026000002;

struct AnotherWindowDuringAWaitTest : ProgramWindows::ProgramWindowsTest {
    void SetUp() override {
        ProgramWindows::ProgramWindowsTest::SetUp();
        StartProgram();
        ProgramWindows::StoreOneInvoice();
        SqliteDb::Open(dataPath + "Invoices.kv3")
            ->Execute("INSERT INTO Invoice (SerialNumber, DateTimeInvoiced, ClientNumber, Total, "
                      "UnPaid, ChangeNumber) VALUES (?, ?, 40, 40, -1, 1)",
                      {Value::Long(SecondInvoice), Value::Date(DayCount::FromParts(2026, 12, 2))});
        FormUtilsShared::ShowHeldFileWaitsEverywhere();
        // A preview stays in the program's hands: shown and left.
        PrintInvoiceModule::ShowPreview = [](sfrmPPreview *) {};
    }
    void TearDown() override {
        PrintInvoiceModule::ShowPreview = nullptr;
        HeldFile::ShowsWait::SetDefault(nullptr, nullptr);
        ProgramWindows::ProgramWindowsTest::TearDown();
    }

    // The list's row of an invoice made the current one.
    static void ListRowOf(int32_t invoice) {
        Grid *g = WindowAccess::Current<frmInvoiceList>()->vsfgInvoices;
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, frmInvoiceList::ColInvoice) == QString::number(invoice)) {
                g->SetRow(r);
                return;
            }
        ADD_FAILURE() << "invoice " << invoice << " is not listed";
    }
    static void OpenTheInvoiceList(KVTMenu &menu) {
        menu.MenuItem(30, 40)->trigger();
        WindowAccess::Current<frmSelectInvoices>()->cmdOk->click();
        ASSERT_TRUE(WindowAccess::Current<frmInvoiceList>());
    }
};

TEST_F(AnotherWindowDuringAWaitTest, TheOtherWindowsStepRunsAfterTheWaitingStepOrIsRefused) {
    const QString acme = QStringLiteral("Acme Legal Services of Springfield");
    const struct Case {
        const char *name;
        const char *held;
        // Before the file is held: what must be open and typed already.
        std::function<void(KVTMenu &)> prepare;
        // The window whose step waits (none yet while it is being opened).
        std::function<QWidget *()> window;
        // That step, run as an event of the window (of the main window
        // when it is being opened from there).
        std::function<void(KVTMenu &)> step;
        // Another window's step, run during the wait.
        std::function<void(KVTMenu &)> other;
        // What the other step changes; its value during the wait, and
        // once the waiting step has returned and what it held has run.
        std::function<QString()> shown;
        QString during, after;
        QStringList told;
    } cases[] = {
        {"the receivables report's preview; Client Statements from the main menu",
         "Invoices.kv3",
         [](KVTMenu &menu) { menu.MenuItem(30, 120)->trigger(); },
         [] { return WindowAccess::Instance<SelRecReport>(); },
         [](KVTMenu &) { WindowAccess::Instance<SelRecReport>()->Command1[1]->click(); },
         [](KVTMenu &menu) { menu.MenuItem(30, 110)->trigger(); },
         [] { return WindowAccess::Instance<SelRecReport>()->HoldWhichReport->text(); },
         "1",
         "2",
         {}},
        {"the receivables report's preview; a client picked in the search",
         "Invoices.kv3",
         [](KVTMenu &menu) { menu.MenuItem(30, 120)->trigger(); },
         [] { return WindowAccess::Instance<SelRecReport>(); },
         [](KVTMenu &) { WindowAccess::Instance<SelRecReport>()->Command1[1]->click(); },
         [acme](KVTMenu &) {
             const StartEdit::ReportSelectorBoxes boxes = StartEdit::ReportSelector(10);
             boxes.SetFirstName(acme);
             boxes.SetFirstNumber(QStringLiteral("40"));
         },
         [] {
             const ClientSelectionPanel *panel = WindowAccess::Instance<SelRecReport>()->Panel;
             return panel->Text1[0]->text() + "|" + panel->HoldNum->text();
         },
         "|0",
         acme + "|40",
         {}},
        {"the driver report's preview; a driver picked in the search",
         "Drivers.kv3",
         [](KVTMenu &menu) { menu.MenuItem(30, 150)->trigger(); },
         [] { return WindowAccess::Instance<SelDriversReport>(); },
         [](KVTMenu &) { WindowAccess::Instance<SelDriversReport>()->cmdPrintPreview->click(); },
         [](KVTMenu &) { StartEdit::ReportSelector(9).SetFirstName(QStringLiteral("Zed Jr")); },
         [] { return WindowAccess::Instance<SelDriversReport>()->txtFirstDriver->text(); },
         "",
         "Zed Jr",
         {"No Drivers exist that match your selection criteria."}},
        {"the invoice list's Refresh; Edit Payments' Ok for one client",
         "Invoices.kv3",
         [](KVTMenu &menu) {
             OpenTheInvoiceList(menu);
             menu.MenuItem(30, 40)->trigger();
             frmSelectInvoices *select = WindowAccess::Current<frmSelectInvoices>();
             select->chkOneClientOnly->click();
             select->txtFirstClientName->setText(QStringLiteral("Acme"));
         },
         [] { return WindowAccess::Current<frmInvoiceList>(); },
         [](KVTMenu &) { WindowAccess::Current<frmInvoiceList>()->Command1[1]->click(); },
         [](KVTMenu &) { WindowAccess::Current<frmSelectInvoices>()->cmdOk->click(); },
         // The rows read are the first filter's: so are the labels.
         [] {
             const frmInvoiceList *list = WindowAccess::Current<frmInvoiceList>();
             return list->lblFirst->text() + list->lblClientStart->text();
         },
         "First:",
         "First:",
         {}},
        {"the payment editor's Accept; the list's Edit of another invoice",
         "Invoices.kv3",
         [](KVTMenu &menu) {
             OpenTheInvoiceList(menu);
             ListRowOf(ProgramWindows::FixtureInvoice);
             WindowAccess::Current<frmInvoiceList>()->Command1[0]->click();
             WindowAccess::Current<frmEditInvoice>()->txtAmount[1]->setText(QStringLiteral("25"));
             ListRowOf(SecondInvoice);
         },
         [] { return WindowAccess::Current<frmEditInvoice>(); },
         [](KVTMenu &) { WindowAccess::Current<frmEditInvoice>()->cmdAccept->click(); },
         [](KVTMenu &) { WindowAccess::Current<frmInvoiceList>()->Command1[0]->click(); },
         [] {
             const frmEditInvoice *editor = WindowAccess::Current<frmEditInvoice>();
             return editor && editor->isVisible() ? editor->lblInvoiceNumber->text() : QString();
         },
         QString::number(ProgramWindows::FixtureInvoice),
         QString::number(SecondInvoice),
         {}},
        {"Record Payments' Post/More; Record Payments from the main menu",
         "Invoices.kv3",
         [](KVTMenu &menu) {
             menu.MenuItem(30, 30)->trigger();
             Markpaid *w = WindowAccess::Current<Markpaid>();
             for (int r = 1; r < w->vsFlexGrid1->Rows(); ++r)
                 if (w->RowSerial(r) == SecondInvoice) {
                     w->vsFlexGrid1->SetRow(r);
                     w->vsFlexGrid1_DblClick();
                 }
             w->Text1[1]->setText(QStringLiteral("40"));
             w->Text1[2]->setText(QStringLiteral("5511"));
         },
         [] { return WindowAccess::Current<Markpaid>(); },
         [](KVTMenu &) { WindowAccess::Current<Markpaid>()->Command1[1]->click(); },
         [](KVTMenu &menu) { menu.MenuItem(30, 30)->trigger(); },
         [] {
             return WindowAccess::Current<Markpaid>()->Text1[2]->text() + "|" +
                    WindowAccess::Current<Markpaid>()->windowTitle();
         },
         "5511|Record Payments - 2 Invoices in Window",
         "|Record Payments - 1 Invoices in Window",
         {"You have marked 1 invoice paid for a total of $40.00.  Are you ready to update the "
          "databases with this information?"}},
        {"Edit Licensee Data opening; Edit Licensee Data again",
         "Defaults.kv3",
         [](KVTMenu &) {},
         [] { return WindowAccess::Instance<frmOwnerDat>(); },
         [](KVTMenu &menu) { menu.MenuItem(40, 150)->trigger(); },
         [](KVTMenu &menu) { menu.MenuItem(40, 150)->trigger(); },
         [] {
             int editors = 0;
             for (QWidget *w : QApplication::topLevelWidgets())
                 editors += qobject_cast<frmOwnerDat *>(w) != nullptr;
             return QString::number(editors);
         },
         "1",
         "1",
         {"You're already editing the Licensee Data!"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare(*menu);
        dialogs->prompts.clear();
        dialogs->answers = {Msg::Yes};
        QPointer<QObject> receiver = c.window() ? static_cast<QObject *>(c.window()) : menu.get();
        bool returned = false, acted = false;
        QString during;
        {
            HeldElsewhere held(QV_FILE_HOLD_WORKER, dataPath, c.held, "hold-exclusive");
            // A timer of no window: it ticks during the wait, as the other
            // window's events do.
            QTimer watch;
            watch.setInterval(20);
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (acted || !c.window() || !WindowSteps::WaitingWindow())
                    return;
                acted = true;
                // Let go first: the other step needs the file no more than
                // the waiting one does.
                held.Release();
                c.other(*menu);
                during = c.shown();
            });
            watch.start();
            QMetaObject::invokeMethod(
                receiver,
                [&] {
                    c.step(*menu);
                    returned = true;
                },
                Qt::QueuedConnection);
            EXPECT_TRUE(Typist::Until([&] { return returned; })) << "the step never returned";
        }
        EXPECT_TRUE(acted) << "the step never waited";
        EXPECT_EQ(during, c.during) << "the other step ran inside the waiting one";
        EXPECT_TRUE(Typist::Until([&] { return c.shown() == c.after; }))
            << c.shown().toStdString() << ": the other step was not carried out after the wait";
        EXPECT_EQ(dialogs->Messages(), c.told) << dialogs->Messages().join(" | ").toStdString();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != menu.get())
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The zone-pair price editor's price grid: priority serial, name, base price,
// extra-leg price, changed mark.
enum { PricePriority = 0, PriceBase = 2, PriceMark = 4 };

// The row of the grid whose column Col holds Text; -1 when none.
int RowOf(const Grid *grid, int col, const QString &text) {
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, col) == text)
            return r;
    return -1;
}

// Edit Prices for Zone Pairs opened on Northgate to Downtown, with 14 typed
// as the Standard base price (stored: $2,345.60).
QWidget *PricesTyped() {
    frmPriceEdits::Launch();
    frmPriceEdits *w = WindowAccess::Instance<frmPriceEdits>();
    w->vsfgFromZone->SetRow(RowOf(w->vsfgFromZone, 0, "42"));
    w->vsfgToZone->SetRow(RowOf(w->vsfgToZone, 0, "41"));
    EXPECT_TRUE(Typist::IntoCell(w->vsfgPrice, RowOf(w->vsfgPrice, PricePriority, "1"), PriceBase,
                                 QStringLiteral("14")));
    return w;
}
QString PricesShown(QWidget *window) {
    const Grid *g = static_cast<frmPriceEdits *>(window)->vsfgPrice;
    const int row = RowOf(g, PricePriority, "1");
    return g->TextMatrix(row, PriceBase) + "|" + g->TextMatrix(row, PriceMark);
}
// The base and extra-leg prices of the level Northgate to Downtown links for
// Standard.
QString PricesStored() {
    const SqliteResult r =
        SqliteDb::Open(KVTGlobals::DataPath + "Prices.kv3")
            ->Query("SELECT L.Price, L.RTPrice FROM ZonePriorityPrice Z JOIN ZoneGrid G ON "
                    "Z.ZoneGrid = G.SerialNumber JOIN PriceLevel L ON Z.PriceLevel = "
                    "L.SerialNumber WHERE G.ZoneA = 42 AND G.ZoneB = 41 AND Z.Priority = 1");
    return r.rows.size() == 1 ? r.rows[0][0].ToText() + "|" + r.rows[0][1].ToText() : QString();
}

// A new job in the job editor, its requester typed.
QWidget *JobTyped() {
    EditJob::Launch(-1, 3, 2);
    EditJob *w = WindowAccess::Instance<EditJob>();
    QTest::keyClicks(w->txtRequester, QStringLiteral("Pat Q"));
    return w;
}
QString RequesterShown(QWidget *window) {
    return static_cast<EditJob *>(window)->txtRequester->text();
}

// A window opened during the wait, typed in and closed: its close needs a
// data file another workstation holds for a write (Prices.kv3), or asks
// whether to drop what was typed, which a step during the wait may not ask.
// The close does not happen, whether asked with the window's own button or
// by the window manager: the window stays with what was typed, and is told
// why. Once the wait is over, the next close writes what was typed, or asks.
TEST_F(AnotherWindowDuringAWaitTest, AWindowWhoseCloseCouldNotBeDoneDuringTheWaitStaysAsTyped) {
    ProgramWindows::StoreOneJob();
    const struct Case {
        const char *name;
        std::function<QWidget *()> openAndType;
        std::function<void(QWidget *)> close;
        std::function<QString(QWidget *)> shown;
        QString typed;
        const char *told;        // what the first close says, besides the wait's file
        std::deque<int> answers; // of the close once the wait is over
        QString stored;          // what that close leaves stored
    } cases[] = {
        {"Edit Prices for Zone Pairs, its Close Window button",
         PricesTyped,
         [](QWidget *w) {
             QTest::mouseClick(static_cast<frmPriceEdits *>(w)->Command1[0], Qt::LeftButton);
         },
         PricesShown,
         "$14.00|1",
         "The prices of this zone pair were not saved.",
         {},
         "14|1050"},
        {"Edit Prices for Zone Pairs, the window manager's close",
         PricesTyped,
         [](QWidget *w) { Typist::WindowManagerClose(w); },
         PricesShown,
         "$14.00|1",
         "The prices of this zone pair were not saved.",
         {},
         "14|1050"},
        {"the job editor, the window manager's close",
         JobTyped,
         [](QWidget *w) { Typist::WindowManagerClose(w); },
         RequesterShown,
         "Pat Q",
         nullptr,
         {Msg::Yes},
         "2345.6|1050"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The stored price is the fixture's again.
        SqliteDb::Open(dataPath + "Prices.kv3")
            ->Exec("UPDATE ZonePriorityPrice SET PriceLevel = 41 WHERE SerialNumber = 41");
        menu->MenuItem(30, 120)->trigger();
        SelRecReport *report = WindowAccess::Instance<SelRecReport>();
        dialogs->prompts.clear();
        dialogs->answers = {Msg::Yes};
        QPointer<QWidget> window;
        QString during;
        bool acted = false, returned = false;
        std::optional<HeldElsewhere> prices;
        prices.emplace(QV_FILE_HOLD_WORKER, dataPath, "Prices.kv3");
        {
            HeldElsewhere held(QV_FILE_HOLD_WORKER, dataPath, "Invoices.kv3", "hold-exclusive");
            // Another window's step during the wait: a timer of no window.
            QTimer person;
            person.setInterval(20);
            QObject::connect(&person, &QTimer::timeout, [&] {
                if (acted || WindowSteps::WaitingWindow() != report)
                    return;
                acted = true;
                window = c.openAndType();
                c.close(window);
                during = window && window->isVisible() ? c.shown(window) : QString();
                held.Release();
            });
            person.start();
            QMetaObject::invokeMethod(
                report,
                [&] {
                    report->Command1[1]->click();
                    returned = true;
                },
                Qt::QueuedConnection);
            EXPECT_TRUE(Typist::Until([&] { return returned; })) << "the step never returned";
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(acted) << "the step never waited";
        EXPECT_EQ(during, c.typed);
        const QStringList told = dialogs->Messages();
        if (c.told)
            EXPECT_EQ(told.filter(c.told).size(), 1) << told.join(" | ").toStdString();
        EXPECT_FALSE(told.filter("Invoices.kv3").isEmpty()) << told.join(" | ").toStdString();
        EXPECT_EQ(PricesStored(), "2345.6|1050");
        EXPECT_TRUE(window && window->isVisible()) << "the window closed during the wait";
        if (window) {
            EXPECT_EQ(c.shown(window), c.typed);
            prices.reset();
            dialogs->answers = c.answers;
            c.close(window);
            EXPECT_TRUE(Typist::Until([&] { return !window; }))
                << "the next close did not close it";
            EXPECT_EQ(PricesStored(), c.stored);
        }
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != menu.get())
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Accounting > Receivables, Preview pressed while the client editor's save
// waits on Clients.kv3, which another workstation lets go as Preview is
// pressed. The preview is no modal loop over the waiting save: the save
// returns once the file is free and the report is shown after it, and its
// Print, with no printer set up, writes the PDF file.
TEST_F(AnotherWindowDuringAWaitTest, AReportsPreviewAskedDuringAWaitShowsAfterItAndPrints) {
    PrintInvoiceModule::ShowPreview = nullptr; // the program's own: the window's modal loop
    Printers::SetListForTests({}, QString());
    sFormUtils::SetPositionStoreFile(programDir.filePath("positions.ini"));
    const QString pdf = dataDir.filePath("Receivables Report.pdf");
    dialogs->texts = {pdf};
    dialogs->answers.assign(100, Msg::Yes);
    menu->MenuItem(30, 120)->trigger();
    QPointer<SelRecReport> report = WindowAccess::Instance<SelRecReport>();
    ASSERT_TRUE(report);
    StartEdit::EditClient(40, 2);
    QPointer<frmEditClient> editor = WindowAccess::Current<frmEditClient>();
    ASSERT_TRUE(editor);
    editor->txtFirmName->setText(editor->txtFirmName->text() + " Inc");

    bool saved = false, printPressed = false;
    std::optional<bool> savedWhenShown;
    // The person at the preview, wherever it shows: Print, then Close
    // should the preview still stand. A timer of no window: it ticks in
    // every loop.
    QTimer person;
    person.setInterval(20);
    QObject::connect(&person, &QTimer::timeout, [&] {
        auto *preview = static_cast<sfrmPPreview *>(ProgramWindows::Shown<sfrmPPreview>());
        if (!preview)
            return;
        if (!savedWhenShown)
            savedWhenShown = saved;
        QTest::mouseClick(preview->Command1[printPressed ? 4 : 3], Qt::LeftButton);
        printPressed = true;
    });
    person.start();
    {
        HeldElsewhere held(QV_FILE_HOLD_WORKER, dataPath, "Clients.kv3", "hold");
        OtherWindowsStep other([&] { return editor && WindowSteps::WaitingWindow() == editor; },
                               [&] {
                                   held.Release();
                                   QTest::mouseClick(report->Command1[1], Qt::LeftButton);
                               });
        Typist::ClickFromTheLoop(editor->cmdAccept, saved);
        EXPECT_TRUE(Typist::Until([&] { return saved && printPressed; }, 60000));
        EXPECT_TRUE(other.Ran()) << "the save never waited";
    }
    EXPECT_TRUE(Typist::Until([] { return !sfrmPPreview::IsLoaded(); }));
    person.stop();
    sFormUtils::SetPositionStoreFile(QString());
    Printers::ClearListForTests();
    ASSERT_TRUE(savedWhenShown.has_value()) << "the report was never shown";
    EXPECT_TRUE(*savedWhenShown) << "the preview stood over the waiting save";
    EXPECT_TRUE(QFileInfo::exists(pdf)) << dialogs->Messages().join(" | ").toStdString();
    EXPECT_EQ(dialogs->Messages().filter("try again"), QStringList()) << "Print was refused";
    EXPECT_EQ(SqliteDb::Open(dataPath + "Clients.kv3")
                  ->Scalar("SELECT FirmName FROM Client WHERE SerialNumber = 40")
                  .ToText(),
              "Acme Legal Services of Springfield Inc");
}

} // namespace
