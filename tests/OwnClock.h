#pragma once
// Time as the calling thread lived it: the wall clock less the time the
// thread stood ready to run while the machine gave every processor to other
// work. On a busy machine the wall clock between two turns of the window's
// event loop stretches with the load; this clock counts only the time the
// thread spent working or blocked (on a file lock, a sleep, a wait for
// another thread), which is what a window standing still is made of. Read
// it on the thread it measures (the window's, for every watch of a window).
// Where the system does not say how long a thread waited for a processor,
// it is the wall clock.
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QtGlobal>

class OwnClock {
  public:
    OwnClock() { restart(); }

    // Milliseconds of the thread's own time since the clock started.
    qint64 elapsed() const {
        return m_wall.elapsed() - (WaitedForAProcessorNs() - m_waitedAtStart) / 1000000;
    }

    // Starts again; the time until now, as elapsed().
    qint64 restart() {
        const qint64 waited = WaitedForAProcessorNs();
        const qint64 ms =
            m_wall.isValid() ? m_wall.elapsed() - (waited - m_waitedAtStart) / 1000000 : 0;
        m_wall.start();
        m_waitedAtStart = waited;
        return ms;
    }

  private:
    // The calling thread's time on the run queue so far, in nanoseconds: the
    // second of the three numbers the kernel keeps in schedstat.
    static qint64 WaitedForAProcessorNs() {
        QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QList<QByteArray> fields = stat.readAll().simplified().split(' ');
        return fields.size() >= 2 ? fields[1].toLongLong() : 0;
    }

    QElapsedTimer m_wall;
    qint64 m_waitedAtStart = 0;
};
