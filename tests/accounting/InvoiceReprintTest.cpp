// Reprinting recorded invoices: the typed numbers, the document from the
// jobs that carry the number now, and the stored total.
#include "AccountingFixture.h"
#include "accounting/PrintInvoiceReprint.h"
#include "accounting/ReportRun.h"

using namespace PrintInvoiceModule;

// Checks the parser for typed invoice numbers on its own, then runs whole reprints against one
// recorded invoice and its two jobs. Each reprint takes its typed answer from the scripted dialogs
// and hands its document to the preview hook, where previewAnswer decides how the preview is left.
// The tests then read three places: the captured preview text, the messages shown, and the total
// and change number stored in the invoice row. Several expectations rest on the values the fixture
// seeds, so changing a seed moves them too.
TEST(InvoiceReprintInput, TypedNumbersTable) {
    struct Case {
        QString answer;
        bool ok;
        int32_t first, last;
        QString message;
    };
    const QString length = InvoiceRangeMessage;
    // A reversed range is accepted and kept as typed; it is not swapped. Ten digits alone do not
    // make a number valid: 3000000000 is above 2147483647, the largest int32_t, and gets its own
    // message instead of the one about form.
    const Case cases[] = {
        {"2026000012", true, 2026000012, 2026000012, ""},
        {"2026000012-2026000015", true, 2026000012, 2026000015, ""},
        {"2026000015-2026000012", true, 2026000015, 2026000012, ""},
        {"", false, 0, 0, length},
        {"202600001", false, 0, 0, length},
        {"20260000123", false, 0, 0, length},
        {"20260a0012", false, 0, 0, length},
        {"2026000012 2026000015", false, 0, 0, length},
        {"2026000012-2026O00015", false, 0, 0, length},
        {"3000000000", false, 0, 0, "3000000000 is an invalid serial number."},
        {"2026000012-9999999999", false, 0, 0, "9999999999 is an invalid serial number."},
    };
    for (const Case &c : cases) {
        const InvoiceRange r = ParseInvoiceRange(c.answer);
        EXPECT_EQ(r.Ok, c.ok) << c.answer.toStdString();
        EXPECT_EQ(r.Message, c.message) << c.answer.toStdString();
        if (c.ok) {
            EXPECT_EQ(r.First, c.first);
            EXPECT_EQ(r.Last, c.last);
        }
    }
    // Erasing accepts any separator.
    EXPECT_TRUE(ParseInvoiceRange("2026000012 2026000015", true).Ok);
}

struct ReprintTest : AccountingTest {
    static constexpr int32_t Number = 2026000012;
    void SetUp() override {
        AccountingTest::SetUp();
        AddClient(40, "Acme Legal");
        // The two charges, 25 and 15, come to 42.00 with 5 % tax, the Total stored below. With the
        // second job gone, 25 alone gives 26.25.
        AddJob(2026000101, 40, 46080.5, "R1", 25, QString::number(Number));
        AddJob(2026000102, 40, 46080.5, "R1", 15, QString::number(Number));
        // Recorded on 3/2/2026 for both jobs with tax; 40.00 paid in the second slot.
        Exec("Invoices.kv3",
             "INSERT INTO Invoice (SerialNumber, DateTimeInvoiced, ClientNumber, Total, UnPaid, "
             "Pay1Amt, Pay2Amt, Pay2Date, Pay2Chk, Pay3Amt, ChangeNumber, CutOffDate) VALUES "
             "(2026000012, 46083.4, 40, 42, -1, 0, 40, 46089, '5531', 0, 3, 46081.99999)");
        // The next invoice change number is therefore 21, while the seeded row carries 3. That
        // tells a rewritten row from an untouched one.
        SetCounter(109, 20);
    }
    SqliteResult Invoice() {
        return Rows("Invoices.kv3", "SELECT Total, ChangeNumber FROM Invoice");
    }
    // The answer must be queued first, because the reprint asks for it while it runs. A reprint
    // refused before asking leaves it in the queue.
    void Reprint(const QString &answer) {
        dialogs->texts.push_back(answer);
        ReprintInvoices();
    }
};

TEST_F(ReprintTest, PrintStoresTheNewTotalWithANewChangeNumber) {
    // A job erased from the invoice since it was recorded.
    Exec("Jobs.kv3",
         "UPDATE Job SET InvoiceNumber = NULL, UnInvoiced = -1 WHERE SerialNumber = 2026000102");
    // Answer 4 closes the preview without printing: the page shows the recalculated amount, but
    // the row keeps 42 and change number 3.
    previewAnswer = 4;
    Reprint("2026000012");
    ASSERT_EQ(previews.size(), 1);
    EXPECT_EQ(Invoice().rows[0][0].ToCurrency(), Currency::FromLong(42));
    EXPECT_EQ(Invoice().rows[0][1].ToLong(), 3);

    const QStringList page = previews[0].split('\n');
    EXPECT_TRUE(page.contains("Original Date 3/2/2026"));
    EXPECT_TRUE(page.contains("3/10/2026")); // today in the header
    EXPECT_TRUE(
        page.contains("This Invoice includes Completed Jobs delivered on or before 2/28/2026."));
    EXPECT_TRUE(page.contains("Payment - Date: 3/8/2026  Check Number: 5531"));
    // The amount is the text drawn right after its label. Parentheses mark a negative amount.
    EXPECT_EQ(page[page.indexOf("Amount Due:") + 1], "($13.75)"); // 26.25 less 40.00

    // Answer 3 prints, and only then is the new total stored. The wide range still finds just the
    // one recorded invoice.
    previewAnswer = 3;
    Reprint("2026000012-2026000099");
    EXPECT_EQ(Invoice().rows[0][0].ToCurrency(), Currency::FromDouble(26.25));
    EXPECT_EQ(Invoice().rows[0][1].ToLong(), 21);
}

TEST_F(ReprintTest, MessagesThatStopTheReprint) {
    struct Case {
        QString answer, setup, message;
    };
    // Setups are not undone between cases, so their order matters. The last case runs with the
    // jobs already deleted and still expects the message about the client, which shows that the
    // client is looked up before the jobs.
    const Case cases[] = {
        {"2026000013", "", "No Invoices match the Serial Numbers you asked for!"},
        {"2026000015-2026000012", "", "No Invoices match the Serial Numbers you asked for!"},
        {"2026000012", "DELETE FROM Job",
         "I found your Invoice, but no Jobs exist with that Invoice Number!"},
        {"2026000012", "UPDATE Client SET SerialNumber = 41",
         "Can't find the Client for this Invoice!"},
    };
    for (const Case &c : cases) {
        // The file is picked by the word "Client" in the statement, so a setup for Job that
        // mentions ClientNumber would go to the wrong database.
        if (!c.setup.isEmpty())
            Exec(c.setup.contains("Client") ? "Clients.kv3" : "Jobs.kv3", c.setup);
        Reprint(c.answer);
        EXPECT_EQ(dialogs->Messages().last(), c.message);
    }
    EXPECT_TRUE(previews.isEmpty());
}

// Reports and invoices are drawn into the one print-preview document: a
// reprint asked for while a report runs is told so before it asks for
// numbers, and a report asked for while a reprint shows its preview is told
// so, and the reprint's document is the one shown and printed.
TEST_F(ReprintTest, AReprintAndAReportTakeTurnsAtTheOnePreviewDocument) {
    {
        // This report must go out of scope before the second half, or it would still count as
        // running and the next reprint would be refused.
        ReportRun report(true, QStringLiteral("Receivables Report"));
        ASSERT_TRUE(report.Start(QStringLiteral("Preparing Report")));
        Reprint("2026000012");
        EXPECT_EQ(dialogs->Messages().last(),
                  "The Receivables Report is still running. Only one report can run at a time: "
                  "start this one when it has finished.");
        EXPECT_EQ(dialogs->texts.size(), 1u) << "the numbers were asked for";
        // Removes the unused answer so that the next reprint's prompt does not take it.
        dialogs->texts.clear();
    }
    EXPECT_TRUE(previews.isEmpty());

    const auto show = PrintInvoiceModule::ShowPreview;
    bool reportRefused = false;
    // The hook runs in the middle of the reprint, so the report started here meets one in
    // progress. Calling the saved hook afterwards still records the preview and answers it.
    PrintInvoiceModule::ShowPreview = [&](sfrmPPreview *w) {
        ReportRun report(true, QStringLiteral("Client Statement"));
        reportRefused = !report.Start(QStringLiteral("Preparing Report"));
        show(w);
    };
    previewAnswer = 3;
    Reprint("2026000012");
    EXPECT_TRUE(reportRefused);
    EXPECT_TRUE(dialogs->Messages().contains(
        "The reprint of invoices is still running. Only one report can run at a time: start this "
        "one when it has finished."));
    ASSERT_EQ(previews.size(), 1);
    EXPECT_TRUE(previews[0].contains("Inv #2026000012"));
    EXPECT_EQ(Invoice().rows[0][1].ToLong(), 21) << "the reprint's total was not stored";
    // An empty name means that neither the finished reprint nor the refused report still holds the
    // turn.
    EXPECT_EQ(ReportRun::Running(), "");
}

TEST_F(ReprintTest, JobsOfOlderDataCarryEightDigits) {
    // 26000012 is 2026000012 without its leading "20". The invoice row keeps all ten digits, so
    // finding both jobs means matching the short form as well.
    Exec("Jobs.kv3", "UPDATE Job SET InvoiceNumber = 26000012");
    Reprint("2026000012");
    ASSERT_EQ(previews.size(), 1);
    EXPECT_TRUE(previews[0].contains("Number of Jobs:  2"));
}
