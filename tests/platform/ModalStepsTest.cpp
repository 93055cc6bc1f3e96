// What may start inside another loop of the window thread. A window's own
// timer starts no step inside a modal window it did not open: its tick
// waits for the modal window to close, unless it is marked to go on there
// (its step asks nothing and waits on nothing). While a step waits, another window's
// step that asks starts no modal loop over it: a message that only tells
// shows by itself, a question is not asked and the step is given up, named
// for the file the wait is for. The waiting step's own question is answered
// by the buttons' own keys, never by letters typed ahead.
#include "Typist.h"
#include "platform/DataError.h"
#include "platform/Dialogs.h"
#include "platform/WindowSteps.h"
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {
struct Window {
    std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
    QLineEdit *box = new QLineEdit(window.get());
    Window() {
        window->setCentralWidget(box);
        window->show();
    }
};

// Runs Step as a step of W's own (an event delivered to W's window), and
// waits until it has returned.
bool RunAsStepOf(QWidget *w, const std::function<void()> &step) {
    bool returned = false;
    QMetaObject::invokeMethod(
        w,
        [&] {
            step();
            returned = true;
        },
        Qt::QueuedConnection);
    return Typist::Until([&] { return returned; });
}

} // namespace

TEST(ModalStepsTest, AWindowsTimerTicksOnlyOnceAModalWindowItDidNotOpenHasClosed) {
    Window w;
    int windowTicks = 0;
    QTimer refresh(w.window.get());
    refresh.setInterval(5);
    QObject::connect(&refresh, &QTimer::timeout, [&] { ++windowTicks; });
    refresh.start();
    ASSERT_TRUE(Typist::Until([&] { return windowTicks > 0; }));

    QDialog modal;
    int ticksWhileOpen = -1;
    // The modal window's own timer goes on: a step of the modal window.
    QTimer own(&modal);
    own.setInterval(5);
    int ownTicks = 0;
    QObject::connect(&own, &QTimer::timeout, [&] {
        if (++ownTicks == 1)
            windowTicks = 0;
        if (ownTicks == 20) {
            ticksWhileOpen = windowTicks;
            modal.accept();
        }
    });
    own.start();
    modal.exec();
    EXPECT_EQ(ownTicks, 20);
    EXPECT_EQ(ticksWhileOpen, 0) << "the window's timer ticked inside the modal loop";
    EXPECT_TRUE(Typist::Until([&] { return windowTicks > 0; }))
        << "the window's timer did not tick again after the modal window closed";
}

// A timer whose ticks go on behind modal windows (a refresh that reads off
// the window thread, or tries once and asks nothing) ticks inside a modal
// window its window did not open, each tick a timer's step that asks nobody.
TEST(ModalStepsTest, AWindowsTimerMarkedToGoOnTicksInsideAModalWindowItDidNotOpen) {
    Window w;
    QTimer refresh(w.window.get());
    refresh.setInterval(5);
    WindowSteps::TicksBehindModalWindows(&refresh);
    int ticksWhileOpen = 0, timersSteps = 0;
    QObject::connect(&refresh, &QTimer::timeout, [&] {
        if (!QApplication::activeModalWidget())
            return;
        ++ticksWhileOpen;
        timersSteps += WindowSteps::TimerStep();
    });
    refresh.start();

    QDialog modal;
    QElapsedTimer open;
    QTimer own(&modal);
    own.setInterval(5);
    QObject::connect(&own, &QTimer::timeout, [&] {
        if (ticksWhileOpen >= 3 || open.elapsed() > 20000)
            modal.accept();
    });
    open.start();
    own.start();
    modal.exec();
    EXPECT_GE(ticksWhileOpen, 3) << "the timer stood still inside the modal loop";
    EXPECT_EQ(timersSteps, ticksWhileOpen);
}

TEST(ModalStepsTest, ATickOfAWindowsTimerIsATimersStepUnlessItsStepsMayAsk) {
    Window w;
    std::optional<bool> refreshStep, startUpStep, commandStep, deferredStep;
    QTimer refresh(w.window.get()), startUp(w.window.get());
    refresh.setSingleShot(true);
    startUp.setSingleShot(true);
    WindowSteps::StepsMayAsk(&startUp);
    QObject::connect(&refresh, &QTimer::timeout, [&] { refreshStep = WindowSteps::TimerStep(); });
    QObject::connect(&startUp, &QTimer::timeout, [&] { startUpStep = WindowSteps::TimerStep(); });
    refresh.start(0);
    startUp.start(0);
    QTimer::singleShot(0, [&] { deferredStep = WindowSteps::TimerStep(); });
    ASSERT_TRUE(RunAsStepOf(w.window.get(), [&] { commandStep = WindowSteps::TimerStep(); }));
    ASSERT_TRUE(Typist::Until([&] { return refreshStep && startUpStep && deferredStep; }));
    EXPECT_TRUE(*refreshStep);
    EXPECT_FALSE(*startUpStep);
    EXPECT_FALSE(*commandStep);
    EXPECT_FALSE(*deferredStep);
}

// Another window's step during a wait: each ask, what it does.
TEST(ModalStepsTest, AnotherWindowsStepDuringAWaitTellsWithoutALoopAndAsksNothing) {
    struct Ask {
        const char *name;
        std::function<void()> ask;
        bool refused; // given up, named for the file waited for
    };
    const Ask asks[] = {
        {"a message", [] { Dialogs::MsgBox("The job was saved.", Msg::OKOnly); }, false},
        {"a question", [] { Dialogs::MsgBox("Erase the job?", Msg::YesNo); }, true},
        {"an input box", [] { Dialogs::InputBox("Serial?"); }, true},
        {"a folder choice", [] { Dialogs::ChooseFolder("Reports"); }, true},
        {"a file choice", [] { Dialogs::ChooseFile("Import", "", "", true); }, true},
    };
    for (const Ask &a : asks) {
        SCOPED_TRACE(a.name);
        ScopedScriptedDialogs dialogs;
        Window waiting, other;
        std::optional<DataError> refused;
        bool ran = false;
        {
            WindowSteps::Running step(waiting.window.get());
            const WindowSteps::Waiting wait(QStringLiteral("/data/Clients.kv3"));
            ASSERT_TRUE(RunAsStepOf(other.window.get(), [&] {
                EXPECT_TRUE(WindowSteps::WaitingStepBelow());
                try {
                    a.ask();
                    ran = true;
                } catch (const DataError &e) {
                    refused = e;
                }
            }));
        }
        if (a.refused) {
            ASSERT_TRUE(refused.has_value());
            EXPECT_EQ(refused->Number, ErrNo::TableLocked);
            EXPECT_EQ(refused->Source, "Clients.kv3");
            EXPECT_TRUE(refused->Description.contains("the data file Clients.kv3"));
            EXPECT_TRUE(dialogs->prompts.empty()) << "asked over the waiting step";
        } else {
            EXPECT_TRUE(ran);
            ASSERT_EQ(dialogs->prompts.size(), 1u);
            EXPECT_TRUE(dialogs->Last().told) << "shown in a modal loop";
        }
        // Once no step waits, the same ask is asked as usual.
        dialogs->prompts.clear();
        ASSERT_TRUE(RunAsStepOf(other.window.get(), a.ask));
        ASSERT_EQ(dialogs->prompts.size(), 1u);
        EXPECT_FALSE(dialogs->Last().told);
    }
}

// The waiting step's question, as the program shows it: bare letters and
// Escape typed into it answer nothing; Alt with a button's letter does.
TEST(ModalStepsTest, AWaitingStepsQuestionIsNeverAnsweredByLettersTypedAhead) {
    const auto previous = Dialogs::Install(std::make_shared<QtDialogs>());
    Window waiting;
    ASSERT_TRUE(Typist::Open(waiting.window.get(), waiting.box));
    int answer = 0;
    bool answered = false;
    std::vector<int> answersSeen;
    QTimer typist;
    typist.setInterval(20);
    int stage = 0;
    QObject::connect(&typist, &QTimer::timeout, [&] {
        QMessageBox *question = Dialogs::ShownWaitingStepsQuestion();
        if (!question)
            return;
        Typist::Activate(question);
        if (stage == 0) {
            Typist::Text(QStringLiteral("yn"));
            Typist::Key(Qt::Key_Escape);
            ++stage;
        } else if (stage == 1) {
            // Still standing: nothing above answered it.
            Typist::Chord(Qt::AltModifier, u'N');
            ++stage;
        }
    });
    typist.start();
    {
        WindowSteps::Running step(waiting.window.get());
        const WindowSteps::Waiting wait(QStringLiteral("/data/Jobs.kv3"));
        answer = Dialogs::MsgBox("keep trying?", Msg::YesNo);
        answered = true;
    }
    typist.stop();
    Dialogs::Install(previous);
    EXPECT_TRUE(answered);
    EXPECT_EQ(stage, 2) << "answered before Alt+N";
    EXPECT_EQ(answer, Msg::No);
}

// A window being opened or loaded is not shown yet: its step's question
// stands in front of the window the step was started from.
TEST(ModalStepsTest, TheQuestionOfAWindowNotShownYetStandsInFrontOfTheWindowItWasOpenedFrom) {
    Window starter;
    QWidget opening;
    QWidget *asking = nullptr;
    ASSERT_TRUE(RunAsStepOf(starter.window.get(), [&] {
        WindowSteps::Running load(&opening, WindowSteps::Running::Caller::GoesOn);
        const WindowSteps::Waiting wait;
        EXPECT_TRUE(WindowSteps::AskingForWaitingStep());
        asking = WindowSteps::AskingWaitingWindow();
    }));
    EXPECT_EQ(asking, starter.window.get());
}
