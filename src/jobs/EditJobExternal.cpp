// Taking in a web-entered job: the local job made from it earlier, or the
// window filled from the web job's rows as a new job carrying its number.
#include "jobs/EditJob.h"
#include "jobs/ExternalJobIntake.h"
#include "masterdata/FieldUtilities.h"
#include "platform/Dialogs.h"
#include "platform/Seams.h"
#include "shared/FormUtilsShared.h"
#include "shared/SHARED_DebugLogModule.h"
#include "shared/SHARED_FieldUtilities.h"
#include "shared/SharedField.h"
#include "shared/SharedVars.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

// Every path sets Success: a local copy leaves it to FillEditJob, a declined question or a web job
// that is not found gives false, and a completed filling gives true. Only the path through the web
// job's own rows reaches the timing entry at the end.
void EditJob::FillExternalJob(int32_t ExternalJobNumber, bool &Success, bool AskFirst) {
    const qint64 start = Seams::TickCount();
    State.ExternalJobNumber = ExternalJobNumber;
    const int32_t local = ExternalJobIntake::FindLocalCopy(ExternalJobNumber);
    if (local > 0) {
        // Set before the question, so the local job's number is kept here even when the answer is
        // No.
        KVTGlobals::LastJobSerialNumber = local;
        // With AskFirst false the test stops at once and the local job is loaded without a
        // question.
        if (AskFirst && Dialogs::MsgBox(ExternalJobIntake::LocalCopyQuestion(local), Msg::YesNo) !=
                            Msg::Yes) {
            Success = false;
            return;
        }
        setWindowTitle(QStringLiteral("Edit Job ") + QString::number(local));
        State.lblHoldJobNumber = QString::number(local);
        FillEditJob(local, Success);
        return;
    }
    // Driver 0 and job 0 stand for none: this is done before the web row is read, so a failed read
    // also leaves these two filled that way.
    FillDriverComboBox(0);
    FillEditJobLineItems(0);
    ExternalJobIntake::ExternalJobRow row;
    if (!ExternalJobIntake::ReadExternalJob(ExternalJobNumber, row)) {
        FormUtilsShared::CloseWaitWindow();
        Dialogs::MsgBox(ExternalJobIntake::NotFoundMessage(ExternalJobNumber), Msg::Critical);
        Success = false;
    } else {
        txtRequester->setText(row.Requestor);
        txtReference->setText(row.Reference);
        txtSpecialInstructions->setPlainText(row.SpecialInst);
        State.lblHoldClientNumber = QString::number(row.ClientNumber);
        QString summary;
        bool cod = false;
        // The client's rules go straight into the form state; only the cash-on-delivery flag takes
        // a detour through a local, for the check box.
        FieldUtilities::LoadClientSummary(row.ClientNumber, summary, State.ClientIsRefRequired,
                                          State.ClientIsAcceptedSigRequired, cod,
                                          State.ClientDriverAdjust);
        txtClient->setPlainText(summary);
        SHARED_FieldUtilities::SetCheckFromBool(chkCOD, cod);
        const MemoryField received(row.DateTimeReceived), release(row.ReleaseDateTime);
        SHARED_FieldUtilities::ShowDateTimeField(txtCallInDate, txtCallInTime, received);
        SHARED_FieldUtilities::ShowDateTimeField(txtReleaseDate, txtReleaseTime, release);
        FillPriorityComboBox(row.PriorityNumber);
        // With true the number is taken as a web job's, not as a local serial.
        FillEditJobStops(ExternalJobNumber, true);
        UpdateReferenceRequiredIndication();
        UpdateContactPersonRequiredIndication();
        UpdateDateTimeArrivedRequiredIndication();
        // Zone pricing comes after the priority and the stops because it works from both; the
        // totals come last so that they include the default sales items.
        UpdateZonePricing();
        AddDefaultSalesItems();
        UpdateTotals();
        // Accept is only ever switched on here; stops that are not clean leave it as it was.
        if (AreAllStopsClean())
            cmdAccept->setEnabled(true);
        Success = true;
    }
    SHARED_DebugLogModule::LogMessage(
        QStringLiteral("EditJob.FillExternalJob ") + QString::number(ExternalJobNumber) +
        QStringLiteral(" = ") + QString::number((Seams::TickCount() - start) / 1000.0f));
}
