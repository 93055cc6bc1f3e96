// Master-data window steps given up on a held data file: each step runs
// while another workstation keeps every reader out of the file its reads
// need, and the person answers No to "keep trying?" (a tick of a window's
// own timer asks nothing and is given up at once). Once the file is free
// the window's save stores exactly what it would have stored had the step
// never been asked for.
#include "WindowAccess.h"
#include "WindowLayout.h"
#include "WindowAccess.h"
#include "WindowTick.h"
#include "masterdata/DestinationVersions.h"
#include "masterdata/EditorFixture.h"
#include "masterdata/GetAny.h"
#include "masterdata/GivenUpFixture.h"
#include "masterdata/PriceListWindow.h"
#include "masterdata/PriceOnePair.h"
#include "masterdata/StartEdit.h"
#include "masterdata/frmEditDestination.h"
#include "masterdata/frmEditPriority.h"
#include "masterdata/frmGetDestination.h"
#include "masterdata/frmPriceEdits.h"
#include "shared/BoundGrid.h"
#include "shared/MousePointer.h"
#include "WindowAccess.h"
#include <QLabel>
#include <QLineEdit>

namespace {
struct GivenUpStepsTest : EditorTest {
    void SetUp() override {
        EditorTest::SetUp();
        for (int16_t table : {105, 106, 120, 123, 114, 115, 116, 117, 118})
            SetCounter(table, 100);
        Exec("Clients.kv3", "INSERT INTO Client (SerialNumber, ChangeNumber, FirmName) VALUES "
                            "(5, 50, 'Acme Freight'), (6, 60, 'Bolt Couriers')");
        Exec("Jobs.kv3", "INSERT INTO SalesItem (SerialNumber, ChangeNumber, Name, Description, "
                         "PricingMethod) VALUES (2, 20, 'Wait', 'Waiting', 2), "
                         "(3, 30, 'Fuel', 'Fuel surcharge', 3)");
        Exec("Drivers.kv3", "INSERT INTO Driver (SerialNumber, ChangeNumber, DriverName, Active, "
                            "Available) VALUES (5, 50, 'Zed', -1, -1), (6, 60, 'Amy', -1, -1)");
        Exec("Drivers.kv3", "INSERT INTO DriverRate (SerialNumber, ChangeNumber, DriverNumber, "
                            "SalesItemNumber, RateType, Rate) VALUES (10, 100, 5, 2, 1, 15), "
                            "(20, 110, 6, 3, 2, 0.1)");
        Exec("Prices.kv3", "INSERT INTO ZoneName (SerialNumber, ChangeNumber, Name) VALUES "
                           "(5, 1, 'Harbor'), (9, 1, 'Airport')");
        Exec("Prices.kv3", "INSERT INTO Priority (SerialNumber, ChangeNumber, Name, Code, "
                           "ListOrder) VALUES (1, 1, 'Standard', 'STD', 1)");
        Exec("Prices.kv3", "INSERT INTO PriceLevel (SerialNumber, ChangeNumber, Price, RTPrice) "
                           "VALUES (11, 1, 10, 5)");
        Exec("Prices.kv3", "INSERT INTO ZoneGrid (SerialNumber, ChangeNumber, ZoneA, ZoneB, "
                           "Active) VALUES (22, 1, 9, 5, -1)");
        Exec("Prices.kv3", "INSERT INTO ZonePriorityPrice (SerialNumber, ChangeNumber, ZoneGrid, "
                           "Priority, PriceLevel) VALUES (33, 1, 22, 1, 11)");
        Exec("Dests.kv3", "INSERT INTO Destination (SerialNumber, Sequence, IDSequence, Lookup, "
                          "FullName, Addr1, Active, ChangeNumber) VALUES "
                          "(7, 1, 7001, 'ACME DOCK', 'Acme Dock', '9 Pier Rd', -1, 1)");
        File("ChgNums.kv3")
            ->Exec("INSERT OR REPLACE INTO ChgNum (TableNum, ChangeNum, SerialNum) "
                   "VALUES (103, 50, 40), (114, 100, 50)");
    }
    void TearDown() override {
        if (GetAny *search = WindowAccess::Instance<GetAny>())
            search->close();
        if (frmGetDestination *picker = WindowAccess::Instance<frmGetDestination>())
            picker->close();
        if (PriceOnePair::IsLoaded())
            WindowAccess::Instance<PriceOnePair>()->close();
        if (frmEditDestination *f = WindowAccess::Instance<frmEditDestination>())
            f->close();
        if (frmEditPriority::IsLoaded())
            WindowAccess::Instance<frmEditPriority>()->close();
        Flush();
        EditorTest::TearDown();
    }
};

using Act = void (*)(GivenUpStepsTest &);
struct Case {
    const char *name;
    Act before;                 // the window as the person has it
    const char *held;           // the data file held through the step
    Act step;                   // the step given up
    Act save;                   // the window's save once the file is free
    const char *file;           // where the rows stored are
    const char *query;          // the rows stored
    QStringList saved;          // the rows the save stores, the step never asked for
    const char *told = nullptr; // the step told as not done, naming the held file
};

void Nothing(GivenUpStepsTest &) {}

const Case Cases[] = {
    {"OpeningAnotherClientKeepsTheOneTypedIn",
     [](GivenUpStepsTest &) {
         StartEdit::EditClient(5, 0);
         WindowAccess::Current<frmEditClient>()->txtFirmName->setText("Acme Typed");
     },
     "Clients.kv3", [](GivenUpStepsTest &) { StartEdit::EditClient(6, 0); },
     [](GivenUpStepsTest &) { WindowAccess::Current<frmEditClient>()->cmdAccept_Click(); }, "Clients.kv3",
     "SELECT SerialNumber, FirmName FROM Client ORDER BY SerialNumber",
     QStringList{"5 Acme Typed", "6 Bolt Couriers"}, "Open Client"},
    {"OpeningAnotherSalesItemKeepsTheOneTypedIn",
     [](GivenUpStepsTest &) {
         StartEdit::EditSalesItem(2, 0);
         WindowAccess::Current<frmEditSalesItem>()->txtName->setText("Wait Typed");
     },
     "Jobs.kv3", [](GivenUpStepsTest &) { StartEdit::EditSalesItem(3, 0); },
     [](GivenUpStepsTest &) { WindowAccess::Current<frmEditSalesItem>()->cmdAccept_Click(); }, "Jobs.kv3",
     "SELECT SerialNumber, Name FROM SalesItem ORDER BY SerialNumber",
     QStringList{"2 Wait Typed", "3 Fuel"}, "Open Sales Item"},
    // The driver is read, then its rates with their sales items' names.
    {"OpeningAnotherDriverKeepsTheOneTypedInAndItsRates",
     [](GivenUpStepsTest &) {
         StartEdit::EditDriver(5);
         WindowAccess::Current<frmEditDriver>()->txtName->setText("Zed Typed");
     },
     "Jobs.kv3", [](GivenUpStepsTest &) { StartEdit::EditDriver(6); },
     [](GivenUpStepsTest &) { WindowAccess::Current<frmEditDriver>()->cmdAccept_Click(); }, "Drivers.kv3",
     "SELECT D.SerialNumber, D.DriverName, R.SerialNumber, R.SalesItemNumber, R.RateType, "
     "R.Rate FROM Driver D JOIN DriverRate R ON R.DriverNumber = D.SerialNumber "
     "ORDER BY R.SerialNumber",
     QStringList{"5 Zed Typed 10 2 1 15", "6 Amy 20 3 2 0.1"}, "Open Driver"},
    // Fees that could not be read are not "Not in Database": the one typed
    // would be stored with 0 for the other.
    {"ThePricingOfOnePairWhosePriceWasNotRead", Nothing, "Prices.kv3",
     [](GivenUpStepsTest &) { PriceOnePair::Launch(9, 5, 1, 77); },
     [](GivenUpStepsTest &) {
         if (!PriceOnePair::IsLoaded() || !WindowAccess::Instance<PriceOnePair>()->isVisible())
             return;
         WindowAccess::Instance<PriceOnePair>()->Text1[0]->setText("12");
         WindowAccess::Instance<PriceOnePair>()->Command1_Click(0);
     },
     "Prices.kv3",
     "SELECT Z.ZoneGrid, Z.Priority, L.Price, L.RTPrice FROM ZonePriorityPrice Z JOIN "
     "PriceLevel L ON Z.PriceLevel = L.SerialNumber",
     QStringList{"22 1 10 5"}},
    // A destination editor left half filled would lend its lookup to the
    // next new destination.
    {"ADestinationWhoseZonesWereNotRead", Nothing, "ChgNums.kv3",
     [](GivenUpStepsTest &) { frmEditDestination::Launch(nullptr, 0, 7001); },
     [](GivenUpStepsTest &) {
         frmEditDestination::LaunchNew(nullptr, 0, "Harbour Freight Terminal", "12 Dock Rd", "",
                                       "Portland", "OR", "97201", "");
         WindowAccess::Instance<frmEditDestination>()->cmdAccept_Click();
     },
     "Dests.kv3", "SELECT FullName, Lookup FROM Destination ORDER BY IDSequence",
     QStringList{"Acme Dock ACME DOCK", "Harbour Freight Terminal Harbour Freight 12 Dock R"},
     "Open Destination"},
};

struct GivenUpStep : GivenUpStepsTest, ::testing::WithParamInterface<Case> {};
} // namespace

TEST_P(GivenUpStep, LeavesWhatTheSaveStores) {
    const Case &c = GetParam();
    c.before(*this);
    GivenUp::WhileHeld(dataPath, c.held, *dialogs, [&] { c.step(*this); });
    EXPECT_EQ(dialogs->Messages().filter("keep trying?").size(), 1)
        << dialogs->Messages().join("\n").toStdString();
    EXPECT_EQ(MousePointer::CurrentPointer(), 0) << "the hourglass was left on";
    if (c.told)
        EXPECT_TRUE(dialogs->Messages().contains(
            QString(c.told) + " was not done: another workstation is holding " +
            HeldFile::Describe(c.held) + ".  Please try again in a moment."))
            << dialogs->Messages().join("\n").toStdString();
    Flush();
    c.save(*this);
    Flush();
    EXPECT_EQ(Stored(c.file, c.query), c.saved);
}

INSTANTIATE_TEST_SUITE_P(MasterData, GivenUpStep, ::testing::ValuesIn(Cases),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {
// The window of a kind that is loaded, shown or not; null when none is.
template <class Window> QWidget *Loaded() {
    return Window::IsLoaded() ? WindowAccess::Instance<Window>() : nullptr;
}
} // namespace

// A list window whose first read was given up does not open showing no rows
// as if there were none to list.
TEST_F(GivenUpStepsTest, AListWindowWhoseFirstReadWasGivenUpDoesNotOpen) {
    struct Window {
        const char *name;
        void (*open)();
        QWidget *(*loaded)();
    } windows[] = {
        {"Zone Names", &frmZoneNames::ShowWindow, &Loaded<frmZoneNames>},
        {"Price Level", &frmPriceLevel::ShowWindow, &Loaded<frmPriceLevel>},
        {"Priority Setup", &frmEditPriority::ShowWindow, &Loaded<frmEditPriority>},
        {"Edit Prices for Zone Pairs", &frmPriceEdits::Launch, &Loaded<frmPriceEdits>},
    };
    for (const Window &w : windows) {
        SCOPED_TRACE(w.name);
        dialogs->prompts.clear();
        GivenUp::WhileHeld(dataPath, "Prices.kv3", *dialogs, [&] { w.open(); });
        EXPECT_EQ(dialogs->Messages().filter("could not be read").size(), 1)
            << dialogs->Messages().join("\n").toStdString();
        QWidget *left = w.loaded();
        EXPECT_FALSE(left && left->isVisible());
        if (left)
            left->close();
        Flush();
    }
}

// The destination list of a job's stop read for the first time, by its
// type-ahead tick, while another workstation keeps every reader out of
// Dests.kv3: the list's connection is first opened then, and what the
// picker says of the list names the file, as every later read does. The
// tick asks nobody anything: the picker says it over the list.
TEST_F(GivenUpStepsTest, TheDestinationListFirstReadWhileItsFileIsHeldNamesIt) {
    frmGetDestination::Launch(nullptr, 0, "Select Destination To Add", "HFD", "", "", "", "", "",
                              "");
    frmGetDestination *picker = WindowAccess::Instance<frmGetDestination>();
    ASSERT_NE(picker, nullptr);
    GivenUp::WhileHeld(dataPath, "Dests.kv3", *dialogs, [&] {
        WindowTick::Run(picker, picker->tmrLookup, &frmGetDestination::tmrLookup_Timer);
    });
    EXPECT_TRUE(dialogs->prompts.empty()) << dialogs->Messages().join("\n").toStdString();
    ASSERT_TRUE(picker->lblListNotRead->isVisibleTo(picker));
    EXPECT_EQ(picker->lblListNotRead->text(),
              "The list could not be read: another workstation is holding the data file "
              "Dests.kv3.");
    EXPECT_EQ(WindowLayout::ProblemsOf("frmGetDestination", picker, picker->lblListNotRead),
              QStringList());
    EXPECT_FALSE(picker->cmdAccept->isEnabled());
}

// The client finder whose tick met a held file stands under the typed text
// with no rows: it says that the list could not be read, naming the file,
// so that no one takes it for "no such client", and asks nobody anything.
// Each tick tries the search again; once the file is free, the next one
// reads it, without another key typed, and drops the note.
TEST_F(GivenUpStepsTest, TheFinderWhoseReadWasGivenUpSaysSoUntilAReadGetsThrough) {
    StartEdit::StartFind(105, 2, 0);
    GetAny *search = WindowAccess::Instance<GetAny>();
    ASSERT_NE(search, nullptr);
    const auto type = [search](const QString &text) {
        search->Text1[0]->setText(text);
        emit search->Text1[0]->textEdited(text);
    };
    type("A");
    GivenUp::WhileHeld(dataPath, "Clients.kv3", *dialogs, [&] {
        WindowTick::Run(search, search->Timer1, &GetAny::Timer1_Timer);
        // The timer's next tick, the file still held.
        WindowTick::Run(search, search->Timer1, &GetAny::Timer1_Timer);
    });
    EXPECT_TRUE(dialogs->prompts.empty()) << dialogs->Messages().join("\n").toStdString();
    ASSERT_EQ(WindowAccess::Instance<GetAny>(), search);
    const QLabel *note = search->findChild<QLabel *>("lblListNotRead");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisibleTo(search));
    EXPECT_EQ(note->text(),
              "The list could not be read: another workstation is holding the data file "
              "Clients.kv3.");
    EXPECT_EQ(WindowLayout::ProblemsOf("GetAny", search, note), QStringList());
    EXPECT_EQ(search->Data1->RecordCount(), 0);

    WindowTick::Run(search, search->Timer1, &GetAny::Timer1_Timer);
    EXPECT_FALSE(note->isVisibleTo(search));
    EXPECT_EQ(search->Data1->RecordCount(), 1);
}
