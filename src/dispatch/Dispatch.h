#pragma once
// "Dispatch Screen": every job not yet done, one row a job, kept current by
// a background refresh that reads only the jobs written since it last
// looked. From it the dispatcher adds a job or edits the current one in
// the job editor, which answers through UpdateJob and EditJobComplete.
// One window a workstation, modeless.
#include "dispatch/DispatchBoardRows.h"
#include "dispatch/DispatchRefreshQuery.h"
#include <QWidget>
#include <functional>

class Grid;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class DataError;

class Dispatch : public QWidget {
    Q_OBJECT
  public:
    // The main menu's command: says so when the board is already open and
    // brings it forward; otherwise loads the board and shows it.
    static void OpenFromMenu();
    // The job editor's answers to the open board (nothing when none is
    // open); each passes the board's door as UpdateJob and EditJobComplete
    // do.
    static void UpdateOpenBoard(int32_t SerialNumber, int16_t Status, int32_t PriorityNumber,
                                double ReleaseDateTime, int32_t CourierNumber,
                                bool IsSpecialInstructions, const QString &SpecialInstructions);
    static void CompleteOpenBoardsEdit();
    // Whether the Special Functions switch for a one-second refresh is on;
    // set by the program at start.
    inline static std::function<bool()> ShortCycle;
    // The job editor's opener code of the board.
    static constexpr int16_t FromDispatch = 1;

    ~Dispatch() override;

    Grid *vsfgJobs;
    QLabel *lblInformation;
    QPushButton *cmdEditJob;
    QPushButton *cmdAddJob;
    QPushButton *cmdFullRefresh;
    QPushButton *cmdClose;
    QLineEdit *txtRefreshTime;
    QLabel *lblActivityBanner;
    QLabel *lblExternalJobsWarning;
    QTimer *tmrRefreshChanges;

    // The dispatcher's last sort; the job current before a sort.
    int SortColumn = 0;
    int SortDirection = 0; // 0 none, 1 ascending, 2 descending
    int32_t SortJobNumber = 0;
    bool IsSorting = false;
    // The background refresh.
    int32_t LastChangeNumber = 0;
    bool AutoRefresh = false;
    bool RefreshRunning = false;
    int32_t OldestWebJob = 0;
    int16_t OldestWebJobRepeats = 0;
    // The last load failed: the board says so, and the next refresh, a
    // completed edit or Full Refresh loads it whole.
    bool LoadFailed = false;

    void LoadAllJobsNotDone();
    void LoadJobs(const JobUtilities::JobSelection &Selection);
    void UpdateJob(int32_t SerialNumber, int16_t Status, int32_t PriorityNumber,
                   double ReleaseDateTime, int32_t CourierNumber, bool IsSpecialInstructions,
                   const QString &SpecialInstructions);
    void EditJobComplete();
    void RefreshJobStopDetails(const JobUtilities::JobSelection &Selection);
    void CalcTimeLeft();
    void StartBackGroundRefresh();
    void RefreshChangedJobs(const DispatchRefreshResult &Rs);
    void UpdateExternalJobsStatus();
    void tmrRefreshChanges_Timer();
    // Sorts by column C in order O (a header click, or the remembered sort
    // again after a load or refresh) and keeps the current job current.
    void SortBoard(int C, int O);
    // A header click on column C.
    void vsfgJobs_HeaderClick(int C);

    void cmdAddJob_Click();
    void cmdEditJob_Click();
    void cmdFullRefresh_Click();
    void cmdClose_Click() { close(); }
    // A left press on the board: the current cell's trip info or special
    // instructions in the info label.
    void vsfgJobs_MouseDown();

    DispatchBoardRows::Board &Rows() { return m_board; }
    // The background read (nullptr before the first refresh).
    DispatchRefreshQuery *RefreshQuery() const { return m_query; }

  protected:
    void closeEvent(QCloseEvent *e) override;

  private:
    friend struct WindowAccess;
    // The open board, or nullptr.
    static Dispatch *Instance() { return s_instance; }
    Dispatch();
    static Dispatch *s_instance;
    void ApplySortAgain() { SortBoard(SortColumn, SortDirection); }
    void PaintRow(int row, const QColor &color);
    void StopTimerForEdit();
    // Opens the job editor for the board; the refresh runs again once no
    // editor of the board's is open.
    void OpenEditor(int32_t JobSerialNumber, int16_t EditJobMode);
    void ResumeRefreshAfterEdit();
    void ApplyTimeLeft(const std::optional<DispatchTimeLeft::PriorityTable> &priorities);
    // A timer tick's or a completed edit's refresh: the background read, or
    // a whole load after a failed one.
    void RefreshOrReload();
    void ReportLoadFailure(const DataError &e);

    DispatchBoardRows::Board m_board;
    DispatchRefreshQuery *m_query = nullptr;
    bool m_loading = false;
    bool m_retrying = false;
};
