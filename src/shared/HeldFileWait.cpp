#include "shared/HeldFileWait.h"
#include "shared/FormUtilsShared.h"
#include "shared/MousePointer.h"
#include "shared/SharedVars.h"
#include "shared/WinWaitWin.h"
#include <QTimer>

namespace FormUtilsShared {
namespace {
// The wait shown until the object goes.
class HeldFileWait {
  public:
    explicit HeldFileWait(const QString &file) : m_text(HeldFile::WaitText(file)) {
        if (WinWaitWin *w = WinWaitWin::Instance(false); w && w->isVisible()) {
            m_before = w->lblStatus->text();
            m_own = false;
            UpdateWaitWindow(m_text);
        } else {
            ShowWaitWindow(m_text);
        }
        // A step of another window run during the wait may show and close
        // the one wait window for its own work: the wait shows itself again
        // as soon as that is over, so it never goes on unseen.
        m_keep.setInterval(50);
        QObject::connect(&m_keep, &QTimer::timeout, [this] {
            const WinWaitWin *w = WinWaitWin::Instance(false);
            if (w && w->isVisible())
                return;
            m_keep.stop();
            ShowWaitWindow(m_text);
            m_keep.start();
        });
        m_keep.start();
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
