// Client statements: the aging of unpaid invoices, which invoices and
// clients a run takes, the statement document and the run's endings.
#include "accounting/ClientStatements.h"
#include "AccountingFixture.h"
#include "accounting/ClientCheckReport.h"
#include "platform/Dialogs.h"
#include "shared/SharedSubs.h"
#include "shared/WinWaitWin.h"
#include <QFile>
#include <QFileInfo>

namespace {

using ClientStatements::AgeClass;

double Day(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return DayCount::FromParts(y, m, d, h, mi, s);
}

// Amounts are parsed from text so that cents never pass through a double. A bad text is recorded
// with EXPECT because ASSERT can only be used in a function returning void; the function then goes
// on and returns c.
Currency Money(const char *text) {
    Currency c;
    EXPECT_TRUE(Currency::TryParse(QString::fromLatin1(text), c)) << text;
    return c;
}

// AddInvoice writes the rows, Read makes one client's statement from them without any window, and
// the run tests go through PrintStatements. Those also use the CancelRequested hook, which a run
// polls at each client and each invoice, to look at or interfere with a run half way.
struct ClientStatementsTest : AccountingTest {
    // The fixture's clock stands at 10 March 2026, 9:00.
    const double Today = Day(2026, 3, 10);
    // Wide enough to take every invoice dated up to the last second of today, so only the tests of
    // the period itself need another.
    const ReportPeriod::Period Always{Day(1989, 1, 1), Day(2026, 3, 10, 23, 59, 59)};

    // The unpaid flag is stored apart from the payments and nothing here keeps them in step, so an
    // invoice can be paid in full and still be flagged unpaid. The client's row is not required
    // either.
    void AddInvoice(int32_t serial, int32_t client, double invoiced, const char *total,
                    const char *pay1 = "0", const char *pay2 = "0", const char *pay3 = "0",
                    bool unpaid = true) {
        File("Invoices.kv3")
            ->Execute("INSERT INTO Invoice (SerialNumber, DateTimeInvoiced, ClientNumber, Total, "
                      "UnPaid, Pay1Amt, Pay2Amt, Pay3Amt, ChangeNumber) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1)",
                      {Value::Long(serial), Value::Date(invoiced), Value::Long(client),
                       Value::Money(Money(total)), Value::Bool(unpaid), Value::Money(Money(pay1)),
                       Value::Money(Money(pay2)), Value::Money(Money(pay3))});
    }
    // Reads as of 9:00, the time of the fixture's clock. The 9.0 matters: 9 / 24 in integers would
    // be 0, that is midnight.
    ClientStatements::Statement Read(int32_t client, const ReportPeriod::Period &period) {
        return ClientStatements::ReadStatement(PrintInvoiceModule::LinkedConnection(),
                                               ClientOf(client), period, Today + 9.0 / 24);
    }
    // Joins the texts of every page, for checks that do not depend on where a page ends.
    static QString AllText(const PrintDocument &doc) {
        QString all;
        for (const DocPage &p : doc.Pages())
            all += p.Texts().join('\n') + '\n';
        return all;
    }
};

TEST_F(ClientStatementsTest, AgesEachInvoiceIntoItsClassAndSumsWhatIsDue) {
    AddClient(1, "Alpha");
    struct Case {
        int32_t serial;
        // Whole days before today, negative for a later date. The hour is added afterwards, so 30
        // days and hour 23 means 8 February at 23:00.
        int daysAgo;
        int hour;
        const char *total, *pay1, *pay2, *pay3;
        AgeClass want;
        // The total less the three payments, as in 100.10 - 20.00 - 30.05 - 0.01 = 50.04. It goes
        // below zero when the client has paid too much.
        const char *due;
    } cases[] = {
        {101, 0, 8, "1.00", "0", "0", "0", AgeClass::Current, "1.00"},
        {102, -1, 0, "2.00", "0", "0", "0", AgeClass::Current, "2.00"}, // dated tomorrow
        {103, 30, 23, "4.00", "0", "0", "0", AgeClass::Current, "4.00"},
        {104, 31, 0, "8.00", "0", "0", "0", AgeClass::Past30, "8.00"},
        {105, 60, 12, "16.00", "0", "0", "0", AgeClass::Past30, "16.00"},
        {106, 61, 0, "32.00", "0", "0", "0", AgeClass::Past60, "32.00"},
        {107, 90, 23, "64.00", "0", "0", "0", AgeClass::Past60, "64.00"},
        {108, 91, 0, "128.00", "0", "0", "0", AgeClass::Past90, "128.00"},
        {109, 120, 23, "256.00", "0", "0", "0", AgeClass::Past90, "256.00"},
        {110, 121, 0, "512.00", "0", "0", "0", AgeClass::Past120, "512.00"},
        {111, 45, 9, "100.10", "20.00", "30.05", "0.01", AgeClass::Past30, "50.04"}, // part paid
        {112, 10, 9, "50.00", "30.00", "25.00", "0", AgeClass::Current, "-5.00"},    // overpaid
        {113, 5, 9, "7.00", "7.00", "0", "0", AgeClass::Current, "0.00"}, // paid up, still unpaid
    };
    // The unpaid flag keeps its default of true, also for 113, whose payments cover its total.
    for (const Case &c : cases)
        AddInvoice(c.serial, 1, Today - c.daysAgo + c.hour / 24.0, c.total, c.pay1, c.pay2, c.pay3);

    // Invoice 102 is dated 11 March at 0:00, after the end of Always. One more day lets it in, to
    // show that a date in the future counts as Current.
    const ClientStatements::Statement s = Read(1, {Always.From, Always.Thru + 1});
    // Must stop the test on a mismatch, since the loop uses the same index for both lists. The
    // invoices are expected by serial number, which is not the order of their dates.
    ASSERT_EQ(s.Invoices.size(), std::size(cases));
    for (size_t i = 0; i < s.Invoices.size(); ++i) {
        EXPECT_EQ(s.Invoices[i].SerialNumber, cases[i].serial);
        // The classes change after 30, 60, 90 and 120 days. Invoice 103 is 30 days old and
        // Current, while 104, one hour later in the count at 31 days and hour 0, is Past 30.
        EXPECT_EQ(s.Invoices[i].Class, cases[i].want) << cases[i].serial;
        EXPECT_EQ(s.Invoices[i].Due, Money(cases[i].due)) << cases[i].serial;
    }
    // Current is 1 + 2 + 4 - 5 + 0 = 2.00, so an overpayment lowers its class. Past 30 is 8 + 16 +
    // 50.04 = 74.04. The plain totals double from one invoice to the next, so one put in the wrong
    // class shows in the sums.
    const std::array<Currency, 5> sums{Money("2.00"), Money("74.04"), Money("96.00"),
                                       Money("384.00"), Money("512.00")};
    EXPECT_EQ(s.Sums, sums);
    EXPECT_EQ(s.TotalDue(), Money("1068.04"));
    // The times of day play no part: 23:59 yesterday is one day old at 00:01.
    EXPECT_EQ(InvoiceAmounts::AgeInDays(Day(2026, 3, 9, 23, 59), Day(2026, 3, 10, 0, 1)), 1);
}

TEST_F(ClientStatementsTest, TakesUnpaidInvoicesOfTheWholePeriod) {
    AddClient(1, "Alpha");
    AddInvoice(201, 1, Day(2026, 2, 1, 0, 0, 0), "1");     // first second of the period
    AddInvoice(202, 1, Day(2026, 1, 31, 23, 59, 59), "1"); // before it
    AddInvoice(203, 1, Day(2026, 2, 28, 23, 59, 59), "1"); // last second
    AddInvoice(204, 1, Day(2026, 2, 28, 23, 59, 59) + 0.5 / 86400, "1"); // still the thru day
    AddInvoice(205, 1, Day(2026, 3, 1, 0, 0, 0), "1");                   // after it
    AddInvoice(206, 1, Day(2026, 2, 10), "1", "1", "0", "0", false);     // paid
    // Inside the period and unpaid, so only its client number can keep it out.
    AddInvoice(207, 2, Day(2026, 2, 10), "1");                           // another client's
    // The end is given as 23:59:59, yet invoice 204, half a second later, is taken and 205 at
    // midnight is not. The limit therefore has to act as the end of the day and not as that exact
    // second.
    const ReportPeriod::Period february{Day(2026, 2, 1), Day(2026, 2, 28, 23, 59, 59)};
    std::vector<int32_t> got;
    for (const auto &inv : Read(1, february).Invoices)
        got.push_back(inv.SerialNumber);
    EXPECT_EQ(got, (std::vector<int32_t>{201, 203, 204}));
}

TEST_F(ClientStatementsTest, DocumentListsTheInvoicesUnderTheAddressAndRepeatsHeadingsOnEachPage) {
    // The spaces around Suite 4 and the null Zip test how the address lines are made up.
    AddClient(1, "Alpha", "Addr2 = ' Suite 4 ', Zip = NULL");
    // Sixty equal invoices are enough to run past the first page, and each leaves 12.50 - 2.50 =
    // 10.00 due.
    for (int32_t i = 0; i < 60; ++i)
        AddInvoice(1000 + i, 1, Today - 40, "12.50", "2.50");
    const ClientStatements::Statement s = Read(1, Always);

    PrintDocument doc(std::make_unique<FixedMetrics>());
    ASSERT_TRUE(
        ClientStatements::LayOutStatement(doc, s, "1/1/1989", "3/10/2026", {"Quick Couriers"}));
    ASSERT_GE(doc.PageCount(), 2);
    const QStringList first = doc.Pages()[0].Texts();
    // Texts come in the order they were drawn, so a block is checked by finding its first text and
    // comparing the ones that follow.
    const int name = first.indexOf("Alpha");
    ASSERT_GE(name, 0);
    // Addr2 is printed trimmed. The null Zip prints as nothing, which leaves the two spaces after
    // the state at the end of the line.
    EXPECT_EQ(first.mid(name, 4),
              (QStringList{"Alpha", "5 Elm St", "Suite 4", "Springfield, IL  "}));
    EXPECT_LT(first.indexOf("Quick Couriers"), name);
    EXPECT_TRUE(first.contains(
        "This Statement includes Invoices first printed between 1/1/1989 and 3/10/2026."));
    EXPECT_TRUE(first.contains("ITEMIZED LISTING"));
    EXPECT_TRUE(first.contains("Statement of Outstanding Invoices"));
    EXPECT_TRUE(first.contains("3/10/2026"));
    for (int p = 0; p < doc.PageCount(); ++p) {
        const QStringList texts = doc.Pages()[p].Texts();
        // Exactly one heading on each page: drawn again after a page break, but not for each row.
        EXPECT_EQ(texts.count("Invoice Number"), 1) << p;
        EXPECT_TRUE(texts.contains("Alpha Statement")) << p;
        EXPECT_TRUE(texts.contains(QString("Page %1").arg(p + 1))) << p;
    }
    // A row: number, date, charged, due, status; then the summary.
    const int row = first.indexOf("1000");
    ASSERT_GE(row, 0);
    // 40 days before 10 March 2026 is 29 January. An age of 40 lies between 31 and 60, hence Past
    // 30.
    EXPECT_EQ(first.mid(row, 5), (QStringList{"1000", "1/29/2026", "$12.50", "$10.00", "Past 30"}));
    const QStringList last = doc.Pages().back().Texts();
    // indexOf on a string list compares whole texts, so "Invoice Number" and longer sentences do
    // not match.
    const int summary = last.indexOf("Invoices");
    ASSERT_GE(summary, 0);
    // Seven headings, then the seven values under them: the count of 60, the five classes and the
    // total. 60 x 10.00 = 600.00 falls in Past 30 alone.
    EXPECT_EQ(
        last.mid(summary, 14),
        (QStringList{"Invoices", "Current", "Past 30", "Past 60", "Past 90", "Past 120", "Total",
                     "60", "$0.00", "$600.00", "$0.00", "$0.00", "$0.00", "$600.00"}));
    // Sixty rows with that status and one heading in the summary: no row is lost or drawn twice at
    // a page break.
    EXPECT_EQ(AllText(doc).count("Past 30"), 61);
}

TEST_F(ClientStatementsTest, RunGivesEachClientWithUnpaidInvoicesAStatementThenStamps) {
    AddClient(1, "Alpha");
    AddClient(2, "Beta"); // only paid invoices
    AddClient(3, "Gamma");
    AddInvoice(301, 1, Today - 3, "10");
    AddInvoice(302, 2, Today - 3, "10", "10", "0", "0", false);
    AddInvoice(303, 3, Today - 100, "-4.25");
    // Emptied first, so that a stamp found later can only come from this test's run.
    SharedSubs::SetStatusSetting("LastStatements", "");
    // The wait window, closed for each preview, is back for the clients after it.
    QList<bool> waitShown;
    // The hook serves as a probe: it notes at each poll whether the wait window shows, and returns
    // false so that the run goes on. The window may not exist at that moment, hence the check of
    // w.
    PrintInvoiceModule::CancelRequested = [&] {
        const WinWaitWin *w = WinWaitWin::Instance(false);
        waitShown << (w && w->isVisible());
        return false;
    };

    ClientStatements::PrintStatements(ClientFilter::Build({}), Always, "1/1/1989", "3/10/2026",
                                      true);
    EXPECT_EQ(waitShown,
              QList<bool>(5, true)); // Alpha and its invoice, Beta, Gamma and its invoice
    // Beta is polled once as a client but has no unpaid invoice, so it gets no statement.
    ASSERT_EQ(previews.size(), 2);
    EXPECT_TRUE(previews[0].contains("Alpha Statement"));
    EXPECT_TRUE(previews[1].contains("Gamma Statement"));
    // Page numbers start again for each client, as this is the second document of the run.
    EXPECT_TRUE(previews[1].contains("Page 1"));
    // A client whose balance is a credit gets a statement too.
    EXPECT_TRUE(previews[1].contains("-$4.25"));
    EXPECT_TRUE(dialogs->Messages().isEmpty());
    EXPECT_EQ(SharedSubs::GetStatusSetting("LastStatements"), "Station: S7 @ 3/10/2026 9:00:00 AM");

    // Printed without a printer: one PDF file a client in the folder chosen once.
    dialogs->texts.push_back(pdfDir.path());
    ClientStatements::PrintStatements(ClientFilter::Build({}), Always, "1/1/1989", "3/10/2026",
                                      false);
    EXPECT_TRUE(QFileInfo::exists(pdfDir.filePath("Client Statement 1 2026-03-10.pdf")));
    EXPECT_TRUE(QFileInfo::exists(pdfDir.filePath("Client Statement 3 2026-03-10.pdf")));
    EXPECT_FALSE(QFileInfo::exists(pdfDir.filePath("Client Statement 2 2026-03-10.pdf")));
    // The count has not moved: a printed run opens no previews.
    EXPECT_EQ(previews.size(), 2);
}

// A statement whose PDF file cannot take it (its name linked to a full
// device) stops the run there: the person is told which file and why, no
// later client's statement is written, and the run is not stamped done.
TEST_F(ClientStatementsTest, AStatementNotWrittenWholeStopsTheRunUnstamped) {
    AddClient(1, "Alpha");
    AddClient(3, "Gamma");
    AddInvoice(301, 1, Today - 3, "10");
    AddInvoice(303, 3, Today - 100, "-4.25");
    SharedSubs::SetStatusSetting("LastStatements", "");
    // Must equal the name the run forms from the client number and the clock's date, so that the
    // write goes through the link.
    const QString linked = pdfDir.filePath("Client Statement 1 2026-03-10.pdf");
    ASSERT_TRUE(QFile::link("/dev/full", linked));
    dialogs->texts.push_back(pdfDir.path());
    ClientStatements::PrintStatements(ClientFilter::Build({}), Always, "1/1/1989", "3/10/2026",
                                      false);
    // The whole list is compared, so the failure is reported once and no closing message follows
    // it.
    EXPECT_EQ(dialogs->Messages(), QStringList{"The file " + linked +
                                               " could not be written: No space left on device."});
    EXPECT_FALSE(QFileInfo::exists(pdfDir.filePath("Client Statement 3 2026-03-10.pdf")));
    EXPECT_EQ(SharedSubs::GetStatusSetting("LastStatements"), "");
    // The preview document must not stay loaded after a failed run either.
    EXPECT_FALSE(sfrmPPreview::IsLoaded());
}

TEST_F(ClientStatementsTest, RunEndingsWithoutStamp) {
    AddClient(1, "Alpha");
    AddClient(2, "Beta");
    AddInvoice(401, 1, Today - 3, "10");
    AddInvoice(402, 1, Today - 2, "10");
    AddInvoice(403, 2, Today - 3, "10");
    SharedSubs::SetStatusSetting("LastStatements", "");
    const QString from = "1/1/1989", thru = "3/10/2026";

    ClientFilter::PanelState nobody{ClientFilter::Mode::OneClient, "Zed", "", 0};
    ClientStatements::PrintStatements(ClientFilter::Build(nobody), Always, from, thru, true);
    EXPECT_EQ(dialogs->Messages().last(), "No Clients exist that match your selection criteria.");

    // Both clients match, but no invoice dates from 2020. The from and thru texts are unchanged,
    // because the selection goes by the period and not by them.
    const ReportPeriod::Period before{Day(2020, 1, 1), Day(2020, 12, 31, 23, 59, 59)};
    ClientStatements::PrintStatements(ClientFilter::Build({}), before, from, thru, true);
    EXPECT_EQ(dialogs->Messages().last(),
              "No Outstanding Invoices exist for the Selected Client(s).");
    EXPECT_TRUE(previews.isEmpty());

    // Cancel while Beta's statement is being laid out: Alpha's stays
    // previewed, Beta's is dropped. Polls: client, 2 invoices, client, invoice.
    int polls = 0;
    // Alpha takes polls 1 to 3 (the client, 401, 402) and Beta polls 4 and 5 (the client, 403), so
    // the cancel falls after Alpha's preview is finished. With >= the answer stays true for any
    // later poll.
    PrintInvoiceModule::CancelRequested = [&] { return ++polls >= 5; };
    ClientStatements::PrintStatements(ClientFilter::Build({}), Always, from, thru, true);
    EXPECT_EQ(dialogs->Messages().last(), "Report Aborted by User");
    ASSERT_EQ(previews.size(), 1);
    EXPECT_TRUE(previews[0].contains("Alpha Statement"));
    // Beta's half made document must be unloaded, not left open for the next report.
    EXPECT_FALSE(sfrmPPreview::IsLoaded());

    // Invoices that cannot be read: said so, nothing shown, no stamp.
    PrintInvoiceModule::CancelRequested = nullptr;
    // The hook was removed above because its count is already past 5 and would cancel this run at
    // once. Dropping the table then makes the read itself fail.
    Exec("Invoices.kv3", "DROP TABLE Invoice");
    ClientStatements::PrintStatements(ClientFilter::Build({}), Always, from, thru, true);
    // Only the start is compared; the text after it depends on the error.
    EXPECT_TRUE(dialogs->Messages().last().startsWith("The client statements could not be made."));
    EXPECT_EQ(previews.size(), 1);
    // Four endings have gone by (no client, no invoice, cancelled, failed) and none of them wrote
    // the stamp.
    EXPECT_EQ(SharedSubs::GetStatusSetting("LastStatements"), "");
}

// Every report draws into the one preview document: a report started
// from another window while one runs (here the check report, at the
// statement's first invoice) is refused, naming the one running, which
// goes on undisturbed.
TEST_F(ClientStatementsTest, ASecondReportIsRefusedWhileOneRuns) {
    AddClient(1, "Alpha");
    AddInvoice(301, 1, Today - 3, "10");
    AddInvoice(302, 1, Today - 2, "12");
    // Without an unpaid flag it never appears on the statement.
    AddInvoice(303, 1, Today - 5, "8", "8", "0", "0", false); // paid: the check report has it
    SharedSubs::SetStatusSetting("LastStatements", "");
    // Kept as a function because the same start is tried twice: during the statement, where it
    // must be refused, and after it, where it must work.
    const auto startChecks = [this] {
        ClientCheckReport::Run(ClientFilter::Build({}, ClientFilter::Wildcards::StarIsPercent),
                               Always, "1/1/1989", "3/10/2026", true);
    };
    int polls = 0;
    PrintInvoiceModule::CancelRequested = [&] {
        // Poll 1 is for the client and poll 2 for its first invoice, so the statement is already
        // being drawn. The check report is called from inside the statement's own run, and
        // comparing with == starts it just once.
        if (++polls == 2) // "Preparing Statement"
            startChecks();
        return false;
    };
    ClientStatements::PrintStatements(ClientFilter::Build({}), Always, "1/1/1989", "3/10/2026",
                                      true);
    EXPECT_EQ(dialogs->Messages(),
              QStringList{"The Client Statement is still running. Only one report can run at a "
                          "time: start this one when it has finished."});
    ASSERT_EQ(previews.size(), 1);
    EXPECT_TRUE(previews[0].contains("Alpha Statement"));
    // Invoice 302 is drawn after the refusal, which shows that the statement carried on to its
    // end.
    EXPECT_TRUE(previews[0].contains("301") && previews[0].contains("302"));
    EXPECT_FALSE(previews[0].contains("Check Report"));
    EXPECT_TRUE(SharedSubs::GetStatusSetting("LastStatements").startsWith("Station: "));

    // Once it has ended, the next report runs.
    PrintInvoiceModule::CancelRequested = nullptr;
    startChecks();
    // The second preview shows that the mark of a running report is given back when the run ends;
    // if it were kept, this start would be refused like the first.
    ASSERT_EQ(previews.size(), 2);
    EXPECT_TRUE(previews[1].contains("Alpha Check Report"));
}

} // namespace
