#include "app/StartUp.h"
#include "app/AppVars.h"
#include "app/DataSteps.h"
#include "app/KVTGeneral.h"
#include "app/OwnerRecord.h"
#include "platform/DataError.h"
#include "platform/Dialogs.h"
#include "platform/EndProgram.h"
#include "platform/Seams.h"
#include "shared/QueryBuilderUtilities.h"
#include "shared/SHARED_DebugLogModule.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/SharedFormats.h"
#include "shared/SharedSubs.h"
#include <QDir>
#include <QFileInfo>
#include <charconv>
#include <cmath>

namespace StartUp {

void SetEntryDefaults() {
    using namespace KVTGlobals;
    DataPath = KVTGeneral::DefaultDataFolder();
    ImportPath = KVTGeneral::DefaultImportFolder();
    UserLevel = 9;
    TimeFormat = "h:mm am/pm";
    DateFormat = "m/d/yyyy";
    AppShortName = "KVT";
    ProgramVersion = "3.4f";
}

bool StationNumberNeedsDrawing(const QString &stored) {
    double v = SharedFormats::Val(stored);
    return v < 1 || v > 99 || stored.size() > 2;
}

QString DrawStationNumber(double random) {
    int n = int(std::floor(random * 99 + 1));
    return QString::number(n).rightJustified(2, u'0');
}

void FixWorkstationIdentity() {
    QString station = SharedSubs::GetProgramSetting("StationNumber");
    if (StationNumberNeedsDrawing(station)) {
        station = DrawStationNumber(Seams::Random());
        SharedSubs::SetProgramSetting("StationNumber", station);
    }
    KVTGlobals::StationId = "S" + station;
    KVTGlobals::DbUserName = KVTGlobals::StationId;
}

QString HelpPhone() {
    return SharedSubs::GetProgramSetting("HelpPhone");
}

QString AboutText() {
    auto setting = [](const char *key, const char *deflt) {
        QString v = SharedSubs::GetProgramSetting(key);
        return v.isEmpty() ? QString(deflt) : v;
    };
    const QString phone = HelpPhone();
    return "KVT Version " + KVTGlobals::ProgramVersion + "\r\n\r\n" +
           setting("AboutNotice1", "Copyright (C) the makers of Quorvane.") + "\r\n" +
           setting("AboutNotice2", "All rights reserved.") + "\r\n\r\n" +
           (phone.isEmpty() ? QString("Help line: ask your system supervisor.")
                            : "Help line: " + phone) +
           "\r\n\r\n" + "User Name: " + QueryBuilderUtilities::GetNetworkUserName() + "\r\n\r\n" +
           "Machine Name: " + QueryBuilderUtilities::GetMachineName();
}

QString ElapsedText(float seconds) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, seconds);
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

float SecondsSinceMidnight() {
    QTime t = Seams::Now().time();
    return float(t.msecsSinceStartOfDay()) / 1000.0f;
}

void RunFunctionKeys(const QString &prefix) {
    for (int i = 1; i <= 4; ++i) {
        QString name = SHARED_StringUtilities::TrimBlanks(
            SharedSubs::GetProgramSetting(prefix + QString::number(i)));
        if (!name.isEmpty())
            KVTGeneral::RunSpecialFunction(name);
    }
}

void FinishStartUp() {
    using KVTGlobals::DataPath;
    const float start = SecondsSinceMidnight();

    CurrentStep = "SharedSubs.GetProgramSetting";
    DataPath = SharedSubs::GetProgramSetting("DataPath");
    // Every data file is named by DataPath & its name: a folder typed into
    // the settings file without its closing separator would name files
    // beside the folder, and the creation offer would make a second, empty
    // set of data files there.
    if (!DataPath.isEmpty() && !DataPath.endsWith(u'/'))
        DataPath += u'/';
    CurrentStep = "KVTGeneral.SelectDataPath";
    if (DataPath.isEmpty())
        KVTGeneral::SelectDataPath();
    CurrentStep = "SharedSubs.GetProgramSetting";
    KVTGlobals::ImportPath = SharedSubs::GetProgramSetting("ImportPath");

    CurrentStep = "BootFunction";
    RunFunctionKeys("BootFunction");

    CurrentStep = "CreateDBs.CreateDatabases";
    // A folder that is there but cannot be read holds files nobody can
    // tell about: it is named, and no creation is offered into it.
    const QFileInfo folder(DataPath);
    const bool unreadable = folder.isDir() && (!folder.isReadable() || !folder.isExecutable());
    if (unreadable) {
        Dialogs::MsgBox("The data folder cannot be read by this user (" + Seams::UserName() +
                            "):\r\n" + DataPath +
                            "\r\n\r\nAsk your system supervisor for access, or choose another "
                            "folder with Special Functions SDP.",
                        Msg::Exclamation | Msg::OKOnly, "Data Folder Cannot Be Read");
    } else if (!QFileInfo::exists(DataPath + "Jobs.kv3")) {
        int answer = Dialogs::MsgBox(
            "Data Files do not exist.  Would you like to create new empty Data Files now?",
            Msg::Question | Msg::YesNo);
        if (answer == Msg::Yes) {
            // A folder named in the settings file may not exist yet.
            if (!folder.exists())
                QDir().mkpath(DataPath);
            DataSteps::CreateDatabases(0);
        }
    }

    CurrentStep = "Data folder access";
    DataSteps::CheckDataFolderAccess(!unreadable);

    // Without the file that holds the data version there is nothing to
    // check or upgrade: the validation reports what is missing, and the
    // program stays usable for choosing another folder.
    const bool hasVersionFile = !unreadable && QFileInfo::exists(DataPath + "Defaults.kv3");
    CurrentStep = "KVTIndex.CheckDataVersion";
    if (hasVersionFile)
        DataSteps::CheckDataVersion();
    else if (!unreadable)
        DataSteps::ValidateDatabase(DataPath, false);
    CurrentStep = "CreateDBs.CreateLinkedDB";
    DataSteps::CreateLinkedDB(QString());
    CurrentStep = "OwnerRecord.LoadOwnerRecord";
    if (hasVersionFile)
        OwnerRecord::LoadOwnerRecord();

    CurrentStep = "StartupFunction";
    RunFunctionKeys("StartupFunction");

    float elapsed = SecondsSinceMidnight() - start;
    // A start-up that runs past midnight: the clock began again at 0.
    if (elapsed < 0)
        elapsed += 86400.0f;
    SHARED_DebugLogModule::LogMessage("Startup Time = " + ElapsedText(elapsed));
    CurrentStep.clear();
}

void EndOnError(const DataError &error) {
    EndProgram(QString("Error %1 in %2\r\n%3").arg(error.Number).arg(CurrentStep, error.Description),
               QString(), Msg::Critical);
}

} // namespace StartUp
