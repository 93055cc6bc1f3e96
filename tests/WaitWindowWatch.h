#pragma once
// What the wait window WinWaitWin showed while a step ran: each time it was
// painted (its status text and the pointer then) and when it was hidden,
// in milliseconds since the watch began, with the number of message boxes
// shown by then. The window's thread stands still while it waits for a
// file held elsewhere, so the watch records as things happen and the test
// reads the record afterwards.
#include "shared/MousePointer.h"
#include "shared/WinWaitWin.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <functional>
#include <vector>

class WaitWindowWatch : public QObject {
  public:
    struct Seen {
        bool painted; // else hidden
        qint64 ms;
        QString status;
        int pointer;
        size_t boxes;
    };
    std::vector<Seen> seen;

    explicit WaitWindowWatch(std::function<size_t()> boxes) : m_boxes(std::move(boxes)) {
        m_since.start();
        qApp->installEventFilter(this);
    }
    ~WaitWindowWatch() override { qApp->removeEventFilter(this); }

    // How long the wait window stood painted with a status naming File
    // before it was hidden again (the longest such stretch; 0 for none),
    // and whether the busy pointer showed and no box was up meanwhile.
    struct Stood {
        qint64 ms = 0;
        bool busy = false;
        bool closedBeforeABox = false;
    };
    Stood NamingStood(const QString &File) const {
        Stood best;
        for (size_t i = 0; i < seen.size(); ++i) {
            if (!seen[i].painted || !seen[i].status.contains(File))
                continue;
            for (size_t j = i + 1; j < seen.size(); ++j)
                if (!seen[j].painted) {
                    if (seen[j].ms - seen[i].ms > best.ms)
                        best = {seen[j].ms - seen[i].ms, seen[i].pointer == 11,
                                seen[j].boxes == seen[i].boxes};
                    break;
                }
        }
        return best;
    }

    // How long the wait window has stood painted with a status naming File
    // until now, without being hidden since; 0 when it does not stand now.
    qint64 StandingNaming(const QString &File) const {
        qint64 since = -1;
        for (const Seen &s : seen)
            if (!s.painted)
                since = -1;
            else if (since < 0 && s.status.contains(File))
                since = s.ms;
        return since < 0 ? 0 : m_since.elapsed() - since;
    }

  protected:
    bool eventFilter(QObject *o, QEvent *e) override {
        if ((e->type() == QEvent::Paint || e->type() == QEvent::Hide) &&
            o->objectName() == QLatin1String("WinWaitWin"))
            if (auto *w = qobject_cast<WinWaitWin *>(o))
                seen.push_back({e->type() == QEvent::Paint, m_since.elapsed(), w->lblStatus->text(),
                                MousePointer::CurrentPointer(), m_boxes()});
        return false;
    }

  private:
    std::function<size_t()> m_boxes;
    QElapsedTimer m_since;
};
