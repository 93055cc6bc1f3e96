// Every document of the accounting reports and the invoice, laid out with
// the fonts the painter draws with, shows names and addresses of their
// fields' whole length (client and driver 40 and 30, a destination 30, its
// address lines 40, a contact 28, a requestor 20, a reference 25) whole:
// none cut at its column's edge, run past the margins or drawn over
// another text. Once in mixed case, once in capitals, which are wider.
#include "PrintedTexts.h"
#include "accounting/ActivityReport.h"
#include "accounting/ClientCheckReport.h"
#include "accounting/ClientJobsDelivered.h"
#include "accounting/ClientStatements.h"
#include "accounting/DriverReport.h"
#include "accounting/PrintInvoiceModule.h"
#include "accounting/ReceivablesReport.h"
#include "platform/PrintDocument.h"
#include <functional>
#include <gtest/gtest.h>

namespace {

using JobUtilities::PrintLineItem;
using JobUtilities::PrintStop;

// The full lengths of the fields, in words.
struct Names {
    // These defaults are the mixed-case set. All of the texts except the zip contain spaces, which
    // the test takes out of a name before it searches for it.
    QString client = "Mountain Wholesale Medical Supply Co Inc";   // 40
    QString driver = "Maximiliano Bartholomew Quinn";              // 29
    QString address1 = "12345 Northwestern Industrial Parkway Rd"; // 40
    QString address2 = "Building Seventeen Loading Dock Suite 40"; // 40
    QString city = "Washington Crossing";                          // 19
    QString zip = "62704-1234";
    QString destination = "Lakeshore Memorial Hospital Co"; // 30
    QString contact = "Bartholomew Wolfgang Ingram";        // 27
    QString requestor = "Maximilian Worthingt";             // 20
    QString reference = "Purchase Order 7734-22-WM";        // 25

    // Works on a copy, so the mixed-case set stays as it was. The loop goes through pointers into
    // that copy; a field left off the list keeps its mixed case in the second round. The zip has
    // no letters and needs no entry.
    Names Upper() const {
        Names u = *this;
        for (QString *s : {&u.client, &u.driver, &u.address1, &u.address2, &u.city, &u.destination,
                           &u.contact, &u.requestor, &u.reference})
            *s = s->toUpper();
        return u;
    }
    // The parts are looked for one by one, so a layout may spread them over lines as it likes. The
    // state is not among them, although Client and Stops fill it in.
    QStringList ClientAddress() const { return {client, address1, address2, city, zip}; }
    QStringList Stop() const { return {destination, address1, address2, city, zip}; }
};

Currency C(double v) {
    return Currency::FromDouble(v);
}

// Firm and address come from the names under test and the rest is fixed. Both OnInvoice flags are
// on.
PrintInvoiceModule::InvoiceClient Client(const Names &n) {
    PrintInvoiceModule::InvoiceClient c;
    c.SerialNumber = 1042;
    c.FirmName = n.client;
    c.Addr1 = n.address1;
    c.Addr2 = n.address2;
    c.City = n.city;
    c.State = "IL";
    c.Zip = n.zip;
    c.IsAcceptedByOnInvoice = true;
    c.IsDatesOnInvoice = true;
    return c;
}

std::vector<PrintStop> Stops(const Names &n) {
    // Filled by position, so the order here must follow the members of PrintStop. The last value
    // is a day count whose fraction .5 means noon.
    const PrintStop stop{7,      n.contact, n.destination, n.address1, n.address2,
                         n.city, "IL",      n.zip,         46091.5};
    PrintStop other = stop;
    // The IDs run 7, 9, 7, 9, so no two neighbouring stops share one although their printed texts
    // are equal.
    other.DestinationID = 9;
    return {stop, other, stop, other}; // four stops: each on a row of its own
}

const QStringList Letterhead = {"Quick Couriers", "1 Depot Rd", "Springfield, IL"};

// A job of the invoice's layout, with its stops and charges.
PrintInvoiceModule::InvoiceJob Job(const Names &n) {
    PrintInvoiceModule::InvoiceJob job;
    // Details files its stops and line items under this same number; change one and the job is
    // laid out without them. The drop at 46060.5 lies 0.1 day, or 2 hours 24 minutes, after the
    // release at 46060.4.
    job.SerialNumber = 2026000123;
    job.Reference = n.reference;
    job.Requestor = n.requestor;
    job.PriorityNumber = 1;
    job.DateTimeDropped = Value::Date(46060.5);
    job.ReleaseDateTime = Value::Date(46060.4);
    return job;
}
PrintInvoiceModule::InvoiceDetails Details(const Names &n) {
    PrintInvoiceModule::InvoiceDetails details;
    details.Stops[2026000123] = Stops(n);
    details.LineItems[2026000123] = {PrintLineItem{C(1234567.89), 1, "Service"},
                                     PrintLineItem{C(10), 2, "Waiting Time"}};
    // "Rush" stands at index 1, the PriorityNumber that Job gives.
    details.PriorityNames = {"", "Rush"};
    details.Letterhead = Letterhead;
    return details;
}
// The 28 days 46054 to 46081. The end carries the time of its last day: 0.99999 of 86400 seconds
// is 86399.1, just before midnight, so it does not reach 1 March.
const ReportPeriod::Period February{46054, 46081.99999};

// Each document laid out with the names given, and the names it shows.
struct Document {
    const char *name;
    // Fills the report's data from the names and lays it out directly, with no database read. It
    // runs inside the test, once for each set of names.
    std::function<void(PrintDocument &, const Names &)> layOut;
    // Gives the names to look for, built from the same set that layOut was given, so capitals are
    // compared with capitals.
    std::function<QStringList(const Names &)> shows;
};
const std::vector<Document> Documents = {
    {"receivables report",
     [](PrintDocument &doc, const Names &n) {
         ReceivablesReport::Receivables r;
         r.Lines.push_back({1042, n.client, {C(1234567.89), C(-2.25), C(0), C(10)}});
         // With a single line the totals equal that line, so the widest amount stands in the
         // totals row as well.
         r.Totals = r.Lines[0].Due;
         ReceivablesReport::LayOutReceivablesReport(doc, r, "1/1/1989", "3/10/2026", Letterhead);
     },
     [](const Names &n) { return QStringList{n.client}; }},
    {"activity report",
     [](PrintDocument &doc, const Names &n) {
         ActivityReport::Activity a;
         a.Lines.push_back({1042, n.client, 12345, C(1234567.89)});
         ActivityReport::LayOutActivityReport(doc, a, "2/1/2026", "2/28/2026", Letterhead);
     },
     [](const Names &n) { return QStringList{n.client}; }},
    {"client statement",
     [](PrintDocument &doc, const Names &n) {
         ClientStatements::Statement s;
         s.Client = Client(n);
         s.Invoices.push_back(
             {2026000012, 46050, C(1234567.89), C(1234567.89), ClientStatements::AgeClass::Past30});
         // The sums are not worked out by the layout call's caller elsewhere but set here: slot 1
         // holds the amount of the one Past30 invoice above.
         s.Sums[1] = C(1234567.89);
         ClientStatements::LayOutStatement(doc, s, "1/1/1989", "3/10/2026", Letterhead);
     },
     [](const Names &n) { return n.ClientAddress(); }},
    {"client check report",
     [](PrintDocument &doc, const Names &n) {
         ClientCheckReport::ClientRow c{1042,
                                        n.client,
                                        Value::Text(n.address1),
                                        Value::Text(n.address2),
                                        Value::Text(n.city),
                                        Value::Text("IL"),
                                        Value::Text(n.zip)};
         ClientCheckReport::PaidInvoice i;
         i.Row.SerialNumber = 2026000012;
         i.Row.Total = C(1234567.89);
         i.Row.UnPaid = false;
         // Each slot gets the same payment, and three times 411522.63 is 1234567.89, the invoice's
         // total, which agrees with UnPaid being false.
         for (auto &slot : i.Row.Slots)
             slot = {C(411522.63), Value::Date(46060), Value::Text("CHK-99887766554")};
         i.DateTimeInvoiced = Value::Date(46055);
         ClientCheckReport::LayOutClientChecks(doc, c, {i}, "2/1/2026", "2/28/2026", Letterhead);
     },
     [](const Names &n) { return n.ClientAddress(); }},
    {"driver report",
     [](PrintDocument &doc, const Names &n) {
         DriverReport::DriverRow d{7, n.driver, n.address1, n.address2, n.city, "IL", n.zip};
         DriverReport::DriverJobs jobs;
         jobs.Jobs.push_back(
             {2026000123, Value::Date(46060.4), Value::Date(46060.5), C(1234567.89)});
         // Line items and stops are found by the job's serial number, so both keys must equal the
         // one in the job pushed above.
         jobs.LineItems[2026000123] = {
             PrintLineItem{C(1234567.89), 1, n.destination, n.destination, false, C(98765.43)}};
         jobs.Stops[2026000123] = Stops(n);
         DriverReport::LayOutDriverReport(doc, d, jobs, February, {true, true, true}, Letterhead);
     },
     [](const Names &n) { return n.Stop() << n.driver; }},
    {"invoice",
     [](PrintDocument &doc, const Names &n) {
         PrintInvoiceModule::InvoiceTexts texts;
         texts.DocName = "KVT Invoice 2026000012";
         texts.HeaderLeft = "Inv #2026000012";
         texts.HeaderTitle = "INVOICE";
         texts.HeaderRight = "3/10/2026";
         texts.TopBoxText = "Original Date 2/28/2026";
         texts.InvMessage = "Thank you for your business. Payment is due within thirty days.";
         texts.PeriodText = "This Invoice includes Jobs delivered through 2/28/2026.";
         // The footer holds the client's name a second time, followed by a word, so its room is
         // tested along with the address block's.
         texts.FooterLeft = n.client + " Invoice";
         PrintInvoiceModule::LayOutInvoice(doc, Client(n), {Job(n)},
                                           {{C(10), 46060, "CHK-99887766554"}}, texts, Details(n),
                                           nullptr);
     },
     [](const Names &n) {
         // The plus binds tighter than the shift operators: the two address lists are joined
         // first, then the three single names are appended to the result.
         return n.ClientAddress() + n.Stop() << n.contact << n.requestor << n.reference;
     }},
    {"client jobs delivered",
     [](PrintDocument &doc, const Names &n) {
         const PrintInvoiceModule::InvoiceClient client = Client(n);
         // The same layout as the invoice, but with an empty payment list and with texts made by
         // ClientJobsDelivered from the client and the period.
         PrintInvoiceModule::LayOutInvoice(doc, client, {Job(n)}, {},
                                           ClientJobsDelivered::Texts(client, February), Details(n),
                                           nullptr);
     },
     [](const Names &n) {
         return n.ClientAddress() + n.Stop() << n.contact << n.requestor << n.reference;
     }},
};

TEST(PrintedNames, EveryDocumentShowsNamesAndAddressesOfTheirFieldsWholeLength) {
    for (const Names &names : {Names(), Names().Upper()}) {
        for (const Document &document : Documents) {
            SCOPED_TRACE(std::string(document.name) + " with " + names.client.toStdString());
            // A new document for each round, so a name printed by an earlier report cannot satisfy
            // the search below.
            PrintDocument doc(std::make_unique<PainterMetrics>());
            document.layOut(doc, names);
            // The two checks complete each other: this one finds texts that were printed but cut,
            // the search below finds names that were not printed in full at all.
            const QStringList cut = PrintedTexts::CutTexts(doc);
            EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
            const QString shown = PrintedTexts::Texts(doc);
            // Taken by value because remove changes the string. The collected texts hold no
            // spaces, so "Washington Crossing" is searched as "WashingtonCrossing" and is found
            // even when it wraps onto a second line.
            for (QString name : document.shows(names))
                EXPECT_TRUE(shown.contains(name.remove(' '))) << name.toStdString();
        }
    }
}

} // namespace
