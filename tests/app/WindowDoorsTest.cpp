// One door per window: code outside a window reaches it only through the
// window's own operations (its openers, its re-shows, the call-backs of
// other windows), and each of them asks one gate. Called from another
// window's step while a step of the window waits, or while the window is
// taken for a caller (being opened, loaded or shown modally), the call
// does not run inside: it is carried out once that step or taker has
// ended, on the window it was aimed at (opened anew where the step closed
// it), or the person is told in plain words what was not done. No call
// freezes the program.
#include "ProgramWindows.h"
#include "Typist.h"
#include "WindowAccess.h"
#include "accounting/ClientSelectionPanel.h"
#include "accounting/RecordPayments.h"
#include "dispatch/DispatchBoardRows.h"
#include "masterdata/LookupQueries.h"
#include "platform/WindowSteps.h"
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QPlainTextEdit>
#include <QPointer>
#include <functional>
#include <optional>
#include <thread>
#include <typeindex>

namespace {

constexpr int32_t SecondInvoice = 2026000002;
constexpr int32_t SavedScheduledJob = 77;

using ProgramWindows::Shown;

template <class W> std::function<QWidget *()> OpenedBy(void (*open)()) {
    return [open] {
        open();
        return Shown<W>();
    };
}

// A window reached from outside, and one of the calls other code makes
// into it.
struct Door {
    const char *name;
    // Opens the window as the program does; the window opened.
    std::function<QWidget *()> open;
    // The call, as another window's step makes it.
    std::function<void()> call;
    // Whether the call has been carried out on the window. None for a
    // re-show: the window is hidden before the call, and the call is
    // carried out once a window of its kind shows again.
    std::function<bool()> took;
    // Once the window's own step has closed it, the call has nothing left
    // to do and nothing to tell (a row of a closed list).
    bool nothingToDoOnceClosed = false;
    // For a window shown for its caller until it is answered: that caller's
    // answer, given once the door has opened, after which the call is
    // carried out.
    std::function<void()> answeredByItsCaller = {};
};

// A window opened, and shown again, by the same operation.
template <class W> Door ShownAgain(const char *name, void (*show)()) {
    return {name, OpenedBy<W>(show), show, {}};
}

// How the window's door is shut while the call is made.
enum class Shut { StepWaits, Taken, StepWaitsAndClosesTheWindow };

const char *NameOf(Shut s) {
    switch (s) {
    case Shut::StepWaits:
        return "while a step of the window waits";
    case Shut::Taken:
        return "while the window is taken for a caller";
    case Shut::StepWaitsAndClosesTheWindow:
        return "while a step of the window waits that closes it";
    }
    return "";
}

struct WindowDoorsTest : ProgramWindows::ProgramWindowsTest {
    void SetUp() override {
        ProgramWindows::ProgramWindowsTest::SetUp();
        StartProgram();
        ProgramWindows::StoreOneInvoice();
        ProgramWindows::StoreOneJob();
        SqliteDb::Open(dataPath + "Invoices.kv3")
            ->Execute("INSERT INTO Invoice (SerialNumber, DateTimeInvoiced, ClientNumber, Total, "
                      "UnPaid, ChangeNumber) VALUES (?, ?, 40, 40, -1, 1)",
                      {Value::Long(SecondInvoice), Value::Date(DayCount::FromParts(2026, 12, 2))});
        // The job not yet done, so that it is on the board.
        SqliteDb::Open(dataPath + "Jobs.kv3")
            ->Execute("UPDATE Job SET UnDone = 1 WHERE SerialNumber = ?",
                      {Value::Long(ProgramWindows::FixtureJob)});
    }
    void CloseAll() {
        // The job editor closes without asking about a job left unsaved.
        ProgramWindows::CloseJob(nullptr);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != menu.get())
                w->close();
        // The shared windows only hide on close; the next case starts
        // without them.
        frmMessageLog::Unload();
        sfrmPPreview::Unload();
        sfrmWebPage::Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// The main menu, the window a list's Print is shown for.
QWidget *Menu() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *menu = qobject_cast<KVTMenu *>(w))
            return menu;
    return nullptr;
}

// A local help page of the data folder, written when first asked for.
QString HelpPage(const QString &name) {
    const QString path = KVTGlobals::DataPath + name;
    QFile page(path);
    if (!page.exists() && page.open(QIODevice::WriteOnly))
        page.write(("<html><body><h1>" + name + "</h1></body></html>").toUtf8());
    return path;
}

// A document of one line, as a list's Print lays it out.
std::function<void(PrintDocument &)> OneLine(const QString &name) {
    return [name](PrintDocument &doc) {
        doc.SetDocName(name);
        doc.StartDoc();
        doc.Paragraph(name);
        doc.EndDoc();
    };
}

// Whether a row of the grid holds Text in column Col.
bool HasRow(const Grid *g, int col, const QString &text) {
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        if (g->TextMatrix(r, col) == text)
            return true;
    return false;
}

std::vector<Door> Doors() {
    using A = WindowAccess;
    const auto clientPicked = [](int16_t caller) {
        return [caller] { StartEdit::ReportSelector(caller).SetFirstName(QStringLiteral("Acme")); };
    };
    return {
        ShownAgain<SelClientsToInvoice>("invoicing's client selection, shown again",
                                        &SelClientsToInvoice::ShowWindow),
        {"invoicing's client selection, given a client picked in the search",
         OpenedBy<SelClientsToInvoice>(&SelClientsToInvoice::ShowWindow), clientPicked(8),
         [] {
             auto *w = A::Instance<SelClientsToInvoice>();
             return w && w->Panel->Text1[0]->text() == "Acme";
         }},
        ShownAgain<frmSelectInvoices>("Edit Payments' selection, shown again",
                                      &frmSelectInvoices::ShowWindow),
        {"Edit Payments' selection, given a client picked in the search",
         OpenedBy<frmSelectInvoices>(&frmSelectInvoices::ShowWindow), clientPicked(14),
         [] {
             auto *w = A::Current<frmSelectInvoices>();
             return w && w->txtFirstClientName->text() == "Acme";
         }},
        {"the invoice list, opened on another filter",
         [] {
             frmInvoiceList::Launch("", "", "", "", -1, -1);
             return Shown<frmInvoiceList>();
         },
         [] { frmInvoiceList::LaunchLikeName("Ac", "", ""); },
         {}},
        {"the payment editor, opened on another invoice",
         [] {
             frmEditInvoice::Launch(ProgramWindows::FixtureInvoice);
             return Shown<frmEditInvoice>();
         },
         [] { frmEditInvoice::Launch(SecondInvoice); },
         [] {
             auto *w = A::Current<frmEditInvoice>();
             return w && w->isVisible() &&
                    w->lblInvoiceNumber->text() == QString::number(SecondInvoice);
         }},
        {"Record Payments, read again from the main menu",
         [] {
             KVTGeneral::RecordPayments(1);
             return Shown<Markpaid>();
         },
         [] { KVTGeneral::RecordPayments(1); },
         {}},
        ShownAgain<SelClientChecksReport>("the client checks report's selection, shown again",
                                          &SelClientChecksReport::ShowWindow),
        {"the client checks report's selection, given a client picked in the search",
         OpenedBy<SelClientChecksReport>(&SelClientChecksReport::ShowWindow), clientPicked(13),
         [] {
             auto *w = A::Instance<SelClientChecksReport>();
             return w && w->Panel->Text1[0]->text() == "Acme";
         }},
        {"the client reports' selection, asked for another report",
         [] {
             SelRecReport::StartClientReportSelection(1);
             return Shown<SelRecReport>();
         },
         [] { SelRecReport::StartClientReportSelection(2); },
         [] {
             auto *w = A::Instance<SelRecReport>();
             return w && w->isVisible() && w->HoldWhichReport->text() == "2";
         }},
        {"the client reports' selection, given a client picked in the search",
         [] {
             SelRecReport::StartClientReportSelection(1);
             return Shown<SelRecReport>();
         },
         clientPicked(10),
         [] {
             auto *w = A::Instance<SelRecReport>();
             return w && w->Panel->Text1[0]->text() == "Acme";
         }},
        ShownAgain<SelDriversReport>("the driver report's selection, shown again",
                                     &SelDriversReport::ShowWindow),
        {"the driver report's selection, given a driver picked in the search",
         OpenedBy<SelDriversReport>(&SelDriversReport::ShowWindow),
         [] { StartEdit::ReportSelector(9).SetFirstName(QStringLiteral("Zed Jr")); },
         [] {
             auto *w = A::Instance<SelDriversReport>();
             return w && w->txtFirstDriver->text() == "Zed Jr";
         }},
        ShownAgain<frmWSPMain>("Web Services Package Central, shown again",
                               &frmWSPMain::ShowWindow),
        {"Web Services Package Central, brought to the front",
         OpenedBy<frmWSPMain>(&frmWSPMain::ShowWindow),
         &frmWSPMain::BringToFront,
         {}},
        {"the web status alert, given a new alert",
         [] {
             frmWSPStatus::ShowAlert(QStringLiteral("The first alert"));
             return Shown<frmWSPStatus>();
         },
         [] { frmWSPStatus::ShowAlert(QStringLiteral("The second alert")); },
         [] {
             auto *w = A::Current<frmWSPStatus>();
             return w && w->isVisible() && w->lblStatus->text() == "The second alert";
         }},
        ShownAgain<DBWatch>("the database watchlist, shown again", &DBWatch::ShowWindow),
        ShownAgain<frmDatabaseTestBench>("the locks test bench, shown again",
                                         &frmDatabaseTestBench::ShowWindow),
        ShownAgain<frmSchedJobs>("the scheduled jobs list, read again from the main menu",
                                 &frmSchedJobs::LoadJobs),
        {"the scheduled jobs list, told of a job its editor saved",
         OpenedBy<frmSchedJobs>(&frmSchedJobs::LoadJobs),
         [] {
             frmSchedJobs::UpdateJob(true, SavedScheduledJob, QStringLiteral("Saturdays"), true);
         },
         [] {
             auto *w = A::Instance<frmSchedJobs>();
             return w && HasRow(w->vsfgJobs, frmSchedJobs::ColReference, "Saturdays");
         },
         true},
        {"the price of one zone pair, asked for another pair",
         [] {
             PriceOnePair::Launch(41, 41, 1, 0);
             return Shown<PriceOnePair>();
         },
         [] { PriceOnePair::Launch(42, 41, 1, 0); },
         [] {
             auto *w = A::Instance<PriceOnePair>();
             return w && w->isVisible() && w->Label1[1]->text() == "Zone A: Northgate";
         }},
        ShownAgain<frmPriceEdits>("the price edits, shown again", &frmPriceEdits::Launch),
        ShownAgain<frmPriceSheet>("the price sheet, shown again", &frmPriceSheet::ShowWindow),
        ShownAgain<frmEditPriority>("the priorities, shown again", &frmEditPriority::ShowWindow),
        ShownAgain<frmZoneNames>("the zone names, shown again", &frmZoneNames::ShowWindow),
        ShownAgain<frmPriceLevel>("the price levels, shown again", &frmPriceLevel::ShowWindow),
        {"Get Destination, asked for by another caller",
         [] {
             frmGetDestination::Launch(nullptr, 0, "Select Destination To Add", "", "", "", "", "",
                                       "", "");
             return Shown<frmGetDestination>();
         },
         [] {
             frmGetDestination::Launch(nullptr, 0, "Select the Destination", "", "", "", "", "", "",
                                       "");
         },
         [] {
             auto *w = A::Instance<frmGetDestination>();
             return w && w->isVisible() && w->lblHeading->text() == "Select the Destination";
         }},
        {"the destination editor, asked for a stored destination",
         [] {
             frmEditDestination::LaunchNew(nullptr, 0, "", "", "", "", "", "", "");
             return Shown<frmEditDestination>();
         },
         [] { frmEditDestination::Launch(nullptr, 0, 1001); },
         [] {
             auto *w = A::Instance<frmEditDestination>();
             return w && w->isVisible() && w->windowTitle() == "Edit Destination";
         }},
        {"the date picker, asked for another range",
         [] {
             sfrmPickDates::AskForRange("Select the first range", "", "");
             return Shown<sfrmPickDates>();
         },
         [] { sfrmPickDates::AskForRange("Select the second range", "", ""); },
         [] {
             auto *w = A::Instance<sfrmPickDates>();
             return w && w->isVisible() && w->Label2->text() == "Select the second range";
         },
         false,
         [] {
             auto *w = A::Instance<sfrmPickDates>();
             if (w && w->isVisible() && w->Label2->text() == "Select the first range")
                 QTest::mouseClick(w->Command1[1], Qt::LeftButton);
         }},
        {"the print preview, asked for another list's print",
         [] {
             sfrmPPreview::ShowDocument(Menu(), "the first list", OneLine("First List"));
             return Shown<sfrmPPreview>();
         },
         [] { sfrmPPreview::ShowDocument(Menu(), "the second list", OneLine("Second List")); },
         [] {
             auto *w = A::Instance<sfrmPPreview>();
             return w->isVisible() && w->VSPrinter1->Doc().DocName() == "Second List";
         }},
        ShownAgain<frmMessageLog>("the message log, shown again", &frmMessageLog::ShowWindow),
        {"the message log, given an entry", OpenedBy<frmMessageLog>(&frmMessageLog::ShowWindow),
         [] { frmMessageLog::Log("Clients.kv3 was held by another workstation", false); },
         [] {
             return !A::Instance<frmMessageLog>()
                         ->theMessages->findItems("Clients.kv3 was held", Qt::MatchContains)
                         .isEmpty();
         }},
        {"the web page, asked for another page",
         [] {
             sfrmWebPage::Open(HelpPage("first.html"));
             return Shown<sfrmWebPage>();
         },
         [] { sfrmWebPage::Open(HelpPage("second.html")); },
         [] {
             auto *w = A::Instance<sfrmWebPage>();
             return w->isVisible() &&
                    w->WebBrowser1->source().toLocalFile() == HelpPage("second.html");
         }},
        {"the client editor, asked for a stored client",
         OpenedBy<frmEditClient>([] { frmEditClient::New(2, ""); }),
         [] { frmEditClient::Edit(40, 2); },
         [] {
             auto *w = A::Current<frmEditClient>();
             return w && w->isVisible() &&
                    w->txtFirmName->text() == "Acme Legal Services of Springfield";
         }},
        {"the driver editor, asked for a stored driver",
         OpenedBy<frmEditDriver>([] { frmEditDriver::New(""); }), [] { frmEditDriver::Edit(5); },
         [] {
             auto *w = A::Current<frmEditDriver>();
             return w && w->isVisible() && w->txtName->text() == "Chidi Okonkwo-Barrington";
         }},
        {"the driver editor, given another driver's rates",
         OpenedBy<frmEditDriver>([] { frmEditDriver::New(""); }),
         [] { frmEditDriver::CopyRateTableToOpen(5); },
         [] {
             auto *w = A::Current<frmEditDriver>();
             return w && w->vsfgRate->Rows() > w->vsfgRate->FixedRows();
         }},
        {"the driver editor, given a sales item's rate",
         OpenedBy<frmEditDriver>([] { frmEditDriver::New(""); }),
         [] { frmEditDriver::AddSalesItemToOpen(41, 1, Currency::FromDouble(7.5)); },
         [] {
             auto *w = A::Current<frmEditDriver>();
             return w && w->vsfgRate->Rows() > w->vsfgRate->FixedRows();
         }},
        {"the sales item editor, asked for a stored item",
         OpenedBy<frmEditSalesItem>([] { frmEditSalesItem::New(false, 2, "", ""); }),
         [] { frmEditSalesItem::Edit(41, 2); },
         [] {
             auto *w = A::Current<frmEditSalesItem>();
             return w && w->isVisible() && w->txtName->text() == "Waiting Time";
         }},
        ShownAgain<frmEditPriceDefaults>("the job default sales items, shown again",
                                         &frmEditPriceDefaults::ShowWindow),
        {"the job default sales items, given a sales item",
         OpenedBy<frmEditPriceDefaults>(&frmEditPriceDefaults::ShowWindow),
         [] {
             frmEditPriceDefaults::AddSalesItemToOpen("Waiting Time",
                                                      "Each quarter hour waited at a stop", 41);
         },
         [] {
             auto *w = A::Current<frmEditPriceDefaults>();
             if (!w)
                 return false;
             const Grid *g = w->vsfgSalesItemDefaults;
             for (int r = g->FixedRows(); r < g->Rows(); ++r)
                 for (int c = 0; c < g->Cols(); ++c)
                     if (g->TextMatrix(r, c) == "Waiting Time")
                         return true;
             return false;
         }},
        ShownAgain<frmEditTaxDefaults>("the tax defaults, shown again",
                                       &frmEditTaxDefaults::ShowWindow),
        {"the search, asked for by another caller", OpenedBy<GetAny>([] {
             GetAny::Find({105, 2, 0});
         }),
         [] {
             GetAny::Find({105, 4, 0});
         },
         [] {
             auto *w = A::Instance<GetAny>();
             return w && w->isVisible() && w->CurrentRequest().FromWhere == 4;
         }},
        ShownAgain<Dispatch>("the board, asked for from the main menu", &Dispatch::OpenFromMenu),
        {"the board, given a job its editor saved", OpenedBy<Dispatch>(&Dispatch::OpenFromMenu),
         [] {
             Dispatch::UpdateOpenBoard(ProgramWindows::FixtureJob, 1, 1, 46370.5, 5, true,
                                       "Call the front desk");
         },
         [] {
             auto *w = A::Instance<Dispatch>();
             return w && HasRow(w->vsfgJobs, DispatchBoardRows::ColSpecialInst, "Call the front desk");
         },
         true},
        ShownAgain<frmExternalJobList>("the web-entered jobs, asked for from the main menu",
                                       &frmExternalJobList::ShowList),
        ShownAgain<frmOwnerDat>("the Licensee Data, asked for from the main menu",
                                &StartEdit::StartEditOwnerData),
        {"the job editor, asked for another job",
         OpenedBy<EditJob>([] { EditJob::Launch(-1, 3, 2); }),
         [] { EditJob::Launch(ProgramWindows::FixtureJob, 3, 1); },
         [] {
             auto *w = A::Instance<EditJob>();
             return w && w->isVisible() && w->txtRequester->text() == "Pat";
         }},
        {"the job editor, given a client picked in the search",
         OpenedBy<EditJob>([] { EditJob::Launch(-1, 3, 2); }),
         [] {
             EditJob::AnswerOpen("The client chosen was not put into the job",
                                 [](EditJob *w) { w->SetClient(40); });
         },
         [] {
             auto *w = A::Instance<EditJob>();
             return w && w->txtClient->toPlainText().contains("Acme");
         }},
        {"the lookup list, filled for another lookup",
         [] {
             LookupList::LoadJobs(LookupQueries::ByDateReleased(46000, 47000).Selection,
                                  "The first lookup");
             return Shown<LookupList>();
         },
         [] {
             LookupList::LoadJobs(LookupQueries::ByDateReleased(46000, 47000).Selection,
                                  "The second lookup");
         },
         [] {
             auto *w = A::Current<LookupList>();
             return w && w->isVisible() && w->windowTitle() == "The second lookup";
         }},
        ShownAgain<sfrmLiveBac>("LiveBac Central, shown again", &sfrmLiveBac::ShowWindow),
    };
}

TEST_F(WindowDoorsTest, ACallIntoAWindowWhoseDoorIsShutIsCarriedOutAfterOrTold) {
    for (const Shut shut : {Shut::StepWaits, Shut::Taken, Shut::StepWaitsAndClosesTheWindow}) {
        for (const Door &door : Doors()) {
            SCOPED_TRACE(std::string(door.name) + ", " + NameOf(shut));
            QPointer<QWidget> window = door.open();
            ASSERT_TRUE(window) << "did not open";
            const std::type_index kind(typeid(*window.data()));
            // For a re-show: a window of its kind shows, the one shown
            // again or one opened anew.
            const auto took = [&] {
                if (door.took)
                    return door.took();
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (w->isVisible() && std::type_index(typeid(*w)) == kind)
                        return true;
                return false;
            };
            if (!door.took)
                window->hide();
            ASSERT_FALSE(took()) << "the call would change nothing";
            dialogs->prompts.clear();
            bool returned = false, inside = false;
            {
                std::optional<WindowSteps::Running> step;
                std::optional<WindowSteps::Waiting> wait;
                std::optional<WindowSteps::Taken> taken;
                if (shut == Shut::Taken) {
                    taken.emplace(window.data());
                } else {
                    step.emplace(window.data());
                    wait.emplace();
                }
                // Another window's step: an event delivered to the main menu.
                QMetaObject::invokeMethod(
                    menu.get(),
                    [&] {
                        door.call();
                        returned = true;
                    },
                    Qt::QueuedConnection);
                EXPECT_TRUE(Typist::Until([&] { return returned; })) << "the call froze";
                inside = took();
                if (shut == Shut::StepWaitsAndClosesTheWindow) {
                    window->close();
                    delete window.data();
                }
            }
            EXPECT_FALSE(inside) << "the call ran inside the window's step";
            if (door.answeredByItsCaller) {
                Typist::Settle();
                door.answeredByItsCaller();
            }
            if (shut == Shut::StepWaitsAndClosesTheWindow && door.nothingToDoOnceClosed) {
                Typist::Settle();
            } else {
                EXPECT_TRUE(Typist::Until([&] { return took() || !dialogs->Messages().isEmpty(); }))
                    << "the call was dropped without a word";
            }
            CloseAll();
        }
    }
}

// The date picker shown for one caller (All Jobs for Date Range, not yet
// answered) is that caller's: a range asked for meanwhile by another
// window's step (a client's jobs for a range) is shown once the first is
// answered, never in its place.
TEST_F(WindowDoorsTest, TheDatePickerShownForOneCallerIsNotTakenOverByAnother) {
    using A = WindowAccess;
    sfrmPickDates::AskForRange("Select the range for all jobs", "", "");
    QPointer<sfrmPickDates> first = static_cast<sfrmPickDates *>(Shown<sfrmPickDates>());
    ASSERT_TRUE(first);
    std::optional<bool> secondAccepted;
    bool returned = false;
    QMetaObject::invokeMethod(
        menu.get(),
        [&] {
            sfrmPickDates::PickRange("Select the range for the client's jobs",
                                     [&](bool accepted, double, double) {
                                         secondAccepted = accepted;
                                     });
            returned = true;
        },
        Qt::QueuedConnection);
    // A picker shown modally in place of the first would not return here.
    QTimer rescue;
    bool tookOver = false;
    QObject::connect(&rescue, &QTimer::timeout, [&] {
        auto *w = A::Instance<sfrmPickDates>();
        if (!returned && w && w->isModal() && w->isVisible()) {
            tookOver = true;
            w->Command1[1]->click();
        }
    });
    rescue.start(50);
    ASSERT_TRUE(Typist::Until([&] { return returned; }));
    EXPECT_FALSE(tookOver) << "the second request took the picker over";
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Label2->text(), "Select the range for all jobs");
    EXPECT_FALSE(secondAccepted.has_value());
    // The first caller's answer; then the second request shows.
    rescue.stop();
    QTest::mouseClick(first->Command1[1], Qt::LeftButton);
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *w = A::Instance<sfrmPickDates>();
        if (w && w->isVisible() && w->Label2->text() == "Select the range for the client's jobs")
            w->Command1[1]->click();
    });
    answer.start(50);
    EXPECT_TRUE(Typist::Until([&] { return secondAccepted.has_value(); }))
        << "the second request was dropped";
}

// While a step of a window waits for a held file, another window's step
// starts no modal loop over it (a box, an input box, a file choice, the
// date picker, a report's or the invoices' print preview, a popup menu):
// the waiting step could not return until that was answered. What only
// tells shows by itself, a modal window asked for shows once the wait is
// over (a run shown in the preview runs whole after it), a question is not
// asked (the step is given up, named for the held file), and a popup menu
// shows without a loop.
TEST_F(WindowDoorsTest, NoModalLoopOfAnotherWindowStandsOverAWaitingStep) {
    using A = WindowAccess;
    struct Ask {
        const char *name;
        std::function<void()> ask;
        // Whose step asks; the main menu's where none is given.
        std::function<QWidget *()> asker;
        // What shows, during the wait or once it is over; none where the
        // ask is refused.
        std::function<bool()> shown;
    };
    const auto pickerShown = [] {
        auto *w = A::Instance<sfrmPickDates>();
        return w && w->isVisible() && w->Label2->text() == "Select the range";
    };
    const auto boxShown = [](const QString &text) {
        return [text] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(w);
                    box && box->isVisible() && box->text() == text)
                    return true;
            return false;
        };
    };
    // The print preview showing a document whose name starts with Name.
    const auto previewShown = [](const QString &name) {
        return [name] {
            const auto *w = static_cast<sfrmPPreview *>(Shown<sfrmPPreview>());
            return w && w->VSPrinter1->Doc().DocName().startsWith(name);
        };
    };
    // The fixture job delivered on 12/14/2026, so that it is invoiced and
    // on its courier's report.
    const auto jobDelivered = [this] {
        SqliteDb::Open(dataPath + "Jobs.kv3")
            ->Execute("UPDATE Job SET UnDone = NULL, DateTimeDropped = ? WHERE SerialNumber = ?",
                      {Value::Date(DayCount::FromParts(2026, 12, 14, 14)),
                       Value::Long(ProgramWindows::FixtureJob)});
    };
    const QString december[] = {QStringLiteral("12/01/2026"), QStringLiteral("12/31/2026")};
    const Ask asks[] = {
        {"the date picker", [] { sfrmPickDates::PickRange("Select the range", [](bool, double, double) {}); },
         {}, pickerShown},
        {"a message", [] { Dialogs::MsgBox("The list was printed.", Msg::OKOnly); }, {},
         boxShown("The list was printed.")},
        {"the About box", [] { FormUtilsShared::ShowMessageBox("Quorvane for couriers"); }, {},
         [] {
             for (QWidget *w : QApplication::topLevelWidgets())
                 if (w->objectName() == "MyMessageBox" && w->isVisible())
                     return true;
             return false;
         }},
        // A background task's message, handed to the window thread, which
        // shows it while the step waits.
        {"a worker's message",
         [boxShown] {
             std::thread([] { Dialogs::MsgBox("The live backup was not made.", Msg::OKOnly); })
                 .join();
             Typist::Until(boxShown("The live backup was not made."));
         },
         {}, boxShown("The live backup was not made.")},
        {"a question", [] { Dialogs::MsgBox("Print the list?", Msg::YesNo); }, {}, {}},
        {"an input box", [] { Dialogs::InputBox("How many copies?"); }, {}, {}},
        {"a file choice", [] { Dialogs::ChooseFile("Save the list", "", "", false); }, {}, {}},
        {"the job editor's client menu",
         [] {
             auto *w = A::Instance<EditJob>();
             emit w->txtClient->customContextMenuRequested(QPoint());
         },
         [] {
             EditJob::Launch(-1, 3, 2);
             return static_cast<QWidget *>(Shown<EditJob>());
         },
         [] {
             auto *w = A::Instance<EditJob>();
             return w && w->mClientMain->isVisible();
         }},
        // A report or the invoices shown in the print preview, modally until
        // it is closed: the whole run comes after the wait.
        {"the receivables report's preview",
         [] { A::Instance<SelRecReport>()->Command1[1]->click(); },
         [this] {
             menu->MenuItem(30, 120)->trigger();
             return static_cast<QWidget *>(A::Instance<SelRecReport>());
         },
         previewShown("Receivables Report")},
        {"the client check report's preview",
         [] { A::Instance<SelClientChecksReport>()->Command1[1]->click(); },
         [this, december] {
             SqliteDb::Open(dataPath + "Invoices.kv3")
                 ->Execute("UPDATE Invoice SET UnPaid = 0 WHERE SerialNumber = ?",
                           {Value::Long(ProgramWindows::FixtureInvoice)});
             SelClientChecksReport::ShowWindow();
             auto *w = A::Instance<SelClientChecksReport>();
             for (int i = 0; i < 2; ++i)
                 w->Text2[size_t(i)]->setText(december[i]);
             return static_cast<QWidget *>(w);
         },
         previewShown("Client Check Report")},
        {"the driver report's preview",
         [] { A::Instance<SelDriversReport>()->cmdPrintPreview->click(); },
         [jobDelivered, december] {
             jobDelivered();
             SelDriversReport::ShowWindow();
             auto *w = A::Instance<SelDriversReport>();
             w->txtFromDate->setText(december[0]);
             w->txtThruDate->setText(december[1]);
             return static_cast<QWidget *>(w);
         },
         previewShown("Driver Report")},
        {"the invoices' preview",
         [] { A::Instance<SelClientsToInvoice>()->Command1[1]->click(); },
         [jobDelivered, december] {
             jobDelivered();
             SelClientsToInvoice::ShowWindow();
             auto *w = A::Instance<SelClientsToInvoice>();
             w->Panel->Option1[2]->setChecked(true); // weekly and monthly clients
             w->Text2->setText(december[1]);
             return static_cast<QWidget *>(w);
         },
         previewShown("KVT Invoice")},
    };
    const auto previous = Dialogs::Install(std::make_shared<QtDialogs>());
    for (const Ask &a : asks) {
        SCOPED_TRACE(a.name);
        QWidget *asker = a.asker ? a.asker() : menu.get();
        ASSERT_TRUE(asker);
        QWidget waiting;
        waiting.show();
        bool returned = false, stoodOver = false;
        std::optional<DataError> refused;
        // A modal loop begun by the ask would never let the call return:
        // closed here, and told.
        QTimer rescue;
        QObject::connect(&rescue, &QTimer::timeout, [&] {
            if (returned)
                return;
            if (QWidget *modal = QApplication::activeModalWidget()) {
                stoodOver = true;
                modal->close();
            }
            if (QWidget *popup = QApplication::activePopupWidget()) {
                stoodOver = true;
                popup->close();
            }
        });
        rescue.start(50);
        {
            WindowSteps::Running step(&waiting);
            const WindowSteps::Waiting wait(dataPath + "Clients.kv3");
            QMetaObject::invokeMethod(
                asker,
                [&] {
                    try {
                        a.ask();
                    } catch (const DataError &e) {
                        refused = e;
                    }
                    returned = true;
                },
                Qt::QueuedConnection);
            EXPECT_TRUE(Typist::Until([&] { return returned; }));
        }
        rescue.stop();
        EXPECT_FALSE(stoodOver) << "a modal loop stood over the waiting step";
        // What shows is seen, and closed, also inside its own modal loop.
        bool seen = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!seen && a.shown && a.shown())
                seen = true;
            if (!seen)
                return;
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        watch.start(20);
        if (a.shown) {
            EXPECT_FALSE(refused.has_value());
            EXPECT_TRUE(Typist::Until([&] { return seen; })) << "not shown";
        } else {
            ASSERT_TRUE(refused.has_value()) << "asked over the waiting step";
            EXPECT_EQ(refused->Source, "Clients.kv3");
        }
        Typist::Settle();
        watch.stop();
        CloseAll();
        Typist::Settle();
    }
    Dialogs::Install(previous);
}

} // namespace
