#pragma once
// Keys as a typist gives them: each press and release goes the way the
// window system delivers it (shortcuts and mnemonics first, then the focus
// widget of the window that has the focus), and between keys only the
// events already posted run, so no timer of the program gets its interval
// in between: the keys come as fast as a typist's.
#include "platform/Grid.h"
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <functional>

// The window system's key path, qt_handleKeyEvent, comes with <QTest>; it
// delivers each key at once. Its queue, where keys wait until the program
// runs its events, is Qt's window-system interface (exported by QtGui, as
// QTest uses it, without a public header); so is the close a window manager
// asks for.
class Q_GUI_EXPORT QWindowSystemInterface {
  public:
    struct SynchronousDelivery {};
    struct AsynchronousDelivery {};
    template <typename Delivery>
    static bool handleKeyEvent(QWindow *window, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                               const QString &text = QString(), bool autorep = false,
                               ushort count = 1);
    template <typename Delivery> static bool handleCloseEvent(QWindow *window);
};

namespace Typist {

// Shows and activates a window as the window manager does when it opens.
inline void Activate(QWidget *w) {
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    QCoreApplication::processEvents();
}

inline QWindow *Target() {
    if (QWidget *w = QApplication::activeWindow())
        return w->windowHandle();
    return QGuiApplication::focusWindow();
}

// The key and the modifiers that type a printable character.
inline int KeyOf(QChar ch) { return ch.toUpper().unicode(); }
inline Qt::KeyboardModifiers ModifiersOf(QChar ch) {
    return ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
}

// One key; without a window that has the focus the key goes nowhere.
inline void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                const QString &text = QString()) {
    if (QWindow *w = Target()) {
        qt_handleKeyEvent(w, QEvent::KeyPress, key, modifiers, text);
        if (QWindow *still = Target())
            qt_handleKeyEvent(still, QEvent::KeyRelease, key, modifiers, text);
    }
    QCoreApplication::processEvents();
}

// Keys typed while the program is busy (a window opening): the window system
// holds them, addressed to the window that has the focus as they are typed,
// until the program next runs its events.
inline void TypeAhead(int key, Qt::KeyboardModifiers modifiers, const QString &text = QString()) {
    if (QWindow *w = Target())
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
                w, type, key, modifiers, text);
}
inline void TypeAhead(const QString &text) {
    for (QChar ch : text)
        TypeAhead(KeyOf(ch), ModifiersOf(ch), QString(ch));
}

// "Alt+A" and the like: the letter with the modifier.
inline void Chord(Qt::KeyboardModifiers modifiers, QChar letter) {
    Key(Qt::Key_A + (letter.toUpper().unicode() - u'A'), modifiers, QString(letter.toLower()));
}

// Printable text, one key per character.
inline void Text(const QString &text) {
    for (QChar ch : text)
        Key(KeyOf(ch), ModifiersOf(ch), QString(ch));
}

// Printable text typed at Window: the window system gives each key to it,
// as a window manager does to the window typed in when the program shows
// another by itself without activating it (the offscreen platform makes
// every window shown active).
inline void TextAt(QWidget *window, const QString &text) {
    for (QChar ch : text) {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            qt_handleKeyEvent(window->windowHandle(), type, KeyOf(ch), ModifiersOf(ch),
                              QString(ch));
        QCoreApplication::processEvents();
    }
}

// After the last key: lets whatever the keys might start run for a fixed
// time (a mnemonic clicks its button a tenth of a second after
// Alt+letter). Only for a test that checks that the keys did nothing; one
// that checks what they did waits for it (Until).
inline void Settle(int ms = 200) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// After the last key: waits, with the program's events running, until Done
// says what the keys started has finished, for as long as a busy machine
// may take (AtMostMs); false when it never did. A test that checks what the
// keys did waits for that result, never for a fixed time.
inline bool Until(const std::function<bool()> &Done, int AtMostMs = 20000) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (Done())
            return true;
        if (clock.elapsed() > AtMostMs)
            return false;
        QTest::qWait(10);
    }
}

inline void Enter() { Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); }

// The window manager's close of a window (its close box, Alt+F4 where the
// manager takes it): delivered as the window system delivers it, through the
// window's native window to the widget. True when the window let it close.
inline bool WindowManagerClose(QWidget *window) {
    return QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
        window->windowHandle());
}

// Text put on the clipboard and pasted into Box with Ctrl+V.
inline void Paste(QWidget *box, const QString &text) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}
inline void Backspace() { Key(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b")); }

// Shows the window, makes it the active one and gives Focus the focus;
// false when the window never became active.
inline bool Open(QWidget *window, QWidget *focus = nullptr) {
    Activate(window);
    const bool active = QTest::qWaitForWindowActive(window);
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    return active;
}

// A named key (Return, Tab, F4, arrows) with the text it types, if any.
inline void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const char ascii = QTest::keyToAscii(key);
    Key(key, mods, ascii ? QString(QChar::fromLatin1(ascii)) : QString());
}

inline void Type(const QString &text) { Text(text); }

// Types into a grid's cell as a user does: the cell's editor opened, its
// text replaced by Text, Enter; the keys go to the editor itself. False
// when the cell opened no editor.
inline bool IntoCell(Grid *grid, int row, int col, const QString &text) {
    grid->SetRow(row);
    grid->SetCol(col);
    if (!grid->EditCell())
        return false;
    auto *line = grid->findChild<QLineEdit *>();
    if (!line)
        return false;
    line->selectAll();
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the closed editor
    return true;
}

// Clicks Button from the event loop, as the person's click arrives there,
// so that a step it starts may wait below the test's own code; Done is set
// once that step has returned.
inline void ClickFromTheLoop(QAbstractButton *button, bool &done) {
    QMetaObject::invokeMethod(
        button,
        [button, &done] {
            QTest::mouseClick(button, Qt::LeftButton);
            done = true;
        },
        Qt::QueuedConnection);
}
} // namespace Typist
