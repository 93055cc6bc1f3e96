// Fixing invoices left unpaid with less than a cent due: which qualify,
// what is written (with a new change number each) and the report.
#include "accounting/ZeroBalanceInvoices.h"
#include "HeldElsewhere.h"
#include "StandStillWatch.h"
#include "accounting/PaymentsFixture.h"
#include "data/HeldFile.h"
#include "shared/HeldFileWait.h"
#include <QScopeGuard>
#include <set>

using ZeroBalanceInvoicesTest = PaymentsTest;

TEST_F(ZeroBalanceInvoicesTest, FixesUnpaidInvoicesWithLessThanACentDue) {
    struct Case {
        int32_t serial;
        const char *total, *pay1, *pay2;
        bool unpaid;
        bool fixed;
        const char *totalAfter;
    };
    const Case cases[] = {
        {2026000001, "100.004", "60", "40", true, true, "100"},   // 0.4 cents left
        {2026000002, "50", "30", "25", true, true, "50"},         // overpaid by 5.00
        {2026000003, "10.01", "10", "0", true, false, "10.01"},   // exactly a cent: due
        {2026000004, "20.0099", "20", "0", true, true, "20.01"},  // just under a cent
        {2026000005, "30", "30", "0", true, true, "30"},          // settled, still unpaid
        {2026000006, "70.005", "0", "0", false, false, "70.005"}, // paid already: not read
        {2026000007, "70", "10", "0", true, false, "70"},         // due
    };
    for (const Case &c : cases)
        AddInvoice(c.serial, 40, c.total, c.pay1, c.pay2, "0", c.unpaid, 5);
    const ZeroBalanceInvoices::FixResult r = ZeroBalanceInvoices::FixAll();
    EXPECT_EQ(r.Count, 4);
    EXPECT_EQ(ZeroBalanceInvoices::ReportText(r).toStdString(),
              "Found and Fixed 4 'Zero Balance' Invoices\r\n"
              "Total Difference was -498.61 cents.\r\n"
              "Max Difference was 500 cents.");
    std::set<int32_t> numbers;
    for (const Case &c : cases) {
        const InvoicePayments::InvoiceRow row = Stored(c.serial);
        EXPECT_EQ(row.UnPaid, c.unpaid && !c.fixed) << c.serial;
        EXPECT_EQ(row.Total, Money(c.totalAfter)) << c.serial;
        if (c.fixed)
            EXPECT_TRUE(numbers.insert(row.ChangeNumber).second && row.ChangeNumber > 5) << c.serial;
        else
            EXPECT_EQ(row.ChangeNumber, 5) << c.serial;
    }
    // A second run finds nothing more.
    EXPECT_EQ(ZeroBalanceInvoices::ReportText(ZeroBalanceInvoices::FixAll()), "No unpaid invoices found");
}

TEST_F(ZeroBalanceInvoicesTest, TheCommandShowsTheReportAndACancelKeepsWhatIsDone) {
    KVTGeneral::FixZeroBalanceInvoices();
    EXPECT_EQ(dialogs->Messages(), QStringList{"No unpaid invoices found"});

    for (int i = 1; i <= 40; ++i)
        AddInvoice(2026000000 + i, 40, "10", "10");
    int calls = 0;
    const auto r = ZeroBalanceInvoices::FixAll([&](int32_t count) {
        EXPECT_EQ(count, 15 * ++calls);
        return false; // cancelled at the first report of progress
    });
    EXPECT_EQ(r.Count, 15);
    EXPECT_EQ(File("Invoices.kv3")->Scalar("SELECT COUNT(*) FROM Invoice WHERE UnPaid = 0").ToLong(), 15);
}

// FIXZEROINVOICES while another workstation keeps every reader out of
// Invoices.kv3: its read waits as every read of a window waits, the window's
// thread never standing still, and when the person gives the wait up the
// message says the fix was not done and names the file; nothing is written.
TEST_F(ZeroBalanceInvoicesTest, AHeldInvoiceFileIsWaitedOutAndNamedWhenGivenUp) {
    AddInvoice(2026000001, 40, "100.004", "60", "40", "0", true, 5);
    FormUtilsShared::ShowHeldFileWaitsEverywhere();
    const auto noDefault = qScopeGuard([] { HeldFile::ShowsWait::SetDefault(nullptr, nullptr); });
    dialogs->answers = {Msg::No};
    {
        HeldElsewhere held(QV_FILE_HOLD_WORKER, dataPath, "Invoices.kv3", "hold-exclusive");
        StandStillWatch still;
        try {
            KVTGeneral::FixZeroBalanceInvoices();
        } catch (const DataError &e) {
            ADD_FAILURE() << "escaped the command: " << e.Description.toStdString();
        }
        EXPECT_LT(still.Longest(), 1000) << "the window's thread stood still";
    }
    EXPECT_EQ(dialogs->Messages(),
              (QStringList{HeldFile::KeepTryingText("Invoices.kv3"),
                           "Fixing the zero balance invoices was not done: another workstation "
                           "is holding the data file Invoices.kv3.  Please try again in a "
                           "moment."}));
    const InvoicePayments::InvoiceRow row = Stored(2026000001);
    EXPECT_TRUE(row.UnPaid);
    EXPECT_EQ(row.ChangeNumber, 5);
}
