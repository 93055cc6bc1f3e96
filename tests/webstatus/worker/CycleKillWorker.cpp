// A workstation killed in the middle of an update cycle: logs in to the
// web-status server named in the settings of the program folder, begins a
// cycle and kills itself, without any clean-up, as soon as the upload lets
// events run.
//   qv_cycle_kill_worker DATAFOLDER/ PROGRAMFOLDER MACHINE USER
#include "../../TestWorkstation.h"
#include "webstatus/WSPShell.h"
#include "webstatus/frmWSPMain.h"
#include <QApplication>
#include <QTimer>
#include <csignal>

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 5)
        return 2;
    Seams::SetMachineName(QString::fromLocal8Bit(argv[3]));
    Seams::SetUserName(QString::fromLocal8Bit(argv[4]));
    TestWorkstation::AnswerBoxes();
    TestWorkstation::OpenData(QString::fromLocal8Bit(argv[1]), QStringLiteral("S7"),
                              QString::fromLocal8Bit(argv[2]));
    WSPShell::OwnerCompanyCode = [] { return QStringLiteral("ABC"); };
    auto *window = new frmWSPMain;
    window->LoginToWebServer();
    bool granted = false;
    window->RunUpdateCycleBegin(granted);
    if (!granted)
        return 3;
    QTimer::singleShot(0, [] { std::raise(SIGKILL); });
    int32_t count = 0;
    bool allDone = false;
    float secs = 0;
    window->UploadChanges(count, allDone, secs);
    std::raise(SIGKILL);
    return 4;
}
