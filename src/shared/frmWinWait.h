#pragma once
// The wait window with the name of the running operation above its status,
// its own Cancel and Retry flags, and the main window disabled while it is
// shown. The main window is reached through a callback the program installs,
// so this layer needs nothing of the application's windows.
#include "platform/ClosesAtEnd.h"
#include "shared/WinWaitWin.h"
#include <functional>

class frmWinWait : public WaitWindowLook {
    Q_OBJECT
  public:
    // The loaded window, created when needed; done() releases it.
    static frmWinWait *Instance();
    static bool IsLoaded() { return s_instance != nullptr; }
    // Enables (true) or disables (false) the main menu window.
    static void SetMainWindowEnabler(std::function<void(bool)> enable);

    void Begin(const QString &operation, bool canCancel, bool canRetry);
    void UpdateStatus(const QString &status);
    void done();
    bool CancelRequested() const { return m_cancel; }
    bool RetryRequested() const { return m_retry; }

    QPushButton *cmdCancel;
    QPushButton *cmdRetry;

    void cmdCancel_Click();
    void cmdRetry_Click();

  protected:
    // Esc presses Cancel only when Cancel is offered.
    void CancelPressed() override {
        if (!cmdCancel->isHidden())
            cmdCancel_Click();
    }

  private:
    frmWinWait();
    void ShowStatus(const QString &status);
    // Cancel or Retry is offered: the user's input runs while it waits.
    bool Answerable() const;
    void RunEvents();

    QString m_operation;
    bool m_cancel = false;
    bool m_retry = false;
    static frmWinWait *s_instance;
};

// frmWinWait begun for as long as the object lives, so that no way out of
// the work it covers, a failure included, leaves it up and the main window
// disabled. Close() ends it sooner (before a message).
class ScopedWinWait : public ClosesAtEnd {
  public:
    ScopedWinWait(const QString &operation, bool canCancel, bool canRetry)
        : ClosesAtEnd([] {
              if (frmWinWait::IsLoaded())
                  frmWinWait::Instance()->done();
          }) {
        frmWinWait::Instance()->Begin(operation, canCancel, canRetry);
    }
};
