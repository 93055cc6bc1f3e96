// The invoice writers take their change numbers inside their own write: a
// write that fails leaves every counter where it was, so the readers that
// follow the change numbers never meet a number committed out of order.
#include "AccountingFixture.h"
#include "accounting/InvoicePaymentsEdit.h"
#include "accounting/KillInvoices.h"
#include "accounting/PaymentPost.h"
#include "accounting/PrintInvoiceCreate.h"
#include "accounting/PrintInvoiceReprint.h"
#include "accounting/ZeroBalanceInvoices.h"
#include <functional>

using namespace PrintInvoiceModule;

namespace {
// Runs six invoice writers against an Invoice table whose triggers refuse every change, and checks
// after each that the change counters and the jobs are as they were seeded. The writers share one
// database without a reset between them, so a number lost by one would also show up in the checks
// of those after it.
const double Thru = 46088; // Saturday 3/7/2026
} // namespace

struct InvoiceWritersTest : AccountingTest {
    void SetUp() override {
        AccountingTest::SetUp();
        AddClient(40, "Acme Legal");
        AddJob(2026000001, 40, Thru + 0.4);                       // to bill
        AddJob(2026000101, 40, Thru - 7, "R1", 25, "2026000012"); // billed
        // The second invoice is fully paid, 10 of 10, yet still flagged unpaid, which gives the
        // zero-balance writer a row to correct.
        Exec("Invoices.kv3",
             "INSERT INTO Invoice (SerialNumber, DateTimeInvoiced, ClientNumber, Total, UnPaid, "
             "Pay1Amt, Pay2Amt, Pay3Amt, ChangeNumber, CutOffDate) VALUES "
             "(2026000012, 46083.4, 40, 26.25, -1, 0, 0, 0, 3, 46081.99999), "
             "(2026000013, 46083.4, 40, 10, -1, 10, 0, 0, 4, 46081.99999)");
        // Counter 101 numbers changes to jobs, and 109 changes to invoices.
        SetCounter(101, 500);
        SetCounter(109, 20);
    }
};

TEST_F(InvoiceWritersTest, AWriteThatFailsGivesItsNumbersBack) {
    const std::pair<const char *, std::function<void()>> writers[] = {
        {"invoicing run",
         [&] {
             dialogs->texts.push_back(pdfDir.path());
             // The printed invoice's recording fails: leave it unrecorded.
             dialogs->answers = {Msg::Cancel};
             CreateInvoices({}, CutOffOf(Thru), 0);
         }},
        {"check posted",
         [&] {
             PaymentPost::Check check;
             check.Date = 46089;
             check.Amount = Currency::FromDouble(26.25);
             check.Number = "77";
             PaymentPost::PostCheck(check, {{2026000012, Currency::FromDouble(26.25)}});
         }},
        {"payments edited",
         [&] {
             InvoicePaymentsEdit::Entry entry;
             entry.SerialNumber = 2026000012;
             entry.Paid = true;
             InvoicePaymentsEdit::Write(entry, 3, false);
         }},
        {"zero balances fixed", [&] { ZeroBalanceInvoices::FixAll(nullptr); }},
        {"reprinted",
         [&] {
             // Only a printed preview stores a total; closing it would never reach the refused
             // write.
             previewAnswer = 3;
             dialogs->texts.push_back("2026000012");
             ReprintInvoices();
         }},
        {"erased", [&] { InvoiceEraser::Erase(2026000012, 2026000012); }},
    };
    // The triggers come after the seeding, which they would refuse too. They fire per row, so a
    // writer that matches no invoice would pass untested. ABORT undoes the failing statement but
    // leaves the transaction open, so earlier changes go back only if the writer rolls back.
    for (const char *when : {"INSERT", "UPDATE", "DELETE"})
        Exec("Invoices.kv3", QString("CREATE TRIGGER refuse_%1 BEFORE %1 ON Invoice BEGIN "
                                     "SELECT RAISE(ABORT, 'refused'); END")
                                 .arg(when));
    for (const auto &[name, write] : writers) {
        SCOPED_TRACE(name);
        // A writer may let the DataError out or handle it itself, as the invoicing run does by
        // asking; both are accepted, since only the state left behind counts.
        try {
            write();
        } catch (const DataError &) {
        }
        EXPECT_EQ(Counter(101), 500);
        // This is the change number only. The invoice serial kept under the same counter is not
        // compared, because an invoicing run uses up its number even when nothing is recorded.
        EXPECT_EQ(Counter(109), 20);
        // Seeded jobs carry change number 1. The triggers guard only the invoice file, so any
        // other value here would be a job mark that outlived its failed invoice write.
        EXPECT_EQ(Rows("Jobs.kv3", "SELECT COUNT(*) FROM Job WHERE ChangeNumber <> 1")
                      .rows[0][0]
                      .ToLong(),
                  0);
    }
}
