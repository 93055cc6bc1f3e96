#include "masterdata/StartEditEditors.h"
#include "masterdata/StartEdit.h"
#include "masterdata/frmEditClient.h"
#include "masterdata/frmEditDriver.h"
#include "masterdata/frmEditPriceDefaults.h"
#include "masterdata/frmEditSalesItem.h"

namespace StartEdit {

void WireEditors() {
    EditClient = [](int32_t Serial, int16_t FromWhere) {
        frmEditClient::Instance()->Launch(Serial, FromWhere);
    };
    NewClient = [](int16_t FromWhere, const QString &FirmName) {
        frmEditClient::Instance()->LaunchNew(FromWhere, FirmName);
    };
    EditDriver = [](int32_t Serial) { frmEditDriver::Instance()->Launch(Serial); };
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
        frmEditSalesItem::Instance()->Launch(Serial, FromWhere);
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
