/*
 * Stands between the application shell and the data layer: many operations hand straight on, while
 * a few add the shell's part. InitDataLayer gives the data layer its message log, wait window and
 * conversion step, so it belongs before the operations that use them. CheckDataFolderAccess fills
 * KVTGlobals::DataNotWritable, and RefuseDataEdit later answers from that list, so the list has to
 * be renewed whenever the data folder or its files change.
 */
#include "app/DataSteps.h"
#include "conversion/DBConvert33a.h"
#include "data/CreateDBs.h"
#include "data/DBStructure.h"
#include "data/KVTIndex.h"
#include "data/MSAccessLayerKVT.h"
#include "data/MSAccessLayerShared.h"
#include "shared/FormUtilsShared.h"
#include "shared/SharedVars.h"
#include "platform/Dialogs.h"
#include "platform/Seams.h"
#include <QFileInfo>
#include "shared/frmMessageLog.h"

namespace DataSteps {

namespace {
// The shell's wait window in the form the data layer takes it.
void WaitWindow(int action, const QString &text, bool &cont) {
    // The narrowed copy ends here; cont goes through by reference and can carry an answer back to
    // the data layer.
    int16_t a = int16_t(action);
    FormUtilsShared::WaitWindow(a, text, cont);
}
} // namespace

void ShowMessageLog() {
    frmMessageLog::ShowWindow();
}

void InitDataLayer() {
    DBDefinition::SetShowMessageLog(ShowMessageLog);
    MSAccessLayerShared::InitDataLayer();
    MSAccessLayerKVT::SetWaitWindow(WaitWindow);
    KVTIndex::SetWaitWindow([](int action, const QString &text) {
        // KVTIndex's form of the call has no answer, so whatever the wait window puts into cont is
        // dropped.
        bool cont = true;
        WaitWindow(action, text, cont);
    });
    // The upgrade's 3.3a step is the conversion module's; the data layer
    // cannot reach it by itself.
    KVTIndex::SetConvertTo33a(DBConvert33a::UpdateDatabaseTo33a);
}
void CheckDataFolderAccess(bool tell) {
    // The list is renewed on each call; tell decides just whether a box may follow.
    KVTGlobals::DataNotWritable = MSAccessLayerKVT::UnwritableDataFiles(KVTGlobals::DataPath);
    if (!tell)
        return;
    QStringList refused;
    for (const QString &path : KVTGlobals::DataNotWritable)
        if (QFileInfo::exists(path))
            refused << path;
    if (refused.isEmpty())
        return;
    Dialogs::MsgBox("This user (" + Seams::UserName() +
                        ") may read but not write these parts of the data folder:\r\n\r\n" +
                        refused.join("\r\n") +
                        "\r\n\r\nData can be looked at, but nothing can be saved, and the "
                        "windows that change data stay closed. Ask your system supervisor for "
                        "write access, then start KVT again.",
                    Msg::Exclamation | Msg::OKOnly, "Data Folder Cannot Be Written");
}

// Works from the last CheckDataFolderAccess and does not test for write access again; whether a
// file exists is looked up afresh. An empty list lets the caller go on without a box.
bool RefuseDataEdit() {
    if (KVTGlobals::DataNotWritable.isEmpty())
        return false;
    // Files that are simply not there are no matter of access rights: the
    // user is told how to create them or where to find them.
    QStringList missing;
    for (const QString &path : std::as_const(KVTGlobals::DataNotWritable))
        if (!QFileInfo::exists(path))
            missing << path;
    // This box comes up when every entry is missing. With two entries of which one is missing, 1
    // is not 2, and the access box below names both.
    if (missing.size() == KVTGlobals::DataNotWritable.size()) {
        Dialogs::MsgBox("The data files do not exist:\r\n\r\n" + missing.join("\r\n") +
                            "\r\n\r\nTo create new empty data files, use Special Functions "
                            "CREATEDATABASES, or start KVT again and answer Yes when it offers to "
                            "create them. To use data files kept in another folder, choose that "
                            "folder with Special Functions SDP.",
                        Msg::Exclamation | Msg::OKOnly, "Data Files Do Not Exist");
        return true;
    }
    Dialogs::MsgBox("The data cannot be changed from this workstation: these cannot be "
                    "written:\r\n\r\n" +
                        KVTGlobals::DataNotWritable.join("\r\n") +
                        "\r\n\r\nChoose another data folder with Special Functions SDP, or "
                        "ask your system supervisor for write access.",
                    Msg::Exclamation | Msg::OKOnly, "Data Folder Cannot Be Written");
    return true;
}

void CreateWorkspaces() {
    MSAccessLayerKVT::CreateWorkspaces();
}
void CloseAllDatabases() {
    MSAccessLayerShared::CloseAllDatabases();
}
// Without the new check after set 0, RefuseDataEdit would go on refusing because of files that
// were missing before.
void CreateDatabases(int16_t which) {
    CreateDBs::CreateDatabases(which, WaitWindow);
    // The windows that change data open once the new files are there.
    if (which == 0)
        CheckDataFolderAccess(false);
}
void CreateLinkedDB(const QString &version) {
    CreateDBs::CreateLinkedDB(version);
}
void ValidateDatabase(const QString &path, bool showAlways) {
    DBDefinition::ValidateDatabase(path, showAlways);
}
void RepairDatabase(const QString &path, const QString &version, bool showReport) {
    DBDefinition::RepairDatabase(path, version, showReport);
}
void ResetAllChgNums() {
    MSAccessLayerKVT::ResetAllChgNums();
}
void RebuildChgNums() {
    MSAccessLayerKVT::RebuildChgNums();
}
void ShowDBEngineProperties() {
    MSAccessLayerShared::ShowDBEngineProperties();
}

// The upgrade relies on the 3.3a step set in InitDataLayer, so that must have run before.
void CheckDataVersion() {
    KVTIndex::CheckDataVersion(KVTGlobals::ProgramVersion);
}

} // namespace DataSteps
