/*
 * Starts the program in a fixed order: data layer, entry defaults, main window, wiring, form load,
 * and only then showing the window and starting its timer. Main runs the steps before the show
 * inside one try block and keeps StartUp::CurrentStep naming the stage reached. WireLaterTargets
 * lets each module attach its windows to the menu and connects the date-range picker to the shell.
 */
#include "app/MainOne.h"
#include "app/AppVars.h"
#include "app/DataSteps.h"
#include "app/DataWindows.h"
#include "app/DispatchWindows.h"
#include "app/ImportWords.h"
#include "app/InvoiceWindows.h"
#include "app/JobWindows.h"
#include "app/KVTGeneral.h"
#include "app/KVTMenu.h"
#include "app/LookupWindows.h"
#include "app/MasterDataEditorWindows.h"
#include "app/MasterDataSearchWindows.h"
#include "app/PaymentWindows.h"
#include "app/PriceWindows.h"
#include "app/ReportWindows.h"
#include "app/StartUp.h"
#include "app/WebStatusWindows.h"
#include "data/HeldFile.h"
#include "platform/DataError.h"
#include "platform/Dialogs.h"
#include "platform/GuardedApplication.h"
#include "shared/BoundGrid.h"
#include "shared/HeldFileWait.h"
#include "shared/SHARED_DateUtilities.h"
#include "shared/frmWinWait.h"
#include "shared/sfrmPickDates.h"
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace MainOne {

// ReportWindows wraps whatever StartEdit::ReportSelector holds when it is wired, so it must come
// after InvoiceWindows. The search entries are wired before the editor and lookup hooks they test,
// and the later Wire calls refresh the menu to enable them.
void WireLaterTargets(KVTMenu &menu) {
    DataWindows::Wire(menu);
    JobWindows::Wire(menu);
    DispatchWindows::Wire(menu);
    PaymentWindows::Wire(menu);
    PriceWindows::Wire(menu);
    MasterDataSearchWindows::Wire(menu);
    MasterDataEditorWindows::Wire(menu);
    WebStatusWindows::Wire(menu);
    LookupWindows::Wire(menu);
    InvoiceWindows::Wire(menu);
    ReportWindows::Wire(menu);
    ImportWords::Wire();
    sfrmPickDates::SetAcceptHandler([](sfrmPickDates *picker) {
        try {
            KVTGeneral::AfterPickDates(picker->HoldWhichReport->text(),
                                       SHARED_DateUtilities::DateFromBox(picker->Text1[0]),
                                       SHARED_DateUtilities::DateFromBox(picker->Text1[1]));
        } catch (const DataError &e) {
            // Handled inside the callback, so the picker is closed below whether or not the
            // command failed.
            KVTGeneral::ReportCommandError("All Jobs for Date Range", e);
        }
        picker->close();
    });
}

KVTMenu *Main() {
    KVTMenu *menu = nullptr;
    // A data error here (a settings file that cannot be read, or a new
    // station number that cannot be stored) ends the program with a box
    // naming the step, as the start-up timer does for its own steps.
    try {
        StartUp::CurrentStep = "MSAccessLayerShared.InitDataLayer";
        DataSteps::InitDataLayer();
        // This name stays set through the entry defaults, the window's construction and the
        // wiring; the next is set just before Form_Load.
        StartUp::CurrentStep = "MSAccessLayerKVT.CreateWorkspaces";
        DataSteps::CreateWorkspaces();
        StartUp::SetEntryDefaults();

        menu = new KVTMenu;
        KVTGlobals::MainForm = menu;
        // The enabler looks up MainForm at each call instead of capturing menu, so it does nothing
        // while MainForm is null.
        frmWinWait::SetMainWindowEnabler([](bool enabled) {
            if (KVTGlobals::MainForm)
                KVTGlobals::MainForm->setEnabled(enabled);
        });
        FormUtilsShared::ShowHeldFileWaitsEverywhere();
        // A held file is told plainly, naming it, even where its error got
        // past every window.
        GuardedApplication::SetPlainWords([](const DataError &e) {
            return HeldFile::NamesFile(e) ? BoundGrid::DataErrorText(e) : QString();
        });
        WireLaterTargets(*menu);
        StartUp::CurrentStep = "KVTMenu.Form_Load";
        menu->Form_Load();
    } catch (const DataError &e) {
        // Still null when a data step failed before the window was created; deleting null is
        // harmless.
        delete menu;
        StartUp::EndOnError(e);
    }
    StartUp::CurrentStep.clear();
    menu->show();
    menu->Timer1->start();
    return menu;
}

} // namespace MainOne
