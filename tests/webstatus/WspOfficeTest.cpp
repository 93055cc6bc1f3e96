// What keeps one office's web status to itself: the remote database
// serves one company code, the settings file that holds the password is
// private, and the server script writes only into a folder it made and
// removes only such a folder, whatever its name.
#include "WspServerFixture.h"
#include "platform/FileMode.h"
#include "shared/SharedSubs.h"
#include <QRegularExpression>
#include <QTemporaryDir>
#include <sys/stat.h>

using WSPWire::ParamType;

// Another company's code, even one the database lists, is refused by every
// call, and nothing of that company is read or written.
TEST_F(WspWindowTest, EveryCallRefusesAnotherCompanysCode) {
    AddCompany(1);
    server->Sql("INSERT INTO wsp.company (tvncode) VALUES ('XYZ');"
                "INSERT INTO wsp.web_job (serial_number, tvncode) VALUES (9, 'XYZ')");
    auto c = WspServer::Connect(server->Host());
    const Value xyz = Value::Text("XYZ");

    // A refused login reads as one for a code that exists nowhere.
    for (const char *code : {"XYZ", "QQQ"}) {
        auto out = c->Execute(WSPWire::Login(), {{"TVNCode", Value::Text(code)},
                                                 {"MachineName", Value::Text("M")},
                                                 {"UserName", Value::Text("u")}});
        EXPECT_FALSE(out["LoginSuccessful"].ToBool()) << code;
        EXPECT_EQ(out["StatusMsg"].ToText(), "Unknown company code") << code;
    }

    const std::vector<std::pair<const char *, std::function<void()>>> calls = {
        {"Logout",
         [&] {
             c->Execute(WSPWire::Logout(), {{"TVNCode", xyz}});
         }},
        {"UpdateCycleBegin",
         [&] {
             c->Execute(WSPWire::UpdateCycleBegin(), {{"TVNCode", xyz}});
         }},
        {"UpdateCycleEnd",
         [&] {
             c->Execute(WSPWire::UpdateCycleEnd(), {{"TVNCode", xyz}});
         }},
        {"ConfirmExternalJobs",
         [&] {
             c->Execute(WSPWire::ConfirmExternalJobs(),
                        {{"TVNCode", xyz}, {"JobSerials", Value::Text("9")}});
         }},
        {"GetChangeNumberRanges",
         [&] {
             c->Query("GetChangeNumberRanges", {{ParamType::VarChar, xyz}});
         }},
        {"GetHighestChangeNumbers",
         [&] {
             c->Query("GetHighestChangeNumbers",
                      {{ParamType::VarChar, xyz}, {ParamType::VarChar, Value::Text("Default")}});
         }},
        {"GetExternalJobs",
         [&] {
             c->Query("GetExternalJobs",
                      {{ParamType::VarChar, xyz}, {ParamType::Int, Value::Long(0)}});
         }},
        {"UploadDefault",
         [&] {
             c->Prepare("up", "UploadDefault",
                        {ParamType::VarChar, ParamType::VarChar, ParamType::Int, ParamType::VarChar,
                         ParamType::Int, ParamType::Int});
             int failedRow = -1;
             try {
                 c->RunPreparedBatch("up",
                                     {{Value::Text("ABC"), Value::Text("K"), Value::Long(0),
                                       Value::Text("t"), Value::Long(1), Value::Long(1)},
                                      {xyz, Value::Text("K"), Value::Long(0), Value::Text("t"),
                                       Value::Long(2), Value::Long(2)}},
                                     failedRow);
             } catch (...) {
                 EXPECT_EQ(failedRow, 1);
                 throw;
             }
         }},
    };
    for (const auto &[name, call] : calls) {
        SCOPED_TRACE(name);
        try {
            call();
            ADD_FAILURE() << "not refused";
        } catch (const WSPError &e) {
            EXPECT_TRUE(e.Description.contains("does not serve that company code"))
                << e.Description.toStdString();
        }
        EXPECT_TRUE(c->IsOpen()); // a refusal is an answer, not a broken link
    }
    // The batch with a refused row kept none of its rows.
    EXPECT_EQ(server->Scalar("SELECT count(*) FROM mirror.\"Default\""), "0");
    EXPECT_EQ(server->Scalar("SELECT count(*) FROM wsp.update_right"), "0");
    EXPECT_EQ(server->Scalar("SELECT received_at IS NULL FROM wsp.web_job"), "t");
}

TEST_F(DataAccessTest, ASettingsFileHoldingThePasswordIsReadableByItsOwnerOnly) {
    struct Case {
        const char *name;
        const char *before; // the file's text before, or nullptr for none
        unsigned mode;      // its mode before
        const char *key, *value;
        unsigned after; // 0: the mode a new file of the user gets
    };
    const Case cases[] = {
        {"a new file without the password", nullptr, 0, "WSPServer", "h:1", 0},
        {"a new file with the password", nullptr, 0, "WSPDatabasePassword", "s3cret", 0600},
        {"the password added to a shared file", "WSPServer=h:1\r\n", 0644, "WSPDatabasePassword",
         "s3cret", 0600},
        {"another key written where the password is", "WSPDatabasePassword=s3cret\r\n", 0644,
         "Printer1", "lp", 0600},
        {"a file without the password keeps its mode", "WSPServer=h:1\r\n", 0644, "Printer1", "lp",
         0644},
    };
    const QString path = SharedSubs::ProgramSettingsFile();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        if (c.before) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.before);
            f.close();
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.mode), 0);
        }
        SharedSubs::SetProgramSetting(c.key, c.value);
        EXPECT_EQ(SharedSubs::GetProgramSetting(c.key), c.value);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.after ? c.after : FileMode::UserFileMode());
    }
}

// The server script refuses a folder it did not make (one planted first
// under the name, by another user or as a link, or any folder there before
// the start, even an empty one of the server's user) and leaves it as it
// was; the login role has a connection limit; a database serves one company.
TEST(WspServerScript, RefusesAFolderItDidNotMake) {
    WspServer *server = WspServer::Get();
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->Scalar("SELECT rolconnlimit FROM pg_roles WHERE rolname = 'KVT_WSP_User'"),
              "20");

    QTemporaryDir base;
    const QString planted = base.path() + "/planted";
    ASSERT_TRUE(QDir().mkdir(planted));
    QFile bait(planted + "/server.opts");
    ASSERT_TRUE(bait.open(QIODevice::WriteOnly));
    bait.write("mine");
    bait.close();
    // Made by another user; as root the script's server user is postgres.
    const bool root = ::geteuid() == 0;
    if (root)
        ASSERT_EQ(std::system(("chown -R nobody: '" + planted + "'").toLocal8Bit().constData()), 0);
    const QString link = base.path() + "/link";
    ASSERT_TRUE(QFile::link(base.path(), link));
    const QString loose = base.path() + "/loose"; // writable by anyone
    ASSERT_TRUE(QDir().mkdir(loose));
    ::chmod(QFile::encodeName(loose).constData(), 0777);
    // Empty, of the server's user, writable by it alone: still not made by
    // the start, so a later stop must not remove it either.
    const QString empty = base.path() + "/empty";
    ASSERT_TRUE(QDir().mkdir(empty));
    ASSERT_EQ(::chmod(QFile::encodeName(empty).constData(), 0750), 0);
    if (root)
        ASSERT_EQ(std::system(("chown postgres: '" + empty + "'").toLocal8Bit().constData()), 0);
    struct stat emptyBefore {};
    ASSERT_EQ(::stat(QFile::encodeName(empty).constData(), &emptyBefore), 0);

    struct Case {
        const char *name;
        QStringList args;
        QString dir;
    };
    const QStringList start = {"start", "--company", "ABC", "--port", "1"};
    std::vector<Case> cases = {
        {"a link", start, link},
        {"a folder anyone may write", start, loose},
        {"inside a folder anyone may write", start, loose + "/inner"},
        {"no company", {"start", "--port", "1"}, base.path() + "/fresh"},
        {"an empty folder of the server's user", start, empty},
        {"stop on that folder", {"stop"}, empty},
    };
    if (root) {
        cases.push_back({"another user's folder", start, planted});
        cases.push_back({"stop on another user's folder", {"stop"}, planted});
        cases.push_back({"resume on another user's folder", {"resume"}, planted});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(server->Script(c.args, c.dir)) << server->Output().toStdString();
        EXPECT_FALSE(QFileInfo::exists(c.dir + "/data"));
    }
    ASSERT_TRUE(bait.open(QIODevice::ReadOnly));
    EXPECT_EQ(bait.readAll(), "mine");
    EXPECT_EQ(QDir(planted).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{"server.opts"});
    EXPECT_FALSE(QFileInfo::exists(base.path() + "/fresh"));
    EXPECT_FALSE(QFileInfo::exists(loose + "/inner"));
    struct stat emptyAfter {};
    ASSERT_EQ(::stat(QFile::encodeName(empty).constData(), &emptyAfter), 0);
    EXPECT_EQ(emptyAfter.st_uid, emptyBefore.st_uid);
    EXPECT_EQ(emptyAfter.st_mode, emptyBefore.st_mode);
    EXPECT_EQ(QDir(empty).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              QStringList());
}

// stop removes only a folder that start made: another folder of the
// server's user, with a file in it, is refused with a message and kept.
TEST(WspServerScript, StopRemovesOnlyAFolderStartMade) {
    WspServer *server = WspServer::Get();
    ASSERT_NE(server, nullptr);
    QTemporaryDir base;
    const QString foreign = base.path() + "/foreign";
    ASSERT_TRUE(QDir().mkdir(foreign));
    QFile keep(foreign + "/keep");
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    if (::geteuid() == 0) // the server's user when run as root
        ASSERT_EQ(std::system(("chown -R postgres: '" + foreign + "'").toLocal8Bit().constData()),
                  0);
    EXPECT_FALSE(server->Script({"stop"}, foreign));
    EXPECT_TRUE(server->Output().contains("not made by")) << server->Output().toStdString();
    EXPECT_TRUE(QFileInfo::exists(foreign + "/keep"));

    // A folder start made (its server then fails to listen) is removed.
    const QString made = base.path() + "/made";
    EXPECT_FALSE(server->Script({"start", "--company", "ABC", "--port", "1", "--fast"}, made));
    ASSERT_TRUE(QFileInfo::exists(made));
    EXPECT_TRUE(server->Script({"stop"}, made)) << server->Output().toStdString();
    EXPECT_FALSE(QFileInfo::exists(made));
}

// The script serves a folder whatever its name holds (blanks, quotes, shell
// characters): start, halt, resume and stop work there and the server
// answers the login role. A start that fails names only a file that
// exists. A comma, which a connection reads between two hosts, is refused
// before anything is made.
TEST(WspServerScript, ServesAFolderOfAnyName) {
    WspServer script; // only runs the script: no server of its own
    QTemporaryDir base;
    // The server's user reaches the folders inside.
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    auto namesOnlyFilesThatExist = [](const QString &output) {
        static const QRegularExpression named(QStringLiteral("\\(see (.+)\\)"));
        for (auto it = named.globalMatch(output); it.hasNext();) {
            const QString file = it.next().captured(1);
            EXPECT_TRUE(QFileInfo::exists(file)) << output.toStdString();
        }
    };
    const QStringList start = {"start", "--company", "ABC", "--fast"};
    qputenv("WSP_PASSWORD", WspServer::Password);
    for (const char *name : {"a dir with spaces", "Dana's data", "say \"when\" $HOME `id` \\n"}) {
        SCOPED_TRACE(name);
        const QString dir = base.path() + "/" + name;
        const bool started = script.Script(start, dir);
        namesOnlyFilesThatExist(script.Output());
        ASSERT_TRUE(started) << script.Output().toStdString();
        const QString host =
            QRegularExpression("WSPServer=(\\S+)").match(script.Output()).captured(1);
        WspServer::Connect(host);

        // A second server on the port taken fails; its message names its log.
        const QString second = dir + " 2";
        EXPECT_FALSE(script.Script(QStringList(start) << "--port" << host.section(':', 1), second));
        EXPECT_TRUE(script.Output().contains("(see ")) << script.Output().toStdString();
        namesOnlyFilesThatExist(script.Output());
        EXPECT_TRUE(script.Script({"stop"}, second)) << script.Output().toStdString();

        EXPECT_TRUE(script.Script({"halt"}, dir)) << script.Output().toStdString();
        EXPECT_TRUE(script.Script({"resume"}, dir)) << script.Output().toStdString();
        WspServer::Connect(host);
        EXPECT_TRUE(script.Script({"stop"}, dir)) << script.Output().toStdString();
        EXPECT_FALSE(QFileInfo::exists(dir));
        EXPECT_FALSE(QFileInfo::exists(second));
    }
    qunsetenv("WSP_PASSWORD");

    const QString comma = base.path() + "/one, two";
    EXPECT_FALSE(script.Script(start, comma));
    EXPECT_TRUE(script.Output().contains("comma")) << script.Output().toStdString();
    EXPECT_FALSE(QFileInfo::exists(comma));
}

// halt and resume, like stop, act only on a folder that start made: a
// server initialised and run by hand in a folder laid out as start lays
// one out (its cluster, options and log, only start's mark missing) is
// neither stopped nor started by them, and its folder is left as it was.
TEST(WspServerScript, HaltAndResumeLeaveAServerStartDidNotMake) {
    WspServer script; // only runs the script: no server of its own
    QTemporaryDir base;
    // The server's user reaches the folder inside.
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    const QString dir = base.path() + "/by-hand";
    ASSERT_TRUE(QDir().mkdir(dir));
    const bool root = ::geteuid() == 0;
    if (root) // PostgreSQL refuses root: the cluster is the postgres user's
        ASSERT_EQ(std::system(("chown postgres: '" + dir + "'").toLocal8Bit().constData()), 0);
    const QString bin = "/usr/lib/postgresql/15/bin/";
    const auto asOwner = [&](const QString &program, const QStringList &args) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        if (root)
            p.start("runuser", QStringList{"-u", "postgres", "--", bin + program} + args);
        else
            p.start(bin + program, args);
        p.waitForFinished(180000);
        return std::make_pair(p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                              QString::fromLocal8Bit(p.readAll()));
    };
    const QString data = dir + "/data";
    const auto running = [&] { return asOwner("pg_ctl", {"status", "-D", data}).first == 0; };
    const auto [initialised, initLog] =
        asOwner("initdb", {"-D", data, "-U", "postgres", "--auth-local=trust"});
    ASSERT_EQ(initialised, 0) << initLog.toStdString();
    const QString opts =
        QString("-p %1 -k %2 -c listen_addresses=127.0.0.1").arg(WspServer::FreePort()).arg(dir);
    QFile optsFile(dir + "/server.opts");
    ASSERT_TRUE(optsFile.open(QIODevice::WriteOnly));
    optsFile.write(opts.toUtf8() + "\n");
    optsFile.close();
    const auto startByHand = [&] {
        return asOwner("pg_ctl",
                       {"-D", data, "-l", dir + "/server.log", "-o", opts, "-w", "start"});
    };
    const auto [started, startLog] = startByHand();
    ASSERT_EQ(started, 0) << startLog.toStdString();
    struct StopAtEnd {
        std::function<void()> stop;
        ~StopAtEnd() { stop(); }
    } stopAtEnd{[&] { asOwner("pg_ctl", {"-D", data, "-m", "immediate", "-w", "stop"}); }};
    const auto entries = [&] {
        return QDir(dir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
    };
    const QStringList before = entries();

    for (const char *command : {"halt", "resume"}) {
        SCOPED_TRACE(command);
        EXPECT_FALSE(script.Script({command}, dir)) << script.Output().toStdString();
        EXPECT_TRUE(script.Output().contains("not made by")) << script.Output().toStdString();
        EXPECT_TRUE(running());
    }
    EXPECT_EQ(entries(), before);
    // Stopped by hand, resume does not start it either.
    ASSERT_EQ(asOwner("pg_ctl", {"-D", data, "-m", "fast", "-w", "stop"}).first, 0);
    EXPECT_FALSE(script.Script({"resume"}, dir)) << script.Output().toStdString();
    EXPECT_TRUE(script.Output().contains("not made by")) << script.Output().toStdString();
    EXPECT_FALSE(running());
    EXPECT_TRUE(QFileInfo::exists(data + "/PG_VERSION"));
}
