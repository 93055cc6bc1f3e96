#pragma once
// frmWSPStatus, "Web Services Pack Status": the alert every workstation
// shows when no web status cycle has completed for more than 15 minutes.
// It exists only while shown; "Don't alert me!" silences the alerts until
// the program is started again.
#include <QWidget>
#include <vector>

class QCloseEvent;
class QLabel;
class QPushButton;

class frmWSPStatus : public QWidget {
    Q_OBJECT
  public:
    explicit frmWSPStatus(QWidget *parent = nullptr);
    ~frmWSPStatus() override;

    // Creates the window when there is none, sets the message and shows it.
    static void ShowAlert(const QString &text);

    QLabel *lblStatus;
    std::vector<QPushButton *> Command1;
    void Command1_Click(int Index);

  protected:
    // Only its buttons answer the alert: a close from the window system (a
    // close box its window manager draws anyway, Alt+F4) leaves it shown.
    // The program's own close, at its exit, closes it.
    void closeEvent(QCloseEvent *e) override;

  private:
    // The one window, for its own files alone: code outside reaches it
    // through its operations above, each of which asks its door first.
    friend struct WindowAccess;
    static frmWSPStatus *Current();
    void MakeRoomForText();
};
