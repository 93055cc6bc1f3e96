// A workstation of a busy office for the lock order tests: a process of its
// own that writes or reads a data folder as the windows do, step after step,
// for a while.
//   qv_office_worker <data> <program> <station> write <kinds> <ms> <go file>
//   qv_office_worker <data> <program> <station> read <kinds> <ms> <go file>
//   qv_office_worker <data> <program> <station> threads <ms> <go file>
// <kinds> is a comma list, taken in turn until <ms> milliseconds have passed.
// Writes: job (a job saved), web (a web job taken in), invoice (an invoice
// recorded for the last job saved), payment (a check posted on it), erase
// (the last invoice erased), setting (a setting written), import (an import
// batch of one client), daily (the day's scheduled jobs added, one scheduled
// job of this workstation's, and the run recorded). Reads, through the linked connection as the windows
// read: job, invoice, client (recordsets), setting, lookup (a priority and a
// driver looked up), board (the board's refresh: jobs, their stops and the
// priorities in one read transaction), report (the receivables report's
// query).
// "threads" plays one program: a second thread writes as the web status
// cycle does (a setting and a web job row, on connections of its own) while
// the main thread reads as the window does.
// Each step prints "OK <kind> <ms>" or "FAIL <kind> <ms> <error>".
#include "../../TestWorkstation.h"
#include "accounting/InvoiceRecord.h"
#include "accounting/KillInvoices.h"
#include "accounting/PaymentPost.h"
#include "accounting/ReceivablesReport.h"
#include "conversion/ImportRun.h"
#include "conversion/ImportTable.h"
#include "data/MSAccessLayerKVTLookups.h"
#include "data/WriteTransaction.h"
#include "data/sfrmCalcC2.h"
#include "dispatch/DailyRunRecord.h"
#include "dispatch/DispatchBoardRows.h"
#include "dispatch/ScheduledJobsModule.h"
#include "jobs/JobWriter.h"
#include "jobs/SampleJob.h"
#include "masterdata/JobUtilities.h"
#include <QApplication>
#include <QElapsedTimer>
#include <atomic>
#include <mutex>
#include <thread>

namespace {
std::mutex g_say;

void Report(const QString &kind, qint64 ms, const QString &error = QString()) {
    std::lock_guard<std::mutex> lock(g_say);
    if (error.isEmpty())
        std::printf("OK %s %lld\n", qPrintable(kind), static_cast<long long>(ms));
    else
        std::printf("FAIL %s %lld %s\n", qPrintable(kind), static_cast<long long>(ms),
                    qPrintable(QString(error).replace('\n', ' ')));
    std::fflush(stdout);
}

// Runs one step, timing it and reporting how it ended.
template <class F> void Step(const QString &kind, F f) {
    QElapsedTimer t;
    t.start();
    try {
        f();
        Report(kind, t.elapsed());
    } catch (const DataError &e) {
        Report(kind, t.elapsed(), QString::number(e.Number) + " " + e.Description);
    } catch (const ProgramEnded &e) {
        Report(kind, t.elapsed(), "ended: " + e.Text);
    }
}

std::shared_ptr<SqliteDb> Own(const QString &file) {
    return SqliteDb::Open(KVTGlobals::DataPath + file);
}

struct Writer {
    QString station;
    int32_t lastJob = 0;
    int32_t lastInvoice = 0;
    Currency lastDue;
    int32_t round = 0;
    bool scheduled = false;

    int32_t StationNumber() const { return station.mid(1).toInt(); }

    void Write(const QString &kind) {
        ++round;
        if (kind == "job") {
            lastJob = JobWriter::Save(SampleJob::NewJob()).JobNumber;
        } else if (kind == "web") {
            // The web job as the download stores it, then taken in.
            const int32_t web = StationNumber() * 100000 + round;
            Own("ExternalJobs.kv3")
                ->Execute("INSERT INTO ExternalJob (SerialNumber, ClientNumber, Requestor) "
                          "VALUES (?, 7, 'Web')",
                          {Value::Long(web)});
            lastJob = JobWriter::Save(SampleJob::NewJob(3, 4, web)).JobNumber;
        } else if (kind == "invoice") {
            if (lastJob == 0)
                lastJob = JobWriter::Save(SampleJob::NewJob()).JobNumber;
            const Value change =
                Own("Jobs.kv3")->Scalar("SELECT ChangeNumber FROM Job WHERE SerialNumber = ?",
                                        {Value::Long(lastJob)});
            InvoiceRecord::NewInvoice inv;
            inv.SerialNumber = MSAccessLayerShared::ReserveSerialNumbers(109, 1);
            inv.DateTimeInvoiced = DayCount::Now();
            inv.ClientNumber = 7;
            inv.Total = Currency::FromScaled(350000);
            const auto out = InvoiceRecord::Record(inv, {{lastJob, change.ToLong()}});
            if (!out.Recorded)
                throw DataError(ErrNo::Generic, "the job was no longer as read");
            lastInvoice = inv.SerialNumber;
            lastDue = inv.Total;
            lastJob = 0;
        } else if (kind == "payment") {
            if (lastInvoice == 0 || lastDue <= Currency())
                return;
            const Currency pay = Currency::FromScaled(10000);
            PaymentPost::Check check{DayCount::Today(), pay, "C" + QString::number(round)};
            const auto r = PaymentPost::PostCheck(check, {{lastInvoice, lastDue}});
            if (!r.Posted)
                throw DataError(ErrNo::Generic, "the check was not posted");
            lastDue = lastDue - pay;
        } else if (kind == "erase") {
            if (lastInvoice == 0)
                return;
            const auto out = InvoiceEraser::Erase(lastInvoice, lastInvoice);
            if (out.Refused)
                throw DataError(ErrNo::Generic, "the erase was refused");
            lastInvoice = 0;
        } else if (kind == "setting") {
            sfrmCalcC2::SetDefault(QString::number(round), "LOCKS." + station);
        } else if (kind == "import") {
            auto target = ImportTarget::Direct("Clients.kv3", "Client");
            ImportTable &row = target->Row();
            row.AddNew();
            row.Set("SerialNumber", Value::Long(StationNumber() * 100000 + round));
            row.Set("FirmName", Value::Text("Imported " + QString::number(round)));
            target->Save();
            target->Finish();
        } else if (kind == "daily") {
            if (!scheduled) {
                // Every day of every week, with a stop to copy.
                const int32_t serial = StationNumber() * 100000;
                Own("SchdJobs.kv3")
                    ->Execute("INSERT INTO ScheduledJob (SerialNumber, ClientNumber, Active, "
                              "Requestor, ReleaseTime, Reference, TotalAmt, DayFlags, WeekFlags, "
                              "PriorityNumber, CourierNumber) VALUES (?, 7, -1, 'Mary', 0.3125, "
                              "'Daily', 35, 127, 1, 1, 0)",
                              {Value::Long(serial)});
                Own("Jobs.kv3")->Execute("INSERT INTO JobStop (SerialNumber, JobNumber, "
                                         "DestinationID, SortOrder) VALUES (?, ?, 11, 1)",
                                         {Value::Long(serial), Value::Long(serial)});
                scheduled = true;
            }
            const QDate today = QDate::currentDate();
            const auto run = ScheduledJobsModule::AddRunsForDay(today);
            if (run.Failed)
                throw DataError(ErrNo::Generic, "the daily run failed: " + run.Error);
            DailyRunRecord::Record(today, run.Added);
        } else {
            throw DataError(ErrNo::Generic, "unknown write " + kind);
        }
    }
};

void ReadLinked(const QString &sql, const std::vector<Value> &params = {}) {
    Recordset rs;
    MSAccessLayerShared::OpenLinkedRS(rs, sql, params);
    while (!rs.Eof())
        rs.MoveNext();
}

void Read(const QString &kind) {
    if (kind == "job") {
        ReadLinked("SELECT * FROM Job WHERE SerialNumber = (SELECT MAX(SerialNumber) FROM Job)");
    } else if (kind == "invoice") {
        ReadLinked("SELECT * FROM Invoice WHERE UnPaid <> 0 ORDER BY SerialNumber DESC LIMIT 5");
    } else if (kind == "client") {
        ReadLinked("SELECT * FROM Client WHERE SerialNumber = ?", {Value::Long(7)});
    } else if (kind == "setting") {
        sfrmCalcC2::GetDefault("LOCKS.S1");
    } else if (kind == "lookup") {
        MSAccessLayerKVT::GetPrioritySerial("1", 1);
        MSAccessLayerKVT::GetDriverSerialByCode("D1");
    } else if (kind == "board") {
        Recordset opened; // the shared linked connection, opened as the windows open it
        MSAccessLayerShared::OpenLinkedRS(opened, "SELECT * FROM Priority WHERE 0");
        SqliteDb &db = *MSAccessLayerShared::LinkedDBConnection();
        db.Begin(false);
        try {
            DispatchBoardRows::BoardJobs(
                db.Query("Select " + DispatchBoardRows::JobColumns + " FROM Job WHERE ChangeNumber > ?",
                         {Value::Long(0)}));
            JobUtilities::ReadStopSummaries(db, DispatchBoardRows::JobsChangedAfter(0));
            DispatchBoardRows::Board::ReadPriorities(db);
            db.Commit();
        } catch (...) {
            db.Rollback();
            throw;
        }
    } else if (kind == "report") {
        Recordset opened;
        MSAccessLayerShared::OpenLinkedRS(opened, "SELECT * FROM Client WHERE 0");
        ReceivablesReport::ReadReceivables(*MSAccessLayerShared::LinkedDBConnection(), {},
                                           {0, DayCount::Now()}, DayCount::Today());
    } else {
        throw DataError(ErrNo::Generic, "unknown read " + kind);
    }
}

template <class F> void ForAWhile(qint64 ms, const QStringList &kinds, F each) {
    QElapsedTimer t;
    t.start();
    for (int i = 0; t.elapsed() < ms; ++i)
        each(kinds[i % kinds.size()]);
}

// The web status cycle's writes, on its own thread and connections: the
// login's setting in Defaults.kv3 and a downloaded web job in
// ExternalJobs.kv3, each a counted write.
void CycleWrites(qint64 ms, const QString &station) {
    auto defaults = Own("Defaults.kv3");
    auto external = Own("ExternalJobs.kv3");
    int32_t round = 0;
    ForAWhile(ms, {"cycle-setting", "cycle-download"}, [&](const QString &kind) {
        ++round;
        Step(kind, [&] {
            if (kind == "cycle-setting") {
                sfrmCalcC2::SetDefaultOn(defaults, QString::number(round), "LOCKS.T" + station);
            } else {
                WriteTransaction tx(*external, WithCounters{});
                const int32_t change = MSAccessLayerShared::TakeChangeNumbersIn(*external, 120, 1);
                external->Execute("INSERT INTO ExternalJob (SerialNumber, ClientNumber, "
                                  "Requestor) VALUES (?, 7, 'Cycle')",
                                  {Value::Long(900000000 + round)});
                Q_UNUSED(change);
                tx.Commit();
            }
        });
    });
}
} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    auto arg = [&](int i) { return i < argc ? QString::fromLocal8Bit(argv[i]) : QString(); };
    if (argc < 6)
        return 2;
    TestWorkstation::AnswerBoxes();
    TestWorkstation::OpenData(arg(1), arg(3), arg(2));
    const QString mode = arg(4);
    if (mode == "threads") {
        TestWorkstation::WaitFor(arg(6));
        const qint64 ms = arg(5).toLongLong();
        std::thread cycle([&] { CycleWrites(ms, arg(3)); });
        ForAWhile(ms, {"job", "setting", "invoice", "client", "board"},
                  [](const QString &kind) { Step(kind, [&] { Read(kind); }); });
        cycle.join();
    } else {
        if (argc < 8)
            return 2;
        const QStringList kinds = arg(5).split(',');
        TestWorkstation::WaitFor(arg(7));
        Writer writer;
        writer.station = arg(3);
        ForAWhile(arg(6).toLongLong(), kinds, [&](const QString &kind) {
            if (mode == "write")
                Step(kind, [&] { writer.Write(kind); });
            else
                Step(kind, [&] { Read(kind); });
        });
    }
    MSAccessLayerShared::CloseAllDatabases();
    return 0;
}
