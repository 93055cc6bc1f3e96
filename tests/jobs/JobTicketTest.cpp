// The job ticket through the recording document, and where it goes.
#include "jobs/JobTicket.h"
#include "PrintedTexts.h"
#include "jobs/JobSaveFixture.h"
#include "shared/SharedSubs.h"
#include <QFile>
#include <QFileInfo>

using namespace JobTicket;

namespace {
// Draws job tickets into a recording document and checks the recorded texts, fonts and positions,
// then checks what becomes of a ticket when its printer is missing. A ticket is built from pairs
// of stop id and address, and the ids decide the layout: two stops, or three that end where they
// began, get FROM and TO, while the other stop lists tested get a numbered table. Most tests draw
// with fixed metrics; the one about long names measures with the painter's fonts. The printing
// test runs on the job save fixture, whose dialogs answer the questions asked.
TicketJob Ticket(const std::vector<std::pair<int, QString>> &stops, bool signature = false) {
    TicketJob t;
    t.JobNumber = "2026000123";
    t.Priority = "Rush";
    t.CallInDate = "12/14/2026";
    t.CallInTime = "9:00 am";
    t.DispatchDate = "12/14/2026";
    t.DispatchTime = "9:10 am";
    t.Reference = "PO 77";
    t.Courier = "Sam Driver";
    t.Requestor = "Mary";
    t.SpecialInstructions = "Ring twice";
    // The line break separates the name from the address; each line is drawn as a text of its own,
    // so "Acme Corp" can be looked for alone.
    t.Client = "Acme Corp\r\n5 Main St";
    for (const auto &[id, address] : stops)
        t.Stops.push_back({id, address});
    t.SignatureRequired = signature;
    return t;
}

// Draws the ticket as soon as it is made, at a fixed print time of 10:05, and gathers the texts of
// all pages, while Find and Lines look at the first page only.
struct Drawn {
    PrintDocument doc{std::make_unique<FixedMetrics>()};
    QStringList texts;
    explicit Drawn(const TicketJob &t) {
        Draw(doc, t, DayCount::FromParts(2026, 12, 14, 10, 5));
        for (const DocPage &p : doc.Pages())
            texts += p.Texts();
    }
    // Matches the whole text, not a part of it, and returns the first item that has it, or null if
    // there is none.
    const PageItem *Find(const QString &text) const {
        for (const PageItem &i : doc.Pages().front().items)
            if (i.kind == PageItem::Text && i.text == text)
                return &i;
        return nullptr;
    }
    int Lines() const {
        int n = 0;
        // A height of 0 picks out the horizontal lines, and each match adds 1 to the count.
        for (const PageItem &i : doc.Pages().front().items)
            n += i.kind == PageItem::Line && i.rect.height() == 0;
        return n;
    }
};
} // namespace

TEST(JobTicketTest, OneWayTicketHasFromAndToAndTheAcceptedByLine) {
    const Drawn d(Ticket({{11, "Alpha\r\n1 First St"}, {12, "Bravo"}}, true));
    // Find and Lines read just the first page, so the checks below rely on the ticket fitting on
    // one.
    ASSERT_EQ(d.doc.PageCount(), 1);
    EXPECT_EQ(d.doc.DocName(), "Job Ticket 2026000123");
    // The bars divide the left, middle and right parts; the footer leaves its middle part empty.
    EXPECT_EQ(d.doc.Header(), "Rush|JOB TICKET|2026000123");
    EXPECT_EQ(d.doc.Footer(), "12/14/2026||10:05 am");
    EXPECT_FALSE(d.doc.Preview());
    EXPECT_EQ(d.doc.MarginLeft(), 1440);
    for (const char *t : {"Received: 12/14/2026 9:00 am", "Dispatched: 12/14/2026 9:10 am",
                          "Reference: PO 77", "Courier: Sam Driver", "Requestor: Mary",
                          "Round Trip: No", "Special Instructions:", "Ring twice", "Client:",
                          "Acme Corp", "FROM", "TO", "Alpha", "1 First St", "Bravo",
                          "Notes and Charges: ",
                          "Accepted by: _____________________________   <-----Signature Required "
                          "by Client!"})
        EXPECT_TRUE(d.texts.contains(t)) << t;
    // The second column starts half the width between the margins on.
    const PageItem *received = d.Find("Received: 12/14/2026 9:00 am");
    const PageItem *courier = d.Find("Courier: Sam Driver");
    // Both pointers are followed below, so a text that was not drawn has to end the test here.
    ASSERT_TRUE(received && courier);
    EXPECT_EQ(courier->rect.top(), received->rect.top());
    // Worked out: 12240 less the two margins of 1440 leaves 9360, half of that is 4680, and 1440 +
    // 4680 puts the column at 6120.
    EXPECT_EQ(courier->rect.left(), 1440 + (12240 - 1440 - 1440) / 2.0);
    EXPECT_TRUE(d.Find("Ring twice")->font.Bold);
    EXPECT_TRUE(d.Find("Client:")->font.Underline);
    EXPECT_GT(d.Find("FROM")->rect.top(), d.Find("Client:")->rect.top());
    EXPECT_GE(d.Lines(), 4); // the four note lines
}

TEST(JobTicketTest, RoundTripAndManyStopTickets) {
    // The first and last stops share id 11, which makes this a round trip. It keeps the FROM and
    // TO layout, and the return to Alpha is not drawn as a stop of its own.
    const Drawn round(Ticket({{11, "Alpha"}, {12, "Bravo"}, {11, "Alpha"}}));
    EXPECT_TRUE(round.texts.contains("Round Trip: YES"));
    EXPECT_TRUE(round.texts.contains("FROM"));
    EXPECT_EQ(round.texts.count("Alpha"), 1);
    // Without a required signature the line ends after the blanks; contains() on the list matches
    // whole entries, so an added notice would fail here.
    EXPECT_TRUE(round.texts.contains("Accepted by: _____________________________"));

    // The ends share an id here as well, but with five stops the ticket uses the numbered table
    // and has no FROM.
    const Drawn five(Ticket({{11, "Alpha"}, {12, "Bravo"}, {13, "Charlie"}, {14, "Delta"}, {11, "Alpha"}},
                            true));
    EXPECT_TRUE(five.texts.contains("Number of Stops: 5"));
    EXPECT_FALSE(five.texts.contains("FROM"));
    EXPECT_TRUE(five.texts.contains("STOP NUMBER / NOTES"));
    EXPECT_TRUE(five.texts.contains("1")); // " 1": the leading blank does not show
    // filter() finds the notice inside longer texts too. Five stops give four notices, and in the
    // table they are texts apart from the "Accepted by" line.
    EXPECT_EQ(five.texts.filter("Signature Required by Client!").size(), 4);
    EXPECT_EQ(five.texts.count("Accepted by: _____________________________"), 4); // in the cells
    EXPECT_LT(five.Find("Alpha")->rect.top(), five.Find("Delta")->rect.top());

    const Drawn one(Ticket({{11, "Alpha"}}));
    EXPECT_TRUE(one.texts.contains("Number of Stops: 1"));
    // Three stops again, but with different ends: the ids, not the number of stops, separate this
    // from the round trip above.
    const Drawn three(Ticket({{11, "A"}, {12, "B"}, {13, "C"}}));
    EXPECT_TRUE(three.texts.contains("Number of Stops: 3"));
}

// Names and addresses of their fields' whole length (a driver 30, a
// requestor 20, a reference 25, a client 40 and its address lines 40, a
// destination 30), in capitals, which are wider than mixed case, on a
// ticket laid out with the painter's fonts at every font size the printer
// setup offers: none cut, past the margins or drawn over another text.
TEST(JobTicketTest, NamesAndAddressesOfTheirFieldsWholeLengthShowWhole) {
    // Every stop and the client get this same address, so the longest lines turn up in each
    // address block of the ticket.
    const QString address = "12345 NORTHWESTERN INDUSTRIAL PARKWAY RD\r\n"
                            "BUILDING SEVENTEEN LOADING DOCK SUITE 40\r\n"
                            "WASHINGTON CROSSING, IL  62704-1234";
    TicketJob t = Ticket({{7, "LAKESHORE MEMORIAL HOSPITAL CO\r\n" + address},
                          {9, "WESTGATE SURGICAL SUPPLY DEPOT\r\n" + address}});
    t.Courier = "MAXIMILIANO BARTHOLOMEW QUINN";
    t.Requestor = "MAXIMILIAN WORTHINGT";
    t.Reference = "PURCHASE ORDER 7734-22-WM";
    t.Client = "MOUNTAIN WHOLESALE MEDICAL SUPPLY CO INC\r\n" + address;
    for (int size : {9, 10, 11, 12}) {
        SCOPED_TRACE(size);
        // Measures with real fonts, because whether a text fits cannot be told from fixed metrics.
        PrintDocument doc(std::make_unique<PainterMetrics>());
        Draw(doc, t, DayCount::FromParts(2026, 12, 14, 10, 5), size);
        const QStringList cut = PrintedTexts::CutTexts(doc);
        EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
        const QString shown = PrintedTexts::Texts(doc);
        // A long name may be broken over several lines, so it is compared without its white space:
        // "MAXIMILIAN WORTHINGT" is looked for as "MAXIMILIANWORTHINGT". The loop takes copies
        // because remove() changes the string in place.
        for (QString name : {t.Courier, t.Requestor, t.Reference, t.Client, t.Stops[0].FullAddress})
            EXPECT_TRUE(shown.contains(name.remove(QRegularExpression("\\s"))))
                << name.toStdString();
    }
}

TEST_F(JobSaveTest, ATicketForAMissingPrinterIsNeverReportedAsPrinted) {
    Printers::SetListForTests({"Laser"}, "Laser");
    // The setting names a printer that is not in the list. The default, Laser, is not used in its
    // place; the person is asked instead.
    SharedSubs::SetProgramSetting("Printer0", "Ticket Printer");
    const TicketJob t = Ticket({{11, "Alpha"}, {12, "Bravo"}});

    dialogs->answers = {Msg::No};
    EXPECT_EQ(Print(t), PrintOutcome::NotPrinted);
    EXPECT_EQ(dialogs->Last().text, "The ticket printer Ticket Printer is not installed.  Save "
                                    "the ticket as a PDF file instead?");

    const QString pdf = programDir.filePath("ticket.pdf");
    dialogs->answers = {Msg::Yes};
    // The Yes is followed by a request for a file name, which this text answers.
    dialogs->texts = {pdf};
    EXPECT_EQ(Print(t), PrintOutcome::SavedAsPdf);
    EXPECT_GT(QFileInfo(pdf).size(), 0);

    // A file that cannot take the ticket (its name linked to a full
    // device) is no ticket either, and the person is told which and why.
    const QString full = programDir.filePath("full.pdf");
    // Linux lets /dev/full be opened and fails each write with "No space left on device". If the
    // link were not made, an ordinary file would be written and the ticket would count as saved.
    ASSERT_TRUE(QFile::link("/dev/full", full));
    dialogs->answers = {Msg::Yes};
    dialogs->texts = {full};
    EXPECT_EQ(Print(t), PrintOutcome::NotPrinted);
    EXPECT_EQ(dialogs->Last().text,
              "The file " + full + " could not be written: No space left on device.");

    // With no printer and no setting there is no name to report, so the question is worded
    // differently.
    Printers::SetListForTests({}, QString());
    SharedSubs::SetProgramSetting("Printer0", "");
    dialogs->answers = {Msg::No};
    EXPECT_EQ(Print(t), PrintOutcome::NotPrinted);
    EXPECT_EQ(dialogs->Last().text,
              "No printer is installed for job tickets.  Save the ticket as a PDF file instead?");
    // The test list outlives this test unless it is cleared, and later tests would see no
    // printers.
    Printers::ClearListForTests();
}
