/*
 * Wires the live backup window, the database diagnostics and the change-number clean-up to a menu
 * entry and command words. The clean-up drives the wait window through four callbacks, so the data
 * layer does not need to know that window.
 */
#include "app/DataWindows.h"
#include "app/DBWatch.h"
#include "app/KVTGeneral.h"
#include "app/KVTMenu.h"
#include "app/frmDatabaseTestBench.h"
#include "app/sfrmLiveBac.h"
#include "data/CleanChgNums.h"
#include "data/DataGlobals.h"
#include "shared/SHARED_DebugLogModule.h"
#include "shared/frmWinWait.h"

namespace DataWindows {

void Wire(KVTMenu &menu) {
    menu.WireMenuEntry(50, 40, &sfrmLiveBac::ShowWindow);
    for (const char *word : {"DOLIVEBACS", "DOLIVEBAC", "DLB"})
        KVTGeneral::WireSpecialFunction(word, &sfrmLiveBac::ShowWindow);
    KVTGeneral::WireSpecialFunction("DBWATCH", &DBWatch::ShowWindow);
    KVTGeneral::WireSpecialFunction("SHOWDATABASETESTBENCH", &frmDatabaseTestBench::ShowWindow);
    KVTGeneral::WireSpecialFunction("CLEANCHGNUMS", &CleanChangeNumbers);
}

void CleanChangeNumbers() {
    SHARED_DebugLogModule::ShowAndLogMessage("Clean Change Numbers Started");
    SchemaDefinition def;
    DBDefinition::BuildSchemaDefinition(def);
    // The wait window releases itself when done, so it is looked up afresh.
    DBStructure::CleanupWait wait;
    wait.Begin = [](const QString &op, bool canCancel, bool canRetry) {
        frmWinWait::Instance()->Begin(op, canCancel, canRetry);
    };
    wait.UpdateStatus = [](const QString &status) { frmWinWait::Instance()->UpdateStatus(status); };
    // Without an open wait window the answer is no, and none is looked up just to ask.
    wait.CancelRequested = [] {
        return frmWinWait::IsLoaded() && frmWinWait::Instance()->CancelRequested();
    };
    wait.Done = [] {
        if (frmWinWait::IsLoaded())
            frmWinWait::Instance()->done();
    };
    // A failure thrown from here skips the closing message, so the log then holds a Started line
    // without its Done.
    DBStructure::CleanupChangeNumbers(def, KVTGlobals::DataPath, wait);
    SHARED_DebugLogModule::ShowAndLogMessage("Clean Change Numbers Done");
}

} // namespace DataWindows
