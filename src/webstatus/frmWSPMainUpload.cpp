// The change upload of a cycle: per uploaded table, the local rows the
// server lacks, through the table's ChangeNumber index (rows above the
// server's highest key, then the holes, then rows below its lowest key),
// at most MaxCycleRecords rows per table and cycle. Each row goes to the
// table's upload procedure, prepared once per table and cycle; the calls
// travel in batches, each sent at once and run in one server transaction.
#include "data/DataGlobals.h"
#include "data/MSAccessLayerShared.h"
#include "data/QueryBuilderUtilities.h"
#include "data/schema/DBDefinition.h"
#include "platform/Dialogs.h"
#include "platform/EndProgram.h"
#include "platform/Grid.h"
#include "shared/SHARED_DebugLogModule.h"
#include "webstatus/WSPCycleFiles.h"
#include "webstatus/WSPShell.h"
#include "webstatus/WebUpload.h"
#include "webstatus/frmWSPMain.h"
#include <QElapsedTimer>
#include <deque>

using WSPWire::ParamType;

namespace {
// Rows per server transaction of the upload: large enough that the round
// trip and the commit are small beside the rows, small enough that the
// status grid moves on a slow link.
constexpr size_t UploadBatchRows = 1000;

// Null reads as 0, so a table whose range comes back Null gets 0 for both bounds, which
// UploadTable takes to mean that the server has no range yet.
int32_t LongOf(const Value &v) {
    return MSAccessLayerShared::NullToZero(v).ToLong();
}
} // namespace

// Fetches the server's key ranges once, then walks the schema's uploaded tables and lets
// UploadTable send each one's rows. AllDone starts true and is cleared by a failed range query, a
// stop, a lost connection or a table that did not finish. Count and Secs are set and written to
// the history on every path.
void frmWSPMain::UploadChanges(int32_t &Count, bool &AllDone, float &Secs) {
    QElapsedTimer timer;
    timer.start();
    Count = 0;
    AllDone = true;
    if (IsConnected) {
        SetHistoryStatus("Query server status...");
        std::vector<WSPResultSet> ranges;
        if (!OpenRSWithSP("GetChangeNumberRanges",
                          {{ParamType::VarChar, Value::Text(WSPShell::CompanyCode())}}, ranges) ||
            ranges.empty()) {
            AllDone = false;
        } else {
            SchemaDefinition def;
            OnWindow([&] { DBDefinition::BuildSchemaDefinition(def); });
            SetHistoryStatus("Uploading changes...");
            const WSPResultSet &r = ranges.front();
            for (const SchemaFile &file : def.Files)
                for (const SchemaTable &table : file.Tables) {
                    if (!table.UploadToWeb)
                        continue;
                    // The status cell calls below name no table, so the row has to be added before
                    // any of them.
                    AddStatusRow(table.Name);
                    std::optional<size_t> row;
                    for (size_t i = 0; i < r.Rows.size() && !row; ++i)
                        if (r.At(i, "TableName")
                                .ToText()
                                .compare(table.Name, Qt::CaseInsensitive) == 0)
                            row = i;
                    // Without a range there is no telling which rows the server lacks, so the
                    // table is skipped; AllDone stays as it was.
                    if (!row) {
                        SetStatusCell("Top", "?");
                        SetStatusCell("Bottom", "?");
                        Log("WSP Missing ChangeNumber range for " + table.Name);
                        continue;
                    }
                    const int32_t maxChg = LongOf(r.At(*row, "maxChangeNumber"));
                    const int32_t minChg = LongOf(r.At(*row, "minChangeNumber"));
                    SetStatusCell("Top", QString::number(maxChg));
                    SetStatusCell("Bottom", QString::number(minChg));
                    // The loop goes on after a stop or a lost connection, so the remaining tables
                    // still show their range, with a dash for the records.
                    if (!IsConnected || StopRequested) {
                        SetStatusCell("Records", "-");
                        AllDone = false;
                        continue;
                    }
                    // The server's keys are loaded only while the table is not marked initialized;
                    // later cycles rely on what UploadTable registers after each batch.
                    if (!ChangeNumberHoles::IsTableInitialized(Tables, table.Name))
                        LoadHighestChangeNumbers(table.Name);
                    int32_t uploaded = 0;
                    bool done = false;
                    UploadTable(table, minChg, maxChg, uploaded, done);
                    // RunUpdateCycleBegin sets state 2, this step makes it 3 once the Default
                    // table is fully uploaded, and RunUpdateCycleEnd turns 3 into 4. A Default
                    // table cut short leaves the state at 2.
                    if (table.Name == "Default" && done)
                        OnWindow([this] {
                            if (OpenForBusinessState == 2)
                                OpenForBusinessState = 3;
                        });
                    if (done)
                        SetStatusCell("Bottom", "Done");
                    else
                        AllDone = false;
                    // Added even when the table did not finish, because the batches committed
                    // before a failure or stop are on the server.
                    Count += uploaded;
                }
        }
    }
    Secs = float(timer.nsecsElapsed() / 1e9);
    SetHistoryCell(2, QString::number(Count));
    SetHistoryCell(3, QString::number(Secs, 'f', 2));
}

// Runs up to three passes over the table, each with its own query: keys above MaxChg, holes, keys
// below MinChg. With a range of 100 to 900 that is 901 upward, the gaps between, then 99 downward.
// On an early return Done stays false and Uploaded holds the rows committed so far.
void frmWSPMain::UploadTable(const SchemaTable &Def, int32_t MinChg, int32_t MaxChg,
                             int32_t &Uploaded, bool &Done) {
    Uploaded = 0;
    Done = false;
    if (!IsConnected)
        return;
    const QString name = Def.Name;
    const QString key = ChangeNumberHoles::KeyColumn(name);
    const QString command = "Upload" + name + "Cmd";
    // The same field list gives the parameter types here and the row values later, which keeps
    // both in the same order.
    const std::vector<WebUpload::SentField> fields = WebUpload::SentFields(Def);
    try {
        Connection->Prepare(command, "Upload" + name, WebUpload::ParamTypes(fields));
    } catch (const WSPError &e) {
        SetStatusCell("Records", "ExecuteCmdError");
        SetHistoryStatus("UploadTable ExecuteCmdError");
        ReportExecuteError("UploadTable", e);
        DropConnection();
        return;
    }

    const QString base = "SELECT * FROM " + QueryBuilderUtilities::QuoteReservedName(name);
    // Each query may return the full allowance; the reading loop below does the real cut. With an
    // allowance of 5000 and 1200 rows already uploaded, it stops after 3800 more.
    const Value limit = Value::Long(MaxCycleRecords);
    int phase = 0;
    while (phase < 3 && Uploaded < MaxCycleRecords && !StopRequested) {
        bool holePhase = false;
        // The rows are read on the cycle's own read connection to the data
        // files, a batch at a time.
        Recordset rs;
        const auto &linked = Files().Linked();
        const auto readOnly = [&](const QString &sql, const std::vector<Value> &params) {
            rs.Open(linked, sql, params, Recordset::CursorType::ForwardOnly,
                    Recordset::LockType::ReadOnly);
        };
        if (phase == 0) {
            if (MaxChg != 0 || MinChg != 0) {
                // Ascending, so that a pass cut off by the allowance leaves no gap between the
                // server's highest key and the rows still to send. The pass below MinChg runs
                // descending for the same reason.
                readOnly(base + " WHERE " + key + " > ? ORDER BY " + key + " ASC LIMIT ?",
                         {Value::Long(MaxChg), limit});
                phase = 1;
            } else {
                // No range on the server: one descending pass covers the whole table, newest keys
                // first, and the phase goes straight to 3. What the allowance cuts off then lies
                // below the server's lowest key, where a later cycle's last pass finds it.
                readOnly(base + " ORDER BY " + key + " DESC LIMIT ?", {limit});
                phase = 3;
            }
        } else if (phase == 1) {
            ChangeNumberHoles::OpenHoleRecords(rs, linked, Tables, name);
            holePhase = true;
            phase = 2;
        } else {
            readOnly(base + " WHERE " + key + " < ? ORDER BY " + key + " DESC LIMIT ?",
                     {Value::Long(MinChg), limit});
            phase = 3;
        }
        SetStatusRecords(Uploaded);
        // Rows go in batches, each sent at once and stored in one server
        // transaction; while the server stores one batch the next is read
        // here. A row counts as uploaded once its batch committed.
        struct Sent {
            // Both lists run parallel to the batch, so the row index reported by a failed batch
            // also finds its serial number.
            std::vector<int32_t> keys, serials;
        };
        std::deque<Sent> inFlight;
        int32_t inFlightRows = 0;
        std::vector<std::vector<Value>> batch;
        Sent next;
        // Drops the connection, so the callers leave UploadTable at once, past the Unprepare at
        // its end.
        auto reportError = [&](const WSPError &e, int32_t serial) {
            SetStatusCell("Records", "ExecuteCmdError");
            SetHistoryStatus("UploadTable ExecuteCmdError");
            Log("WSP UploadTable ExecuteCmdError:  #" + QString::number(e.Number) + " " +
                e.Description + "  SerialNumber " + QString::number(serial));
            DropConnection();
        };
        // Waits for the oldest batch sent and counts its rows.
        auto collect = [&]() -> bool {
            int failedRow = -1;
            const Sent &done = inFlight.front();
            try {
                Connection->CollectPreparedBatch(failedRow);
            } catch (const WSPError &e) {
                // The index stays -1 when the error is not tied to a row; the batch's first serial
                // number is then logged.
                reportError(e, failedRow >= 0 ? done.serials[size_t(failedRow)]
                                              : done.serials.front());
                return false;
            }
            // Keys are registered only after the collect succeeded; those of a failed batch stay
            // unregistered and are not taken for uploaded.
            for (int32_t rowKey : done.keys) {
                if (holePhase)
                    ChangeNumberHoles::PlugHole(Tables, name, rowKey);
                else
                    ChangeNumberHoles::RegisterChangeNumber(Tables, name, rowKey);
            }
            Uploaded += int32_t(done.keys.size());
            // Must come before pop_front, since done refers to the front element.
            inFlightRows -= int32_t(done.keys.size());
            inFlight.pop_front();
            SetStatusRecords(Uploaded);
            return true;
        };
        // Sends the batch read so far; keeps at most one other batch in flight.
        auto send = [&]() -> bool {
            if (!batch.empty()) {
                try {
                    Connection->SendPreparedBatch(command, batch);
                } catch (const WSPError &e) {
                    reportError(e, next.serials.front());
                    return false;
                }
                inFlightRows += int32_t(batch.size());
                inFlight.push_back(std::move(next));
                next = Sent();
                batch.clear();
            }
            // The first send returns without waiting; the second makes two in flight and waits for
            // the older one.
            return inFlight.size() < 2 || collect();
        };
        const QString company = WSPShell::CompanyCode();
        for (bool full = true; full;) {
            // Rows in flight and in the open batch count against the allowance too. With 2500
            // allowed, the batches are 1000, 1000 and 500, as 1000 uploaded, 1000 in flight and
            // 500 read reach the limit.
            while (!rs.Eof() && batch.size() < UploadBatchRows &&
                   Uploaded + inFlightRows + int32_t(batch.size()) < MaxCycleRecords &&
                   !StopRequested) {
                int32_t rowSerial = 0;
                try {
                    batch.push_back(WebUpload::RowValues(company, fields, rs, rowSerial));
                } catch (const DataError &e) {
                    OnWindow([&] {
                        EndProgram("Fatal WSP Parameter Assignment Error!  #" +
                                       QString::number(e.Number) + " " + e.Description,
                                   QString(), Msg::OKOnly);
                    });
                }
                next.keys.push_back(rs.Field(key).ToLong());
                next.serials.push_back(rowSerial);
                rs.MoveNext();
            }
            // A short batch means that the rows, the allowance or the operator ended the reading;
            // it is sent after the loop.
            full = batch.size() >= UploadBatchRows;
            if (full && !send())
                return;
        }
        if (!send())
            return;
        // Everything is collected before the next pass, because holePhase belongs to this one and
        // the outer loop tests Uploaded.
        while (!inFlight.empty())
            if (!collect())
                return;
    }
    // Reaching the allowance exactly counts as not done, since rows may remain; a later cycle
    // settles it.
    Done = phase == 3 && Uploaded < MaxCycleRecords && !StopRequested;
    Connection->Unprepare(command);
    SetStatusRecords(Uploaded);
    if (WSPShell::Flag(WSPShell::ShowWspHolesStats)) {
        int32_t last = 0, holes = 0, plugged = 0, expired = 0;
        ChangeNumberHoles::GetTableHoleStats(Tables, name, last, holes, plugged, expired);
        SetStatusCell("Holes Base", QString::number(last));
        SetStatusCell("Count", QString::number(holes));
        SetStatusCell("Plugged", QString::number(plugged));
        SetStatusCell("Expired", QString::number(expired));
    }
}

void frmWSPMain::LoadHighestChangeNumbers(const QString &TableName) {
    if (!IsConnected)
        return;
    std::vector<WSPResultSet> sets;
    if (OpenRSWithSP("GetHighestChangeNumbers",
                     {{ParamType::VarChar, Value::Text(WSPShell::CompanyCode())},
                      {ParamType::VarChar, Value::Text(TableName)}},
                     sets) &&
        !sets.empty()) {
        // The Version table is keyed by recordNumber instead of ChangeNumber.
        const QString column = TableName == "Version" ? "recordNumber" : "ChangeNumber";
        std::vector<int32_t> keys;
        for (size_t i = 0; i < sets.front().Rows.size(); ++i)
            keys.push_back(LongOf(sets.front().At(i, column)));
        ChangeNumberHoles::RegisterRecordsetChangeNumbers(Tables, TableName, keys);
        // Marked only after the keys are registered; a failed query leaves the table unmarked, so
        // it is asked for again.
        ChangeNumberHoles::MarkTableInitialized(Tables, TableName);
    } else {
        OnWindow([&] {
            SHARED_DebugLogModule::ShowAndLogMessage("Error in GetHighestChangeNumbers for table " +
                                                     TableName);
        });
    }
}
