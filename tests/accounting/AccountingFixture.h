/*
 * Extends the cache tests' setup by seeding the database files with SQL and by putting test
 * versions in place of process-wide hooks: the clock, the printer list, the letterhead and the
 * preview. A test adds clients before the jobs that name them, runs the code and then reads what
 * reached the preview hook or the scripted dialogs. The row readers turn stored rows into the
 * structures the invoice code takes, through that code's own converters. The hooks outlive a test
 * object, so those of the invoice module are cleared again when the test ends.
 */
#pragma once
// A created data folder for the invoice tests: priorities 1 "Rush" and 2
// "Regular", destinations 7 and 9, tax on at 5 % labelled "IL", a fixed
// letterhead and no printer, so a printed document becomes a PDF file in
// the test's own folder. Jobs are added with their stops and line items.
#include "accounting/PrintInvoiceModule.h"
#include "data/sfrmCalcC2.h"
#include "masterdata/CacheFixture.h"
#include "platform/PrintDocument.h"
#include "platform/Seams.h"
#include "shared/SharedVars.h"
#include "shared/sfrmPPreview.h"

struct AccountingTest : CacheTest {
    QTemporaryDir pdfDir;
    // One entry is added for each page, so a document of two pages adds two entries and the list's
    // size counts pages.
    QStringList previews; // the text of every previewed document's pages
    int previewAnswer = 4; // the preview's button: 3 Print, 4 Close

    void SetUp() override {
        CacheTest::SetUp();
        CreateDBs::CreateDefaultRecords();
        // Fixed so that printed dates and default periods are known: a header dated today reads
        // 3/10/2026.
        Seams::SetClock([] { return QDateTime(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC); });
        // Emptied first, so that the two rows below are the only priorities whatever the default
        // records hold.
        Exec("Prices.kv3", "DELETE FROM Priority");
        Exec("Prices.kv3", "INSERT INTO Priority (SerialNumber, Name, Code, ListOrder) VALUES "
                           "(1, 'Rush', 'R', 1), (2, 'Regular', 'G', 2)");
        // The numbers 7 and 9 are in IDSequence, not in SerialNumber, which is 1 and 2 here; the
        // stops that AddJob writes refer to 7 and 9.
        Exec("Dests.kv3",
             "INSERT INTO Destination (Active, SerialNumber, Sequence, IDSequence, FullName, "
             "Addr1, City, State, Zip) VALUES "
             "(-1, 1, 1, 7, 'ACME', '1 Main St', 'Springfield', 'IL', '62701'), "
             "(-1, 2, 1, 9, 'Beta Labs', '9 Runway Rd', 'Springfield', 'IL', '62707')");
        // SetDefault takes the value first and the setting's name second.
        sfrmCalcC2::SetDefault("-1", "TaxOnInvoi");
        sfrmCalcC2::SetDefault("0.05", "TaxRate");
        sfrmCalcC2::SetDefault("IL", "TaxLabel");
        Printers::SetListForTests({}, QString());
        PrintInvoiceModule::Letterhead = [] {
            return QStringList{"Quick Couriers", "1 Depot Rd", "Springfield, IL"};
        };
        // Stands in for the user at the preview window. It holds this fixture's address, so it
        // must not stay set after the test.
        PrintInvoiceModule::ShowPreview = [this](sfrmPPreview *w) {
            for (const DocPage &page : w->VSPrinter1->Doc().Pages())
                previews << page.Texts().join('\n');
            // Print without a printer asks for a file, so the answer has to be queued before the
            // button is pressed below.
            if (previewAnswer == 3)
                dialogs->texts.push_back(pdfDir.filePath("invoice.pdf"));
            w->Command1_Click(previewAnswer);
        };
        KVTGlobals::InvoicePrinted = false;
    }
    // The base class is torn down last, the reverse of SetUp, so its data is still there while the
    // preview is unloaded.
    void TearDown() override {
        PrintInvoiceModule::Letterhead = nullptr;
        PrintInvoiceModule::ShowPreview = nullptr;
        // SetUp does not set this one; a test that sets it may refer to its own local variables,
        // which are gone by now.
        PrintInvoiceModule::CancelRequested = nullptr;
        Printers::ClearListForTests();
        sfrmPPreview::Unload();
        KVTGlobals::InvoicePrinted = false;
        CacheTest::TearDown();
    }

    // Name goes into the SQL as it is, so it must not contain a single quote. Extra is the list of
    // a SET clause, such as "IsWeekPay = 0", and overrides what the insert wrote.
    void AddClient(int32_t serial, const QString &name, const QString &extra = QString()) {
        Exec("Clients.kv3",
             QString("INSERT INTO Client (SerialNumber, FirmName, Addr1, City, State, Zip, "
                     "IsWeekPay) VALUES (%1, '%2', '5 Elm St', 'Springfield', 'IL', '62704', -1)")
                 .arg(serial)
                 .arg(name));
        if (!extra.isEmpty())
            Exec("Clients.kv3", QString("UPDATE Client SET %1 WHERE SerialNumber = %2")
                                    .arg(extra)
                                    .arg(serial));
    }
    // A done, billable job dropped at Dropped, with stops to 7 and 9 and one
    // taxable service fee of Fee.
    void AddJob(int32_t serial, int32_t client, double dropped, const QString &reference = "R1",
                double fee = 25, const QString &invoiceNumber = "NULL") {
        // InvoiceNumber is SQL text: "NULL" makes the job uninvoiced (UnInvoiced -1), while a
        // number such as "500" stores that number and leaves UnInvoiced NULL. Six decimals of a
        // day keep the drop time to within a tenth of a second.
        Exec("Jobs.kv3",
             QString("INSERT INTO Job (SerialNumber, ClientNumber, InvoiceNumber, ChangeNumber, "
                     "Requestor, DateTimeDropped, UnDone, UnInvoiced, Reference, PriorityNumber) "
                     "VALUES (%1, %2, %3, 1, 'Pat', %4, NULL, %5, '%6', 1)")
                 .arg(serial)
                 .arg(client)
                 .arg(invoiceNumber)
                 .arg(dropped, 0, 'f', 6)
                 .arg(invoiceNumber == "NULL" ? "-1" : "NULL")
                 .arg(reference));
        // Stop numbers come from the job's last five digits: job 2600123 gives 123, then stops
        // 1230 and 1231. Jobs in one test should therefore differ in those digits.
        Exec("Jobs.kv3",
             QString("INSERT INTO JobStop (SerialNumber, JobNumber, DestinationID, SortOrder) "
                     "VALUES (%1, %2, 7, 1), (%3, %2, 9, 2)")
                 .arg(serial % 100000 * 10)
                 .arg(serial)
                 .arg(serial % 100000 * 10 + 1));
        Exec("Jobs.kv3",
             QString("INSERT INTO JobLineItem (SerialNumber, JobNumber, Description, "
                     "PricingMethod, Amount, IsTaxable, SortOrder) VALUES (%1, %2, 'Service', 1, "
                     "%3, -1, 1)")
                 .arg(serial % 100000 * 10)
                 .arg(serial)
                 .arg(fee));
    }
    // Where is the bare condition without the keyword. Sorting by number gives the jobs a known
    // order whatever order they were added in.
    std::vector<PrintInvoiceModule::InvoiceJob> JobsOf(const QString &where) {
        const SqliteResult rows =
            Rows("Jobs.kv3", "SELECT * FROM Job WHERE " + where + " ORDER BY SerialNumber");
        std::vector<PrintInvoiceModule::InvoiceJob> jobs;
        for (size_t i = 0; i < rows.rows.size(); ++i)
            jobs.push_back(PrintInvoiceModule::JobFromRow(rows, i));
        return jobs;
    }
    // Reads the first row without counting the rows, so the client must have been added before.
    PrintInvoiceModule::InvoiceClient ClientOf(int32_t serial) {
        return PrintInvoiceModule::ClientFromRow(
            Rows("Clients.kv3", "SELECT * FROM Client WHERE SerialNumber = ?", {Value::Long(serial)}),
            0);
    }
};
