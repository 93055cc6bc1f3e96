#pragma once
// What keeps a test on the real display within its limit, pass or fail.
//
// The program's waits go on for as long as a file stays held or a question
// stays unanswered, and when the person's click or key starts the step that
// waits, they run below the test's own wait: the test's code gets control
// back only once they return. So the limit is kept by a timer that belongs
// to no window, which ticks inside any loop the program runs (a wait's, a
// question's, a modal box's). Once the limit has passed, the test fails, and
// at every tick until the test ends the files it holds are let go and what
// is still asked is answered: the waiting step's question with No, a modal
// box with its escape button; so every wait returns and the test ends.
//
// And windows stand where the window manager cannot put one over the place
// the person clicks: each window is placed against one edge of the screen
// and waited for there, and a click aims at a point where the window system
// shows the window aimed at.
#include "HeldElsewhere.h"
#include "platform/Dialogs.h"
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

class RealDisplayLimit {
  public:
    // Within the time the run on the real display is given (240 s), with
    // room to end after it.
    explicit RealDisplayLimit(int LimitMs = 150000) : m_limitMs(LimitMs) {
        m_since.start();
        m_tick.setInterval(50);
        QObject::connect(&m_tick, &QTimer::timeout, [this] { Tick(); });
        m_tick.start();
    }
    RealDisplayLimit(const RealDisplayLimit &) = delete;
    RealDisplayLimit &operator=(const RealDisplayLimit &) = delete;

    // A file the test holds (or will hold): let go once the limit has passed.
    void Holds(std::optional<HeldElsewhere> &Held) { m_held.push_back(&Held); }

    bool Reached() const { return m_reached; }

  private:
    void Tick() {
        if (!m_reached && m_since.elapsed() < m_limitMs)
            return;
        if (!m_reached)
            ADD_FAILURE() << "the test reached its limit of " << m_limitMs / 1000
                          << " s: what it holds is let go and what is asked answered";
        m_reached = true;
        for (std::optional<HeldElsewhere> *held : m_held)
            if (held->has_value())
                (*held)->LetGo();
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        if (QMessageBox *question = Dialogs::ShownWaitingStepsQuestion()) {
            QAbstractButton *no = question->button(QMessageBox::No);
            (no ? no : question->buttons().constLast())->click();
        } else if (QWidget *modal = QApplication::activeModalWidget()) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (box && box->escapeButton())
                box->escapeButton()->click();
            else if (box && !box->buttons().isEmpty())
                box->buttons().constLast()->click();
            else if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        }
    }

    int m_limitMs;
    bool m_reached = false;
    QElapsedTimer m_since;
    QTimer m_tick;
    std::vector<std::optional<HeldElsewhere> *> m_held;
};

namespace RealDisplayPlace {

// Places Window's frame against the left (Left) or right edge of the
// screen's available area, at its top, and waits until the window manager
// shows it there; false when it never did.
inline bool AtEdge(QWidget *Window, bool Left) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 20000) {
        const QRect area = Window->screen()->availableGeometry();
        const QRect frame = Window->windowHandle() ? Window->windowHandle()->frameGeometry()
                                                   : Window->frameGeometry();
        const QPoint corner(Left ? area.left() : area.right() + 1 - frame.width(), area.top());
        if (Window->isVisible() && frame.topLeft() == corner && frame != Window->geometry())
            return true;
        if (Window->isVisible() && frame.topLeft() != corner)
            Window->move(Window->pos() + corner - frame.topLeft());
        QTest::qWait(100);
    }
    return false;
}

// A point of the screen where the window system shows Target (or a child of
// it), not covered by another window; a null point for none.
inline QPoint ShownPoint(const QWidget *Target) {
    const QRect inside = Target->rect().adjusted(2, 2, -2, -2);
    for (int y = 1; y < 8; ++y)
        for (int x = 7; x > 0; --x) {
            const QPoint local(inside.left() + inside.width() * x / 8,
                               inside.top() + inside.height() * y / 8);
            const QPoint global = Target->mapToGlobal(local);
            const QWidget *at = QApplication::widgetAt(global);
            if (QApplication::topLevelAt(global) == Target->window() && at &&
                (at == Target || Target->isAncestorOf(at)))
                return global;
        }
    return {};
}
} // namespace RealDisplayPlace
