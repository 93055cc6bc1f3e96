// The download of the jobs clients entered on the web into ExternalJob and
// ExternalJobStop. Each job is stored with its stops in one transaction on
// ExternalJobs.kv3's own connection, so an interruption never leaves stops
// without their job or a job without its stops. The server hands out every
// job (and every stop) it has not had confirmed, whatever order the web
// side committed them in; what was stored, or skipped for good, is
// confirmed after the batch, and an unconfirmed job comes again.
#include "data/DataGlobals.h"
#include "data/SqliteDb.h"
#include "platform/Grid.h"
#include "shared/SHARED_DebugLogModule.h"
#include "webstatus/WSPCycleFiles.h"
#include "webstatus/WSPShell.h"
#include "webstatus/frmWSPMain.h"
#include <QElapsedTimer>
#include <QStringList>
#include <set>

using WSPWire::ParamType;

namespace ExternalJobStore {

namespace {
const QStringList StopFields = {"ExternalJobNumber",
                                "DestinationID",
                                "FullName",
                                "Addr1",
                                "Addr2",
                                "City",
                                "State",
                                "Zip",
                                "Phone",
                                "SortOrder"};
const QStringList JobFields = {"ClientNumber", "Requestor",   "DateTimeReceived", "ReleaseDateTime",
                               "Reference",    "SpecialInst", "PriorityNumber"};

// A value of the server that its local column cannot take.
struct BadValue {
    QString Reason;
};

// The first day a date of the office can fall on. The web side takes any
// year; an earlier one (a year 50 typed for 2050) would be shown with its
// two-digit year as a date of this century or the last.
double FirstOfficeDay() {
    return DayCount::FromParts(1900, 1, 1);
}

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
    for (const QString &f : fields) {
        const Value v = set.At(row, f);
        if (v.type() == Value::Type::Date && v.ToDate() < FirstOfficeDay()) {
            rs.CancelUpdate();
            throw BadValue{f + " '" +
                           DayCount::ToDateTime(v.ToDate()).toString("yyyy-MM-dd HH:mm") +
                           "': a date before 1900"};
        }
        try {
            rs.SetField(f, v);
        } catch (const DataError &e) {
            rs.CancelUpdate();
            throw BadValue{f + " '" + (v.IsNull() ? QString() : v.ToText()) + "': #" +
                           QString::number(e.Number) + " " + e.Description};
        }
    }
    rs.Update();
}

void NoteFailure(Counts &n, const DataError &e) {
    n.Failure = "#" + QString::number(e.Number) + " " + e.Description;
    n.FailureNumber = e.Number;
}
} // namespace

Counts Store(const QString &dataPath, const WSPResultSet &jobs, const WSPResultSet &stops,
             const std::function<void(int32_t)> &afterStops) {
    if (jobs.Rows.empty() && stops.Rows.empty())
        return Counts();
    try {
        return Store(SqliteDb::Open(dataPath + "ExternalJobs.kv3"), jobs, stops, afterStops);
    } catch (const DataError &e) {
        Counts n;
        NoteFailure(n, e);
        return n;
    }
}

Counts Store(const std::shared_ptr<SqliteDb> &db, const WSPResultSet &jobs,
             const WSPResultSet &stops, const std::function<void(int32_t)> &afterStops) {
    Counts n;
    if (jobs.Rows.empty() && stops.Rows.empty())
        return n;
    try {
        std::set<int32_t> jobSerials;
        for (size_t j = 0; j < jobs.Rows.size(); ++j)
            jobSerials.insert(jobs.At(j, "serialNumber").ToLong());
        auto stopSerial = [&](size_t s) { return stops.At(s, "serialNumber").ToLong(); };
        // Runs work in one transaction; false (rolled back) when a value of
        // the server does not fit, with the reason.
        auto inTransaction = [&](const std::function<void()> &work, QString &reason) {
            db->Begin();
            try {
                work();
                db->Commit();
                return true;
            } catch (const BadValue &b) {
                db->Rollback();
                reason = b.Reason;
                return false;
            } catch (...) {
                db->Rollback();
                throw;
            }
        };
        for (size_t j = 0; j < jobs.Rows.size(); ++j) {
            const int32_t job = jobs.At(j, "serialNumber").ToLong();
            std::vector<size_t> own;
            for (size_t s = 0; s < stops.Rows.size(); ++s)
                if (stops.At(s, "externalJobNumber").ToLong() == job)
                    own.push_back(s);
            QString reason;
            const bool stored = inTransaction(
                [&] {
                    for (size_t s : own)
                        Put(db, "ExternalJobStop", StopFields, stops, s);
                    if (afterStops)
                        afterStops(job);
                    Put(db, "ExternalJob", JobFields, jobs, j);
                },
                reason);
            if (!stored) {
                // Its stops go with it: none is kept without its job.
                n.SkippedJobs.push_back({job, reason});
                for (size_t s : own)
                    n.SkippedStops.push_back({stopSerial(s), reason});
                continue;
            }
            for (size_t s : own) {
                ++n.Stops;
                n.HighestStop = std::max(n.HighestStop, stopSerial(s));
                n.StoredStops.push_back(stopSerial(s));
            }
            ++n.Jobs;
            n.HighestJob = std::max(n.HighestJob, job);
            n.StoredJobs.push_back(job);
        }
        // Stops whose job came down earlier are stored all the same.
        for (size_t s = 0; s < stops.Rows.size(); ++s) {
            if (jobSerials.count(stops.At(s, "externalJobNumber").ToLong()))
                continue;
            QString reason;
            if (inTransaction([&] { Put(db, "ExternalJobStop", StopFields, stops, s); }, reason)) {
                ++n.Stops;
                n.HighestStop = std::max(n.HighestStop, stopSerial(s));
                n.StoredStops.push_back(stopSerial(s));
            } else {
                n.SkippedStops.push_back({stopSerial(s), reason});
            }
        }
    } catch (const DataError &e) {
        NoteFailure(n, e);
    }
    return n;
}

} // namespace ExternalJobStore

namespace {
QString SerialList(const std::vector<int32_t> &serials) {
    QStringList out;
    for (int32_t s : serials)
        out << QString::number(s);
    return out.join(',');
}
} // namespace

void frmWSPMain::ReadLastExternalJobSerial(SqliteDb &ExternalJobs) {
    const Value top = ExternalJobs.Scalar("SELECT SerialNumber FROM ExternalJob "
                                          "ORDER BY SerialNumber DESC LIMIT 1");
    if (!top.IsNull())
        LastExternalJobSerial = std::max(LastExternalJobSerial, top.ToLong());
    m_lastExternalJobSerialUnread = false;
}

void frmWSPMain::LoadLastExternalJobSerial() {
    LastExternalJobSerial = 0;
    // Read on the file's own connection, as the download writes there: the
    // linked database of a workstation may not link the web-job tables yet.
    // The window waits only a moment for the file; held by another
    // workstation, it is read by the cycle before its first download.
    try {
        ReadLastExternalJobSerial(*SqliteDb::Open(KVTGlobals::DataPath + "ExternalJobs.kv3",
                                                  SqliteDb::OpenMode::Existing, WindowWaitMs));
    } catch (const DataError &e) {
        m_lastExternalJobSerialUnread = WSPCycleFiles::IsHeld(e.Number);
        SHARED_DebugLogModule::LogMessage("WSP LoadLastExternalJobSerial Error:  #" +
                                          QString::number(e.Number) + " " + e.Description);
    }
}

void frmWSPMain::DownloadExternalJobs(int32_t &Count, float &Secs) {
    QElapsedTimer timer;
    timer.start();
    Count = 0;
    SkippedWebJobs.clear();
    DownloadOutcome.clear();
    if (IsConnected) {
        SetHistoryStatus("Downloading external jobs...");
        if (m_lastExternalJobSerialUnread)
            ReadLastExternalJobSerial(*Files().ExternalJobs());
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
            const ExternalJobStore::Counts n =
                ExternalJobStore::Store(Files().ExternalJobs(), sets[0], sets[1]);
            std::vector<int32_t> skippedJobs, receivedStops = n.StoredStops;
            for (const ExternalJobStore::Skipped &k : n.SkippedJobs) {
                Log("WSP DownloadExternalJobs: web job " + QString::number(k.Serial) +
                    " skipped: " + k.Reason);
                SkippedWebJobs << QString::number(k.Serial);
                skippedJobs.push_back(k.Serial);
            }
            for (const ExternalJobStore::Skipped &k : n.SkippedStops) {
                Log("WSP DownloadExternalJobs: web job stop " + QString::number(k.Serial) +
                    " skipped: " + k.Reason);
                receivedStops.push_back(k.Serial);
            }
            if (!SkippedWebJobs.isEmpty()) {
                const QString which = (SkippedWebJobs.size() == 1 ? "Web job " : "Web jobs ") +
                                      SkippedWebJobs.join(", ");
                DownloadOutcome = which + " skipped";
            }
            if (!n.Failure.isEmpty()) {
                // What was stored stays and is confirmed; the rest comes
                // again next cycle.
                Log("WSP DownloadExternalJobs Error:  " + n.Failure);
                DownloadOutcome = "DownloadExternalJobs Failed";
            }
            ConfirmExternalJobs(SerialList(n.StoredJobs), SerialList(skippedJobs),
                                SerialList(receivedStops));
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
            // What was stored is confirmed; a file held by another
            // workstation ends the cycle as a failed one, the rest coming
            // again in a later cycle.
            if (WSPCycleFiles::IsHeld(n.FailureNumber))
                throw DataError(n.FailureNumber, n.Failure);
        }
    }
    Secs = float(timer.nsecsElapsed() / 1e9);
    SetHistoryCell(4, QString::number(Count));
    SetHistoryCell(5, QString::number(Secs, 'f', 2));
}

void frmWSPMain::ConfirmExternalJobs(const QString &Stored, const QString &Skipped,
                                     const QString &Stops) {
    if (!IsConnected || (Stored.isEmpty() && Skipped.isEmpty() && Stops.isEmpty()))
        return;
    try {
        Connection->Execute(WSPWire::ConfirmExternalJobs(),
                            {{"TVNCode", Value::Text(WSPShell::CompanyCode())},
                             {"JobSerials", Value::Text(Stored)},
                             {"SkippedJobSerials", Value::Text(Skipped)},
                             {"StopSerials", Value::Text(Stops)}});
    } catch (const WSPError &e) {
        // Unconfirmed jobs come down again next cycle and overwrite their rows.
        ReportExecuteError("ConfirmExternalJobs", e);
        DownloadOutcome = "ConfirmExternalJobs Failed";
        DropConnection();
    }
}
