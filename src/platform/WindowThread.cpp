/*
 * Compares the caller's thread with the application object's; elsewhere, the work is moved into a
 * queued call, so Run returns before it is done.
 */
#include "platform/WindowThread.h"
#include <QCoreApplication>
#include <QThread>

namespace WindowThread {
bool IsCurrent() {
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void Run(std::function<void()> work) {
    if (IsCurrent()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work),
                              Qt::QueuedConnection);
}
} // namespace WindowThread
