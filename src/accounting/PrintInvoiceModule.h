#pragma once
// The invoice: one client's jobs laid out as an invoice in the print-preview
// document, its amount worked out, and the document shown for preview or
// sent to the printer (a PDF file the user names where no printer is set
// up). The caller learns from KVTGlobals::InvoicePrinted whether the
// document really went out.
//
// The layout itself (LayOutInvoice) needs no screen and no data files: it
// draws into any PrintDocument from rows already read, so tests read the
// laid-out pages. PrintInvoice reads the rows the layout needs, lays out in
// the preview window's document and does the output.
#include "accounting/InvoiceAmounts.h"
#include "masterdata/JobUtilities.h"
#include "platform/Currency.h"
#include "platform/Value.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class PrintDocument;
class SqliteDb;
class sfrmPPreview;
struct SqliteResult;

namespace PrintInvoiceModule {

// One payment listed on an invoice.
struct PaymentEntry {
    Currency Amount;
    double PayDate = 0; // the zero date when none
    QString CheckNumber;
};

// The client row as the invoice reads it.
struct InvoiceClient {
    int32_t SerialNumber = 0;
    QString FirmName, Addr1, Addr2, City, State, Zip;
    bool IsAcceptedByOnInvoice = false;
    bool IsDatesOnInvoice = false;
    bool IsPageInvWhenRefChanges = false;
    bool IsSortByRef = false;
    InvoiceAmounts::DiscountTerms Discount;
};

// One job of the invoice, in print order.
struct InvoiceJob {
    int32_t SerialNumber = 0;
    int32_t ChangeNumber = 0; // as read: the recording bills the job only while it holds
    QString Reference, Requestor;
    int32_t PriorityNumber = 0;
    Value DateTimeDropped, ReleaseDateTime;
};

// Row i of a query result holding Client or Job columns.
InvoiceClient ClientFromRow(const SqliteResult &rows, size_t i);
InvoiceJob JobFromRow(const SqliteResult &rows, size_t i);

// The texts of the page that the caller chooses.
struct InvoiceTexts {
    QString DocName, HeaderLeft, HeaderTitle, HeaderRight;
    QString TopBoxText; // may be empty
    QString InvMessage; // no message box when empty
    QString PeriodText;
    QString FooterLeft;
    bool PageOnRefChange = false;
};

// What the layout reads besides the jobs: their stops and line items by job
// number, the priority names by serial number, the tax settings and the
// letterhead lines.
struct InvoiceDetails {
    QHash<int32_t, std::vector<JobUtilities::PrintStop>> Stops;
    QHash<int32_t, std::vector<JobUtilities::PrintLineItem>> LineItems;
    QStringList PriorityNames;
    InvoiceAmounts::TaxTerms Tax;
    QStringList Letterhead;
};

// Reads the details of the jobs: every stop and every line item of all of
// them in two queries, the priority names and the tax settings. A read
// failure raises DataError.
InvoiceDetails ReadInvoiceDetails(const std::vector<InvoiceJob> &jobs);

struct LayoutResult {
    bool Cancelled = false;
    int JobCount = 0;
    InvoiceAmounts::Result Amounts;
};

// Lays the invoice out in Doc (started here, ended unless cancelled).
// CancelRequested is asked after each job and at the end; when it answers
// true the layout stops and the document is left unfinished.
LayoutResult LayOutInvoice(PrintDocument &Doc, const InvoiceClient &Client,
                           const std::vector<InvoiceJob> &Jobs,
                           const std::vector<PaymentEntry> &Payments, const InvoiceTexts &Texts,
                           const InvoiceDetails &Details,
                           const std::function<bool()> &CancelRequested);

// The legs text of a job: "" two stops, "RT" a three-stop round trip,
// "RT n" another round trip, else the number of legs (one stop: 0).
QString LegsText(int stopCount, bool isRoundTrip);
// A priority's name; "?" outside the list.
QString PriorityText(const QStringList &names, int32_t priority);
// "$#,0.00" with a leading minus for a negative amount.
QString CellMoney(Currency amount);

// Lays the invoice out in the print-preview window's document and shows it
// (Preview) or prints it. Total receives the invoice amount unless the
// printing was cancelled; Cancelled (false on entry) becomes true when the
// wait window's Cancel was pressed. KVTGlobals::InvoicePrinted is cleared
// first and set only when the document was printed or saved as a PDF file.
// A read failure raises DataError (nothing printed). Printed without
// preview, the document goes to the printer, or without one to a PDF file
// the user names; PdfFile names that file beforehand (a run writes each
// invoice into the folder chosen once).
void PrintInvoice(const InvoiceClient &Client, const std::vector<InvoiceJob> &Jobs,
                  const std::vector<PaymentEntry> &Payments, const InvoiceTexts &Texts,
                  bool Preview, Currency &Total, bool &Cancelled,
                  const QString &PdfFile = QString());

// --- hooks the program sets (tests replace them) ---------------------------
// The owner letterhead lines (the owner record lives with the shell).
inline std::function<QStringList()> Letterhead;
// Shows the preview window modally until it is closed (Print or Close).
inline std::function<void(sfrmPPreview *)> ShowPreview;
// Whether the user asked to cancel (the wait window's Cancel).
inline std::function<bool()> CancelRequested;

// The shared linked connection, opened when needed (reads raise DataError).
SqliteDb &LinkedConnection();
// The invoice message of every invoice: the InvMessage setting, blank lines collapsed.
QString InvoiceMessage();

} // namespace PrintInvoiceModule
