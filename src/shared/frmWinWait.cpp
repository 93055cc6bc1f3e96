/*
 * Runs a wait window that the working code drives itself: Begin shows it and disables the main
 * window, UpdateStatus changes its text, and done ends it and enables the main window again.
 * Clicks merely set flags, which the work has to poll. Begin and UpdateStatus both paint and then
 * run events, so other handlers may run inside these calls.
 */
#include "shared/frmWinWait.h"
#include "platform/OpenWrites.h"
#include "platform/Twips.h"
#include "shared/FormUtilsShared.h"
#include <QApplication>

namespace {
// Empty until the program installs a callback; EnableMain does nothing until then.
std::function<void(bool)> g_enableMain;
void EnableMain(bool on) {
    if (g_enableMain)
        g_enableMain(on);
}
} // namespace

frmWinWait *frmWinWait::s_instance = nullptr;

frmWinWait::frmWinWait() {
    setObjectName(QStringLiteral("frmWinWait"));
    cmdCancel = MakeButton("cmdCancel", QStringLiteral("Cancel"), 2400, true);
    cmdCancel->setDefault(true);
    cmdRetry = MakeButton("cmdRetry", QStringLiteral("Retry"), 3000, false);
    connect(cmdCancel, &QPushButton::clicked, this, &frmWinWait::cmdCancel_Click);
    connect(cmdRetry, &QPushButton::clicked, this, &frmWinWait::cmdRetry_Click);
    FormUtilsShared::CenterForm(this);
}

frmWinWait *frmWinWait::Instance() {
    if (!s_instance)
        s_instance = new frmWinWait();
    return s_instance;
}

void frmWinWait::SetMainWindowEnabler(std::function<void(bool)> enable) {
    g_enableMain = std::move(enable);
}

void frmWinWait::ShowStatus(const QString &status) {
    lblStatus->setText(m_operation.isEmpty() ? status
                                             : m_operation + QStringLiteral("\r\n\r\n") + status);
}

void frmWinWait::Begin(const QString &operation, bool canCancel, bool canRetry) {
    m_operation = operation;
    m_cancel = false;
    m_retry = false;
    ShowStatus(QString());
    cmdCancel->setVisible(canCancel);
    cmdRetry->setVisible(canRetry);
    EnableMain(false);
    // A wait with nothing to answer leaves the keyboard where it is: keys
    // typed while the program works (a window opening) stay queued, in
    // order, for the window they are meant for, instead of reaching this
    // window, which the work closes.
    const bool answerable = Answerable();
    setAttribute(Qt::WA_ShowWithoutActivating, !answerable);
    // The two being equal means the flag is wrong for this wait. Changing a window flag hides a
    // visible window, so it is done only when needed and before show().
    if (windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) == answerable)
        setWindowFlag(Qt::WindowDoesNotAcceptFocus, !answerable);
    show();
    if (answerable)
        activateWindow();
    PaintNow();
    RunEvents();
}

void frmWinWait::UpdateStatus(const QString &status) {
    // A status without a running wait starts one, with no operation name and no buttons.
    if (!isVisible())
        Begin(QString(), false, false);
    ShowStatus(status);
    PaintNow();
    RunEvents();
}

bool frmWinWait::Answerable() const {
    // Uses isHidden() because isVisible() is false for a button whose window is not yet shown, and
    // Begin asks before show().
    return !cmdCancel->isHidden() || !cmdRetry->isHidden();
}

void frmWinWait::RunEvents() {
    OpenWrites::RunWindowEventsWhenFree(Answerable() ? QEventLoop::AllEvents
                                                     : QEventLoop::ExcludeUserInputEvents);
}

void frmWinWait::done() {
    hide();
    // Cleared at once, so the next Instance() builds a new window, while deleteLater keeps this
    // one alive for calls still running in it.
    if (s_instance == this)
        s_instance = nullptr;
    deleteLater();
    EnableMain(true);
}

void frmWinWait::cmdCancel_Click() {
    m_cancel = true;
    Paint(ColorFromBGR(0x0000FF), {cmdCancel, cmdRetry});
}

void frmWinWait::cmdRetry_Click() {
    m_retry = true;
    Paint(ColorFromBGR(0x00FFFF), {cmdCancel, cmdRetry});
}
