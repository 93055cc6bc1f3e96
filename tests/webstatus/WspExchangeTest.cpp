// Upload and download against a real server: the wire forms of the values,
// the phases and allowance of a table, the web jobs, the end-to-end
// scenario, and a workstation killed while storing web jobs.
#include "WspServerFixture.h"
#include "shared/SharedSubs.h"
#include <QProcess>

namespace {
void AddPriceLevel(WspWindowTest &t, int32_t serial, int32_t change, int price = 10) {
    t.File("Prices.kv3")
        ->Execute("INSERT INTO PriceLevel (SerialNumber, ChangeNumber, Price, RTPrice) "
                  "VALUES (?, ?, ?, ?)",
                  {Value::Long(serial), Value::Long(change), Value::Dbl(price), Value::Dbl(0)});
}
QStringList MirrorChanges(WspServer *s, const QString &table = "PriceLevel") {
    QStringList out;
    for (const QStringList &r : s->Sql("SELECT \"ChangeNumber\" FROM mirror.\"" + table +
                                       "\" ORDER BY \"ChangeNumber\""))
        out << r[0];
    return out;
}
void AddWebJob(WspServer *s, int serial, const QString &company, int stops) {
    s->Sql(QString("INSERT INTO wsp.web_job (serial_number, tvncode, client_number, requestor, "
                   "date_time_received, reference, priority_number) VALUES "
                   "(%1, '%2', 100, 'Web client', '2026-12-14 09:30:00', 'PO-%1', 2)")
               .arg(serial)
               .arg(company));
    for (int i = 1; i <= stops; ++i)
        s->Sql(QString("INSERT INTO wsp.web_job_stop (serial_number, external_job_number, "
                       "full_name, city, state, sort_order) VALUES (%1, %2, 'Stop %3', "
                       "'Springfield', 'IL', %3)")
                   .arg(serial * 100 + i)
                   .arg(serial)
                   .arg(i));
}
} // namespace

TEST_F(WspWindowTest, ValuesTravelInTheWireForms) {
    AddCompany(1);
    // Invoice: Currency, Yes/No, dates (zero, before 1900, ordinary), texts.
    File("Invoices.kv3")
        ->Execute("INSERT INTO Invoice (SerialNumber, DateTimeInvoiced, ClientNumber, Total, "
                  "UnPaid, Pay1Amt, Pay1Date, Pay1Chk, Pay2Date, Pay2Chk, ChangeNumber) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {Value::Long(2026000001), Value::Date(0), Value::Long(7),
                   Value::Money(Currency::FromDouble(12.75)), Value::Bool(true),
                   Value::Money(Currency::FromDouble(-3.5)), Value::Date(1.5), Value::Null(),
                   Value::Date(DayCount::FromParts(2026, 12, 14, 8, 15, 0)), Value::Text("A'1"),
                   Value::Long(1)});
    Open();
    Start();
    RunCycles(1);
    auto rows = server->Sql("SELECT \"Total\", \"UnPaid\", \"Pay1Amt\", \"DateTimeInvoiced\", "
                            "\"Pay1Date\", \"Pay1Chk\", \"Pay2Date\", \"Pay2Chk\", \"R_TVNCode\" "
                            "FROM mirror.\"Invoice\"");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (QStringList{"13", "-1", "-4", "NULL", "NULL", "NULL",
                                    "2026-12-14 08:15:00", "A'1", "ABC"}));
}

TEST_F(WspWindowTest, TablePhasesAndAllowance) {
    struct Case {
        const char *name;
        int rows;                 // local rows, change numbers 1..rows
        int allowance;            // MaxCycleRecords of every cycle
        QStringList afterFirst;   // mirror after the first cycle
        QString firstBottom;      // status "Bottom" of the table after it
        QStringList afterSecond;
        QString secondBottom;
    };
    const Case cases[] = {
        {"a new table goes highest first", 5, 3, {"3", "4", "5"}, "0",
         {"1", "2", "3", "4", "5"}, "Done"},
        {"exactly the allowance is not done", 3, 3, {"1", "2", "3"}, "0",
         {"1", "2", "3"}, "Done"},
        {"fewer than the allowance is done", 2, 3, {"1", "2"}, "Done", {"1", "2"}, "Done"},
        {"no allowance sends nothing", 2, 0, {}, "0", {}, "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server->Sql("TRUNCATE wsp.company CASCADE; TRUNCATE mirror.\"PriceLevel\"");
        File("Prices.kv3")->Execute("DELETE FROM PriceLevel");
        AddCompany(1, c.allowance);
        for (int i = 1; i <= c.rows; ++i)
            AddPriceLevel(*this, i, i);
        Open();
        window->MaxCycleRecords = c.allowance;
        Start();
        RunCycles(1);
        EXPECT_EQ(MirrorChanges(server), c.afterFirst);
        EXPECT_EQ(StatusCell("PriceLevel", "Bottom"), c.firstBottom);
        RunCycles(1);
        EXPECT_EQ(MirrorChanges(server), c.afterSecond);
        EXPECT_EQ(StatusCell("PriceLevel", "Bottom"), c.secondBottom);
        window->cmdStop_Click();
        RunCycles(1);
        delete window;
        window = nullptr;
    }
}

TEST_F(WspWindowTest, SpecialTablesAndMissingRanges) {
    AddCompany(1);
    File("Defaults.kv3")->Execute("INSERT INTO Version (RecordNumber, VersionNum) VALUES (3, '3.4f')");
    // A table the server does not list is shown with "?" and skipped.
    server->Sql("DELETE FROM wsp.upload_table WHERE table_name = 'Driver'");
    WSPShell::ShowWspHolesStats = [] { return true; };
    Open();
    Start();
    RunCycles(1);
    server->Sql("INSERT INTO wsp.upload_table VALUES ('Driver', 'ChangeNumber')");
    EXPECT_EQ(StatusCell("Driver", "Top"), "?");
    EXPECT_EQ(StatusCell("Driver", "Bottom"), "?");
    EXPECT_TRUE(Log().contains("WSP Missing ChangeNumber range for Driver"));
    EXPECT_EQ(server->Scalar("SELECT \"RecordNumber\" FROM mirror.\"Version\""), "3");
    EXPECT_EQ(StatusCell("Version", "Bottom"), "Done");
    EXPECT_EQ(StatusCell("Version", "Holes Base"), "3");
    EXPECT_EQ(server->Scalar("SELECT count(*) FROM mirror.\"Default\" WHERE \"Keyword\" = "
                             "'OPEN4BSNSS' AND \"Text\" = '1'"),
              "1");
    EXPECT_FALSE(window->vsfgStatus->ColHidden(frmWSPMain::StatusCol("Expired")));
}

TEST_F(WspWindowTest, DownloadTakesEveryJobNotYetReceivedOnceWithItsStops) {
    AddCompany(1);
    File("ExternalJobs.kv3")->Execute("INSERT INTO ExternalJob (SerialNumber, ClientNumber) "
                                      "VALUES (5, 1)");
    AddWebJob(server, 3, company, 1); // below the local highest, never received: it comes too
    AddWebJob(server, 7, company, 2);
    AddWebJob(server, 8, "XYZ", 1);   // another company's
    Open();
    EXPECT_EQ(window->LastExternalJobSerial, 5);
    Start();
    RunCycles(1);
    EXPECT_EQ(window->LastExternalJobSerial, 7);
    EXPECT_EQ(Count("ExternalJobs.kv3", "ExternalJob"), 3);
    EXPECT_EQ(Count("ExternalJobs.kv3", "ExternalJobStop"), 3);
    EXPECT_EQ(StatusCell("External Job Stop", "Records"), "3");
    EXPECT_EQ(StatusCell("External Job Stop", "Top"), "702");
    EXPECT_EQ(StatusCell("External Job", "Records"), "2");
    EXPECT_EQ(window->vsfgHistory->TextMatrix(1, 4), "5");
    auto job = Rows("ExternalJobs.kv3", "SELECT Requestor, Reference, PriorityNumber, "
                                        "DateTimeReceived FROM ExternalJob WHERE SerialNumber = 7");
    ASSERT_EQ(job.rows.size(), 1u);
    EXPECT_EQ(job.rows[0][0].ToText(), "Web client");
    EXPECT_EQ(job.rows[0][1].ToText(), "PO-7");
    EXPECT_EQ(job.rows[0][2].ToLong(), 2);
    EXPECT_NEAR(job.rows[0][3].ToDate(), DayCount::FromParts(2026, 12, 14, 9, 30, 0), 1e-6);
    EXPECT_EQ(server->Scalar("SELECT string_agg(serial_number::text, ',' ORDER BY 1) FROM "
                             "wsp.web_job WHERE received_at IS NOT NULL"),
              "3,7");

    // Received jobs are not handed out again.
    RunCycles(2);
    EXPECT_EQ(StatusCell("External Job", "Records"), "0");
    EXPECT_EQ(Count("ExternalJobs.kv3", "ExternalJob"), 3);
}

// Jobs the web side commits out of serial order, and a stop written after
// its job came down: each arrives, and a job only with its stops.
TEST_F(WspWindowTest, JobsCommittedOutOfOrderAndLateStopsAllArrive) {
    AddCompany(1);
    WspServer::Session early(server), late(server);
    early.Sql("BEGIN; INSERT INTO wsp.web_job (tvncode, client_number) VALUES ('ABC', 1)");
    late.Sql("BEGIN; INSERT INTO wsp.web_job (tvncode, client_number) VALUES ('ABC', 2);"
             "INSERT INTO wsp.web_job_stop (external_job_number, full_name) "
             "VALUES (currval('wsp.web_job_serial_number_seq'), 'two'); COMMIT");
    early.Sql("INSERT INTO wsp.web_job_stop (external_job_number, full_name) "
              "VALUES (currval('wsp.web_job_serial_number_seq'), 'one')");
    Open();
    Start();
    RunCycles(1);
    const char *jobs = "SELECT group_concat(SerialNumber) FROM (SELECT SerialNumber FROM "
                       "ExternalJob ORDER BY 1)";
    const char *stops = "SELECT group_concat(ExternalJobNumber || FullName) FROM (SELECT * FROM "
                        "ExternalJobStop ORDER BY SerialNumber)";
    EXPECT_EQ(Rows("ExternalJobs.kv3", jobs).rows[0][0].ToText(), "2");
    EXPECT_EQ(Rows("ExternalJobs.kv3", stops).rows[0][0].ToText(), "2two");

    early.Sql("COMMIT"); // job 1 and its stop, after job 2 came down
    late.Sql("INSERT INTO wsp.web_job_stop (external_job_number, full_name) VALUES (2, 'more')");
    RunCycles(1);
    EXPECT_EQ(Rows("ExternalJobs.kv3", jobs).rows[0][0].ToText(), "1,2");
    EXPECT_EQ(Rows("ExternalJobs.kv3", stops).rows[0][0].ToText(), "2two,1one,2more");
    RunCycles(1);
    EXPECT_EQ(StatusCell("External Job Stop", "Records"), "0");
}

// A web job with a value the program cannot store is set aside with its
// confirmation number named; the jobs after it come down, in this cycle
// and the next, and the bad one is not asked for again.
TEST_F(WspWindowTest, AnUnreadableWebJobIsSkippedAndTheOthersStillArrive) {
    AddCompany(1);
    AddWebJob(server, 1, company, 1);
    AddWebJob(server, 2, company, 2);
    AddWebJob(server, 3, company, 1);
    server->Sql("UPDATE wsp.web_job SET release_date_time = '20026-01-01 10:00' "
                "WHERE serial_number = 2");
    Open();
    Start();
    RunCycles(1);
    EXPECT_EQ(Count("ExternalJobs.kv3", "ExternalJob"), 2);
    EXPECT_EQ(Count("ExternalJobs.kv3", "ExternalJobStop"), 2); // none of job 2's
    EXPECT_EQ(HistoryStatuses().value(0), "Web job 2 skipped");
    EXPECT_EQ(window->lblStatus->text(), "Web job 2 could not be stored!");
    EXPECT_EQ(window->vsfgHistory->TextMatrix(1, 4), "4");
    EXPECT_EQ(StatusCell("External Job", "Records"), "2");
    EXPECT_TRUE(Log().contains("WSP DownloadExternalJobs: web job 2 skipped: ReleaseDateTime"))
        << Log().toStdString();
    EXPECT_EQ(server->Scalar("SELECT skipped AND received_at IS NOT NULL FROM wsp.web_job "
                             "WHERE serial_number = 2"),
              "t");
    // The server's cycle log holds the true counts.
    EXPECT_EQ(server->Scalar("SELECT download_records FROM wsp.cycle_log ORDER BY id DESC LIMIT 1"),
              "4");

    AddWebJob(server, 4, company, 1);
    RunCycles(1);
    EXPECT_EQ(HistoryStatuses().value(0), "Done");
    EXPECT_EQ(window->vsfgHistory->TextMatrix(1, 4), "2");
    EXPECT_EQ(Count("ExternalJobs.kv3", "ExternalJob"), 3);
}

// A web job received on a date the office cannot mean (none at all, or one
// before 1900, which its two-digit year would show as a date of this century
// or the last) is set aside as a value the program cannot store, as any
// such job is; the first day of 1900 is still a date.
TEST_F(WspWindowTest, AWebJobReceivedOnADateTheOfficeCannotMeanIsSkipped) {
    const struct {
        int serial;
        const char *received;
        bool stored;
    } cases[] = {
        {1, "infinity", false},
        {2, "0050-01-01 10:00", false},
        {3, "1899-12-31 23:59", false},
        {4, "1900-01-01 00:00", true},
    };
    AddCompany(1);
    for (const auto &c : cases) {
        AddWebJob(server, c.serial, company, 1);
        server->Sql(QString("UPDATE wsp.web_job SET date_time_received = '%1' "
                            "WHERE serial_number = %2")
                        .arg(c.received)
                        .arg(c.serial));
    }
    Open();
    Start();
    RunCycles(1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.received);
        const QString serial = QString::number(c.serial);
        EXPECT_EQ(Rows("ExternalJobs.kv3",
                       "SELECT COUNT(*) FROM ExternalJob WHERE SerialNumber = " + serial)
                      .rows[0][0]
                      .ToLong(),
                  c.stored ? 1 : 0);
        EXPECT_EQ(Log().contains("WSP DownloadExternalJobs: web job " + serial +
                                 " skipped: DateTimeReceived"),
                  !c.stored)
            << Log().toStdString();
        EXPECT_EQ(server->Scalar("SELECT skipped FROM wsp.web_job WHERE serial_number = " + serial),
                  c.stored ? "f" : "t");
    }
    EXPECT_EQ(window->lblStatus->text(), "Web jobs 1, 2, 3 could not be stored!");
}

TEST_F(WspWindowTest, AJobBecomesVisibleOnlyWithItsStops) {
    WSPResultSet jobs, stops;
    jobs.Columns = {"serialNumber", "clientNumber", "Requestor", "dateTimeReceived",
                    "releaseDateTime", "reference", "specialInst", "priorityNumber"};
    stops.Columns = {"serialNumber", "externalJobNumber", "destinationID", "fullName", "addr1",
                     "addr2", "city", "state", "zip", "phone", "sortOrder"};
    jobs.Rows.push_back({Value::Long(4), Value::Long(1), Value::Null(), Value::Null(), Value::Null(),
                         Value::Null(), Value::Null(), Value::Long(0)});
    for (int s : {41, 42})
        stops.Rows.push_back({Value::Long(s), Value::Long(4), Value::Null(), Value::Text("x"),
                              Value::Null(), Value::Null(), Value::Null(), Value::Null(),
                              Value::Null(), Value::Null(), Value::Long(1)});
    // A stop of a job not in the batch is stored all the same.
    stops.Rows.push_back({Value::Long(99), Value::Long(9), Value::Null(), Value::Null(),
                          Value::Null(), Value::Null(), Value::Null(), Value::Null(), Value::Null(),
                          Value::Null(), Value::Long(1)});
    int64_t seenStops = -1, seenJobs = -1;
    auto n = ExternalJobStore::Store(dataPath, jobs, stops, [&](int32_t) {
        // Another workstation sees neither the stops nor the job yet.
        seenStops = Count("ExternalJobs.kv3", "ExternalJobStop");
        seenJobs = Count("ExternalJobs.kv3", "ExternalJob");
    });
    EXPECT_EQ(seenStops, 0);
    EXPECT_EQ(seenJobs, 0);
    EXPECT_EQ(n.Jobs, 1);
    EXPECT_EQ(n.Stops, 3);
    EXPECT_EQ(n.HighestStop, 99);
    EXPECT_EQ(Count("ExternalJobs.kv3", "ExternalJobStop"), 3);
}

TEST_F(WspWindowTest, AKillMidDownloadLeavesNoJobWithoutItsStops) {
    QProcess worker;
    worker.start(QV_DOWNLOAD_KILL_WORKER, {dataPath});
    ASSERT_TRUE(worker.waitForFinished(60000));
    EXPECT_EQ(worker.exitStatus(), QProcess::CrashExit);
    auto jobs = Rows("ExternalJobs.kv3", "SELECT SerialNumber FROM ExternalJob");
    ASSERT_EQ(jobs.rows.size(), 1u);
    EXPECT_EQ(jobs.rows[0][0].ToLong(), 1);
    // Only job 1's stops: none of job 2 without its job.
    EXPECT_EQ(Rows("ExternalJobs.kv3", "SELECT COUNT(*) FROM ExternalJobStop s WHERE NOT EXISTS "
                                       "(SELECT 1 FROM ExternalJob j WHERE j.SerialNumber = "
                                       "s.ExternalJobNumber)")
                  .rows[0][0]
                  .ToLong(),
              0);
    EXPECT_EQ(Count("ExternalJobs.kv3", "ExternalJobStop"), 2);
}

// Company ABC, a pace of 1 second and 2 rows per cycle. Rows are saved
// between cycles as a dispatcher would save them; a number skipped becomes
// a hole, is looked for, and plugged when its row turns up. Two web jobs
// arrive once, however many cycles run.
TEST_F(WspWindowTest, EndToEndScenario) {
    AddCompany(1, 2);
    AddWebJob(server, 1, company, 3);
    AddWebJob(server, 2, company, 3);
    Open();
    Start();
    AddPriceLevel(*this, 1, 1);
    AddPriceLevel(*this, 2, 2);
    RunCycles(1);
    EXPECT_EQ(MirrorChanges(server), (QStringList{"1", "2"}));
    EXPECT_EQ(window->MaxCycleRecords, 2);
    AddPriceLevel(*this, 4, 4);
    AddPriceLevel(*this, 5, 5);
    RunCycles(1);
    EXPECT_EQ(MirrorChanges(server), (QStringList{"1", "2", "4", "5"}));
    EXPECT_EQ(ChangeNumberHoles::Entry(window->Tables, "PriceLevel").Holes.size(), 1u);
    AddPriceLevel(*this, 6, 6);
    AddPriceLevel(*this, 7, 7);
    RunCycles(1);
    EXPECT_EQ(MirrorChanges(server), (QStringList{"1", "2", "4", "5", "6", "7"}));
    AddPriceLevel(*this, 3, 3, 33);
    RunCycles(4);
    EXPECT_EQ(MirrorChanges(server), (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(ChangeNumberHoles::Entry(window->Tables, "PriceLevel").Plugged, 1);
    EXPECT_EQ(StatusCell("PriceLevel", "Bottom"), "Done");

    // Row for row.
    QStringList local, remote;
    for (const auto &r : Rows("Prices.kv3", "SELECT SerialNumber, ChangeNumber, Price, RTPrice "
                                            "FROM PriceLevel ORDER BY SerialNumber")
                             .rows)
        local << QString("%1|%2|%3|%4")
                     .arg(r[0].ToLong())
                     .arg(r[1].ToLong())
                     .arg(r[2].ToLong())
                     .arg(r[3].ToLong());
    for (const QStringList &r : server->Sql("SELECT \"SerialNumber\", \"ChangeNumber\", \"Price\", "
                                            "\"RTPrice\" FROM mirror.\"PriceLevel\" ORDER BY 1"))
        remote << r.join('|');
    EXPECT_EQ(remote, local);

    EXPECT_EQ(Count("ExternalJobs.kv3", "ExternalJob"), 2);
    EXPECT_EQ(Count("ExternalJobs.kv3", "ExternalJobStop"), 6);
    EXPECT_EQ(SharedSubs::GetStatusSetting("LastWSPUpdate").isEmpty(), false);
}

// All six rows saved before the first cycle: the server, which has never
// seen the table, gets the highest rows first; the skipped number is found
// as a hole when a later window seeds the table from the server.
TEST_F(WspWindowTest, AllRowsAtOnceGoHighestFirstAndAHoleIsFoundOnSeeding) {
    AddCompany(1, 2);
    for (int c : {1, 2, 4, 5, 6, 7})
        AddPriceLevel(*this, c, c);
    Open();
    window->MaxCycleRecords = 2; // as the server's pace gives it after a cycle
    Start();
    QStringList progress;
    for (int i = 0; i < 3; ++i) {
        RunCycles(1);
        progress << MirrorChanges(server).join(',');
    }
    EXPECT_EQ(progress, (QStringList{"6,7", "4,5,6,7", "1,2,4,5,6,7"}));
    window->cmdStop_Click();
    RunCycles(1);
    delete window;
    window = nullptr;

    AddPriceLevel(*this, 3, 3);
    Open();
    Start();
    RunCycles(2);
    EXPECT_EQ(MirrorChanges(server).join(','), "1,2,3,4,5,6,7");
    EXPECT_EQ(ChangeNumberHoles::Entry(window->Tables, "PriceLevel").Plugged, 1);
}
