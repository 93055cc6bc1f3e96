// The client check report: which paid invoices it selects, the rows an
// invoice's payment slots give, the laid-out document, the closing
// messages and its selection window.
#include "accounting/ClientCheckReport.h"
#include "AccountingFixture.h"
#include "WindowAccess.h"
#include "accounting/ClientSelectionPanel.h"
#include "accounting/SelClientChecksReport.h"
#include "platform/Dialogs.h"
#include "shared/SHARED_DateUtilities.h"
#include "shared/SharedSubs.h"
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// The whole part is the day and the fraction the time: 12:00:00 adds 0.5 and 23:59:59 adds
// 86399/86400.
double Day(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return DayCount::FromDate(QDate(y, m, d)) + (h * 3600 + mi * 60 + s) / 86400.0;
}

struct ClientCheckReportTest : AccountingTest {
    // Both ends belong to the period; Thru is the last second of the month, not midnight at the
    // start of its last day.
    const ReportPeriod::Period February{Day(2026, 2, 1), Day(2026, 2, 28, 23, 59, 59)};

    // A paid invoice (UnPaid -1 for an unpaid one) with slot 1 paid in full.
    void AddInvoice(int32_t serial, int32_t client, double invoiced, int unPaid = 0,
                    const QString &paid = "Pay1Amt = 40, Pay1Date = 46060, Pay1Chk = '1001'") {
        // Seventeen digits bring a double back unchanged. With fewer, an invoice at 23:59:59 could
        // be stored just past the end of the period or lose its time altogether.
        Exec("Invoices.kv3",
             QString("INSERT INTO Invoice (SerialNumber, DateTimeInvoiced, ClientNumber, Total, "
                     "UnPaid, Pay1Amt, Pay2Amt, Pay3Amt, ChangeNumber) "
                     "VALUES (%1, %2, %3, 40, %4, 0, 0, 0, 1)")
                 .arg(serial)
                 .arg(invoiced, 0, 'g', 17)
                 .arg(client)
                 .arg(unPaid));
        // The payment is written for unpaid invoices too, so a test that finds them left out shows
        // that UnPaid decides and not a missing payment.
        Exec("Invoices.kv3",
             QString("UPDATE Invoice SET %1 WHERE SerialNumber = %2").arg(paid).arg(serial));
    }
    // Places Alpha's invoices on both sides of each end of February. Invoice 100 goes in after
    // 101, so the order expected by the tests is not the order of insertion.
    void AddData() {
        AddClient(1, "Alpha");
        AddClient(2, "Beta", "IsWeekPay = 0");
        AddClient(3, "Gamma");                            // nothing paid in the period
        AddInvoice(101, 1, Day(2026, 2, 28, 23, 59, 59)); // the thru date's last second
        AddInvoice(102, 1, Day(2026, 1, 31, 23, 59, 59)); // the day before the from date
        AddInvoice(103, 1, Day(2026, 2, 10), -1);         // unpaid
        AddInvoice(104, 1, Day(2026, 3, 1));              // after the period
        AddInvoice(100, 1, Day(2026, 2, 1));              // the from date's first second
        AddInvoice(201, 2, Day(2026, 2, 5, 12));
        AddInvoice(301, 3, Day(2026, 2, 5), -1);
    }
    // Gives the invoice numbers in the order the report reads them, so a comparison checks the
    // order as well as the choice.
    std::vector<int32_t> Selected(int32_t client) {
        std::vector<int32_t> got;
        for (const auto &inv : ClientCheckReport::ReadPaidInvoices(
                 PrintInvoiceModule::LinkedConnection(), client, February))
            got.push_back(inv.Row.SerialNumber);
        return got;
    }
};

// Checks the choice of invoices twice: first by reading them for each client, then by a whole run
// for one picked client.
TEST_F(ClientCheckReportTest, SelectsPaidInvoicesFirstPrintedInThePeriod) {
    AddData();
    const struct {
        // Client 4 does not exist and gives an empty list, just as Gamma does, who has only an
        // unpaid invoice.
        int32_t client;
        std::vector<int32_t> want;
    } cases[] = {{1, {100, 101}}, {2, {201}}, {3, {}}, {4, {}}};
    for (const auto &c : cases)
        EXPECT_EQ(Selected(c.client), c.want) << "client " << c.client;

    // One Client Only with a picked client reports that client alone, whatever its type.
    ClientFilter::PanelState beta{ClientFilter::Mode::OneClient, "Beta", "", 2,
                                  ClientFilter::ClientType::Weekly};
    // Beta is stored with IsWeekPay 0 while the panel asks for weekly clients, so the report
    // appears only if the held number 2 outweighs the type.
    ClientCheckReport::Run(ClientFilter::Build(beta, ClientFilter::Wildcards::StarIsPercent),
                           February, "2/1/2026", "2/28/2026", true);
    ASSERT_EQ(previews.size(), 1);
    EXPECT_TRUE(previews[0].contains("Beta Check Report"));
    EXPECT_TRUE(previews[0].contains("201"));
}

// Compares the table rows of one invoice cell by cell: number, invoice date, total, check number,
// payment date and amount. No database is read; each invoice is built in memory.
TEST_F(ClientCheckReportTest, RowsOfAnInvoice) {
    const auto slot = [](double amt, const Value &date, const Value &chk) {
        return InvoicePayments::Slot{Currency::FromDouble(amt), date, chk};
    };
    const Value none;
    // The time of day is there to show that the rows print the date alone, 2/3/2026.
    const Value feb3 = Value::Date(Day(2026, 2, 3, 15, 30));
    // A payment in slot 1 stands on a row below the invoice's own, which then shows $0.00 as its
    // payment. An amount of zero drops a slot even when it has a date and a check number, while a
    // negative amount keeps its row. With three payments the rows run from slot 3 down to slot 1.
    const struct Case {
        const char *name;
        std::array<InvoicePayments::Slot, 3> paid;
        double total;
        std::vector<QStringList> want;
    } cases[] = {
        {"slot 1 only",
         {slot(40, feb3, Value("1001")), slot(0, none, none), slot(0, none, none)},
         40,
         {{"101", "2/5/2026", "$40.00", "", "", "$0.00"},
          {"", "", "", "1001", "2/3/2026", "$40.00"}}},
        {"a zero slot 2 with a check number",
         {slot(10, feb3, Value("1")), slot(0, feb3, Value("777")), slot(0, none, none)},
         10,
         {{"101", "2/5/2026", "$10.00", "", "", "$0.00"}, {"", "", "", "1", "2/3/2026", "$10.00"}}},
        {"three slots, the newest on the invoice's row",
         {slot(1, feb3, Value("A")), slot(2.5, feb3, Value("B")),
          slot(1234.5, Value::Date(Day(2026, 2, 20)), Value("C"))},
         1238,
         {{"101", "2/5/2026", "$1,238.00", "C", "2/20/2026", "$1,234.50"},
          {"", "", "", "B", "2/3/2026", "$2.50"},
          {"", "", "", "A", "2/3/2026", "$1.00"}}},
        {"a credit",
         {slot(-5, feb3, none), slot(0, none, none), slot(0, none, none)},
         -5,
         {{"101", "2/5/2026", "-$5.00", "", "", "$0.00"}, {"", "", "", "", "2/3/2026", "-$5.00"}}},
    };
    for (const Case &c : cases) {
        // Adds the case's name to a failure message, since all cases share one check.
        SCOPED_TRACE(c.name);
        ClientCheckReport::PaidInvoice inv;
        inv.Row.SerialNumber = 101;
        inv.Row.Total = Currency::FromDouble(c.total);
        inv.Row.Slots = c.paid;
        // One second before midnight must still print as 2/5/2026 and not round up to the next
        // day.
        inv.DateTimeInvoiced = Value::Date(Day(2026, 2, 5, 23, 59, 59));
        EXPECT_EQ(ClientCheckReport::InvoiceRows(inv), c.want);
    }
}

// Lays out one client's document directly, without a run or a preview, and looks at the texts of
// its pages.
TEST_F(ClientCheckReportTest, DocumentOfAClient) {
    // The spaces around the street must be gone in the printed text, and the second address line
    // is empty.
    ClientCheckReport::ClientRow client{
        1,           "Alpha",       Value(" 5 Elm St "), Value(), Value("Springfield"),
        Value("IL"), Value("62704")};
    std::vector<ClientCheckReport::PaidInvoice> invoices;
    // Sixty invoices, numbered 5000 to 5059, are enough to go past one page, which the page count
    // below confirms.
    for (int i = 0; i < 60; ++i) {
        ClientCheckReport::PaidInvoice inv;
        inv.Row.SerialNumber = 5000 + i;
        inv.Row.Total = Currency::FromDouble(12.34);
        inv.Row.Slots[0] = {Currency::FromDouble(12.34), Value::Date(Day(2026, 2, 9)), Value("9")};
        inv.DateTimeInvoiced = Value::Date(Day(2026, 2, 2));
        invoices.push_back(inv);
    }
    PrintDocument doc(std::make_unique<FixedMetrics>());
    // The two dates are passed as text and printed as given: "2/28/26" keeps its short year in the
    // sentence looked for below.
    ClientCheckReport::LayOutClientChecks(doc, client, invoices, "2/1/2026", "2/28/26",
                                          {"Quick Couriers"});
    ASSERT_GE(doc.PageCount(), 2);
    // Bars separate the parts of a header or footer. The header's first part is empty and its last
    // is the day of the fixture's clock.
    EXPECT_EQ(doc.Header(), "|Client Check Report|3/10/2026");
    // The page number is still a placeholder here; the text of the first page shows it filled in
    // as "Page 1".
    EXPECT_EQ(doc.Footer(), "Alpha Check Report||Page %d");
    const QStringList first = doc.Pages()[0].Texts();
    // The list is searched for whole entries, not for parts of them, so each string here must be a
    // complete printed text.
    for (const QString w : {"Quick Couriers", "Alpha", "5 Elm St", "Springfield, IL  62704",
                            "This Report includes Paid Invoices first printed between 2/1/2026 "
                            "and 2/28/26.",
                            "ITEMIZED LISTING", "Invoice Number", "Check Amount", "5000",
                            "Alpha Check Report", "Page 1"})
        EXPECT_TRUE(first.contains(w)) << w.toStdString() << "\n" << first.join('\n').toStdString();
    // The texts come in the order they were laid out, so this checks name, street and city from
    // top to bottom.
    EXPECT_LT(first.indexOf("Alpha"), first.indexOf("5 Elm St"));
    EXPECT_LT(first.indexOf("5 Elm St"), first.indexOf("Springfield, IL  62704"));

    // Each later page begins its table with the heading row again.
    int rowsSeen = 0;
    for (int p = 0; p < doc.PageCount(); ++p) {
        const QStringList texts = doc.Pages()[p].Texts();
        // Exactly one heading on a page rules out both a page without one and a heading repeated
        // within the page.
        EXPECT_EQ(texts.count("Invoice Number"), 1) << "page " << p + 1;
        const int heading = texts.indexOf("Invoice Number");
        for (int i = 0; i < 60; ++i)
            if (const int at = texts.indexOf(QString::number(5000 + i)); at >= 0) {
                // A number listed before the heading would be a row printed above its own table
                // heading.
                EXPECT_GT(at, heading) << "page " << p + 1;
                ++rowsSeen;
            }
    }
    // Summed over the pages, this catches an invoice that is lost at a page break and one that is
    // printed on both sides of it.
    EXPECT_EQ(rowsSeen, 60);
    EXPECT_TRUE(doc.Pages().back().Texts().contains("5059"));
}

// Adds one invoice at a time and lays the document out afresh, so the end of the table moves down
// the page in small steps. A page begun after the last row would not contain the number n and
// would fail the check.
TEST_F(ClientCheckReportTest, NoEmptyPageAfterTheLastInvoice) {
    ClientCheckReport::ClientRow client{1, "Alpha", Value(), Value(), Value(), Value(), Value()};
    std::vector<ClientCheckReport::PaidInvoice> invoices;
    for (int n = 1; n <= 70; ++n) {
        ClientCheckReport::PaidInvoice inv;
        // Only the number is set; the invoices have no date and no payments, and the client has no
        // address.
        inv.Row.SerialNumber = n;
        invoices.push_back(inv);
        PrintDocument doc(std::make_unique<FixedMetrics>());
        ClientCheckReport::LayOutClientChecks(doc, client, invoices, "", "", {});
        EXPECT_TRUE(doc.Pages().back().Texts().contains(QString::number(n))) << n;
    }
}

// Goes through the outcomes of a run in turn: previewed, printed to files, nothing found and
// cancelled. The parts build on each other, since the previews and the status setting carry over
// from one to the next.
TEST_F(ClientCheckReportTest, ClosingMessagesAndStamp) {
    AddData();
    // A panel state left at its defaults selects all clients.
    const auto all = ClientFilter::Build({}, ClientFilter::Wildcards::StarIsPercent);
    ClientCheckReport::Run(all, February, "2/1/2026", "2/28/2026", true);
    ASSERT_EQ(previews.size(), 2)
        << previews.join("\n----\n").toStdString(); // Alpha and Beta; Gamma none
    EXPECT_TRUE(previews[0].contains("Alpha Check Report"));
    EXPECT_TRUE(previews[1].contains("Beta Check Report"));
    EXPECT_TRUE(previews[1].contains("Page 1"));
    // A run that produced a document ends without a message; the stamp checked next is written
    // even for a preview.
    EXPECT_TRUE(dialogs->Messages().isEmpty()) << dialogs->Messages().join('|').toStdString();
    EXPECT_TRUE(SharedSubs::GetStatusSetting("LastStatements").startsWith("Station: "));

    // Printed without a printer: each client's document becomes a PDF file
    // of its own in the folder chosen once for the run.
    dialogs->texts = {pdfDir.path()};
    ClientCheckReport::Run(all, February, "2/1/2026", "2/28/2026", false);
    // The file name is the title, the client's number and the day, so two clients on one day do
    // not overwrite each other.
    const QString day = DayCount::ToDate(DayCount::Today()).toString(" yyyy-MM-dd");
    EXPECT_TRUE(QFile::exists(pdfDir.filePath("Client Check Report 1" + day + ".pdf")));
    EXPECT_TRUE(QFile::exists(pdfDir.filePath("Client Check Report 2" + day + ".pdf")));
    // Counting the files shows that Gamma, with nothing paid, got none.
    EXPECT_EQ(QDir(pdfDir.path()).entryList(QDir::Files).size(), 2);
    // Still the two pages from the first run: direct printing does not go through the preview.
    EXPECT_EQ(previews.size(), 2);

    // Cleared so that the last checks of this test can tell whether any later run wrote the stamp
    // again.
    SharedSubs::SetStatusSetting("LastStatements", "");
    // The held number is 0 in these states, so the typed name decides. "Gam" is enough to find
    // Gamma, who then has nothing to report, whereas "Zed" finds no client; the two cases have
    // different messages.
    ClientFilter::PanelState gamma{ClientFilter::Mode::OneClient, "Gam", "", 0};
    ClientFilter::PanelState nobody{ClientFilter::Mode::OneClient, "Zed", "", 0};
    ClientFilter::PanelState star{ClientFilter::Mode::OneClient, "Al*", "", 0}; // "*" is "%" here
    for (const auto &[state, message] : std::vector<std::pair<ClientFilter::PanelState, QString>>{
             {gamma, "No Outstanding Invoices exist for the Selected Client(s)."},
             {nobody, "No Clients exist that match your selection criteria."},
             {star, "No Clients exist that match your selection criteria."}}) {
        ClientCheckReport::Run(ClientFilter::Build(state, ClientFilter::Wildcards::StarIsPercent),
                               February, "", "", true);
        EXPECT_EQ(dialogs->Messages().last(), message);
    }

    // Cancelled while Alpha's second invoice is prepared: its document is
    // dropped, nothing more is shown and no stamp is written.
    int polls = 0;
    // Answers no twice and yes the third time. The count of exactly 3 afterwards shows that the
    // run stops asking once it is told to cancel.
    PrintInvoiceModule::CancelRequested = [&polls] { return ++polls >= 3; };
    ClientCheckReport::Run(all, February, "", "", true);
    EXPECT_EQ(polls, 3);
    EXPECT_EQ(dialogs->Messages().last(), "Report Aborted by User");
    EXPECT_EQ(previews.size(), 2);
    EXPECT_EQ(SharedSubs::GetStatusSetting("LastStatements"), "");
    // The cancelled run must not leave the preview window loaded, even though nothing was shown in
    // it.
    EXPECT_FALSE(sfrmPPreview::IsLoaded());
}

// Drives the real window: its opening values, a pick from the search, presses during a run, a bad
// date and closing.
TEST_F(ClientCheckReportTest, SelectionWindow) {
    AddData();
    SelClientChecksReport::ShowWindow();
    SelClientChecksReport *w = WindowAccess::Instance<SelClientChecksReport>();
    // Stops the test here if there is no window, since everything below uses the pointer.
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Select Clients for Check Report");
    // Opened on 3/10/2026: the whole of February.
    EXPECT_EQ(w->Text2[0]->text(), "2/1/2026");
    EXPECT_EQ(w->Text2[1]->text(), "2/28/2026");
    EXPECT_TRUE(w->Panel->Option1[2]->isChecked());

    // The search writes a pick for caller code 13 into this window.
    w->Panel->Check1[1]->click();
    EXPECT_FALSE(w->Panel->Frame1->isEnabled());
    const StartEdit::ReportSelectorBoxes boxes = ClientSelectionPanel::SelectorBoxes(13);
    // Both setters must exist before they are called; calling an empty std::function throws.
    ASSERT_TRUE(boxes.SetFirstName && boxes.SetFirstNumber);
    boxes.SetFirstName("Beta");
    boxes.SetFirstNumber("2");
    // The number arrives as text and is held as a number, and this held number is what picks the
    // client for the run.
    EXPECT_EQ(w->Panel->State().HeldNumber, 2);
    w->Panel->Option1[0]->setChecked(true); // ignored: the type frame is off
    // While the preview is up, a second press starts nothing and the
    // window refuses to close under its run.
    const auto show = PrintInvoiceModule::ShowPreview;
    // Wraps the fixture's hook: it runs in the middle of the report, tries each button and Esc,
    // and only then lets the saved hook record the pages and close the preview.
    PrintInvoiceModule::ShowPreview = [&](sfrmPPreview *preview) {
        w->Command1[0]->click();
        w->Command1[1]->click();
        w->Command1[2]->click();
        w->reject(); // Esc
        show(preview);
    };
    w->Command1[1]->click();
    // Put back at once, because the wrapper refers to local variables of this test.
    PrintInvoiceModule::ShowPreview = show;
    // Carries out pending deletions now. Had one of the presses closed the window, it would be
    // gone here, and the next check would see it instead of passing on a window about to be
    // deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(WindowAccess::Instance<SelClientChecksReport>(), w);
    // A second run started by the presses inside the hook would have added another page.
    ASSERT_EQ(previews.size(), 1);
    EXPECT_TRUE(previews[0].contains("Beta Check Report"));

    // A date box that holds no date is refused before anything runs.
    w->Text2[1]->setText("2/30/2026");
    w->PrintCheckReport(-1);
    EXPECT_EQ(dialogs->Messages().last(), SHARED_DateUtilities::BadDateMessage);
    // The count is unchanged, so the refusal came before a document was made.
    EXPECT_EQ(previews.size(), 1);
    w->close();
    // Closing may leave the deletion to the event loop, which does not run here, so it is carried
    // out by hand before the window is looked for.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(WindowAccess::Instance<SelClientChecksReport>(), nullptr);
}

TEST_F(ClientCheckReportTest, DefaultPeriodIsThePreviousMonth) {
    const struct {
        // The cases cover a step back into the previous year, a 31st followed back into a shorter
        // month, and February in a leap year.
        QDate today, first, last;
    } cases[] = {{{2027, 1, 15}, {2026, 12, 1}, {2026, 12, 31}},
                 {{2026, 3, 31}, {2026, 2, 1}, {2026, 2, 28}},
                 {{2024, 3, 1}, {2024, 2, 1}, {2024, 2, 29}}};
    for (const auto &c : cases) {
        // Half a day is added so that today is noon; the time of day must not shift the period.
        const ReportPeriod::Period p =
            ReportPeriod::PreviousMonth(DayCount::FromDate(c.today) + 0.5);
        EXPECT_EQ(p.From, DayCount::FromDate(c.first));
        // The last second is a fraction of a day that binary numbers cannot hold exactly, so a
        // difference of up to 1e-9 days, under a tenth of a millisecond, is allowed. The start is
        // a whole day and is compared exactly above.
        EXPECT_NEAR(p.Thru, DayCount::FromDate(c.last) + 86399.0 / 86400.0, 1e-9);
    }
    // Set before the window opens, because its date boxes are filled from the clock at that
    // moment; January must give December of the year before.
    Seams::SetClock([] { return QDateTime(QDate(2027, 1, 4), QTime(8, 0), Qt::UTC); });
    SelClientChecksReport::ShowWindow();
    SelClientChecksReport *w = WindowAccess::Instance<SelClientChecksReport>();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Text2[0]->text(), "12/1/2026");
    EXPECT_EQ(w->Text2[1]->text(), "12/31/2026");
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
