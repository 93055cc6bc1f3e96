#pragma once
// Keys as a user presses them: each goes through Qt Test to the widget that
// has the focus in the active window, as the window system delivers it
// (shortcuts and access keys first, then the focused control, then its
// parents), and the events it causes run before the next key.
#include <QApplication>
#include <QTest>
#include <QWidget>

namespace Typist {
// Shows the window, makes it the active one and gives Focus the focus.
inline bool Open(QWidget *window, QWidget *focus = nullptr) {
    window->show();
    window->activateWindow();
    const bool active = QTest::qWaitForWindowActive(window);
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    return active;
}

inline QWidget *Target() {
    QWidget *w = QApplication::focusWidget();
    return w ? w : QApplication::activeWindow();
}

inline void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    if (QWidget *w = Target())
        QTest::keyClick(w, key, mods);
    QCoreApplication::processEvents();
}

inline void Type(const QString &text) {
    for (QChar c : text) {
        if (QWidget *w = Target())
            QTest::keyClick(w, c.toLatin1());
        QCoreApplication::processEvents();
    }
}
} // namespace Typist
