// A workstation for the invoicing tests: a process of its own on a data
// folder (and the program folder holding its LinkedDB.kv3).
//   qv_invoicing_worker <data> <program> <station> take <go file>
//       takes the invoicing marker once the go file exists: "TAKEN" or "BUSY"
//   qv_invoicing_worker <data> <program> <station> run <thru day> <pdf>
//       takes the marker and runs the invoicing over every client, each
//       invoice printed straight into the PDF file; "DONE" at the end
//   qv_invoicing_worker <data> <program> <station> preview <thru day> <pdf> <ready> <go>
//       a run that passed the marker check together with another: each
//       invoice is previewed, the ready file made, and Print pressed once
//       the go file exists; then "RECORDED <n>" and every message shown
//   qv_invoicing_worker <data> hold <file> <held file> <release file>
//       holds the data file's write lock until the release file exists
#include "../../TestWorkstation.h"
#include "accounting/InvoicingLock.h"
#include "accounting/PrintInvoiceCreate.h"
#include "platform/PrintDocument.h"
#include "shared/sfrmPPreview.h"
#include <QApplication>
#include <QFile>
#include <QFileInfo>

namespace {
// Every file choice answers with the same PDF file.
struct PdfDialogs : ScriptedDialogs {
    QString pdf;
    QString ChooseFile(const QString &, const QString &, const QString &, bool) override {
        return pdf;
    }
    QString ChooseFolder(const QString &, const QString &) override {
        return QFileInfo(pdf).path();
    }
};
} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    auto arg = [&](int i) { return i < argc ? QString::fromLocal8Bit(argv[i]) : QString(); };
    if (arg(2) == QLatin1String("hold")) {
        KVTGlobals::DataPath = arg(1);
        TestWorkstation::HoldFile(arg(3), arg(4), arg(5));
        return 0;
    }
    if (argc < 5)
        return 2;
    auto dialogs = std::make_shared<PdfDialogs>();
    TestWorkstation::AnswerBoxes(dialogs);
    Printers::SetListForTests({}, QString());
    TestWorkstation::OpenData(arg(1), arg(3), arg(2));
    const QString mode = arg(4);
    try {
        if (mode == QLatin1String("take")) {
            TestWorkstation::WaitFor(arg(5));
            const auto r = InvoicingLock::TryTake();
            TestWorkstation::Say(r.outcome == InvoicingLock::Outcome::Taken ? "TAKEN" : "BUSY");
        } else if (mode == QLatin1String("run")) {
            dialogs->pdf = arg(6);
            if (InvoicingLock::TryTake().outcome != InvoicingLock::Outcome::Taken)
                return 3;
            PrintInvoiceModule::CreateInvoices({}, PrintInvoiceModule::CutOffOf(arg(5).toDouble()),
                                               0);
            InvoicingLock::Release();
            TestWorkstation::Say("DONE");
        } else if (mode == QLatin1String("preview")) {
            dialogs->pdf = arg(6);
            const QString ready = arg(7), go = arg(8);
            PrintInvoiceModule::ShowPreview = [&](sfrmPPreview *w) {
                QFile(ready).open(QIODevice::WriteOnly);
                TestWorkstation::WaitFor(go);
                w->Command1_Click(3);
            };
            const auto run = PrintInvoiceModule::CreateInvoices(
                {}, PrintInvoiceModule::CutOffOf(arg(5).toDouble()), -1);
            std::printf("RECORDED %d\n", run.Recorded);
            for (const QString &m : dialogs->Messages())
                std::printf("%s\n", qPrintable(m));
            std::fflush(stdout);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    MSAccessLayerShared::CloseAllDatabases();
    return 0;
}
