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
#include "shared/sfrmPPreview.h"
#include <QDir>

ReportRun::ReportRun(bool preview, const QString &documentName)
    : m_preview(preview), m_name(documentName) {}

ReportRun::~ReportRun() {
    Abandon();
    Close();
}

bool ReportRun::Start(const QString &text) {
    if (!m_preview && Printers::Names().isEmpty()) {
        m_folder = sfrmPPreview::ChoosePdfFolder(
            QStringLiteral("No printer is set up: the folder for the PDF files of the ") + m_name +
            QStringLiteral(" run"));
        if (m_folder.isEmpty())
            return false;
    }
    FormUtilsShared::ShowWaitWindow(text);
    m_waitShown = true;
    return true;
}

bool ReportRun::Cancelled(const QString &text) {
    if (m_waitShown) {
        FormUtilsShared::UpdateWaitWindow(text);
    } else {
        FormUtilsShared::ShowWaitWindow(text);
        m_waitShown = true;
    }
    FormUtilsShared::CheckWaitCancel(m_cancelled);
    if (PrintInvoiceModule::CancelRequested && PrintInvoiceModule::CancelRequested())
        m_cancelled = true;
    return m_cancelled;
}

PrintDocument &ReportRun::Begin() {
    m_documentOpen = true;
    return ReportOutput::BeginDocument();
}

bool ReportRun::Send(int32_t number) {
    m_documentOpen = false;
    if (m_preview)
        Close(); // the preview is modal; the next update shows the wait window again
    if (m_folder.isEmpty()) {
        ReportOutput::Finish(m_preview);
        return true;
    }
    const QString file =
        m_name + QLatin1Char(' ') + QString::number(number) +
        DayCount::ToDate(DayCount::Today()).toString(QStringLiteral(" yyyy-MM-dd")) +
        QStringLiteral(".pdf");
    return ReportOutput::FinishToPdf(QDir(m_folder).filePath(file));
}

void ReportRun::Abandon() {
    if (m_documentOpen)
        ReportOutput::Abandon();
    m_documentOpen = false;
}

void ReportRun::Close() {
    if (m_waitShown)
        FormUtilsShared::CloseWaitWindow();
    m_waitShown = false;
}

void ReportRun::Failed(const QString &what, const DataError &error) {
    Abandon();
    Close();
    BoundGrid::ReportDataError(what, error);
}

void ReportRun::End(bool matched, const QString &noMatch, bool printed,
                    const QString &nothingToPrint, const QString &stampKey) {
    Abandon();
    Close();
    if (m_cancelled)
        Dialogs::MsgBox(QStringLiteral("Report Aborted by User"));
    else if (!matched)
        Dialogs::MsgBox(noMatch);
    else if (!printed)
        Dialogs::MsgBox(nothingToPrint);
    else
        SharedSubs::SetStatusSetting(stampKey, ReportPeriod::StationStamp());
}
