#include "webstatus/frmWSPStatus.h"
#include "platform/Twips.h"
#include "shared/GivenUpStep.h"
#include "shared/sFormUtils.h"
#include "webstatus/WSPShell.h"
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

namespace {
QPointer<frmWSPStatus> &TheAlert() {
    static QPointer<frmWSPStatus> alert;
    return alert;
}
} // namespace

// A title bar without a close box or system menu: the alert is answered
// with its buttons. A window manager that draws a close box anyway (openbox
// keeps one on every titled window) gets nothing from it: see closeEvent.
frmWSPStatus::frmWSPStatus(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint) {
    setObjectName("frmWSPStatus");
    setWindowTitle("Web Services Pack Status");
    Twips::MakeRoomForCaption(this);
    setAttribute(Qt::WA_DeleteOnClose);
    // The minute check opens it while someone may be typing elsewhere: it
    // shows on top but leaves the keyboard there, so no typed key (a Space
    // on its first button) reaches it until the person goes to it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(Twips::ToPixels(3585), Twips::ToPixels(2670));
    lblStatus = new QLabel("Status", this);
    lblStatus->setObjectName("lblStatus");
    lblStatus->setWordWrap(true);
    lblStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Twips::SetGeometry(lblStatus, 240, 240, 3015, 1095);
    const char *captions[] = {"Okay - I'll fix it or tell someone!", "Don't alert me!"};
    for (int i = 0; i < 2; ++i) {
        auto *b = new QPushButton(QString::fromUtf8(captions[i]), this);
        b->setObjectName("Command1_" + QString::number(i));
        Twips::SetGeometry(b, 345, i == 0 ? 1680 : 2160, 2895, 375);
        connect(b, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        Command1.push_back(b);
    }
    MakeRoomForText();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

frmWSPStatus::~frmWSPStatus() {
    if (TheAlert() == this)
        TheAlert() = nullptr;
}

frmWSPStatus *frmWSPStatus::Current() {
    return TheAlert();
}

void frmWSPStatus::ShowAlert(const QString &text) {
    // The new alert is shown once a step of the alert that waits has
    // returned (or in a new alert, should that step have closed it).
    if (GivenUpStep::OpensAfterWaitingStep(TheAlert(), [text] { ShowAlert(text); }))
        return;
    if (!TheAlert())
        TheAlert() = new frmWSPStatus;
    TheAlert()->lblStatus->setText(text);
    TheAlert()->MakeRoomForText();
    TheAlert()->show();
    TheAlert()->raise();
}

void frmWSPStatus::MakeRoomForText() {
    // The message's wrapped lines all show, the buttons below them; buttons
    // as wide as their text widen the window.
    const int textHeight =
        std::max(Twips::ToPixels(1095), lblStatus->heightForWidth(lblStatus->width()));
    lblStatus->resize(lblStatus->width(), textHeight);
    const int gap = Twips::ToPixels(1680 - 1335);
    Command1[0]->move(Command1[0]->x(), lblStatus->geometry().bottom() + 1 + gap);
    Command1[1]->move(Command1[1]->x(), Command1[0]->y() + Twips::ToPixels(480));
    sFormUtils::GrowToHoldControls(this, 135, {Command1[0], Command1[1]});
}

void frmWSPStatus::closeEvent(QCloseEvent *e) {
    if (e->spontaneous()) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void frmWSPStatus::Command1_Click(int Index) {
    switch (Index) {
    case 0:
        close();
        break;
    case 1:
        if (WSPShell::SuppressWspAlerts)
            WSPShell::SuppressWspAlerts();
        close();
        break;
    default:
        break;
    }
}
