#include "platform/WindowSteps.h"
#include "platform/WindowThread.h"
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <utility>

namespace WindowSteps {

namespace {
struct HeldEvent {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
};

// A step on the window thread's stack: an event being delivered, or a
// command run as a step.
struct Entry {
    QPointer<QWidget> window;
    bool running = false; // a command run as a step (else a delivery)
    bool waited = false;  // a wait began while it was on the stack
    std::vector<HeldEvent> held;
    std::vector<std::function<void()>> later;
};

std::vector<Entry> &Stack() {
    static std::vector<Entry> stack;
    return stack;
}

// The outermost step of Window that waited: where what Window's other steps
// started meanwhile is kept until it returns. -1 for none.
int WaitingStepOf(const QWidget *window) {
    if (!window)
        return -1;
    const std::vector<Entry> &stack = Stack();
    for (size_t i = 0; i < stack.size(); ++i)
        if (stack[i].waited && stack[i].window == window)
            return int(i);
    return -1;
}

void Push(QObject *object, bool running) {
    Entry e;
    e.window = WindowOf(object);
    e.running = running;
    Stack().push_back(std::move(e));
}

// The step that returned: what was kept for its window goes now, in the
// order it came. Posted, so that it is delivered once the code below has
// returned to its loop.
void Pop() {
    Entry e = std::move(Stack().back());
    Stack().pop_back();
    for (HeldEvent &h : e.held)
        if (h.receiver)
            QCoreApplication::postEvent(h.receiver, h.event.release());
    for (std::function<void()> &command : e.later)
        QTimer::singleShot(0, qApp, std::move(command));
}

bool IsInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}
} // namespace

QWidget *WindowOf(const QObject *object) {
    for (const QObject *o = object; o; o = o->parent())
        if (o->isWidgetType())
            return static_cast<const QWidget *>(o)->window();
    return nullptr;
}

Delivering::Delivering(QObject *receiver) {
    if (WindowThread::IsCurrent())
        Push(receiver, false);
    else
        m_counted = false;
}

Delivering::~Delivering() {
    if (m_counted)
        Pop();
}

Running::Running(QObject *owner) : m_index(Stack().size()), m_counted(WindowThread::IsCurrent()) {
    if (m_counted)
        Push(owner, true);
}

Running::~Running() {
    if (m_counted)
        Pop();
}

std::vector<std::function<void()>> Running::TakeLater() {
    if (!m_counted)
        return {};
    return std::exchange(Stack()[m_index].later, {});
}

Waiting::Waiting() {
    if (!WindowThread::IsCurrent())
        return;
    for (Entry &e : Stack())
        e.waited = true;
}

Waiting::~Waiting() = default;

bool StepWaits(const QObject *owner) {
    if (!WindowThread::IsCurrent())
        return false;
    const int waiting = WaitingStepOf(WindowOf(owner));
    if (waiting < 0)
        return false;
    // Called from the waiting step's own code, the command is part of it;
    // called from an event delivered during the wait, it is another step.
    const std::vector<Entry> &stack = Stack();
    for (size_t i = size_t(waiting) + 1; i < stack.size(); ++i)
        if (!stack[i].running)
            return true;
    return false;
}

void Later(const QObject *owner, std::function<void()> command) {
    const int waiting = WaitingStepOf(WindowOf(owner));
    QPointer<const QObject> alive(owner);
    auto guarded = [alive, command = std::move(command)] {
        if (alive)
            command();
    };
    if (waiting < 0) {
        QTimer::singleShot(0, qApp, std::move(guarded));
        return;
    }
    Stack()[size_t(waiting)].later.push_back(std::move(guarded));
}

bool Hold(QObject *receiver, QEvent *event) {
    const QEvent::Type type = event->type();
    const bool input = IsInput(type) && receiver->isWidgetType() && event->spontaneous();
    const bool tick = type == QEvent::Timer && qobject_cast<QTimer *>(receiver);
    if ((!input && !tick) || !WindowThread::IsCurrent())
        return false;
    const int waiting = WaitingStepOf(WindowOf(receiver));
    if (waiting < 0)
        return false;
    std::vector<HeldEvent> &held = Stack()[size_t(waiting)].held;
    // A timer that ticked several times meanwhile ticks once afterwards.
    if (tick)
        for (const HeldEvent &h : held)
            if (h.receiver == receiver && h.event->type() == QEvent::Timer)
                return true;
    held.push_back({receiver, std::unique_ptr<QEvent>(event->clone())});
    event->accept();
    return true;
}

} // namespace WindowSteps
