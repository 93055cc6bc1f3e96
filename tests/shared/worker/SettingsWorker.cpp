// A workstation for the settings tests: writes keys of the status file in a
// data folder as fast as it can.
//   qv_settings_worker <data folder> <key prefix> <milliseconds> <go file>
// Once the go file exists it writes <prefix>0 .. <prefix>9 in turn, each
// with the number of the write, until the time is up. Before each write it
// reads the file and counts its own keys that no longer hold what it wrote
// last (another writer put back an older file). At the end: "LOST n", then
// "KEY key value" for the last value of each key.
#include "../../TestWorkstation.h"
#include "shared/SharedSubs.h"
#include "shared/SharedVars.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <map>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 5)
        return 2;
    KVTGlobals::DataPath = QString::fromLocal8Bit(argv[1]);
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    const int millis = QString::fromLocal8Bit(argv[3]).toInt();
    TestWorkstation::WaitFor(QString::fromLocal8Bit(argv[4]));
    std::map<QString, QString> written;
    int lost = 0;
    QElapsedTimer timer;
    timer.start();
    try {
        for (int n = 0; timer.elapsed() < millis; ++n) {
            for (const auto &[key, value] : written)
                lost += SharedSubs::GetStatusSetting(key) != value;
            const QString key = prefix + QString::number(n % 10);
            written[key] = QString::number(n);
            SharedSubs::SetStatusSetting(key, written[key]);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("LOST %d\n", lost);
    for (const auto &[key, value] : written)
        std::printf("KEY %s %s\n", qPrintable(key), qPrintable(value));
    return 0;
}
