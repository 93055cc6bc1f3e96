#pragma once
// A modal box of another window left up a while: a message box as the
// program's dialogs service shows it, from a step of a window of its own,
// its own loop running the program's events until the person answers it.
// The test's scripted dialogs stay in place for every other box.
#include "Typist.h"
#include "platform/Dialogs.h"
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace ModalBox {
// Shows the box, runs OnceUp once it is up (what comes due behind it), and
// leaves it up until Seen holds, or until AtMostMs have passed since it
// showed; then the person answers it. True when Seen held while the box was
// up.
inline bool SeenWhileUp(const std::function<void()> &OnceUp, const std::function<bool()> &Seen,
                        int AtMostMs = 20000) {
    QWidget other;
    other.setObjectName(QStringLiteral("AnotherWindow"));
    other.show();
    bool seen = false, answered = false;
    QElapsedTimer up;
    // Of no window: it goes on inside the box, as the person does.
    QTimer person;
    person.setInterval(20);
    QObject::connect(&person, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box->buttons().isEmpty())
            return;
        if (!up.isValid()) {
            up.start();
            OnceUp();
            return;
        }
        seen = Seen();
        if (seen || up.elapsed() > AtMostMs)
            box->buttons().first()->click();
    });
    person.start();
    QMetaObject::invokeMethod(
        &other,
        [&] {
            QtDialogs().MsgBox(QStringLiteral("The job was saved."), Msg::OKOnly | Msg::Information,
                               QStringLiteral("Quorvane"));
            answered = true;
        },
        Qt::QueuedConnection);
    EXPECT_TRUE(Typist::Until([&] { return answered; }, AtMostMs + 20000))
        << "the box was never answered";
    return seen;
}
} // namespace ModalBox
