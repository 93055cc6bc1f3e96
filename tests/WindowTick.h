#pragma once
// A tick of a window's timer, run by a test instead of waiting for it, as
// the program runs it: delivered to the timer as a timer event, so that it
// is a timer's step of the timer's window (it asks nobody anything, and a
// held file is tried once; see WindowSteps::TimerStep), with the timer
// stopped first, so that its own tick cannot come inside the test's wait
// and run there as another step of the window.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QTimerEvent>
#include <functional>
#include <utility>

namespace WindowTick {
namespace Detail {
// Runs the handler when the tick reaches the timer.
class Delivery : public QObject {
  public:
    explicit Delivery(std::function<void()> handler) : m_handler(std::move(handler)) {}
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() != QEvent::Timer)
            return false;
        m_handler();
        return true;
    }

  private:
    std::function<void()> m_handler;
};
} // namespace Detail

// Stops Timer, then runs Handler of Window as the timer's tick.
template <class Window, class Handler> void Run(Window *window, QTimer *timer, Handler handler) {
    timer->stop();
    Detail::Delivery delivery([window, handler] { (window->*handler)(); });
    timer->installEventFilter(&delivery);
    QTimerEvent tick(0);
    QCoreApplication::sendEvent(timer, &tick);
    timer->removeEventFilter(&delivery);
}
} // namespace WindowTick
