// One step at a time in a window: while a step of a window waits, what the
// person does to that window (keys, clicks) and the commands it is asked
// to run meanwhile wait for the step to return, then land where and in the
// order they came; another window goes on as usual.
#include "platform/WindowSteps.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {
struct Window {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QLineEdit *box = new QLineEdit(window.get());
    QPushButton *button = new QPushButton(QStringLiteral("Go"), window.get());
    int clicks = 0;
    Window() {
        auto *layout = new QVBoxLayout(window.get());
        layout->addWidget(box);
        layout->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        window->show();
    }
};

// Runs events until Done, for as long as a busy machine may take.
bool Until(const std::function<bool()> &Done) {
    QElapsedTimer clock;
    clock.start();
    while (!Done() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return Done();
}
} // namespace

TEST(WindowStepsTest, WhatComesToAWindowWhoseStepWaitsLandsOnceTheStepHasReturned) {
    Window waiting, other;
    std::vector<QString> order;
    {
        WindowSteps::Running step(waiting.window.get());
        const WindowSteps::Waiting wait;
        QTimer::singleShot(0, [&] {
            QTest::keyClicks(waiting.box, QStringLiteral("abc"));
            QTest::mouseClick(waiting.button, Qt::LeftButton);
            QTest::keyClicks(other.box, QStringLiteral("xyz"));
            QTest::mouseClick(other.button, Qt::LeftButton);
            // A command of the waiting window asked by another's event.
            ASSERT_TRUE(WindowSteps::StepWaits(waiting.box));
            WindowSteps::Later(waiting.window.get(), [&] { order.push_back("later"); });
        });
        EXPECT_TRUE(Until([&] { return other.clicks == 1; })) << "another window goes on";
        EXPECT_EQ(other.box->text(), "xyz");
        EXPECT_EQ(waiting.box->text(), "");
        EXPECT_EQ(waiting.clicks, 0);
        // The step's own code is not another step.
        EXPECT_FALSE(WindowSteps::StepWaits(waiting.window.get()));
        for (const auto &command : step.TakeLater())
            command();
        EXPECT_EQ(order, std::vector<QString>{"later"});
    }
    EXPECT_TRUE(Until([&] { return waiting.clicks == 1; }));
    EXPECT_EQ(waiting.box->text(), "abc");
    EXPECT_FALSE(WindowSteps::StepWaits(waiting.window.get()));
}

// A step that never waited holds nothing: its window's input goes through
// while it runs events (a progress loop), as before.
TEST(WindowStepsTest, AStepThatDidNotWaitHoldsNothing) {
    Window w;
    const WindowSteps::Running step(w.window.get());
    QTimer::singleShot(0, [&] { QTest::keyClicks(w.box, QStringLiteral("ok")); });
    EXPECT_TRUE(Until([&] { return w.box->text() == "ok"; }));
}
