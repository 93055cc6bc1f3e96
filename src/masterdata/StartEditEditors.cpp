#include "masterdata/StartEditEditors.h"
#include "masterdata/StartEdit.h"
#include "masterdata/frmEditClient.h"
#include "masterdata/frmEditDriver.h"
#include "masterdata/frmEditPriceDefaults.h"
#include "masterdata/frmEditSalesItem.h"
#include "platform/DataError.h"
#include "shared/GivenUpStep.h"
#include "shared/MousePointer.h"

namespace StartEdit {

namespace {
// Opens an editor on a stored row. A read given up (a held file) leaves the
// editor as it was and is told as the step not done, with the pointer as
// it was before: an editor shows the hourglass from its read until the row
// is shown.
void Open(const QString &Step, const std::function<void()> &Launch) {
    const bool idle = MousePointer::CurrentPointer() == 0;
    try {
        Launch();
    } catch (const DataError &e) {
        if (idle)
            MousePointer::ResetBusyCursor();
        GivenUpStep::TellNotDone(Step, e);
    }
}
} // namespace

void WireEditors() {
    EditClient = [](int32_t Serial, int16_t FromWhere) {
        Open("Open Client", [&] { frmEditClient::Instance()->Launch(Serial, FromWhere); });
    };
    NewClient = [](int16_t FromWhere, const QString &FirmName) {
        frmEditClient::Instance()->LaunchNew(FromWhere, FirmName);
    };
    EditDriver = [](int32_t Serial) {
        Open("Open Driver", [&] { frmEditDriver::Instance()->Launch(Serial); });
    };
    NewDriver = [](const QString &Name) { frmEditDriver::Instance()->LaunchNew(Name); };
    DriverAddSalesItem = [](int32_t SalesItemNumber, int16_t RateType, Currency Rate) {
        if (frmEditDriver *driver = frmEditDriver::Current())
            driver->AddSalesItem(SalesItemNumber, RateType, Rate);
    };
    DriverCopyRateTable = [](int32_t FromDriverSerial) {
        if (frmEditDriver *driver = frmEditDriver::Current())
            driver->CopyDriverRateTable(FromDriverSerial);
    };
    EditSalesItem = [](int32_t Serial, int16_t FromWhere) {
        Open("Open Sales Item", [&] { frmEditSalesItem::Instance()->Launch(Serial, FromWhere); });
    };
    NewSalesItem = [](bool IsCredit, int16_t FromWhere, const QString &Name,
                      const QString &Description) {
        frmEditSalesItem::Instance()->LaunchNew(IsCredit, FromWhere, Name, Description);
    };
    PriceDefaultsAddSalesItem = [](const QString &Name, const QString &Description,
                                   int32_t Serial) {
        if (frmEditPriceDefaults *defaults = frmEditPriceDefaults::Current())
            defaults->AddSalesItem(Name, Description, Serial);
    };
}

} // namespace StartEdit
