// Another workstation reads a data file for a moment (a long read, as a
// backup copying it makes) while a step of accounting writes to it: the
// write's commit cannot go meanwhile. The step never stands still on it: its
// write is rolled back, the wait window names the file, and the whole write
// is run again from its start once the read has ended, stored once.
#include "AccountingFixture.h"
#include "HeldFileStep.h"
#include "WindowAccess.h"
#include "accounting/KillInvoices.h"
#include "accounting/PrintInvoiceCreate.h"
#include "accounting/PrintInvoiceReprint.h"
#include "accounting/ZeroBalanceInvoices.h"
#include "accounting/frmEditInvoice.h"
#include "shared/HeldFileWait.h"
#include <QLineEdit>
#include <functional>

namespace {
constexpr int32_t Invoice = 2026000001;
constexpr double Thru = 46088; // Saturday 3/7/2026

struct CommitKeptOutTest : AccountingTest {
    void SetUp() override {
        AccountingTest::SetUp();
        AddClient(40, "Acme Legal");
        SetCounter(101, 500);
        AddJob(2026000101, 40, Thru + 0.5);
        FormUtilsShared::ShowHeldFileWaitsEverywhere();
    }
    void TearDown() override {
        HeldFile::ShowsWait::SetDefault(nullptr, nullptr);
        AccountingTest::TearDown();
    }
    // The invoices as stored, and the job's marks.
    QStringList Stored() {
        const auto text = [](const Value &v) { return v.IsNull() ? QString() : v.ToText(); };
        QStringList rows;
        for (const auto &r : Rows("Invoices.kv3", "SELECT SerialNumber, ClientNumber, Total, "
                                                  "Pay1Amt, UnPaid, ChangeNumber FROM Invoice")
                                 .rows)
            rows << "invoice " + text(r[0]) + " client " + text(r[1]) + " total " + text(r[2]) +
                        " paid " + text(r[3]) + " unpaid " + text(r[4]) + " change " + text(r[5]);
        for (const auto &r :
             Rows("Jobs.kv3",
                  "SELECT SerialNumber, InvoiceNumber, UnInvoiced, ChangeNumber FROM Job")
                 .rows)
            rows << "job " + text(r[0]) + " invoice " + text(r[1]) + " uninvoiced " + text(r[2]) +
                        " change " + text(r[3]);
        return rows;
    }
};
} // namespace

// In the order of an office day, each step on the invoice the one before
// left: the invoicing run records the invoice it printed, its payment is
// corrected by hand to a cent short of its total, the zero balances are
// fixed, it is reprinted (its total stored again), and erased.
TEST_F(CommitKeptOutTest, AWriteWhoseCommitAReadElsewhereKeepsOutIsRunAgainWholeOnceTheReadEnds) {
    const struct Case {
        const char *name;
        const char *held;
        std::function<void()> step;
        QStringList told;
        QStringList stored;
    } cases[] = {
        {"the invoicing run's recording",
         "Invoices.kv3",
         [this] {
             dialogs->texts.push_back(pdfDir.path());
             PrintInvoiceModule::CreateInvoices({}, PrintInvoiceModule::CutOffOf(Thru), 0);
         },
         {},
         {"invoice 2026000001 client 40 total 26.25 paid 0 unpaid True change 1",
          "job 2026000101 invoice 2026000001 uninvoiced  change 501"}},
        {"the payments' edit",
         "Invoices.kv3",
         [] {
             frmEditInvoice::Launch(Invoice);
             frmEditInvoice *w = WindowAccess::Current<frmEditInvoice>();
             ASSERT_TRUE(w);
             // Short of the total by less than a cent.
             w->txtAmount[0]->setText("26.246");
             w->cmdAccept_Click();
         },
         {},
         {"invoice 2026000001 client 40 total 26.25 paid 26.246 unpaid True change 2",
          "job 2026000101 invoice 2026000001 uninvoiced  change 501"}},
        {"the zero balances' fix",
         "Invoices.kv3",
         [] { ZeroBalanceInvoices::FixAll({}); },
         {},
         {"invoice 2026000001 client 40 total 26.25 paid 26.246 unpaid False change 3",
          "job 2026000101 invoice 2026000001 uninvoiced  change 501"}},
        {"the reprint's total",
         "Invoices.kv3",
         [this] {
             previewAnswer = 3;
             dialogs->texts.push_back(QString::number(Invoice));
             PrintInvoiceModule::ReprintInvoices();
         },
         {},
         {"invoice 2026000001 client 40 total 26.25 paid 26.246 unpaid False change 4",
          "job 2026000101 invoice 2026000001 uninvoiced  change 501"}},
        {"the invoices' erasing",
         "Invoices.kv3",
         [this] {
             dialogs->texts.push_back(QString::number(Invoice));
             dialogs->answers.push_back(Msg::Yes);
             SHARED_DateUtilities::KillInvoices();
         },
         {"Erase invoice number 2026000001: 1 invoice(s), and make 1 job(s) billable "
          "again?\r\n\r\n1 of the invoice(s) carry payments totalling $26.25, which are erased "
          "with them.",
          "Finished Invoice portion, 1 invoices erased.", "Kill Invoices Complete"},
         {"job 2026000101 invoice  uninvoiced -1 change 502"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs->prompts.clear();
        HeldFileStep::HeldForAMoment(QV_FILE_HOLD_WORKER, dataPath, c.held, *dialogs, c.step,
                                     "hold-read");
        EXPECT_EQ(dialogs->Messages(), c.told);
        EXPECT_EQ(Stored(), c.stored);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
