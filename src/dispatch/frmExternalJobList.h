#pragma once
// "External Job List": the web-entered jobs waiting to be taken in, read
// again every 30 seconds. Edit Job opens the selected web job in the job
// editor, which turns it into a local job; once that job is saved the web
// job leaves the list (the save deletes its rows). One window, modeless.
#include <QWidget>
#include <cstdint>

class Grid;
class QLabel;
class QPushButton;
class QTimer;

class frmExternalJobList : public QWidget {
    Q_OBJECT
  public:
    // The menu command and SHOWEXTERNALJOBS: shows the list, creating and
    // loading it when it is not open.
    static void ShowList();
    // The job editor's answer after it saved the local job made from a web
    // job: the web job's row leaves the list, and its rows are deleted
    // (also when the list is not open).
    static void LocalJobUpdated(int32_t ExternalJobNumber);
    static constexpr int16_t FromExternalJobList = 21;

    enum Column {
        ColConfirmation = 0,
        ColClient,
        ColPriority,
        ColReceived,
        ColRelease,
        ColumnCount
    };

    ~frmExternalJobList() override;

    Grid *vsfgJobs;
    QPushButton *cmdEditJob;
    QPushButton *cmdFullRefresh;
    QPushButton *cmdClose;
    QLabel *lblActivityBanner;
    QTimer *tmrRefreshChanges;

    void LoadAllJobs();
    void LoadJobs();
    void cmdEditJob_Click();
    void cmdFullRefresh_Click();
    void tmrRefreshChanges_Timer();

  protected:
    void closeEvent(QCloseEvent *e) override;

  private:
    friend struct WindowAccess;
    static frmExternalJobList *Instance() { return s_instance; }
    frmExternalJobList();
    // The web job's row leaves the list.
    void RemoveRow(int32_t ExternalJobNumber);
    static frmExternalJobList *s_instance;
};
