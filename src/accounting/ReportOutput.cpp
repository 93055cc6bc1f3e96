#include "accounting/ReportOutput.h"
#include "accounting/PrintInvoiceModule.h"
#include "platform/Dialogs.h"
#include "platform/DocumentView.h"
#include "platform/PrintDocument.h"
#include "shared/sfrmPPreview.h"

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

bool FinishToPdf(const QString &path) {
    const bool written = sfrmPPreview::Instance()->VSPrinter1->SavePdf(path);
    sfrmPPreview::Unload();
    if (!written)
        Dialogs::MsgBox(QStringLiteral("The file ") + path + QStringLiteral(" could not be written."));
    return written;
}

void Abandon() {
    sfrmPPreview::Unload();
}

} // namespace ReportOutput
