// A window whose step waits on a data file another workstation holds is
// changed by that step alone.
//
// An editor whose save waits is changed by that save alone. Meanwhile another window's step opens
// the same editor on another record, shows it again, or calls back into it (a rate table copied
// from another driver, a new sales item for the job defaults): that step runs once the save has
// returned, as a step of its own, and a call-back whose editor that save closed is told, not
// dropped. The first record stores what the editor showed when Accept was pressed, the second is
// left as it was, and no question claims that another workstation changed it. Another editor's
// own save meanwhile is a whole step of its own: it stores, never swallowed by the wait.
#include "HeldElsewhere.h"
#include "OtherWindowsStep.h"
#include "Typist.h"
#include "WindowAccess.h"
#include "data/sfrmCalcC2.h"
#include "masterdata/EditorFixture.h"
#include "masterdata/PriceListWindow.h"
#include "masterdata/frmEditPriority.h"
#include "masterdata/frmPriceEdits.h"
#include "platform/WindowSteps.h"
#include "shared/HeldFileWait.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {
// Another window whose timer ticks while a step waits: once the wait has
// begun below Waiting (the window whose step waits), its step runs Step
// once, as an event of its own window, then lets Held go.
class AnotherWindowsStep : public OtherWindowsStep {
  public:
    AnotherWindowsStep(const std::function<QWidget *()> &Waiting, std::function<void()> Step,
                       HeldElsewhere &Held)
        : OtherWindowsStep(
              [Waiting] {
                  QWidget *waiting = WindowSteps::WaitingWindow();
                  return waiting && waiting == Waiting();
              },
              [Step = std::move(Step), &Held] {
                  Step();
                  Held.Release();
              }) {}
};

struct WaitingWindowStepsTest : EditorTest {
    void SetUp() override {
        EditorTest::SetUp();
        for (int16_t table : {105, 106, 120, 123})
            SetCounters(table, 200, 200);
        Exec("Clients.kv3",
             "INSERT INTO Client (SerialNumber, ChangeNumber, FirmName, Addr1, Contact, Discount, "
             "DriverAdjust) VALUES (1, 50, 'Fenwick Surveying', '4 Elm St', 'Rosa', 0.15, 0), "
             "(2, 60, 'Calder Print Works', '80 Mill Rd', 'Ivo', 0, 0.12)");
        Exec("Jobs.kv3", "INSERT INTO SalesItem (SerialNumber, ChangeNumber, Name, Description, "
                         "PricingMethod) VALUES (1, 10, 'Service Fee', 'Service Fee', 1), "
                         "(9, 90, 'Wait', 'Waiting', 2)");
        Exec("Drivers.kv3", "INSERT INTO Driver (SerialNumber, ChangeNumber, DriverName, Active, "
                            "Available) VALUES (5, 50, 'Zed', -1, -1), (6, 60, 'Amy', -1, -1)");
        Exec("Drivers.kv3", "INSERT INTO DriverRate (SerialNumber, ChangeNumber, DriverNumber, "
                            "SalesItemNumber, RateType, Rate) VALUES (10, 100, 5, 1, 2, 0.4), "
                            "(11, 101, 5, 9, 1, 4), (20, 110, 6, 1, 2, 0.5)");
    }
};

using Act = std::function<void()>;
struct Case {
    const char *name;
    const char *held, *mode; // the file another workstation holds, and how
    Act open;                // the editor opened and typed in
    QWidget *(*editor)();
    Act other; // another window's step during the save's wait
    const char *file, *query;
    QStringList stored;              // what the save stores
    std::function<bool()> otherDone; // the other step, run after the save
    const char *told = nullptr;      // what the person is told of it, when anything
};

QWidget *Client() {
    return WindowAccess::Current<frmEditClient>();
}
QWidget *Driver() {
    return WindowAccess::Current<frmEditDriver>();
}
QWidget *SalesItem() {
    return WindowAccess::Current<frmEditSalesItem>();
}

const char *const ClientRows = "SELECT SerialNumber, FirmName, Addr1, Contact, Discount, "
                               "DriverAdjust FROM Client ORDER BY SerialNumber";
const QStringList ClientsStored = {"1|Fenwick Surveying Inc|4 Elm St|Rosa|0.15|0",
                                   "2|Calder Print Works|80 Mill Rd|Ivo|0|0.12"};
const Act OpenFenwick = [] {
    StartEdit::EditClient(1, 0);
    QLineEdit *name = WindowAccess::Current<frmEditClient>()->txtFirmName;
    name->setText(name->text() + " Inc");
};
const Act OpenCalder = [] { StartEdit::EditClient(2, 0); };
const auto ShowsCalder = [] {
    return WindowAccess::Current<frmEditClient>() &&
           WindowAccess::Current<frmEditClient>()->isVisible() &&
           WindowAccess::Current<frmEditClient>()->txtFirmName->text() == "Calder Print Works";
};
const Act OpenZed = [] {
    StartEdit::EditDriver(5);
    WindowAccess::Current<frmEditDriver>()->txtName->setText("Zed Jr");
};
const char *const DriverRows =
    "SELECT D.SerialNumber, D.DriverName, R.SalesItemNumber, R.RateType, R.Rate FROM Driver D "
    "LEFT JOIN DriverRate R ON R.DriverNumber = D.SerialNumber ORDER BY D.SerialNumber, "
    "R.SerialNumber";
const QStringList DriversStored = {"5|Zed Jr|1|2|0.4", "5|Zed Jr|9|1|4", "6|Amy|1|2|0.5"};

const Case Cases[] = {
    {"the client editor opened on another client, its file held for a write", "Clients.kv3", "hold",
     OpenFenwick, Client, OpenCalder, "Clients.kv3", ClientRows, ClientsStored, ShowsCalder},
    {"the client editor opened on another client, its commit kept out by a read", "Clients.kv3",
     "hold-read", OpenFenwick, Client, OpenCalder, "Clients.kv3", ClientRows, ClientsStored,
     ShowsCalder},
    {"the driver editor opened on another driver", "Drivers.kv3", "hold", OpenZed, Driver,
     [] { StartEdit::EditDriver(6); }, "Drivers.kv3", DriverRows, DriversStored,
     [] {
         return WindowAccess::Current<frmEditDriver>() &&
                WindowAccess::Current<frmEditDriver>()->isVisible() &&
                WindowAccess::Current<frmEditDriver>()->txtName->text() == "Amy";
     }},
    // The copy reaches the editor only once the save is over, and the saved
    // editor has closed by then.
    {"another driver's rates copied into the driver editor", "Drivers.kv3", "hold", OpenZed, Driver,
     [] { StartEdit::DriverCopyRateTable(6); }, "Drivers.kv3", DriverRows, DriversStored,
     [] { return WindowAccess::Current<frmEditDriver>() == nullptr; },
     "The rates copied from driver 6"},
    {"the sales-item editor opened on another item",
     "Jobs.kv3",
     "hold",
     [] {
         StartEdit::EditSalesItem(9, 0);
         WindowAccess::Current<frmEditSalesItem>()->txtName->setText("Wait Time");
     },
     SalesItem,
     [] { StartEdit::EditSalesItem(1, 0); },
     "Jobs.kv3",
     "SELECT SerialNumber, Name, Description FROM SalesItem ORDER BY SerialNumber",
     {"1|Service Fee|Service Fee", "9|Wait Time|Waiting"},
     [] {
         return WindowAccess::Current<frmEditSalesItem>() &&
                WindowAccess::Current<frmEditSalesItem>()->isVisible() &&
                WindowAccess::Current<frmEditSalesItem>()->txtName->text() == "Service Fee";
     }},
    // Another editor's save is no step of the waiting editor: it stores at
    // once, trying its own file without a wait.
    {"Tax Defaults accepted while the client editor's save waits", "Clients.kv3", "hold",
     OpenFenwick, Client,
     [] {
         frmEditTaxDefaults::ShowWindow();
         frmEditTaxDefaults *tax = WindowAccess::Current<frmEditTaxDefaults>();
         tax->txtTaxDescription->setText("VAT");
         QTest::mouseClick(tax->cmdAccept, Qt::LeftButton);
     },
     "Clients.kv3", ClientRows, ClientsStored,
     [] {
         return !WindowAccess::Current<frmEditTaxDefaults>() &&
                sfrmCalcC2::GetDefault("TaxLabel") == "VAT";
     }},
    {"Tax Defaults shown again from the menu while its own save waits",
     "Defaults.kv3",
     "hold",
     [] {
         frmEditTaxDefaults::ShowWindow();
         WindowAccess::Current<frmEditTaxDefaults>()->txtTaxDescription->setText("VAT");
     },
     [] { return (QWidget *)WindowAccess::Current<frmEditTaxDefaults>(); },
     [] { frmEditTaxDefaults::ShowWindow(); },
     "Defaults.kv3",
     "SELECT Text FROM [Default] WHERE Keyword = 'TaxLabel'",
     {"VAT"},
     [] {
         frmEditTaxDefaults *tax = WindowAccess::Current<frmEditTaxDefaults>();
         return tax && tax->isVisible() && tax->txtTaxDescription->text() == "VAT";
     }},
    // The new item is stored by its own editor's save, a step of its own;
    // the job defaults it was made for closed with their save.
    {"a new sales item for the job defaults accepted while their save waits",
     "Defaults.kv3",
     "hold",
     [] {
         frmEditPriceDefaults::ShowWindow();
         StartEdit::NewSalesItem(false, 15, "Pallet", "Pallet wrap");
     },
     [] { return (QWidget *)WindowAccess::Current<frmEditPriceDefaults>(); },
     [] {
         QTest::mouseClick(WindowAccess::Current<frmEditSalesItem>()->cmdAccept, Qt::LeftButton);
     },
     "Jobs.kv3",
     "SELECT Name, Description FROM SalesItem WHERE Name = 'Pallet'",
     {"Pallet|Pallet wrap"},
     [] {
         return !WindowAccess::Current<frmEditPriceDefaults>() &&
                !WindowAccess::Current<frmEditSalesItem>();
     },
     "\"Pallet\" was not added to the Job Default Sales Items"},
};
} // namespace

TEST_F(WaitingWindowStepsTest, AnotherWindowsStepDuringTheSavesWaitRunsAfterIt) {
    for (const Case &c : Cases) {
        SCOPED_TRACE(c.name);
        c.open();
        QWidget *editor = c.editor();
        ASSERT_NE(editor, nullptr);
        auto *accept = editor->findChild<QPushButton *>("cmdAccept");
        ASSERT_NE(accept, nullptr);
        dialogs->prompts.clear();
        dialogs->answers.assign(100, Msg::Yes);
        {
            HeldElsewhere held(QV_FILE_HOLD_WORKER, dataPath, c.held, c.mode);
            AnotherWindowsStep other([editor] { return editor; }, c.other, held);
            QTest::mouseClick(accept, Qt::LeftButton);
            EXPECT_TRUE(other.Ran()) << "the save never waited";
        }
        EXPECT_TRUE(Typist::Until([&] {
            return c.otherDone() && (!c.told || !dialogs->Messages().filter(c.told).isEmpty());
        })) << "the other window's step never ran after";
        EXPECT_EQ(Stored(c.file, c.query, '|'), c.stored);
        const QStringList told = dialogs->Messages();
        for (const QString &text : told)
            EXPECT_FALSE(text.contains("another workstation since")) << text.toStdString();
        if (c.told) {
            EXPECT_EQ(told.filter(c.told).size(), 1) << told.join("\n").toStdString();
        }
        for (QWidget *w : std::initializer_list<QWidget *>{
                 Client(), Driver(), SalesItem(), WindowAccess::Current<frmEditPriceDefaults>(),
                 WindowAccess::Current<frmEditTaxDefaults>()})
            if (w)
                w->close();
        Flush();
        Exec("Clients.kv3",
             "UPDATE Client SET FirmName = 'Fenwick Surveying' WHERE SerialNumber = 1");
    }
}

// A list window asked for again from the menu while its first read waits
// on a held file: the second show runs once the read is over, and the
// window opens once, whole.
TEST_F(WaitingWindowStepsTest, AShowAskedDuringAListsFirstReadRunsAfterIt) {
    struct ListWindow {
        const char *name;
        void (*show)();
        QWidget *(*loaded)();
    };
    const ListWindow windows[] = {
        {"Priority Setup", &frmEditPriority::ShowWindow,
         [] {
             return frmEditPriority::IsLoaded()
                        ? (QWidget *)WindowAccess::Instance<frmEditPriority>()
                        : nullptr;
         }},
        {"Zone Names", &frmZoneNames::ShowWindow,
         [] {
             return frmZoneNames::IsLoaded() ? (QWidget *)WindowAccess::Instance<frmZoneNames>()
                                             : nullptr;
         }},
        {"Price Level", &frmPriceLevel::ShowWindow,
         [] {
             return frmPriceLevel::IsLoaded() ? (QWidget *)WindowAccess::Instance<frmPriceLevel>()
                                              : nullptr;
         }},
        {"zone-pair prices", &frmPriceEdits::Launch,
         [] {
             return frmPriceEdits::IsLoaded() ? (QWidget *)WindowAccess::Instance<frmPriceEdits>()
                                              : nullptr;
         }},
    };
    // As the program shows them: a read that meets a held file waits with
    // the wait window naming it.
    FormUtilsShared::ShowHeldFileWaitsEverywhere();
    for (const ListWindow &l : windows) {
        SCOPED_TRACE(l.name);
        dialogs->prompts.clear();
        dialogs->answers.assign(100, Msg::Yes);
        {
            HeldElsewhere held(QV_FILE_HOLD_WORKER, dataPath, "Prices.kv3", "hold-exclusive");
            AnotherWindowsStep other(l.loaded, l.show, held);
            l.show();
            EXPECT_TRUE(other.Ran()) << "the read never waited";
        }
        // The second show, held until the first has returned, runs now.
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(Typist::Until([&] { return l.loaded() && l.loaded()->isVisible(); }));
        EXPECT_EQ(dialogs->Messages().filter("could not").join(" | "), "")
            << dialogs->Messages().join(" | ").toStdString();
        if (QWidget *w = l.loaded())
            w->close();
        Flush();
    }
    HeldFile::ShowsWait::SetDefault(nullptr, nullptr);
}
