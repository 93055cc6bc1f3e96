/*
 * Builds the clients and unpaid invoices that payment and list benchmarks load. The constructor
 * sets global paths, creates the files and inserts the clients, then calls AddInvoices, which
 * spreads invoices over them by remainder. Connections are closed in the destructor, before the
 * temporary folders are removed.
 */
#pragma once
// A data folder for the payment benchmarks: every data file created and
// linked, `clients` clients (named by firmName) and `invoices` unpaid
// invoices of $125.50 spread over them, dated 11/24/2026.
#include "data/CreateDBs.h"
#include "data/DBStructure.h"
#include "data/DataGlobals.h"
#include "data/MSAccessLayerKVT.h"
#include "data/MSAccessLayerShared.h"
#include "data/SqliteDb.h"
#include "platform/Seams.h"
#include "shared/SharedVars.h"
#include <QTemporaryDir>
#include <functional>

struct PaymentsFolder {
    QTemporaryDir dir, program;
    // The divisor in AddInvoices, so it must be at least 1 whenever invoices are added.
    int clients;

    static QString PlainName(int client) { return "Client " + QString::number(client); }

    explicit PaymentsFolder(int invoices, int clientCount = 1000,
                            const std::function<QString(int)> &firmName = PlainName)
        : clients(clientCount) {
        KVTGlobals::DataPath = dir.path() + "/";
        KVTGlobals::DbUserName = "S1";
        KVTGlobals::UserLevel = 9;
        Seams::SetProgramFolder(program.path());
        MSAccessLayerShared::InitDataLayer();
        MSAccessLayerKVT::CreateWorkspaces();
        DBDefinition::CreateDatabasesAt(KVTGlobals::DataPath);
        CreateDBs::CreateLinkedDB(QString());
        auto db = SqliteDb::Open(KVTGlobals::DataPath + "Clients.kv3");
        // One transaction for all rows; otherwise SQLite would commit each insert separately.
        db->Begin(true);
        for (int c = 1; c <= clients; ++c)
            db->Execute("INSERT INTO Client (SerialNumber, FirmName) VALUES (?, ?)",
                        {Value::Long(c), Value::Text(firmName(c))});
        db->Commit();
        AddInvoices(invoices);
    }
    // Numbering starts at 2026000001 on each call, so build the folder with 0 invoices if they are
    // to be added later. With 1,000 clients, invoice 1 goes to client 2, invoice 999 to client
    // 1000 and invoice 1000 to client 1.
    void AddInvoices(int count) {
        auto db = SqliteDb::Open(KVTGlobals::DataPath + "Invoices.kv3");
        db->Begin(true);
        for (int i = 1; i <= count; ++i)
            db->Execute("INSERT INTO Invoice (SerialNumber, DateTimeInvoiced, ClientNumber, Total, "
                        "UnPaid, Pay1Amt, Pay2Amt, Pay3Amt, ChangeNumber) VALUES (?, 46350, ?, "
                        "125.5, -1, 0, 0, 0, 1)",
                        {Value::Long(2026000000 + i), Value::Long(1 + i % clients)});
        db->Commit();
    }
    ~PaymentsFolder() {
        MSAccessLayerShared::CloseAllDatabases();
        MSAccessLayerShared::CloseJetConnection(MSAccessLayerShared::LinkedDBConnection());
    }
};
