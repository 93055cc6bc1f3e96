// The table of Special Functions command words.
//
// Every word the runner knows is listed here once, in one table. A word
// whose target is built already has its handler here; a word whose target
// belongs to a window or module not built yet has an empty handler, and the
// runner answers it as it answers an unknown word ("No function exists with
// the name '...'"). To wire such a word, put its handler into its row below
// (a lambda calling the target), or call
//     KVTGeneral::WireSpecialFunction("WSP", [] { ... });
// from the module's own wiring function, called by MainOne::WireLaterTargets
// at program start (as DataWindows::Wire does for the live backup words).
// The Accepted column adds the "<WORD> Accepted" message after the handler
// has run. Handlers take no arguments: a command that needs input asks for
// it itself.
#include "app/AppVars.h"
#include "app/DataSteps.h"
#include "app/KVTGeneral.h"
#include "app/KVTMenu.h"
#include "data/KVTIndex.h"
#include "data/UpgradeDatabase.h"
#include "platform/DataError.h"
#include "platform/Dialogs.h"
#include "platform/Seams.h"
#include "shared/SHARED_DebugLogModule.h"
#include "shared/SharedFormats.h"
#include "shared/SharedSubs.h"
#include "shared/sfrmWatchForms.h"
#include <QFile>
#include <cmath>

namespace KVTGeneral {

namespace {
using KVTGlobals::DataPath;

void Say(const QString &text) {
    Dialogs::MsgBox(text, Msg::OKOnly);
}

// Nothing to do: the word is kept so that old start-up keys keep working.
void NoEffect() {}

} // namespace

QString BuildText() {
    return QString("Build %1.%2.%3").arg(ProgramBuild[0]).arg(ProgramBuild[1]).arg(ProgramBuild[2]);
}

QString LoginText() {
    return "User =       \t" + KVTGlobals::DbUserName + "\r\n" + "Station =    \t" +
           KVTGlobals::StationId + "\r\n" + "Company =    \t" + KVTGlobals::OwnerCompanyCode +
           "\r\n";
}

QString PathsText() {
    return "The path for Data is " + SharedSubs::GetProgramSetting("DataPath") + "\r\r" +
           "The path for Import Files is " + SharedSubs::GetProgramSetting("ImportPath") + "\r\r" +
           "KVT's initial path is " + Seams::ProgramFolder() + "\r\r" +
           "KVT.INI and LinkedDB.kv3 are in " + Seams::SettingsFolder();
}

QString LastRestartText(qint64 upMilliseconds) {
    // Counted in 64 bits: a 32-bit count turns negative after 24.8 days up.
    // The uptime of this Linux workstation, not of a Windows restart.
    return "The workstation was last restarted " +
           QString::number(double(upMilliseconds) / 3600000.0, 'f', 1) + " hours ago.";
}

qint64 SystemUpMilliseconds() {
    QFile f("/proc/uptime");
    if (!f.open(QIODevice::ReadOnly))
        return Seams::TickCount();
    return qint64(SharedFormats::Val(QString::fromLatin1(f.readLine())) * 1000.0);
}

QString RunTimeErrorText(int32_t number) {
    switch (number) {
    case 3:
        return "Return without GoSub";
    case 5:
        return "Invalid procedure call or argument";
    case 6:
        return "Overflow";
    case 7:
        return "Out of memory";
    case 9:
        return "Subscript out of range";
    case 10:
        return "This array is fixed or temporarily locked";
    case 11:
        return "Division by zero";
    case 13:
        return "Type mismatch";
    case 28:
        return "Out of stack space";
    case 52:
        return "Bad file name or number";
    case 53:
        return "File not found";
    case 55:
        return "File already open";
    case 61:
        return "Disk full";
    case 70:
        return "Permission denied";
    case 75:
        return "Path/File access error";
    case 76:
        return "Path not found";
    case 91:
        return "Object variable or With block variable not set";
    case 94:
        return "Invalid use of Null";
    case ErrNo::TableExists:
        return "Table already exists.";
    case ErrNo::DuplicateKey:
        return "The changes you requested to the table were not successful because they would "
               "create duplicate values in the index, primary key, or relationship.";
    case ErrNo::FileNotFound:
        return "Couldn't find file.";
    case ErrNo::TableLocked:
        return "Couldn't update; currently locked by another user.";
    case ErrNo::ItemNotFound:
        return "Item not found in this collection.";
    default:
        return "Application-defined or object-defined error";
    }
}

namespace {

void TestCleanSql() {
    QString typed;
    do {
        typed = Dialogs::InputBox("Enter a messed up SQL breaking string..");
        QString cleaned = typed;
        SharedSubs::CleanLikeText(cleaned, false, false);
        Say("Ha - Turned your " + typed + " into " + cleaned);
    } while (typed.toLower() != "quit");
}

void MakeError() {
    // The error number is a Long: the typed value is rounded half to even.
    double v = std::nearbyint(SharedFormats::Val(Dialogs::InputBox("Describe What Error?")));
    // Raised and caught at once: only its description is shown. A number
    // that is no error number fails as an invalid argument.
    int32_t number = (v >= 1 && v <= 65535) ? int32_t(v) : 5;
    try {
        throw DataError(number, RunTimeErrorText(number));
    } catch (const DataError &e) {
        Say(e.Description);
    }
}

void SelectDataPathCommand() {
    SelectDataPath();
    Say("Data will be used from '" + DataPath + "'");
}

void SelectImportPathCommand() {
    SelectImportPath();
    Say("Data will be imported from '" + KVTGlobals::ImportPath + "'");
}

void ResetCounters() {
    DataSteps::ResetAllChgNums();
    Say("All Change Numbers and Serial Numbers reset to actual values from Primary Databases.");
}

std::vector<SpecialFunction> BuildTable() {
    auto set = [](bool &flag, bool value) { return [&flag, value] { flag = value; }; };
    auto backupSet = [](int n) { return DataPath + "LiveBac" + QString::number(n) + "/"; };
    std::vector<SpecialFunction> t = {
        // Windows and switches.
        {"SHOWBUILD", false, [] { Say(BuildText()); }},
        {"SHOWMSGLOG", false, DataSteps::ShowMessageLog},
        {"WATCHFORMS", false, [] { ShowOnce<sfrmWatchForms>(); }},
        {"DBWATCH", false, nullptr},               // DataWindows::Wire
        {"SHOWDATABASETESTBENCH", false, nullptr}, // DataWindows::Wire
        {"SHOWDBPROPERTIES", false, DataSteps::ShowDBEngineProperties},
        {"WSP", false, nullptr},          // web status window
        {"AUTOSTARTWSP", false, nullptr}, // AutoStartWsp = True, then the web status window
        {"ALLOWWSPHURRY", false, set(KVTGlobals::AllowWspHurry, true)},
        {"SHOWWSPHOLESSTATS", false, set(KVTGlobals::ShowWspHolesStats, true)},
        {"SHOWEXTERNALJOBS", false, nullptr}, // DispatchWindows::Wire
        {"LOGTOFILE", false, set(KVTGlobals::LogToFile, true)},
        {"SHORTCYCLE", true, set(KVTGlobals::ShortCycle, true)},
        {"DEBUGON", true, set(KVTGlobals::DebugMode, true)},
        {"DEBUGOFF", true, set(KVTGlobals::DebugMode, false)},
        {"LOCKLOGON", true, NoEffect},
        {"LOCKLOGOFF", true, NoEffect},
        {"SHOWDETAILEDTIME", true, NoEffect},
        {"SHOWLOCKING", true, NoEffect},
        {"SHOWLOCKS", true, NoEffect},
        {"SLOWLOCKON", true, NoEffect},
        {"SLOWLOCKOFF", true, NoEffect},
        {"TIMEON", true, NoEffect},
        {"TIMEOFF", true, NoEffect},
        {"USEMAIL", false, NoEffect},
        {"KILLMAIL", false, NoEffect},
        // Information.
        {"SHOWLOGIN", false, [] { Say(LoginText()); }},
        {"SHOWPATHS", false, [] { Say(PathsText()); }},
        {"SHOWPATH", false, [] { Say(PathsText()); }},
        {"READVERSION", false,
         [] { Say("Your databases are version '" + KVTIndex::GetDataVersion() + "'"); }},
        {"WRITEVERSION", false,
         [] {
             KVTIndex::SetDataVersion(KVTGlobals::ProgramVersion);
             Say("Version " + KVTGlobals::ProgramVersion + " written.");
         }},
        {"SHOWLASTRESTART", false, [] { Say(LastRestartText(SystemUpMilliseconds())); }},
        // Data files, backup sets and counters.
        {"VALIDATEDB", false, [] { DataSteps::ValidateDatabase(DataPath, true); }},
        {"VALIDATELIVEBAC1", false, [=] { DataSteps::ValidateDatabase(backupSet(1), true); }},
        {"VALIDATELIVEBAC2", false, [=] { DataSteps::ValidateDatabase(backupSet(2), true); }},
        {"REPAIRDB", false, [] { DataSteps::RepairDatabase(DataPath, QString(), true); }},
        {"REPAIRLIVEBAC1", false,
         [=] { DataSteps::RepairDatabase(backupSet(1), QString(), true); }},
        {"REPAIRLIVEBAC2", false,
         [=] { DataSteps::RepairDatabase(backupSet(2), QString(), true); }},
        {"INDEX", false, [] { CreateDBs::UpgradeDatabase(QString()); }},
        {"CREATEDATABASES", false, [] { DataSteps::CreateDatabases(0); }},
        {"CREATELIVEBAC1", false, [] { DataSteps::CreateDatabases(1); }},
        {"CREATELIVEBAC2", false, [] { DataSteps::CreateDatabases(2); }},
        {"CREATELINKEDDB", false,
         [] {
             DataSteps::CreateLinkedDB(QString());
             Say("Linked Database has been rebuilt.");
         }},
        {"DOLIVEBACS", false, nullptr}, // DataWindows::Wire
        {"DOLIVEBAC", false, nullptr},  // DataWindows::Wire
        {"DLB", false, nullptr},        // DataWindows::Wire
        {"REBUILDCHGNUMS", false,
         [] {
             DataSteps::RebuildChgNums();
             Say("Change Numbers and Serial Numbers database rebuilt.");
         }},
        {"RESETCHANGENUMS", false, ResetCounters},
        {"RESETCHGNUMS", false, ResetCounters},
        {"RESETSERIALNUMS", false, ResetCounters},
        {"RESETSERIALS", false, ResetCounters},
        {"CLEANCHGNUMS", false, nullptr}, // DataWindows::Wire
        {"SELECTDATAPATH", false, SelectDataPathCommand},
        {"SDP", false, SelectDataPathCommand},
        {"SELECTIMPORTPATH", false, SelectImportPathCommand},
        // Imports of the previous version's files and accounting repairs.
        {"IMPORTALL", false, nullptr},
        {"IMPORTJOBS", false, nullptr},
        {"IMPORTSCHEDULEDJOBS", false, nullptr},
        {"IMPORTDESTINATIONS", false, nullptr},
        {"IMPORTCLIENTS", false, nullptr},
        {"IMPORTDRIVERS", false, nullptr},
        {"IMPORTDEFAULTS", false, nullptr},
        {"IMPORTINVOICES", false, nullptr},
        {"IMPORTLICENSES", false, nullptr},
        {"IMPORTPRICES", false, nullptr},
        {"FILLPRIORITYTABLE", false, nullptr},
        {"FIXZEROINVOICES", false, nullptr},
        {"KILLINVOICE", false, nullptr},
        {"KILLINVOICES", false, nullptr},
        {"ERASEINVOICE", false, nullptr},
        {"ERASEINVOICES", false, nullptr},
        // Tests.
        {"TESTCLEANSQL", false, TestCleanSql},
        {"MAKEERROR", false, MakeError},
    };
    return t;
}
} // namespace

std::vector<SpecialFunction> &SpecialFunctions() {
    static std::vector<SpecialFunction> table = BuildTable();
    return table;
}

void ImportAllCommand(const std::function<void()> &importAll) {
    if (KVTGlobals::ImportPath.isEmpty())
        SelectImportPath();
    if (KVTGlobals::ImportPath.isEmpty()) {
        Say("Import Path was not defined.  Cancelling request.");
        return;
    }
    importAll();
}

} // namespace KVTGeneral
