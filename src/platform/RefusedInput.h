#pragma once
// Where the person's input refused at a waiting window goes (see
// WindowSteps::Hold): the question of the steps that wait there.
#include <QPointer>
#include <functional>
#include <vector>

class QEvent;
class QObject;
class QWidget;

namespace WindowSteps {

bool Hold(QObject *receiver, QEvent *event);

// For as long as it lives, the person's keys and clicks refused at the
// windows of the steps waiting now are handed to Take as they are refused (a
// press, a click, a key's release): it is the question of those steps, the
// one place where such input goes. A window belongs to the outermost taker
// alive that holds it, so that a question asked during another step's
// question takes only what is refused at its own step's windows.
class RefusedInputTaker {
  public:
    explicit RefusedInputTaker(std::function<void(QEvent *)> Take);
    ~RefusedInputTaker();
    RefusedInputTaker(const RefusedInputTaker &) = delete;
    RefusedInputTaker &operator=(const RefusedInputTaker &) = delete;

    // Whether what Window refuses comes to this taker.
    bool Takes(const QWidget *Window) const;

  private:
    friend bool Hold(QObject *, QEvent *);
    std::vector<QPointer<QWidget>> m_windows;
    std::function<void(QEvent *)> m_take;
};

} // namespace WindowSteps
