#include "webstatus/frmWSPMain.h"
#include "data/HeldFile.h"
#include "data/SqliteDb.h"
#include "data/sfrmCalcC2.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/OpenWrites.h"
#include "platform/Seams.h"
#include "platform/Twips.h"
#include "platform/WindowSteps.h"
#include "shared/BoundGrid.h"
#include "shared/GivenUpStep.h"
#include "shared/SHARED_DebugLogModule.h"
#include "shared/SharedFormats.h"
#include "shared/sFormUtils.h"
#include "webstatus/WSPCycleFiles.h"
#include "webstatus/WSPShell.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {
QPointer<frmWSPMain> &TheWindow() {
    static QPointer<frmWSPMain> window;
    return window;
}

const QStringList StatusHeadings = {"Table",      "Top",   "Bottom",  "Records",
                                    "Holes Base", "Count", "Plugged", "Expired"};
const QStringList HistoryHeadings = {"Date",      "Time", "Up Recs", "Secs",
                                     "Down Recs", "Secs", "Status"};
constexpr int HistoryStatusCol = 6;
constexpr int HistoryMaxRows = 100;

template <class W> W *Make(QWidget *parent, const char *name, int l, int t, int w, int h) {
    W *c = new W(parent);
    c->setObjectName(QString::fromLatin1(name));
    Twips::SetGeometry(c, l, t, w, h);
    return c;
}

QPushButton *Button(QWidget *parent, const char *name, const char *caption, int l, int t, int w,
                    int h) {
    auto *b = Make<QPushButton>(parent, name, l, t, w, h);
    b->setText(QString::fromLatin1(caption));
    return b;
}

// Why a cycle failed on a data error: a held file by its name, named
// already or found among the cycle's files, anything else as the windows
// tell it.
QString FailureText(const DataError &e, const WSPCycleFiles *files = nullptr) {
    if (!WSPCycleFiles::IsHeld(e.Number))
        return BoundGrid::DataErrorText(e);
    return HeldFile::Holding(files ? files->Named(e) : e);
}
} // namespace

frmWSPMain::frmWSPMain(QWidget *parent) : QWidget(parent) {
    setObjectName("frmWSPMain");
    setWindowTitle("Web Services Package Central");
    resize(Twips::ToPixels(6915), Twips::ToPixels(6000));

    frStatus = Make<QGroupBox>(this, "frStatus", 120, 120, 4815, 3615);
    frStatus->setTitle("Status");
    vsfgStatus = Make<Grid>(frStatus, "vsfgStatus", 120, 240, 4575, 3255);
    lblStatus = Make<QLabel>(this, "lblStatus", 120, 3720, 4815, AlertLineHeight);
    lblStatus->setAlignment(Qt::AlignCenter);
    // A long alert (a server's reason) wraps rather than being cut.
    lblStatus->setWordWrap(true);
    lblStatus->setText("STATUS LABEL");
    frHistory = Make<QGroupBox>(this, "frHistory", 120, 3960, 6495, 1815);
    frHistory->setTitle("History");
    vsfgHistory = Make<Grid>(frHistory, "vsfgHistory", 120, 240, 6255, 1455);
    cmdStart = Button(this, "cmdStart", "&Start", 5280, 240, 1335, 495);
    cmdStop = Button(this, "cmdStop", "Sto&p", 5280, 960, 1335, 495);
    cmdClose = Button(this, "cmdClose", "Close", 5280, 1680, 1335, 495);
    lblNextCylceLabel = Make<QLabel>(this, "lblNextCylceLabel", 5280, 2400, 1335, 255);
    lblNextCylceLabel->setText("Next Cycle");
    QFont underlined = lblNextCylceLabel->font();
    underlined.setUnderline(true);
    lblNextCylceLabel->setFont(underlined);
    lblNextCylceLabel->setAlignment(Qt::AlignCenter);
    lblNextCycle = Make<QLabel>(this, "lblNextCycle", 5520, 2660, 855, 420);
    lblNextCycle->setAlignment(Qt::AlignCenter);
    lblNextCycle->setFrameShape(QFrame::Box);
    QFont big = lblNextCycle->font();
    big.setPointSizeF(13.5);
    lblNextCycle->setFont(big);
    chkOpenForBusiness = Make<QCheckBox>(this, "chkOpenForBusiness", 5160, 3240, 1695, 315);
    chkOpenForBusiness->setText("Open For Business");
    cmdHurry = Button(this, "cmdHurry", "&Hurry", 5280, 3600, 1335, 375);
    FitToFont();
    tmrUpdate = new QTimer(this);
    tmrUpdate->setObjectName("tmrUpdate");
    tmrUpdate->setSingleShot(true);
    tmrAutoStart = new QTimer(this);
    tmrAutoStart->setObjectName("tmrAutoStart");
    tmrAutoStart->setSingleShot(true);
    // The exchange runs off the window thread and asks nobody anything: its
    // cycles go on behind any box or preview.
    for (QTimer *t : {tmrUpdate, tmrAutoStart})
        WindowSteps::TicksBehindModalWindows(t);

    connect(cmdStart, &QPushButton::clicked, this, [this] { cmdStart_Click(); });
    connect(cmdStop, &QPushButton::clicked, this, [this] { cmdStop_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(cmdHurry, &QPushButton::clicked, this, [this] { cmdHurry_Click(); });
    connect(chkOpenForBusiness, &QCheckBox::clicked, this, [this] { chkOpenForBusiness_Click(); });
    connect(tmrUpdate, &QTimer::timeout, this, [this] { tmrUpdate_Timer(); });
    connect(tmrAutoStart, &QTimer::timeout, this, [this] { cmdStart_Click(); });
    Form_Load();
}

frmWSPMain::~frmWSPMain() {
    // A cycle still running gives up at its next wait (within a fraction of
    // a second); what it had queued for the window goes with the window.
    m_abandon = true;
    if (m_cycle.joinable())
        m_cycle.join();
    if (TheWindow() == this)
        TheWindow() = nullptr;
}

frmWSPMain *frmWSPMain::Instance() {
    if (!TheWindow()) {
        TheWindow() = new frmWSPMain;
        TheWindow()->setAttribute(Qt::WA_DeleteOnClose);
    }
    return TheWindow();
}

bool frmWSPMain::IsLoaded() {
    return !TheWindow().isNull();
}

void frmWSPMain::ShowWindow() {
    // Brought to the front once a step of the window that waits (the Open
    // For Business setting written to a file another workstation reads)
    // has returned.
    if (GivenUpStep::OpensAfterWaitingStep(TheWindow(), &ShowWindow))
        return;
    frmWSPMain *w = Instance();
    w->show();
    w->raise();
    w->activateWindow();
}

bool frmWSPMain::UpdateRunning() {
    return IsLoaded() && TheWindow()->isVisible() && !TheWindow()->cmdClose->isEnabled();
}

void frmWSPMain::BringToFront() {
    if (IsLoaded())
        ShowWindow();
}

int frmWSPMain::StatusCol(const QString &heading) {
    return int(StatusHeadings.indexOf(heading));
}

// ---- Load, layout, buttons -------------------------------------------------

void frmWSPMain::Form_Load() {
    ChangeNumberHoles::InitChangeNumberTables(Tables);
    IsLoggedIn = false;
    StopRequested = false;
    MaxCycleRecords = 100;
    CycleCountdown = 0;
    LastExternalJobSerial = 0;
    LastExternalJobStopSerial = 0;
    sFormUtils::CascadeForm(this);
    sFormUtils::RestoreFormPosition(this, false);
    ClearStatusLabel();

    sFormUtils::SetupGrid(vsfgStatus, false, false);
    sFormUtils::SetupGrid(vsfgHistory, false, false);
    vsfgStatus->SetCols(8);
    vsfgStatus->SetRows(1);
    for (int c = 0; c < 8; ++c)
        vsfgStatus->SetTextMatrix(0, c, StatusHeadings[c]);
    for (int c = 1; c <= 3; ++c)
        vsfgStatus->SetColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    vsfgStatus->AutoSize(0, 7);
    const bool holes = WSPShell::Flag(WSPShell::ShowWspHolesStats);
    for (int c = 4; c <= 7; ++c)
        vsfgStatus->SetColHidden(c, !holes);
    vsfgHistory->SetCols(7);
    vsfgHistory->SetRows(1);
    for (int c = 0; c < 7; ++c)
        vsfgHistory->SetTextMatrix(0, c, HistoryHeadings[c]);
    WidenForHistory();
    vsfgHistory->AutoSize(0, 6);

    cmdStop->setEnabled(false);
    LoadLastExternalJobSerial();
    // Opening the window declares the business open. With a file held by
    // another workstation the window opens all the same and says why it
    // cannot log in yet; the first tick writes the setting.
    chkOpenForBusiness->setChecked(true);
    OpenForBusinessState = 1;
    if (const std::optional<DataError> held = WriteOpenForBusiness("1")) {
        m_unsavedOpenForBusiness = "1";
        ShowStatusAlert(HeldAtLoadAlert);
    } else {
        ShowOpenForBusinessPending();
    }
    if (WSPShell::Flag(WSPShell::AutoStartWsp)) {
        tmrAutoStart->setInterval(20000);
        tmrAutoStart->start();
    }
    m_loaded = true;
}

void frmWSPMain::Form_Activate() {
    cmdHurry->setVisible(WSPShell::Flag(WSPShell::AllowWspHurry));
}

void frmWSPMain::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    Form_Activate();
}

// The status column is as wide as the widest fixed alert needs; the
// right-hand column moves right by as much, its captions as wide as their
// texts, and the window grows to hold them.
void frmWSPMain::FitToFont() {
    int need = 0;
    for (const char *alert : {PendingAlert, AbortingAlert})
        need =
            std::max(need, lblStatus->fontMetrics().horizontalAdvance(QString::fromLatin1(alert)));
    const int grow = std::max(0, need + 2 * lblStatus->margin() + 8 - lblStatus->width());
    for (QWidget *w : std::initializer_list<QWidget *>{frStatus, vsfgStatus, lblStatus})
        w->resize(w->width() + grow, w->height());
    const std::vector<QWidget *> right{
        cmdStart, cmdStop, cmdClose, lblNextCylceLabel, lblNextCycle, chkOpenForBusiness, cmdHurry};
    for (QWidget *w : right)
        w->move(w->x() + grow, w->y());
    Twips::FitToText(lblNextCylceLabel);
    Twips::FitToText(chkOpenForBusiness);
    // A check box as wide as its text may reach past the window's edge.
    sFormUtils::GrowToHoldControls(this, 60, right);
}

// The window opens wide enough for a history row of the widest date and
// time and a status of the exchange's own on one line, as far as the
// screen allows: a longer status (a server's reason) wraps in its column.
void frmWSPMain::WidenForHistory() {
    const QString date = SharedFormats::ShortDate(DayCount::FromParts(2026, 12, 28));
    vsfgHistory->AddItem(date + "\t22:22:22\t00000\t000.00\t00000\t000.00\tDownloading external jobs...",
                         1);
    vsfgHistory->AutoSize(0, 6);
    const int need = vsfgHistory->ColumnsNeed();
    vsfgHistory->RemoveItem(1);
    // The history grid is as wide as the window less 780 twips (Form_Resize).
    Form_Resize();
    const int wide = need + vsfgHistory->width() - vsfgHistory->ColumnsRoom() + Twips::ToPixels(780);
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // Room is kept for the window manager's frame.
    const int most = screen ? screen->availableGeometry().width() - Twips::ToPixels(120) : wide;
    if (std::min(wide, most) > width()) {
        resize(std::min(wide, most), height());
        Form_Resize();
    }
}

void frmWSPMain::Form_Resize() {
    const int h = std::max(Twips::InnerHeight(this), 6500);
    const int w = std::max(Twips::InnerWidth(this), 7000);
    // The alert line grows upward into the status frame by the lines a
    // long alert wraps onto.
    const int extra = std::max(0, Twips::FromPixels(lblStatus->heightForWidth(lblStatus->width())) -
                                      AlertLineHeight);
    Twips::SetHeight(vsfgStatus, h - 3255 - extra);
    Twips::SetHeight(frStatus, h - 2895 - extra);
    Twips::SetTop(lblStatus, h - 2790 - extra);
    Twips::SetHeight(lblStatus, AlertLineHeight + extra);
    Twips::SetTop(frHistory, h - 2550);
    Twips::SetWidth(vsfgHistory, w - 780);
    Twips::SetWidth(frHistory, w - 540);
}

void frmWSPMain::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    if (m_loaded)
        Form_Resize();
}

void frmWSPMain::closeEvent(QCloseEvent *event) {
    tmrAutoStart->stop();
    if (cmdClose->isEnabled()) {
        sFormUtils::SaveFormPosition(this, false);
        DropConnection();
        event->accept();
        return;
    }
    Dialogs::MsgBox("Cannot close window while connection is active!", Msg::OKOnly);
    event->ignore();
}

void frmWSPMain::cmdStart_Click() {
    ShowOpenForBusinessPending();
    tmrUpdate->stop();
    tmrAutoStart->stop();
    StopRequested = false;
    CycleCountdown = 0;
    cmdStart->setEnabled(false);
    cmdStop->setEnabled(false);
    cmdClose->setEnabled(false);
    tmrUpdate->setInterval(100);
    tmrUpdate->start();
}

void frmWSPMain::cmdStop_Click() {
    cmdStop->setEnabled(false);
    CycleCountdown = 0;
    StopRequested = true;
}

void frmWSPMain::cmdClose_Click() {
    tmrAutoStart->stop();
    close();
}

void frmWSPMain::cmdHurry_Click() {
    CycleCountdown = 1;
}

void frmWSPMain::chkOpenForBusiness_Click() {
    if (const std::optional<DataError> held =
            WriteOpenForBusiness(chkOpenForBusiness->isChecked() ? "1" : "0")) {
        // Nothing was written: the box, the state and the alert stay.
        chkOpenForBusiness->setChecked(!chkOpenForBusiness->isChecked());
        Dialogs::MsgBox(HeldAtClickMessage, Msg::OKOnly | Msg::Exclamation);
        return;
    }
    m_unsavedOpenForBusiness.reset();
    OpenForBusinessState = 1;
    ShowOpenForBusinessPending();
}

std::optional<DataError> frmWSPMain::WriteOpenForBusiness(const QString &Text) {
    std::shared_ptr<SqliteDb> defaults;
    try {
        defaults =
            SqliteDb::Open(sfrmCalcC2::DefaultsPath(), SqliteDb::OpenMode::Existing, WindowWaitMs);
        sfrmCalcC2::SetDefaultOn(defaults, Text, "OPEN4BSNSS");
        return std::nullopt;
    } catch (const DataError &e) {
        if (!WSPCycleFiles::IsHeld(e.Number))
            throw;
        // The write names the file it found held; a read of the setting
        // that found Defaults.kv3 held is named here.
        return defaults ? HeldFile::NamedAmong(e, HeldFile::FilesOf(*defaults)) : e;
    }
}

WSPCycleFiles &frmWSPMain::Files() {
    if (!m_files)
        m_files = std::make_unique<WSPCycleFiles>([this] { return m_abandon.load(); });
    return *m_files;
}

// ---- The update loop -------------------------------------------------------

void frmWSPMain::tmrUpdate_Timer() {
    if (m_cycleRunning)
        return;
    if (StopRequested) {
        lblNextCycle->setText(QString());
    } else {
        cmdStop->setEnabled(true);
        lblNextCycle->setText(QString::number(CycleCountdown));
        if (CycleCountdown > 0) {
            --CycleCountdown;
            tmrUpdate->setInterval(1000);
            tmrUpdate->start();
            return;
        }
        CycleCountdown = 300;
    }

    tmrUpdate->stop();
    AddHistoryRow();
    RetryLogin = LoginRetry::No;
    // The setting the load could not write goes first; still held, the
    // cycle fails at once, as one that finds a file held does.
    if (m_unsavedOpenForBusiness && !StopRequested) {
        if (const std::optional<DataError> held = WriteOpenForBusiness(*m_unsavedOpenForBusiness)) {
            EndFailedCycle(FailureText(*held));
            EndCycle();
            return;
        }
        m_unsavedOpenForBusiness.reset();
    }
    if (m_cycle.joinable())
        m_cycle.join();
    m_cycleRunning = true;
    m_cycle = std::thread([this] { RunCycle(); });
}

void frmWSPMain::RunCycle() {
    // The cycle's connections to the data files end with it, on its thread.
    const auto closeFiles = qScopeGuard([this] { m_files.reset(); });
    // Why the cycle failed, when a step raised what no step reported.
    std::optional<QString> failure;
    try {
        int32_t upCount = 0, downCount = 0;
        float upSecs = 0, downSecs = 0;
        bool allDone = false;
        if (!IsLoggedIn && !StopRequested)
            LoginToWebServer();
        if (IsLoggedIn) {
            if (UpdatesPermitted && !StopRequested) {
                bool granted = false;
                RunUpdateCycleBegin(granted);
                if (granted) {
                    StatusGridGrown = true;
                    StatusRow = 0;
                    UploadChanges(upCount, allDone, upSecs);
                    DownloadExternalJobs(downCount, downSecs);
                    if (IsConnected)
                        SetHistoryStatus(DownloadOutcome.isEmpty() ? QString("Done")
                                                                   : DownloadOutcome);
                    OnWindow([this] { vsfgHistory->AutoSize(0, 6); });
                    RunUpdateCycleEnd(upSecs, upCount, allDone, downSecs, downCount);
                    // Shown after the cycle's own alerts, as it needs the operator.
                    if (!SkippedWebJobs.isEmpty())
                        ShowStatusAlert((SkippedWebJobs.size() == 1 ? "Web job " : "Web jobs ") +
                                        SkippedWebJobs.join(", ") + " could not be stored!");
                }
            }
            if (IsLoggedIn && (StopRequested || !UpdatesPermitted))
                LogoutFromWebServer();
        } else if (StopRequested) {
            SetHistoryStatus("Stopped");
        }
    } catch (const Abandoned &) {
        return; // the window is going away and waits for this thread
    } catch (const DataError &e) {
        // The cycle's files are still open here, for the held one to be named.
        failure = FailureText(e, m_files.get());
    } catch (const WSPError &e) {
        failure = "Error " + QString::number(e.Number) + ": " + e.Description;
    } catch (const std::exception &e) {
        failure = QString::fromLocal8Bit(e.what());
    } catch (...) {
        failure = QString("Unknown error");
    }
    // The cycle's end, like each of its call-backs, is a step of the window
    // of its own: never inside a step of the window that waits.
    QMetaObject::invokeMethod(
        this,
        [this, failure] {
            WindowSteps::WhenFree(this, [this, failure] {
                if (m_cycle.joinable())
                    m_cycle.join();
                m_cycleRunning = false;
                if (failure)
                    EndFailedCycle(*failure);
                EndCycle();
            });
        },
        Qt::QueuedConnection);
}

// A cycle that failed on anything (a data file held by another workstation
// past the wait, say) ends as a failed cycle, like one that lost its
// connection: reported in the history, on the alert line and in the log;
// the connection dropped, since a call may be half done on it; the loop
// goes on with the back-off, logging in again when it was not logged in.
// A Stop ends the loop all the same, so Close and exit always work.
void frmWSPMain::EndFailedCycle(const QString &why) {
    SetHistoryStatus("Cycle failed: " + why);
    ShowStatusAlert("Cycle failed: " + why);
    Log("WSP Cycle failed: " + why);
    DropConnection();
    if (StopRequested)
        IsLoggedIn = false;
    else if (!IsLoggedIn)
        RetryLogin = LoginRetry::BackOff;
}

void frmWSPMain::EndCycle() {
    const bool retry = !StopRequested && RetryLogin != LoginRetry::No;
    if (IsLoggedIn || retry) {
        const bool failed = IsLoggedIn ? !IsConnected : RetryLogin == LoginRetry::BackOff;
        if (!failed) {
            ConsecutiveFailures = 0;
        } else {
            ++ConsecutiveFailures;
            static const int32_t backOff[] = {60, 75, 90, 300};
            CycleCountdown = ConsecutiveFailures <= 4 ? backOff[ConsecutiveFailures - 1] : 600;
        }
        tmrUpdate->setInterval(1000);
        tmrUpdate->start();
        return;
    }
    cmdStop->setEnabled(false);
    cmdStart->setEnabled(true);
    cmdClose->setEnabled(true);
}

void frmWSPMain::OnWindow(const std::function<void()> &work) {
    if (QThread::currentThread() == thread()) {
        work();
        return;
    }
    struct Call {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        std::exception_ptr error;
    };
    auto call = std::make_shared<Call>();
    // Run once no step of the window waits: a step of the window that waits
    // (for a file another workstation holds) is changed by that step alone.
    // This thread waits for it meanwhile, or gives up with the window.
    QMetaObject::invokeMethod(
        this,
        [this, call, &work] {
            WindowSteps::WhenFree(this, [call, &work] {
                try {
                    work();
                } catch (...) {
                    call->error = std::current_exception();
                }
                std::lock_guard<std::mutex> lock(call->m);
                call->done = true;
                call->cv.notify_one();
            });
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> lock(call->m);
    while (!call->cv.wait_for(lock, std::chrono::milliseconds(50), [&] { return call->done; }))
        if (m_abandon)
            throw Abandoned();
    if (call->error)
        std::rethrow_exception(call->error);
}

void frmWSPMain::Log(const QString &text) {
    OnWindow([&] { SHARED_DebugLogModule::LogMessage(text); });
}

// ---- Grids and the alert line ----------------------------------------------

void frmWSPMain::AddHistoryRow() {
    OnWindow([&] {
        const double now = DayCount::Now();
        vsfgHistory->AddItem(
            SharedFormats::ShortDate(now) + '\t' + DayCount::ToTime(now).toString("HH:mm:ss"), 1);
        if (vsfgHistory->Rows() > HistoryMaxRows)
            vsfgHistory->SetRows(HistoryMaxRows);
    });
}

// The grid fits its columns again after every entry (they were fitted at
// the load), so a date, a time or a server's reason is never shown cut: a
// long status wraps in its row.
void frmWSPMain::SetHistoryCell(int col, const QString &text) {
    OnWindow([&] {
        if (vsfgHistory->Rows() > 1)
            vsfgHistory->SetTextMatrix(1, col, text);
    });
}

void frmWSPMain::SetHistoryStatus(const QString &Text) {
    SetHistoryCell(HistoryStatusCol, Text);
}

void frmWSPMain::AddStatusRow(const QString &TableName) {
    OnWindow([&] {
        ++StatusRow;
        if (StatusRow >= vsfgStatus->Rows()) {
            vsfgStatus->SetRows(StatusRow + 1);
            StatusGridGrown = true;
        }
        vsfgStatus->SetTextMatrix(StatusRow, 0, TableName);
    });
}

void frmWSPMain::SetStatusCell(const QString &heading, const QString &text) {
    OnWindow([&] {
        if (StatusRow > 0 && StatusRow < vsfgStatus->Rows())
            vsfgStatus->SetTextMatrix(StatusRow, StatusCol(heading), text);
    });
}

void frmWSPMain::SetStatusRecords(int32_t Count) {
    OnWindow([&] {
        SetStatusCell("Records", QString::number(Count));
        if (StatusGridGrown) {
            vsfgStatus->AutoSize(0, 7);
            StatusGridGrown = false;
        }
        PaintNow();
    });
}

void frmWSPMain::PaintNow(bool always) {
    // A few paints a second show the progress; one per row would cost more
    // than the upload itself.
    constexpr qint64 PaintGapMs = 250;
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    const qint64 now = clock.elapsed();
    // While a cycle runs on its own thread the window's events run anyway.
    if (m_cycleRunning)
        return;
    if (!always && m_lastPaint >= 0 && now - m_lastPaint < PaintGapMs)
        return;
    m_lastPaint = now;
    OpenWrites::RunWindowEvents();
}

void frmWSPMain::ClearStatusLabel() {
    OnWindow([&] {
        lblStatus->setText(QString());
        lblStatus->setAutoFillBackground(false);
        lblStatus->setPalette(palette());
        if (m_loaded)
            Form_Resize();
    });
}

void frmWSPMain::ShowStatusAlert(const QString &Text) {
    OnWindow([&] {
        lblStatus->setText(Text);
        sFormUtils::PaintBackground(lblStatus, Qt::yellow);
        if (m_loaded)
            Form_Resize();
    });
}

void frmWSPMain::ShowOpenForBusinessPending() {
    OnWindow([&] {
        if (OpenForBusinessState == 4)
            ClearStatusLabel();
        else
            ShowStatusAlert(PendingAlert);
    });
}

void frmWSPMain::DropConnection() {
    IsConnected = false;
    Connection.reset();
}
