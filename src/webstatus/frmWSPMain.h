#pragma once
// frmWSPMain, "Web Services Package Central": the window that runs the web
// status exchange on one workstation. From Start to Stop it runs update
// cycles on a countdown: log in when needed, ask the server for the cycle,
// upload the changed rows of every uploaded table, download the jobs
// entered on the web, report the cycle's end (the server sets the pause
// before the next). A status grid shows each table of the cycle, a history
// grid each cycle and event, an alert line what needs the operator.
//
// A lost connection never ends the program: the call that failed reports
// it (history, log), the connection is dropped, and the loop backs off and
// reconnects in a later cycle. A call waits at most CommandTimeoutSeconds
// on a silent server. A failed
// login is shown with its reason and tried again with the same back-off;
// while another workstation holds the update right the window asks again
// at the pace.
//
// A cycle runs on a thread of its own: no box, window or nested event loop
// on the window's thread can hold a remote call past its limit. Its data
// steps run there too, on connections of its own (WSPCycleFiles), so a data
// file another workstation holds never stops the window: it ends the cycle
// as a failed one, with the reason in the history and on the alert line,
// and the loop backs off. What the cycle shows and logs goes through the
// window's event queue (OnWindow), so the grids are touched on the window's
// thread alone; the cycle's own state (connection, login, hole tracker)
// belongs to the cycle while it runs. The window's own steps on the data
// files (the Open For Business setting) wait only a moment for a held file:
// the window opens whatever is held and says why it cannot log in yet, and
// a click that needs a held file says so and changes nothing.
#include "platform/DataError.h"
#include "platform/Value.h"
#include "webstatus/ChangeNumberHoles.h"
#include "webstatus/WSPConnection.h"
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class Grid;
class SqliteDb;
class WSPCycleFiles;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;
struct SchemaTable;

class frmWSPMain : public QWidget {
    Q_OBJECT
  public:
    explicit frmWSPMain(QWidget *parent = nullptr);
    ~frmWSPMain() override;

    static bool IsLoaded();
    static void ShowWindow();
    // Whether the window is open and visible with Close disabled.
    static bool UpdateRunning();
    static void BringToFront();

    // Controls.
    QGroupBox *frStatus;
    Grid *vsfgStatus;
    QLabel *lblStatus;
    QGroupBox *frHistory;
    Grid *vsfgHistory;
    QPushButton *cmdStart;
    QPushButton *cmdStop;
    QPushButton *cmdClose;
    QLabel *lblNextCylceLabel;
    QLabel *lblNextCycle;
    QCheckBox *chkOpenForBusiness;
    QPushButton *cmdHurry;
    QTimer *tmrUpdate;
    QTimer *tmrAutoStart;

    // State shared by the procedures of the exchange.
    std::unique_ptr<WSPConnection> Connection;
    bool IsConnected = false;
    bool IsLoggedIn = false;
    bool UpdatesPermitted = false;
    Value UpdateToken;
    // Set by Stop on the window's thread, read by the running cycle.
    std::atomic<bool> StopRequested{false};
    int32_t CycleCountdown = 0;
    int32_t MaxCycleRecords = 100;
    int32_t LastExternalJobSerial = 0;
    int32_t LastExternalJobStopSerial = 0;
    int32_t StatusRow = 0;
    bool StatusGridGrown = false;
    int32_t OpenForBusinessState = 1;
    ChangeNumberTables Tables;
    int32_t ConsecutiveFailures = 0;
    // Seconds a call may wait on a silent server before it fails.
    int32_t CommandTimeoutSeconds = 60;
    // Whether the loop goes on after a login that left the window logged
    // out: with back-off when the login failed, at the pace when another
    // workstation holds the update right, not when web status is off.
    enum class LoginRetry { No, AtPace, BackOff };
    LoginRetry RetryLogin = LoginRetry::No;
    // Confirmation numbers of the web jobs this cycle could not store.
    QStringList SkippedWebJobs;
    // How the download ended when not plainly: the cycle's history status.
    QString DownloadOutcome;

    // Event handlers.
    void Form_Load();
    void Form_Activate();
    void Form_Resize();
    void cmdStart_Click();
    void cmdStop_Click();
    void cmdClose_Click();
    void cmdHurry_Click();
    void chkOpenForBusiness_Click();
    void tmrUpdate_Timer();
    // Whether the tick's cycle is still running on its thread; the tick's
    // end (re-arm or end of the loop) comes through the event queue.
    bool CycleRunning() const { return m_cycleRunning; }

    // Grid and alert procedures.
    void AddHistoryRow();
    void SetHistoryStatus(const QString &Text);
    void AddStatusRow(const QString &TableName);
    void SetStatusRecords(int32_t Count);
    void ClearStatusLabel();
    void ShowStatusAlert(const QString &Text);
    // The fixed alerts of the status label, which is made wide enough for
    // each of them in the font in use.
    static constexpr const char *PendingAlert = "'Open for Business' update pending.";
    static constexpr const char *AbortingAlert = "Aborting connection ... this could take a minute";
    // The window opened while another workstation holds a data file that
    // the Open For Business setting and the login's token are written to.
    static constexpr const char *HeldAtLoadAlert =
        "Another workstation is holding the data files: 'Open for Business' is not saved yet, "
        "and the web status cannot log in until they are free.";
    // A click of Open For Business while such a file is held.
    static constexpr const char *HeldAtClickMessage =
        "'Open For Business' was not changed: another workstation is holding the data files.  "
        "Please try again in a moment.";
    void ShowOpenForBusinessPending();
    void DropConnection();

    // Connection and calls.
    void OpenWSPConnection();
    void LoginToWebServer();
    void LogoutFromWebServer();
    void RunUpdateCycleBegin(bool &Granted);
    void RunUpdateCycleEnd(float UpSecs, int32_t UpCount, bool AllDone, float DownSecs,
                           int32_t DownCount);
    // Runs a query function of the server with bound arguments into Sets.
    // False when there is no open connection (a box says so) or the query
    // failed (reported in the history and the log; the connection dropped).
    bool OpenRSWithSP(const QString &Function,
                      const std::vector<std::pair<WSPWire::ParamType, Value>> &Args,
                      std::vector<WSPResultSet> &Sets);

    // Upload and download.
    void UploadChanges(int32_t &Count, bool &AllDone, float &Secs);
    void UploadTable(const SchemaTable &Def, int32_t MinChg, int32_t MaxChg, int32_t &Uploaded,
                     bool &Done);
    void LoadHighestChangeNumbers(const QString &TableName);
    void DownloadExternalJobs(int32_t &Count, float &Secs);
    void LoadLastExternalJobSerial();
    // Tells the server which web jobs and stops (comma-separated serial
    // numbers) are stored, or skipped for good, so that it stops sending them.
    void ConfirmExternalJobs(const QString &Stored, const QString &Skipped, const QString &Stops);

    // A column of a grid by its heading (the first when two share it).
    static int StatusCol(const QString &heading);

  protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

  private:
    // The one window, for its own files alone: code outside reaches it
    // through its operations above, each of which asks its door first.
    friend struct WindowAccess;
    // The one window, created and loaded when there is none.
    static frmWSPMain *Instance();
    // Runs work on the window's thread and waits for it: at once when
    // called there, else through the window's event queue (any event loop
    // running there serves it). An exception of work reaches the caller.
    void OnWindow(const std::function<void()> &work);
    // The cycle's own connections to the data files (made when first used,
    // on the thread that runs the procedures) and when they are let go.
    WSPCycleFiles &Files();
    std::unique_ptr<WSPCycleFiles> m_files;
    // How long a step on the window's thread waits for a held file: long
    // enough for another workstation's save to end, short enough that the
    // window never stops for it.
    static constexpr int WindowWaitMs = 250;
    // Writes OPEN4BSNSS on a connection that waits only that moment; the
    // lock error when another workstation holds a file it needs (nothing
    // written then). Other errors reach the caller.
    std::optional<DataError> WriteOpenForBusiness(const QString &Text);
    // The setting the window could not write yet (the load found a file
    // held): the next tick writes it before its cycle.
    std::optional<QString> m_unsavedOpenForBusiness;
    // The load could not read the highest web job serial (a file held): the
    // cycle reads it before its first download.
    bool m_lastExternalJobSerialUnread = false;
    void ReadLastExternalJobSerial(SqliteDb &ExternalJobs);
    // Thrown on the cycle's thread when the window goes away under it.
    struct Abandoned {};
    // Steps of the tick from the login to the logout, on the cycle's thread.
    void RunCycle();
    // The tick's end on the window's thread: back-off and re-arm, or the
    // loop ends.
    void EndCycle();
    // Reports a cycle that raised an error and leaves the state EndCycle
    // reads as for a failed cycle.
    void EndFailedCycle(const QString &why);
    void Log(const QString &text);
    std::thread m_cycle;
    bool m_cycleRunning = false;
    std::atomic<bool> m_abandon{false};
    // Twips of the alert line holding one line of text.
    static constexpr int AlertLineHeight = 255;
    void FitToFont();
    void WidenForHistory();
    // Paints the window when the last paint is a few tenths of a second old.
    void PaintNow(bool always = false);
    qint64 m_lastPaint = -1;
    void ReportExecuteError(const QString &call, const WSPError &e);
    void ReportExecuteError(const QString &call, const DataError &e);
    void SetHistoryCell(int col, const QString &text);
    void SetStatusCell(const QString &heading, const QString &text);
    bool m_loaded = false;
};

// The download's storage of one batch of web jobs into ExternalJobs.kv3,
// screen-free: each job with its stops in one transaction on the file's
// own connection; stops whose job is not in the batch each on their own.
// A job (or a lone stop) with a value its column cannot take is skipped
// with the reason, and the rest are stored; any other failure (the file
// cannot be written) ends the batch with what was stored so far kept.
namespace ExternalJobStore {
struct Skipped {
    int32_t Serial = 0;
    QString Reason;
};
struct Counts {
    int32_t Jobs = 0;
    int32_t Stops = 0;
    int32_t HighestJob = 0;
    int32_t HighestStop = 0;
    // What the server may mark as received: stored, or skipped for good.
    std::vector<int32_t> StoredJobs, StoredStops;
    std::vector<Skipped> SkippedJobs, SkippedStops;
    // Set when the batch ended early; Counts hold what was done before.
    QString Failure;
    int32_t FailureNumber = 0;
};
// afterStops(jobSerial) runs inside a job's transaction once its stops
// are written (progress; tests use it to interrupt).
Counts Store(const QString &dataPath, const WSPResultSet &jobs, const WSPResultSet &stops,
             const std::function<void(int32_t)> &afterStops = nullptr);
// The same on a connection of the caller's to ExternalJobs.kv3.
Counts Store(const std::shared_ptr<SqliteDb> &db, const WSPResultSet &jobs,
             const WSPResultSet &stops, const std::function<void(int32_t)> &afterStops = nullptr);
} // namespace ExternalJobStore
