// A workstation cut off in the middle of an import: it runs one import
// word and is killed (SIGKILL, no clean-up of any kind) when the progress
// text reaches the given number of rows (never, when 0). A batch is
// committed after the given milliseconds (the program's own when absent).
//   qv_import_worker <data folder/> <import folder/> <program folder> <word> <rows> [<ms>]
#include "../../TestWorkstation.h"
#include "conversion/ImportRun.h"
#include "conversion/Imports.h"
#include "shared/SharedVars.h"
#include <QApplication>
#include <csignal>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc < 6)
        return 2;
    KVTGlobals::ImportPath = QString::fromLocal8Bit(argv[2]);
    const QString word = QString::fromLocal8Bit(argv[4]);
    const QString killAt = " " + QString::fromLocal8Bit(argv[5]);
    if (argc > 6)
        ImportRun::BatchMilliseconds = QString::fromLocal8Bit(argv[6]).toInt();
    TestWorkstation::AnswerBoxes();
    TestWorkstation::OpenData(QString::fromLocal8Bit(argv[1]), QStringLiteral("S9"),
                              QString::fromLocal8Bit(argv[3]));
    ImportRun::SetProgressObserver([killAt](const QString &text) {
        if (killAt != " 0" && text.endsWith(killAt))
            std::raise(SIGKILL);
    });
    // Another workstation's new client: its numbers taken, its row saved,
    // its serial printed.
    if (word == "NEWCLIENT") {
        int32_t change = 0, serial = 0;
        MSAccessLayerShared::GetNextNumber(105, change, serial, true);
        SqliteDb::Open(KVTGlobals::DataPath + "Clients.kv3")
            ->Execute("INSERT INTO Client (SerialNumber, ChangeNumber, FirmName) VALUES (?, ?, ?)",
                      {Value::Long(serial), Value::Long(change), Value("Added meanwhile")});
        std::printf("%d\n", serial);
        return 0;
    }
    for (const Imports::ImportWord &w : Imports::Words())
        if (word == w.Word)
            w.Run();
    return 0;
}
