/*
 * Prepares everything an invoice run needs to go through unattended: data files, generated jobs,
 * canned file choices and fixed letterhead text. Folder's constructor sets global paths and hooks,
 * creates the files, then fills them with recursive queries whose row counter yields every key, so
 * jobs, stops and line items match without lookups. Its destructor clears the PrintInvoiceModule
 * hooks and closes the connections. Since paths and hooks are global, keep one Folder alive at a
 * time.
 */
#pragma once
// A data folder for the invoice benchmarks: every data file created and
// linked, Jobs holding a bulk of billed jobs of other clients, and clients
// 1..Clients each with JobsEach done jobs still to invoice (3 stops, 4 line
// items each, dropped on 3/2/2026). Printing goes to a PDF file: no printer.
#include "accounting/PrintInvoiceModule.h"
#include "data/CreateDBs.h"
#include "data/DBStructure.h"
#include "data/DataGlobals.h"
#include "data/MSAccessLayerKVT.h"
#include "data/MSAccessLayerShared.h"
#include "data/SqliteDb.h"
#include "platform/Dialogs.h"
#include "platform/PrintDocument.h"
#include "platform/Seams.h"
#include "shared/FormUtilsShared.h"
#include <QFileInfo>
#include <QTemporaryDir>

namespace InvoiceBench {

// Dates are day numbers with the time of day as the fraction, so .5 is noon. Thru lies 4.5 days
// after Dropped, which puts the billable jobs before it.
constexpr double Dropped = 46083.5; // 3/2/2026 noon
constexpr double Thru = 46088;      // 3/7/2026

// Every file choice answers with the same PDF file.
struct PdfDialogs : ScriptedDialogs {
    // Empty until Folder sets it; both choices below read it at the time of the call, so a later
    // change takes effect at once.
    QString pdf;
    QString ChooseFile(const QString &, const QString &, const QString &, bool) override {
        return pdf;
    }
    QString ChooseFolder(const QString &, const QString &) override {
        return QFileInfo(pdf).path();
    }
};

struct Folder {
    // Members are destroyed after the destructor's body, so both folders are removed once the
    // connections are closed. The PDF is written into dir and goes with it.
    QTemporaryDir dir, programDir;
    // Shared with the installed dialogs, so setting pdf through this pointer after Install still
    // changes the answers.
    std::shared_ptr<PdfDialogs> dialogs = std::make_shared<PdfDialogs>();

    Folder(int64_t bulkJobs, int clients, int jobsEach) {
        KVTGlobals::DataPath = dir.path() + "/";
        KVTGlobals::DbUserName = "S1";
        Seams::SetProgramFolder(programDir.path());
        Dialogs::Install(dialogs);
        dialogs->pdf = dir.filePath("invoice.pdf");
        Printers::SetListForTests({}, QString());
        MSAccessLayerShared::InitDataLayer();
        MSAccessLayerKVT::CreateWorkspaces();
        DBDefinition::CreateDatabasesAt(KVTGlobals::DataPath);
        CreateDBs::CreateLinkedDB(QString());
        PrintInvoiceModule::Letterhead = [] {
            return QStringList{"Quick Couriers", "1 Depot Rd", "Springfield, IL 62701"};
        };
        // The wait window is never cancelled here.
        PrintInvoiceModule::CancelRequested = [] { return false; };
        // The IDSequence values 7, 9 and 11 are the ones the stops below use as DestinationID;
        // change them together.
        auto dests = SqliteDb::Open(KVTGlobals::DataPath + "Dests.kv3");
        dests->Exec(
            "INSERT INTO Destination (Active, SerialNumber, Sequence, IDSequence, FullName, "
            "Addr1, City, State, Zip) VALUES "
            "(-1, 1, 1, 7, 'Alpha Corp', '1 Main St', 'Springfield', 'IL', '62701'), "
            "(-1, 2, 1, 9, 'Beta Labs', '9 Runway Rd', 'Springfield', 'IL', '62707'), "
            "(-1, 3, 1, 11, 'Gamma Court', '5 Elm St', 'Springfield', 'IL', '62704')");
        auto clientsDb = SqliteDb::Open(KVTGlobals::DataPath + "Clients.kv3");
        // Clients get serial numbers 1 to clients. Keep the count below 10,000, because the bulk
        // jobs belong to client numbers 10000 to 29999 and would otherwise mix with the jobs to
        // invoice.
        clientsDb->Execute(
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?) "
            "INSERT INTO Client (SerialNumber, FirmName, Addr1, City, State, Zip, IsWeekPay) "
            "SELECT x, printf('Client %05d', x), '5 Elm St', 'Springfield', 'IL', '62704', -1 FROM "
            "n",
            {Value::Long(clients)});
        auto jobs = SqliteDb::Open(KVTGlobals::DataPath + "Jobs.kv3");
        // One transaction covers all four inserts, so SQLite commits once for the whole fill. In
        // the bulk, 25 jobs share an invoice number (x 25 to 49 give 2020000001) and 200 jobs fall
        // on each day. Bulk serials start at 2020000001 and the billable ones at 2026000001, so
        // bulkJobs may not exceed 6,000,000.
        jobs->Exec("BEGIN");
        // The bulk: billed jobs of 20,000 other clients.
        jobs->Execute(
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?) "
            "INSERT INTO Job (SerialNumber, ClientNumber, InvoiceNumber, ChangeNumber, Requestor, "
            "DateTimeDropped, UnDone, UnInvoiced, Reference, PriorityNumber, TotalAmt) "
            "SELECT 2020000000 + x, 10000 + x % 20000, 2020000000 + x / 25, x, 'Pat', "
            "40000 + x / 200.0, NULL, NULL, 'R' || (x % 7), 1, 25 FROM n",
            {Value::LongLong(bulkJobs)});
        const int billable = clients * jobsEach;
        // The integer division x / jobsEach groups the jobs by client: with 50 each, x 0 to 49 go
        // to client 1 and x 50 starts client 2. UnInvoiced is -1 here and NULL in the bulk, which
        // tells the two groups apart. TotalAmt 41 is the sum of four line items of 10.25.
        jobs->Execute(
            "WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM n WHERE x < ? - 1) "
            "INSERT INTO Job (SerialNumber, ClientNumber, ChangeNumber, Requestor, "
            "DateTimeDropped, "
            "UnDone, UnInvoiced, Reference, PriorityNumber, TotalAmt) "
            "SELECT 2026000001 + x, 1 + x / ?, x, 'Pat', ?, NULL, -1, 'PO ' || (x % 3), 1, 41 FROM "
            "n",
            {Value::Long(billable), Value::Long(jobsEach), Value::Date(Dropped)});
        // Three rows for each job: x = 4 is stop 5, the second stop of job 2026000002, at
        // destination 9.
        jobs->Execute(
            "WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM n WHERE x < ? * 3 - 1) "
            "INSERT INTO JobStop (SerialNumber, ChangeNumber, JobNumber, DestinationID, "
            "ContactPerson, SortOrder) SELECT x + 1, x + 1, 2026000001 + x / 3, "
            "CASE x % 3 WHEN 0 THEN 7 WHEN 1 THEN 9 ELSE 11 END, 'Sam', x % 3 + 1 FROM n",
            {Value::Long(billable)});
        // Four rows for each job, the two legs with pricing method 1 and the rest with 2: x = 6 is
        // 'Waiting time', the third item of job 2026000002.
        jobs->Execute(
            "WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM n WHERE x < ? * 4 - 1) "
            "INSERT INTO JobLineItem (SerialNumber, ChangeNumber, JobNumber, Name, Description, "
            "PricingMethod, Amount, IsTaxable, SortOrder) SELECT x + 1, x + 1, 2026000001 + x / 4, "
            "'Item', CASE x % 4 WHEN 0 THEN 'Leg 1' WHEN 1 THEN 'Leg 2' WHEN 2 THEN 'Waiting time' "
            "ELSE 'Fuel' END, CASE WHEN x % 4 < 2 THEN 1 ELSE 2 END, 10.25, -1, x % 4 + 1 FROM n",
            {Value::Long(billable)});
        jobs->Exec("COMMIT");
    }
    // The hooks are global and would outlive this folder, so they are cleared along with the
    // connections.
    ~Folder() {
        PrintInvoiceModule::Letterhead = nullptr;
        PrintInvoiceModule::CancelRequested = nullptr;
        MSAccessLayerShared::CloseAllDatabases();
        MSAccessLayerShared::CloseJetConnection(MSAccessLayerShared::LinkedDBConnection());
    }
};

} // namespace InvoiceBench
