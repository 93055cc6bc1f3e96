// The receivables report (which invoices it counts, how it ages them, its
// document) and the client report window that runs it and the other
// client reports.
#include "AccountingFixture.h"
#include "PrintedTexts.h"
#include "WindowAccess.h"
#include "accounting/ActivityReport.h"
#include "accounting/ClientSelectionPanel.h"
#include "accounting/ReceivablesReport.h"
#include "accounting/SelRecReport.h"
#include "platform/Dialogs.h"
#include "shared/SHARED_DateUtilities.h"
#include "shared/SharedSubs.h"
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

namespace {

// A day count with the time of day as its fraction: 23:59:59 adds 86399/86400, about 0.999988, and
// so stays below the next whole day.
double Day(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return DayCount::FromDate(QDate(y, m, d)) + (h * 3600 + mi * 60 + s) / 86400.0;
}
Currency Money(double v) {
    return Currency::FromDouble(v);
}
// Joins the texts of all pages with line breaks, so a count over the result covers the whole
// document, and a search finds a phrase only where it was printed as one text.
QString AllText(const PrintDocument &doc) {
    QString all;
    for (const DocPage &p : doc.Pages())
        all += p.Texts().join('\n') + '\n';
    return all;
}

struct ReceivablesTest : AccountingTest {
    const double today = Day(2026, 3, 10); // the fixture's clock
    // Ends at the last second of the clock's day, so an invoice of any hour of that day would
    // still fall inside.
    const ReportPeriod::Period Ever{Day(1989, 1, 1), Day(2026, 3, 10, 23, 59, 59)};
    // total and pays go into the statement as SQL text. pays has to supply exactly three values
    // separated by commas, with NULL for an empty slot; unpaid is -1 for true and 0 for false.
    void AddInvoice(int32_t serial, int32_t client, double invoiced, const QString &total,
                    const QString &pays = "NULL, NULL, NULL", int unpaid = -1) {
        // Each arg fills the lowest marker still left, so the order of the calls must match %1 to
        // %6. Six decimals of a day are steps of about 0.09 seconds, fine enough to keep 23:59:59
        // apart from the midnight after it.
        Exec("Invoices.kv3",
             QString("INSERT INTO Invoice (SerialNumber, DateTimeInvoiced, ClientNumber, Total, "
                     "UnPaid, Pay1Amt, Pay2Amt, Pay3Amt, ChangeNumber) VALUES (%1, %2, %3, %4, %5, "
                     "%6, 1)")
                 .arg(serial)
                 .arg(invoiced, 0, 'f', 6)
                 .arg(client)
                 .arg(total)
                 .arg(unpaid)
                 .arg(pays));
    }
};

// Each invoice belongs to a client of its own, so each line shows where
// one invoice went.
TEST_F(ReceivablesTest, AgesEachInvoiceIntoItsColumnInExactCents) {
    using RR = ReceivablesReport::Column;
    // The ages sit on both sides of each limit: up to 30 days is Current, 31 to 60 Past30, 61 to
    // 120 Past60, and from 121 on Past120. Case D, at 23:30, is only 30.02 days before today's
    // midnight yet belongs to Past30, so the calendar date decides and not the elapsed time.
    struct Case {
        const char *name;
        int age;     // days before today
        double hour; // time of day of the invoice
        const char *total, *pays;
        RR column;
        // The total less its payments: case J gives 100.10 - 33.33 - 33.33 - 0.01 = 33.43. An
        // overpaid invoice keeps its negative rest, as K does with 50 - 60 = -10.
        double due;
    } cases[] = {
        {"A future", -3, 8, "10.00", "NULL, NULL, NULL", RR::Current, 10.00},
        {"B today late", 0, 23.99, "11.11", "NULL, NULL, NULL", RR::Current, 11.11},
        {"C 30 days", 30, 0, "30.00", "NULL, NULL, NULL", RR::Current, 30.00},
        {"D 31 days", 31, 23.5, "31.00", "NULL, NULL, NULL", RR::Past30, 31.00},
        {"E 60 days", 60, 12, "60.00", "NULL, NULL, NULL", RR::Past30, 60.00},
        {"F 61 days", 61, 12, "61.00", "NULL, NULL, NULL", RR::Past60, 61.00},
        {"G 100 days", 100, 12, "100.00", "NULL, NULL, NULL", RR::Past60, 100.00},
        {"H 120 days", 120, 12, "120.00", "NULL, NULL, NULL", RR::Past60, 120.00},
        {"I 121 days", 121, 12, "121.00", "NULL, NULL, NULL", RR::Past120, 121.00},
        {"J paid in part", 45, 9, "100.10", "33.33, 33.33, 0.01", RR::Past30, 33.43},
        {"K overpaid", 10, 9, "50.00", "60.00, NULL, NULL", RR::Current, -10.00},
    };
    int32_t serial = 0;
    for (const Case &c : cases) {
        ++serial;
        AddClient(serial, c.name);
        // The age moves the date back by whole days and the hour adds its part of a day; a
        // negative age, as in case A, gives a date after today.
        AddInvoice(serial, serial, today - c.age + c.hour / 24, c.total, c.pays);
    }
    AddClient(50, "L all paid");
    // Paid in full and marked so: the client still counts as matched, but the invoice is not
    // counted.
    AddInvoice(50, 50, today - 5, "20.00", "20.00, NULL, NULL", 0);
    AddClient(51, "M outside");
    // One second before the period starts, so its 9.00 must appear nowhere. Invoice 54 does the
    // same at the other end, at the first midnight after the period.
    AddInvoice(51, 51, Day(2025, 9, 30, 23, 59, 59), "9.00");
    AddInvoice(52, 51, Day(2025, 10, 1), "1.00");             // the first second of the period
    AddInvoice(53, 51, Day(2026, 3, 20, 23, 59, 59), "2.00"); // its last second
    AddInvoice(54, 51, Day(2026, 3, 21), "4.00");

    const ReportPeriod::Period since{Day(2025, 10, 1), Day(2026, 3, 20, 23, 59, 59)};
    // The day to age from is passed apart from the period, whose end lies ten days after it here.
    const ReceivablesReport::Receivables r = ReceivablesReport::ReadReceivables(
        PrintInvoiceModule::LinkedConnection(), ClientFilter::Build({}), since, today);
    // Eleven cases plus L and M make 13 clients. The 13 invoices are the eleven cases plus numbers
    // 52 and 53.
    EXPECT_EQ(r.ClientsMatched, 13);
    EXPECT_EQ(r.InvoicesCounted, 13);
    ASSERT_EQ(r.Lines.size(), std::size(cases) + 1); // L gets no line
    ReceivablesReport::Sums want;
    for (size_t i = 0; i < std::size(cases); ++i) {
        ReceivablesReport::Sums line;
        // Comparing the whole set of sums also proves that the other columns of the line are zero.
        line[cases[i].column] = Money(cases[i].due);
        EXPECT_EQ(r.Lines[i].FirmName, cases[i].name);
        EXPECT_EQ(r.Lines[i].Due, line) << cases[i].name;
        want[cases[i].column] += Money(cases[i].due);
    }
    EXPECT_EQ(r.Lines.back().FirmName, "M outside");
    // 1 October 2025 is 160 days before today, so its 1.00 is in Past120; 20 March is still to
    // come, so its 2.00 is in Current. One client's invoices share one line.
    EXPECT_EQ(r.Lines.back().Due, (ReceivablesReport::Sums{Money(2), {}, {}, Money(1)}));
    want[RR::Past120] += Money(1.00);
    want[RR::Current] += Money(2.00);
    EXPECT_EQ(r.Totals, want);
    // The grand total over the four columns, 570.54, with the overpayment of K taken off.
    EXPECT_EQ(ReceivablesReport::Total(r.Totals),
              Money(10 + 11.11 + 30 + 31 + 60 + 61 + 100 + 120 + 121 + 33.43 - 10 + 1 + 2));
}

TEST_F(ReceivablesTest, DocumentListsClientsOverPagesWithHeadingsOnceAndTotals) {
    ReceivablesReport::Receivables data;
    data.ClientsMatched = 90;
    for (int i = 0; i < 90; ++i) {
        ReceivablesReport::ClientLine l;
        l.ClientNumber = i + 1;
        l.FirmName =
            QString("Client %1 with a name longer than its column").arg(i, 2, 10, QChar('0'));
        // The clients take turns over the four columns: columns 0 and 1 get 23 clients each,
        // columns 2 and 3 get 22. That makes 23 x 1000.50 = 23,011.50 and 22 x 1000.50 =
        // 22,011.00.
        l.Due[i % 4] = Money(1000.5);
        data.Lines.push_back(l);
        data.Totals[i % 4] += l.Due[i % 4];
    }
    // Gives one client amounts in two columns, so its line total is 1000.50 - 2.25 = 998.25.
    // Past120 falls to 22,008.75 and the grand total to 90,045.00 - 2.25 = 90,042.75. The totals
    // are kept by hand and must be changed along with the line.
    data.Lines[1].Due[ReceivablesReport::Past120] = Money(-2.25);
    data.Totals[ReceivablesReport::Past120] += Money(-2.25);
    PrintDocument doc(std::make_unique<FixedMetrics>());
    ReceivablesReport::LayOutReceivablesReport(doc, data, "1/1/1989", "3/10/2026",
                                               {"Quick Couriers", "1 Depot Rd"});
    // The checks on "Page 2", on headings printed once and on totals at the end mean something
    // only with more than one page.
    ASSERT_GE(doc.Pages().size(), 2u);
    const QString all = AllText(doc);
    for (QString w : {"Quick Couriers", "Receivables Report", "3/10/2026", "Page 2",
                      "This Report includes Invoices first printed between 1/1/1989 and 3/10/2026.",
                      "ITEMIZED LISTING", "$1,000.50", "-$2.25", "$998.25",
                      "Totals: ", "$23,011.50", "$22,011.00", "$22,008.75", "$90,042.75"})
        EXPECT_TRUE(all.contains(w)) << w.toStdString();
    // A name longer than its column goes on over a second line.
    EXPECT_TRUE(PrintedTexts::Texts(doc).contains("Client00withanamelongerthanitscolumn"));
    EXPECT_EQ(all.count("Past 120"), 1); // the headings, above the first client only
    EXPECT_TRUE(doc.Pages().back().Texts().contains("Totals: "));
    EXPECT_FALSE(doc.Pages().front().Texts().contains("Totals: "));
}

TEST_F(ReceivablesTest, RunPreviewsAndStampsOrSaysWhyNot) {
    AddClient(1, "Alpha");
    AddClient(2, "Beta");
    AddInvoice(1, 1, today - 2, "12.50");
    AddInvoice(2, 2, today - 2, "5.00", "5.00, NULL, NULL", 0);
    // The last argument asks for a preview; with false the report goes to the printer or a PDF, as
    // a later test does.
    ReceivablesReport::Run(ClientFilter::Build({}), Ever, "1/1/1989", "3/10/2026", true);
    ASSERT_EQ(previews.size(), 1);
    EXPECT_TRUE(previews[0].contains("Alpha"));
    EXPECT_FALSE(previews[0].contains("Beta"));
    EXPECT_TRUE(dialogs->Messages().isEmpty());
    EXPECT_TRUE(SharedSubs::GetStatusSetting("LastReceivableReport").startsWith("Station: "));

    // "Bet" is enough to find Beta, whose one invoice is paid. The message therefore speaks of
    // invoices; "Zed" below finds no client and gets the other message.
    ClientFilter::PanelState beta{ClientFilter::Mode::OneClient, "Bet", "", 0};
    ReceivablesReport::Run(ClientFilter::Build(beta), Ever, "", "", true);
    EXPECT_EQ(dialogs->Messages().last(),
              "No Outstanding Invoices exist for the Selected Client(s).");
    ClientFilter::PanelState nobody{ClientFilter::Mode::OneClient, "Zed", "", 0};
    ReceivablesReport::Run(ClientFilter::Build(nobody), Ever, "", "", true);
    EXPECT_EQ(dialogs->Messages().last(), "No Clients exist that match your selection criteria.");
    // Stays set for the rest of the test, so the cancelled run has to come last.
    PrintInvoiceModule::CancelRequested = [] { return true; };
    ReceivablesReport::Run(ClientFilter::Build({}), Ever, "", "", true);
    EXPECT_EQ(dialogs->Messages().last(), "Report Aborted by User");
    // Still the preview of the first run: none of the three refused runs opened another.
    EXPECT_EQ(previews.size(), 1);
}

// A client name of the field's whole 40 characters, read back from the
// report's PDF: every word of it there, and none cut off at the edge of its
// column (the PDF keeps a cut end among its words, hidden).
TEST_F(ReceivablesTest, APdfOfTheReportShowsAClientNameOfFortyCharactersWhole) {
    const QString name = "Mountain Wholesale Medical Supply Co Inc";
    // Guards the test itself: a shorter name would pass without trying the column's full width.
    ASSERT_EQ(name.size(), 40);
    AddClient(1, name);
    AddInvoice(1, 1, today - 2, "1234567.89");
    const QString file = pdfDir.filePath("receivables.pdf");
    std::vector<DocPage> pages;
    // Replaces the preview with one that saves at once. The pages are copied while the window is
    // at hand, and the file name is queued before the click because the save dialog takes its
    // answer during it.
    PrintInvoiceModule::ShowPreview = [&](sfrmPPreview *w) {
        pages = w->VSPrinter1->Doc().Pages();
        dialogs->texts.push_back(file);
        w->Command1_Click(3);
    };
    ReceivablesReport::Run(ClientFilter::Build({}), Ever, "1/1/1989", "3/10/2026", true);
    QString error;
    const std::vector<PrintedTexts::PdfWord> words = PrintedTexts::PdfWords(file, &error);
    ASSERT_FALSE(words.empty()) << error.toStdString();
    // The name's words in their order (the amounts of its row may come
    // between the lines of a wrapped name).
    QStringList read;
    for (const PrintedTexts::PdfWord &w : words)
        read << w.text;
    qsizetype at = -1;
    // Each search starts after the word found before, so the words must come in order. The first
    // part of the if assigns the outer variable, which therefore holds -1 after a missing word and
    // fails the check below.
    for (const QString &word : name.split(' '))
        if (at = read.indexOf(word, at + 1); at < 0)
            break;
    EXPECT_GE(at, 0) << read.join(' ').toStdString();
    // Sets the words read from the PDF against the pages laid out for it, which finds a word that
    // is in the file but reaches past its own text.
    const QStringList cut = PrintedTexts::WordsOutsideTheirText(pages, words);
    EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
}

// A report of one document stamps only when it went out: without a
// printer a cancelled "Save as PDF" writes nothing and says so.
TEST_F(ReceivablesTest, OneDocumentReportsStampOnlyWhatWasWritten) {
    AddClient(1, "Alpha");
    AddInvoice(1, 1, today - 2, "12.50");
    // The activity report needs a delivered job, as the receivables report needs the invoice
    // above.
    AddJob(11, 1, today - 1);
    const ClientFilter::Condition all = ClientFilter::Build({});
    struct Case {
        const char *stamp;
        std::function<void()> print;
    } cases[] = {
        {"LastReceivableReport",
         [&] { ReceivablesReport::Run(all, Ever, "1/1/1989", "3/10/2026", false); }},
        {"LastActivityReport",
         [&] { ActivityReport::Run(all, Ever, "1/1/1989", "3/10/2026", false); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stamp);
        // Emptied first, so that a stamp found later can only come from the run under test.
        SharedSubs::SetStatusSetting(c.stamp, "");
        dialogs->prompts.clear();
        c.print(); // the file choice cancelled
        // Two prompts but one message: the file dialog, which had no queued answer and so counts
        // as cancelled, and then the notice of the abort.
        ASSERT_EQ(dialogs->prompts.size(), 2u);
        EXPECT_EQ(dialogs->prompts[0].title, "Save as PDF");
        EXPECT_EQ(dialogs->Messages(), QStringList{"Report Aborted by User"});
        EXPECT_EQ(SharedSubs::GetStatusSetting(c.stamp), "");

        const QString file = pdfDir.filePath(QString(c.stamp) + ".pdf");
        dialogs->prompts.clear();
        // The queued text answers the file dialog, so the same call now writes the file and leaves
        // its stamp.
        dialogs->texts.push_back(file);
        c.print();
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_TRUE(dialogs->Messages().isEmpty()) << dialogs->Messages().join('|').toStdString();
        EXPECT_TRUE(SharedSubs::GetStatusSetting(c.stamp).startsWith("Station: "));
    }
    EXPECT_TRUE(previews.isEmpty());
}

struct SelRecReportTest : ReceivablesTest {
    // The window goes first, and its deferred deletion is carried out here, before the base class
    // takes down what the window was opened on.
    void TearDown() override {
        if (SelRecReport *w = WindowAccess::Instance<SelRecReport>())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ReceivablesTest::TearDown();
    }
    // Returns the one window of this class. If it is already open, the call switches it to the new
    // kind and the same pointer comes back.
    SelRecReport *Open(int16_t kind) {
        SelRecReport::StartClientReportSelection(kind);
        return WindowAccess::Instance<SelRecReport>();
    }
};

// Kinds 1 and 2 propose everything from 1989 to today, kind 3 today alone, and kind 4 the whole
// month before: from January back into the old year, and from 1 March to the 29th or 28th of
// February, depending on the leap year.
TEST_F(SelRecReportTest, EachKindProposesItsPeriodAndCaptions) {
    struct Case {
        int16_t kind;
        QDate today;
        const char *from, *thru, *caption, *frame, *fromLabel;
    } cases[] = {
        {1,
         {2026, 3, 10},
         "1/1/1989",
         "3/10/2026",
         "Select Clients for Report",
         "Filter Invoices",
         "&Include Invoices Printed From:"},
        {2,
         {2026, 3, 10},
         "1/1/1989",
         "3/10/2026",
         "Select Clients for Report",
         "Filter Invoices",
         "&Include Invoices Printed From:"},
        {3,
         {2026, 3, 10},
         "3/10/2026",
         "3/10/2026",
         "Select Clients for the Review Jobs Report",
         "Filter Jobs",
         "&Include Jobs Delivered From:"},
        {4,
         {2026, 1, 15},
         "12/1/2025",
         "12/31/2025",
         "Select Clients for the Activity Report",
         "Filter Jobs",
         "&Include Jobs Delivered From:"},
        {4,
         {2024, 3, 1},
         "2/1/2024",
         "2/29/2024",
         "Select Clients for the Activity Report",
         "Filter Jobs",
         "&Include Jobs Delivered From:"},
        {4,
         {2025, 3, 1},
         "2/1/2025",
         "2/28/2025",
         "Select Clients for the Activity Report",
         "Filter Jobs",
         "&Include Jobs Delivered From:"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        // Captures the case by value, because the clock stays in place after the loop and must not
        // refer to a local array.
        Seams::SetClock([c] { return QDateTime(c.today, QTime(17, 30), Qt::UTC); });
        // The window stays open from one case to the next, so every later case also shows that the
        // dates and captions are set anew.
        SelRecReport *w = Open(c.kind);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->HoldWhichReport->text(), QString::number(c.kind));
        EXPECT_EQ(w->Text2[0]->text(), c.from);
        EXPECT_EQ(w->Text2[1]->text(), c.thru);
        EXPECT_EQ(w->windowTitle(), c.caption);
        EXPECT_EQ(w->Frame3->title(), c.frame);
        EXPECT_EQ(w->Label2[0]->text(), c.fromLabel);
        EXPECT_TRUE(w->Panel->Option1[2]->isChecked());
    }
}

TEST_F(SelRecReportTest, ReopeningWithAnotherKindKeepsThePanel) {
    SelRecReport *w = Open(3);
    w->Panel->Check1[1]->click();
    w->Panel->Text1[0]->setText("Bak");
    // Stands for a client picked in the selector: the name and number arrive through these boxes
    // and are read back below from the panel's state.
    ClientSelectionPanel::SelectorBoxes(10).SetFirstName("Baker's Supply");
    ClientSelectionPanel::SelectorBoxes(10).SetFirstNumber("7");
    // The same window is used again: the period and captions follow the new kind, while the client
    // choice stays as entered.
    EXPECT_EQ(Open(2), w);
    EXPECT_EQ(w->HoldWhichReport->text(), "2");
    EXPECT_EQ(w->Text2[0]->text(), "1/1/1989");
    EXPECT_EQ(w->Frame3->title(), "Filter Invoices");
    EXPECT_EQ(w->Label2[1]->text(), "&Include Invoices Printed Thru:");
    EXPECT_EQ(w->Panel->State().mode, ClientFilter::Mode::OneClient);
    EXPECT_EQ(w->Panel->State().FirstName, "Baker's Supply");
    EXPECT_EQ(w->Panel->State().HeldNumber, 7);
    // A kind the window does not know runs nothing.
    EXPECT_EQ(Open(9), w);
    EXPECT_EQ(w->Frame3->title(), "Filter Invoices");
    w->Command1[1]->click();
    EXPECT_TRUE(previews.isEmpty());
    EXPECT_TRUE(dialogs->Messages().isEmpty());
    w->Command1[2]->click();
    // Closing only schedules the deletion; without handling these events the instance would still
    // be found.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(WindowAccess::Instance<SelRecReport>(), nullptr);
}

TEST_F(SelRecReportTest, EachKindRunsItsReportFromTheBoxesAsTheyStand) {
    AddClient(1, "Alpha");
    AddClient(2, "A*lpha"); // matched only where an asterisk is read as typed
    AddInvoice(1, 1, today - 40, "80.00");
    AddJob(11, 1, Day(2026, 2, 10, 12));
    AddJob(21, 2, Day(2026, 2, 11, 12));
    struct Case {
        int16_t kind;
        const char *from, *thru, *expect, *absent;
    } cases[] = {
        {1, "1/1/1989", "3/10/2026", "Receivables Report", "A*lpha"},
        // Client jobs read an asterisk as itself: only "A*lpha" is chosen.
        {3, "2/1/2026", "2/28/2026", "A*lpha", "Alpha"},
        {4, "2/1/2026", "2/28/2026", "Activity Report", "Receivables"},
    };
    SelRecReport *w = Open(1);
    w->Panel->Check1[1]->click();
    // One filter text for all the kinds, which read it differently: as a wildcard it finds both
    // clients, read as typed only the second.
    w->Panel->Text1[0]->setText("A*");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        // Leaves only this round's preview in the list, so index 0 is the right one; after the
        // loop it is that of kind 4.
        previews.clear();
        EXPECT_EQ(Open(c.kind), w);
        // Set after Open, which writes its own proposed period into these boxes.
        w->Text2[0]->setText(c.from);
        w->Text2[1]->setText(c.thru);
        w->Command1[1]->click();
        ASSERT_EQ(previews.size(), 1) << dialogs->Messages().join('|').toStdString();
        EXPECT_TRUE(previews[0].contains(c.expect));
        // "A*lpha" does not contain "Alpha", so the two names can be told apart in the text. In
        // the first case the second client is absent because it has no invoice.
        EXPECT_FALSE(previews[0].contains(c.absent));
    }
    EXPECT_TRUE(previews[0].contains("Alpha") && previews[0].contains("A*lpha"));
    // The statements read an asterisk as a percent sign that matches only itself.
    previews.clear();
    Open(2)->Command1[1]->click();
    EXPECT_TRUE(previews.isEmpty());
    EXPECT_EQ(dialogs->Messages().last(), "No Clients exist that match your selection criteria.");

    // A period that is no date (a time alone included) is refused before
    // anything runs.
    previews.clear();
    // 30 February does not exist, and the other two pairs hold a time without a date, once in each
    // box.
    for (const auto &[from, thru] : std::vector<std::pair<QString, QString>>{
             {"1/1/1989", "2/30/2026"}, {"10:30", "3/10/2026"}, {"1/1/1989", "5 pm"}}) {
        dialogs->prompts.clear();
        w->Text2[0]->setText(from);
        w->Text2[1]->setText(thru);
        w->Command1[0]->click();
        // Exactly one message and no other: the refusal comes before any report could add its own.
        EXPECT_EQ(dialogs->Messages(), QStringList{SHARED_DateUtilities::BadDateMessage})
            << from.toStdString();
    }
    EXPECT_TRUE(previews.isEmpty());
}

TEST_F(SelRecReportTest, PrintButtonsWaitWhileAReportFromTheWindowRuns) {
    AddClient(1, "Alpha");
    AddInvoice(1, 1, today - 1, "80.00");
    SelRecReport *w = Open(1);
    // The fixture's own hook is kept and called at the end, so the preview is still recorded in
    // previews.
    auto show = PrintInvoiceModule::ShowPreview;
    int nested = 0;
    // Runs while the report is still under way, which is the moment when a second click, the close
    // button and Esc have to be turned away.
    PrintInvoiceModule::ShowPreview = [&](sfrmPPreview *p) {
        ++nested;
        EXPECT_TRUE(w->ReportRunning());
        w->Command1[1]->click(); // a second report would take the same document
        EXPECT_EQ(dialogs->Messages().last(),
                  "The Receivables Report is still running. Only one report can run at a time: "
                  "start this one when it has finished.");
        w->Command1[2]->click(); // and the window stays while its report runs
        w->reject();             // Esc
        show(p);
    };
    w->Command1[1]->click();
    // The click made inside the hook did not start a second report, or this would be 2.
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(previews.size(), 1);
    // Had one of the close attempts gone through, the window would be deleted here, so the checks
    // below would find it gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(WindowAccess::Instance<SelRecReport>(), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->ReportRunning());
    // The block ends with the report: the same button starts a new run, which reaches the hook a
    // second time.
    w->Command1[1]->click();
    EXPECT_EQ(nested, 2);
}

} // namespace
