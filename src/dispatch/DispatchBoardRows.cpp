/*
 * Turns Job rows into rows of the board's grid and keeps a hash from job number to grid row in
 * step with them. A whole load goes through Fill and a refresh through Apply; both write cells
 * with WriteRow. CalcTimeLeft then works from the cell texts alone, so the hidden columns carry
 * the raw values it and the sorting need. SetUpColumns has to run before rows are written, and
 * whatever moves rows outside this class must call Reindex, or FindRow answers with the wrong row.
 */
#include "dispatch/DispatchBoardRows.h"
#include "data/MSAccessLayerShared.h"
#include "data/SqliteDb.h"
#include "platform/Grid.h"
#include "platform/Twips.h"
#include "shared/SharedFormats.h"
#include <algorithm>

namespace DispatchBoardRows {
using MSAccessLayerShared::DbPtr;

// Each entry pairs the number held in the cell with the text displayed for it: a Status cell
// holding 15 shows Ready.
const QString StatusList =
    QStringLiteral("#15;Ready|#20;Paged|#25;NotRel|#30;DIR|#35;DHP|#40;Sig|#42;$$$|#45;COD|"
                   "#50;Done|#55;Inv'd|#60;Paid");

// BoardJobs reads these by position, so a column added or moved here must change its row[] indexes
// too. UnDone is the one that becomes BoardJob::Status.
const QString JobColumns =
    QStringLiteral("SerialNumber, UnDone, PriorityNumber, ReleaseDateTime, CourierNumber, "
                   "IsSpecialInstructions, SpecialInst, ChangeNumber");

namespace {
// In the order of the Column enum, since SetUpColumns takes the heading of column c from entry c.
const char *const Headings[ColumnCount] = {
    "Job",        "StatNum", "Status",      "PriNum", "Priority",    "Minutes",
    "Released",   "Courier", "Legs",        "SI",     "Pickup From", "Stops",
    "Deliver To", "NotUsed", "SpecialInst", "ChgNum", "ReleasedDay"};

int32_t LongOf(const Value &v) {
    return v.IsNull() ? 0 : v.ToLong();
}

QString DayText(double day) {
    return QString::number(day, 'f', 6);
}
} // namespace

std::vector<BoardJob> BoardJobs(const SqliteResult &rows) {
    std::vector<BoardJob> jobs;
    jobs.reserve(rows.rows.size());
    for (const std::vector<Value> &row : rows.rows) {
        BoardJob j;
        j.SerialNumber = LongOf(row[0]);
        j.Status = row[1].IsNull() ? 0 : row[1].ToInteger();
        j.PriorityNumber = LongOf(row[2]);
        j.ReleaseDateTime = row[3].IsNull() ? 0 : row[3].ToDate();
        j.CourierNumber = LongOf(row[4]);
        j.IsSpecialInstructions = !row[5].IsNull() && row[5].ToBool();
        j.SpecialInst = row[6].IsNull() ? QString() : row[6].ToText();
        j.ChangeNumber = LongOf(row[7]);
        jobs.push_back(std::move(j));
    }
    return jobs;
}

JobUtilities::JobSelection JobsNotDone() {
    return {QStringLiteral("Select SerialNumber from Job WHERE UnDone > 0"), {}};
}

// Done jobs are selected as well, because Apply can only take a finished job off the board when it
// sees its row.
JobUtilities::JobSelection JobsChangedAfter(int32_t changeNumber) {
    return {QStringLiteral("Select SerialNumber from Job WHERE ChangeNumber > ?"),
            {Value::Long(changeNumber)}};
}

void Board::SetUpColumns() {
    m_grid->SetRows(1);
    m_grid->SetCols(ColumnCount);
    for (int c = 0; c < ColumnCount; ++c)
        m_grid->SetTextMatrix(0, c, QString::fromLatin1(Headings[c]));
    m_grid->SetColKey(ColMinutes, QStringLiteral("TimeLeft"));
    m_grid->SetColComboList(ColStatus, StatusList);
    for (int c :
         {ColStatNum, ColPriNum, ColStops, ColNotUsed, ColSpecialInst, ColChgNum, ColReleasedDay})
        m_grid->SetColHidden(c, true);
    m_rowOfJob.clear();
}

// Leaves the Minutes cell alone, so CalcTimeLeft has to run afterwards for it to match the new
// values.
void Board::WriteRow(int row, const BoardJob &job) {
    Grid *g = m_grid;
    const QString status = QString::number(job.Status);
    const QString priority = QString::number(job.PriorityNumber);
    g->SetTextMatrix(row, ColJob, QString::number(job.SerialNumber));
    g->SetTextMatrix(row, ColStatNum, status);
    g->SetTextMatrix(row, ColStatus, status);
    g->SetTextMatrix(row, ColPriNum, priority);
    g->SetTextMatrix(row, ColPriority, priority);
    g->SetTextMatrix(row, ColReleased,
                     job.ReleaseDateTime == 0 ? QString()
                                              : SharedFormats::DateDashTime(job.ReleaseDateTime));
    // CalcTimeLeft reads the release from this cell, not from the formatted one; no release is
    // stored as 0.000000 while the visible cell stays empty.
    g->SetTextMatrix(row, ColReleasedDay, DayText(job.ReleaseDateTime));
    g->SetTextMatrix(row, ColCourier, QString::number(job.CourierNumber));
    g->SetTextMatrix(row, ColSI, job.IsSpecialInstructions ? QStringLiteral("SI") : QString());
    g->SetTextMatrix(row, ColSpecialInst, job.SpecialInst);
    g->SetTextMatrix(row, ColChgNum, QString::number(job.ChangeNumber));
    // A rewritten row loses its stop details here too, so they have to be filled in again after a
    // refresh.
    for (int c : {ColLegs, ColPickup, ColStops, ColDeliver, ColNotUsed})
        g->SetTextMatrix(row, c, QStringLiteral("?"));
}

void Board::Fill(const std::vector<BoardJob> &jobs) {
    // Cutting back to the heading row first discards the old rows, whose Minutes cells WriteRow
    // would otherwise leave standing.
    m_grid->SetRows(1);
    m_grid->SetRows(1 + int(jobs.size()));
    m_rowOfJob.clear();
    m_rowOfJob.reserve(qsizetype(jobs.size()));
    int row = 1;
    for (const BoardJob &job : jobs) {
        WriteRow(row, job);
        m_rowOfJob.insert(job.SerialNumber, row);
        ++row;
    }
}

// Removals wait until the loop is over, so the row numbers in the index hold while jobs are looked
// up and appended. A done job that is not on the board counts as fetched but not as written.
ApplyCounts Board::Apply(const std::vector<BoardJob> &jobs) {
    ApplyCounts counts;
    std::vector<int> gone;
    for (const BoardJob &job : jobs) {
        ++counts.Fetched;
        int row = FindRow(job.SerialNumber);
        if (job.Status > 0) {
            if (row < 0) {
                // The row count before growing is the index of the new last row: with 5 rows,
                // heading included, the job goes into row 5.
                row = m_grid->Rows();
                m_grid->SetRows(row + 1);
                m_rowOfJob.insert(job.SerialNumber, row);
            }
            WriteRow(row, job);
            ++counts.Written;
        } else if (row >= 0) {
            gone.push_back(row);
            // Dropped from the index at once, so a second row for the same job in this batch
            // cannot list the grid row for removal twice.
            m_rowOfJob.remove(job.SerialNumber);
            ++counts.Written;
        }
    }
    if (!gone.empty()) {
        // From the bottom up, so the rows still to go keep their numbers.
        std::sort(gone.begin(), gone.end(), std::greater<int>());
        for (int row : gone)
            m_grid->RemoveItem(row);
        // Each removal moves the rows below it up, which leaves their indexed numbers too high.
        Reindex();
    }
    return counts;
}

int Board::FindRow(int32_t jobNumber) const {
    return m_rowOfJob.value(jobNumber, -1);
}

void Board::Reindex() {
    m_rowOfJob.clear();
    for (int r = m_grid->FixedRows(); r < m_grid->Rows(); ++r)
        m_rowOfJob.insert(m_grid->TextMatrix(r, ColJob).toInt(), r);
}

// An empty board returns 0. Change numbers of 120, 135 and 128 return 135, whatever the row order.
int32_t Board::CalcTimeLeft(const DispatchTimeLeft::PriorityTable &priorities, double now) {
    using namespace DispatchTimeLeft;
    Grid *g = m_grid;
    int32_t highest = 0;
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        highest = std::max(highest, g->TextMatrix(r, ColChgNum).toInt());
        RowInputs in;
        in.Priority = g->TextMatrix(r, ColPriority).toInt();
        in.Status = int16_t(g->TextMatrix(r, ColStatus).toInt());
        // False when the status displays as blank, which the rule is told separately from the
        // number itself.
        in.StatusShown = !g->TextDisplay(r, ColStatus).trimmed().isEmpty();
        in.Released = g->TextMatrix(r, ColReleasedDay).toDouble();
        in.Courier = g->TextMatrix(r, ColCourier).toInt();
        in.Now = now;
        const Result res = Rule(in, priorities);
        g->SetTextMatrix(r, ColMinutes, res.Text);
        // The colours are in BGR order, so 0xFF is red and 0xFF0000 is blue. The colour is set on
        // every pass, also without a tint, so that an earlier one is replaced.
        g->SetCellForeColor(r, ColMinutes,
                            res.Colour == Tint::Red    ? ColorFromBGR(0xFF)
                            : res.Colour == Tint::Blue ? ColorFromBGR(0xFF0000)
                                                       : QColor());
        // Changes only the grid, in both status cells so that the sort key agrees with what is
        // shown. The next pass reads this status back as its input, until WriteRow puts the job's
        // own status there again.
        if (res.ShowNotReleased) {
            const QString notReleased = QString::number(NotReleasedStatus);
            g->SetTextMatrix(r, ColStatus, notReleased);
            g->SetTextMatrix(r, ColStatNum, notReleased);
        }
    }
    return highest;
}

DbPtr SharedLinkedConnection() {
    // A reference, so OpenJetConnection is handed the shared pointer itself; the caller gets a
    // copy that shares ownership of the connection.
    DbPtr &db = MSAccessLayerShared::LinkedDBConnection();
    MSAccessLayerShared::OpenJetConnection(db, MSAccessLayerShared::LinkedDBPath());
    return db;
}

std::optional<DispatchTimeLeft::PriorityTable> Board::ReadPriorities(SqliteDb &db) {
    const SqliteResult rows =
        db.Query(QStringLiteral("Select SerialNumber, DispatchBy, WarnBy, DoneBy from Priority"));
    if (rows.rows.empty())
        return std::nullopt;
    DispatchTimeLeft::PriorityTable table;
    for (const std::vector<Value> &row : rows.rows) {
        if (row[0].IsNull())
            continue;
        DispatchTimeLeft::PriorityTimes t;
        // A priority lacking any of its three times still enters the table, marked incomplete and
        // with its times unset.
        t.Complete = !row[1].IsNull() && !row[2].IsNull() && !row[3].IsNull();
        if (t.Complete) {
            t.DispatchBy = DispatchTimeLeft::WholeMinutes(0, row[1].ToDate());
            t.WarnBy = DispatchTimeLeft::WholeMinutes(0, row[2].ToDate());
            t.DoneBy = DispatchTimeLeft::WholeMinutes(0, row[3].ToDate());
        }
        // The first row of a serial counts, as a search from the first row finds it.
        if (!table.contains(row[0].ToLong()))
            table.insert(row[0].ToLong(), t);
    }
    return table;
}

} // namespace DispatchBoardRows
