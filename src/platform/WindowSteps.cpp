#include "platform/WindowSteps.h"
#include "platform/RefusedInput.h"
#include "platform/WindowThread.h"
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QTimerEvent>
#include <QWidget>
#include <algorithm>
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
    bool running = false;        // a command run as a step (else a delivery)
    bool waited = false;         // a wait began while it was on the stack
    bool callerGoesOn = false;   // the steps below it do not wait with it
    bool timer = false;          // a tick of a window's own timer
    uint64_t begun = 0;          // when it began, in the order steps begin
    uint64_t waitsBefore = 0;    // the waits begun before it began
    std::vector<HeldEvent> held; // timer ticks, one per timer
    std::vector<std::function<void()>> later;
};

std::vector<Entry> &Stack() {
    static std::vector<Entry> stack;
    return stack;
}

// Steps begun so far: each step's number tells whether it began before or
// after a window was taken.
uint64_t g_stepsBegun = 0;

// The windows taken for a caller now (Taken), innermost last; Since is the
// number of steps begun when it was taken, so that a step begun since by an
// event of another window is told from the taker's own code, also when the
// taking outlives the taker's step (a window shown for its caller until it
// is answered).
struct TakenWindow {
    const Taken *taker = nullptr;
    QPointer<QWidget> window;
    uint64_t since = 0;
    std::vector<std::function<void()>> later;
};

std::vector<TakenWindow> &TakenWindows() {
    static std::vector<TakenWindow> taken;
    return taken;
}

// The outermost taking of Window whose door is shut to the code running now:
// a step delivered to another window has begun above it. -1 for none.
int ShutTaking(const QWidget *window) {
    if (!window)
        return -1;
    const std::vector<TakenWindow> &taken = TakenWindows();
    const std::vector<Entry> &stack = Stack();
    for (size_t t = 0; t < taken.size(); ++t) {
        if (taken[t].window != window)
            continue;
        for (const Entry &e : stack)
            if (e.begun > taken[t].since && !e.running && e.window != window)
                return int(t);
    }
    return -1;
}

// Waits alive now: while one is, nothing runs of the waiting steps' own
// code, so every input that reaches their windows comes from the person.
int g_waitsAlive = 0;
uint64_t g_waitsBegun = 0;
int g_refusals = 0;
// The files the waits alive now wait for, outermost first.
std::vector<QString> &WaitedFiles() {
    static std::vector<QString> files;
    return files;
}

// Ticks of windows' timers that came while a modal window stood open: a
// step begun by one would run inside a modal loop it did not open (and a
// question it asked could not be answered past the modal window). Each
// timer ticks once after the modal window is gone. A timer whose ticks go
// on behind modal windows is not kept.
std::vector<HeldEvent> &HeldForModal() {
    static std::vector<HeldEvent> held;
    return held;
}

// The property of a timer whose ticks begin steps that may ask.
constexpr char MayAsk[] = "windowStepsMayAsk";
// The property of a timer whose ticks go on behind modal windows.
constexpr char BehindModal[] = "windowStepsTicksBehindModalWindows";

// A tick of a timer that belongs to a window (a refresh, a type-ahead
// lookup): not Qt's own timers nor the program's deferred calls, which
// belong to no window.
QWidget *TimersWindow(const QObject *receiver, const QEvent *event) {
    if (!event || event->type() != QEvent::Timer || !qobject_cast<const QTimer *>(receiver) ||
        receiver->property(MayAsk).toBool())
        return nullptr;
    return WindowOf(receiver);
}

// The takers of refused input alive now, outermost first.
std::vector<RefusedInputTaker *> &Takers() {
    static std::vector<RefusedInputTaker *> takers;
    return takers;
}

// Keeps a timer's tick in Held, once per timer.
void Keep(std::vector<HeldEvent> &held, QObject *receiver, QEvent *event) {
    const int timerId = static_cast<QTimerEvent *>(event)->timerId();
    for (const HeldEvent &h : held)
        if (h.receiver == receiver &&
            static_cast<QTimerEvent *>(h.event.get())->timerId() == timerId)
            return;
    held.push_back({receiver, std::unique_ptr<QEvent>(event->clone())});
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

void Push(QObject *object, bool running, bool callerGoesOn = false, bool timer = false) {
    Entry e;
    e.window = WindowOf(object);
    e.running = running;
    e.callerGoesOn = callerGoesOn;
    e.timer = timer;
    e.begun = ++g_stepsBegun;
    e.waitsBefore = g_waitsBegun;
    Stack().push_back(std::move(e));
}

// The step that returned: the ticks and commands kept for its window go
// now, in the order they came. Posted, so that they are delivered once the
// code below has returned to its loop.
void Pop() {
    Entry e = std::move(Stack().back());
    Stack().pop_back();
    for (HeldEvent &h : e.held)
        if (h.receiver)
            QCoreApplication::postEvent(h.receiver, h.event.release());
    for (std::function<void()> &command : e.later)
        QTimer::singleShot(0, qApp, std::move(command));
}

// The person's input: what a modal wait refuses.
bool IsInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// Whether the input event comes from the person rather than from the code
// of the step itself, which may send its own window keys or clicks between
// its waits. An access key or a shortcut is the program's own event made
// of the person's key press; while a wait is alive, nothing of the waiting
// step's code runs, so whatever reaches its window then is the person's.
bool FromThePerson(const QEvent *event) {
    return event->spontaneous() || event->type() == QEvent::Shortcut ||
           event->type() == QEvent::ShortcutOverride || g_waitsAlive > 0;
}

// The popups open now (a menu, a combo box's list) that belong to a window
// whose step waits are closed: a popup takes every key and click of the
// program, and would stand between the person and the wait's question.
void ClosePopupsOfWaitingWindows() {
    for (int guard = 0; guard < 16; ++guard) {
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup || WaitingStepOf(WindowOf(popup)) < 0)
            return;
        popup->close();
        if (QApplication::activePopupWidget() == popup)
            popup->hide();
    }
}
} // namespace

bool PartOfModal(const QWidget *window, const QWidget *modal) {
    for (const QWidget *w = window; w; w = w->parentWidget())
        if (w == modal)
            return true;
    return false;
}

QWidget *WindowOf(const QObject *object) {
    const QWidget *widget = nullptr;
    for (const QObject *o = object; o && !widget; o = o->parent())
        if (o->isWidgetType())
            widget = static_cast<const QWidget *>(o);
    // An action with no widget above it (a shortcut's, a menu's own) is the
    // window's where it is shown.
    if (!widget)
        if (const auto *action = qobject_cast<const QAction *>(object))
            for (const QObject *shown : action->associatedObjects())
                if (shown->isWidgetType()) {
                    widget = static_cast<const QWidget *>(shown);
                    break;
                }
    if (!widget)
        return nullptr;
    QWidget *window = widget->window();
    // A menu opened from a menu bar or a button, a combo box's list: part of
    // the window that opened it.
    for (int depth = 0; depth < 16 && window->windowType() == Qt::Popup && window->parentWidget();
         ++depth)
        window = window->parentWidget()->window();
    return window;
}

Delivering::Delivering(QObject *receiver, const QEvent *event) {
    if (WindowThread::IsCurrent())
        Push(receiver, false, false, TimersWindow(receiver, event) != nullptr);
    else
        m_counted = false;
}

Delivering::~Delivering() {
    if (m_counted)
        Pop();
}

Running::Running(QObject *owner, Caller caller)
    : m_index(Stack().size()), m_counted(WindowThread::IsCurrent()) {
    if (m_counted)
        Push(owner, true, caller == Caller::GoesOn);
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

Waiting::Waiting(const QString &File) {
    if (!WindowThread::IsCurrent())
        return;
    m_counted = true;
    ++g_waitsAlive;
    ++g_waitsBegun;
    WaitedFiles().push_back(File);
    // The steps below a window opened for its caller are the caller's: they
    // do not wait with it.
    std::vector<Entry> &stack = Stack();
    size_t from = 0;
    for (size_t i = stack.size(); i-- > 0;)
        if (stack[i].callerGoesOn) {
            from = i;
            break;
        }
    for (size_t i = from; i < stack.size(); ++i)
        stack[i].waited = true;
    ClosePopupsOfWaitingWindows();
}

Waiting::~Waiting() {
    if (!m_counted)
        return;
    --g_waitsAlive;
    WaitedFiles().pop_back();
}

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

void LaterEvenIfGone(const QObject *owner, std::function<void()> command) {
    QWidget *window = WindowOf(owner);
    if (const int waiting = WaitingStepOf(window); waiting >= 0) {
        Stack()[size_t(waiting)].later.push_back(std::move(command));
        return;
    }
    if (const int taking = ShutTaking(window); taking >= 0) {
        TakenWindows()[size_t(taking)].later.push_back(std::move(command));
        return;
    }
    QTimer::singleShot(0, qApp, std::move(command));
}

bool DoorShut(const QObject *owner) {
    if (!WindowThread::IsCurrent() || !owner)
        return false;
    return StepWaits(owner) || ShutTaking(WindowOf(owner)) >= 0;
}

Taken::Taken(QObject *window) {
    if (!WindowThread::IsCurrent() || !WindowOf(window))
        return;
    m_counted = true;
    TakenWindows().push_back({this, WindowOf(window), g_stepsBegun, {}});
}

Taken::~Taken() {
    if (!m_counted)
        return;
    // A taking may span several calls (a document taken until its window
    // is unloaded), so it need not end last: its own record goes.
    std::vector<TakenWindow> &taken = TakenWindows();
    auto own = std::find_if(taken.begin(), taken.end(),
                            [this](const TakenWindow &t) { return t.taker == this; });
    if (own == taken.end())
        return;
    TakenWindow t = std::move(*own);
    taken.erase(own);
    // Posted, so that each runs once the taker's code has returned to its
    // loop, as a step of its own.
    for (std::function<void()> &command : t.later)
        QTimer::singleShot(0, qApp, std::move(command));
}

void Later(const QObject *owner, std::function<void()> command) {
    QPointer<const QObject> alive(owner);
    LaterEvenIfGone(owner, [alive, command = std::move(command)] {
        if (alive)
            command();
    });
}

void WhenFree(const QObject *owner, std::function<void()> command) {
    if (WindowThread::IsCurrent() && WaitingStepOf(WindowOf(owner)) >= 0) {
        Later(owner, std::move(command));
        return;
    }
    command();
}

bool Hold(QObject *receiver, QEvent *event) {
    const QEvent::Type type = event->type();
    const bool input = IsInput(type);
    if ((!input && type != QEvent::Timer) || !WindowThread::IsCurrent())
        return false;
    // The ticks kept while a modal window stood open tick once it is gone.
    const QWidget *modal = QApplication::activeModalWidget();
    if (!modal && !HeldForModal().empty())
        for (HeldEvent &h : std::exchange(HeldForModal(), {}))
            if (h.receiver)
                QCoreApplication::postEvent(h.receiver, h.event.release());
    if (modal)
        if (const QWidget *timers = TimersWindow(receiver, event);
            timers && !PartOfModal(timers, modal) && !receiver->property(BehindModal).toBool()) {
            Keep(HeldForModal(), receiver, event);
            return true;
        }
    // The popups of other windows (a menu of a window that goes on) keep
    // their own input; the wait's own windows belong to no waiting step.
    const int waiting = WaitingStepOf(WindowOf(receiver));
    if (waiting < 0)
        return false;
    if (input) {
        if (!FromThePerson(event))
            return false;
        // A key's release or a button's is no new input of its own; the
        // press is what the person is told of.
        if (type != QEvent::KeyRelease && type != QEvent::MouseButtonRelease &&
            type != QEvent::ShortcutOverride)
            ++g_refusals;
        // Taken here, so that a shortcut overridden goes no further than
        // the refused key.
        event->accept();
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease ||
            type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            const QWidget *window = WindowOf(receiver);
            for (RefusedInputTaker *taker : Takers())
                if (taker->Takes(window)) {
                    const std::function<void(QEvent *)> take = taker->m_take;
                    take(event);
                    break;
                }
        }
        return true;
    }
    // A timer that ticked several times meanwhile ticks once afterwards.
    Keep(Stack()[size_t(waiting)].held, receiver, event);
    return true;
}

int Refusals() {
    return g_refusals;
}

RefusedInputTaker::RefusedInputTaker(std::function<void(QEvent *)> Take) : m_take(std::move(Take)) {
    if (!WindowThread::IsCurrent())
        return;
    for (const Entry &e : Stack())
        if (e.waited && e.window)
            m_windows.push_back(e.window);
    Takers().push_back(this);
}

RefusedInputTaker::~RefusedInputTaker() {
    std::vector<RefusedInputTaker *> &takers = Takers();
    takers.erase(std::remove(takers.begin(), takers.end(), this), takers.end());
}

bool RefusedInputTaker::Takes(const QWidget *Window) const {
    if (!Window)
        return false;
    for (const RefusedInputTaker *taker : Takers()) {
        const bool holds =
            std::any_of(taker->m_windows.begin(), taker->m_windows.end(),
                        [Window](const QPointer<QWidget> &w) { return w == Window; });
        if (holds)
            return taker == this;
    }
    return false;
}

QWidget *WaitingWindow() {
    const std::vector<Entry> &stack = Stack();
    for (const Entry &e : stack)
        if (e.waited && e.window)
            return e.window;
    return nullptr;
}

bool AskingForWaitingStep() {
    if (!WindowThread::IsCurrent())
        return false;
    // A step begun during the wait sits above the waiting ones: then the
    // code running is that step's.
    const std::vector<Entry> &stack = Stack();
    return !stack.empty() && stack.back().waited;
}

QWidget *AskingWaitingWindow() {
    if (!AskingForWaitingStep())
        return nullptr;
    const std::vector<Entry> &stack = Stack();
    for (auto e = stack.rbegin(); e != stack.rend(); ++e)
        if (e->waited && e->window && e->window->isVisible())
            return e->window;
    // A window being opened or loaded is not shown yet: the question stands
    // in front of the window its step was started from.
    for (auto e = stack.rbegin(); e != stack.rend(); ++e)
        if (e->window && e->window->isVisible())
            return e->window;
    return nullptr;
}

bool WaitingStepBelow() {
    if (!WindowThread::IsCurrent() || g_waitsAlive == 0)
        return false;
    const std::vector<Entry> &stack = Stack();
    return !stack.empty() && !stack.back().waited &&
           std::any_of(stack.begin(), stack.end(), [](const Entry &e) { return e.waited; });
}

QWidget *StartedAt(const QObject *except, bool *waited) {
    if (waited)
        *waited = false;
    if (!WindowThread::IsCurrent())
        return nullptr;
    const QWidget *skipped = except ? WindowOf(except) : nullptr;
    const std::vector<Entry> &stack = Stack();
    for (auto e = stack.rbegin(); e != stack.rend(); ++e)
        if (!e->running && (!skipped || e->window != skipped)) {
            if (waited)
                *waited = g_waitsBegun != e->waitsBefore;
            return e->window;
        }
    return QApplication::activeWindow();
}

uint64_t WaitsBegun() {
    return g_waitsBegun;
}

QString WaitedFile() {
    return WaitedFiles().empty() ? QString() : WaitedFiles().front();
}

void AfterWaitingSteps(std::function<void()> command) {
    std::vector<Entry> &stack = Stack();
    if (WindowThread::IsCurrent() && g_waitsAlive > 0)
        for (Entry &e : stack)
            if (e.waited) {
                e.later.push_back(std::move(command));
                return;
            }
    QTimer::singleShot(0, qApp, std::move(command));
}

void StepsMayAsk(QTimer *timer) {
    timer->setProperty(MayAsk, true);
}

void TicksBehindModalWindows(QTimer *timer) {
    timer->setProperty(BehindModal, true);
}

bool TimerStep() {
    if (!WindowThread::IsCurrent())
        return false;
    // The step of the code running: the innermost event delivered, with
    // the commands it runs as steps above it.
    const std::vector<Entry> &stack = Stack();
    for (auto e = stack.rbegin(); e != stack.rend(); ++e)
        if (!e->running)
            return e->timer;
    return false;
}

} // namespace WindowSteps
