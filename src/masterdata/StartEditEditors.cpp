#include "masterdata/StartEditEditors.h"
#include "masterdata/StartEdit.h"
#include "masterdata/frmEditClient.h"
#include "masterdata/frmEditDriver.h"
#include "masterdata/frmEditPriceDefaults.h"
#include "masterdata/frmEditSalesItem.h"
#include "platform/DataError.h"
#include "platform/WindowSteps.h"
#include "shared/GivenUpStep.h"
#include "shared/MousePointer.h"

namespace StartEdit {

namespace {
// One step at a time: another window's step that would open an editor on
// another record, or call into it, while the editor's own step waits (its
// save, its load) would change what that step writes or shows. It runs
// once that step has returned, as a step of its own. True when held.
bool HeldForEditor(QObject *Editor, std::function<void()> Again) {
    return GivenUpStep::OpensAfterWaitingStep(Editor, std::move(Again));
}

// Calls into Window, an open editor (another window's call-back), as a
// step of the editor's own; nothing when no editor is open.
template <class Window, class Call>
void CallInto(Window *Editor, std::function<void()> Again, const Call &Into) {
    if (!Editor || HeldForEditor(Editor, std::move(Again)))
        return;
    WindowSteps::Running step(Editor);
    Into(Editor);
}

// Opens Editor (the one instance, made when there is none) by Launch, as a
// step of the editor's own: while its read waits, the editor is taken, and
// another opening waits for it. A read given up (a held file) leaves the
// editor as it was and is told as the step not done, with the pointer as it
// was before: an editor shows the hourglass from its read until the row is
// shown. New rows read nothing that waits and open at once.
template <class Editor>
void Open(const QString &Step, const std::function<void(Editor *)> &Launch) {
    const bool idle = MousePointer::CurrentPointer() == 0;
    Editor *editor = Editor::Instance();
    try {
        WindowSteps::Running step(editor);
        Launch(editor);
    } catch (const DataError &e) {
        if (idle)
            MousePointer::ResetBusyCursor();
        GivenUpStep::TellNotDone(Step, e);
    }
}
} // namespace

void WireEditors() {
    EditClient = [](int32_t Serial, int16_t FromWhere) {
        if (HeldForEditor(frmEditClient::Current(), [=] { EditClient(Serial, FromWhere); }))
            return;
        Open<frmEditClient>("Open Client", [&](auto *w) { w->Launch(Serial, FromWhere); });
    };
    NewClient = [](int16_t FromWhere, const QString &FirmName) {
        if (HeldForEditor(frmEditClient::Current(), [=] { NewClient(FromWhere, FirmName); }))
            return;
        frmEditClient::Instance()->LaunchNew(FromWhere, FirmName);
    };
    EditDriver = [](int32_t Serial) {
        if (HeldForEditor(frmEditDriver::Current(), [=] { EditDriver(Serial); }))
            return;
        Open<frmEditDriver>("Open Driver", [&](auto *w) { w->Launch(Serial); });
    };
    NewDriver = [](const QString &Name) {
        if (HeldForEditor(frmEditDriver::Current(), [=] { NewDriver(Name); }))
            return;
        Open<frmEditDriver>("Add Driver", [&](auto *w) { w->LaunchNew(Name); });
    };
    DriverAddSalesItem = [](int32_t SalesItemNumber, int16_t RateType, Currency Rate) {
        CallInto(
            frmEditDriver::Current(), [=] { DriverAddSalesItem(SalesItemNumber, RateType, Rate); },
            [&](frmEditDriver *driver) { driver->AddSalesItem(SalesItemNumber, RateType, Rate); });
    };
    DriverCopyRateTable = [](int32_t FromDriverSerial) {
        CallInto(
            frmEditDriver::Current(), [=] { DriverCopyRateTable(FromDriverSerial); },
            [&](frmEditDriver *driver) { driver->CopyDriverRateTable(FromDriverSerial); });
    };
    EditSalesItem = [](int32_t Serial, int16_t FromWhere) {
        if (HeldForEditor(frmEditSalesItem::Current(), [=] { EditSalesItem(Serial, FromWhere); }))
            return;
        Open<frmEditSalesItem>("Open Sales Item", [&](auto *w) { w->Launch(Serial, FromWhere); });
    };
    NewSalesItem = [](bool IsCredit, int16_t FromWhere, const QString &Name,
                      const QString &Description) {
        if (HeldForEditor(frmEditSalesItem::Current(),
                          [=] { NewSalesItem(IsCredit, FromWhere, Name, Description); }))
            return;
        frmEditSalesItem::Instance()->LaunchNew(IsCredit, FromWhere, Name, Description);
    };
    PriceDefaultsAddSalesItem = [](const QString &Name, const QString &Description,
                                   int32_t Serial) {
        CallInto(
            frmEditPriceDefaults::Current(),
            [=] { PriceDefaultsAddSalesItem(Name, Description, Serial); },
            [&](frmEditPriceDefaults *defaults) {
                defaults->AddSalesItem(Name, Description, Serial);
            });
    };
}

} // namespace StartEdit
