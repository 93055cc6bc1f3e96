/*
 * Answers questions about the world outside the program from file-level overrides first, and from
 * Qt or the operating system when none is set. Queries read these globals at call time, so a
 * change shows at the next call. The globals have no lock, so overrides belong in setup, before
 * other threads ask. ResetAll drops the overrides but leaves the random generator's state alone.
 */
#include "platform/Seams.h"
#include <QStandardPaths>
#include <QFile>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QRandomGenerator>
#include <QThread>
#include <pwd.h>
#include <unistd.h>

namespace {
std::function<QDateTime()> g_clock;
std::function<double()> g_random;
std::function<void(int)> g_sleep;
// An entry holding nullopt makes the variable read as empty even if the process has it; only a
// missing key lets Env ask the process.
QMap<QString, std::optional<QString>> g_env;
std::optional<QString> g_cmd;
std::optional<QString> g_user;
std::optional<QString> g_machine;
QString g_programFolder;
// The fixed seed gives the same sequence in each run until Randomize is called.
QRandomGenerator g_rng(12345);
} // namespace

namespace Seams {
QDateTime Now()
{
    if (g_clock) return g_clock();
    QDateTime local = QDateTime::currentDateTime();
    // Relabels local time as UTC without converting it: 14:30 on the wall stays 14:30, and later
    // date arithmetic meets no daylight-saving jumps.
    return QDateTime(local.date(), local.time(), Qt::UTC);
}
void SetClock(std::function<QDateTime()> clock) { g_clock = std::move(clock); }

double Random()
{
    if (g_random) return g_random();
    return g_rng.generateDouble();
}
void SetRandom(std::function<double()> rnd) { g_random = std::move(rnd); }
void Randomize() { g_rng.seed(quint32(QDateTime::currentMSecsSinceEpoch() ^ getpid())); }

QString Env(const QString &name)
{
    auto it = g_env.find(name);
    if (it != g_env.end()) return it->value_or(QString());
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}
void SetEnv(const QString &name, const std::optional<QString> &value) { g_env[name] = value; }
void ClearEnvOverrides() { g_env.clear(); }

QString CommandLine()
{
    if (g_cmd) return *g_cmd;
    QStringList args = QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
    if (!args.isEmpty()) args.removeFirst();
    return args.join(' ');
}
void SetCommandLine(const QString &cmd) { g_cmd = cmd; }

QString UserName()
{
    if (g_user) return *g_user;
    if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name) return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}
QString MachineName()
{
    if (g_machine) return *g_machine;
    char buf[256] = {0};
    if (gethostname(buf, sizeof buf - 1) != 0) return QString();
    return QString::fromLocal8Bit(buf);
}
void SetUserName(const std::optional<QString> &name) { g_user = name; }
void SetMachineName(const std::optional<QString> &name) { g_machine = name; }

QString ProgramFolder()
{
    if (!g_programFolder.isEmpty()) return g_programFolder;
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}
void SetProgramFolder(const QString &path) { g_programFolder = path; }

QString SettingsFolder()
{
    const QString program = ProgramFolder();
    // Creating a file in a folder takes both write and search permission on it.
    if (::access(QFile::encodeName(program).constData(), W_OK | X_OK) == 0) return program;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(config);
    return config;
}

qint64 TickCount()
{
    static QElapsedTimer t = [] { QElapsedTimer e; e.start(); return e; }();
    return t.elapsed();
}

void Sleep(int ms)
{
    // A replacement sleeper also receives zero and negative times; the real one skips them, as the
    // unsigned cast would turn a negative into a huge wait.
    if (g_sleep) { g_sleep(ms); return; }
    if (ms > 0) QThread::msleep(ulong(ms));
}
void SetSleep(std::function<void(int)> sleeper) { g_sleep = std::move(sleeper); }

void ResetAll()
{
    g_clock = nullptr;
    g_random = nullptr;
    g_sleep = nullptr;
    g_env.clear();
    g_cmd.reset();
    g_user.reset();
    g_machine.reset();
    g_programFolder.clear();
}
} // namespace Seams
