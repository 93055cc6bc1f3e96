/*
 * Shows the scheduled jobs with summaries of their stops in one window held in s_instance.
 * LoadJobs serves both to open and to refresh: it makes the window when there is none, has Fill
 * read the data and then brings the window to the front. Adding and editing go to the job editor,
 * whose answer arrives through UpdateJob and changes a single row without reading the whole list
 * again. LoadJobs and UpdateJob both put themselves off while a step of the window is waiting, so
 * that rows do not change under it.
 */
#include "dispatch/frmSchedJobs.h"
#include "data/MSAccessLayerShared.h"
#include "data/SqliteDb.h"
#include "dispatch/DispatchBoardRows.h"
#include "dispatch/JobListInfo.h"
#include "jobs/EditJob.h"
#include "masterdata/JobUtilities.h"
#include "platform/DataError.h"
#include "platform/Grid.h"
#include "platform/Twips.h"
#include "platform/WindowSteps.h"
#include "shared/BoundGrid.h"
#include "shared/FormUtilsShared.h"
#include "shared/GivenUpStep.h"
#include "shared/ListBanner.h"
#include "shared/MousePointer.h"
#include "shared/SHARED_DebugLogModule.h"
#include "shared/WindowKeys.h"
#include "shared/sFormUtils.h"
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>

// May point to a window that is hidden: when the first read fails, LoadJobs keeps the window for
// the next request.
frmSchedJobs *frmSchedJobs::s_instance = nullptr;

namespace {
// Handed to EditJob::Launch, which chooses the layout and the filling by this number.
constexpr int16_t EditJobModeEditScheduled = 4;
constexpr int16_t EditJobModeNewScheduled = 5;
// In the order of the Column enum. The first and last headings are not seen, since the constructor
// hides those columns.
const char *const Headings[frmSchedJobs::ColumnCount] = {
    "Job", "Active", "Reference", "Legs", "Pickup From", "Deliver To", "Stop List"};
} // namespace

frmSchedJobs::frmSchedJobs() {
    setObjectName(QStringLiteral("frmSchedJobs"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window);
    setWindowTitle(QStringLiteral("Scheduled Jobs List"));
    Twips::SetWidth(this, 8145);
    Twips::SetHeight(this, 5115);

    vsfgJobs = new Grid(this);
    vsfgJobs->setObjectName(QStringLiteral("vsfgJobs"));
    Twips::SetGeometry(vsfgJobs, 240, 240, 7575, 4215);
    lblInformation = JobListInfo::MakeLabel(this);
    lblListNotRead = ListBanner::Make(this, QStringLiteral("lblListNotRead"));
    sFormUtils::SetupGrid(vsfgJobs, false, false);
    vsfgJobs->SetCols(ColumnCount);
    for (int c = 0; c < ColumnCount; ++c)
        vsfgJobs->SetTextMatrix(0, c, QString::fromLatin1(Headings[c]));
    // Hidden but needed: this column holds the serial number by which UpdateJob and the edit
    // command find a job, and the stops column holds the text of the information label.
    vsfgJobs->SetColHidden(ColJob, true);
    vsfgJobs->SetColHidden(ColStops, true);
    connect(vsfgJobs, &Grid::DblClick, this, &frmSchedJobs::cmdEditScheduledJob_Click);
    // The label describes the row that was clicked, so it goes when the current cell moves.
    connect(vsfgJobs, &Grid::RowColChange, lblInformation, &QWidget::hide);
    JobListInfo::OnLeftClick(vsfgJobs, this, [this] { vsfgJobs_MouseDown(); });

    // Four equal buttons in steps of 1930 twips: 255 plus the width 1710 ends at 1965, 220 before
    // the next at 2185.
    auto button = [this](QPushButton *&b, const char *name, const char *caption, int left) {
        b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        Twips::SetGeometry(b, left, 4665, 1710, 345);
    };
    button(cmdEditScheduledJob, "cmdEditScheduledJob", "&Edit Scheduled Job", 255);
    button(cmdAddScheduledJob, "cmdAddScheduledJob", "&Add Scheduled Job", 2185);
    button(cmdRefreshList, "cmdRefreshList", "&Refresh List", 4115);
    button(cmdClose, "cmdClose", "Close", 6045);
    WindowKeys::SetDefaultButton(this, cmdEditScheduledJob);
    WindowKeys::SetCancelButton(this, cmdClose);
    connect(cmdEditScheduledJob, &QPushButton::clicked, this,
            &frmSchedJobs::cmdEditScheduledJob_Click);
    connect(cmdAddScheduledJob, &QPushButton::clicked, this,
            &frmSchedJobs::cmdAddScheduledJob_Click);
    connect(cmdRefreshList, &QPushButton::clicked, this, &frmSchedJobs::cmdRefreshList_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmSchedJobs::cmdClose_Click);
    JobListInfo::KeepBottomRowApart(
        this, {cmdEditScheduledJob, cmdAddScheduledJob, cmdRefreshList, cmdClose});

    JobListInfo::KeepListLayout(
        this, {vsfgJobs,
               lblListNotRead,
               {cmdEditScheduledJob, cmdAddScheduledJob, cmdRefreshList, cmdClose},
               false,
               {}});

    sFormUtils::CascadeForm(this);
}

frmSchedJobs::~frmSchedJobs() {
    // A closed window awaiting deletion must not clear the pointer to a list opened since.
    if (s_instance == this)
        s_instance = nullptr;
}

void frmSchedJobs::LoadJobs() {
    // Asked while the list's own step waits (its read, or an editor it
    // opens): the list is read again once that step has returned.
    if (s_instance && GivenUpStep::OpensAfterWaitingStep(s_instance, &frmSchedJobs::LoadJobs))
        return;
    if (!s_instance)
        s_instance = new frmSchedJobs();
    frmSchedJobs *w = s_instance;
    bool filled = false;
    {
        // The braces limit the step to the read, so it has ended before the window is shown.
        const WindowSteps::Running step(w);
        filled = w->Fill();
    }
    // A list that could not be read opens no window that would stand empty
    // as if there were no scheduled jobs; a list already shown keeps its
    // rows. The window never shown stays hidden for the next request (one
    // held while it read may come at once).
    if (filled || w->isVisible())
        sFormUtils::ShowInFront(w);
}

// Makes two reads, the jobs and their stop summaries, and then writes the grid in two passes:
// first the job rows with placeholders, then the summaries over them.
bool frmSchedJobs::Fill() {
    QElapsedTimer timer;
    timer.start();
    FormUtilsShared::ScopedWaitWindow wait(QStringLiteral("Loading Data"));
    // Everything is read before the grid changes: a read given up leaves
    // the rows shown as they were.
    SqliteResult rows;
    JobUtilities::JobStopSummaries stops;
    try {
        const auto db = DispatchBoardRows::SharedLinkedConnection();
        rows = db->Query(QStringLiteral(
            "Select SerialNumber, Active, Reference FROM ScheduledJob ORDER by SerialNumber"));
        // Selects the same jobs as the query above, so the summaries belong to the rows listed.
        stops = JobUtilities::ReadStopSummaries(
            *db, {QStringLiteral("Select SerialNumber FROM ScheduledJob"), {}},
            JobUtilities::SummaryRule::ScheduledJobs);
    } catch (const DataError &e) {
        // The wait window goes before the message box opens.
        wait.Close();
        // The banner outlasts the message box on a list already shown. On a window not yet shown
        // only the box is seen, as LoadJobs leaves that window hidden.
        ListBanner::ShowNotRead(lblListNotRead,
                                QStringLiteral("The scheduled jobs could not be listed"), e);
        BoundGrid::ReportDataError(QStringLiteral("The scheduled jobs could not be listed."), e);
        return false;
    }
    lblListNotRead->hide();
    vsfgJobs->SetRedraw(false);
    vsfgJobs->SetRows(1 + int(rows.rows.size()));
    int r = 1;
    for (const std::vector<Value> &row : rows.rows) {
        vsfgJobs->SetTextMatrix(r, ColJob, NullToEmpty(row[0]));
        // An empty Active flag shows as unchecked; the null test comes first so that ToBool is not
        // asked of a null.
        vsfgJobs->SetCellChecked(
            r, ColActive, !row[1].IsNull() && row[1].ToBool() ? Grid::Checked : Grid::Unchecked);
        vsfgJobs->SetTextMatrix(r, ColReference, NullToEmpty(row[2]));
        // Covers columns 3 to 6, Legs to Stop List, until the summaries are written below.
        for (int c = ColLegs; c <= ColStops; ++c)
            vsfgJobs->SetTextMatrix(r, c, QStringLiteral("?"));
        ++r;
    }
    // Must follow the loop, which puts the job numbers into ColJob and sets the placeholders that
    // this call replaces.
    JobUtilities::WriteStopSummaries(vsfgJobs, ColJob, ColStops, ColLegs, ColPickup, ColDeliver,
                                     stops);
    vsfgJobs->SetRedraw(true);
    wait.Close();
    SHARED_DebugLogModule::LogMessage(QStringLiteral("frmSchedJobs.LoadJobs ") +
                                      QString::number(timer.elapsed() / 1000.0f) +
                                      QStringLiteral(" seconds."));
    return true;
}

// Uses the same summary rule as Fill, so a row changed alone reads like the others. A data error
// is left to the caller.
void frmSchedJobs::RefreshJobStopDetails(const JobUtilities::JobSelection &Selection) {
    JobUtilities::RefreshGridJobStopDetails(vsfgJobs, ColJob, ColStops, ColLegs, ColPickup,
                                            ColDeliver, Selection,
                                            JobUtilities::SummaryRule::ScheduledJobs);
}

// Being static, it looks up the window afresh when a held answer is finally given; the window may
// have closed meanwhile, and then nothing happens. The held call keeps copies of its arguments.
void frmSchedJobs::UpdateJob(bool NewJob, int32_t SerialNumber, const QString &Reference,
                             bool Active) {
    frmSchedJobs *w = s_instance;
    if (!w)
        return;
    // The editor's answer, while a step of the list waits, would change the
    // rows under that step: it is given once the step has returned.
    if (GivenUpStep::HeldForWaitingStep(
            w, [=] { UpdateJob(NewJob, SerialNumber, Reference, Active); }))
        return;
    const WindowSteps::Running step(w);
    Grid *g = w->vsfgJobs;
    // The grid holds text, so the number is compared as text: serial 57 finds the cell "57".
    const QString key = QString::number(SerialNumber);
    int row = -1;
    for (int r = g->FixedRows(); r < g->Rows() && row < 0; ++r)
        if (g->TextMatrix(r, ColJob) == key)
            row = r;
    // A new job that the list has read meanwhile (the answer held while the
    // list's read waited) keeps its one row.
    if (row < 0 && NewJob) {
        // With 4 rows the grid grows to 5 and the new job takes row 4, the last.
        g->SetRows(g->Rows() + 1);
        row = g->Rows() - 1;
        g->SetTextMatrix(row, ColJob, key);
    }
    // An edited job that the list does not hold is left out; only a new one gets a row.
    if (row < 0)
        return;
    g->SetTextMatrix(row, ColReference, Reference);
    g->SetCellChecked(row, ColActive, Active ? Grid::Checked : Grid::Unchecked);
    // The reference and the flag are already in the row, so a failed read of the stops is logged
    // without a message box.
    try {
        w->RefreshJobStopDetails(
            {QStringLiteral("Select SerialNumber from ScheduledJob WHERE SerialNumber = ?"),
             {Value::Long(SerialNumber)}});
    } catch (const DataError &e) {
        SHARED_DebugLogModule::LogMessage(QStringLiteral("frmSchedJobs.UpdateJob failed: ") +
                                          BoundGrid::DataErrorText(e));
    }
}

void frmSchedJobs::cmdAddScheduledJob_Click() {
    lblInformation->hide();
    // The serial is 0 because a new job has no number yet.
    EditJob::Launch(0, FromSchedJobs, EditJobModeNewScheduled);
}

void frmSchedJobs::cmdEditScheduledJob_Click() {
    lblInformation->hide();
    vsfgJobs->setFocus();
    const int row = vsfgJobs->Row();
    if (row < vsfgJobs->FixedRows())
        return;
    // The number comes from the hidden job column of the current row.
    EditJob::Launch(vsfgJobs->TextMatrix(row, ColJob).toInt(), FromSchedJobs,
                    EditJobModeEditScheduled);
}

void frmSchedJobs::cmdRefreshList_Click() {
    lblInformation->hide();
    // Takes the same way as opening, so a refresh asked for during a waiting read is put off too.
    LoadJobs();
}

void frmSchedJobs::cmdClose_Click() {
    lblInformation->hide();
    close();
}

// Shows the stops as last written to the hidden column, without a new read. It relies on the click
// having made its row the current one.
void frmSchedJobs::vsfgJobs_MouseDown() {
    const int row = vsfgJobs->Row();
    if (row < vsfgJobs->FixedRows())
        return;
    JobListInfo::ShowAtCurrentCell(vsfgJobs, lblInformation,
                                   QStringLiteral("Trip Info:\n\n") +
                                       vsfgJobs->TextMatrix(row, ColStops));
}

void frmSchedJobs::closeEvent(QCloseEvent *e) {
    MousePointer::ResetBusyCursor();
    // Cleared before deletion, so that a LoadJobs in between builds a new window.
    if (s_instance == this)
        s_instance = nullptr;
    e->accept();
}
