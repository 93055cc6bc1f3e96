#pragma once
// The Message Log window: the newest 101 entries of the message log while it
// is loaded, a "Log To File" switch, and adding a line by hand. Once loaded
// it stays loaded for the rest of the run: Close and the window's own close
// box both only hide it, so logging to the window goes on.
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

class frmMessageLog : public QWidget {
    Q_OBJECT
  public:
    static bool IsLoaded() { return s_instance != nullptr; }
    // Shows the window in front, loading it the first time. Other windows
    // reach the window only through ShowWindow and Log, each of which waits
    // for a step of the window that waits.
    static void ShowWindow();
    // Adds Entry to the window while it is loaded; Show loads and shows it
    // first.
    static void Log(const QString &Entry, bool Show);
    // Releases the window (at the end of the program, or between tests).
    static void Unload();

    // Drops the oldest line when more than 100 are held, appends Message and
    // selects it, which scrolls it into view.
    void Add(const QString &message);

    QListWidget *theMessages;
    QCheckBox *chkLogToFile;
    QPushButton *cmdAdd;
    QPushButton *cmdErase;
    QPushButton *cmdClear;
    QPushButton *cmdClose;

    void theMessages_DblClick();
    void chkLogToFile_Click();
    void cmdAdd_Click();
    void cmdClear_Click();
    void cmdClose_Click();

  protected:
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;

  private:
    friend struct WindowAccess;
    // The window, loaded (Form_Load) the first time it is asked for.
    static frmMessageLog *Instance();
    frmMessageLog();
    ~frmMessageLog() override;
    void Form_Load();
    void Form_Resize();
    void FitToFont();

    bool m_offsetsKnown = false;
    bool m_resizing = false;
    int m_listWidthOffset = 0;
    int m_listHeightOffset = 0;
    int m_buttonTopOffset = 0;
    static frmMessageLog *s_instance;
};
