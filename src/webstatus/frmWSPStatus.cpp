#include "webstatus/frmWSPStatus.h"
#include "platform/Twips.h"
#include "shared/sFormUtils.h"
#include "webstatus/WSPShell.h"
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace {
QPointer<frmWSPStatus> &TheAlert() {
    static QPointer<frmWSPStatus> alert;
    return alert;
}
} // namespace

frmWSPStatus::frmWSPStatus(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("frmWSPStatus");
    setWindowTitle("Web Services Pack Status");
    setAttribute(Qt::WA_DeleteOnClose);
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
    // Buttons as wide as their text keep the window's margin beside them.
    sFormUtils::GrowToHoldControls(this, 345, {Command1[0], Command1[1]});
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
    if (!TheAlert())
        TheAlert() = new frmWSPStatus;
    TheAlert()->lblStatus->setText(text);
    TheAlert()->show();
    TheAlert()->raise();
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
