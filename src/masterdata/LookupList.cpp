/*
 * Runs a job lookup and shows its result in a single modeless window. Each lookup entry point
 * turns its question into a job selection and hands it to LoadJobs, which reads the rows into
 * memory before it touches the window, then fills the grid and adds driver names, priority names
 * and stop details. The static s_instance ties the lookups to the open window and is given up as
 * soon as that window closes. Clicks in the grid work from its current row: they open the job
 * editor or show the stop text kept in a hidden column.
 */
#include "masterdata/LookupList.h"
#include "data/MSAccessLayerShared.h"
#include "data/Recordset.h"
#include "masterdata/EditJobLink.h"
#include "masterdata/LookupQueries.h"
#include "platform/DataError.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/GridPrint.h"
#include "platform/Twips.h"
#include "platform/WindowSteps.h"
#include "shared/BoundGrid.h"
#include "shared/FormUtilsShared.h"
#include "shared/GivenUpStep.h"
#include "shared/SHARED_DateUtilities.h"
#include "shared/SharedFormats.h"
#include "shared/SharedVars.h"
#include "shared/sFormUtils.h"
#include "shared/sWebBrowserCode.h"
#include "shared/sfrmPPreview.h"
#include "shared/sfrmPickDates.h"
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <algorithm>

// Set by Instance and cleared on close or destruction. The window deletes itself, so code should
// go through this pointer and not keep its own.
LookupList *LookupList::s_instance = nullptr;

namespace {
// In the order of the Column enum. LoadJobs reads the query's fields by the same positions, so a
// new column has to be added in all three places.
const char *const Captions[LookupList::ColumnCount] = {
    "Job",         "Status", "Priority",  "Released",  "Courier",    "RT",
    "Pickup From", "Stops",  "Pickup To", "Reference", "SpecialInst"};
constexpr int16_t EditJobFromLookup = 7;
constexpr int16_t EditJobModeEdit = 1;
constexpr int SpecialInstPrintTwips = 2000;
void SayBadDate() {
    Dialogs::MsgBox(SHARED_DateUtilities::BadDateMessage, Msg::OKOnly | Msg::Exclamation);
}
} // namespace

LookupList *LookupList::Instance() {
    if (!s_instance)
        s_instance = new LookupList();
    return s_instance;
}

LookupList::LookupList() {
    setObjectName(QStringLiteral("LookupList"));
    // Closing also frees the window and its child widgets; the deletion comes later, from the
    // event loop.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Lookup Results"));
    Twips::SetWidth(this, 12000);
    Twips::SetHeight(this, 7000);

    vsfgJobs = new Grid(this);
    vsfgJobs->setObjectName(QStringLiteral("vsfgJobs"));
    sFormUtils::SetupGrid(vsfgJobs, false, false);
    // One column more than there are captions: the 11 listed ones are 0 to 10, and the hidden
    // release day is 11.
    vsfgJobs->SetCols(ColReleasedDay + 1);
    for (int c = 0; c < ColumnCount; ++c)
        vsfgJobs->SetTextMatrix(0, c, QString::fromLatin1(Captions[c]));
    vsfgJobs->SetColHidden(ColStops, true);
    vsfgJobs->SetColHidden(ColReleasedDay, true);
    // The Released column has just been sorted by its text, so the rows are sorted again by the
    // hidden day count. The direction is read before that second sort, and the arrow is then put
    // back on the visible column, since a hidden one cannot show it.
    connect(vsfgJobs, &Grid::AfterSort, this, [this](int col) {
        if (col != ColReleased)
            return;
        QHeaderView *header = vsfgJobs->horizontalHeader();
        const Qt::SortOrder order = header->sortIndicatorOrder();
        vsfgJobs->Sort(ColReleasedDay, order == Qt::AscendingOrder);
        header->setSortIndicator(ColReleased, order);
    });
    // Mouse events of a scrolling view arrive at its viewport, so the filter must sit there. It
    // notes which button went down, and the Click handler below uses that note once and clears it.
    vsfgJobs->viewport()->installEventFilter(this);
    connect(vsfgJobs, &Grid::Click, this, [this] {
        if (m_leftPress)
            vsfgJobs_MouseDown();
        m_leftPress = false;
    });
    connect(vsfgJobs, &Grid::DblClick, this, &LookupList::cmdEditJob_Click);
    connect(vsfgJobs, &Grid::RowColChange, this, [this] { lblInformation->hide(); });

    lblInformation = new QLabel(this);
    lblInformation->setObjectName(QStringLiteral("lblInformation"));
    lblInformation->setFrameShape(QFrame::Box);
    lblInformation->setAutoFillBackground(true);
    QPalette pal = lblInformation->palette();
    pal.setColor(QPalette::Window, ColorFromBGR(0x80FFFF));
    lblInformation->setPalette(pal);
    lblInformation->setMargin(4);
    // Lets eventFilter hide the label when the mouse reaches it, so it does not keep covering the
    // rows beneath.
    lblInformation->installEventFilter(this);
    lblInformation->hide();

    auto button = [this](QPushButton *&b, const char *name, const char *caption) {
        b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        Twips::SetWidth(b, 1800);
        Twips::SetHeight(b, 375);
    };
    button(cmdEditJob, "cmdEditJob", "&Edit Job");
    button(cmdPrintList, "cmdPrintList", "&Print List");
    button(cmdClose, "cmdClose", "Close");
    cmdEditJob->setDefault(true);
    connect(cmdEditJob, &QPushButton::clicked, this, &LookupList::cmdEditJob_Click);
    connect(cmdPrintList, &QPushButton::clicked, this, &LookupList::cmdPrintList_Click);
    connect(cmdClose, &QPushButton::clicked, this, &LookupList::cmdClose_Click);

    FormUtilsShared::CenterForm(this);
}

// By the time this window is deleted a newer one may already be registered, and its pointer must
// not be cleared.
LookupList::~LookupList() {
    if (s_instance == this)
        s_instance = nullptr;
}

void LookupList::Unload() {
    close();
}

void LookupList::closeEvent(QCloseEvent *e) {
    // Not the dialog's own close, which would reject and so close again.
    e->accept();
    // The next lookup gets a fresh window, even before this one is deleted.
    if (s_instance == this)
        s_instance = nullptr;
}

// --- the lookups ---------------------------------------------------------------

void LookupList::StartLookup(int16_t Table, int32_t Serial) {
    // The table and serial are captured by value because the callback may outlive this call. A
    // range counts only with both dates above 0, and when ByTable returns no lookup, LoadJobs is
    // not called and an open list stays as it is.
    sfrmPickDates::PickRange(
        QStringLiteral("Select the Date Released Range for Jobs to include in the Lookup."),
        [Table, Serial](bool accepted, double start, double end) {
            if (accepted && !(start > 0 && end > 0)) {
                SayBadDate();
                return;
            }
            if (const auto lookup = LookupQueries::ByTable(Table, Serial, start, end))
                LoadJobs(lookup->Selection, lookup->Caption);
        });
}

// Needs no date range, so it goes straight to the list.
void LookupList::StartLookupByClientRefrence(const QString &Reference) {
    const LookupQueries::Lookup lookup = LookupQueries::ByClientReference(Reference);
    LoadJobs(lookup.Selection, lookup.Caption);
}

void LookupList::StartLookupByDateReleased(double StartDate, double EndDate) {
    if (!(StartDate > 0 && EndDate > 0)) {
        SayBadDate();
        return;
    }
    const LookupQueries::Lookup lookup = LookupQueries::ByDateReleased(StartDate, EndDate);
    LoadJobs(lookup.Selection, lookup.Caption);
}

// Works in two phases: reading, where a failure leaves an open window untouched, and filling,
// where a failure is reported but the jobs stay listed.
void LookupList::LoadJobs(const JobUtilities::JobSelection &Selection, const QString &Caption) {
    // One step at a time: an open list whose own step waits (its Edit Job,
    // its printing, its last filling) is filled again once that step has
    // returned.
    if (GivenUpStep::OpensAfterWaitingStep(s_instance, [=] { LoadJobs(Selection, Caption); }))
        return;
    std::vector<QStringList> rows;
    {
        // Closes itself at the end of the block. The paths that show a message close it first, so
        // that it does not stand beside the message box.
        FormUtilsShared::ScopedWaitWindow wait(QStringLiteral("Loading Data"));
        try {
            const JobUtilities::JobSelection query = LookupQueries::JobListQuery(Selection);
            Recordset rs;
            MSAccessLayerShared::OpenLinkedRS(rs, query.Sql, query.Params, false, false, true,
                                              true);
            for (; !rs.Eof(); rs.MoveNext()) {
                QStringList cells;
                for (int c = 0; c < ColumnCount; ++c) {
                    const Value v = rs.Field(c);
                    // A job without a status gets the number of the done status, so the status
                    // column's combo list has a value to look up.
                    if (c == ColStatus && v.IsNull())
                        cells << QString::number(LookupQueries::DoneStatus);
                    else if (c == ColReleased && !v.IsNull())
                        cells << SharedFormats::DateDashTime(v.ToDouble());
                    else
                        cells << sWebBrowserCode::NullToEmpty(v);
                }
                // The release time is kept a second time as a plain number. Six decimals of a day
                // are under a tenth of a second, so 45000.5 becomes "45000.500000" and releases
                // seconds apart still sort correctly.
                const Value released = rs.Field(ColReleased);
                cells << (released.IsNull() ? QString()
                                            : QString::number(released.ToDouble(), 'f', 6));
                rows.push_back(cells);
            }
            rs.Close();
        } catch (const DataError &e) {
            wait.Close();
            BoundGrid::ReportDataError(QStringLiteral("The jobs could not be listed."), e);
            return;
        }
        if (rows.empty()) {
            wait.Close();
            Dialogs::MsgBox(QStringLiteral("No Jobs fit the search criteria."));
            // Tests the pointer instead of calling Instance, which would create a window only to
            // close it.
            if (s_instance)
                s_instance->Unload();
            return;
        }

        // Reached only with at least one row, so a failed or empty lookup never creates a window.
        LookupList *w = Instance();
        // Filled as a step of the list's own: while the stops' read below
        // waits, the half-filled list is taken.
        WindowSteps::Running filling(w);
        // Without a caption the window keeps the title it already has.
        if (!Caption.isEmpty())
            w->setWindowTitle(Caption);
        // The label may still show the stops of a row that is about to be replaced.
        w->lblInformation->hide();
        Grid *g = w->vsfgJobs;
        g->SetRedraw(false);
        // A new snapshot, newest first, whatever an earlier one was sorted by.
        g->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        // Row 0 is the heading, so three jobs make four rows and rows[0] goes into grid row 1. The
        // loop runs through ColReleasedDay to fill the hidden sort column too.
        g->SetRows(1 + int(rows.size()));
        for (int r = 0; r < int(rows.size()); ++r)
            for (int c = 0; c <= ColReleasedDay; ++c)
                g->SetTextMatrix(r + 1, c, rows[size_t(r)][c]);
        g->SetColComboList(ColStatus, LookupQueries::StatusList);
        // Makes the first job current, so Edit Job works before anything is clicked.
        g->SetRow(1);
        g->SetCol(1);
        try {
            // Must follow the filling above: the stop details find their rows by the job number in
            // ColJob. They write the legs, pick-up and delivery texts and the hidden stop list
            // that vsfgJobs_MouseDown shows.
            JobUtilities::SetDriverNameComboList(g, ColCourier);
            JobUtilities::SetPriorityNameComboList(g, ColPriority);
            JobUtilities::RefreshGridJobStopDetails(g, ColJob, ColStops, ColLegs, ColPickup,
                                                    ColDeliver, Selection);
        } catch (const DataError &e) {
            // The jobs are listed; only their names or stops are missing.
            wait.Close();
            BoundGrid::ReportDataError(QStringLiteral("The jobs' stops could not be read."), e);
        }
        // Comes after the stop details so that their texts count towards the widths. The hidden
        // day column is left out.
        g->AutoSize(0, ColumnCount - 1);
        g->SetRedraw(true);
    }
    // Outside the block, so the wait window is gone and the filling step has ended before the list
    // comes to the front.
    sFormUtils::ShowInFront(Instance());
}

// --- the buttons and the list --------------------------------------------------

void LookupList::cmdEditJob_Click() {
    lblInformation->hide();
    vsfgJobs->setFocus();
    const int row = vsfgJobs->Row();
    // A double click can arrive while the heading or no row is current; neither names a job.
    if (row < vsfgJobs->FixedRows())
        return;
    bool ok = false;
    // The job number is read back from the cell text, so text that is not a number opens nothing.
    // LoadEditJob is a link that may be unset, hence the test before the call.
    const int32_t serial = vsfgJobs->TextMatrix(row, ColJob).toInt(&ok);
    if (ok && EditJobLink::LoadEditJob)
        EditJobLink::LoadEditJob(serial, EditJobFromLookup, EditJobModeEdit);
}

// The special instructions are set to a fixed width so that long texts do not stretch the printed
// table. The grid itself is what gets printed, so the change also shows on screen until the next
// filling sizes the columns again.
void LookupList::cmdPrintList_Click() {
    lblInformation->hide();
    vsfgJobs->setFocus();
    vsfgJobs->SetColWidth(ColSpecialInst, SpecialInstPrintTwips);
    sfrmPPreview::ShowDocument(this, windowTitle(), [this](PrintDocument &doc) {
        doc.SetDocName(windowTitle());
        doc.SetHeaderFont(doc.Font());
        doc.SetHeader("|" + windowTitle() + "|");
        doc.SetFooter(QStringLiteral("||Page %d"));
        doc.SetMarginLeft(QStringLiteral(".5in"));
        doc.SetMarginRight(QStringLiteral(".5in"));
        doc.StartDoc();
        GridPrint::RenderControl(doc, *vsfgJobs);
        doc.EndDoc();
    });
}

void LookupList::cmdClose_Click() {
    Unload();
}

// Places the label by the current cell. In a grid 600 pixels high the limit is 396: a cell 20 high
// at y 300 puts the label at 320 plus the gap, while one at y 450 with a label 120 high puts it at
// 330 minus the gap.
void LookupList::vsfgJobs_MouseDown() {
    const int row = vsfgJobs->Row();
    if (row < vsfgJobs->FixedRows())
        return;
    // The stop list keeps its CR LF line breaks; the label breaks on LF.
    QString stops = vsfgJobs->TextMatrix(row, ColStops);
    stops.remove(QLatin1Char('\r'));
    lblInformation->setText(QStringLiteral("Trip Info:\n\n") + stops);
    // The label needs its new size now, because placing it above the row uses its height.
    lblInformation->adjustSize();
    // ModelRow turns the grid's row number, which counts the heading, into the model's. A current
    // column of -1 is taken as column 0.
    const QRect cell = vsfgJobs->visualRect(
        vsfgJobs->model()->index(vsfgJobs->ModelRow(row), std::max(vsfgJobs->Col(), 0)));
    // The cell in the list's own coordinates (below the heading row).
    const QPoint cellTopLeft = vsfgJobs->viewport()->mapTo(vsfgJobs, cell.topLeft());
    const int gap = Twips::ToPixels(30);
    int top;
    if (cellTopLeft.y() <= 0.66 * vsfgJobs->height())
        top = cellTopLeft.y() + cell.height() + gap;
    else
        top = cellTopLeft.y() - lblInformation->height() - gap;
    // The label is a child of the window, not of the grid, so the point is mapped once more. As
    // the grid's sibling it must also be raised to lie on top.
    lblInformation->move(vsfgJobs->mapTo(this, QPoint(cellTopLeft.x(), top)));
    lblInformation->raise();
    lblInformation->show();
}

// Only watches: events go on to the base class, so the grid still handles the press itself. Each
// press sets the flag afresh, so a right press also clears a left one that never became a click.
bool LookupList::eventFilter(QObject *watched, QEvent *event) {
    if (watched == vsfgJobs->viewport() && event->type() == QEvent::MouseButtonPress)
        m_leftPress = static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    else if (watched == lblInformation &&
             (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove))
        lblInformation->hide();
    return QDialog::eventFilter(watched, event);
}

void LookupList::resizeEvent(QResizeEvent *e) {
    QDialog::resizeEvent(e);
    // A minimised window has no useful size to lay out.
    if (isMinimized())
        return;
    const int w = Twips::InnerWidth(this), h = Twips::InnerHeight(this);
    // In twips: an inner size of 12000 by 7000 gives a list of 11800 by 6100, with the space below
    // left for the buttons. The minimum of 300 keeps width and height positive in a very small
    // window.
    Twips::SetGeometry(vsfgJobs, 100, 100, std::max(w - 200, 300), std::max(h - 900, 300));
    sFormUtils::ArrangeButtonRow({cmdEditJob, cmdPrintList, cmdClose}, 500);
}
