#include "accounting/ReportOutput.h"
#include "accounting/PrintInvoiceModule.h"
#include "platform/DocumentView.h"
#include "platform/PrintDocument.h"
#include "platform/Value.h"
#include "shared/SharedFormats.h"
#include "shared/sfrmPPreview.h"
#include <cmath>

namespace ReportOutput {

PrintDocument &BeginDocument() {
    PrintDocument &doc = sfrmPPreview::Instance()->VSPrinter1->Doc();
    // Ended with the preview switch on: Finish decides where it goes, so a
    // missing printer becomes a PDF file, not a lost report.
    doc.SetPreview(true);
    return doc;
}

void Finish(bool preview) {
    sfrmPPreview *window = sfrmPPreview::Instance();
    if (preview) {
        window->VSPrinter1->setVisible(true);
        if (PrintInvoiceModule::ShowPreview)
            PrintInvoiceModule::ShowPreview(window);
        else
            window->exec();
    } else {
        window->Command1_Click(3);
    }
    sfrmPPreview::Unload();
}

void Abandon() {
    sfrmPPreview::Unload();
}

void StartReportFrame(PrintDocument &doc, const QString &title, const QStringList &letterhead,
                      const QString &periodLine) {
    doc.SetDocName(title);
    doc.SetMarginLeft(QStringLiteral(".5in"));
    doc.SetMarginRight(QStringLiteral(".5in"));
    doc.SetHeader(QLatin1Char('|') + title + QLatin1Char('|') +
                  SharedFormats::ShortDate(std::floor(DayCount::Now())));
    doc.SetFooter(title + QStringLiteral("||Page %d"));
    doc.SetTableBorder(false);
    doc.SetTableRepeatHeader(false);
    doc.StartDoc();
    doc.SetTextAlign(Qt::AlignLeft);
    for (const QString &line : letterhead)
        doc.Paragraph(line);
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
    doc.Font().Size = 10;
}

void Rule(PrintDocument &doc) {
    doc.DrawLine(doc.MarginLeft(), doc.CurrentY(), doc.PageWidth() - doc.MarginRight(),
                 doc.CurrentY());
}

} // namespace ReportOutput
