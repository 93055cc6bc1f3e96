// A job editor step that meets a data file another workstation holds, and
// whose wait the person gives up (No to "keep trying?"), leaves the editor as
// it was: what Accept stores afterwards is what it would have stored had the
// step never been tried.
#include "EditJobWindowFixture.h"
#include "HeldElsewhere.h"
#include "Typist.h"
#include "WindowAccess.h"
#include "data/HeldFile.h"
#include "data/MSAccessLayerShared.h"
#include "masterdata/DataCombo.h"
#include "platform/Grid.h"
#include "shared/HeldFileWait.h"
#include "shared/WinWaitWin.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

namespace {

struct EditJobGivenUpStepTest : EditJobWindowFixture {
    void SetUp() override {
        EditJobWindowFixture::SetUp();
        // Rush (priority 2) has prices of its own for the pair of zones.
        Exec("Prices.kv3",
             "INSERT INTO PriceLevel (SerialNumber, Price, RTPrice) VALUES (2, 30, 25)");
        Exec("Prices.kv3", "INSERT INTO ZonePriorityPrice (SerialNumber, ZoneGrid, Priority, "
                           "PriceLevel) VALUES (2, 1, 2, 2)");
        FormUtilsShared::ShowHeldFileWaitsEverywhere();
    }
    void TearDown() override {
        HeldFile::ShowsWait::SetDefault(nullptr, nullptr);
        EditJobWindowFixture::TearDown();
    }

    // The stored job open again as StoreJob stores it (then changed by
    // Changed, when given).
    EditJob *OpenStoredJob(const std::function<void()> &Changed = {}) {
        CloseEditor();
        for (const char *table : {"Job", "JobStop", "JobLineItem"})
            Exec("Jobs.kv3", QString("DELETE FROM ") + table);
        StoreJob();
        if (Changed)
            Changed();
        EditJob *w = Open(Job, 3, 1);
        if (w) {
            w->cmdShowPricing->click();
            // The wait gives way to the question soon.
            MSAccessLayerShared::LinkedDBConnection()->SetBusyTimeout(200);
        }
        return w;
    }

    // What Accept stored, as text: the job row, its stops and its line
    // items in their order (the serials the save gives new line items and
    // the change numbers left out).
    QString Stored() const {
        QStringList out;
        auto dump = [&](const QString &sql) {
            const SqliteResult r = Rows("Jobs.kv3", sql);
            for (const auto &row : r.rows) {
                QStringList cells;
                for (size_t i = 0; i < row.size(); ++i)
                    cells << r.columns[i].name + "=" + (row[i].IsNull() ? "null" : row[i].ToText());
                out << cells.join(" ");
            }
        };
        dump("SELECT ClientNumber, Requestor, CourierNumber, PriorityNumber, CashOnDelivery, "
             "Reference, TotalAmt, DateTimeDispatched FROM Job");
        dump("SELECT SerialNumber, DestinationID, DateTimeArrived, ContactPerson, SortOrder "
             "FROM JobStop ORDER BY SortOrder, SerialNumber");
        dump("SELECT SalesItemNumber, Name, Description, PricingMethod, Stop1, Stop2, Rate, "
             "Quantity, Amount, IsManualPrice, DriverNumber, DriverRate, DriverRateType, "
             "DriverAmt, IsManualDriverAmt, IsTaxable, IsCredit, SortOrder FROM JobLineItem "
             "ORDER BY SortOrder, SerialNumber");
        return out.join("\n");
    }

    // Accepts the open editor; what it stored.
    QString Accept(EditJob *w) {
        dialogs->answers.clear();
        w->cmdAccept_Click();
        EXPECT_EQ(WindowAccess::Instance<EditJob>(), nullptr)
            << dialogs->Messages().join(" | ").toStdString();
        return Stored();
    }

    // The editor's rows of stops and line items, every cell with the rows'
    // hidden marks, and the cells its line-item grid shows.
    static QString EditorRows(EditJob *w) {
        QStringList out;
        for (const JobGridRows *rows : {&w->Model.Stops, &w->Model.LineItems})
            for (int r = 0; r < rows->Rows(); ++r) {
                QStringList cells{rows->RowHidden(r) ? "hidden" : "shown"};
                for (int c = 0; c < rows->Cols(); ++c)
                    cells << rows->Text(r, c);
                out << cells.join("|");
            }
        const Grid *g = w->vsfgLineItem;
        for (int r = 1; r < g->Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < g->Cols(); ++c)
                cells << g->TextMatrix(r, c);
            out << cells.join("|");
        }
        return out.join("\n");
    }

    static int PriorityIndex(EditJob *w, int32_t priority) {
        return w->cbPriority->findData(priority);
    }
    static int LineOfItem(EditJob *w, int32_t item) {
        for (int r = w->Model.LineItems.Rows() - 1; r >= 1; --r)
            if (w->Model.LineItems.Number(r, w->Model.LC.SalesItemNumber) == item &&
                !w->Model.LineItems.RowHidden(r))
                return r;
        return -1;
    }
};

// A step of the editor: what makes the job ready for it (run with every
// file free), the step itself, the file it reads that another workstation
// holds meanwhile, and the questions the step asks before it reads,
// answered Yes.
struct GivenUpCase {
    const char *name;
    const char *file;
    int questions;
    std::function<void(EditJob *)> prepare;
    std::function<void(EditJob *)> step;
};

const GivenUpCase Cases[] = {
    {"the priority changed", "Jobs.kv3", 0, nullptr,
     [](EditJob *w) {
         w->cbPriority->setCurrentIndex(w->cbPriority->findData(2));
         w->cbPriority_Click();
     }},
    {"a stop added", "Jobs.kv3", 0, nullptr,
     [](EditJob *w) { w->DestinationComplete(0, JobsTest::A); }},
    {"a stop given another destination", "Jobs.kv3", 0, nullptr,
     [](EditJob *w) { w->DestinationComplete(502, JobsTest::A); }},
    {"a stop removed", "Jobs.kv3", 1, nullptr,
     [](EditJob *w) {
         w->vsfgStops->SetRow(2);
         w->cmdRemoveStop_Click();
     }},
    {"a round trip made", "Jobs.kv3", 1, nullptr, [](EditJob *w) { w->cmdMakeRoundTrip_Click(); }},
    {"a stop moved up", "Jobs.kv3", 1, nullptr,
     [](EditJob *w) {
         w->vsfgStops->SetRow(2);
         w->cmdMoveStopUp_Click();
     }},
    {"a sales item added", "Drivers.kv3", 0, nullptr,
     [](EditJob *w) { w->AddSalesItem(9, Currency::FromLong(2)); }},
    // With no free row left, the split gets a new row, whose driver is set.
    {"a driver split", "Drivers.kv3", 0,
     [](EditJob *w) { w->AddSalesItem(9, Currency::FromLong(1)); },
     [](EditJob *w) {
         w->vsfgLineItem->SetRow(2);
         w->cmdSplitDriver_Click();
     }},
    {"the driver changed", "Drivers.kv3", 1, nullptr,
     [](EditJob *w) {
         w->cbDriver->SetBoundText(Value::Long(6));
         w->cbDriver_LostFocus();
     }},
    // Chosen as a person chooses: the choice marks the job changed, and the
    // box's loss of focus changes the driver.
    {"a driver chosen in its box", "Drivers.kv3", 1, nullptr,
     [](EditJob *w) {
         w->cbDriver->SetBoundText(Value::Long(6));
         w->cbDriver_Click();
         w->cbDriver_LostFocus();
     }},
    {"a line's driver changed in the grid", "Drivers.kv3", 0, nullptr,
     [](EditJob *w) { w->vsfgLineItem->SetTextMatrix(2, w->Model.LC.Driver, "6"); }},
    {"a run line's manual price unticked", "Prices.kv3", 0, nullptr,
     [](EditJob *w) {
         w->vsfgLineItem->SetCellChecked(1, w->Model.LC.ManualPrice, Grid::Unchecked);
     }},
    {"a sales item's manual price unticked", "Jobs.kv3", 0,
     [](EditJob *w) {
         w->AddSalesItem(9, Currency::FromLong(2));
         w->vsfgLineItem->SetCellChecked(EditJobGivenUpStepTest::LineOfItem(w, 9),
                                         w->Model.LC.ManualPrice, Grid::Checked);
     },
     [](EditJob *w) {
         w->vsfgLineItem->SetCellChecked(EditJobGivenUpStepTest::LineOfItem(w, 9),
                                         w->Model.LC.ManualPrice, Grid::Unchecked);
     }},
    {"a leg's price defined", "Prices.kv3", 0, nullptr,
     [](EditJob *w) { w->PriceZonePairComplete(502); }},
    {"the client changed", "Clients.kv3", 0, nullptr, [](EditJob *w) { w->SetClient(41); }},
};

// The job of Leg 1 $22 (priced by hand) and Leg 2 $15 gets Rush while
// Jobs.kv3 is held: the run lines are not taken away with the step given
// up, the priority box shows the priority they are priced for, and Accept
// stores the lines whose sum is the job's total.
TEST_F(EditJobGivenUpStepTest, APriorityChangeGivenUpKeepsTheLegsAndTheirPriority) {
    EditJob *w = OpenStoredJob();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->lblTotalCharges->text(), "$37.00");
    {
        HeldElsewhere held(QV_FILE_HOLD_WORKER, dataPath, "Jobs.kv3", "hold-exclusive");
        dialogs->answers = {Msg::No};
        try {
            w->cbPriority->setCurrentIndex(PriorityIndex(w, 2));
            w->cbPriority_Click();
        } catch (const DataError &e) {
            ADD_FAILURE() << "not told: " << e.Description.toStdString();
        }
    }
    ASSERT_FALSE(dialogs->prompts.empty());
    EXPECT_EQ(dialogs->Last().text,
              "Change Priority was not done: another workstation is holding the data file "
              "Jobs.kv3.  Please try again in a moment.");
    EXPECT_EQ(w->cbPriority->currentData().toInt(), 1);
    EXPECT_EQ(w->lblTotalCharges->text(), "$37.00");
    EXPECT_EQ(w->vsfgLineItem->TextMatrix(1, w->Model.LC.Amount), "$22.00");

    Accept(w);
    const SqliteResult job = Rows("Jobs.kv3", "SELECT PriorityNumber, TotalAmt FROM Job");
    const SqliteResult lines =
        Rows("Jobs.kv3", "SELECT COUNT(*), SUM(Amount) FROM JobLineItem WHERE PricingMethod = 1");
    EXPECT_EQ(job.At(0, "PriorityNumber").ToLong(), 1);
    EXPECT_EQ(lines.rows[0][0].ToLong(), 2);
    EXPECT_EQ(lines.rows[0][1].ToCurrency(), job.At(0, "TotalAmt").ToCurrency());
    EXPECT_EQ(job.At(0, "TotalAmt").ToCurrency(), Currency::FromLong(37));
}

// Every step of the editor that reads after it has begun to change the job,
// given up on its held file: the step is told not done naming the file, and
// Accept stores the job as it stores it without the step.
TEST_F(EditJobGivenUpStepTest, EveryStepGivenUpLeavesWhatAcceptStores) {
    for (const GivenUpCase &c : Cases) {
        SCOPED_TRACE(c.name);
        EditJob *w = OpenStoredJob();
        ASSERT_NE(w, nullptr);
        if (c.prepare)
            c.prepare(w);
        const QString unchanged = Accept(w);

        w = OpenStoredJob();
        ASSERT_NE(w, nullptr);
        if (c.prepare)
            c.prepare(w);
        const QString charges = w->lblTotalCharges->text();
        const QString driverPay = w->lblTotalDriverAmt->text();
        const QString client = w->txtClient->toPlainText();
        const int priority = w->cbPriority->currentIndex();
        const int driver = w->JobDriverId();
        const QString rows = EditorRows(w);
        const bool changed = w->State.JobChanged;
        const bool acceptEnabled = w->cmdAccept->isEnabled();
        dialogs->prompts.clear();
        {
            HeldElsewhere held(QV_FILE_HOLD_WORKER, dataPath, c.file, "hold-exclusive");
            dialogs->answers.assign(size_t(c.questions), Msg::Yes);
            dialogs->answers.push_back(Msg::No);
            try {
                c.step(w);
            } catch (const DataError &e) {
                ADD_FAILURE() << "not told: " << e.Description.toStdString();
            }
        }
        ASSERT_EQ(WindowAccess::Instance<EditJob>(), w);
        ASSERT_FALSE(dialogs->prompts.empty());
        EXPECT_TRUE(dialogs->Last().text.endsWith(
            " was not done: another workstation is holding the data file " + QString(c.file) +
            ".  Please try again in a moment."))
            << dialogs->Last().text.toStdString();
        EXPECT_EQ(w->lblTotalCharges->text(), charges);
        EXPECT_EQ(w->lblTotalDriverAmt->text(), driverPay);
        EXPECT_EQ(w->txtClient->toPlainText(), client);
        EXPECT_EQ(w->cbPriority->currentIndex(), priority);
        EXPECT_EQ(w->JobDriverId(), driver);
        EXPECT_EQ(EditorRows(w), rows);
        // A job with no change before the step has none after it.
        EXPECT_EQ(w->State.JobChanged, changed);
        EXPECT_EQ(w->cmdAccept->isEnabled(), acceptEnabled);
        EXPECT_EQ(Accept(w), unchanged);
    }
}

// A job with no driver gets one while Drivers.kv3 is held, and the wait is
// given up: the dispatch time the change stamped goes with it, so Accept
// never stores a dispatch time for a job without a driver.
TEST_F(EditJobGivenUpStepTest, ADriverChangeGivenUpTakesItsDispatchStampBack) {
    EditJob *w = OpenStoredJob([&] {
        Exec("Jobs.kv3", "UPDATE Job SET CourierNumber = 0, DateTimeDispatched = NULL");
        Exec("Jobs.kv3", "UPDATE JobLineItem SET DriverNumber = 0");
    });
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->txtDispatchDate->text().trimmed().isEmpty());
    {
        HeldElsewhere held(QV_FILE_HOLD_WORKER, dataPath, "Drivers.kv3", "hold-exclusive");
        dialogs->answers = {Msg::No};
        w->cbDriver->SetBoundText(Value::Long(6));
        w->cbDriver_LostFocus();
    }
    ASSERT_FALSE(dialogs->prompts.empty());
    EXPECT_TRUE(dialogs->Last().text.startsWith("Change Driver was not done"))
        << dialogs->Last().text.toStdString();
    EXPECT_TRUE(w->txtDispatchDate->text().trimmed().isEmpty());
    EXPECT_TRUE(w->txtDispatchTime->text().trimmed().isEmpty());
    Accept(w);
    const SqliteResult job = Rows("Jobs.kv3", "SELECT CourierNumber, DateTimeDispatched FROM Job");
    EXPECT_EQ(job.At(0, "CourierNumber").ToLong(), 0);
    const Value dispatched = job.At(0, "DateTimeDispatched");
    EXPECT_TRUE(dispatched.IsNull() || dispatched.ToDouble() == 0)
        << dispatched.ToText().toStdString();
}

// A second command of the editor started while its Change Client waits on
// a held Clients.kv3 never runs inside the waiting step: the destination
// window's call-back runs as a step of its own once that one has returned,
// so Accept stores what both steps make, or what the first makes alone;
// never half a step, never a raw lock error. With the client change given
// up, the second command stays. A click on the editor's own Remove Stop
// meanwhile is the person's input to a waiting window: refused, never run.
struct StepDuringAWait {
    const char *name;
    int clientsHeldMs; // 0: held until the client change is given up
    int jobsHeldMs;    // 0: Jobs.kv3 free
    int answer;        // to every question: keep trying, remove the stop
    // The second command, started 0.6 s into the wait.
    std::function<void(EditJob *)> second;
    // The second command alone, with every file free.
    std::function<void(EditJob *)> alone;
    bool firstDone; // the client change goes through
    int stopsAfter; // the stops once the second command has run
};

TEST_F(EditJobGivenUpStepTest, ACommandStartedDuringAStepsWaitIsAStepOfItsOwn) {
    const auto addStop = [](EditJob *w) { w->DestinationComplete(0, JobsTest::A); };
    const auto removeStop = [](EditJob *w) { QTest::mouseClick(w->cmdRemoveStop, Qt::LeftButton); };
    const auto removeStopAlone = [](EditJob *w) {
        w->vsfgStops->SetRow(2);
        w->cmdRemoveStop_Click();
    };
    const StepDuringAWait cases[] = {
        {"a stop added, Jobs.kv3 held too", 2500, 4000, Msg::Yes, addStop, addStop, true, 4},
        {"Remove Stop clicked, Jobs.kv3 held too", 2500, 4000, Msg::Yes, removeStop,
         removeStopAlone, true, 3},
        {"a stop added, the client change given up", 0, 0, Msg::No, addStop, addStop, false, 4},
    };
    for (const StepDuringAWait &c : cases) {
        SCOPED_TRACE(c.name);
        // What Accept stores after the client change, the second command,
        // or both, each run with every file free.
        const auto storedAfter = [&](bool client, bool second) {
            EditJob *w = OpenStoredJob();
            EXPECT_NE(w, nullptr);
            if (!w)
                return QString();
            dialogs->answers = {Msg::Yes};
            if (client)
                w->SetClient(41);
            if (second)
                c.alone(w);
            return Accept(w);
        };
        const QString both = storedAfter(true, true);
        const QString secondOnly = storedAfter(false, true);
        const QString firstOnly = storedAfter(true, false);
        ASSERT_NE(both, firstOnly);

        EditJob *w = OpenStoredJob();
        ASSERT_NE(w, nullptr);
        // The job's own boxes and buttons shown, the second stop chosen, as
        // a person would before clicking.
        w->cmdHidePricing->click();
        w->vsfgStops->SetRow(2);
        w->UpdateStopCmdButtons();
        ASSERT_TRUE(w->cmdRemoveStop->isEnabled());
        dialogs->prompts.clear();
        {
            HeldElsewhere clients(QV_FILE_HOLD_WORKER, dataPath, "Clients.kv3", "hold-exclusive");
            std::unique_ptr<HeldElsewhere> jobs;
            if (c.jobsHeldMs > 0) {
                jobs = std::make_unique<HeldElsewhere>(QV_FILE_HOLD_WORKER, dataPath, "Jobs.kv3",
                                                       "hold-exclusive");
                jobs->ReleaseAfter(c.jobsHeldMs);
            }
            if (c.clientsHeldMs > 0)
                clients.ReleaseAfter(c.clientsHeldMs);
            dialogs->answers.assign(1000, c.answer);
            QTimer::singleShot(600, w, [&] { c.second(w); });
            try {
                w->SetClient(41);
            } catch (const DataError &e) {
                ADD_FAILURE() << "not told: " << e.Description.toStdString();
            }
            // The second command, held until the first has returned, then
            // run (it may wait for Jobs.kv3 in its turn).
            EXPECT_TRUE(Typist::Until([&] { return w->Model.CountActiveStops() == c.stopsAfter; }))
                << dialogs->Messages().join(" | ").toStdString();
        }
        for (const auto &prompt : dialogs->prompts) {
            EXPECT_FALSE(prompt.text.contains("Error 3260")) << prompt.text.toStdString();
            EXPECT_FALSE(prompt.text.contains("database is locked")) << prompt.text.toStdString();
        }
        const QString stored = Accept(w);
        if (c.firstDone)
            EXPECT_TRUE(stored == both || stored == firstOnly) << stored.toStdString();
        else
            EXPECT_EQ(stored, secondOnly);
    }
}

// Keys and clicks given to the editor while its Change Client waits on a
// held Clients.kv3 are refused, as a modal wait refuses them: Accept's
// access key, a click on Accept and one on Remove Stop save nothing, close
// nothing and remove nothing, during the wait or after it, and the wait
// window says so. Accept afterwards stores the client change alone.
TEST_F(EditJobGivenUpStepTest, KeysAndClicksDuringAStepsWaitAreRefusedAndTold) {
    const QString clientOnly = [&] {
        EditJob *w = OpenStoredJob();
        EXPECT_NE(w, nullptr);
        if (!w)
            return QString();
        dialogs->answers = {Msg::Yes};
        w->SetClient(41);
        return Accept(w);
    }();
    EditJob *w = OpenStoredJob();
    ASSERT_NE(w, nullptr);
    w->cmdHidePricing->click();
    w->vsfgStops->SetRow(2);
    w->UpdateStopCmdButtons();
    const QString before = Stored();
    const int stops = w->Model.CountActiveStops();
    QString told;
    bool inFront = false;
    {
        HeldElsewhere clients(QV_FILE_HOLD_WORKER, dataPath, "Clients.kv3", "hold-exclusive");
        dialogs->answers.assign(1000, Msg::Yes);
        QTimer::singleShot(600, [&] {
            QApplication::setActiveWindow(w);
            for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                qt_handleKeyEvent(w->windowHandle(), type, Qt::Key_T, Qt::AltModifier,
                                  QStringLiteral("t"));
            QTest::mouseClick(w->cmdAccept, Qt::LeftButton);
            QTest::mouseClick(w->cmdRemoveStop, Qt::LeftButton);
            QTimer::singleShot(400, [&] {
                if (const WinWaitWin *wait = WinWaitWin::Instance(false)) {
                    told = wait->lblStatus->text();
                    // The window manager keeps it in front of the editor.
                    inFront = wait->windowHandle() &&
                              wait->windowHandle()->transientParent() == w->windowHandle();
                }
                clients.ReleaseAfter(0);
            });
        });
        w->SetClient(41);
        EXPECT_EQ(WindowAccess::Instance<EditJob>(), w) << "the editor stays open";
        EXPECT_EQ(Stored(), before) << "nothing saved inside the wait";
    }
    Typist::Settle(400);
    EXPECT_EQ(WindowAccess::Instance<EditJob>(), w);
    EXPECT_EQ(Stored(), before) << "nothing kept to run after the wait";
    EXPECT_EQ(w->Model.CountActiveStops(), stops);
    EXPECT_TRUE(told.contains("Clients.kv3") && told.contains("was not taken"))
        << told.toStdString();
    EXPECT_TRUE(inFront) << "the wait window is not kept in front of the editor";
    EXPECT_EQ(Accept(w), clientOnly);
}

} // namespace
