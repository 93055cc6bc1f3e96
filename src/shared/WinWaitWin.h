#pragma once
// The two wait windows share one look: a heading "One Moment Please . . .",
// a status label, a Cancel button that Enter and Esc both press, and a second
// button below it that starts hidden. WinWaitWin is the one shared window
// driven by FormUtilsShared::WaitWindow; frmWinWait has its own methods.
#include <QDialog>
#include <QLabel>
#include <QPushButton>

class WaitWindowLook : public QDialog {
    Q_OBJECT
  public:
    explicit WaitWindowLook(QWidget *parent = nullptr);

    QLabel *lblHeading;
    QLabel *lblStatus;

    // The window, both labels and the given buttons in one back colour.
    void Paint(const QColor &color, std::initializer_list<QPushButton *> buttons);
    // Puts the shown window's texts on the screen before returning: its
    // caller may block next (a file another workstation holds is waited for
    // on this thread, with no window event run meanwhile), and a window
    // first painted after that wait stands blank through all of it.
    void PaintNow();
    // Gives the status label the height its text needs (never less than
    // its own), moving the buttons below it down and the window with them:
    // a longer status is never cut.
    void FitStatus();

  protected:
    QPushButton *MakeButton(const char *name, const QString &caption, int top, bool visible);
    void reject() override; // Esc presses the cancel button instead of closing
    virtual void CancelPressed() = 0;
};

class WinWaitWin : public WaitWindowLook {
    Q_OBJECT
  public:
    // The loaded window; created (loaded) when asked to and not loaded.
    static WinWaitWin *Instance(bool load = true);
    // Hides and releases the window; the next Instance starts afresh.
    static void Unload();

    QPushButton *Command1_0; // "Cancel" (or "Retry" in the retry layout)
    QPushButton *Command1_1; // the second "Cancel", shown by the retry layout

    void Command1_Click(int index);

  protected:
    void CancelPressed() override { Command1_Click(0); }

  private:
    WinWaitWin();
    static WinWaitWin *s_instance;
};
