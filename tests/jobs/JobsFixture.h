#pragma once
// A created data folder with the default rows and a small price model: two
// zones (3 Downtown, 7 Airport) whose pair costs 20.00 for the first leg and
// 15.00 for each further leg at priority 1; destinations A (zone 3), B
// (zone 7), C (zone 3) and U (no zone); sales items 7 (10 % of the service
// fee, taxable), 9 (3.00 fixed) and 11 (a 5.00 credit); driver 5 "Zed" paid
// 40 % of the service fee and 4.00 a unit of item 9; client 40, who needs a
// reference and takes a tenth off the drivers' rates.
#include "data/CreateDBs.h"
#include "jobs/EditJobModel.h"
#include "masterdata/CacheFixture.h"
#include "platform/Dialogs.h"
#include "platform/Value.h"
#include "shared/SharedVars.h"

struct JobsTest : CacheTest {
    static constexpr int32_t A = 1001, B = 2001, C = 3001, U = 4001;
    static constexpr int32_t Job = 2026000001, ScheduledJob = 12;

    void SetUp() override {
        CacheTest::SetUp();
        CreateDBs::CreateDefaultRecords();
        Exec("Prices.kv3", "INSERT INTO ZoneName (SerialNumber, Name) VALUES (3, 'Downtown'), "
                           "(7, 'Airport')");
        Exec("Prices.kv3", "INSERT INTO ZoneGrid (SerialNumber, ZoneA, ZoneB, Active) VALUES "
                           "(1, 7, 3, -1)");
        Exec("Prices.kv3",
             "INSERT INTO PriceLevel (SerialNumber, Price, RTPrice) VALUES (1, 20, 15)");
        Exec("Prices.kv3", "INSERT INTO ZonePriorityPrice (SerialNumber, ZoneGrid, Priority, "
                           "PriceLevel) VALUES (1, 1, 1, 1)");
        Exec("Dests.kv3",
             "INSERT INTO Destination (Active, SerialNumber, Sequence, IDSequence, FullName, "
             "Addr1, Addr2, City, State, Zip, Phone, ZoneNumber) VALUES "
             "(-1, 1, 1, 1001, 'Alpha Corp', '1 Main St', NULL, 'Springfield', 'IL', '62701', "
             "'2175551234', 3), "
             "(-1, 2, 1, 2001, 'Beta Labs', '9 Runway Rd', 'Hangar 2', 'Springfield', 'IL', "
             "'62707', NULL, 7), "
             "(-1, 3, 1, 3001, 'Gamma Court', '5 Elm St', NULL, 'Springfield', 'IL', NULL, "
             "'5551234', 3), "
             "(-1, 4, 1, 4001, 'Unzoned', NULL, NULL, NULL, NULL, NULL, NULL, 0)");
        Exec("Jobs.kv3",
             "INSERT INTO SalesItem (SerialNumber, Name, Description, IsActive, IsCredit, "
             "IsTaxable, PricingMethod, Rate) VALUES "
             "(7, 'Fuel', 'Fuel surcharge', -1, 0, -1, 3, 0.1), "
             "(9, 'Wait', 'Waiting time', -1, 0, 0, 2, 3), "
             "(11, 'Coupon', 'Coupon credit', -1, -1, 0, 2, -5)");
        Exec("Drivers.kv3", "INSERT INTO Driver (SerialNumber, DriverName, Active, Available) "
                            "VALUES (5, 'Zed', -1, -1), (6, 'Amy', -1, -1)");
        Exec("Drivers.kv3",
             "INSERT INTO DriverRate (SerialNumber, DriverNumber, SalesItemNumber, RateType, "
             "Rate) VALUES (1, 5, 1, 2, 0.4), (2, 5, 9, 1, 4), (3, 6, 1, 2, 0.5)");
        Exec("Clients.kv3",
             "INSERT INTO Client (SerialNumber, FirmName, Addr1, City, State, Zip, "
             "IsRefRequired, IsAcceptedSigRequired, IsCODOnly, DriverAdjust) VALUES "
             "(40, 'Acme Legal', '77 Court Sq', 'Springfield', 'IL', '62701', -1, 0, 0, 0.1), "
             "(41, 'Cash Only Co', NULL, NULL, NULL, NULL, 0, 0, -1, 0)");
        for (int16_t table : {106, 114, 115})
            SetCounter(table, 50);
        KVTGlobals::LastJobSerialNumber = 0;
    }
    void TearDown() override {
        KVTGlobals::LastJobSerialNumber = 0;
        CacheTest::TearDown();
    }

    // A stored job with three stops (A, B, C; stored out of order) and two
    // line items: the run lines of its legs, priced by hand.
    void StoreJob() {
        Exec("Jobs.kv3",
             "INSERT INTO Job (SerialNumber, ClientNumber, Requestor, CourierNumber, "
             "DateTimeReceived, ReleaseDateTime, DateTimeDispatched, UnInvoiced, CashOnDelivery, "
             "Reference, SpecialInst, PriorityNumber, ExternalJobNumber) VALUES "
             "(2026000001, 40, 'Pat', 5, 46370.375, 46370.5, 46370.5625, -1, 0, 'R-17', "
             "'Ring twice', 1, 57)");
        Exec("Jobs.kv3",
             "INSERT INTO JobStop (SerialNumber, JobNumber, DestinationID, DateTimeArrived, "
             "ContactPerson, SortOrder) VALUES "
             "(503, 2026000001, 3001, NULL, NULL, 3), "
             "(501, 2026000001, 1001, 46370.6, 'Sam', 1), "
             "(502, 2026000001, 2001, NULL, NULL, 2), "
             "(504, 2026000001, 0, NULL, NULL, 999)");
        Exec("Jobs.kv3",
             "INSERT INTO JobLineItem (SerialNumber, JobNumber, SalesItemNumber, Name, "
             "Description, PricingMethod, Stop1, Stop2, Rate, Quantity, Amount, IsManualPrice, "
             "DriverNumber, DriverRate, DriverRateType, DriverAmt, IsManualDriverAmt, IsTaxable, "
             "IsCredit, SortOrder) VALUES "
             "(801, 2026000001, 1, 'Service Fee', 'Leg 1', 1, 501, 502, 22, 1, 22, -1, 5, 0.4, 2, "
             "8.8, 0, 0, 0, 1), "
             "(802, 2026000001, 1, 'Service Fee', 'Leg 2', 1, 502, 503, 15, 1, 15, 0, 5, 0.4, 2, "
             "6, 0, 0, 0, 2), "
             "(803, 2026000001, 0, NULL, NULL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 999)");
    }

    // A scheduled job on Monday to Friday, every week, released at 7:30.
    void StoreScheduledJob() {
        Exec("SchdJobs.kv3",
             "INSERT INTO ScheduledJob (SerialNumber, ClientNumber, Active, Requestor, "
             "ReleaseTime, CashOnDelivery, Reference, DayFlags, WeekFlags, PriorityNumber, "
             "CourierNumber) VALUES (12, 41, -1, 'Lee', 46370.3125, -1, 'Daily', 62, 1, 2, 6)");
        Exec("Jobs.kv3",
             "INSERT INTO JobStop (SerialNumber, JobNumber, DestinationID, SortOrder) VALUES "
             "(601, 12, 1001, 1), (602, 12, 2001, 2)");
    }
};

// The rows of the job editor without a window: empty grids of a new job,
// priority 1 and driver 5 unless a test says otherwise.
struct JobModelTest : JobsTest {
    EditJobFormState state;
    EditJobModel model{state};
    int32_t priority = 1;
    int32_t driver = 5;
    ScopedScriptedDialogs dialogs;

    void SetUp() override {
        JobsTest::SetUp();
        model.Hooks.JobPriority = [this] { return priority; };
        model.Hooks.JobDriverId = [this] { return driver; };
        state.Loading = true;
        model.FillEditJobStops(0, false);
        model.FillEditJobLineItems(0);
        state.Loading = false;
        state.CurrentDriverNumber = 5;
    }
    QString Cell(int row, const QString &key) const { return model.LineItems.Text(row, key); }
    // Shown line items as "Description Amount".
    QStringList Lines() const {
        QStringList out;
        for (int r = 1; r < model.LineItems.Rows(); ++r)
            if (!model.LineItems.RowHidden(r))
                out << Cell(r, "Description") + " " + Cell(r, "Amount");
        return out;
    }
    int RowOfItem(int32_t item) const {
        for (int r = 1; r < model.LineItems.Rows(); ++r)
            if (model.LineItems.Number(r, "SalesItemNumber") == item &&
                !model.LineItems.RowHidden(r))
                return r;
        return -1;
    }
};
