#pragma once
// Another window of the program, for the tests of a window whose step
// waits: each tick of its timer is an event of its own window, so what a
// tick runs is that window's step (another window's call, a main-menu
// command), never code of the waiting step.
#include "platform/WindowSteps.h"
#include <QTimer>
#include <QWidget>
#include <functional>

class OtherWindowsStep {
  public:
    // Runs Step once, as a step of this window, as soon as When holds.
    OtherWindowsStep(std::function<bool()> When, std::function<void()> Step) {
        m_tick.setInterval(20);
        // A command of the person's at that window, not the window's timer.
        WindowSteps::StepsMayAsk(&m_tick);
        QObject::connect(&m_tick, &QTimer::timeout, &m_window,
                         [this, When = std::move(When), Step = std::move(Step)] {
                             if (m_ran || !When())
                                 return;
                             m_ran = true;
                             Step();
                         });
        m_tick.start();
    }
    OtherWindowsStep(const OtherWindowsStep &) = delete;
    OtherWindowsStep &operator=(const OtherWindowsStep &) = delete;
    bool Ran() const { return m_ran; }

  private:
    QWidget m_window;
    QTimer m_tick{&m_window};
    bool m_ran = false;
};
