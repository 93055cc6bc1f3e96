/*
 * Draws the parts that reports share: page header and footer, letterhead, address block, listing
 * heading and rule. Start must come first, since it opens the document that the others draw into.
 * Font and alignment set here stay in force for what the caller adds next.
 */
#include "accounting/ReportFrame.h"
#include "platform/PrintDocument.h"
#include "platform/Value.h"
#include "shared/SharedFormats.h"

namespace ReportFrame {

void Start(PrintDocument &doc, const QString &docName, const QString &title,
           const QString &footerLeft, const QStringList &letterhead) {
    doc.SetDocName(docName);
    doc.SetMarginLeft(QStringLiteral(".5in"));
    doc.SetMarginRight(QStringLiteral(".5in"));
    // The bars part the text into left, middle and right: the title stands in the middle and
    // today's date at the right.
    doc.SetHeader(QLatin1Char('|') + title + QLatin1Char('|') +
                  SharedFormats::ShortDate(DayCount::Today()));
    doc.SetFooter(footerLeft + QStringLiteral("||Page %d"));
    doc.SetTableBorder(false);
    doc.SetTableRepeatHeader(false);
    doc.StartDoc();
    doc.SetTextAlign(Qt::AlignLeft);
    for (const QString &line : letterhead)
        doc.Paragraph(line);
}

void AddressBlock(PrintDocument &doc, const QString &firmName, const QString &addr1,
                  const QString &addr2, const QString &city, const QString &state,
                  const QString &zip) {
    doc.Paragraph(QString());
    doc.Paragraph(QString());
    doc.Paragraph(firmName);
    // An address line that is blank after trimming is skipped, so it leaves no gap above the city.
    for (const QString &line : {addr1.trimmed(), addr2.trimmed()})
        if (!line.isEmpty())
            doc.Paragraph(line);
    doc.Paragraph(city.trimmed() + QStringLiteral(", ") + state.trimmed() + QStringLiteral("  ") +
                  zip.trimmed());
}

void Listing(PrintDocument &doc, const QString &periodLine) {
    doc.Paragraph(QString());
    doc.Paragraph(QString());
    doc.SetTextAlign(Qt::AlignRight);
    doc.Paragraph(periodLine);
    doc.Paragraph(QString());
    doc.Font().Bold = true;
    doc.Paragraph(QStringLiteral("ITEMIZED LISTING"));
    doc.Font().Bold = false;
    doc.SetTextAlign(Qt::AlignLeft);
    doc.Paragraph(QString());
    Rule(doc);
    // Stays set after the return, for the table that follows.
    doc.Font().Size = 10;
}

void Rule(PrintDocument &doc) {
    // Drawn at the current height from margin to margin.
    doc.DrawLine(doc.MarginLeft(), doc.CurrentY(), doc.PageWidth() - doc.MarginRight(),
                 doc.CurrentY());
}

} // namespace ReportFrame
