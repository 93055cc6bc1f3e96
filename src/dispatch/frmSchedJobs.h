#pragma once
// "Scheduled Jobs List": every scheduled job with its Active flag, its
// reference and the summary of its stops; scheduled jobs are added and
// edited through the job editor, which answers through UpdateJob. The list
// is a snapshot: Refresh List reads it again. One window, modeless.
#include <QWidget>
#include <cstdint>

class Grid;
class QLabel;
class QPushButton;

namespace JobUtilities {
struct JobSelection;
}

class frmSchedJobs : public QWidget {
    Q_OBJECT
  public:
    // Fills the list (creating the window when there is none) and shows it.
    static void LoadJobs();
    // The job editor's answer after it wrote a scheduled job it opened for
    // this list; nothing when the list is not open.
    static void UpdateJob(bool NewJob, int32_t SerialNumber, const QString &Reference, bool Active);
    static constexpr int16_t FromSchedJobs = 11;

    enum Column {
        ColJob = 0,
        ColActive,
        ColReference,
        ColLegs,
        ColPickup,
        ColDeliver,
        ColStops,
        ColumnCount
    };

    ~frmSchedJobs() override;

    Grid *vsfgJobs;
    QLabel *lblInformation;
    // Over the list while its last read was given up: the rows shown may
    // be old.
    QLabel *lblListNotRead;
    QPushButton *cmdEditScheduledJob;
    QPushButton *cmdAddScheduledJob;
    QPushButton *cmdRefreshList;
    QPushButton *cmdClose;

    void RefreshJobStopDetails(const JobUtilities::JobSelection &Selection);
    void cmdAddScheduledJob_Click();
    void cmdEditScheduledJob_Click();
    void cmdRefreshList_Click();
    void cmdClose_Click();
    void vsfgJobs_MouseDown();

  protected:
    void closeEvent(QCloseEvent *e) override;

  private:
    // The one window, for its own files alone: code outside reaches it
    // through its operations above, each of which asks its door first.
    friend struct WindowAccess;
    static frmSchedJobs *Instance() { return s_instance; }
    frmSchedJobs();
    // Reads the list and shows it; false when it could not be read (the
    // rows shown stay as they were, under a banner saying so).
    bool Fill();
    static frmSchedJobs *s_instance;
};
