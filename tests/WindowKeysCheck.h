#pragma once
// The keyboard checks every window of the program passes, walked over the
// same table of openers as the layout check (tests/app/WindowLayoutTest.cpp):
//
// - AccessKeyProblems: with the focus in a box of the window, each shown
//   button's Alt key reaches that button (and nothing else), a disabled
//   button's Alt key and an Alt key no control marks do nothing, and no
//   Alt key types its letter into the box.
// - TabOrderProblems: Tab goes down a column of like controls (same left
//   edge and width) before it leaves it, and never comes back into a frame
//   it has left.
//
// Each fault is named as "Window: control: what".
#include "Typist.h"
#include "WindowLayout.h"
#include <QAbstractButton>
#include <QGroupBox>
#include <QKeySequence>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>

namespace WindowKeysCheck {

namespace Detail {
using WindowLayout::Detail::InsideControl;
using WindowLayout::Detail::IsControl;
using WindowLayout::Detail::Name;

// A box the user types into, its text read as it shows.
inline bool IsTypingBox(QWidget *w) {
    if (auto *l = qobject_cast<QLineEdit *>(w))
        return !l->isReadOnly();
    if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        return !p->isReadOnly();
    if (auto *t = qobject_cast<QTextEdit *>(w))
        return !t->isReadOnly();
    return false;
}
inline QString TextOf(QWidget *w) {
    if (auto *l = qobject_cast<QLineEdit *>(w))
        return l->text();
    if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        return p->toPlainText();
    if (auto *t = qobject_cast<QTextEdit *>(w))
        return t->toPlainText();
    return {};
}

inline bool Usable(QWidget *w, QWidget *window) {
    return w->window() == window && w->isVisibleTo(window) && w->isEnabled();
}

// Swallows the access-key event of one button and counts it, so that the
// check presses nothing.
class ShortcutCatcher : public QObject {
  public:
    int caught = 0;
    bool ambiguous = false;

  protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() != QEvent::Shortcut)
            return false;
        ++caught;
        ambiguous = ambiguous || static_cast<QShortcutEvent *>(event)->isAmbiguous();
        return true;
    }
};

inline int KeyOf(const QString &caption) {
    const QKeySequence seq = QKeySequence::mnemonic(caption);
    return seq.isEmpty() ? 0 : seq[0].key();
}
} // namespace Detail

inline QStringList AccessKeyProblems(const QString &name, QWidget *window) {
    using namespace Detail;
    QStringList out;
    if (!Typist::Open(window)) {
        out << name + ": the window never became active";
        return out;
    }
    // The box the window gave the focus, else its first box.
    QWidget *box = QApplication::focusWidget();
    if (!box || !IsTypingBox(box) || box->window() != window) {
        box = nullptr;
        for (QWidget *w : window->findChildren<QWidget *>())
            if (IsTypingBox(w) && Usable(w, window) && (w->focusPolicy() & Qt::TabFocus)) {
                box = w;
                break;
            }
    }
    QList<QPointer<QAbstractButton>> buttons;
    QSet<int> marked;
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (const int key = KeyOf(b->text());
            key && b->window() == window && b->isVisibleTo(window)) {
            buttons << b;
            marked << key;
        }
    for (QWidget *w : window->findChildren<QWidget *>())
        if (auto *l = qobject_cast<QLabel *>(w))
            marked << KeyOf(l->text());
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            marked << KeyOf(g->title());
        else if (auto *bar = qobject_cast<QMenuBar *>(w))
            for (const QAction *a : bar->actions())
                marked << KeyOf(a->text());
        else if (auto *tabs = qobject_cast<QTabBar *>(w))
            for (int i = 0; i < tabs->count(); ++i)
                marked << KeyOf(tabs->tabText(i));

    // Presses Alt+Key on the focused widget; the fault, if any.
    auto press = [&](int key, QAbstractButton *button) -> QString {
        if (box) {
            box->setFocus(Qt::OtherFocusReason);
            QCoreApplication::processEvents();
        }
        QWidget *focused = QApplication::focusWidget();
        if (!focused || focused->window() != window)
            focused = window;
        const QString before = box ? TextOf(box) : QString();
        ShortcutCatcher catcher;
        if (button)
            button->installEventFilter(&catcher);
        QTest::keyClick(focused, Qt::Key(key), Qt::AltModifier);
        QCoreApplication::processEvents();
        if (button)
            button->removeEventFilter(&catcher);
        const QString letter = QKeySequence(key).toString();
        if (box && TextOf(box) != before)
            return QString("Alt+%1 typed into %2 (\"%3\")").arg(letter, Name(box), TextOf(box));
        if (button && button->isEnabled() && (catcher.caught == 0 || catcher.ambiguous))
            return QString("Alt+%1 does not press %2%3")
                .arg(letter, Name(button), catcher.ambiguous ? " (another control has it)" : "");
        if (button && !button->isEnabled() && catcher.caught)
            return QString("Alt+%1 reaches %2, which is disabled").arg(letter, Name(button));
        return {};
    };
    for (const QPointer<QAbstractButton> &b : buttons)
        if (b)
            if (const QString fault = press(KeyOf(b->text()), b); !fault.isEmpty())
                out << name + ": " + fault;
    for (int key = Qt::Key_A; key <= Qt::Key_Z; ++key)
        if (!marked.contains(key)) {
            if (const QString fault = press(key, nullptr); !fault.isEmpty())
                out << name + ": " + fault;
            break;
        }
    return out;
}

inline QStringList TabOrderProblems(const QString &name, QWidget *window) {
    using namespace Detail;
    QStringList out;
    // The controls Tab stops at, in the order it stops.
    QList<QWidget *> stops;
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        QWidget *control = w;
        while (control->focusProxy())
            control = control->focusProxy();
        if ((control->focusPolicy() & Qt::TabFocus) && Usable(control, window) &&
            IsControl(control) && !InsideControl(control, window) && !stops.contains(control))
            stops << control;
    }
    // The child of Container that holds W (W itself when it is one).
    auto unitIn = [](QWidget *container, QWidget *w) {
        while (w->parentWidget() != container)
            w = w->parentWidget();
        return w;
    };
    auto commonContainer = [&](QWidget *a, QWidget *b) {
        QWidget *c = a->parentWidget();
        while (!c->isAncestorOf(b))
            c = c->parentWidget();
        return c;
    };
    const int slack = 4;
    auto sameColumn = [&](const QRect &a, const QRect &c) {
        return std::abs(a.left() - c.left()) <= slack && std::abs(a.width() - c.width()) <= slack;
    };
    auto holdsStop = [&](QWidget *unit) {
        return std::any_of(stops.begin(), stops.end(),
                           [&](QWidget *s) { return s == unit || unit->isAncestorOf(s); });
    };
    QSet<QWidget *> visited; // controls and frames Tab has stopped in
    QSet<QWidget *> left;    // frames Tab has left
    for (int i = 0; i + 1 < stops.size(); ++i) {
        QWidget *a = stops[i], *b = stops[i + 1];
        for (QWidget *p = a; p != window; p = p->parentWidget())
            visited << p;
        QWidget *container = commonContainer(a, b);
        for (QWidget *p = a->parentWidget(); p != container; p = p->parentWidget())
            left << p;
        for (QWidget *p = b->parentWidget(); p && p != window; p = p->parentWidget())
            if (left.contains(p)) {
                out << QString("%1: Tab from %2 comes back into %3, which it had left")
                           .arg(name, Name(a), Name(p));
                break;
            }
        // The nearest control or frame right under A: Tab goes there first
        // when it stands in A's column (same left edge and width), unless Tab
        // goes along A's row.
        QWidget *ua = unitIn(container, a), *ub = unitIn(container, b);
        const QRect ra = ua->geometry();
        QWidget *under = nullptr;
        for (QWidget *c : container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            const QRect rc = c->geometry();
            if (c == ua || !c->isVisibleTo(window) || rc.top() < ra.bottom() - slack ||
                rc.right() < ra.left() || rc.left() > ra.right() || !holdsStop(c))
                continue;
            if (!under || rc.top() < under->geometry().top())
                under = c;
        }
        // Tab across a row (the next control stands beside A) or on to the
        // next row (it stands below A) reads as the window shows it too.
        const bool besideA = (std::abs(ub->geometry().top() - ra.top()) <= slack &&
                              ub->geometry().left() > ra.left()) ||
                             ub->geometry().top() >= ra.bottom() - slack;
        if (under && under != ub && !besideA && !visited.contains(under) &&
            sameColumn(ra, under->geometry()))
            out << QString("%1: Tab from %2 goes to %3 and skips %4 under it")
                       .arg(name, Name(a), Name(b), Name(under));
    }
    return out;
}

} // namespace WindowKeysCheck
