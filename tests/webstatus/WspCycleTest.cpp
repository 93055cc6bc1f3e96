// The web status window against a real server: login and the update
// right, cycles on the server's countdown, a server lost in the middle of a
// cycle, a silent server (with a box left open meanwhile), a workstation
// killed mid-cycle, Stop, a failed login, no token in the log, and the
// cycles going on behind a box of another window.
#include "HeldElsewhere.h"
#include "LoopbackProxy.h"
#include "ModalBox.h"
#include "WindowAccess.h"
#include "WindowLayout.h"
#include "WspServerFixture.h"
#include "data/GUIDUtilityModule.h"
#include "shared/SharedFormats.h"
#include "shared/SharedSubs.h"
#include "shared/frmMessageLog.h"
#include <QDialog>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

namespace {

// Logs in as another workstation on a connection of its own.
std::map<QString, Value> LoginAs(const QString &host, const QString &company,
                                 const QString &machine, const QString &user) {
    auto c = WspServer::Connect(host);
    return c->Execute(WSPWire::Login(), {{"TVNCode", Value::Text(company)},
                                         {"MachineName", Value::Text(machine)},
                                         {"UserName", Value::Text(user)}});
}

// Runs the window's events until done() holds or a generous limit passed.
bool EventsUntil(const std::function<bool()> &done, int limitMs = 30000) {
    QElapsedTimer wait;
    wait.start();
    while (!done() && wait.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Runs the window's events, its own timers among them, until done() holds
// or a generous limit passed; the longest single pass of the event loop
// meanwhile, in milliseconds: how long the window stood still at most.
qint64 LongestPassUntil(const std::function<bool()> &done, int limitMs = 60000) {
    QElapsedTimer wait, pass;
    wait.start();
    qint64 longest = 0;
    while (!done() && wait.elapsed() < limitMs) {
        pass.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        longest = std::max(longest, pass.elapsed());
        QThread::msleep(2);
    }
    EXPECT_TRUE(done());
    return longest;
}

} // namespace

// A window that reaches the server through a relay that can go silent,
// with this limit for a call, after one cycle that worked.
struct WspSilentServerTest : WspWindowTest {
    void RunOneCycleThrough(const LoopbackProxy &proxy, int limitSeconds) {
        AddCompany(1);
        ASSERT_NE(proxy.Port(), 0);
        WriteSettings("127.0.0.1:" + QString::number(proxy.Port()), WspServer::Password);
        Open();
        window->CommandTimeoutSeconds = limitSeconds;
        Start();
        RunCycles(1);
        ASSERT_EQ(HistoryStatuses().value(0), "Done");
    }
};

TEST_F(WspWindowTest, OneWorkstationHoldsTheUpdateRightTheOtherSeesWho) {
    AddCompany(1);
    Open();
    Start();
    RunCycles(1);
    EXPECT_TRUE(window->IsLoggedIn);
    EXPECT_TRUE(window->UpdatesPermitted);
    EXPECT_FALSE(window->cmdStart->isEnabled());
    const QString token = sfrmCalcC2::GetDefault("WSPLoginID", 0);
    EXPECT_TRUE(GUIDUtilityModule::IsGUID(Value::Text(token)));

    // A second workstation logs in: no update token, and the first's names.
    auto out = LoginAs(server->Host(), company, "DISPATCH2", "lee");
    EXPECT_TRUE(out["LoginSuccessful"].ToBool());
    EXPECT_TRUE(out["WSPEnabled"].ToBool());
    EXPECT_TRUE(out["UpdateTokenOutput"].IsNull());
    EXPECT_EQ(out["LastUpdatesMachineName"].ToText(), "DISPATCH1");
    EXPECT_EQ(out["LastUpdatesUserName"].ToText(), "dana");

    // The window stops; the right is given back and passes to the other.
    window->cmdStop_Click();
    RunCycles(1);
    EXPECT_TRUE(window->cmdStart->isEnabled());
    EXPECT_EQ(HistoryStatuses().value(0), "Logged Out");
    EXPECT_EQ(server->Scalar("SELECT count(*) FROM wsp.login_session WHERE logged_out_at IS NULL "
                             "AND machine_name = 'DISPATCH1'"),
              "0");
    auto again = LoginAs(server->Host(), company, "DISPATCH2", "lee");
    EXPECT_FALSE(again["UpdateTokenOutput"].IsNull());
}

// A box of another window left up (a message nobody has answered yet): the
// exchange goes on behind it, one cycle after another at the server's pace,
// each in the history and in the stamp the minute check reads.
TEST_F(WspWindowTest, TheCyclesGoOnBehindABoxOfAnotherWindow) {
    AddCompany(1);
    Open();
    window->show();
    EXPECT_TRUE(ModalBox::SeenWhileUp([this] { window->cmdStart->click(); },
                                      [this] { return HistoryStatuses().count("Done") >= 2; },
                                      60000))
        << HistoryStatuses().join(" | ").toStdString();
    EXPECT_FALSE(SharedSubs::GetStatusSetting("LastWSPUpdate").isEmpty());
}

TEST_F(WspWindowTest, WithoutTheUpdateRightTheWindowShowsWhoAndAsksAgainAtThePace) {
    AddCompany(1);
    LoginAs(server->Host(), company, "DISPATCH2", "lee");
    Open();
    Start();
    RunCycles(1);
    EXPECT_FALSE(window->IsLoggedIn);
    EXPECT_FALSE(window->cmdStart->isEnabled()); // the loop goes on
    EXPECT_EQ(window->CycleCountdown, 300);
    EXPECT_EQ(window->ConsecutiveFailures, 0);
    EXPECT_EQ(window->lblStatus->text(), "Updates Not Permitted!");
    EXPECT_EQ(HistoryStatuses().mid(0, 4),
              (QStringList{"Logged Out", "Updates Not Permitted", "Last Updates User: lee",
                           "Last Updates Machine: DISPATCH2"}));
    EXPECT_TRUE(Log().contains("WSP Last Updates Machine = DISPATCH2"));
    RunCycles(1);
    EXPECT_FALSE(window->UpdatesPermitted);

    // The other workstation runs no cycle for longer than the server
    // allows: the right passes on at the next try, without a new Start.
    server->Sql("UPDATE wsp.company SET update_lapse_seconds = 60; UPDATE wsp.update_right SET "
                "last_activity = now() - interval '61 seconds'");
    RunCycles(1);
    EXPECT_TRUE(window->UpdatesPermitted);
    EXPECT_EQ(HistoryStatuses().value(0), "Done");

    // Stop while waiting for the right ends the loop.
    window->cmdStop_Click();
    RunCycles(1);
    EXPECT_TRUE(window->cmdStart->isEnabled());
}

TEST_F(WspWindowTest, NotAuthorizedCompanyLogsOutInTheSameTick) {
    AddCompany(1, 100, false);
    Open();
    Start();
    RunCycles(1);
    EXPECT_TRUE(window->cmdStart->isEnabled());
    EXPECT_EQ(window->lblStatus->text(), "WSP Not Authorized!");
    EXPECT_EQ(HistoryStatuses().mid(0, 2), (QStringList{"Logged Out", "WSP Not Authorized"}));
    EXPECT_TRUE(Log().contains("WSP Not Authorized for ABC"));
}

TEST_F(WspWindowTest, CyclesRunOnTheServersCountdownAndStampEachEnd) {
    AddCompany(7, 500);
    Open();
    Start();
    EXPECT_EQ(window->tmrUpdate->interval(), 100);
    Tick(); // the first tick runs the first cycle
    EXPECT_EQ(HistoryStatuses().value(0), "Done");
    EXPECT_EQ(window->CycleCountdown, 7);
    EXPECT_EQ(window->MaxCycleRecords, 500);
    const QString stamp = SharedSubs::GetStatusSetting("LastWSPUpdate");
    EXPECT_TRUE(SharedFormats::ReadDateTime(stamp).has_value()) << stamp.toStdString();

    // The label counts 7 down to 0; the tick that shows 0 runs the cycle.
    QStringList shown;
    for (int i = 0; i < 8; ++i) {
        Tick();
        shown << window->lblNextCycle->text();
    }
    EXPECT_EQ(shown, (QStringList{"7", "6", "5", "4", "3", "2", "1", "0"}));
    EXPECT_EQ(window->vsfgHistory->Rows(), 3);
    EXPECT_EQ(server->Scalar("SELECT count(*) FROM wsp.cycle_log WHERE ended_at IS NOT NULL"), "2");
    EXPECT_EQ(window->lblStatus->text(), QString()); // Open For Business reached the server
    EXPECT_EQ(StatusCell("Default", "Bottom"), "Done");
    EXPECT_EQ(StatusCell("External Job", "Bottom"), "N/A");
}

TEST_F(WspWindowTest, AServerLostMidCycleBacksOffAndALaterCycleSucceeds) {
    AddCompany(1);
    Open();
    Start();
    RunCycles(1);
    ASSERT_EQ(HistoryStatuses().value(0), "Done");
    SharedSubs::SetStatusSetting("LastWSPUpdate", "stale");

    // The server goes down at the first point the cycle lets events run.
    bool halted = false;
    QTimer::singleShot(0, [&] { halted = server->Halt(); });
    RunCycles(1);
    ASSERT_TRUE(halted);
    EXPECT_FALSE(window->IsConnected);
    EXPECT_TRUE(window->IsLoggedIn);
    EXPECT_EQ(window->CycleCountdown, 60);
    EXPECT_EQ(window->ConsecutiveFailures, 1);
    EXPECT_FALSE(window->cmdStart->isEnabled());
    EXPECT_EQ(SharedSubs::GetStatusSetting("LastWSPUpdate"), "stale");
    EXPECT_TRUE(Log().contains("ExecuteCmdError:  #")) << Log().toStdString();

    // Down for the next cycle too: the back-off grows.
    RunCycles(1);
    EXPECT_EQ(window->CycleCountdown, 75);

    ASSERT_TRUE(server->Resume());
    RunCycles(1);
    EXPECT_TRUE(window->IsConnected);
    EXPECT_EQ(window->ConsecutiveFailures, 0);
    EXPECT_EQ(HistoryStatuses().value(0), "Done");
    EXPECT_NE(SharedSubs::GetStatusSetting("LastWSPUpdate"), "stale");
}

TEST_F(WspWindowTest, BackOffTableAfterLostConnections) {
    AddCompany(1);
    Open();
    Start();
    RunCycles(1);
    // Nothing listens where the settings now point: every reconnect fails.
    WriteSettings("127.0.0.1:1", WspServer::Password);
    QList<int32_t> countdowns;
    for (int i = 0; i < 6; ++i) {
        window->DropConnection();
        RunCycles(1);
        countdowns << window->CycleCountdown;
    }
    EXPECT_EQ(countdowns, (QList<int32_t>{60, 75, 90, 300, 600, 600}));
    EXPECT_EQ(HistoryStatuses().value(0), "Connection failed: Connection refused");
}

TEST_F(WspWindowTest, AFailedFirstLoginShowsWhyAndIsRetriedWithBackOff) {
    AddCompany(1);
    WriteSettings(server->Host(), "Not-The-Password-91");
    Open();
    Start();
    RunCycles(1);
    EXPECT_FALSE(window->cmdStart->isEnabled()); // an unattended site tries again
    EXPECT_FALSE(window->IsLoggedIn);
    EXPECT_EQ(window->CycleCountdown, 60);
    const QString why = "Connection failed: password authentication failed for user "
                        "\"KVT_WSP_User\"";
    EXPECT_EQ(HistoryStatuses().value(0), why);
    EXPECT_EQ(window->lblStatus->text(), why);
    RunCycles(1);
    EXPECT_EQ(window->CycleCountdown, 75);
    const QString log = Log();
    EXPECT_TRUE(log.contains("OpenWSPConnectionError")) << log.toStdString();
    for (const QString &text : {log, HistoryStatuses().join('\n'), window->lblStatus->text()}) {
        EXPECT_FALSE(text.contains("Not-The-Password-91"));
        EXPECT_FALSE(text.contains(WspServer::Password));
    }

    // The password is put right: the next try logs in and runs the cycle.
    WriteSettings(server->Host(), WspServer::Password);
    RunCycles(1);
    EXPECT_TRUE(window->IsLoggedIn);
    EXPECT_EQ(HistoryStatuses().value(0), "Done");
    EXPECT_EQ(window->ConsecutiveFailures, 0);
}

// A login the server refuses shows the server's reason in the history and
// on the alert line, as a refused password does.
TEST_F(WspWindowTest, ARefusedLoginShowsTheServersReason) {
    AddCompany(1);
    company = "QQQ";
    Open();
    Start();
    RunCycles(1);
    EXPECT_FALSE(window->IsLoggedIn);
    EXPECT_EQ(HistoryStatuses().value(0), "Login failed: Unknown company code");
    EXPECT_EQ(window->lblStatus->text(), "Login failed: Unknown company code");
    EXPECT_TRUE(Log().contains("WSP Login Failed: Unknown company code")) << Log().toStdString();
}

// A freshly opened window after a refused login: every history cell in
// view shows whole, the date and time as well as the reason.
TEST_F(WspWindowTest, TheHistoryShowsARefusedLoginWhole) {
    struct Case {
        const char *name;
        QString company, password, status;
    };
    const Case cases[] = {
        {"a wrong password", "ABC", "Not-The-Password-91",
         "Connection failed: password authentication failed for user \"KVT_WSP_User\""},
        {"an unknown company", "QQQ", WspServer::Password, "Login failed: Unknown company code"},
    };
    AddCompany(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        company = c.company;
        WriteSettings(server->Host(), c.password);
        Open();
        window->show();
        Start();
        RunCycles(1);
        ASSERT_EQ(HistoryStatuses().value(0), c.status);
        const QStringList problems = WindowLayout::Problems("frmWSPMain", window);
        EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
        window->cmdStop_Click();
        RunCycles(1);
        delete window;
        window = nullptr;
    }
}

TEST_F(WspWindowTest, NoTokenReachesTheLogOrTheHistory) {
    AddCompany(1);
    Open();
    Start();
    RunCycles(3);
    window->cmdStop_Click();
    RunCycles(1);
    Start();
    RunCycles(2);
    window->cmdStop_Click();
    RunCycles(1);

    QStringList tokens;
    for (const QStringList &r : server->Sql("SELECT login_token::text FROM wsp.login_session "
                                            "UNION SELECT update_token::text FROM wsp.cycle_log"))
        tokens << r[0];
    ASSERT_GE(tokens.size(), 4);
    const QString log = Log().toLower();
    const QString history = HistoryStatuses().join('\n').toLower();
    ASSERT_TRUE(log.contains("wsp new login token"));
    for (const QString &t : tokens) {
        EXPECT_FALSE(log.contains(t.toLower())) << t.toStdString();
        EXPECT_FALSE(history.contains(t.toLower()));
    }
    EXPECT_FALSE(log.contains(QString(WspServer::Password).toLower()));
}

TEST_F(WspWindowTest, StopWhileCountingDownLogsOutWithinOneTick) {
    AddCompany(30);
    Open();
    Start();
    RunCycles(1);
    Tick(); // counting down
    EXPECT_EQ(window->CycleCountdown, 29);
    window->cmdStop_Click();
    Tick();
    EXPECT_EQ(window->lblNextCycle->text(), QString());
    EXPECT_EQ(HistoryStatuses().value(0), "Logged Out");
    EXPECT_TRUE(window->cmdStart->isEnabled());
    EXPECT_TRUE(window->cmdClose->isEnabled());
    EXPECT_FALSE(window->cmdStop->isEnabled());
}

// The program is killed while its cycle runs; started again on the same
// workstation it takes the update right back at once, while another
// workstation is still refused.
TEST_F(WspWindowTest, AWorkstationKilledMidCycleTakesItsUpdateRightAgainAtOnce) {
    AddCompany(1);
    QProcess worker;
    worker.start(QV_CYCLE_KILL_WORKER, {dataPath, programDir.path(), "DISPATCH1", "dana"});
    ASSERT_TRUE(worker.waitForFinished(60000));
    ASSERT_EQ(worker.exitStatus(), QProcess::CrashExit) << worker.exitCode();
    EXPECT_EQ(server->Scalar("SELECT count(*) FROM wsp.cycle_log WHERE ended_at IS NULL"), "1");
    EXPECT_EQ(server->Scalar("SELECT machine_name FROM wsp.update_right "
                             "WHERE update_token IS NOT NULL"),
              "DISPATCH1");

    auto other = LoginAs(server->Host(), company, "DISPATCH2", "lee");
    EXPECT_TRUE(other["UpdateTokenOutput"].IsNull());
    Open();
    Start();
    RunCycles(1);
    EXPECT_TRUE(window->UpdatesPermitted);
    EXPECT_EQ(HistoryStatuses().value(0), "Done");
    EXPECT_EQ(window->lblStatus->text(), QString());
}

// The server stops answering in the middle of a session without closing
// anything: the waiting call fails at the window's limit while the window
// goes on handling events, the cycle backs off, and a later one succeeds.
TEST_F(WspSilentServerTest, FailsTheCallAtTheLimitAndTheWindowStaysUsable) {
    LoopbackProxy proxy(server->Port());
    ASSERT_NO_FATAL_FAILURE(RunOneCycleThrough(proxy, 2));

    proxy.SetSilent(true);
    int ticks = 0;
    QTimer other;
    other.setInterval(20);
    QObject::connect(&other, &QTimer::timeout, [&] { ++ticks; });
    other.start();
    RunCycles(1);
    other.stop();
    EXPECT_GT(ticks, 0); // events ran while the call waited
    EXPECT_FALSE(window->IsConnected);
    EXPECT_TRUE(window->IsLoggedIn);
    EXPECT_FALSE(window->cmdStart->isEnabled());
    EXPECT_EQ(window->ConsecutiveFailures, 1);
    EXPECT_EQ(window->CycleCountdown, 60);
    EXPECT_EQ(HistoryStatuses().value(0), "UpdateCycleBegin Failed");
    EXPECT_TRUE(Log().contains("The server did not answer within 2 seconds."))
        << Log().toStdString();

    proxy.SetSilent(false);
    RunCycles(1);
    EXPECT_EQ(HistoryStatuses().value(0), "Done");
    EXPECT_EQ(window->ConsecutiveFailures, 0);
}

// A modal box opened on the window's thread while a call waits on a silent
// server holds nothing: the call fails at its limit, and the cycle ends and
// reports it, while the box is still open.
TEST_F(WspSilentServerTest, ABoxLeftOpenDoesNotHoldACallPastItsLimit) {
    LoopbackProxy proxy(server->Port());
    ASSERT_NO_FATAL_FAILURE(RunOneCycleThrough(proxy, 1));

    proxy.SetSilent(true);
    bool boxOpen = false;
    QString seenWhileOpen;
    QDialog box;
    box.setModal(true);
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (boxOpen && !window->CycleRunning() && seenWhileOpen.isEmpty())
            seenWhileOpen = HistoryStatuses().value(0);
    });
    // Opened while UpdateCycleBegin waits, closed well after its limit.
    QTimer::singleShot(200, [&] {
        boxOpen = true;
        watch.start();
        QTimer::singleShot(5000, &box, &QDialog::accept);
        box.exec();
        boxOpen = false;
    });
    window->CycleCountdown = 0;
    Tick();
    QElapsedTimer wait; // the box is still open when the cycle ended early
    wait.start();
    while (boxOpen && wait.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(seenWhileOpen, "UpdateCycleBegin Failed");
    EXPECT_TRUE(Log().contains("The server did not answer within 1 seconds."))
        << Log().toStdString();
    EXPECT_EQ(window->ConsecutiveFailures, 1);
}

// A cycle that fails on anything, here the login's write of its token while
// another workstation holds the counter file past the write's wait, ends as
// a failed cycle: the reason in the history and on the alert line, the
// window counting down again with the back-off. Once the file is free the
// next cycle logs in and runs by itself; Stop then Close closes the window.
TEST_F(WspWindowTest, ACycleThatFailsOnAHeldFileBacksOffAndTheNextSucceeds) {
    AddCompany(1);
    Open();
    const QString held =
        "Cycle failed: Another workstation is holding the counter file (ChgNums.kv3).";
    {
        HeldElsewhere counters(QV_FILE_HOLD_WORKER, dataPath, "ChgNums.kv3");
        Start();
        RunCycles(1);
        EXPECT_EQ(HistoryStatuses().value(0), held);
        EXPECT_EQ(window->lblStatus->text(), held);
        EXPECT_TRUE(Log().contains("WSP " + held)) << Log().toStdString();
        EXPECT_FALSE(window->IsLoggedIn);
        EXPECT_TRUE(window->tmrUpdate->isActive()); // counting down again
        EXPECT_EQ(window->CycleCountdown, 60);
        EXPECT_FALSE(window->cmdStart->isEnabled());
        EXPECT_FALSE(window->cmdClose->isEnabled());
    }
    RunCycles(1);
    EXPECT_TRUE(window->IsLoggedIn);
    EXPECT_EQ(HistoryStatuses().value(0), "Done");
    EXPECT_EQ(window->ConsecutiveFailures, 0);

    // Logged in, a row waits for the upload while the counter file is held.
    File("Prices.kv3")
        ->Execute("INSERT INTO PriceLevel (SerialNumber, ChangeNumber, Price, RTPrice) "
                  "VALUES (1, 1, 10, 0)");
    {
        HeldElsewhere counters(QV_FILE_HOLD_WORKER, dataPath, "ChgNums.kv3");
        RunCycles(1);
        EXPECT_TRUE(window->tmrUpdate->isActive());
        EXPECT_FALSE(window->cmdStart->isEnabled());
    }
    RunCycles(1);
    EXPECT_EQ(HistoryStatuses().value(0), "Done");
    EXPECT_EQ(server->Scalar("SELECT count(*) FROM mirror.\"PriceLevel\""), "1");

    // Stop then Close, on the window's own timer.
    window->cmdStop_Click();
    ASSERT_TRUE(EventsUntil([&] { return window->cmdClose->isEnabled(); }));
    EXPECT_EQ(HistoryStatuses().value(0), "Logged Out");
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(dialogs->Messages().contains("Cannot close window while connection is active!"));
}

// Another workstation holds a data file for 20 seconds through a cycle,
// far longer than a write waits for it: the counter file while the window
// logs in (the login writes its token), Jobs.kv3 while it uploads (readers
// kept out), or ExternalJobs.kv3 while it downloads. The window's event
// loop never stands still for it, nobody is asked anything, and a window
// opened meanwhile opens at once, saying why it cannot log in when the file
// is one it writes to. The cycle ends as a failed one with the reason and
// the back-off, naming the held file in its history, alert line and log;
// the first cycle after the release uploads every row and stores the web
// job. Stop, then Close, work.
TEST_F(WspWindowTest, AFileHeldElsewhereThroughACycleNeitherStopsTheWindowNorAsks) {
    struct Case {
        const char *name;
        const char *file;
        const char *hold;      // the holder's mode: readers kept out too, or writers only
        bool loggedIn;         // held while a running loop cycles, else through the first login
        const char *openAlert; // what a window opened while it is held shows
        const char *failed;    // what the failed cycle says
    };
    const char *pending = "'Open for Business' update pending.";
    const Case cases[] = {
        {"the counter file through the login", "ChgNums.kv3", "hold-exclusive", false,
         "Another workstation is holding the data files: 'Open for Business' is not saved yet, "
         "and the web status cannot log in until they are free.",
         "Cycle failed: Another workstation is holding the counter file (ChgNums.kv3)."},
        {"Jobs.kv3 through an upload", "Jobs.kv3", "hold-exclusive", true, pending,
         "Cycle failed: Another workstation is holding the data file Jobs.kv3."},
        // Read by the upload through the linked files, written by the download.
        {"ExternalJobs.kv3 through a download", "ExternalJobs.kv3", "hold", true, pending,
         "Cycle failed: Another workstation is holding the data file ExternalJobs.kv3."},
    };
    // A bound for a window that must not stand still, and how long the file
    // is held: well past a write's wait for it.
    constexpr qint64 StillMs = 1000;
    constexpr qint64 HoldMs = 20000;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString held = c.failed;
        server->Sql("TRUNCATE wsp.company, wsp.update_right, wsp.login_session, wsp.cycle_log, "
                    "wsp.web_job CASCADE; TRUNCATE mirror.\"PriceLevel\", mirror.\"Job\"");
        File("Prices.kv3")->Execute("DELETE FROM PriceLevel");
        File("Jobs.kv3")->Execute("DELETE FROM Job");
        File("ExternalJobs.kv3")->Execute("DELETE FROM ExternalJob");
        AddCompany(1);
        Open();
        if (c.loggedIn) {
            Start();
            RunCycles(1);
            ASSERT_EQ(HistoryStatuses().value(0), "Done");
        }
        File("Prices.kv3")
            ->Execute("INSERT INTO PriceLevel (SerialNumber, ChangeNumber, Price, RTPrice) "
                      "VALUES (1, 1, 10, 0)");
        File("Jobs.kv3")
            ->Execute("INSERT INTO Job (SerialNumber, ChangeNumber) VALUES (2026000001, 1)");
        server->Sql("INSERT INTO wsp.web_job (serial_number, tvncode, client_number) "
                    "VALUES (1, 'ABC', 100)");
        {
            HeldElsewhere file(QV_FILE_HOLD_WORKER, dataPath, c.file, c.hold);
            file.ReleaseAfter(HoldMs);
            QElapsedTimer opening;
            opening.start();
            std::unique_ptr<frmWSPMain> other;
            EXPECT_NO_THROW(other = std::make_unique<frmWSPMain>());
            if (other) {
                other->show();
                EXPECT_LT(opening.elapsed(), StillMs);
                EXPECT_TRUE(other->isVisible());
                EXPECT_EQ(other->lblStatus->text(), c.openAlert);
                other.reset();
            }
            // The loop runs on the window's own timers from here.
            if (!c.loggedIn)
                window->cmdStart_Click();
            const qint64 longest = LongestPassUntil([&] {
                return !window->CycleRunning() && HistoryStatuses().value(0) == held;
            });
            EXPECT_LT(longest, StillMs);
            EXPECT_EQ(HistoryStatuses().value(0), held);
            EXPECT_EQ(window->lblStatus->text(), held);
            EXPECT_TRUE(Log().contains("WSP " + held)) << Log().toStdString();
            EXPECT_EQ(window->ConsecutiveFailures, 1);
            EXPECT_TRUE(window->tmrUpdate->isActive()); // counting down again
            EXPECT_FALSE(window->cmdStart->isEnabled());
        }
        EXPECT_TRUE(dialogs->prompts.empty()) << dialogs->Messages().join('\n').toStdString();
        RunCycles(1);
        EXPECT_EQ(HistoryStatuses().value(0), "Done");
        EXPECT_EQ(server->Scalar("SELECT count(*) FROM mirror.\"PriceLevel\""), "1");
        EXPECT_EQ(server->Scalar("SELECT count(*) FROM mirror.\"Job\""), "1");
        EXPECT_EQ(Count("ExternalJobs.kv3", "ExternalJob"), 1);
        window->cmdStop_Click();
        ASSERT_TRUE(EventsUntil([&] { return window->cmdClose->isEnabled(); }));
        EXPECT_TRUE(window->close());
        delete window;
        window = nullptr;
    }
}

// What the cycle logs on its own thread (the hole tracker's report of a
// large jump in a table's change numbers) reaches the Message Log through
// the window's thread: the log window lives there, its Close hides it, and
// the next such report shows it again.
TEST_F(WspWindowTest, TheHoleTrackersReportsReachTheMessageLogOnTheWindowsThread) {
    // As in a program that has not shown its log yet.
    frmMessageLog::Unload();
    KVTGlobals::MessageLogLoaded = false;
    AddCompany(1);
    auto addLevel = [&](int32_t change) {
        File("Prices.kv3")
            ->Execute("INSERT INTO PriceLevel (SerialNumber, ChangeNumber, Price, RTPrice) "
                      "VALUES (?, ?, 10, 0)",
                      {Value::Long(change), Value::Long(change)});
    };
    addLevel(1);
    Open();
    Start();
    RunCycles(1);
    ASSERT_EQ(HistoryStatuses().value(0), "Done");
    ASSERT_FALSE(frmMessageLog::IsLoaded());
    for (int32_t jump : {501, 1001}) {
        addLevel(jump);
        RunCycles(1);
        EXPECT_EQ(HistoryStatuses().value(0), "Done");
        ASSERT_TRUE(EventsUntil([] { return frmMessageLog::IsLoaded(); }));
        frmMessageLog *log = WindowAccess::Instance<frmMessageLog>();
        EXPECT_EQ(log->thread(), QCoreApplication::instance()->thread());
        EXPECT_TRUE(log->isVisible());
        ASSERT_GT(log->theMessages->count(), 0);
        EXPECT_TRUE(log->theMessages->item(log->theMessages->count() - 1)
                        ->text()
                        .endsWith(" to " + QString::number(jump) + " in table PriceLevel"));
        log->cmdClose->click();
        EXPECT_FALSE(log->isVisible());
    }
}
