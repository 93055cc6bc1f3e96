#pragma once
// How long the window's thread stood still while a step ran: a timer that
// belongs to no window ticks every 50 ms for as long as the watch lives, and
// the longest stretch without a tick (from the watch's start to Longest) is
// the longest time no window event could run. The stretch is measured on
// the thread's own clock, so that a busy machine's delays in giving the
// thread a processor are not taken for the program standing still.
#include "OwnClock.h"
#include <QTimer>
#include <algorithm>

class StandStillWatch {
  public:
    StandStillWatch() {
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start();
    }

    // The longest stretch, in milliseconds, without a tick so far.
    qint64 Longest() {
        Tick();
        return m_longest;
    }

  private:
    void Tick() {
        const qint64 now = m_since.elapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    OwnClock m_since;
    QTimer m_timer;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};
