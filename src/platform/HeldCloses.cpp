#include "platform/HeldCloses.h"
#include "platform/WindowThread.h"
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace HeldCloses {

namespace {
using Windows = std::vector<QPointer<QWidget>>;

// What a held event was asked to do to its window.
enum class Kind { Close, Delete };
struct Held {
    QPointer<QWidget> window;
    Kind kind;
};

// The code of one event that ran window events itself: it is below every
// event those runs delivered until it returns.
struct Waiting {
    int depth = 0;   // how deep in deliveries its event is
    int running = 0; // its runs of window events now on the stack
    Windows windows; // what it may still be using
    Windows seen;    // the windows open when its last run ended
    std::vector<Held> held;
};

// Deliveries of events on this thread, nested.
thread_local int t_depth = 0;

// The waiting codes of the window thread, outermost first.
std::vector<Waiting> &Waits() {
    static std::vector<Waiting> waits;
    return waits;
}

bool Contains(const Windows &windows, const QWidget *w) {
    return std::any_of(windows.begin(), windows.end(),
                       [w](const QPointer<QWidget> &p) { return p.data() == w; });
}

Windows OpenWindows() {
    Windows open;
    for (QWidget *w : QApplication::topLevelWidgets())
        open.emplace_back(w);
    return open;
}

// Carried out once the code that held it has returned: posted, so that its
// delivery has ended too. A window still in use by other waiting code is
// held again there.
void CarryOut(const Held &held) {
    QTimer::singleShot(0, qApp, [window = held.window, kind = held.kind] {
        if (!window)
            return;
        if (kind == Kind::Close)
            window->close();
        else
            delete window.data();
    });
}
} // namespace

Dispatching::Dispatching() {
    ++t_depth;
}

Dispatching::~Dispatching() {
    if (WindowThread::IsCurrent()) {
        std::vector<Waiting> &waits = Waits();
        if (!waits.empty() && waits.back().depth == t_depth) {
            const std::vector<Held> held = std::move(waits.back().held);
            waits.pop_back();
            for (const Held &h : held)
                CarryOut(h);
        }
    }
    --t_depth;
}

bool Hold(QObject *receiver, QEvent *event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::Close && type != QEvent::DeferredDelete) || !receiver->isWidgetType())
        return false;
    auto *window = static_cast<QWidget *>(receiver);
    if (!window->isWindow() || !WindowThread::IsCurrent())
        return false;
    for (Waiting &w : Waits()) {
        if (w.running == 0 || !Contains(w.windows, window))
            continue;
        const Kind kind = type == QEvent::Close ? Kind::Close : Kind::Delete;
        const bool already = std::any_of(w.held.begin(), w.held.end(), [&](const Held &h) {
            return h.window == window && h.kind == kind;
        });
        if (!already)
            w.held.push_back({window, kind});
        event->ignore();
        return true;
    }
    return false;
}

EventsRun::EventsRun() {
    // Code run outside any event (the start-up before the loop runs) has no
    // window of an event below it.
    if (t_depth == 0 || !WindowThread::IsCurrent())
        return;
    std::vector<Waiting> &waits = Waits();
    if (waits.empty() || waits.back().depth != t_depth) {
        Waiting w;
        w.depth = t_depth;
        w.windows = OpenWindows();
        waits.push_back(std::move(w));
    } else {
        // Between its runs the code may have opened windows of its own.
        Waiting &w = waits.back();
        for (const QPointer<QWidget> &p : OpenWindows())
            if (!Contains(w.seen, p) && !Contains(w.windows, p))
                w.windows.push_back(p);
    }
    ++waits.back().running;
    m_counted = true;
}

EventsRun::~EventsRun() {
    if (!m_counted)
        return;
    // The innermost waiting code is this run's: a deeper one has returned.
    Waiting &w = Waits().back();
    --w.running;
    w.seen = OpenWindows();
}

int HeldCount() {
    int n = 0;
    for (const Waiting &w : Waits())
        n += int(w.held.size());
    return n;
}

} // namespace HeldCloses
