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
#include "platform/WindowSteps.h"
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <functional>
#include <optional>
#include <typeindex>

namespace {

constexpr int32_t SecondInvoice = 2026000002;
constexpr int32_t SavedScheduledJob = 77;

// The visible window of the class.
template <class W> QWidget *Shown() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *found = dynamic_cast<W *>(w); found && found->isVisible())
            return found;
    return nullptr;
}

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
    }
    void CloseAll() {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != menu.get())
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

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
             if (!w)
                 return false;
             for (int r = 1; r < w->vsfgJobs->Rows(); ++r)
                 if (w->vsfgJobs->TextMatrix(r, frmSchedJobs::ColReference) == "Saturdays")
                     return true;
             return false;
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

} // namespace
