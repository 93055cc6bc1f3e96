/*
 * Opens the program's windows one after another on known data and hands each to a check of the
 * test's choosing. EveryWindow lists openers with a name, a function that opens the window and,
 * where plain closing will not do, one that ends it; ProgramWindowsTest starts the program and
 * walks that list. Openers that need records call the Store functions first, which write into
 * KVTGlobals::DataPath, so that path has to be set before they run. Each window but the menu is
 * closed and deleted before the next one opens, since several entries open the same form in
 * another state.
 */
#pragma once
// Every window of the program, for the tests that open them all: the layout
// test (offscreen, at three font sizes) and the real-display test (Xvfb with
// a window manager).
//
// A new window is registered with one line in EveryWindow() below: its name
// and how to open it, e.g.
//     {"Dispatch", [] { Dispatch::ShowWindow(); return static_cast<QWidget
//     *>(Dispatch::Instance()); }},
#include "AppFixture.h"
#include "Typist.h"
#include "WindowAccess.h"
#include "WindowLayout.h"
#include "accounting/Markpaid.h"
#include "accounting/SelClientChecksReport.h"
#include "accounting/SelClientsToInvoice.h"
#include "accounting/SelDriversReport.h"
#include "accounting/SelRecReport.h"
#include "accounting/frmEditInvoice.h"
#include "accounting/frmInvoiceList.h"
#include "accounting/frmSelectInvoices.h"
#include "app/DBWatch.h"
#include "app/KVTMenu.h"
#include "app/MainOne.h"
#include "app/frmDatabaseTestBench.h"
#include "app/frmOwnerDat.h"
#include "app/sfrmLiveBac.h"
#include "data/SqliteDb.h"
#include "dispatch/Dispatch.h"
#include "dispatch/frmExternalJobList.h"
#include "dispatch/frmSchedJobs.h"
#include "jobs/EditJob.h"
#include "masterdata/GetAny.h"
#include "masterdata/LookupList.h"
#include "masterdata/PriceListWindow.h"
#include "masterdata/PriceOnePair.h"
#include "masterdata/StartEdit.h"
#include "masterdata/StartEditEditors.h"
#include "masterdata/frmEditClient.h"
#include "masterdata/frmEditDestination.h"
#include "masterdata/frmEditDriver.h"
#include "masterdata/frmEditPriceDefaults.h"
#include "masterdata/frmEditPriority.h"
#include "masterdata/frmEditSalesItem.h"
#include "masterdata/frmEditTaxDefaults.h"
#include "masterdata/frmGetDestination.h"
#include "masterdata/frmPriceEdits.h"
#include "masterdata/frmPriceSheet.h"
#include "platform/Dialogs.h"
#include "platform/EndProgram.h"
#include "platform/Grid.h"
#include "shared/FormUtilsShared.h"
#include "shared/MyMessageBox.h"
#include "shared/WinWaitWin.h"
#include "shared/frmEditText.h"
#include "shared/frmMessageLog.h"
#include "shared/frmReleaseNotes.h"
#include "shared/frmWinWait.h"
#include "shared/sfrmPPreview.h"
#include "shared/sfrmPickDates.h"
#include "shared/sfrmPrinterSetup.h"
#include "shared/sfrmWatchForms.h"
#include "shared/sfrmWebPage.h"
#include "webstatus/frmWSPMain.h"
#include "webstatus/frmWSPStatus.h"
#include <QMessageBox>
#include <functional>
#include <memory>

namespace ProgramWindows {

// The visible top-level window of the class, once opened.
template <class W> QWidget *Shown() {
    // Hidden windows of the class are passed over, so a form that was created but not shown gives
    // null, which the runner reports as not opened. The dynamic_cast matches by type, so no title
    // or object name is needed.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *found = dynamic_cast<W *>(w); found && found->isVisible())
            return found;
    return nullptr;
}
// For windows the openers have to show themselves: shows the widget and gives it back as the
// QWidget an opener returns.
template <class W> QWidget *Show(W *w) {
    w->show();
    return w;
}

// The smallest data the payment windows open on: one client and one unpaid
// invoice of it with one payment made. Stored once.
constexpr int32_t FixtureInvoice = 2026000001;
// Client 40 is the same row StoreOneJob writes, and INSERT OR IGNORE lets whichever runs first
// win, so the two can be used in either order and repeatedly on one data folder. The invoice of
// 1234.50 has one payment of 100, so 1134.50 is still open, and UnPaid is -1, the stored form of
// true.
inline void StoreOneInvoice() {
    const QString folder = KVTGlobals::DataPath;
    SqliteDb::Open(folder + "Clients.kv3")
        ->Execute("INSERT OR IGNORE INTO Client (SerialNumber, FirmName) VALUES (40, ?)",
                  {Value::Text("Acme Legal Services of Springfield")});
    SqliteDb::Open(folder + "Invoices.kv3")
        ->Execute("INSERT OR IGNORE INTO Invoice (SerialNumber, DateTimeInvoiced, ClientNumber, "
                  "Total, UnPaid, Pay1Amt, Pay1Date, Pay1Chk, ChangeNumber) "
                  "VALUES (?, ?, 40, 1234.5, -1, 100, ?, 'CHK 1001', 1)",
                  {Value::Long(FixtureInvoice), Value::Date(DayCount::FromParts(2026, 12, 1, 9)),
                   Value::Date(DayCount::FromParts(2026, 12, 5))});
}

// A stored job as a busy day leaves one: a stop with its contact, and a
// leg with its courier, a percentage rate and a driver amount set by hand;
// the courier has a rate of his own and an address, and the leg's two
// zones have a price. Stored once; the serials stay clear of those the
// counters hand out.
constexpr int32_t FixtureJob = 2026000009;
constexpr int32_t FixtureLegStop = 901; // the tag of the leg's pricing
// The records hang together by number, so a change to one has to be followed through the others.
// Stops 901 and 902 name the destinations 1001 and 2001, whose zones are 41 and 42; that pair is
// ZoneGrid 41, which at priority 1, the job's own, leads to PriceLevel 41 and its price of
// 2345.60.
inline void StoreOneJob() {
    const QString folder = KVTGlobals::DataPath;
    const auto prices = SqliteDb::Open(folder + "Prices.kv3");
    prices->Execute("INSERT OR IGNORE INTO ZoneName (SerialNumber, Name) VALUES "
                    "(41, 'Downtown'), (42, 'Northgate')");
    prices->Execute("INSERT OR IGNORE INTO ZoneGrid (SerialNumber, ZoneA, ZoneB, Active) "
                    "VALUES (41, 42, 41, -1)"); // the larger zone first
    prices->Execute("INSERT OR IGNORE INTO PriceLevel (SerialNumber, Price, RTPrice) "
                    "VALUES (41, 2345.6, 1050)");
    prices->Execute("INSERT OR IGNORE INTO ZonePriorityPrice (SerialNumber, ZoneGrid, Priority, "
                    "PriceLevel) VALUES (41, 41, 1, 41)");
    SqliteDb::Open(folder + "Clients.kv3")
        ->Execute("INSERT OR IGNORE INTO Client (SerialNumber, FirmName) VALUES (40, ?)",
                  {Value::Text("Acme Legal Services of Springfield")});
    SqliteDb::Open(folder + "Drivers.kv3")
        ->Execute("INSERT OR IGNORE INTO Driver (SerialNumber, DriverName, Addr1, City, State, "
                  "Zip, DriverCode, Active, Available) VALUES (5, 'Chidi Okonkwo-Barrington', "
                  "'18 Linden Row', 'Northgate', 'IL', '62702', 'CO', -1, -1)");
    SqliteDb::Open(folder + "Jobs.kv3")
        ->Execute("INSERT OR IGNORE INTO SalesItem (SerialNumber, Name, Description, IsActive, "
                  "IsCredit, IsTaxable, PricingMethod, Rate) VALUES (41, 'Waiting Time', "
                  "'Each quarter hour waited at a stop', -1, 0, 0, 2, 12.5)");
    // Two rates for driver 5: 0.4 for sales item 1, the item of the leg below, and 7.5 for the
    // waiting time, item 41. The driver editor's entry with two rates relies on both.
    SqliteDb::Open(folder + "Drivers.kv3")
        ->Execute("INSERT OR IGNORE INTO DriverRate (SerialNumber, DriverNumber, "
                  "SalesItemNumber, RateType, Rate) VALUES (51, 5, 1, 2, 0.4), "
                  "(52, 5, 41, 1, 7.5)");
    // Stops refer to a destination by IDSequence, not by serial number: 1001 belongs to serial 1
    // with sequence 1, and 2001 to serial 2 with sequence 1.
    SqliteDb::Open(folder + "Dests.kv3")
        ->Execute("INSERT OR IGNORE INTO Destination (Active, SerialNumber, Sequence, IDSequence, "
                  "FullName, Addr1, City, State, Zip, ZoneNumber) VALUES (-1, 1, 1, 1001, "
                  "'Springfield County Courthouse', '200 S 9th St', 'Springfield', 'IL', "
                  "'62701', 41), (-1, 2, 1, 2001, 'Lincoln Library', '326 S 7th St', "
                  "'Springfield', 'IL', '62701', 42)");
    const auto jobs = SqliteDb::Open(folder + "Jobs.kv3");
    // The time of day is the fraction of a day count: .375 is 9:00, .5 is noon, and the arrival at
    // .6 below is 14:24.
    jobs->Execute(
        "INSERT OR IGNORE INTO Job (SerialNumber, ClientNumber, Requestor, CourierNumber, "
        "DateTimeReceived, ReleaseDateTime, UnInvoiced, CashOnDelivery, PriorityNumber) "
        "VALUES (?, 40, 'Pat', 5, 46370.375, 46370.5, -1, 0, 1)",
        {Value::Long(FixtureJob)});
    // The first stop has been reached and has its contact; the second has Null for both, so the
    // job holds a finished and an open stop.
    jobs->Execute("INSERT OR IGNORE INTO JobStop (SerialNumber, JobNumber, DestinationID, "
                  "DateTimeArrived, ContactPerson, SortOrder) VALUES "
                  "(901, ?, 1001, 46370.6, 'Front Desk Receptionist', 1), "
                  "(902, ?, 2001, NULL, NULL, 2)",
                  {Value::Long(FixtureJob), Value::Long(FixtureJob)});
    // The rate of 0.4 on 18.40 would come to 7.36; the driver amount is -103.04 instead, which
    // IsManualDriverAmt marks as set by hand.
    jobs->Execute("INSERT OR IGNORE INTO JobLineItem (SerialNumber, JobNumber, SalesItemNumber, "
                  "Name, Description, PricingMethod, Stop1, Stop2, Rate, Quantity, Amount, "
                  "IsManualPrice, DriverNumber, DriverRate, DriverRateType, DriverAmt, "
                  "IsManualDriverAmt, IsTaxable, IsCredit, SortOrder) VALUES "
                  "(911, ?, 1, 'Service Fee', 'Leg 1', 1, 901, 902, 18.4, 1, 18.4, -1, 5, 0.4, "
                  "2, -103.04, -1, -1, 0, 1)",
                  {Value::Long(FixtureJob)});
}

// The stored job, not yet done: the dispatch board lists it.
inline void StoreOneJobOnTheBoard() {
    StoreOneJob();
    // The update has no condition, so it marks every job in the file. It is a step of its own
    // because StoreOneJob does not set UnDone, and its insert is ignored when the job is already
    // there.
    SqliteDb::Open(KVTGlobals::DataPath + "Jobs.kv3")->Execute("UPDATE Job SET UnDone = 15");
}

// A message as long as the program's longest, on several lines.
inline const QString LongMessage =
    "The Destination was not saved because another workstation changed it meanwhile.\r\n\r\n"
    "Do you want to keep your changes and write them over the other workstation's?";

// The print preview holding a document of a few pages, as a report shows it.
inline sfrmPPreview *PreviewOfADocument() {
    sfrmPPreview *preview = WindowAccess::Instance<sfrmPPreview>();
    PrintDocument &doc = preview->VSPrinter1->Doc();
    doc.SetDocName("Receivables Report");
    // The bars part the text into left, centre and right; the left part is empty here. In the
    // footer %d stands for the page number.
    doc.SetHeader("|Receivables Report|12/14/2026");
    doc.SetFooter("Receivables Report||Page %d");
    doc.StartDoc();
    // Enough rows to run over more than one page. Each call adds one row under the same heading;
    // row 3 reads Client 3, $21.00, $21.00, as both places marked %2 take the same number.
    for (int i = 1; i <= 120; ++i)
        doc.AddTable("<~2.5in|>1in|>1in", "Client|Current|Total",
                     QString("Client %1|$%2.00|$%2.00").arg(i).arg(i * 7));
    doc.EndDoc();
    return preview;
}

inline void CloseJob(QWidget *) {
    // Unloads the form directly instead of closing its widget. The instance is looked up anew, as
    // the job may already be gone, and then nothing is done.
    if (EditJob *job = WindowAccess::Instance<EditJob>())
        job->Form_Unload();
}

inline std::vector<WindowLayout::Opener> EveryWindow(KVTMenu *menu) {
    // The menu stays open through the whole run, so its closer does nothing: later openers trigger
    // its entries, and without a closer the runner would close it. The openers run only when the
    // runner calls them, so those that capture the menu need it alive until then.
    return {
        {"KVTMenu", [menu] { return Show(menu); }, [](QWidget *) {}},
        {"EditJob",
         [] {
             EditJob::Launch(-1, 3, 2);
             return Shown<EditJob>();
         },
         CloseJob},
        {"EditJob with its pricing",
         [] {
             EditJob::Launch(-1, 3, 2);
             WindowAccess::Instance<EditJob>()->cmdShowPricing->click();
             return Shown<EditJob>();
         },
         CloseJob},
        {"EditJob with a stored job",
         [] {
             StoreOneJob();
             EditJob::Launch(FixtureJob, 3, 1);
             // Three rows are the heading and the two stops. The instance is tested first, so a
             // job that did not open fails the expectation instead of being dereferenced in it.
             EXPECT_TRUE(WindowAccess::Instance<EditJob>() &&
                         WindowAccess::Instance<EditJob>()->vsfgStops->Rows() == 3);
             return Shown<EditJob>();
         },
         CloseJob},
        {"EditJob with a stored job and its pricing",
         [] {
             StoreOneJob();
             EditJob::Launch(FixtureJob, 3, 1);
             EXPECT_TRUE(WindowAccess::Instance<EditJob>() &&
                         WindowAccess::Instance<EditJob>()->vsfgLineItem->Rows() == 2);
             WindowAccess::Instance<EditJob>()->cmdShowPricing->click();
             return Shown<EditJob>();
         },
         CloseJob},
        {"EditJob with a rate typed and the job priced",
         [] {
             StoreOneJob();
             EditJob::Launch(FixtureJob, 3, 1);
             EditJob *job = WindowAccess::Instance<EditJob>();
             EXPECT_TRUE(job && job->vsfgLineItem->Rows() == 2);
             job->cmdShowPricing->click();
             // The quantity is 1, so the typed rate is also the amount: 1,234.50 gives $1,234.50.
             EXPECT_TRUE(Typist::IntoCell(job->vsfgLineItem, 1, job->Model.LC.Rate, "1,234.50"));
             EXPECT_EQ(job->vsfgLineItem->TextMatrix(1, job->Model.LC.Amount), "$1,234.50");
             // The leg's price defined meanwhile: its zone pair's first-leg price.
             job->PriceZonePairComplete(FixtureLegStop);
             // The call is given stop 901, where the leg starts. The 2345.6 of PriceLevel 41 takes
             // the place of the typed amount, so a price defined later wins over the one typed.
             EXPECT_EQ(job->vsfgLineItem->TextMatrix(1, job->Model.LC.Amount), "$2,345.60");
             return Shown<EditJob>();
         },
         CloseJob},
        {"EditJob for a scheduled job",
         [] {
             EditJob::Launch(0, frmSchedJobs::FromSchedJobs, 5);
             return Shown<EditJob>();
         },
         CloseJob},
        {"GetAny",
         [] {
             // Table 105 is the client search, the one the menu's client entry opens.
             StartEdit::StartFind(105, 2, 0);
             return Shown<GetAny>();
         }},
        {"frmGetDestination",
         [] {
             frmGetDestination::Launch(nullptr, 0, "Select Destination", "", "", "", "", "", "",
                                       "");
             return Shown<frmGetDestination>();
         }},
        {"frmEditDestination",
         [] {
             frmEditDestination::LaunchNew(nullptr, 0, "", "", "", "", "", "", "");
             return Shown<frmEditDestination>();
         }},
        {"frmEditClient",
         [] {
             StartEdit::NewClient(2, "");
             return Shown<frmEditClient>();
         }},
        {"frmEditDriver",
         [] {
             StartEdit::NewDriver("");
             return Shown<frmEditDriver>();
         }},
        {"frmEditDriver with two rates",
         [] {
             // Driver 5 and his two rates have to be stored before the editor is opened on him.
             StoreOneJob();
             StartEdit::EditDriver(5);
             return Shown<frmEditDriver>();
         }},
        {"frmEditSalesItem",
         [] {
             StartEdit::NewSalesItem(false, 2, "", "");
             return Shown<frmEditSalesItem>();
         }},
        {"frmEditPriceDefaults",
         [] {
             frmEditPriceDefaults::ShowWindow();
             return Shown<frmEditPriceDefaults>();
         }},
        {"frmEditTaxDefaults",
         [] {
             frmEditTaxDefaults::ShowWindow();
             return Shown<frmEditTaxDefaults>();
         }},
        {"frmEditPriority",
         [] {
             frmEditPriority::ShowWindow();
             return Shown<frmEditPriority>();
         }},
        {"frmEditPriority with a priority added",
         [] {
             frmEditPriority::ShowWindow();
             auto *w = static_cast<frmEditPriority *>(Shown<frmEditPriority>());
             w->Command1[2]->click();
             // The added row is the last one of the grid, hence Rows() - 1; a name is typed into
             // column 2 to have an edited row in the window.
             EXPECT_TRUE(
                 Typist::IntoCell(w->vsFlexGrid1, w->vsFlexGrid1->Rows() - 1, 2, "Overnight Rush"));
             return static_cast<QWidget *>(w);
         }},
        {"frmZoneNames",
         [] {
             frmZoneNames::ShowWindow();
             return Shown<frmZoneNames>();
         }},
        {"frmZoneNames with a zone added",
         [] {
             frmZoneNames::ShowWindow();
             frmZoneNames *w = WindowAccess::Instance<frmZoneNames>();
             w->Command1[0]->click();
             EXPECT_TRUE(
                 Typist::IntoCell(w->vsFlexGrid1, w->vsFlexGrid1->Rows() - 1, 2, "Lincolnshire"));
             return Shown<frmZoneNames>();
         }},
        {"frmPriceLevel",
         [] {
             frmPriceLevel::ShowWindow();
             return Shown<frmPriceLevel>();
         }},
        {"frmPriceSheet",
         [] {
             frmPriceSheet::ShowWindow();
             return Shown<frmPriceSheet>();
         }},
        {"frmPriceEdits",
         [] {
             frmPriceEdits::Launch();
             return Shown<frmPriceEdits>();
         }},
        {"PriceOnePair",
         [] {
             PriceOnePair::Launch(1, 2, 1, 0);
             return Shown<PriceOnePair>();
         }},
        {"DBWatch",
         [] {
             DBWatch::ShowWindow();
             return Shown<DBWatch>();
         }},
        {"frmDatabaseTestBench",
         [] {
             frmDatabaseTestBench::ShowWindow();
             return Shown<frmDatabaseTestBench>();
         }},
        {"sfrmLiveBac",
         [] {
             sfrmLiveBac::ShowWindow();
             return Shown<sfrmLiveBac>();
         }},
        {"frmOwnerDat",
         [] {
             StartEdit::StartEditOwnerData();
             return Shown<frmOwnerDat>();
         }},
        {"frmMessageLog", [] { return Show(WindowAccess::Instance<frmMessageLog>()); }},
        {"sfrmPPreview", [] { return Show(WindowAccess::Instance<sfrmPPreview>()); }},
        {"sfrmPPreview with a document", [] { return Show(PreviewOfADocument()); }},
        {"sfrmPickDates", [] { return Show(WindowAccess::Instance<sfrmPickDates>()); }},
        {"sfrmPrinterSetup", [] { return Show(new sfrmPrinterSetup()); }},
        {"frmWSPMain",
         [] {
             frmWSPMain::ShowWindow();
             return Shown<frmWSPMain>();
         }},
        {"Dispatch",
         [menu] {
             // Opened through the menu entry, so the wiring of the menu is used as well. The
             // window is taken from Instance, so unlike with Shown its visibility is not asked
             // here.
             menu->MenuItem(10, 50)->trigger();
             return static_cast<QWidget *>(WindowAccess::Instance<Dispatch>());
         }},
        {"frmSchedJobs",
         [menu] {
             menu->MenuItem(10, 43)->trigger();
             return static_cast<QWidget *>(WindowAccess::Instance<frmSchedJobs>());
         }},
        {"frmExternalJobList",
         [menu] {
             menu->MenuItem(10, 55)->trigger();
             return static_cast<QWidget *>(WindowAccess::Instance<frmExternalJobList>());
         }},
        {"SelClientsToInvoice",
         [] {
             SelClientsToInvoice::ShowWindow();
             return static_cast<QWidget *>(WindowAccess::Instance<SelClientsToInvoice>());
         }},
        {"SelDriversReport",
         [] {
             SelDriversReport::ShowWindow();
             return static_cast<QWidget *>(WindowAccess::Instance<SelDriversReport>());
         }},
        {"SelClientChecksReport",
         [] {
             SelClientChecksReport::ShowWindow();
             return static_cast<QWidget *>(WindowAccess::Instance<SelClientChecksReport>());
         }},
        {"SelRecReport for the Review Jobs Report",
         [] {
             SelRecReport::StartClientReportSelection(3);
             return static_cast<QWidget *>(WindowAccess::Instance<SelRecReport>());
         }},
        {"SelRecReport",
         [menu] {
             menu->MenuItem(30, 120)->trigger();
             return static_cast<QWidget *>(WindowAccess::Instance<SelRecReport>());
         }},
        {"frmReleaseNotes", [] { return Show(new frmReleaseNotes()); }},
        {"frmEditText", [] { return Show(new frmEditText()); }},
        {"frmSelectInvoices",
         [] {
             frmSelectInvoices::ShowWindow();
             return Shown<frmSelectInvoices>();
         }},
        // Shared boxes, wait windows, diagnostics and the payment windows.
        {"QtDialogs message box",
         [] {
             // The box is prepared and shown but not run with exec(), which would hold up the test
             // until someone answers. It deletes itself when the runner closes it.
             auto *box = new QMessageBox();
             box->setAttribute(Qt::WA_DeleteOnClose);
             QtDialogs::Prepare(*box, LongMessage, Msg::YesNoCancel | Msg::Question,
                                QString::fromLatin1(ProductName));
             return Show(box);
         }},
        {"MyMessageBox",
         [] {
             auto *box = new MyMessageBox();
             box->setAttribute(Qt::WA_DeleteOnClose);
             box->Prepare(LongMessage);
             return Show(box);
         }},
        {"WinWaitWin",
         [] {
             // The wait window is ended with CloseWaitWindow, the counterpart of the call that
             // shows it, not with a plain close.
             FormUtilsShared::ShowWaitWindow("Retrieving Unpaid Invoices Number Found: 1500");
             return static_cast<QWidget *>(WinWaitWin::Instance(false));
         },
         [](QWidget *) { FormUtilsShared::CloseWaitWindow(); }},
        {"frmWinWait",
         [] {
             // Begin and done() belong together, so the closer calls done() on the window instead
             // of closing it.
             frmWinWait::Instance()->Begin("Updating Database to Version 3.3a", true, true);
             frmWinWait::Instance()->UpdateStatus("Converting table JobLineItem");
             return static_cast<QWidget *>(frmWinWait::Instance());
         },
         [](QWidget *w) { static_cast<frmWinWait *>(w)->done(); }},
        {"sfrmWatchForms",
         [] {
             auto *w = new sfrmWatchForms();
             // The timer's handler is called by hand, so its work is done before the check without
             // waiting for a tick.
             w->Timer1_Timer();
             return Show(w);
         }},
        {"sfrmWebPage", [] { return Show(WindowAccess::Instance<sfrmWebPage>()); }},
        {"frmWSPStatus",
         [] {
             frmWSPStatus::ShowAlert(WspMonitor::AlertText("12/14/2026 9:45:00 AM"));
             return static_cast<QWidget *>(WindowAccess::Current<frmWSPStatus>());
         }},
        {"Markpaid",
         [menu] {
             // The invoice has to be there before the entry is triggered. The grid then has the
             // heading and that one invoice.
             StoreOneInvoice();
             menu->MenuItem(30, 30)->trigger();
             EXPECT_TRUE(WindowAccess::Current<Markpaid>() &&
                         WindowAccess::Current<Markpaid>()->vsFlexGrid1->Rows() == 2);
             return static_cast<QWidget *>(WindowAccess::Current<Markpaid>());
         }},
        {"frmInvoiceList",
         [] {
             StoreOneInvoice();
             // Blank texts and -1 for both numbers leave the stored invoice in the list: the
             // heading and one row.
             frmInvoiceList::Launch("", "", "", "", -1, -1);
             EXPECT_TRUE(WindowAccess::Current<frmInvoiceList>() &&
                         WindowAccess::Current<frmInvoiceList>()->vsfgInvoices->Rows() == 2);
             return static_cast<QWidget *>(WindowAccess::Current<frmInvoiceList>());
         }},
        {"frmEditInvoice",
         [] {
             StoreOneInvoice();
             frmEditInvoice::Launch(FixtureInvoice);
             return static_cast<QWidget *>(WindowAccess::Current<frmEditInvoice>());
         }},
    };
}

// The program started on a working data folder, and every window of it
// opened in turn.
struct ProgramWindowsTest : AppFolderTest {
    std::unique_ptr<KVTMenu> menu;
    // Windows still open after a failed opener are closed here. The menu is left out of the loop
    // and goes last, after the deferred deletions, so the other windows do not outlive it.
    void TearDown() override {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != menu.get())
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        menu.reset();
        AppFolderTest::TearDown();
    }

    // Writes the settings, starts the program through MainOne and then wires the editor hooks. The
    // order matters: the settings file has to be in place when Main runs, and openers such as the
    // one for a new client call the hooks.
    void StartProgram(const QStringList &settings = {}) {
        WriteSettings(QStringList{"StationNumber=7", "DataPath=" + dataPath} + settings);
        dialogs->answers = {Msg::Yes};
        {
            // Lives only to the end of this block, so it covers the start and the first timer
            // call, not a message box that an opener shows later.
            MessageBoxAnswerer about;
            menu.reset(MainOne::Main());
            // The menu's timer handler is run by hand, as no event loop delivers its tick here.
            menu->Timer1_Timer();
        }
        StartEdit::WireEditors();
    }

    using Check = std::function<QStringList(const QString &, QWidget *)>;

    // Starts the program (with these lines added to its settings file),
    // opens every window in turn and gathers the faults Check finds in each.
    QStringList ProblemsOfEveryWindow(const Check &check, const QStringList &settings = {}) {
        return ProblemsOfWindows({}, check, settings);
    }

    // The same for the windows of the openers named (every one when none is).
    QStringList ProblemsOfWindows(const QStringList &names, const Check &check,
                                  const QStringList &settings = {}) {
        StartProgram(settings);
        // A name is struck off when its entry is found, even if its window then fails to open, so
        // what is left names no registered window. With GetAny and a misspelt name asked for,
        // GetAny is checked and the misspelt one is reported.
        QStringList problems, unopened = names;
        for (const WindowLayout::Opener &o : EveryWindow(menu.get())) {
            if (!names.isEmpty() && !names.contains(QString::fromLatin1(o.name)))
                continue;
            unopened.removeAll(QString::fromLatin1(o.name));
            QWidget *w = nullptr;
            SCOPED_TRACE(o.name);
            // An exception from one opener is recorded as a failure and the walk goes on, so one
            // broken window does not hide the faults of the others.
            try {
                w = o.open();
            } catch (const std::exception &e) {
                ADD_FAILURE() << o.name << " did not open: " << e.what();
                continue;
            }
            if (!w) {
                ADD_FAILURE() << o.name << " did not open";
                continue;
            }
            // The check gets the window while it is open. Its faults are only gathered and
            // returned, not reported as failures here, so the calling test has to judge them.
            problems << check(o.name, w);
            if (o.close)
                o.close(w);
            else
                w->close();
            // Closed windows are deleted before the next opener runs, or an entry for the same
            // class could get the old instance back with its state.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        for (const QString &name : unopened)
            ADD_FAILURE() << "no window is registered as " << name.toStdString();
        return problems;
    }
};

} // namespace ProgramWindows
