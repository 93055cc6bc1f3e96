#include "accounting/ReportOutput.h"
#include "accounting/PrintInvoiceModule.h"
#include "platform/PrintDocument.h"
#include "shared/sfrmPPreview.h"

namespace ReportOutput {

PrintDocument &BeginDocument() {
    // Finish decides where it goes, so a missing printer becomes a PDF file,
    // not a lost report.
    return sfrmPPreview::TakeDocument();
}

void Finish(bool preview) {
    if (preview)
        sfrmPPreview::ShowTaken(PrintInvoiceModule::ShowPreview);
    else
        sfrmPPreview::PrintTaken();
    sfrmPPreview::Unload();
}

bool FinishToPdf(const QString &path) {
    const bool written = sfrmPPreview::SaveTakenPdf(path);
    sfrmPPreview::Unload();
    return written;
}

void Abandon() {
    sfrmPPreview::Unload();
}

} // namespace ReportOutput
