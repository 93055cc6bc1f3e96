/*
 * Lays a job ticket out in a document and sends it to a printer, with a PDF file as the way out
 * when printing is not possible. Print reads the printer settings, has Draw fill one document,
 * then prints that document or hands it, with the reason, to OfferPdf. Draw works down the page by
 * moving the document's current position, so each block starts where the one before it ended.
 * Whether the job is a plain from-and-to run or a list of stops decides the heading column, the
 * table and where the signature line goes.
 */
#include "jobs/JobTicket.h"
#include "platform/Dialogs.h"
#include "platform/Value.h"
#include "shared/SharedFormats.h"
#include "shared/sWebBrowserCodePrinter.h"
#include "shared/sfrmPPreview.h"
#include <algorithm>
#include <memory>
#include <tuple>

namespace JobTicket {

// The size is tested first, so both indexes are read only when there are three stops. Stops going
// to 7, 9, 7 are a round trip; 7, 9, 8 and 7, 9, 7, 9 are not.
bool IsRoundTrip(const TicketJob &job) {
    return job.Stops.size() == 3 && job.Stops[0].DestinationID == job.Stops[2].DestinationID;
}

void Draw(PrintDocument &doc, const TicketJob &job, double Now, int FontSize) {
    doc.Font().Size = FontSize;
    doc.SetMarginLeft(QStringLiteral("1in"));
    doc.SetPreview(false);
    doc.SetDocName(QStringLiteral("Job Ticket ") + job.JobNumber);
    doc.SetHeader(job.Priority + QStringLiteral("|JOB TICKET|") + job.JobNumber);
    doc.SetFooter(SharedFormats::ShortDate(Now) + QStringLiteral("||") +
                  SharedFormats::Time12(Now));
    const size_t n = job.Stops.size();
    const bool roundTrip = IsRoundTrip(job);
    // Two stops, or a round trip, print as FROM and TO. One, three different or more stops, or
    // none, print as a numbered list.
    const bool fromTo = n == 2 || roundTrip;

    doc.StartDoc();
    const double left = doc.MarginLeft();
    const double right = doc.PageWidth() - doc.MarginRight();
    const double half = (right - left) / 2;

    // Two columns of three paragraphs each, every paragraph wrapped within
    // its column: a long name goes on over another line, never over the
    // second column or past the margin.
    const double top = doc.CurrentY();
    const double lh = doc.LineHeight();
    const QStringList first = {
        QStringLiteral("Received: ") + job.CallInDate + QLatin1Char(' ') + job.CallInTime,
        QStringLiteral("Dispatched: ") + job.DispatchDate + QLatin1Char(' ') + job.DispatchTime,
        QStringLiteral("Reference: ") + job.Reference};
    const QStringList second = {
        QStringLiteral("Courier: ") + job.Courier, QStringLiteral("Requestor: ") + job.Requestor,
        fromTo ? QStringLiteral("Round Trip: ") + (roundTrip ? QStringLiteral("YES") : QStringLiteral("No"))
               : QStringLiteral("Number of Stops: ") + QString::number(n)};
    // The gap narrows only the first column's wrap width; the second still starts at the middle of
    // the printable width.
    const double gap = 0.25 * 1440; // between the columns
    double bottom = top;
    for (const auto &[x, width, paragraphs] :
         {std::tuple{left, half - gap, first}, std::tuple{left + half, half, second}}) {
        double y = top;
        for (const QString &paragraph : paragraphs)
            for (const QString &line : doc.Wrap(paragraph, width, doc.Font())) {
                doc.TextAt(x, y, line);
                y += lh;
            }
        // The columns may wrap to different heights. Keeping the lower end lets the text that
        // follows start below the longer one.
        bottom = std::max(bottom, y);
    }
    doc.SetCurrentY(bottom);

    // Underline is a state of the document's font, so it is switched off again here; otherwise the
    // paragraphs that follow would be underlined too.
    auto underlined = [&doc](const QString &text) {
        doc.Font().Underline = true;
        doc.Paragraph(text);
        doc.Font().Underline = false;
    };
    doc.Paragraph(QString());
    underlined(QStringLiteral("Special Instructions:"));
    doc.Font().Bold = true;
    doc.Paragraph(job.SpecialInstructions);
    doc.Font().Bold = false;
    doc.Paragraph(QString());
    underlined(QStringLiteral("Client:"));
    doc.Paragraph(job.Client);
    doc.Paragraph(QString());

    const QString column = QStringLiteral("<") + QString::number(half, 'f', 0);
    const QString format = column + QLatin1Char('|') + column;
    doc.SetTableBorder(true);
    std::vector<QStringList> rows;
    // fromTo guarantees at least two stops, so both indexes exist. The third address of a round
    // trip is left out because it is the first one again.
    if (fromTo) {
        rows.push_back({job.Stops[0].FullAddress, job.Stops[1].FullAddress});
        doc.AddTable(format, {QStringLiteral("FROM"), QStringLiteral("TO")}, rows);
    } else {
        for (size_t i = 0; i < n; ++i) {
            QString number = QLatin1Char(' ') + QString::number(i + 1);
            // The first stop gets no signature space; each later stop gets its own when a
            // signature is required.
            if (job.SignatureRequired && i > 0)
                number += QStringLiteral("    Signature Required by Client!\r\n\r\n"
                                         "Accepted by: _____________________________");
            rows.push_back({number, job.Stops[i].FullAddress + QStringLiteral("\r\n")});
        }
        doc.AddTable(format, {QStringLiteral("STOP NUMBER / NOTES"), QStringLiteral("ADDRESS")},
                     rows);
    }
    doc.Paragraph(QString());

    // The label, then four lines to the right margin: the first after the
    // label, the other three across the page.
    doc.TextAt(left, doc.CurrentY(), QStringLiteral("Notes and Charges: "));
    double x = doc.CurrentX();
    double y = doc.CurrentY() + lh;
    for (int i = 0; i < 4; ++i) {
        doc.DrawLine(x, y, right, y);
        x = left;
        // After the last line y has moved one more step, which leaves room below it. With a line
        // height of 240 the lines lie 340 apart, and the text goes on 340 under the fourth.
        y += lh + 100;
    }
    doc.SetCurrentY(y);
    if (fromTo) {
        QString accepted = QStringLiteral("Accepted by: _____________________________");
        if (job.SignatureRequired)
            accepted += QStringLiteral("   <-----Signature Required by Client!");
        doc.Paragraph(accepted);
    }
    doc.EndDoc();
}

namespace {
// True only when a file was written: a No, an empty path from the file dialog or a failed write
// all give false.
bool OfferPdf(const PrintDocument &doc, const QString &why) {
    if (Dialogs::MsgBox(why + QStringLiteral("  Save the ticket as a PDF file instead?"),
                        Msg::YesNo | Msg::Exclamation) != Msg::Yes)
        return false;
    const QString path = sfrmPPreview::ChoosePdfFile(doc.DocName());
    return !path.isEmpty() && sfrmPPreview::WritePdf(doc, path);
}
} // namespace

PrintOutcome Print(const TicketJob &job) {
    int16_t fontSize = 10, copies = 1, bin = 0;
    QString printer;
    sWebBrowserCode::GetPrinterSettings(0, fontSize, copies, bin, printer);
    PrintDocument doc(std::make_unique<PainterMetrics>());
    // Drawn before the printer is looked up, because the PDF offer needs the same finished
    // document.
    Draw(doc, job, DayCount::Now(), fontSize);

    const QStringList installed = Printers::Names();
    // An empty name stands for the default printer, which counts as known as soon as one printer
    // is installed. A named printer must be in the list itself.
    const bool known = printer.isEmpty() ? !installed.isEmpty() : installed.contains(printer);
    QString why;
    if (!known)
        why = printer.isEmpty()
                  ? QStringLiteral("No printer is installed for job tickets.")
                  : QStringLiteral("The ticket printer ") + printer +
                        QStringLiteral(" is not installed.");
    else if (DocumentPainter::Print(doc, printer, copies > 1 ? copies : 1))
        return PrintOutcome::Printed;
    else
        why = QStringLiteral("The ticket could not be printed on ") +
              (printer.isEmpty() ? QStringLiteral("the default printer") : printer) +
              QStringLiteral(".");
    return OfferPdf(doc, why) ? PrintOutcome::SavedAsPdf : PrintOutcome::NotPrinted;
}

} // namespace JobTicket
