// The invoice document on the laid-out pages (fixed metrics: no fonts, no
// pixels), and whether it counts as printed.
#include "AccountingFixture.h"
#include "accounting/PrintInvoiceModule.h"
#include "platform/PrintDocument.h"
#include "shared/FormUtilsShared.h"
#include <QFile>

using namespace PrintInvoiceModule;
using JobUtilities::PrintLineItem;
using JobUtilities::PrintStop;

namespace {
// Checks the invoice document in two ways. The first tests build an Invoice in memory, lay it out
// with fixed metrics and read the texts back page by page, without a database. The
// PrintInvoiceTest ones store a client and ten jobs, send them through PrintInvoice as a preview
// or a direct print, and look at the outcome, the files written and the messages. Within a page
// the order of the texts matters, since several checks find a label or job number and read the
// values that follow it.
Currency C(double v) {
    return Currency::FromDouble(v);
}

// Jobs 1.. with the given references, two stops and a 10.00 fee each.
struct Invoice {
    InvoiceClient client;
    std::vector<InvoiceJob> jobs;
    InvoiceDetails details;
    InvoiceTexts texts;

    // Gives the smallest invoice that lays out fully; a test then changes only the parts it is
    // about before calling LayOut.
    explicit Invoice(const QStringList &references) {
        client.FirmName = "Acme Legal";
        texts.FooterLeft = "Acme Legal Invoice";
        texts.HeaderLeft = "Inv #2026000012";
        texts.HeaderTitle = "INVOICE";
        // A job's priority number is the index into this list, so the blank entry is needed for 1
        // to mean "Rush".
        details.PriorityNames = {"", "Rush"};
        for (int i = 0; i < references.size(); ++i) {
            InvoiceJob j;
            j.SerialNumber = 2026000100 + i;
            j.Reference = references[i];
            j.PriorityNumber = 1;
            // Day 46091 is 3/10/2026 and .5 is noon; the rows show the date alone.
            j.DateTimeDropped = Value::Date(46091.5);
            jobs.push_back(j);
            // Stops and line items are found by the job's serial number, not its position, so a
            // test that replaces them must use the same key.
            details.Stops[j.SerialNumber] = {PrintStop{7, "", "ACME", "1 Main St"},
                                             PrintStop{9, "", "Beta", "9 Runway Rd"}};
            details.LineItems[j.SerialNumber] = {PrintLineItem{C(10), 1, "Service"}};
        }
    }
    std::vector<DocPage> LayOut(PrintDocument &doc, const std::vector<PaymentEntry> &payments = {}) {
        LayOutInvoice(doc, client, jobs, payments, texts, details, nullptr);
        return doc.Pages();
    }
};

// Compares with whole texts, not parts of them: "Discount: $2.00" is not found in a longer text
// that contains it.
bool Has(const DocPage &page, const QString &text) {
    return page.Texts().contains(text);
}
} // namespace

// A new page starts with each reference, and the totals take one more: A, A, B gives two subtotal
// pages and a third for the totals. References differ by case, so "a" and "A" are two groups, and
// jobs without one are grouped under 'No Reference'.
TEST(InvoiceDocument, SubtotalsAndPagesPerReference) {
    struct Case {
        QStringList references;
        QStringList subtotals; // in order, one page each
    };
    const Case cases[] = {
        {{"A", "A", "B"}, {"Subtotal for 'A': $20.00", "Subtotal for 'B': $10.00"}},
        {{"a", "A"}, {"Subtotal for 'a': $10.00", "Subtotal for 'A': $10.00"}},
        {{"", ""}, {"Subtotal for 'No Reference': $20.00"}},
    };
    for (const Case &c : cases) {
        Invoice inv(c.references);
        inv.texts.PageOnRefChange = true;
        PrintDocument doc(std::make_unique<FixedMetrics>());
        const auto pages = inv.LayOut(doc);
        // Stops the test on a wrong page count, as the loop below would otherwise index pages that
        // do not exist.
        ASSERT_EQ(pages.size(), size_t(c.subtotals.size() + 1)) << c.references.join(',').toStdString();
        for (int p = 0; p < c.subtotals.size(); ++p) {
            EXPECT_TRUE(Has(pages[p], c.subtotals[p])) << pages[p].Texts().join('\n').toStdString();
            EXPECT_TRUE(Has(pages[p], "JobNumber")) << "headings on page " << p + 1;
        }
        // The totals stand alone on the last page.
        EXPECT_TRUE(Has(pages.back(), "Amount Due:"));
        EXPECT_FALSE(Has(pages.back(), "JobNumber"));
    }
}

TEST(InvoiceDocument, DiscountedSubtotalShowsTheGroupDiscount) {
    Invoice inv({"A", "A"});
    inv.texts.PageOnRefChange = true;
    // The flags say that there is a discount rate and that it is not limited to service fees; a
    // tenth of the group's 20.00 is 2.00, which leaves 18.00.
    inv.client.Discount = {true, false, C(0.10)};
    PrintDocument doc(std::make_unique<FixedMetrics>());
    const auto pages = inv.LayOut(doc);
    EXPECT_TRUE(Has(pages[0], "Subtotal for 'A': $20.00"));
    EXPECT_TRUE(Has(pages[0], "Discount: $2.00"));
    EXPECT_TRUE(Has(pages[0], "Adjusted Subtotal: $18.00"));
}

TEST(InvoiceDocument, LongListRepeatsHeadingsAndNumbersPages) {
    Invoice inv(QStringList(40, "R"));
    PrintDocument doc(std::make_unique<FixedMetrics>());
    const auto pages = inv.LayOut(doc);
    ASSERT_GE(pages.size(), 2u);
    for (size_t p = 0; p < pages.size(); ++p) {
        EXPECT_TRUE(Has(pages[p], QString("Page %1").arg(p + 1)));
        EXPECT_TRUE(Has(pages[p], "Acme Legal Invoice"));
        EXPECT_TRUE(Has(pages[p], "INVOICE"));
    }
    // The count is exact, so headings drawn twice on a page fail as well as headings left out
    // after the break.
    EXPECT_EQ(pages[0].Texts().count("JobNumber"), 1);
    EXPECT_EQ(pages[1].Texts().count("JobNumber"), 1);
    // Each page ends above the bottom margin less the reserve.
    for (const DocPage &page : pages)
        for (const PageItem &item : page.items)
            if (item.text.startsWith("20260001"))
                EXPECT_LT(item.rect.top(), doc.PageHeight() - doc.MarginBottom() - 900 + 1);
}

// Four jobs on one page, each with its own shape: two stops, one stop, a round trip of five stops,
// and two stops with mixed line items.
TEST(InvoiceDocument, JobRowsAndDetailLines) {
    Invoice inv({"R", "R", "R", "R"});
    const int32_t one = inv.jobs[1].SerialNumber, five = inv.jobs[2].SerialNumber,
                  mixed = inv.jobs[3].SerialNumber;
    inv.client.IsAcceptedByOnInvoice = true;
    inv.details.Stops[inv.jobs[0].SerialNumber][0].ContactPerson = "Sam";
    inv.details.Stops[inv.jobs[0].SerialNumber][1].ContactPerson = "Lee";
    inv.details.Stops[one] = {PrintStop{7, "", "ACME", "1 Main St"}};
    // Starts and ends at destination 7, which makes it a round trip; five stops are four legs,
    // hence "RT 4".
    inv.details.Stops[five] = {PrintStop{7, "", "ACME", "1 Main St"}, PrintStop{9, "", "B", "2"},
                               PrintStop{9, "", "B", "2"}, PrintStop{9, "", "B", "2"},
                               PrintStop{7, "", "ACME", "1 Main St"}};
    // The row's amount is the net of all three, 10 + 20 - 5 = 25.00, while the credit is also
    // reported by itself as $5.00 under Total Credits.
    inv.details.LineItems[mixed] = {PrintLineItem{C(10), 1, "Service"},
                                    PrintLineItem{C(20), 2, "Waiting time"},
                                    PrintLineItem{C(-5), 2, "Coupon"}};
    PrintDocument doc(std::make_unique<FixedMetrics>());
    const QStringList texts = inv.LayOut(doc)[0].Texts();
    // The texts of a row follow its job number in the list. With two stops the legs text is
    // missing, so the date is at +2; with any other number of stops used here the legs are at +2.
    // The mixed job has two stops, and its amount is at +4.
    const auto rowOf = [&](int32_t job) { return texts.indexOf(QString::number(job)); };
    // Two stops: empty legs, From/To and the last contact.
    const int two = rowOf(inv.jobs[0].SerialNumber);
    EXPECT_EQ(texts.mid(two, 3), QStringList({QString::number(inv.jobs[0].SerialNumber), "Rush", "3/10/2026"}));
    EXPECT_TRUE(texts.contains("From:"));
    EXPECT_TRUE(texts.contains("Contact Person: Lee"));
    // One stop: legs 0 and one Stop line; five stops round trip: RT 4.
    EXPECT_EQ(texts[rowOf(one) + 2], "0");
    EXPECT_EQ(texts[rowOf(five) + 2], "RT 4");
    EXPECT_TRUE(texts.contains("Stop 5:"));
    // Only service fees: no line-item line; a mix lists every line on one line.
    EXPECT_FALSE(texts.contains("Service: $10.00"));
    EXPECT_TRUE(texts.contains("Service: $10.00   Waiting time: $20.00   Coupon: ($5.00)"));
    EXPECT_EQ(texts[rowOf(mixed) + 4], "$25.00");
    EXPECT_TRUE(texts.contains("Total Credits:"));
    EXPECT_TRUE(texts.contains("$5.00"));
}

// The discount is a tenth of the service fees alone, 10.00, but it lowers the whole taxable sum by
// its rate: 150 becomes 135, and 5 % of that is 6.75. The total is 150 - 10 + 6.75 = 146.75, and
// the payment of 40 leaves 106.75 due.
TEST(InvoiceDocument, TotalsWithTaxAndPayments) {
    Invoice inv({"R"});
    inv.details.LineItems[inv.jobs[0].SerialNumber] = {
        PrintLineItem{C(100), 1, "Service", "", true}, PrintLineItem{C(50), 2, "Other", "", true}};
    inv.client.Discount = {true, true, C(0.10)};
    inv.details.Tax = InvoiceAmounts::ReadTaxTerms("-1", "0.05", "IL");
    struct Case {
        std::vector<PaymentEntry> payments;
        bool invoiceAmountRow;
        QString due;
    };
    // The zero and the blank payment around the real one must not disturb the amount due. The
    // Invoice Amount row is expected only in the case with a payment.
    const Case cases[] = {{{}, false, "$146.75"},
                          {{PaymentEntry{C(0)}, PaymentEntry{C(40), 46091, "1234"}, PaymentEntry{}},
                           true, "$106.75"}};
    for (const Case &c : cases) {
        PrintDocument doc(std::make_unique<FixedMetrics>());
        const QStringList texts = inv.LayOut(doc, c.payments).back().Texts();
        const int due = texts.indexOf("Amount Due:");
        ASSERT_GE(due, 0);
        // A value is the text placed directly after its label.
        EXPECT_EQ(texts[due + 1], c.due);
        EXPECT_EQ(texts[texts.indexOf("Discount:") + 1], "$10.00");
        EXPECT_EQ(texts[texts.indexOf("Tax (IL):") + 1], "$6.75");
        EXPECT_EQ(texts.contains("Invoice Amount:"), c.invoiceAmountRow);
        EXPECT_EQ(texts.contains("Payment - Date: 3/10/2026  Check Number: 1234"), c.invoiceAmountRow);
    }
}

// --- printing -----------------------------------------------------------------

struct PrintInvoiceTest : AccountingTest {
    // Ten jobs, more than the three that the cancel test needs, so that a cancel really cuts the
    // work short.
    void SetUp() override {
        AccountingTest::SetUp();
        AddClient(40, "Acme Legal");
        for (int i = 1; i <= 10; ++i)
            AddJob(2026000000 + i, 40, 46091.5);
    }
    struct Outcome {
        bool printed, cancelled;
        Currency total;
    };
    Outcome Print(bool preview) {
        InvoiceTexts texts;
        texts.DocName = "KVT Invoice 2026000001";
        // An amount that no invoice here comes to, so a total that was not set can be told from
        // one of zero.
        Currency total = Currency::FromLong(-1);
        bool cancelled = false;
        // The callers print with the wait window up; its Cancel is polled.
        FormUtilsShared::ShowWaitWindow("Creating Invoice");
        PrintInvoice(ClientOf(40), JobsOf("ClientNumber = 40"), {}, texts, preview, total, cancelled);
        FormUtilsShared::CloseWaitWindow();
        // Whether it was printed comes back in a global, not through an argument, so it is read
        // here before another print can change it.
        return {KVTGlobals::InvoicePrinted, cancelled, total};
    }
};

// Answer 3 in the preview sends the document out and answer 4 does not. The second print also
// shows that the global left true by the first is set back.
TEST_F(PrintInvoiceTest, PrintedOnlyWhenTheDocumentWentOut) {
    previewAnswer = 3;
    Outcome o = Print(true);
    EXPECT_TRUE(o.printed);
    EXPECT_EQ(o.total, Currency::FromDouble(262.5)); // 250.00 and 5 % tax
    EXPECT_TRUE(QFile::exists(pdfDir.filePath("invoice.pdf")));
    EXPECT_GE(previews.size(), 1);

    previewAnswer = 4;
    o = Print(true);
    EXPECT_FALSE(o.printed);
    EXPECT_FALSE(sfrmPPreview::IsLoaded());
}

TEST_F(PrintInvoiceTest, CancelDuringTheThirdJobPrintsNothing) {
    int polls = 0;
    // Asked once for each job, this says yes at the third. It holds a reference to the local
    // counter, so it must not be called once the test has ended.
    PrintInvoiceModule::CancelRequested = [&] { return ++polls >= 3; };
    const Outcome o = Print(true);
    EXPECT_TRUE(o.cancelled);
    EXPECT_FALSE(o.printed);
    // The total still has its starting value: a cancelled print does not hand back a partial sum.
    EXPECT_EQ(o.total, Currency::FromLong(-1));
    EXPECT_TRUE(previews.isEmpty());
    // No more polls after the one that cancelled, so the seven jobs left were not gone through.
    EXPECT_EQ(polls, 3);
}

TEST_F(PrintInvoiceTest, DirectPrintWithoutPrinterWritesThePdfTheUserNames) {
    // Without a printer the print asks for a file name, so the answer has to be queued before the
    // call.
    dialogs->texts.push_back(pdfDir.filePath("direct.pdf"));
    EXPECT_TRUE(Print(false).printed);
    EXPECT_TRUE(QFile::exists(pdfDir.filePath("direct.pdf")));

    // A folder that does not exist makes the writing fail; the invoice then does not count as
    // printed and the user is told.
    dialogs->texts.push_back(pdfDir.filePath("no/such/folder/x.pdf"));
    EXPECT_FALSE(Print(false).printed);
    EXPECT_TRUE(dialogs->Messages().last().contains("could not be written"));

    dialogs->texts.push_back(QString()); // the file choice cancelled
    EXPECT_FALSE(Print(false).printed);
    EXPECT_FALSE(sfrmPPreview::IsLoaded());
}
