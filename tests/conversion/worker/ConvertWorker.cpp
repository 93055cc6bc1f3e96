// A workstation whose start-up is cut off in the middle of the 3.3a
// conversion: it runs the data-version check on a data folder and is
// killed (SIGKILL, no clean-up of any kind) when the named step starts.
//   qv_convert_worker <data folder/> <program folder> <step>
#include "../../TestWorkstation.h"
#include "conversion/DBConvert33a.h"
#include "data/KVTIndex.h"
#include <QApplication>
#include <csignal>
#include <sqlite3.h>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    // A tight memory limit makes SQLite write changed pages into the data
    // files before the commit, so the kill leaves work for the rollback.
    sqlite3_soft_heap_limit64(256 * 1024);
    if (argc < 4)
        return 2;
    const QString killAt = QString::fromLocal8Bit(argv[3]);
    TestWorkstation::AnswerBoxes();
    TestWorkstation::OpenData(QString::fromLocal8Bit(argv[1]), QStringLiteral("S9"),
                              QString::fromLocal8Bit(argv[2]));
    DBConvert33a::Install();
    DBConvert33a::SetStepObserver([killAt](const QString &step) {
        if (step == killAt)
            std::raise(SIGKILL);
    });
    KVTIndex::CheckDataVersion("3.4f");
    return 0;
}
