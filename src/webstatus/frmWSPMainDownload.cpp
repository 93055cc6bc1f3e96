// The download of the jobs clients entered on the web into ExternalJob and
// ExternalJobStop. Each job is stored with its stops in one transaction on
// ExternalJobs.kv3's own connection, so an interruption never leaves stops
// without their job or a job without its stops; the next cycle asks again
// from the highest job held.
#include "data/DataGlobals.h"
#include "data/SqliteDb.h"
#include "platform/Grid.h"
#include "shared/SHARED_DebugLogModule.h"
#include "webstatus/WSPShell.h"
#include "webstatus/frmWSPMain.h"
#include <QElapsedTimer>
#include <set>

using WSPWire::ParamType;

namespace ExternalJobStore {

namespace {
const QStringList StopFields = {"ExternalJobNumber", "DestinationID", "FullName", "Addr1", "Addr2",
                                "City", "State", "Zip", "Phone", "SortOrder"};
const QStringList JobFields = {"ClientNumber", "Requestor",   "DateTimeReceived", "ReleaseDateTime",
                               "Reference",    "SpecialInst", "PriorityNumber"};

// Adds or overwrites the row of that serial number with the server's values.
void Put(const std::shared_ptr<SqliteDb> &db, const QString &table, const QStringList &fields,
         const WSPResultSet &set, size_t row) {
    const int32_t serial = set.At(row, "serialNumber").ToLong();
    Recordset rs;
    rs.Open(db, "SELECT * FROM " + table + " WHERE SerialNumber = ?", {Value::Long(serial)});
    if (rs.Eof()) {
        rs.AddNew();
        rs.SetField("SerialNumber", Value::Long(serial));
    } else {
        rs.Edit();
    }
    for (const QString &f : fields)
        rs.SetField(f, set.At(row, f));
    rs.Update();
}
} // namespace

Counts Store(const QString &dataPath, const WSPResultSet &jobs, const WSPResultSet &stops,
             const std::function<void(int32_t)> &afterStops) {
    Counts n;
    if (jobs.Rows.empty() && stops.Rows.empty())
        return n;
    auto db = SqliteDb::Open(dataPath + "ExternalJobs.kv3");
    std::set<int32_t> jobSerials;
    for (size_t j = 0; j < jobs.Rows.size(); ++j)
        jobSerials.insert(jobs.At(j, "serialNumber").ToLong());
    auto storeStop = [&](size_t s) {
        Put(db, "ExternalJobStop", StopFields, stops, s);
        ++n.Stops;
        n.HighestStop = std::max(n.HighestStop, stops.At(s, "serialNumber").ToLong());
    };
    auto inTransaction = [&](const std::function<void()> &work) {
        db->Begin();
        try {
            work();
            db->Commit();
        } catch (...) {
            db->Rollback();
            throw;
        }
    };
    for (size_t j = 0; j < jobs.Rows.size(); ++j) {
        const int32_t job = jobs.At(j, "serialNumber").ToLong();
        inTransaction([&] {
            for (size_t s = 0; s < stops.Rows.size(); ++s)
                if (stops.At(s, "externalJobNumber").ToLong() == job) {
                    storeStop(s);
                }
            if (afterStops)
                afterStops(job);
            Put(db, "ExternalJob", JobFields, jobs, j);
        });
        ++n.Jobs;
        n.HighestJob = std::max(n.HighestJob, job);
    }
    // Stops whose job is not in this batch are stored all the same.
    for (size_t s = 0; s < stops.Rows.size(); ++s)
        if (!jobSerials.count(stops.At(s, "externalJobNumber").ToLong()))
            inTransaction([&] { storeStop(s); });
    return n;
}

} // namespace ExternalJobStore

void frmWSPMain::LoadLastExternalJobSerial() {
    LastExternalJobSerial = 0;
    // Read on the file's own connection, as the download writes there: the
    // linked database of a workstation may not link the web-job tables yet.
    try {
        const Value top = SqliteDb::Open(KVTGlobals::DataPath + "ExternalJobs.kv3")
                              ->Scalar("SELECT SerialNumber FROM ExternalJob "
                                       "ORDER BY SerialNumber DESC LIMIT 1");
        if (!top.IsNull())
            LastExternalJobSerial = top.ToLong();
    } catch (const DataError &e) {
        SHARED_DebugLogModule::LogMessage("WSP LoadLastExternalJobSerial Error:  #" +
                                          QString::number(e.Number) + " " + e.Description);
    }
}

void frmWSPMain::DownloadExternalJobs(int32_t &Count, float &Secs) {
    QElapsedTimer timer;
    timer.start();
    Count = 0;
    if (IsConnected) {
        SetHistoryStatus("Downloading external jobs...");
        std::vector<WSPResultSet> sets;
        if (OpenRSWithSP("GetExternalJobs",
                         {{ParamType::VarChar, Value::Text(WSPShell::CompanyCode())},
                          {ParamType::Int, Value::Long(LastExternalJobSerial)}},
                         sets) &&
            sets.size() >= 2) {
            AddStatusRow("External Job Stop");
            const int32_t stopRow = StatusRow;
            AddStatusRow("External Job");
            const int32_t jobRow = StatusRow;
            ExternalJobStore::Counts n;
            try {
                n = ExternalJobStore::Store(KVTGlobals::DataPath, sets[0], sets[1]);
            } catch (const DataError &e) {
                // What was committed stays; the rest comes again next cycle.
                SHARED_DebugLogModule::LogMessage("WSP DownloadExternalJobs Error:  #" +
                                                  QString::number(e.Number) + " " + e.Description);
                SetHistoryStatus("DownloadExternalJobs Failed");
            }
            LastExternalJobStopSerial = std::max(LastExternalJobStopSerial, n.HighestStop);
            LastExternalJobSerial = std::max(LastExternalJobSerial, n.HighestJob);
            const auto fill = [&](int32_t row, int32_t records, int32_t top) {
                StatusRow = row;
                SetStatusRecords(records);
                SetStatusCell("Top", QString::number(top));
                SetStatusCell("Bottom", "N/A");
            };
            fill(stopRow, n.Stops, LastExternalJobStopSerial);
            fill(jobRow, n.Jobs, LastExternalJobSerial);
            Count = n.Stops + n.Jobs;
        }
    }
    Secs = float(timer.nsecsElapsed() / 1e9);
    SetHistoryCell(4, QString::number(Count));
    SetHistoryCell(5, QString::number(Secs, 'f', 2));
}
