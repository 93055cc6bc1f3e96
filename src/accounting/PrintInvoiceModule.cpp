/*
 * Turns one client's jobs into a laid-out invoice document, works out its amounts and sends it to
 * the preview window, the printer or a PDF file. PrintInvoice drives it: it reads stops, line
 * items, priority names and tax settings, has LayOutInvoice draw the pages, and then does the
 * output. LayOutInvoice draws the top, one row with detail lines per job and an optional subtotal
 * per reference, summing as it draws, so the totals block comes last. The drawing helpers share
 * the document's cursor and current font, so their order matters. Cancelling is polled between
 * jobs, and a cancelled layout is never output.
 */
#include "accounting/PrintInvoiceModule.h"
#include "data/MSAccessLayerShared.h"
#include "data/RowChangeCheck.h"
#include "data/SqliteDb.h"
#include "data/sfrmCalcC2.h"
#include "platform/PrintDocument.h"
#include "platform/Seams.h"
#include "shared/FormUtilsShared.h"
#include "shared/SHARED_DebugLogModule.h"
#include "shared/SHARED_FieldUtilities.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/SharedFormats.h"
#include "shared/SharedVars.h"
#include "shared/sWebBrowserCode.h"
#include "shared/sfrmPPreview.h"
#include <QElapsedTimer>
#include <cmath>

namespace PrintInvoiceModule {

namespace {
// Page positions are in twips, 1440 to the inch; 0.1 * Inch is 144.
constexpr double Inch = 1440;

// Columns are looked up by name. One the query did not select reads as empty text, like a null,
// instead of indexing the row with -1.
QString Text(const SqliteResult &rows, size_t i, const char *name) {
    const int c = rows.ColumnIndex(QString::fromLatin1(name));
    return c < 0 ? QString() : sWebBrowserCode::NullToEmpty(rows.rows[i][c]);
}
Value Field(const SqliteResult &rows, size_t i, const char *name) {
    const int c = rows.ColumnIndex(QString::fromLatin1(name));
    return c < 0 ? Value() : rows.rows[i][c];
}
// A null or unselected column counts as false; the null test must come before ToBool.
bool Flag(const SqliteResult &rows, size_t i, const char *name) {
    const Value v = Field(rows, i, name);
    return !v.IsNull() && v.ToBool();
}
int32_t Long(const Value &v) {
    return v.IsNull() ? 0 : v.ToLong();
}

// The job numbers as one bound value: a JSON array the query unpacks.
QString JobNumberList(const std::vector<InvoiceJob> &jobs) {
    // Jobs 12 and 15 give [12,15]. One parameter serves any number of jobs, so the SQL text stays
    // the same, and no jobs give [], which json_each unpacks to no rows.
    QStringList numbers;
    numbers.reserve(static_cast<qsizetype>(jobs.size()));
    for (const InvoiceJob &j : jobs)
        numbers << QString::number(j.SerialNumber);
    return QLatin1Char('[') + numbers.join(QLatin1Char(',')) + QLatin1Char(']');
}

// A null date prints as nothing rather than as the zero date.
QString DateText(const Value &v) {
    return v.IsNull() ? QString() : SharedFormats::ShortDate(v.ToDate());
}
QString DateTimeText(const Value &v) {
    if (v.IsNull())
        return QString();
    return SharedFormats::ShortDate(v.ToDate()) + QLatin1Char(' ') +
           SharedFormats::Time12(v.ToDate());
}

// Changes the document's own current font, so the size holds for everything drawn afterwards until
// it is set again. SetBold works the same way.
void SetSize(PrintDocument &doc, double size) {
    doc.Font().Size = size;
}
void SetBold(PrintDocument &doc, bool bold) {
    doc.Font().Bold = bold;
}

// The seven widths add up to 7.5in, as do those of the totals and subtotal tables, which keeps
// their right edges in line. Columns, JobHeadings and the cells built in LayOutInvoice must keep
// the same order and number.
const QString JobFormat = QStringLiteral("<1in|^1.2in|<.5in|^1in|<1.2in|<1.5in|>1.1in");
const QString JobHeadings =
    QStringLiteral("JobNumber|Priority|Legs|Drop Date|Requestor|Reference|Amount Due");
const QString TotalsFormat = QStringLiteral("<2.5in|>4in|>1in");

// The top of the first page: letterhead, the two boxes on the right, the
// client's address, the period line and the heading of the listing.
void LayOutTop(PrintDocument &doc, const InvoiceClient &client, const InvoiceTexts &texts,
               const InvoiceDetails &details, double &lineHeight) {
    // Both boxes on the right are placed from this starting height, not from wherever the
    // letterhead ends.
    const double top = doc.CurrentY();
    doc.SetTextAlign(Qt::AlignLeft);
    for (const QString &line : details.Letterhead)
        doc.Paragraph(line);
    // The height just under the letterhead; the text flow comes back to it once the boxes are
    // drawn.
    const double a = doc.CurrentY();
    lineHeight = std::floor(doc.Metrics().LineHeight(doc.Font()));

    const double width = doc.PageWidth() - doc.MarginLeft() - doc.MarginRight();
    const double half = std::floor(width / 2);
    const double boxLeft = doc.MarginLeft() + half;
    if (!texts.TopBoxText.isEmpty()) {
        const QStringList lines = doc.Wrap(texts.TopBoxText, half, doc.Font());
        // Centres the lines vertically in a band 2500 high: three lines of 240 take 720, so the
        // first starts 890 below the top.
        double y = top + (2500 - lines.size() * lineHeight) / 2;
        for (const QString &line : lines) {
            doc.TextAt(boxLeft + (half - doc.Metrics().TextWidth(line, doc.Font())) / 2, y, line);
            y += lineHeight;
        }
    }
    // The highest position the period line may take. Without a message it is one line below the
    // 2500 band; with a message it is one line below the message box, which can be higher up. With
    // a line height of 240, a two-line message ends at 480 + 288 + 480 = 1248 below the top,
    // giving 1488 instead of 2740.
    double b = top + 2500 + lineHeight;
    if (!texts.InvMessage.isEmpty()) {
        const double pad = 0.1 * Inch;
        const double boxTop = top + 2 * lineHeight;
        // Wrapped to the box width less the padding on both sides, so that no line reaches the
        // border; the box height then follows from the number of lines.
        const QStringList lines = doc.Wrap(texts.InvMessage, half - 2 * pad, doc.Font());
        const double boxBottom = boxTop + 2 * pad + lines.size() * lineHeight;
        doc.DrawRectangle(boxLeft, boxTop, boxLeft + half, boxBottom, Qt::white);
        double y = boxTop + pad;
        for (const QString &line : lines) {
            doc.TextAt(boxLeft + pad, y, line);
            y += lineHeight;
        }
        b = boxBottom + lineHeight;
    }

    // The address starts at the left margin under the letterhead, wherever drawing the boxes left
    // the cursor.
    doc.SetCurrentX(doc.MarginLeft());
    doc.SetCurrentY(a);
    doc.Paragraph(QString());
    doc.Paragraph(QString());
    const QString block = SHARED_FieldUtilities::FormatAddressBlock(
        MemoryField(Value(client.FirmName)), MemoryField(Value(client.Addr1)),
        MemoryField(Value(client.Addr2)), MemoryField(Value(client.City)),
        MemoryField(Value(client.State)), MemoryField(Value(client.Zip)));
    // The address block is a single string with CRLF between its lines; each line becomes its own
    // paragraph.
    for (const QString &line : block.split(QStringLiteral("\r\n")))
        doc.Paragraph(line);
    doc.Paragraph(QString());
    doc.Paragraph(QString());

    doc.SetTextAlign(Qt::AlignRight);
    // Moves down only when the address ended above the boxes' lower limit. The period line is
    // right-aligned and would otherwise run into the message box; a long address that already
    // reaches lower is left alone.
    if (doc.CurrentY() < b)
        doc.SetCurrentY(b);
    doc.Paragraph(texts.PeriodText);
    doc.Paragraph(QString());
    SetBold(doc, true);
    doc.Paragraph(QStringLiteral("ITEMIZED LISTING"));
    doc.SetTextAlign(Qt::AlignLeft);
    doc.Paragraph(QString());
    doc.DrawLine(doc.MarginLeft(), doc.CurrentY(), doc.PageWidth() - doc.MarginRight(),
                 doc.CurrentY());
    // Size 10 bold stays in force for the job rows; LayOutJobDetails takes its own size from it.
    SetSize(doc, 10);
    SetBold(doc, true);
}

// The detail lines under a job row: its charges, its stops, its dates and
// the contact person.
void LayOutJobDetails(PrintDocument &doc, const InvoiceClient &client, const InvoiceJob &job,
                      const JobUtilities::StopAddresses &stops,
                      const JobUtilities::LineItemSummary &items) {
    // Details print one size smaller and not bold, 9 under a row of 10. The size is kept and
    // restored at the end; without that each job would come out smaller than the one before.
    const double rowSize = doc.Font().Size;
    SetBold(doc, false);
    SetSize(doc, rowSize - 1);
    const QString wide = QStringLiteral(".2in|<6.8in");
    const QString labelled = QStringLiteral(".2in|<.8in|<6in");
    // Equal counts mean there is nothing but service fee lines to list, so the charges line is
    // left out.
    if (items.ServiceFeeLineCount != items.LineCount)
        doc.AddTable(wide, QStringList(), {{QString(), items.Lines.join(QStringLiteral("   ")).trimmed()}});

    const int n = stops.StopCount;
    // A three-stop round trip prints as From and To like a two-stop job, and its third stop is not
    // listed. Every other job gets numbered stops, each with its own contact when the client wants
    // contacts; the From/To form shows only the last contact, on a separate line below.
    const bool fromTo = n == 2 || (n == 3 && stops.IsRoundTrip);
    std::vector<QStringList> rows;
    if (fromTo) {
        rows.push_back({QString(), QStringLiteral("From:"), stops.Addresses[0]});
        rows.push_back({QString(), QStringLiteral("To:  "), stops.Addresses[1]});
    } else {
        for (int i = 0; i < n; ++i) {
            QString line = stops.Addresses[i];
            if (client.IsAcceptedByOnInvoice && !stops.Contacts[i].isEmpty())
                line += QStringLiteral("  (Contact: ") + stops.Contacts[i] + QLatin1Char(')');
            rows.push_back({QString(), QStringLiteral("Stop %1:").arg(i + 1), line});
        }
    }
    if (client.IsDatesOnInvoice)
        rows.push_back({QString(), QStringLiteral("Released:"),
                        DateTimeText(job.ReleaseDateTime) +
                            QStringLiteral("         Dropped Off: ") +
                            DateTimeText(job.DateTimeDropped)});
    // Without stops and without dates there are no rows, and no table is added.
    if (!rows.empty())
        doc.AddTable(labelled, QStringList(), rows);
    if (client.IsAcceptedByOnInvoice && fromTo && !stops.LastContact.isEmpty())
        doc.AddTable(wide, QStringList(),
                     {{QString(), QStringLiteral("Contact Person: ") + stops.LastContact}});
    SetSize(doc, rowSize);
    SetBold(doc, true);
}

// Closes one reference group. The discount is worked out from groupBase, which can differ from the
// printed subtotal, and is then taken off groupTotal. The page break at the end comes after the
// last group too, so the invoice totals then start on a new page.
void LayOutSubtotal(PrintDocument &doc, const InvoiceClient &client, const QString &reference,
                    Currency groupTotal, Currency groupBase) {
    doc.Paragraph(QString());
    const QString label = reference.isEmpty() ? QStringLiteral("No Reference") : reference;
    const QString subtotal = QStringLiteral("Subtotal for '") + label + QStringLiteral("': ") +
                             SHARED_StringUtilities::FormatMoney(groupTotal);
    if (client.Discount.IsDiscountRate) {
        const Currency d = InvoiceAmounts::GroupDiscount(client.Discount, groupBase);
        doc.AddTable(QStringLiteral("<3.25in|^2in|>2.25in"), QStringList(),
                     {{subtotal, QStringLiteral("Discount: ") + SHARED_StringUtilities::FormatMoney(d),
                       QStringLiteral("Adjusted Subtotal: ") +
                           SHARED_StringUtilities::FormatMoney(groupTotal - d)}});
    } else {
        doc.AddTable(QStringLiteral(">7.5in"), QStringList(), {{subtotal}});
    }
    doc.NewPage();
}

void LayOutTotals(PrintDocument &doc, int jobCount, const InvoiceAmounts::Sums &sums,
                  const InvoiceAmounts::Result &r, const InvoiceClient &client,
                  const InvoiceAmounts::TaxTerms &tax, const std::vector<PaymentEntry> &payments) {
    using SHARED_StringUtilities::FormatMoney;
    doc.Paragraph(QString());
    doc.DrawLine(doc.MarginLeft(), doc.CurrentY(), doc.PageWidth() - doc.MarginRight(),
                 doc.CurrentY());
    SetBold(doc, true);
    std::vector<QStringList> rows;
    rows.push_back({QStringLiteral("Number of Jobs:  ") + QString::number(jobCount),
                    QStringLiteral("Total Charges:"), FormatMoney(sums.Charges)});
    // Credits are summed as negative amounts, so the sign is turned for printing: -25 shows as
    // 25.00 beside the label.
    rows.push_back({QString(), QStringLiteral("Total Credits:"), FormatMoney(-sums.Credits)});
    if (client.Discount.IsDiscountRate)
        rows.push_back({QString(), QStringLiteral("Discount:"), FormatMoney(r.Discount)});
    if (tax.TaxOn)
        rows.push_back({QString(), QStringLiteral("Tax (") + tax.Label + QStringLiteral("):"),
                        FormatMoney(r.Tax)});
    // Payments of zero are not listed. When no payment has an amount, the Invoice Amount line is
    // left out as well and the block ends with Amount Due alone.
    bool anyPayment = false;
    for (const PaymentEntry &p : payments)
        anyPayment = anyPayment || p.Amount != Currency();
    if (anyPayment) {
        rows.push_back({QString(), QStringLiteral("Invoice Amount:"), FormatMoney(r.Total)});
        for (const PaymentEntry &p : payments)
            if (p.Amount != Currency())
                rows.push_back({QString(),
                                QStringLiteral("Payment - Date: ") +
                                    SharedFormats::ShortDate(p.PayDate) +
                                    QStringLiteral("  Check Number: ") + p.CheckNumber,
                                FormatMoney(p.Amount)});
    }
    rows.push_back({QString(), QStringLiteral("Amount Due:"), FormatMoney(r.Due)});
    // Each row is a table of its own in the same format, so the columns still line up.
    for (const QStringList &row : rows)
        doc.AddTable(TotalsFormat, QStringList(), {row});
    SetBold(doc, false);
}
} // namespace

// Reads by column name, so the query may select the columns in any order; an unselected or null
// column leaves zero, empty text or false.
InvoiceClient ClientFromRow(const SqliteResult &rows, size_t i) {
    InvoiceClient c;
    c.SerialNumber = Long(Field(rows, i, "SerialNumber"));
    c.FirmName = Text(rows, i, "FirmName");
    c.Addr1 = Text(rows, i, "Addr1");
    c.Addr2 = Text(rows, i, "Addr2");
    c.City = Text(rows, i, "City");
    c.State = Text(rows, i, "State");
    c.Zip = Text(rows, i, "Zip");
    c.IsAcceptedByOnInvoice = Flag(rows, i, "IsAcceptedByOnInvoice");
    c.IsDatesOnInvoice = Flag(rows, i, "IsDatesOnInvoice");
    c.IsPageInvWhenRefChanges = Flag(rows, i, "IsPageInvWhenRefChanges");
    c.IsSortByRef = Flag(rows, i, "IsSortByRef");
    c.Discount.IsDiscountRate = Flag(rows, i, "IsDiscountRate");
    c.Discount.IsDiscountRunOnly = Flag(rows, i, "IsDiscountRunOnly");
    const Value d = Field(rows, i, "Discount");
    c.Discount.Discount = d.IsNull() ? Currency() : d.ToCurrency();
    return c;
}

InvoiceJob JobFromRow(const SqliteResult &rows, size_t i) {
    InvoiceJob j;
    j.SerialNumber = Long(Field(rows, i, "SerialNumber"));
    j.ChangeNumber = RowChangeCheck::NumberOf(Field(rows, i, "ChangeNumber"));
    j.Reference = Text(rows, i, "Reference");
    j.Requestor = Text(rows, i, "Requestor");
    j.PriorityNumber = Long(Field(rows, i, "PriorityNumber"));
    // The two dates stay as Values so that a null survives until DateTimeText or DateText prints
    // it as blank.
    j.DateTimeDropped = Field(rows, i, "DateTimeDropped");
    j.ReleaseDateTime = Field(rows, i, "ReleaseDateTime");
    return j;
}

SqliteDb &LinkedConnection() {
    // A reference to the shared pointer, not a copy, so the connection opened here is the one
    // other users of the shared pointer get.
    MSAccessLayerShared::DbPtr &conn = MSAccessLayerShared::LinkedDBConnection();
    MSAccessLayerShared::OpenJetConnection(conn, MSAccessLayerShared::LinkedDBPath());
    return *conn;
}

QString InvoiceMessage() {
    return SHARED_StringUtilities::CollapseBlankLines(
        sfrmCalcC2::GetDefault(QStringLiteral("InvMessage"), int16_t(1)));
}

// The rows of all jobs come back mixed and are sorted out by job number into the hashes. Appending
// keeps the query's order, so each job's items and stops stay in SortOrder, then SerialNumber. A
// job without rows gets no entry, which LayOutInvoice handles.
InvoiceDetails ReadInvoiceDetails(const std::vector<InvoiceJob> &jobs) {
    InvoiceDetails d;
    SHARED_FieldUtilities::LoadIdTextArray(
        QStringLiteral("Select SerialNumber as ID, Name as Txt from Priority"), d.PriorityNames);
    SqliteDb &db = LinkedConnection();
    const std::vector<Value> list{Value(JobNumberList(jobs))};
    const SqliteResult items = db.Query(
        QStringLiteral("SELECT JobNumber, Amount, PricingMethod, Description, Name, IsTaxable, "
                       "DriverAmt, IsManualDriverAmt FROM JobLineItem "
                       "WHERE JobNumber IN (SELECT value FROM json_each(?)) "
                       "ORDER BY SortOrder, SerialNumber"),
        list);
    const int itemJob = items.ColumnIndex(QStringLiteral("JobNumber"));
    for (size_t i = 0; i < items.rows.size(); ++i) {
        JobUtilities::PrintLineItem li;
        const auto &r = items.rows[i];
        // Cells are taken by position, so these indexes must follow the SELECT list above; adding
        // or moving a column there means renumbering here.
        li.Amount = r[1].IsNull() ? Currency() : r[1].ToCurrency();
        li.PricingMethod = r[2].IsNull() ? 0 : r[2].ToInteger();
        li.Description = sWebBrowserCode::NullToEmpty(r[3]);
        li.Name = sWebBrowserCode::NullToEmpty(r[4]);
        li.IsTaxable = !r[5].IsNull() && r[5].ToBool();
        li.DriverAmt = r[6].IsNull() ? Currency() : r[6].ToCurrency();
        li.IsManualDriverAmt = !r[7].IsNull() && r[7].ToBool();
        d.LineItems[Long(r[itemJob])].push_back(li);
    }
    // The left join keeps a stop whose destination record is not found. It still counts as a stop,
    // with empty name and address fields. Here too the indexes below follow the SELECT list.
    const SqliteResult stops = db.Query(
        QStringLiteral("SELECT S.JobNumber, S.DestinationID, S.DateTimeArrived, S.ContactPerson, "
                       "D.FullName, D.Addr1, D.Addr2, D.City, D.State, D.Zip "
                       "FROM JobStop S LEFT JOIN Destination D ON S.DestinationID = D.IDSequence "
                       "WHERE S.JobNumber IN (SELECT value FROM json_each(?)) "
                       "ORDER BY S.SortOrder, S.SerialNumber"),
        list);
    for (const auto &r : stops.rows) {
        JobUtilities::PrintStop s;
        s.DestinationID = Long(r[1]);
        s.DateTimeArrived = r[2].IsNull() ? 0 : r[2].ToDate();
        s.ContactPerson = sWebBrowserCode::NullToEmpty(r[3]);
        s.FullName = sWebBrowserCode::NullToEmpty(r[4]);
        s.Addr1 = sWebBrowserCode::NullToEmpty(r[5]);
        s.Addr2 = sWebBrowserCode::NullToEmpty(r[6]);
        s.City = sWebBrowserCode::NullToEmpty(r[7]);
        s.State = sWebBrowserCode::NullToEmpty(r[8]);
        s.Zip = sWebBrowserCode::NullToEmpty(r[9]);
        d.Stops[Long(r[0])].push_back(s);
    }
    d.Tax = InvoiceAmounts::ReadTaxTerms(sfrmCalcC2::GetDefault(QStringLiteral("TaxOnInvoi")),
                                         sfrmCalcC2::GetDefault(QStringLiteral("TaxRate")),
                                         sfrmCalcC2::GetDefault(QStringLiteral("TaxLabel")));
    // The hook may be unset, in which case the letterhead stays empty; calling an empty
    // std::function would throw.
    if (Letterhead)
        d.Letterhead = Letterhead();
    return d;
}

// Legs are one fewer than stops: four stops give 3, and a five-stop round trip gives RT 4. The
// two-stop test comes first, so two stops stay blank even when flagged as a round trip.
QString LegsText(int stopCount, bool isRoundTrip) {
    if (stopCount == 2)
        return QString();
    if (isRoundTrip && stopCount == 3)
        return QStringLiteral("RT");
    if (isRoundTrip)
        return QStringLiteral("RT ") + QString::number(stopCount - 1);
    return QString::number(stopCount - 1);
}

// The number is used directly as the index, matching the list loaded by the priority's
// SerialNumber. A job with a null priority arrives here as 0.
QString PriorityText(const QStringList &names, int32_t priority) {
    if (priority < 0 || priority >= names.size())
        return QStringLiteral("?");
    return names[priority];
}

QString CellMoney(Currency amount) {
    // Formats the positive amount and puts the minus in front, so -12.5 reads -$12.50.
    if (amount < Currency())
        return QLatin1Char('-') + SHARED_StringUtilities::FormatMoney(-amount);
    return SHARED_StringUtilities::FormatMoney(amount);
}

LayoutResult LayOutInvoice(PrintDocument &doc, const InvoiceClient &client,
                           const std::vector<InvoiceJob> &jobs,
                           const std::vector<PaymentEntry> &payments, const InvoiceTexts &texts,
                           const InvoiceDetails &details,
                           const std::function<bool()> &cancelRequested) {
    LayoutResult result;
    // An empty function means the layout cannot be cancelled.
    const auto cancelled = [&] { return cancelRequested && cancelRequested(); };
    // Room that must remain at the foot of the page for another job: 900, with 250 more for
    // contacts and 250 more for dates, so 1400 with both.
    const double reserve = (client.IsAcceptedByOnInvoice ? 1150 : 900) +
                           (client.IsDatesOnInvoice ? 250 : 0);
    doc.SetDocName(texts.DocName);
    doc.SetHeader(texts.HeaderLeft + QLatin1Char('|') + texts.HeaderTitle + QLatin1Char('|') +
                  texts.HeaderRight);
    doc.SetFooter(texts.FooterLeft + QStringLiteral("||Page %d"));
    // The margins must be set before LayOutTop, which measures its boxes and the rule from them.
    doc.SetMarginLeft(QStringLiteral(".5in"));
    doc.SetMarginRight(QStringLiteral(".5in"));
    doc.SetTableBorder(false);
    // Headings are not left to the tables: each job is its own table, and the headings flag below
    // decides which ones carry them.
    doc.SetTableRepeatHeader(false);
    doc.StartDoc();

    double lineHeight = 0;
    LayOutTop(doc, client, texts, details, lineHeight);

    InvoiceAmounts::Sums sums;
    // A second set of sums for the current reference only, cleared after each subtotal, while sums
    // runs on over the whole invoice.
    Currency groupCharges, groupCredits, groupBase;
    QString group = jobs.empty() ? QString() : jobs.front().Reference;
    bool headings = true;
    // Shared empty lists for jobs without stops or items; being lvalues like the hash entries,
    // they let the choices below bind without copying a list.
    static const std::vector<JobUtilities::PrintStop> noStops;
    static const std::vector<JobUtilities::PrintLineItem> noItems;
    for (size_t i = 0; i < jobs.size(); ++i) {
        const InvoiceJob &job = jobs[i];
        const auto stopRows = details.Stops.constFind(job.SerialNumber);
        const auto itemRows = details.LineItems.constFind(job.SerialNumber);
        const JobUtilities::StopAddresses stops = JobUtilities::LoadStopAddresses(
            stopRows == details.Stops.constEnd() ? noStops : *stopRows);
        const JobUtilities::LineItemSummary items = JobUtilities::SummarizeLineItems(
            itemRows == details.LineItems.constEnd() ? noItems : *itemRows);

        ++result.JobCount;
        sums.Charges += items.Charges;
        sums.Credits += items.Credits;
        sums.TaxableAmount += items.TaxableAmount;
        sums.ServiceFeeTotal += items.ServiceFeeTotal;
        groupCharges += items.Charges;
        groupCredits += items.Credits;
        // The group's discount base is the service fees alone for a run-only discount, otherwise
        // charges and credits together. With charges 100, credits -10 and service fees 60 it is 60
        // or 90.
        groupBase += client.Discount.IsDiscountRunOnly ? items.ServiceFeeTotal
                                                       : items.Charges + items.Credits;

        const QStringList cells{QString::number(job.SerialNumber),
                                PriorityText(details.PriorityNames, job.PriorityNumber),
                                LegsText(stops.StopCount, stops.IsRoundTrip),
                                DateText(job.DateTimeDropped),
                                job.Requestor,
                                job.Reference,
                                CellMoney(items.Charges + items.Credits)};
        doc.AddTable(JobFormat,
                     headings ? JobHeadings.split(QLatin1Char('|')) : QStringList(), {cells});
        headings = false;
        LayOutJobDetails(doc, client, job, stops, items);

        doc.SetCurrentY(doc.CurrentY() + 80);
        // Checked after a job is drawn, so the break falls between jobs. On a page 15840 high with
        // a bottom margin of 1440 and a reserve of 900, a job ending below 13500 sends what
        // follows to a new page with headings.
        if (doc.CurrentY() > doc.PageHeight() - doc.MarginBottom() - reserve) {
            doc.NewPage();
            headings = true;
        }
        // The caller's text settings decide this, not the client's IsPageInvWhenRefChanges. Jobs
        // must arrive sorted by reference: A, A, B gives two subtotals, but A, B, A would give
        // three.
        if (texts.PageOnRefChange) {
            const bool last = i + 1 == jobs.size();
            if (last || jobs[i + 1].Reference != group) {
                LayOutSubtotal(doc, client, group, groupCharges + groupCredits, groupBase);
                headings = true;
                // The subtotal above still needed the old group name. After the last job there is
                // no next element to read.
                if (!last)
                    group = jobs[i + 1].Reference;
                groupCharges = groupCredits = groupBase = Currency();
            }
        }
        // Leaves without EndDoc and without Amounts; JobCount then covers only the jobs drawn so
        // far.
        if (cancelled()) {
            result.Cancelled = true;
            return result;
        }
    }

    std::vector<Currency> paid;
    for (const PaymentEntry &p : payments)
        paid.push_back(p.Amount);
    // Needs the complete sums, so it runs after the last job. Due and Total come from here, not
    // from the printed rows.
    result.Amounts = InvoiceAmounts::Compute(sums, client.Discount, details.Tax, paid);
    LayOutTotals(doc, result.JobCount, sums, result.Amounts, client, details.Tax, payments);
    doc.EndDoc();
    // A cancel noticed only now still counts: the document is complete, but PrintInvoice discards
    // it without output.
    result.Cancelled = cancelled();
    return result;
}

void PrintInvoice(const InvoiceClient &client, const std::vector<InvoiceJob> &jobs,
                  const std::vector<PaymentEntry> &payments, const InvoiceTexts &texts,
                  bool preview, Currency &total, bool &cancelled, const QString &pdfFile) {
    QElapsedTimer started;
    started.start();
    // Cleared before anything can fail, so a read error or a cancel cannot leave the result of an
    // earlier invoice standing.
    KVTGlobals::InvoicePrinted = false;
    // Read before the preview document is taken, so a DataError leaves that window untouched.
    const InvoiceDetails details = ReadInvoiceDetails(jobs);

    // The CancelRequested hook, when set, replaces the wait window's check. Once cancelled is true
    // the hook is not asked again, so a later false answer cannot undo it.
    const auto pollCancel = [&cancelled] {
        if (CancelRequested)
            cancelled = cancelled || CancelRequested();
        else
            FormUtilsShared::CheckWaitCancel(cancelled);
        return cancelled;
    };
    // Ended with the preview switch on: the output below decides where the
    // document goes, so a missing printer becomes a PDF file, not a loss.
    PrintDocument &doc = sfrmPPreview::TakeDocument();
    const LayoutResult laid =
        LayOutInvoice(doc, client, jobs, payments, texts, details, pollCancel);
    // Seconds spent reading and laying out, without the output; logged for cancelled invoices too.
    SHARED_DebugLogModule::LogMessage(QStringLiteral("PrintJobsReport ") + texts.DocName +
                                      QStringLiteral(" = ") +
                                      QString::number(started.elapsed() / 1000.0));
    // Total keeps the caller's value, and the unfinished document is dropped.
    if (laid.Cancelled) {
        cancelled = true;
        sfrmPPreview::Unload();
        return;
    }
    // The invoice amount, not the amount still due after payments. It is set before the output, so
    // a filled total does not prove that the invoice went out; InvoicePrinted tells that.
    total = laid.Amounts.Total;
    if (preview) {
        sfrmPPreview::ShowTaken(ShowPreview);
        // Asks once more after the preview closes, so that a cancel made meanwhile reaches the
        // caller.
        pollCancel();
    } else if (!pdfFile.isEmpty()) {
        // The flag takes the result of the save, so a PDF file that could not be written counts as
        // not printed. A file name given together with preview is ignored.
        KVTGlobals::InvoicePrinted = sfrmPPreview::SaveTakenPdf(pdfFile);
    } else {
        // Print, or without a printer a PDF file the user names.
        sfrmPPreview::PrintTaken();
    }
    // A document that went out stays printed even when Cancel follows.
    sfrmPPreview::Unload();
}

} // namespace PrintInvoiceModule
