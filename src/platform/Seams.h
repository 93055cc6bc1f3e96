#pragma once
// What comes from outside the program: clock, random numbers, environment,
// command line, user and machine names, program folder. Tests fix them.
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace Seams {
// The local wall-clock time, zone-less.
QDateTime Now();
void SetClock(std::function<QDateTime()> clock);   // nullptr restores the system clock

// A number in [0, 1), as the original's Rnd.
double Random();
void SetRandom(std::function<double()> rnd);       // nullptr restores
void Randomize();                                  // seeds from the clock

// Environment variable; an override set here wins over the process's.
QString Env(const QString &name);
void SetEnv(const QString &name, const std::optional<QString> &value);
void ClearEnvOverrides();

// The command line after the program name, as one text.
QString CommandLine();
void SetCommandLine(const QString &cmd);

// The user and machine names from the operating system; "" when unknown.
QString UserName();
QString MachineName();
void SetUserName(const std::optional<QString> &name);
void SetMachineName(const std::optional<QString> &name);

// The program folder: the folder of the executable.
QString ProgramFolder();
void SetProgramFolder(const QString &path);

// The folder of the workstation's own files (KVT.INI, LinkedDB.kv3): the
// program folder when this user may write there (a developer build, an
// install of one's own), otherwise the user's configuration folder (an
// install under /opt or /usr), made when missing.
QString SettingsFolder();

// Milliseconds since an arbitrary start (tick count).
qint64 TickCount();

// Sleep without processing events.
void Sleep(int ms);
void SetSleep(std::function<void(int)> sleeper);   // nullptr restores

// Restores every seam to the real one.
void ResetAll();
} // namespace Seams
