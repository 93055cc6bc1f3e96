#include "app/ReportWindows.h"
#include "accounting/SelClientChecksReport.h"
#include "accounting/SelDriversReport.h"
#include "accounting/SelRecReport.h"
#include "app/KVTMenu.h"
#include "masterdata/StartEdit.h"

namespace ReportWindows {

void Wire(KVTMenu &menu) {
    // The driver search (caller code 9) writes into the driver selection;
    // every other code keeps the route set before.
    auto clients = StartEdit::ReportSelector;
    StartEdit::ReportSelector = [clients](int16_t callerCode) {
        if (callerCode == 9)
            return SelDriversReport::SelectorBoxes();
        return clients ? clients(callerCode) : StartEdit::ReportSelectorBoxes();
    };
    menu.WireMenuEntry(30, 150, &SelDriversReport::ShowWindow);
    menu.WireMenuEntry(30, 170, &SelClientChecksReport::ShowWindow);
    // The client report window, by report kind.
    menu.WireMenuEntry(30, 120, [] { SelRecReport::StartClientReportSelection(1); });
    menu.WireMenuEntry(30, 110, [] { SelRecReport::StartClientReportSelection(2); });
    menu.WireMenuEntry(20, 100, [] { SelRecReport::StartClientReportSelection(3); });
    menu.WireMenuEntry(30, 115, [] { SelRecReport::StartClientReportSelection(4); });
}

} // namespace ReportWindows
