#include "shared/HeldFileWait.h"
#include "platform/WindowSteps.h"
#include "shared/FormUtilsShared.h"
#include "shared/MousePointer.h"
#include "shared/SharedVars.h"
#include "shared/WinWaitWin.h"
#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <QWindow>

namespace FormUtilsShared {
namespace {
// The wait shown until the object goes.
// What the wait says once the person's keys or clicks to the window that
// waits were refused.
QString RefusedText(const QString &file) {
    const QString name = QFileInfo(file).fileName();
    return "The window is waiting for " + (name.isEmpty() ? QStringLiteral("a data file") : name) +
           "; what you typed or clicked there meanwhile was not taken.";
}

// The wait window stays in front of the window that waits: the window
// manager keeps a window's transient above it, even when the person clicks
// the window that waits.
void KeepInFrontOfTheWaitingWindow(WinWaitWin *w) {
    QWidget *waiting = WindowSteps::WaitingWindow();
    if (!waiting || !waiting->isVisible() || w->isVisible())
        return;
    w->winId();
    waiting->winId();
    if (w->windowHandle() && waiting->windowHandle())
        w->windowHandle()->setTransientParent(waiting->windowHandle());
}

class HeldFileWait {
  public:
    explicit HeldFileWait(const QString &file)
        : m_text(HeldFile::WaitText(file)), m_refused(RefusedText(file)),
          m_refusals(WindowSteps::Refusals()) {
        // A step of another window run during the wait (while the wait
        // window is being shown too) may show and close the one wait window
        // for its own work: the wait shows itself again as soon as that is
        // over, so it never goes on unseen.
        m_keep.setInterval(50);
        // Keys or clicks of the person refused by the window that waits are
        // told once, and bring the wait to the front again (its question
        // takes them itself).
        QObject::connect(&m_keep, &QTimer::timeout, [this] {
            if (WindowSteps::Refusals() != m_refusals) {
                m_refusals = WindowSteps::Refusals();
                if (!m_text.endsWith(m_refused))
                    m_text += "\r\n\r\n" + m_refused;
                if (WinWaitWin *w = WinWaitWin::Instance(false); w && w->isVisible()) {
                    w->lblStatus->setText(m_text);
                    w->FitStatus();
                    w->raise();
                }
            }
            const WinWaitWin *w = WinWaitWin::Instance(false);
            if (w && w->isVisible())
                return;
            m_keep.stop();
            KeepInFrontOfTheWaitingWindow(WinWaitWin::Instance());
            ShowWaitWindow(m_text);
            m_keep.start();
        });
        m_keep.start();
        if (WinWaitWin *w = WinWaitWin::Instance(false); w && w->isVisible()) {
            m_before = w->lblStatus->text();
            m_own = false;
            UpdateWaitWindow(m_text);
        } else {
            KeepInFrontOfTheWaitingWindow(WinWaitWin::Instance());
            ShowWaitWindow(m_text);
        }
    }
    ~HeldFileWait() {
        m_keep.stop();
        if (m_own)
            CloseWaitWindow();
        else if (WinWaitWin *w = WinWaitWin::Instance(false))
            w->lblStatus->setText(m_before);
    }
    HeldFileWait(const HeldFileWait &) = delete;
    HeldFileWait &operator=(const HeldFileWait &) = delete;

  private:
    // Pushed first, so that the window is painted under the busy cursor.
    MousePointer::BusyCursor m_busy;
    QString m_text;
    QString m_refused;
    int m_refusals;
    bool m_own = true;
    QString m_before;
    QTimer m_keep;
};

std::shared_ptr<void> ShowHeldFileWait(const QString &file) {
    return std::make_shared<HeldFileWait>(file);
}

// The wait window's Cancel, pressed while it shows.
bool HeldFileWaitCancelled() {
    const WinWaitWin *w = WinWaitWin::Instance(false);
    return w && w->isVisible() && !KVTGlobals::WaitWindowFlags[0];
}
} // namespace

HeldFileWaitShown::HeldFileWaitShown()
    : HeldFile::ShowsWait(ShowHeldFileWait, HeldFileWaitCancelled) {}

void ShowHeldFileWaitsEverywhere() {
    HeldFile::ShowsWait::SetDefault(ShowHeldFileWait, HeldFileWaitCancelled);
}
} // namespace FormUtilsShared
