/*
 * Reports when the program is about to ask the user or run window events while the calling thread
 * has files in a transaction. The probes and the handler are installed from outside and share one
 * mutex; each is copied under it and called after its release. On the window thread,
 * RunWindowEvents reports and then runs the events anyway, while RunWindowEventsWhenFree runs
 * nothing and returns false.
 */
#include "platform/OpenWrites.h"
#include "platform/HeldCloses.h"
#include "platform/WindowThread.h"
#include <QCoreApplication>
#include <QDebug>
#include <mutex>

namespace OpenWrites {
namespace {
std::mutex g_mutex;
std::function<QStringList()> g_probe;
std::function<QStringList()> g_transactionProbe;

void LogIt(const QString &what, const QStringList &files) {
    qWarning().noquote() << "Asked or ran window events with a transaction open:" << what << "while"
                         << files.join(", ") << "held";
}
Handler g_handler = LogIt;

std::function<QStringList()> Probe() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_probe;
}
} // namespace

void SetProbe(std::function<QStringList()> probe) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_probe = std::move(probe);
}

QStringList Held() {
    const auto probe = Probe();
    return probe ? probe() : QStringList();
}

void SetTransactionProbe(std::function<QStringList()> probe) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_transactionProbe = std::move(probe);
}

QStringList InTransaction() {
    std::function<QStringList()> probe;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        probe = g_transactionProbe;
    }
    // With no transaction probe set, the files held in a write are the answer.
    return probe ? probe() : Held();
}

Handler SetHandler(Handler handler) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Handler previous = std::move(g_handler);
    // An empty handler brings LogIt back, so Check has one to call.
    g_handler = handler ? std::move(handler) : Handler(LogIt);
    return previous;
}

void Check(const QString &what) {
    const QStringList files = InTransaction();
    if (files.isEmpty())
        return;
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        handler = g_handler;
    }
    // Runs unlocked, so a handler may call SetHandler without deadlocking on the non-recursive
    // mutex.
    handler(what, files);
}

void RunWindowEvents() {
    if (WindowThread::IsCurrent())
        Check(QStringLiteral("window events"));
    // Must outlive processEvents, so that closes delivered by it can be held.
    const HeldCloses::EventsRun run;
    QCoreApplication::processEvents();
}

bool RunWindowEventsWhenFree(QEventLoop::ProcessEventsFlags flags) {
    if (WindowThread::IsCurrent() && !InTransaction().isEmpty())
        return false;
    const HeldCloses::EventsRun run;
    QCoreApplication::processEvents(flags);
    return true;
}
} // namespace OpenWrites
