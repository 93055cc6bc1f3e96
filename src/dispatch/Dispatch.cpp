#include "dispatch/Dispatch.h"
#include "data/HeldFile.h"
#include "data/MSAccessLayerShared.h"
#include "data/SqliteDb.h"
#include "dispatch/JobListInfo.h"
#include "jobs/EditJob.h"
#include "platform/DataError.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/Twips.h"
#include "platform/WindowSteps.h"
#include "shared/BoundGrid.h"
#include "shared/FormUtilsShared.h"
#include "shared/GivenUpStep.h"
#include "shared/HeldFileWait.h"
#include "shared/ListBanner.h"
#include "shared/SHARED_DebugLogModule.h"
#include "shared/SharedFormats.h"
#include "shared/WindowKeys.h"
#include "shared/sFormUtils.h"
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <cmath>

using namespace DispatchBoardRows;
using MSAccessLayerShared::DbPtr;

Dispatch *Dispatch::s_instance = nullptr;

namespace {
constexpr int16_t EditJobModeEdit = 1;
constexpr int16_t EditJobModeNew = 2;
constexpr int RefreshIntervalMs = 30000;
constexpr int ShortCycleIntervalMs = 1000;
// What the board says while its last load failed: the held file named
// where another workstation held one.
QString NotLoaded(const DataError &e) {
    return ListBanner::NotReadText(QStringLiteral("The jobs could not be loaded"), e);
}

// Seconds as "###.##": no leading zero, at most two decimals, no trailing
// zeros (half a second is ".5").
QString SecondsText(qint64 ms) {
    const int64_t hundredths = std::llround(double(ms) / 10.0);
    QString whole = hundredths >= 100 ? QString::number(hundredths / 100) : QString();
    QString frac = QStringLiteral("%1").arg(hundredths % 100, 2, 10, QLatin1Char('0'));
    while (frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    return whole + QLatin1Char('.') + frac + QStringLiteral(" secs.");
}

void LogFailure(const QString &where, const DataError &e) {
    SHARED_DebugLogModule::LogMessage(where + QStringLiteral(" failed: ") +
                                      BoundGrid::DataErrorText(e));
}
} // namespace

Dispatch::Dispatch() : m_board(nullptr) {
    setObjectName(QStringLiteral("Dispatch"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window);
    setWindowTitle(QStringLiteral("Dispatch Screen"));
    Twips::SetWidth(this, 9480);
    Twips::SetHeight(this, 6795);

    vsfgJobs = new Grid(this);
    vsfgJobs->setObjectName(QStringLiteral("vsfgJobs"));
    Twips::SetGeometry(vsfgJobs, 240, 240, 9015, 4935);
    lblInformation = JobListInfo::MakeLabel(this);
    sFormUtils::SetupGrid(vsfgJobs, false, false);
    // The board sorts itself on a header click (Status and Priority by
    // their numbers), so the grid's own header sort is off.
    vsfgJobs->SetExplorerBar(0);
    vsfgJobs->SetBackColorSel(ColorFromBGR(0xFFFF00));
    m_board = Board(vsfgJobs);
    m_board.SetUpColumns();
    JobListInfo::SizeForReading(this, vsfgJobs,
                                {{ColJob, "0000000000"},
                                 {ColStatus, "NotRel"},
                                 {ColPriority, "RUSH"},
                                 {ColMinutes, "-00000"},
                                 {ColReleased, "12/31/2026 - 12:59 pm"},
                                 {ColCourier, "WWWWW"},
                                 {ColLegs, "RT 10"},
                                 {ColSI, "SI"},
                                 {ColPickup, "Springfield County Courthouse"},
                                 {ColDeliver, "Springfield County Courthouse"}},
                                {ColPickup, ColDeliver});
    connect(vsfgJobs->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &Dispatch::vsfgJobs_HeaderClick);
    connect(vsfgJobs, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previousRow, int) {
                lblInformation->hide();
                if (IsSorting || row == previousRow)
                    return;
                PaintRow(previousRow + vsfgJobs->FixedRows(), vsfgJobs->BackColor());
                FormUtilsShared::HighlightGridRow(vsfgJobs);
            });
    connect(vsfgJobs, &Grid::KeyDown, this, [this](int *keyCode, int) {
        if (*keyCode == 113) {
            *keyCode = 0;
            cmdAddJob_Click();
        } else if (*keyCode == 115) {
            *keyCode = 0;
            cmdEditJob_Click();
        }
    });
    connect(vsfgJobs, &Grid::DblClick, this, &Dispatch::cmdEditJob_Click);
    JobListInfo::OnLeftClick(vsfgJobs, this, [this] { vsfgJobs_MouseDown(); });

    auto button = [this](QPushButton *&b, const char *name, const char *caption, int left) {
        b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        Twips::SetGeometry(b, left, 5775, 1215, 375);
    };
    button(cmdEditJob, "cmdEditJob", "&Edit Job", 240);
    button(cmdAddJob, "cmdAddJob", "&Add Job", 1751);
    button(cmdFullRefresh, "cmdFullRefresh", "Full Refresh", 4773);
    button(cmdClose, "cmdClose", "Close", 6285);
    WindowKeys::SetDefaultButton(this, cmdEditJob);
    connect(cmdEditJob, &QPushButton::clicked, this, &Dispatch::cmdEditJob_Click);
    connect(cmdAddJob, &QPushButton::clicked, this, &Dispatch::cmdAddJob_Click);
    connect(cmdFullRefresh, &QPushButton::clicked, this, &Dispatch::cmdFullRefresh_Click);
    connect(cmdClose, &QPushButton::clicked, this, &Dispatch::cmdClose_Click);

    txtRefreshTime = new QLineEdit(QStringLiteral("Refresh Time"), this);
    txtRefreshTime->setObjectName(QStringLiteral("txtRefreshTime"));
    Twips::SetGeometry(txtRefreshTime, 7755, 6255, 1545, 375);
    sFormUtils::KeepFieldWidth(txtRefreshTime, sFormUtils::ReadableChars);
    JobListInfo::KeepBottomRowApart(
        this, {cmdEditJob, cmdAddJob, cmdFullRefresh, cmdClose, txtRefreshTime});

    lblActivityBanner = new QLabel(QStringLiteral("Refreshing Dispatch Screen"), this);
    lblActivityBanner->setObjectName(QStringLiteral("lblActivityBanner"));
    Twips::SetGeometry(lblActivityBanner, 210, 0, 5460, 240);
    ListBanner::SetLook(lblActivityBanner);
    lblExternalJobsWarning = new QLabel(QStringLiteral("Web Jobs Need Processing!"), this);
    lblExternalJobsWarning->setObjectName(QStringLiteral("lblExternalJobsWarning"));
    Twips::SetGeometry(lblExternalJobsWarning, 3240, 0, 4020, 240);
    ListBanner::SetLook(lblExternalJobsWarning);

    tmrRefreshChanges = new QTimer(this);
    tmrRefreshChanges->setObjectName(QStringLiteral("tmrRefreshChanges"));
    tmrRefreshChanges->setInterval(RefreshIntervalMs);
    // The refresh reads off the window thread (a load retried tries its
    // files once) and asks nothing: the board follows the office behind any
    // box or preview.
    WindowSteps::TicksBehindModalWindows(tmrRefreshChanges);
    connect(tmrRefreshChanges, &QTimer::timeout, this, &Dispatch::tmrRefreshChanges_Timer);

    JobListInfo::KeepListLayout(
        this,
        {vsfgJobs,
         lblActivityBanner,
         {cmdEditJob, cmdAddJob, cmdFullRefresh, cmdClose, txtRefreshTime},
         true,
         [this] {
             Twips::SetLeft(lblExternalJobsWarning,
                            (Twips::Width(vsfgJobs) - Twips::Width(lblExternalJobsWarning)) / 2);
         }});

    sFormUtils::CascadeForm(this);
    sFormUtils::RestoreFormPosition(this, true);
}

Dispatch::~Dispatch() {
    if (m_query)
        m_query->Cancel();
    if (s_instance == this)
        s_instance = nullptr;
}

void Dispatch::OpenFromMenu() {
    // Asked while the board's own step waits (its load, an editor it opens):
    // asked again once that step has returned.
    if (s_instance && GivenUpStep::OpensAfterWaitingStep(s_instance, &Dispatch::OpenFromMenu))
        return;
    if (s_instance && s_instance->isVisible()) {
        Dialogs::MsgBox(
            QStringLiteral("The Dispatch Window is already in use.  You must close it first."));
        sFormUtils::ShowInFront(s_instance);
        return;
    }
    if (!s_instance)
        s_instance = new Dispatch();
    Dispatch *board = s_instance;
    {
        // The board's load is its own step: nothing else changes it while
        // the load waits for a held file. The menu goes on meanwhile: asked
        // again, it finds the board's door shut and asks again after.
        const WindowSteps::Running step(board, WindowSteps::Running::Caller::GoesOn);
        board->LoadAllJobsNotDone();
    }
    sFormUtils::ShowInFront(board);
}

void Dispatch::UpdateOpenBoard(int32_t SerialNumber, int16_t Status, int32_t PriorityNumber,
                               double ReleaseDateTime, int32_t CourierNumber,
                               bool IsSpecialInstructions, const QString &SpecialInstructions) {
    if (s_instance)
        s_instance->UpdateJob(SerialNumber, Status, PriorityNumber, ReleaseDateTime, CourierNumber,
                              IsSpecialInstructions, SpecialInstructions);
}

void Dispatch::CompleteOpenBoardsEdit() {
    if (s_instance)
        s_instance->EditJobComplete();
}

// --- loading -------------------------------------------------------------------

void Dispatch::LoadAllJobsNotDone() {
    // A load waiting for a held file lets window events run: a second Full
    // Refresh meanwhile does nothing.
    if (m_loading)
        return;
    QElapsedTimer timer;
    timer.start();
    LoadJobs(JobsNotDone());
    if (ShortCycle && ShortCycle())
        tmrRefreshChanges->setInterval(ShortCycleIntervalMs);
    AutoRefresh = true;
    tmrRefreshChanges->start();
    SHARED_DebugLogModule::LogMessage(QStringLiteral("Dispatch.LoadAllJobsNotDone = ") +
                                      QString::number(timer.elapsed() / 1000.0f));
}

void Dispatch::LoadJobs(const JobUtilities::JobSelection &Selection) {
    if (m_loading)
        return;
    QScopedValueRollback<bool> loading(m_loading, true);
    tmrRefreshChanges->stop();
    // A read still outstanding saw the files before this load: applied
    // afterwards it would put back what the load already shows newer.
    if (m_query && RefreshRunning) {
        m_query->Cancel();
        RefreshRunning = false;
    }
    FormUtilsShared::ScopedWaitWindow wait(QStringLiteral("Loading Data"));
    vsfgJobs->SetRedraw(false);
    QElapsedTimer timer;
    timer.start();
    lblInformation->hide();
    std::optional<DataError> failure;
    // A read given up leaves the rows shown as they were, under the banner
    // that says the jobs could not be loaded.
    bool filled = false;
    try {
        DbPtr db = SharedLinkedConnection();
        std::vector<BoardJob> jobs;
        JobUtilities::JobStopSummaries stops;
        int32_t highest = 0;
        {
            // A held file is waited for with the read rolled back, its file
            // named in the wait window.
            FormUtilsShared::HeldFileWaitShown waitShown;
            // The rows, the highest change number and the stops are one
            // moment of the files: Jobs.kv3 and then Dests.kv3, in the
            // office's rank of files. A held file starts it all again, so
            // the time shown is the read that got through.
            MSAccessLayerShared::RunReadTransaction(*db, [&] {
                timer.restart();
                jobs = BoardJobs(db->Query(QStringLiteral("Select ") + JobColumns +
                                               QStringLiteral(" FROM Job WHERE SerialNumber IN (") +
                                               Selection.Sql + QStringLiteral(")"),
                                           Selection.Params));
                // Every change after this moment is the first refresh's to
                // find; a board that opens empty does not read the whole Job
                // table again.
                const Value top = db->Scalar(QStringLiteral("SELECT MAX(ChangeNumber) FROM Job"));
                highest = top.IsNull() ? 0 : top.ToLong();
                stops = JobUtilities::ReadStopSummaries(*db, Selection);
            });
        }
        m_board.SetUpColumns();
        m_board.Fill(jobs);
        filled = true;
        JobUtilities::WriteStopSummaries(vsfgJobs, ColJob, ColStops, ColLegs, ColPickup, ColDeliver,
                                         stops);
        LastChangeNumber = std::max(LastChangeNumber, highest);
        if (vsfgJobs->Rows() > 1) {
            vsfgJobs->SetRow(1);
            vsfgJobs->scrollToItem(vsfgJobs->item(0, 0));
        }
        // The lists of drivers and priorities come after the read, so it
        // never takes a file ranked below one it holds.
        JobUtilities::SetDriverCodeComboList(vsfgJobs, ColCourier);
        JobUtilities::SetPriorityCodeComboList(vsfgJobs, ColPriority);
    } catch (const DataError &e) {
        failure = e;
        // Rows without their names would pass for a board loaded whole.
        if (filled)
            m_board.Fill({});
    }
    LoadFailed = failure.has_value();
    CalcTimeLeft();
    ApplySortAgain();
    vsfgJobs->SetRedraw(true);
    txtRefreshTime->setText(SecondsText(timer.elapsed()));
    wait.Close();
    lblActivityBanner->setText(LoadFailed ? NotLoaded(*failure)
                                          : QStringLiteral("Refreshing Dispatch Screen"));
    lblActivityBanner->setVisible(LoadFailed);
    // A load the timer or a completed edit retried says so on the board
    // alone: the box came with the load that failed first.
    if (failure && m_retrying)
        LogFailure(QStringLiteral("Dispatch.LoadJobs"), *failure);
    else if (failure)
        ReportLoadFailure(*failure);
}

void Dispatch::ReportLoadFailure(const DataError &e) {
    const QString next =
        QStringLiteral("The board loads them again at its next refresh, or on Full Refresh.");
    if (HeldFile::IsHeld(e))
        Dialogs::MsgBox(NotLoaded(e) + QStringLiteral("\r\n") + next,
                        Msg::OKOnly | Msg::Exclamation);
    else
        BoundGrid::ReportDataError(QStringLiteral("The jobs could not be loaded.  ") + next, e);
}

void Dispatch::RefreshJobStopDetails(const JobUtilities::JobSelection &Selection) {
    JobUtilities::RefreshGridJobStopDetails(vsfgJobs, ColJob, ColStops, ColLegs, ColPickup,
                                            ColDeliver, Selection);
}

void Dispatch::CalcTimeLeft() {
    std::optional<DispatchTimeLeft::PriorityTable> priorities;
    try {
        priorities = Board::ReadPriorities(*SharedLinkedConnection());
    } catch (const DataError &e) {
        LogFailure(QStringLiteral("Dispatch.CalcTimeLeft"), e);
        return;
    }
    ApplyTimeLeft(priorities);
}

void Dispatch::ApplyTimeLeft(const std::optional<DispatchTimeLeft::PriorityTable> &priorities) {
    // An empty Priority table: the column and the change number stay.
    if (!priorities)
        return;
    LastChangeNumber =
        std::max(LastChangeNumber, m_board.CalcTimeLeft(*priorities, DayCount::Now()));
}

// --- the job editor's answers ---------------------------------------------------

void Dispatch::UpdateJob(int32_t SerialNumber, int16_t Status, int32_t PriorityNumber,
                         double ReleaseDateTime, int32_t CourierNumber, bool IsSpecialInstructions,
                         const QString &SpecialInstructions) {
    // The editor's answer, while a step of the board waits, would change
    // the rows under that step: it is given once the step has returned.
    if (GivenUpStep::HeldForWaitingStep(this, [=, this] {
            UpdateJob(SerialNumber, Status, PriorityNumber, ReleaseDateTime, CourierNumber,
                      IsSpecialInstructions, SpecialInstructions);
        }))
        return;
    const WindowSteps::Running step(this);
    const int row = m_board.FindRow(SerialNumber);
    if (row < 0)
        return;
    Grid *g = vsfgJobs;
    g->SetTextMatrix(row, ColStatus, QString::number(Status));
    g->SetTextMatrix(row, ColPriority, QString::number(PriorityNumber));
    g->SetTextMatrix(row, ColReleased,
                     ReleaseDateTime == 0 ? QString()
                                          : SharedFormats::DateDashTime(ReleaseDateTime));
    g->SetTextMatrix(row, ColReleasedDay, QString::number(ReleaseDateTime, 'f', 6));
    g->SetTextMatrix(row, ColCourier, QString::number(CourierNumber));
    g->SetTextMatrix(row, ColSI, IsSpecialInstructions ? QStringLiteral("SI") : QString());
    g->SetTextMatrix(row, ColSpecialInst, SpecialInstructions);
    for (int c : {ColLegs, ColPickup, ColStops, ColDeliver, ColNotUsed})
        g->SetTextMatrix(row, c, QStringLiteral("?"));
    g->SetCellForeColor(row, ColMinutes, QColor());
    try {
        RefreshJobStopDetails(
            {QStringLiteral("Select SerialNumber from Job WHERE SerialNumber = ?"),
             {Value::Long(SerialNumber)}});
    } catch (const DataError &e) {
        LogFailure(QStringLiteral("Dispatch.UpdateJob"), e);
    }
}

void Dispatch::EditJobComplete() {
    if (GivenUpStep::HeldForWaitingStep(this, [this] { EditJobComplete(); }))
        return;
    const WindowSteps::Running step(this);
    if (AutoRefresh)
        RefreshOrReload();
}

void Dispatch::RefreshOrReload() {
    // A board whose load failed has no rows, stops or names to keep
    // current: it loads whole.
    if (LoadFailed) {
        QScopedValueRollback<bool> retrying(m_retrying, true);
        LoadAllJobsNotDone();
    } else
        StartBackGroundRefresh();
}

// --- the background refresh -----------------------------------------------------

void Dispatch::tmrRefreshChanges_Timer() {
    QElapsedTimer timer;
    timer.start();
    UpdateExternalJobsStatus();
    RefreshOrReload();
    SHARED_DebugLogModule::LogMessage(QStringLiteral("Dispatch.RefreshChanges = ") +
                                      QString::number(timer.elapsed() / 1000.0f));
}

void Dispatch::StartBackGroundRefresh() {
    // The load under way reads after its wait, later than a refresh
    // started now would.
    if (RefreshRunning || m_loading)
        return;
    if (!m_query) {
        m_query = new DispatchRefreshQuery(MSAccessLayerShared::LinkedDBPath(), this);
        connect(m_query, &DispatchRefreshQuery::Finished, this, &Dispatch::RefreshChangedJobs);
    }
    tmrRefreshChanges->stop();
    RefreshRunning = true;
    m_query->Start(LastChangeNumber);
}

void Dispatch::RefreshChangedJobs(const DispatchRefreshResult &Rs) {
    if (Rs.Failed) {
        // The rows stay as they are; the next tick tries again.
        SHARED_DebugLogModule::LogMessage(QStringLiteral("Dispatch.RefreshChangedJobs failed: ") +
                                          Rs.Error);
    } else {
        QElapsedTimer timer;
        timer.start();
        vsfgJobs->SetRedraw(false);
        lblActivityBanner->setText(QStringLiteral("Refreshing Dispatch Screen"));
        lblActivityBanner->show();
        lblActivityBanner->repaint();
        const ApplyCounts counts = m_board.Apply(Rs.Jobs);
        int32_t highest = LastChangeNumber;
        for (const BoardJob &job : Rs.Jobs)
            highest = std::max(highest, job.ChangeNumber);
        lblActivityBanner->setText(QStringLiteral("Checked ") + QString::number(counts.Fetched) +
                                   QStringLiteral(" records, updated ") +
                                   QString::number(counts.Written) + QStringLiteral("."));
        lblActivityBanner->repaint();
        // The read brought everything the rows show: this writes cells only.
        if (counts.Written > 0)
            JobUtilities::WriteStopSummaries(vsfgJobs, ColJob, ColStops, ColLegs, ColPickup,
                                             ColDeliver, Rs.Stops);
        LastChangeNumber = highest;
        ApplyTimeLeft(Rs.Priorities);
        ApplySortAgain();
        vsfgJobs->SetRedraw(true);
        txtRefreshTime->setText(SecondsText(timer.elapsed()));
    }
    if (AutoRefresh)
        tmrRefreshChanges->start();
    lblActivityBanner->hide();
    RefreshRunning = false;
}

void Dispatch::UpdateExternalJobsStatus() {
    Value oldest;
    try {
        oldest = SharedLinkedConnection()->Scalar(QStringLiteral(
            "Select SerialNumber from ExternalJob order by SerialNumber ASC LIMIT 1"));
    } catch (const DataError &e) {
        LogFailure(QStringLiteral("Dispatch.UpdateExternalJobsStatus"), e);
        return;
    }
    if (oldest.IsNull()) {
        OldestWebJobRepeats = 0;
    } else if (oldest.ToLong() == OldestWebJob) {
        ++OldestWebJobRepeats;
    } else {
        OldestWebJobRepeats = 0;
        OldestWebJob = oldest.ToLong();
    }
    lblExternalJobsWarning->setVisible(OldestWebJobRepeats > 2);
}

// --- sorting -----------------------------------------------------------------

void Dispatch::vsfgJobs_HeaderClick(int C) {
    const int O = (C == SortColumn && SortDirection == 1) ? 2 : 1;
    SortBoard(C, O);
}

void Dispatch::SortBoard(int C, int O) {
    SortColumn = C;
    if (O != 0)
        SortDirection = O;
    IsSorting = true;
    FormUtilsShared::UnhighlightGridRow(vsfgJobs);
    const int current = vsfgJobs->Row();
    SortJobNumber =
        current >= vsfgJobs->FixedRows() ? vsfgJobs->TextMatrix(current, ColJob).toInt() : 0;
    if (C == ColStatus)
        vsfgJobs->Sort(ColStatNum, true);
    else if (C == ColPriority)
        vsfgJobs->Sort(ColPriNum, true);
    else if (O != 0)
        // The Released column sorts by its day count, not by its text.
        vsfgJobs->Sort(C == ColReleased ? ColReleasedDay : C, O == 1);
    vsfgJobs->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_board.Reindex();
    const int row = m_board.FindRow(SortJobNumber);
    if (row >= 0) {
        vsfgJobs->SetRow(row);
        FormUtilsShared::HighlightGridRow(vsfgJobs);
        vsfgJobs->scrollToItem(vsfgJobs->item(vsfgJobs->ModelRow(row), 0));
    }
    IsSorting = false;
}

void Dispatch::PaintRow(int row, const QColor &color) {
    if (row < vsfgJobs->FixedRows() || row >= vsfgJobs->Rows())
        return;
    for (int c = 0; c < vsfgJobs->Cols(); ++c)
        vsfgJobs->SetCellBackColor(row, c, color);
}

// --- the buttons and the board ---------------------------------------------------

void Dispatch::StopTimerForEdit() {
    vsfgJobs->setFocus();
    lblInformation->hide();
    tmrRefreshChanges->stop();
}

void Dispatch::OpenEditor(int32_t JobSerialNumber, int16_t EditJobMode) {
    EditJob::Launch(JobSerialNumber, FromDispatch, EditJobMode);
    // The refresh stays off while the editor opened from the board is open,
    // and runs again once it is gone, however it closed. An opening refused
    // (another editor is open), given up or failed leaves none of the
    // board's open: the board goes on following the office at once.
    EditJob::WhenClosed(FromDispatch, this, [this] { ResumeRefreshAfterEdit(); });
}

void Dispatch::ResumeRefreshAfterEdit() {
    // A refresh or a load under way starts the timer as it ends.
    if (AutoRefresh && !RefreshRunning && !m_loading && !tmrRefreshChanges->isActive())
        tmrRefreshChanges->start();
}

void Dispatch::cmdAddJob_Click() {
    StopTimerForEdit();
    OpenEditor(-1, EditJobModeNew);
}

void Dispatch::cmdEditJob_Click() {
    StopTimerForEdit();
    const int row = vsfgJobs->Row();
    if (row < vsfgJobs->FixedRows()) {
        ResumeRefreshAfterEdit();
        return;
    }
    OpenEditor(vsfgJobs->TextMatrix(row, ColJob).toInt(), EditJobModeEdit);
}

void Dispatch::cmdFullRefresh_Click() {
    StopTimerForEdit();
    LoadAllJobsNotDone();
    UpdateExternalJobsStatus();
}

void Dispatch::vsfgJobs_MouseDown() {
    const int row = vsfgJobs->Row();
    if (row < vsfgJobs->FixedRows())
        return;
    JobListInfo::ShowAtCurrentCell(
        vsfgJobs, lblInformation,
        vsfgJobs->Col() == ColSI
            ? QStringLiteral("Special Instructions: \n") + vsfgJobs->TextMatrix(row, ColSpecialInst)
            : QStringLiteral("Trip Info:\n\n") + vsfgJobs->TextMatrix(row, ColStops));
}

// --- life cycle ----------------------------------------------------------------

void Dispatch::closeEvent(QCloseEvent *e) {
    // An outstanding read is interrupted and nothing of it is applied.
    if (m_query)
        m_query->Cancel();
    tmrRefreshChanges->stop();
    RefreshRunning = false;
    sFormUtils::SaveFormPosition(this, true);
    if (s_instance == this)
        s_instance = nullptr;
    e->accept();
}
