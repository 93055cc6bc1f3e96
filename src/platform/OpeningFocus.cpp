#include "platform/OpeningFocus.h"
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace OpeningFocus {

namespace {
bool TakesFocusWhenOpened(const QWidget *w) {
    if (!w->isWindow() || w->testAttribute(Qt::WA_ShowWithoutActivating) ||
        (w->windowFlags() & Qt::WindowDoesNotAcceptFocus))
        return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

// True when nothing keeps the focus from Window: no other modal box is up.
bool MayTakeFocus(const QWidget *window) {
    const QWidget *modal = QApplication::activeModalWidget();
    return !modal || modal == window;
}

// The window opened last and the one it was opened from, until the user
// presses a key or a mouse button.
struct Opening {
    QPointer<QWidget> opened;
    QPointer<QWidget> from;
};
Opening &Last() {
    static Opening last;
    return last;
}
} // namespace

void Note(QObject *receiver, QEvent *event) {
    Opening &last = Last();
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
        // The user chooses the window from now on.
        if (event->spontaneous())
            last = {};
        return;
    case QEvent::WindowActivate:
        // The window it was opened from is given the focus back without the
        // user asking: the opened window takes it again once this is done.
        // (With no window open before it, whichever gets it back.)
        if (last.opened && last.opened->isVisible() && receiver != last.opened &&
            (receiver == last.from || !last.from)) {
            QPointer<QWidget> opened = last.opened;
            last = {};
            QMetaObject::invokeMethod(
                opened,
                [opened] {
                    if (opened->isVisible() && MayTakeFocus(opened)) {
                        opened->raise();
                        opened->activateWindow();
                    }
                },
                Qt::QueuedConnection);
        }
        return;
    case QEvent::Show:
        break;
    default:
        return;
    }
    if (event->spontaneous() || !receiver->isWidgetType())
        return;
    auto *window = static_cast<QWidget *>(receiver);
    if (!TakesFocusWhenOpened(window) || QApplication::activeWindow() == window)
        return;
    // A box that has just closed may still count as active: it is not where
    // the focus goes back to.
    QWidget *from = QApplication::activeWindow();
    last = {window, from && from->isVisible() ? from : nullptr};
    if (MayTakeFocus(window))
        window->activateWindow();
}

} // namespace OpeningFocus
