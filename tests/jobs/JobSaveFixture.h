#pragma once
// A created data folder (every data file, no rows) for the job save tests,
// the clock fixed at 14 December 2026 10:00, the end of the program
// raising ProgramEnded, and records of jobs as the job editor fills them.
#include "data/DataAccessFixture.h"
#include "jobs/JobWriter.h"
#include "jobs/SampleJob.h"
#include "platform/Seams.h"
#include "platform/Value.h"

struct JobSaveTest : LookupsDataTest {
    ScopedEndProgramThrows ends;

    void SetUp() override {
        LookupsDataTest::SetUp();
        Seams::SetClock([] { return QDateTime(QDate(2026, 12, 14), QTime(10, 0), Qt::UTC); });
    }

    static JobWriter::JobRecord NewJob(int stops = 3, int items = 4) {
        return SampleJob::NewJob(stops, items);
    }
    static JobWriter::LineItemRow NewItem(int16_t method, const QString &name, const QString &amount) {
        return SampleJob::NewItem(method, name, amount);
    }
    // The record of a job just saved, as a window that loaded it holds it.
    static JobWriter::JobRecord Loaded(JobWriter::JobRecord j, const JobWriter::SaveResult &r,
                                       const std::vector<int32_t> &itemSerials) {
        j.JobNumber = r.JobNumber;
        j.StopsReordered = j.LineItemsReordered = false;
        for (auto &s : j.Stops)
            s.NewStop = s.Modified = false;
        for (size_t i = 0; i < j.LineItems.size(); ++i) {
            j.LineItems[i].Modified = false;
            j.LineItems[i].SerialNumber = itemSerials[i];
        }
        return j;
    }

    SqliteResult Jobs(const QString &sql, const std::vector<Value> &params = {}) const {
        return Rows("Jobs.kv3", sql, params);
    }
    std::vector<int32_t> ItemSerials(int32_t job) const {
        std::vector<int32_t> out;
        for (auto &row :
             Jobs("SELECT SerialNumber FROM JobLineItem WHERE JobNumber = ? ORDER BY SortOrder",
                  {Value::Long(job)})
                 .rows)
            out.push_back(row[0].ToLong());
        return out;
    }
};
