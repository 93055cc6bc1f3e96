// A workstation for the start-up tests: runs the whole start-up with its own
// program folder (whose KVT.INI names the data folder), takes a Job serial
// number and counts the jobs through its linked database, prints
// "ready <serial> <jobs>", then waits for the go file, does the same again,
// prints "done <serial> <jobs>" and closes its data layer.
//   qv_startup_worker <program folder> <go file>
#include "../../TestWorkstation.h"
#include "app/KVTMenu.h"
#include "app/MainOne.h"
#include "data/Recordset.h"
#include "shared/MyMessageBox.h"
#include <QApplication>
#include <QTimer>

namespace {
void Report(const char *what) {
    int32_t change = 0, serial = 0;
    MSAccessLayerShared::GetNextSerialNumber(101, change, serial);
    Recordset rs;
    MSAccessLayerShared::OpenLinkedRS(rs, "Select count(*) as N from Job");
    std::printf("%s %d %lld\n", what, serial, (long long)rs.Field("N").ToInt64());
    rs.Close();
    std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    // Boxes are answered with their default button; the About box is closed
    // as soon as it shows.
    TestWorkstation::AnswerBoxes();
    Seams::SetProgramFolder(QString::fromLocal8Bit(argv[1]));
    QTimer about;
    QObject::connect(&about, &QTimer::timeout, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<MyMessageBox *>(w); box && box->isVisible())
                box->accept();
    });
    about.start(5);
    try {
        std::unique_ptr<KVTMenu> menu(MainOne::Main());
        menu->Timer1_Timer();
        if (!menu->MenusEnabled())
            return 4;
        Report("ready");
        TestWorkstation::WaitFor(QString::fromLocal8Bit(argv[2]));
        Report("done");
        MSAccessLayerShared::CloseAllDatabases();
        MSAccessLayerShared::CloseJetConnection(MSAccessLayerShared::LinkedDBConnection());
    } catch (const ProgramEnded &e) {
        std::fprintf(stderr, "ended: %s\n", qPrintable(e.Text));
        return 3;
    }
    return 0;
}
