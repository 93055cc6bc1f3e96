/*
 * Starts the program: the KVTMenu is held by a unique_ptr declared after the application object,
 * so when the event loop returns it is destroyed first, while the application still exists.
 */
#include "app/DataSteps.h"
#include "app/KVTMenu.h"
#include "app/MainOne.h"
#include "platform/EndProgram.h"
#include "platform/GuardedApplication.h"
#include "shared/SHARED_DebugLogModule.h"
#include <memory>

int main(int argc, char **argv) {
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName("Quorvane");
    QApplication::setOrganizationName("Quorvane");
    SHARED_DebugLogModule::InstallAsPlatformSink();
    // Whatever ends the program closes the data files first.
    SetEndProgramCleanup([] { DataSteps::CloseAllDatabases(); });
    std::unique_ptr<KVTMenu> menu(MainOne::Main());
    return app.exec();
}
