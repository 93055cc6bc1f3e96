/*
 * Shows one shared status window during long work and lets the user cancel that work. Callers go
 * through WaitWindow, whose action number shows, hides, updates or cancels, or asks for a retry.
 * Cancelling interrupts nothing by itself: the click clears a continue flag, and the work learns
 * of it when it next asks. That flag and the hold flag live in KVTGlobals rather than in the
 * window, so they outlast it when it is unloaded and made again.
 */
#include "shared/WinWaitWin.h"
#include "platform/HeldCloses.h"
#include "platform/OpenWrites.h"
#include "platform/Twips.h"
#include "shared/FormUtilsShared.h"
#include "shared/SharedSubs.h"
#include "shared/SharedVars.h"
#include "shared/sFormUtils.h"
#include <QApplication>
#include <algorithm>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>

WaitWindowLook::WaitWindowLook(QWidget *parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::Tool);
    setModal(false);
    setAutoFillBackground(true);
    QFont f = font();
    f.setBold(true);
    f.setPointSizeF(8.25);
    setFont(f);
    Twips::SetWidth(this, 3795);
    Twips::SetHeight(this, 3600);
    lblHeading = new QLabel(QStringLiteral("One Moment Please . . ."), this);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    lblHeading->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblHeading->setAutoFillBackground(true);
    Twips::SetGeometry(lblHeading, 360, 240, 3120, 480);
    lblStatus = new QLabel(QStringLiteral("Waiting for Access"), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setTextFormat(Qt::PlainText); // names of files and tables, as they are
    lblStatus->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblStatus->setWordWrap(true);
    lblStatus->setAutoFillBackground(true);
    Twips::SetGeometry(lblStatus, 360, 960, 3120, 1200);
    // No buttons are passed because the subclass makes them after this constructor has run.
    Paint(ColorFromBGR(0x008080), {});
}

QPushButton *WaitWindowLook::MakeButton(const char *name, const QString &caption, int top,
                                        bool visible) {
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    Twips::SetGeometry(b, 1200, top, 1440, 360);
    // A button hidden here stays hidden when the window is shown, which is how Command1_Click
    // tells the two layouts apart.
    b->setVisible(visible);
    b->setAutoFillBackground(true);
    return b;
}

void WaitWindowLook::Paint(const QColor &color, std::initializer_list<QPushButton *> buttons) {
    sFormUtils::PaintBackground(this, color);
    sFormUtils::PaintBackground(lblHeading, color);
    sFormUtils::PaintBackground(lblStatus, color);
    for (QPushButton *b : buttons)
        sFormUtils::PaintBackground(b, color);
}

void WaitWindowLook::PaintNow() {
    if (!isVisible())
        return;
    // A window just shown is drawn only once the window system has mapped
    // it, a round trip away (through the window manager on X): until then,
    // half a second at most, the window system's events are let in and the
    // user's input is held back. Not while this thread holds a transaction
    // open: no event may run then, and the window shows at the next free
    // moment.
    if (QWindow *handle = windowHandle();
        handle && !handle->isExposed() && OpenWrites::InTransaction().isEmpty()) {
        // The timer also wakes the loop: WaitForMoreEvents sleeps until something arrives, and
        // without the timer it could sleep past the half second.
        QTimer deadline;
        deadline.setSingleShot(true);
        deadline.start(500);
        const HeldCloses::EventsRun run;
        while (isVisible() && !handle->isExposed() && deadline.isActive())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                            QEventLoop::WaitForMoreEvents);
    }
    // Paints at once; update() would only queue the painting for an event loop that may not run
    // soon.
    repaint();
}

void WaitWindowLook::FitStatus() {
    const int own = Twips::ToPixels(1200);
    const int needed = std::max(own, lblStatus->heightForWidth(lblStatus->width()));
    // Measured from the present height, so the label grows and never shrinks. With 80 pixels now
    // and 110 needed, the buttons move down 30 and the window gains 30; a later text needing 95
    // changes nothing.
    const int grow = needed - lblStatus->height();
    if (grow <= 0)
        return;
    lblStatus->resize(lblStatus->width(), needed);
    // Finds hidden buttons too, so the second one keeps its distance below the first when it
    // appears.
    for (QPushButton *b : findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
        b->move(b->x(), b->y() + grow);
    resize(width(), height() + grow);
}

// The base reject is not called, since it would hide the dialog; what happens to the window is
// left to the subclass.
void WaitWindowLook::reject() {
    CancelPressed();
}

// --- WinWaitWin -------------------------------------------------------------

WinWaitWin *WinWaitWin::s_instance = nullptr;

WinWaitWin::WinWaitWin() {
    setObjectName(QStringLiteral("WinWaitWin"));
    Command1_0 = MakeButton("Command1_0", QStringLiteral("Cancel"), 2400, true);
    Command1_0->setDefault(true);
    Command1_1 = MakeButton("Command1_1", QStringLiteral("Cancel"), 3000, false);
    connect(Command1_0, &QPushButton::clicked, this, [this] { Command1_Click(0); });
    connect(Command1_1, &QPushButton::clicked, this, [this] { Command1_Click(1); });
}

WinWaitWin *WinWaitWin::Instance(bool load) {
    if (!s_instance && load) {
        s_instance = new WinWaitWin();
        FormUtilsShared::CenterForm(s_instance);
    }
    return s_instance;
}

// The pointer is cleared first, so an Instance call from here on makes a new window. Deletion is
// deferred because the call can come from a click on one of the window's own buttons, which must
// outlive its signal.
void WinWaitWin::Unload() {
    if (!s_instance)
        return;
    WinWaitWin *w = s_instance;
    s_instance = nullptr;
    w->hide();
    w->deleteLater();
}

void WinWaitWin::Command1_Click(int) {
    if (Command1_1->isVisible()) { // the retry layout: either button ends it
        done(QDialog::Accepted);
        Unload();
        return;
    }
    // Action 4 takes result as input: false here becomes the continue flag, and the window stays
    // up until the work ends it.
    int16_t action = 4;
    bool result = false;
    FormUtilsShared::WaitWindow(action, QString(), result);
}

// --- the operation that drives it -------------------------------------------

namespace FormUtilsShared {

// Both action and result are references: an action above 4 comes back reduced by 4, and result is
// written only by actions 1 to 3.
void WaitWindow(int16_t &action, const QString &text, bool &result) {
    bool &continueFlag = KVTGlobals::WaitWindowFlags[0];
    bool &holdFlag = KVTGlobals::WaitWindowFlags[1];
    // Tested before the hold is set or released, so 5 and 6 pass even while it is on. After a 5,
    // plain shows and hides from nested work return here with result untouched, until a 6 releases
    // the hold and closes the window.
    if ((action == 1 || action == 2) && holdFlag)
        return;
    if (action == 5)
        holdFlag = true;
    if (action == 6)
        holdFlag = false;
    // 5 becomes 1, 6 becomes 2 and 7 becomes 3; the retry case below is reached by passing 10.
    if (action > 4)
        action = static_cast<int16_t>(action - 4);

    switch (action) {
    case 1: {
        WinWaitWin *w = WinWaitWin::Instance();
        w->lblStatus->setText(text);
        w->FitStatus();
        if (w->isVisible())
            w->activateWindow();
        else
            w->show();
        // A new show forgets an earlier cancel.
        continueFlag = true;
        result = continueFlag;
        w->PaintNow();
        OpenWrites::RunWindowEventsWhenFree();
        break;
    }
    case 2:
        if (WinWaitWin *w = WinWaitWin::Instance(false))
            w->hide();
        result = continueFlag;
        WinWaitWin::Unload();
        break;
    case 3: {
        // An empty text keeps the status shown and creates no window, so a caller can ask for the
        // flag alone.
        if (!text.isEmpty()) {
            WinWaitWin::Instance()->lblStatus->setText(text);
            WinWaitWin::Instance()->FitStatus();
        }
        if (WinWaitWin *w = WinWaitWin::Instance(false))
            w->PaintNow();
        // Read before the waiting events run, so a Cancel click handled by the next line is
        // reported by the following call.
        result = continueFlag;
        OpenWrites::RunWindowEventsWhenFree();
        break;
    }
    case 4: {
        continueFlag = result;
        WinWaitWin *w = WinWaitWin::Instance();
        w->Paint(ColorFromBGR(0x0000FF), {w->Command1_0});
        break;
    }
    case 6: {
        WinWaitWin *w = WinWaitWin::Instance();
        // Qt applies a change of modality only to a hidden window, so it is hidden before setModal
        // and shown again by exec.
        w->hide();
        w->lblStatus->setText(text);
        w->Command1_0->setText(QStringLiteral("Retry"));
        w->Command1_1->setVisible(true);
        SharedSubs::PlayAlertPattern(2, 6, 0);
        w->setModal(true);
        // Blocks until a button or Esc reaches Command1_Click, which unloads the window; w must
        // not be used after this.
        w->exec();
        break;
    }
    default:
        break;
    }
}

void ShowWaitWindow(const QString &text) {
    int16_t action = 1;
    bool result = false;
    WaitWindow(action, text, result);
}

void UpdateWaitWindow(const QString &text) {
    int16_t action = 3;
    bool result = false;
    WaitWindow(action, text, result);
}

// Bypasses WaitWindow, so it closes the window even under a hold and leaves both flags as they
// were.
void CloseWaitWindow() {
    WinWaitWin::Unload();
}

void CheckWaitCancel(bool &cancelled) {
    int16_t action = 3;
    bool goOn = false;
    WaitWindow(action, QString(), goOn);
    // Only ever sets cancelled, so a caller may pass the same variable through many checks without
    // losing an earlier cancel.
    if (!goOn)
        cancelled = true;
}

} // namespace FormUtilsShared
