/*
 * Connects the main shell and the web status windows by filling in function hooks in both
 * directions, then adds a menu entry and two special-function words that open the main web status
 * window.
 */
#include "app/WebStatusWindows.h"
#include "app/AppVars.h"
#include "app/KVTGeneral.h"
#include "app/KVTMenu.h"
#include "app/KVTTargets.h"
#include "webstatus/WSPShell.h"
#include "webstatus/frmWSPMain.h"
#include "webstatus/frmWSPStatus.h"

namespace WebStatusWindows {

void Wire(KVTMenu &menu) {
    // These lambdas read the globals at each call, so a value that changes after Wire has run is
    // still seen.
    WSPShell::OwnerCompanyCode = [] { return KVTGlobals::OwnerCompanyCode; };
    WSPShell::AllowWspHurry = [] { return KVTGlobals::AllowWspHurry; };
    WSPShell::AutoStartWsp = [] { return KVTGlobals::AutoStartWsp; };
    WSPShell::ShowWspHolesStats = [] { return KVTGlobals::ShowWspHolesStats; };
    WSPShell::SuppressWspAlerts = [] { KVTGlobals::WspAlertSuppressed = true; };

    KVTTargets::IsWspUpdateRunning = &frmWSPMain::UpdateRunning;
    KVTTargets::BringWspToFront = &frmWSPMain::BringToFront;
    KVTTargets::ShowWspStatusAlert = &frmWSPStatus::ShowAlert;

    menu.WireMenuEntry(50, 50, &frmWSPMain::ShowWindow);
    KVTGeneral::WireSpecialFunction("WSP", &frmWSPMain::ShowWindow);
    KVTGeneral::WireSpecialFunction("AUTOSTARTWSP", [] {
        // Set before the window is shown, so the AutoStartWsp hook already answers true while it
        // opens.
        KVTGlobals::AutoStartWsp = true;
        frmWSPMain::ShowWindow();
    });
}

} // namespace WebStatusWindows
