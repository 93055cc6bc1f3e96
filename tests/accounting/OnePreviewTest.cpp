// One print preview, one run at a time: a list's Print and the runs that
// draw into the preview (the invoicing, the client statements, a report)
// take turns at it. A run never draws into a list's open preview, a list is
// never shown between (or drawn over by) a run's documents, and what a run
// records as printed went out whole.
#include "AccountingFixture.h"
#include "WindowAccess.h"
#include "accounting/ClientStatements.h"
#include "accounting/ReceivablesReport.h"
#include "accounting/SelClientsToInvoice.h"
#include "masterdata/LookupList.h"
#include "shared/SharedSubs.h"
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

const double Thru = 46088; // Saturday 3/7/2026
const QString ListTitle =
    QStringLiteral("Jobs where Release Date is from 3/1/2026 through 3/7/2026");
const QString Told = QStringLiteral(" is still running. Only one report can run at a time: start "
                                    "this one when it has finished.");

sfrmPPreview *ShownPreview() {
    if (!sfrmPPreview::IsLoaded())
        return nullptr;
    sfrmPPreview *w = WindowAccess::Instance<sfrmPPreview>();
    return w->isVisible() ? w : nullptr;
}

QString FirstPage(const sfrmPPreview *w) {
    const PrintDocument &doc = w->VSPrinter1->Doc();
    return doc.PageCount() > 0 ? doc.Pages()[0].Texts().join(' ') : QString();
}

// The pages of a PDF file as Qt writes them.
int PdfPages(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray pdf = f.readAll();
    return int(pdf.count("/Type /Page") - pdf.count("/Type /Pages"));
}

struct OnePreviewTest : AccountingTest {
    void SetUp() override {
        AccountingTest::SetUp();
        AddClient(40, "Acme Legal");
        // Twelve jobs: an invoice of two pages.
        for (int32_t j = 1; j <= 12; ++j)
            AddJob(2026000000 + j, 40, Thru - 1 + j / 100.0, QString("R%1").arg(j));
        Exec("Jobs.kv3", "UPDATE Job SET ReleaseDateTime = DateTimeDropped"); // for the list
        // Unpaid invoices for the statement and the receivables report.
        Exec("Invoices.kv3",
             "INSERT INTO Invoice (SerialNumber, DateTimeInvoiced, ClientNumber, Total, UnPaid, "
             "ChangeNumber) VALUES (301, 46080, 40, 10, -1, 1), (302, 46081, 40, 12, -1, 1), "
             "(303, 46082, 40, 14, -1, 1)");
    }
    void TearDown() override {
        if (LookupList *list = WindowAccess::Current<LookupList>())
            list->close();
        if (SelClientsToInvoice *w = WindowAccess::Instance<SelClientsToInvoice>())
            w->close();
        AccountingTest::TearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    LookupList *OpenList() {
        LookupList::StartLookupByDateReleased(Thru - 6, Thru);
        LookupList *list = WindowAccess::Current<LookupList>();
        EXPECT_TRUE(list && list->windowTitle() == ListTitle)
            << dialogs->Messages().join('|').toStdString();
        dialogs->prompts.clear();
        return list;
    }
    // The invoicing as the person starts it: Accounting > Print Invoices,
    // the thru date, Print.
    void StartInvoicing() {
        SelClientsToInvoice::ShowWindow();
        SelClientsToInvoice *w = WindowAccess::Instance<SelClientsToInvoice>();
        w->Text2->setText("3/7/2026");
        QTest::mouseClick(w->Command1[0], Qt::LeftButton);
    }
    QStringList PdfFiles() const { return QDir(pdfDir.path()).entryList({"*.pdf"}, QDir::Files); }
    // An invoice of the run recorded, or a job billed.
    bool Invoiced() {
        return Rows("Invoices.kv3", "SELECT COUNT(*) FROM Invoice WHERE SerialNumber > 1000")
                       .rows[0][0]
                       .ToLong() > 0 ||
               Rows("Jobs.kv3", "SELECT COUNT(*) FROM Job WHERE InvoiceNumber IS NOT NULL")
                       .rows[0][0]
                       .ToLong() > 0;
    }
    void StartAfresh() {
        Exec("Invoices.kv3", "DELETE FROM Invoice WHERE SerialNumber > 1000");
        Exec("Jobs.kv3", "UPDATE Job SET UnInvoiced = -1, InvoiceNumber = NULL, ChangeNumber = 1");
        SharedSubs::SetStatusSetting("LastStatements", "");
        SharedSubs::SetStatusSetting("LastReceivableReport", "");
        for (const QString &file : PdfFiles())
            QFile::remove(pdfDir.filePath(file));
        dialogs->prompts.clear();
        dialogs->texts.clear();
        previews.clear();
    }
};

// A run started while a list's preview is shown is told that the preview
// is in use and leaves it as it is: it neither draws into it nor unloads it,
// so the person's Close on that preview, pressed while the run would lay
// out its document, can take nothing from under the run. Once the list's
// preview is closed, the run goes through, and what it records went out
// whole.
TEST_F(OnePreviewTest, ARunStartedWhileAListsPreviewIsShownIsToldAndLeavesItAlone) {
    struct Run {
        const char *name;
        std::function<void()> start;
        std::function<bool()> recorded;
        const char *pdfFile;          // the file it asks for without a printer; "" a folder
        int pages;                    // of its PDF file once it goes through
        bool eventsRunWhileItLaysOut; // the person can press the preview's Close then
    };
    const Run runs[] = {
        {"the invoicing", [this] { StartInvoicing(); }, [this] { return Invoiced(); }, "", 2, true},
        // Started outside a window event, where a window closed under the
        // run would be deleted at its next run of window events.
        {"the client statements",
         [] {
             ClientStatements::PrintStatements(ClientFilter::Build({}), {0, Thru + 3}, "1/1/1989",
                                               "3/10/2026", false);
         },
         [] { return !SharedSubs::GetStatusSetting("LastStatements").isEmpty(); }, "", 1, true},
        {"the receivables report",
         [] {
             ReceivablesReport::Run(ClientFilter::Build({}), {0, Thru + 3}, "1/1/1989", "3/10/2026",
                                    false);
         },
         [] { return !SharedSubs::GetStatusSetting("LastReceivableReport").isEmpty(); },
         "receivables.pdf", 1, false},
    };
    for (const Run &run : runs) {
        for (const bool closeDuringLayout : {false, true}) {
            if (closeDuringLayout && !run.eventsRunWhileItLaysOut)
                continue;
            SCOPED_TRACE(std::string(run.name) +
                         (closeDuringLayout ? ", the preview closed while it lays out" : ""));
            StartAfresh();
            LookupList *list = OpenList();
            ASSERT_TRUE(list);
            QTest::mouseClick(list->cmdPrintList, Qt::LeftButton);
            ASSERT_TRUE(ShownPreview());
            // The person presses the preview's Close while a run lays out a
            // document in it: the click arrives when the run lets window
            // events run.
            QTimer person;
            person.setInterval(0);
            QObject::connect(&person, &QTimer::timeout, [&person] {
                sfrmPPreview *w = ShownPreview();
                if (w && w->VSPrinter1->Doc().IsDrawing()) {
                    person.stop();
                    QTest::mouseClick(w->Command1[4], Qt::LeftButton);
                }
            });
            if (closeDuringLayout)
                person.start();
            // Without a printer: the folder, or the file, for the PDF.
            const QString pdfAnswer = *run.pdfFile ? pdfDir.filePath(run.pdfFile) : pdfDir.path();
            dialogs->texts = {pdfAnswer};
            run.start();
            person.stop();

            EXPECT_EQ(dialogs->Messages(), QStringList{"The Print Preview of " + ListTitle + Told});
            EXPECT_FALSE(run.recorded()) << "recorded as printed";
            for (const QString &file : PdfFiles())
                ADD_FAILURE() << "went out: " << file.toStdString() << ", "
                              << PdfPages(pdfDir.filePath(file)) << " page(s)";
            sfrmPPreview *preview = ShownPreview();
            EXPECT_TRUE(preview && FirstPage(preview).contains(ListTitle))
                << "the list's preview was drawn over or unloaded";

            // Closed, the preview is free for the run.
            if (preview)
                QTest::mouseClick(preview->Command1[4], Qt::LeftButton);
            StartAfresh();
            dialogs->texts = {pdfAnswer};
            run.start();
            EXPECT_TRUE(run.recorded());
            ASSERT_EQ(PdfFiles().size(), 1);
            EXPECT_EQ(PdfPages(pdfDir.filePath(PdfFiles()[0])), run.pages);
            list->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// The list's Print pressed while a statement run lays out its first
// client's statement: told that the statements are running; no list is
// shown between two clients, nor drawn over by the next statement, and
// every statement goes out whole.
TEST_F(OnePreviewTest, AListsPrintDuringAStatementRunIsToldAndNeverShownBetweenClients) {
    AddClient(41, "Baker Supply");
    AddClient(42, "Cole Freight");
    Exec("Invoices.kv3",
         "INSERT INTO Invoice (SerialNumber, DateTimeInvoiced, ClientNumber, Total, UnPaid, "
         "ChangeNumber) VALUES (311, 46080, 41, 5, -1, 1), (312, 46080, 42, 7, -1, 1)");
    SharedSubs::SetStatusSetting("LastStatements", "");
    LookupList *list = OpenList();
    ASSERT_TRUE(list);
    int polls = 0;
    QStringList listShown; // what showed the list while the run went on
    PrintInvoiceModule::CancelRequested = [&] {
        if (++polls == 2) // Acme's first invoice
            QTest::mouseClick(list->cmdPrintList, Qt::LeftButton);
        if (sfrmPPreview *w = ShownPreview(); w && FirstPage(w).contains(ListTitle))
            listShown << QString("poll %1").arg(polls);
        return false;
    };
    ClientStatements::PrintStatements(ClientFilter::Build({}), {0, Thru + 3}, "1/1/1989",
                                      "3/10/2026", true);
    PrintInvoiceModule::CancelRequested = nullptr;
    QCoreApplication::processEvents(); // whatever was held for after the run

    EXPECT_EQ(dialogs->Messages(), QStringList{"The Client Statement" + Told});
    EXPECT_EQ(listShown, QStringList());
    ASSERT_EQ(previews.size(), 3);
    const char *const firms[] = {"Acme Legal", "Baker Supply", "Cole Freight"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(previews[i].contains(QString(firms[i]) + " Statement"))
            << previews[i].toStdString();
        EXPECT_FALSE(previews[i].contains(ListTitle)) << previews[i].toStdString();
    }
    EXPECT_FALSE(sfrmPPreview::IsLoaded());
    EXPECT_FALSE(SharedSubs::GetStatusSetting("LastStatements").isEmpty());
}

} // namespace
