/*
 * Lists the waiting web jobs in a single window held in s_instance and keeps the list current with
 * a timer. ShowList builds the window, makes the first read and starts the timer. LoadJobs stops
 * that timer and does not start it again, so its callers must do so after the read. Editing passes
 * the confirmation number of the selected row to the job editor; the answer comes back through
 * LocalJobUpdated, which takes out the grid row first and the stored web job second.
 */
#include "dispatch/frmExternalJobList.h"
#include "data/SqliteDb.h"
#include "dispatch/DispatchBoardRows.h"
#include "dispatch/JobListInfo.h"
#include "jobs/EditJob.h"
#include "jobs/ExternalJobIntake.h"
#include "masterdata/JobUtilities.h"
#include "platform/DataError.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/Twips.h"
#include "platform/WindowSteps.h"
#include "shared/BoundGrid.h"
#include "shared/GivenUpStep.h"
#include "shared/ListBanner.h"
#include "shared/SHARED_DebugLogModule.h"
#include "shared/SharedFormats.h"
#include "shared/WindowKeys.h"
#include "shared/sFormUtils.h"
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

// Set by ShowList before the first read and cleared by closeEvent or the destructor; null means
// that the list is not open.
frmExternalJobList *frmExternalJobList::s_instance = nullptr;

namespace {
constexpr int16_t EditJobModeWebJob = 6;
// Counted from the end of one read to the start of the next, since the timer stands still while a
// read runs.
constexpr int RefreshIntervalMs = 30000;
// Indexed by the Column enum, so the order here must follow it; a column added there without a
// heading here would compile and leave a null pointer.
const char *const Headings[frmExternalJobList::ColumnCount] = {"Confirmation Number", "Client",
                                                               "Priority", "Received", "Release"};

// A null date gives an empty cell; ToDate is asked only of a value that is there.
QString TimeText(const Value &v) {
    return v.IsNull() ? QString() : SharedFormats::ShortYearDateTime(v.ToDate());
}
} // namespace

frmExternalJobList::frmExternalJobList() {
    setObjectName(QStringLiteral("frmExternalJobList"));
    // Closing destroys the window, so the next ShowList builds a new one and reads again.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window);
    setWindowTitle(QStringLiteral("External Job List"));
    Twips::SetWidth(this, 6135);
    Twips::SetHeight(this, 5025);

    vsfgJobs = new Grid(this);
    vsfgJobs->setObjectName(QStringLiteral("vsfgJobs"));
    Twips::SetGeometry(vsfgJobs, 240, 240, 5655, 3975);
    sFormUtils::SetupGrid(vsfgJobs, false, false);
    vsfgJobs->SetBackColorSel(ColorFromBGR(0xFFFF00));
    vsfgJobs->SetCols(ColumnCount);
    for (int c = 0; c < ColumnCount; ++c)
        vsfgJobs->SetTextMatrix(0, c, QString::fromLatin1(Headings[c]));
    connect(vsfgJobs, &Grid::DblClick, this, &frmExternalJobList::cmdEditJob_Click);
    // The key code comes by pointer, so the handler can change it: it is set to 0 before the
    // editor opens.
    connect(vsfgJobs, &Grid::KeyDown, this, [this](int *keyCode, int) {
        if (*keyCode == 115) {
            *keyCode = 0;
            cmdEditJob_Click();
        }
    });

    // The member is taken by reference, so the call both makes the button and stores it. Only the
    // left edge differs: 240 plus the width 1215 ends at 1455, which leaves 225 twips before the
    // next button at 1680.
    auto button = [this](QPushButton *&b, const char *name, const char *caption, int left) {
        b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        Twips::SetGeometry(b, left, 4455, 1215, 375);
    };
    button(cmdEditJob, "cmdEditJob", "&Edit Job", 240);
    button(cmdFullRefresh, "cmdFullRefresh", "Full Refresh", 1680);
    button(cmdClose, "cmdClose", "Close", 3120);
    WindowKeys::SetDefaultButton(this, cmdEditJob);
    connect(cmdEditJob, &QPushButton::clicked, this, &frmExternalJobList::cmdEditJob_Click);
    connect(cmdFullRefresh, &QPushButton::clicked, this, &frmExternalJobList::cmdFullRefresh_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    JobListInfo::KeepBottomRowApart(this, {cmdEditJob, cmdFullRefresh, cmdClose});

    lblActivityBanner = new QLabel(QStringLiteral("Refreshing External Job List"), this);
    lblActivityBanner->setObjectName(QStringLiteral("lblActivityBanner"));
    Twips::SetGeometry(lblActivityBanner, 210, 0, 5685, 240);
    ListBanner::SetLook(lblActivityBanner);

    tmrRefreshChanges = new QTimer(this);
    tmrRefreshChanges->setObjectName(QStringLiteral("tmrRefreshChanges"));
    tmrRefreshChanges->setInterval(RefreshIntervalMs);
    // The refresh tries its files once and says on its banner what it could
    // not read: it goes on behind any box.
    WindowSteps::TicksBehindModalWindows(tmrRefreshChanges);
    connect(tmrRefreshChanges, &QTimer::timeout, this,
            &frmExternalJobList::tmrRefreshChanges_Timer);

    // The widest date and time: the last day of a year, 12:59 pm.
    const QString latest = SharedFormats::ShortYearDateTime(46387 + 12.98 / 24);
    // Each column is given a sample text because no row has been read yet when the window is laid
    // out.
    JobListInfo::SizeForReading(this, vsfgJobs,
                                {{ColConfirmation, QStringLiteral("0000000000")},
                                 {ColClient, QStringLiteral("Springfield County Courthouse")},
                                 {ColPriority, QStringLiteral("RUSH")},
                                 {ColReceived, latest},
                                 {ColRelease, latest}},
                                {ColClient});
    JobListInfo::KeepListLayout(
        this, {vsfgJobs, lblActivityBanner, {cmdEditJob, cmdFullRefresh, cmdClose}, true, {}});

    // Cascading comes first, so that a restored position replaces the cascaded one and not the
    // other way round.
    sFormUtils::CascadeForm(this);
    sFormUtils::RestoreFormPosition(this, true);
}

// The window is deleted some time after it closes, and a new list may be open by then; the
// comparison keeps the old window from clearing the pointer to the new one.
frmExternalJobList::~frmExternalJobList() {
    if (s_instance == this)
        s_instance = nullptr;
}

void frmExternalJobList::ShowList() {
    // Asked while the list's own step waits (its first read, an editor it
    // opens): shown once that step has returned.
    if (s_instance && GivenUpStep::OpensAfterWaitingStep(s_instance, &frmExternalJobList::ShowList))
        return;
    // The window is shown only after its first read. A read that fails still leads to a shown
    // window, with the banner up and the timer running for the next try.
    if (!s_instance) {
        s_instance = new frmExternalJobList();
        // The list's first read is its own step; the menu that asked goes
        // on meanwhile, and a second request waits at the list's door.
        const WindowSteps::Running step(s_instance, WindowSteps::Running::Caller::GoesOn);
        s_instance->LoadAllJobs();
        // Needed here because LoadJobs has stopped the timer.
        s_instance->tmrRefreshChanges->start();
    }
    sFormUtils::ShowInFront(s_instance);
}

// Logs the time in seconds, so 1500 ms reads 1.5. A failed read is logged too, since LoadJobs
// handles the data error itself and returns normally.
void frmExternalJobList::LoadAllJobs() {
    QElapsedTimer timer;
    timer.start();
    LoadJobs();
    SHARED_DebugLogModule::LogMessage(QStringLiteral("ExternalJobList.LoadAllJobs = ") +
                                      QString::number(timer.elapsed() / 1000.0f));
}

void frmExternalJobList::LoadJobs() {
    // No tick may start a second read during this one. The timer stays stopped on both ways out of
    // this method.
    tmrRefreshChanges->stop();
    lblActivityBanner->setText(QStringLiteral("Refreshing External Job List"));
    lblActivityBanner->show();
    // Painted at once: the query holds up the event loop, and an ordinary update would wait until
    // the read is over.
    lblActivityBanner->repaint();
    // The rows are read before the grid changes: a read that fails leaves
    // the web jobs shown as they were, and the banner says that the list
    // could not be read, until a read gets through.
    SqliteResult rows;
    try {
        // The left join keeps a web job whose client is not found; its client cell is then empty.
        // The order of the fields is the order of row[0] to row[4] below.
        rows = DispatchBoardRows::SharedLinkedConnection()->Query(
            QStringLiteral("Select J.SerialNumber, C.FirmName, J.PriorityNumber, "
                           "J.DateTimeReceived, J.ReleaseDateTime FROM ExternalJob J LEFT JOIN "
                           "Client C ON J.ClientNumber = C.SerialNumber"));
    } catch (const DataError &e) {
        SHARED_DebugLogModule::LogMessage(QStringLiteral("ExternalJobList.LoadJobs failed: ") +
                                          BoundGrid::DataErrorText(e));
        ListBanner::ShowNotRead(lblActivityBanner,
                                QStringLiteral("The web jobs could not be listed"), e);
        return;
    }
    vsfgJobs->SetRedraw(false);
    // One heading row plus the jobs: three jobs give 4 rows, none gives 1, and rows left from a
    // longer list fall away.
    vsfgJobs->SetRows(1 + int(rows.rows.size()));
    int r = 1;
    for (const std::vector<Value> &row : rows.rows) {
        vsfgJobs->SetTextMatrix(r, ColConfirmation, NullToEmpty(row[0]));
        vsfgJobs->SetTextMatrix(r, ColClient, NullToEmpty(row[1]));
        vsfgJobs->SetTextMatrix(r, ColPriority, NullToEmpty(row[2]));
        vsfgJobs->SetTextMatrix(r, ColReceived, TimeText(row[3]));
        vsfgJobs->SetTextMatrix(r, ColRelease, TimeText(row[4]));
        ++r;
    }
    // Has its own catch so that a failure here still reaches the lines below that turn drawing on
    // again and hide the banner.
    try {
        JobUtilities::SetPriorityCodeComboList(vsfgJobs, ColPriority);
    } catch (const DataError &e) {
        // The priorities show as their numbers until the next read.
        SHARED_DebugLogModule::LogMessage(QStringLiteral("ExternalJobList.LoadJobs failed: ") +
                                          BoundGrid::DataErrorText(e));
    }
    vsfgJobs->SetRedraw(true);
    lblActivityBanner->hide();
}

// Starting again after the read gives a full interval of rest, however long the read took.
void frmExternalJobList::tmrRefreshChanges_Timer() {
    tmrRefreshChanges->stop();
    LoadAllJobs();
    tmrRefreshChanges->start();
}

// Goes through the timer's handler so that the countdown begins anew: a click 25 seconds after the
// last read puts the next one 30 seconds after this one ends.
void frmExternalJobList::cmdFullRefresh_Click() {
    vsfgJobs->setFocus();
    tmrRefreshChanges_Timer();
}

void frmExternalJobList::cmdEditJob_Click() {
    vsfgJobs->setFocus();
    // With an empty list or a heading row current there is no job to open.
    const int row = vsfgJobs->Row();
    if (row < vsfgJobs->FixedRows())
        return;
    EditJob::Launch(vsfgJobs->TextMatrix(row, ColConfirmation).toInt(), FromExternalJobList,
                    EditJobModeWebJob);
}

// Works with the list closed as well, when only the stored web job is removed. If that removal
// fails the user is told, and the next read shows the job again as long as its record is there.
void frmExternalJobList::LocalJobUpdated(int32_t ExternalJobNumber) {
    if (frmExternalJobList *w = s_instance)
        w->RemoveRow(ExternalJobNumber);
    try {
        ExternalJobIntake::RemoveTakenIn(ExternalJobNumber);
    } catch (const DataError &e) {
        BoundGrid::ReportDataError(QStringLiteral("Web job ") + QString::number(ExternalJobNumber) +
                                       QStringLiteral(" could not be removed from the list."),
                                   e);
    }
}

void frmExternalJobList::RemoveRow(int32_t ExternalJobNumber) {
    // While a step of the list waits (its read), the row leaves once that
    // step has returned, not from under it.
    if (GivenUpStep::HeldForWaitingStep(
            this, [this, ExternalJobNumber] { RemoveRow(ExternalJobNumber); }))
        return;
    Grid *g = vsfgJobs;
    // Stops at the first match, because removing a row shifts those after it. No match is no
    // error: a refresh may already have dropped the job.
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        if (g->TextMatrix(r, ColConfirmation).toInt() == ExternalJobNumber) {
            g->RemoveItem(r);
            return;
        }
}

void frmExternalJobList::closeEvent(QCloseEvent *e) {
    tmrRefreshChanges->stop();
    sFormUtils::SaveFormPosition(this, true);
    // Cleared before the window is deleted, so that a ShowList in between makes a new window and
    // does not use the closing one.
    if (s_instance == this)
        s_instance = nullptr;
    e->accept();
}
