#pragma once
// A throwaway web-status server for the tests of one test program: started
// on first use with the project's own script (a PostgreSQL cluster owned by
// the "postgres" system user, on a free port of 127.0.0.1), removed when
// the program ends. A test that needs it fails when it cannot start.
//
// WspWindowTest adds a data folder with every data file, KVT.INI pointing at
// the server, the log written to MessageLog.txt, and the web status window.
#include "data/DataAccessFixture.h"
#include "data/sfrmCalcC2.h"
#include "platform/Grid.h"
#include "shared/SharedVars.h"
#include "webstatus/WSPShell.h"
#include "webstatus/frmWSPMain.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QUuid>
#include <arpa/inet.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class WspServer {
  public:
    static constexpr const char *Password = "Wsp-Test-Secret-7fQ2";

    // The running server; fails the calling test when it cannot start.
    static WspServer *Get() {
        static WspServer *server = nullptr;
        static bool tried = false;
        if (!tried) {
            tried = true;
            auto *s = new WspServer;
            if (s->Start())
                server = s;
            else
                ADD_FAILURE() << "the web-status server did not start: "
                              << s->m_output.toStdString();
            std::atexit([] {
                if (server)
                    server->Script({"stop"});
            });
        }
        return server;
    }

    QString Host() const { return "127.0.0.1:" + QString::number(m_port); }

    // A connection of the login role, as a workstation opens it; fails the
    // test when it does not open.
    static std::unique_ptr<WSPConnection> Connect(const QString &host) {
        auto c = std::make_unique<WSPConnection>();
        WSPConnection::Settings s;
        s.Host = host;
        s.Password = Password;
        EXPECT_EQ(c->StartOpen(s), WSPConnection::OpenState::Pending);
        WSPConnection::OpenState st = WSPConnection::OpenState::Pending;
        for (int i = 0; i < 400 && st == WSPConnection::OpenState::Pending; ++i)
            st = c->PollOpen(50);
        EXPECT_EQ(st, WSPConnection::OpenState::Open) << c->ErrorText().toStdString();
        return c;
    }

    // Runs SQL as the superuser on KVT_WSP; returns the rows as texts
    // (Null as "NULL"). A failure fails the test.
    std::vector<QStringList> Sql(const QString &sql) {
        std::vector<QStringList> rows;
        PGconn *c = SuperConnection();
        PGresult *r = PQexec(c, sql.toUtf8().constData());
        const auto st = PQresultStatus(r);
        if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK)
            ADD_FAILURE() << sql.toStdString() << ": " << PQresultErrorMessage(r);
        for (int i = 0; i < PQntuples(r); ++i) {
            QStringList row;
            for (int j = 0; j < PQnfields(r); ++j)
                row << (PQgetisnull(r, i, j) ? QStringLiteral("NULL")
                                             : QString::fromUtf8(PQgetvalue(r, i, j)));
            rows.push_back(row);
        }
        PQclear(r);
        return rows;
    }
    QString Scalar(const QString &sql) {
        auto rows = Sql(sql);
        return rows.empty() || rows[0].isEmpty() ? QString() : rows[0][0];
    }

    // A superuser connection of its own, e.g. to hold a transaction open
    // while another commits.
    class Session {
      public:
        explicit Session(WspServer *s) : m_conn(PQconnectdb(s->SuperInfo().constData())) {}
        ~Session() { PQfinish(m_conn); }
        void Sql(const QString &sql) {
            PGresult *r = PQexec(m_conn, sql.toUtf8().constData());
            const auto st = PQresultStatus(r);
            if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK)
                ADD_FAILURE() << sql.toStdString() << ": " << PQresultErrorMessage(r);
            PQclear(r);
        }

      private:
        PGconn *m_conn;
    };

    int Port() const { return m_port; }

    // Runs the project's server script with these arguments; its output in
    // Output().
    bool Script(QStringList args, const QString &dir) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QDir::cleanPath(QV_FIXTURES "/../../scripts/webstatus-server"),
                args << "--dir" << dir);
        const bool ok = p.waitForFinished(180000) && p.exitStatus() == QProcess::NormalExit &&
                        p.exitCode() == 0;
        m_output = QString::fromUtf8(p.readAll());
        return ok;
    }
    QString Output() const { return m_output; }

    // Stops the server and starts it again on the same folder and port.
    bool Halt() {
        DropSuperConnection();
        return Script({"halt"});
    }
    bool Resume() { return Script({"resume"}); }

    // A port of 127.0.0.1 free at the moment of asking.
    static int FreePort() {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        socklen_t len = sizeof a;
        int port = 0;
        if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) == 0)
            port = ntohs(a.sin_port);
        ::close(fd);
        return port;
    }

  private:
    QString m_dir;
    int m_port = 0;
    QString m_output;
    PGconn *m_super = nullptr;

    bool Script(const QStringList &args) { return Script(args, m_dir); }
    QByteArray SuperInfo() const {
        return QString("host=%1 port=%2 user=postgres dbname=KVT_WSP")
            .arg(m_dir)
            .arg(m_port)
            .toUtf8();
    }

    bool Start() {
        m_dir = QDir::tempPath() + "/qv-wsp-test-" + QString::number(::getpid());
        Script({"stop"}); // a folder left by an earlier run of the same id
        for (int attempt = 0; attempt < 3; ++attempt) {
            m_port = FreePort();
            qputenv("WSP_PASSWORD", Password);
            const bool ok =
                Script({"start", "--port", QString::number(m_port), "--company", "ABC", "--fast"});
            qunsetenv("WSP_PASSWORD");
            if (ok)
                return true;
            Script({"stop"});
        }
        return false;
    }

    PGconn *SuperConnection() {
        if (m_super && PQstatus(m_super) == CONNECTION_OK)
            return m_super;
        DropSuperConnection();
        m_super = PQconnectdb(SuperInfo().constData());
        return m_super;
    }
    void DropSuperConnection() {
        if (m_super)
            PQfinish(m_super);
        m_super = nullptr;
    }
};

// A data folder with every data file, the settings pointing at the server
// and the web status window; the company set on the server as the test asks.
struct WspWindowTest : LookupsDataTest {
    WspServer *server = nullptr;
    frmWSPMain *window = nullptr;
    QString company = "ABC";

    void SetUp() override {
        LookupsDataTest::SetUp();
        server = WspServer::Get();
        ASSERT_NE(server, nullptr);
        // Every test starts from an empty server.
        server->Sql("TRUNCATE wsp.company, wsp.update_right, wsp.login_session, wsp.cycle_log, "
                    "wsp.web_job, wsp.web_job_stop CASCADE");
        for (const QStringList &t : server->Sql("SELECT table_name FROM wsp.upload_table"))
            server->Sql("TRUNCATE mirror.\"" + t[0] + "\"");
        WriteSettings(server->Host(), WspServer::Password);
        KVTGlobals::LogToFile = true;
        Seams::SetMachineName(QString("DISPATCH1"));
        Seams::SetUserName(QString("dana"));
        WSPShell::OwnerCompanyCode = [this] { return company; };
    }
    void TearDown() override {
        if (window) {
            window->DropConnection();
            window->cmdClose->setEnabled(true);
            delete window;
        }
        WSPShell::OwnerCompanyCode = nullptr;
        WSPShell::ShowWspHolesStats = nullptr;
        KVTGlobals::LogToFile = false;
        LookupsDataTest::TearDown();
    }

    void WriteSettings(const QString &host, const QString &password) {
        QFile f(programDir.path() + "/KVT.INI");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("WSPServer=" + host + "\r\nWSPDatabasePassword=" + password + "\r\n").toUtf8());
    }
    void AddCompany(int pace = 1, int rows = 100, bool enabled = true) {
        server->Sql(QString("INSERT INTO wsp.company (tvncode, enabled, next_cycle_seconds, "
                            "max_cycle_records) VALUES ('%1', %2, %3, %4)")
                        .arg(company)
                        .arg(enabled ? "true" : "false")
                        .arg(pace)
                        .arg(rows));
    }
    frmWSPMain *Open() {
        window = new frmWSPMain;
        return window;
    }
    // Start, then ticks until the countdown's next cycle has run n times
    // (each tick that starts a cycle counts), or the loop ended.
    void RunCycles(int n) {
        for (int i = 0; i < n && !window->cmdStart->isEnabled(); ++i) {
            window->CycleCountdown = 0;
            Tick();
        }
    }
    // One tick, and the end of the cycle it started (which runs on a thread
    // of its own and ends through the window's event queue).
    void Tick() {
        window->tmrUpdate_Timer();
        while (window->CycleRunning()) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
    }
    void Start() {
        window->cmdStart_Click();
        window->tmrUpdate->stop();
    }
    QString Log() const {
        QFile f(dataPath + "MessageLog.txt");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QStringList HistoryStatuses() const {
        QStringList s;
        for (int r = 1; r < window->vsfgHistory->Rows(); ++r)
            s << window->vsfgHistory->TextMatrix(r, 6);
        return s;
    }
    QString StatusCell(const QString &table, const QString &heading) const {
        for (int r = 1; r < window->vsfgStatus->Rows(); ++r)
            if (window->vsfgStatus->TextMatrix(r, 0) == table)
                return window->vsfgStatus->TextMatrix(r, frmWSPMain::StatusCol(heading));
        return "(no row)";
    }
};
