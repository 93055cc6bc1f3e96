/*
 * Carries one report run from taking its turn to its closing message. A run calls Start once, then
 * Cancelled, Begin and Send for each document, and End last. Two flags steer the outcome:
 * m_cancelled leads to the abort message, while m_failed keeps End silent because the cause has
 * already been said.
 */
#include "accounting/ReportRun.h"
#include "accounting/PrintInvoiceModule.h"
#include "accounting/ReportOutput.h"
#include "accounting/ReportPeriod.h"
#include "platform/Dialogs.h"
#include "platform/PrintDocument.h"
#include "platform/Value.h"
#include "shared/BoundGrid.h"
#include "shared/FormUtilsShared.h"
#include "shared/SharedSubs.h"
#include "shared/SharedVars.h"
#include "shared/sfrmPPreview.h"
#include <QDir>

ReportRun::ReportRun(bool preview, const QString &documentName, Documents kind)
    : m_preview(preview), m_name(documentName), m_kind(kind) {}

// Members are destroyed after this body, so the turn is given up only once the document is dropped
// and the wait window closed.
ReportRun::~ReportRun() {
    Abandon();
    Close();
}

bool ReportRun::Start(const QString &text) {
    // The turn comes first, so a refused run neither asks for a folder nor opens a wait window.
    m_turn.emplace(m_name);
    if (!m_turn->Held())
        return false;
    if (m_kind == Documents::PerItem && !m_preview && Printers::Names().isEmpty()) {
        m_folder = sfrmPPreview::ChoosePdfFolder(
            QStringLiteral("No printer is set up: the folder for the PDF files of the ") + m_name +
            QStringLiteral(" run"));
        if (m_folder.isEmpty()) {
            Dialogs::MsgBox(QStringLiteral("Report Aborted by User"));
            return false;
        }
    }
    m_wait.emplace(text);
    return true;
}

bool ReportRun::Cancelled(const QString &text) {
    if (m_wait)
        FormUtilsShared::UpdateWaitWindow(text);
    else
        m_wait.emplace(text);
    FormUtilsShared::CheckWaitCancel(m_cancelled);
    // The hook is optional, so it is tested before it is called.
    if (PrintInvoiceModule::CancelRequested && PrintInvoiceModule::CancelRequested())
        m_cancelled = true;
    return m_cancelled;
}

PrintDocument &ReportRun::Begin() {
    m_documentOpen = true;
    return ReportOutput::BeginDocument();
}

bool ReportRun::Send(int32_t number) {
    // Cleared before sending, because finishing unloads the preview window itself and a later
    // Abandon must not do so again.
    m_documentOpen = false;
    if (m_preview)
        Close(); // the preview is modal; the next update shows the wait window again
    if (!m_folder.isEmpty()) {
        if (ReportOutput::FinishToPdf(PdfFile(number)))
            return true;
        m_failed = true; // the file that could not be written has been named
        return false;
    }
    // Reset so that a true value after Finish can only come from this document.
    KVTGlobals::InvoicePrinted = false;
    ReportOutput::Finish(m_preview);
    if (m_preview || KVTGlobals::InvoicePrinted)
        return true;
    // Nothing was printed or written: the file choice was cancelled (a
    // printer or file failure has said so first).
    m_cancelled = true;
    return false;
}

// For the name "Checks" and number 12 the file is "Checks 12 yyyy-MM-dd.pdf" with today's date.
// Only the number keeps the files of one run apart, so it must differ for each document.
QString ReportRun::PdfFile(int32_t number) const {
    if (m_folder.isEmpty())
        return QString();
    return QDir(m_folder).filePath(
        m_name + QLatin1Char(' ') + QString::number(number) +
        DayCount::ToDate(DayCount::Today()).toString(QStringLiteral(" yyyy-MM-dd")) +
        QStringLiteral(".pdf"));
}

// Reads InvoicePrinted as the invoice printer left it. If nothing went out, a run with a PDF
// folder counts as failed, and one without a folder as cancelled.
bool ReportRun::Sent(bool cancelled) {
    if (cancelled)
        m_cancelled = true;
    else if (!m_preview && !KVTGlobals::InvoicePrinted)
        (m_folder.isEmpty() ? m_cancelled : m_failed) = true;
    return !m_cancelled && !m_failed;
}

QStringList ReportRun::Letterhead() {
    return PrintInvoiceModule::Letterhead ? PrintInvoiceModule::Letterhead() : QStringList();
}

void ReportRun::Abandon() {
    if (m_documentOpen)
        ReportOutput::Abandon();
    m_documentOpen = false;
}

void ReportRun::Close() {
    m_wait.reset();
}

void ReportRun::Failed(const QString &what, const DataError &error) {
    Abandon();
    Close();
    BoundGrid::ReportDataError(what, error);
}

// The first case that applies wins: failed, cancelled, no match, nothing to print. The stamp is
// written only when none of them does.
void ReportRun::End(bool matched, const QString &noMatch, bool printed,
                    const QString &nothingToPrint, const QString &stampKey) {
    Abandon();
    Close();
    if (m_failed)
        return;
    if (m_cancelled)
        Dialogs::MsgBox(QStringLiteral("Report Aborted by User"));
    else if (!matched)
        Dialogs::MsgBox(noMatch);
    else if (!printed)
        Dialogs::MsgBox(nothingToPrint);
    else if (!stampKey.isEmpty())
        SharedSubs::SetStatusSetting(stampKey, ReportPeriod::StationStamp());
}
