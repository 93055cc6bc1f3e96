// One step at a time in a window: while a step of a window waits, what the
// person does to that window (keys, access keys, shortcuts, menu keys,
// clicks) is refused and counted, never kept to act later on a window that
// has changed meanwhile; its timers and the commands it is asked to run
// meanwhile wait for the step to return; another window goes on as usual.
#include "Typist.h"
#include "platform/WindowSteps.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {
struct Window {
    std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
    QWidget *body = new QWidget(window.get());
    QLineEdit *box = new QLineEdit(body);
    QPushButton *button = new QPushButton(QStringLiteral("&Go"), body);
    QPushButton *greyed = new QPushButton(QStringLiteral("&Accept"), body);
    QComboBox *combo = new QComboBox(body);
    QMenu *menu = nullptr;
    QAction *save = new QAction(QStringLiteral("Save"), window.get());
    int clicks = 0, accepts = 0, saves = 0, menuItems = 0;
    Window() {
        auto *layout = new QVBoxLayout(body);
        layout->addWidget(box);
        layout->addWidget(button);
        layout->addWidget(greyed);
        layout->addWidget(combo);
        combo->addItems({QStringLiteral("one"), QStringLiteral("two")});
        window->setCentralWidget(body);
        menu = window->menuBar()->addMenu(QStringLiteral("&File"));
        QObject::connect(menu->addAction(QStringLiteral("&Open")), &QAction::triggered,
                         [this] { ++menuItems; });
        save->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
        window->addAction(save);
        QObject::connect(save, &QAction::triggered, [this] { ++saves; });
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        QObject::connect(greyed, &QPushButton::clicked, [this] { ++accepts; });
        greyed->setEnabled(false);
        window->show();
    }
};

// What the person does to a window, as the window system delivers it.
struct Input {
    const char *name;
    std::function<void(Window &)> give;
};

const Input inputs[] = {
    {"keys typed", [](Window &w) {
         w.box->setFocus();
         Typist::Text(QStringLiteral("abc"));
     }},
    {"a click", [](Window &w) { QTest::mouseClick(w.button, Qt::LeftButton); }},
    {"an access key", [](Window &) { Typist::Chord(Qt::AltModifier, u'G'); }},
    {"a window shortcut", [](Window &) { Typist::Chord(Qt::ControlModifier, u'S'); }},
    {"a menu key", [](Window &) { Typist::Chord(Qt::AltModifier, u'F'); }},
    {"the wheel on the list box",
     [](Window &w) {
         QWheelEvent wheel(QPointF(5, 5), w.combo->mapToGlobal(QPointF(5, 5)), QPoint(),
                           QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                           false);
         QSpontaneKeyEvent::setSpontaneous(&wheel);
         QApplication::sendEvent(w.combo, &wheel);
     }},
};

// Nothing of Input took effect on W.
void ExpectNothingTaken(const Window &w) {
    EXPECT_EQ(w.box->text(), "");
    EXPECT_EQ(w.clicks, 0);
    EXPECT_EQ(w.saves, 0);
    EXPECT_EQ(w.combo->currentIndex(), 0);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}
} // namespace

// Given while a step of the window waits, the input is refused and counted;
// once the step has returned nothing of it comes back, and the window takes
// the same input again as usual. Another window goes on meanwhile.
TEST(WindowStepsTest, InputToAWindowWhoseStepWaitsIsRefusedNotReplayed) {
    for (const Input &input : inputs) {
        SCOPED_TRACE(input.name);
        Window waiting;
        ASSERT_TRUE(Typist::Open(waiting.window.get(), waiting.box));
        const int before = WindowSteps::Refusals();
        {
            WindowSteps::Running step(waiting.window.get());
            const WindowSteps::Waiting wait;
            input.give(waiting);
            Typist::Settle();
            ExpectNothingTaken(waiting);
            EXPECT_GT(WindowSteps::Refusals(), before) << "refused and counted, so the wait can say so";
        }
        Typist::Settle();
        ExpectNothingTaken(waiting);
        // The same input after the step has returned goes through.
        input.give(waiting);
        EXPECT_TRUE(Typist::Until([&] {
            return waiting.box->text() == "abc" || waiting.clicks == 1 || waiting.saves == 1 ||
                   QApplication::activePopupWidget() == waiting.menu ||
                   waiting.combo->currentIndex() == 1;
        }));
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }
}

// A greyed button clicked during the wait, enabled by the time the step
// returns, does nothing: the click was never kept.
TEST(WindowStepsTest, AGreyedButtonClickedDuringTheWaitStaysUnclickedOnceEnabled) {
    Window w;
    ASSERT_TRUE(Typist::Open(w.window.get()));
    {
        WindowSteps::Running step(w.window.get());
        const WindowSteps::Waiting wait;
        QTest::mouseClick(w.greyed, Qt::LeftButton);
        Typist::Chord(Qt::AltModifier, u'A');
        Typist::Settle();
        w.greyed->setEnabled(true); // the step's own change, after its wait
    }
    Typist::Settle();
    EXPECT_EQ(w.accepts, 0);
}

// Another window goes on during the wait; the waiting window's timers (its
// own and a box's) tick once after the step, and a command it was asked to
// run meanwhile runs then, not inside the step.
TEST(WindowStepsTest, AnotherWindowGoesOnWhileTheWaitingWindowsTimersAndCommandsWait) {
    Window waiting, other;
    int ticks = 0, boxTicks = 0;
    QTimer tick(waiting.window.get());
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    struct TimedBox : QLineEdit {
        int *ticks = nullptr;
        using QLineEdit::QLineEdit;
        void timerEvent(QTimerEvent *) override { ++*ticks; }
    };
    auto *timed = new TimedBox(waiting.body);
    timed->ticks = &boxTicks;
    std::vector<QString> order;
    {
        WindowSteps::Running step(waiting.window.get());
        const WindowSteps::Waiting wait;
        tick.start();
        timed->startTimer(10);
        QTimer::singleShot(0, [&] {
            QTest::keyClicks(other.box, QStringLiteral("xyz"));
            QTest::mouseClick(other.button, Qt::LeftButton);
            // A command of the waiting window asked by another's event.
            ASSERT_TRUE(WindowSteps::StepWaits(waiting.box));
            WindowSteps::Later(waiting.window.get(), [&] { order.push_back("later"); });
            WindowSteps::WhenFree(waiting.box, [&] { order.push_back("deferred"); });
        });
        EXPECT_TRUE(Typist::Until([&] { return other.clicks == 1; })) << "another window goes on";
        EXPECT_EQ(other.box->text(), "xyz");
        Typist::Settle();
        EXPECT_EQ(ticks, 0);
        EXPECT_EQ(boxTicks, 0);
        // The step's own code is not another step.
        EXPECT_FALSE(WindowSteps::StepWaits(waiting.window.get()));
        for (const auto &command : step.TakeLater())
            command();
        EXPECT_EQ(order, (std::vector<QString>{"later", "deferred"}));
    }
    EXPECT_TRUE(Typist::Until([&] { return ticks > 0 && boxTicks > 0; }));
    EXPECT_FALSE(WindowSteps::StepWaits(waiting.window.get()));
}

// A popup of the waiting window (a menu opened from its menu bar, a combo
// box's list) is closed when the wait begins: it would take every key and
// click of the program and stand between the person and the wait. A popup
// of another window stays.
TEST(WindowStepsTest, APopupOfTheWaitingWindowIsClosedWhenTheWaitBegins) {
    Window waiting, other;
    const std::function<void(Window &)> opens[] = {
        [](Window &w) { w.menu->popup(w.window->mapToGlobal(QPoint(10, 10))); },
        [](Window &w) { w.combo->showPopup(); },
    };
    for (const auto &open : opens) {
        open(waiting);
        ASSERT_TRUE(Typist::Until([] { return QApplication::activePopupWidget() != nullptr; }));
        {
            WindowSteps::Running step(waiting.window.get());
            const WindowSteps::Waiting wait;
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            EXPECT_EQ(WindowSteps::WindowOf(waiting.menu), waiting.window.get());
        }
    }
    other.menu->popup(other.window->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(Typist::Until([&] { return QApplication::activePopupWidget() == other.menu; }));
    {
        WindowSteps::Running step(waiting.window.get());
        const WindowSteps::Waiting wait;
        EXPECT_EQ(QApplication::activePopupWidget(), other.menu);
    }
    other.menu->close();
}

// A step that never waited holds nothing: its window's input goes through
// while it runs events (a progress loop), as before.
TEST(WindowStepsTest, AStepThatDidNotWaitHoldsNothing) {
    Window w;
    const WindowSteps::Running step(w.window.get());
    QTimer::singleShot(0, [&] { QTest::keyClicks(w.box, QStringLiteral("ok")); });
    EXPECT_TRUE(Typist::Until([&] { return w.box->text() == "ok"; }));
}

// The waiting step's own question stands in front of the window that
// waits, even when the person has made another window active meanwhile; a
// step of another window run during the wait asks over its own window.
TEST(WindowStepsTest, AWaitingStepsQuestionBelongsToTheWindowThatWaits) {
    Window waiting, other;
    WindowSteps::Running step(waiting.window.get());
    const WindowSteps::Waiting wait;
    Typist::Activate(other.window.get());
    ASSERT_TRUE(Typist::Until([&] { return QApplication::activeWindow() == other.window.get(); }));
    EXPECT_EQ(WindowSteps::AskingWaitingWindow(), waiting.window.get());
    QWidget *askedInOthersStep = waiting.window.get();
    QTimer::singleShot(0, other.button,
                       [&] { askedInOthersStep = WindowSteps::AskingWaitingWindow(); });
    EXPECT_TRUE(Typist::Until([&] { return askedInOthersStep == nullptr; }));
}
