// A workstation cut off in the middle of an import: it runs one import
// word and is killed (SIGKILL, no clean-up of any kind) when the progress
// text reaches the given number of rows.
//   qv_import_worker <data folder/> <import folder/> <program folder> <word> <rows>
#include "conversion/ImportRun.h"
#include "conversion/Imports.h"
#include "data/DataGlobals.h"
#include "data/MSAccessLayerKVT.h"
#include "data/MSAccessLayerShared.h"
#include "platform/Seams.h"
#include "shared/SharedVars.h"
#include <QApplication>
#include <csignal>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc < 6)
        return 2;
    KVTGlobals::DataPath = QString::fromLocal8Bit(argv[1]);
    KVTGlobals::ImportPath = QString::fromLocal8Bit(argv[2]);
    KVTGlobals::DbUserName = "S9";
    Seams::SetProgramFolder(QString::fromLocal8Bit(argv[3]));
    const QString word = QString::fromLocal8Bit(argv[4]);
    const QString killAt = " " + QString::fromLocal8Bit(argv[5]);
    MSAccessLayerShared::InitDataLayer();
    MSAccessLayerKVT::CreateWorkspaces();
    ImportRun::SetProgressObserver([killAt](const QString &text) {
        if (text.endsWith(killAt))
            std::raise(SIGKILL);
    });
    for (const Imports::ImportWord &w : Imports::Words())
        if (word == w.Word)
            w.Run();
    return 0;
}
