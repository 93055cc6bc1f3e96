#include "shared/HeldFileWait.h"
#include "shared/FormUtilsShared.h"
#include "shared/MousePointer.h"
#include "shared/SharedVars.h"
#include "shared/WinWaitWin.h"

namespace FormUtilsShared {
namespace {
// The wait shown until the object goes.
class HeldFileWait {
  public:
    explicit HeldFileWait(const QString &file) {
        const QString text = HeldFile::WaitText(file);
        if (WinWaitWin *w = WinWaitWin::Instance(false); w && w->isVisible()) {
            m_before = w->lblStatus->text();
            m_own = false;
            UpdateWaitWindow(text);
        } else {
            ShowWaitWindow(text);
        }
    }
    ~HeldFileWait() {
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
    bool m_own = true;
    QString m_before;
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
