#pragma once
// The launcher of the master-data windows. The search window routes a chosen
// row to the editor of its table, or hands it to the window that asked; the
// editors live in their own modules of this library and set these hooks
// when the program starts (StartEdit::WireEditors), and tests set them to
// record the calls. A route whose hook is empty does nothing.
#include "platform/Currency.h"
#include <QString>
#include <cstdint>
#include <functional>

namespace StartEdit {

// frmEditClient.Launch (Serial, FromWhere) and .LaunchNew (FromWhere, firm name).
inline std::function<void(int32_t Serial, int16_t FromWhere)> EditClient;
inline std::function<void(int16_t FromWhere, const QString &FirmName)> NewClient;

// frmEditDriver.Launch (Serial) and .LaunchNew (name); the open driver
// editor's AddSalesItem (Serial, RateType, Rate) and CopyDriverRateTable
// (Serial of the driver to copy from).
inline std::function<void(int32_t Serial)> EditDriver;
inline std::function<void(const QString &Name)> NewDriver;
inline std::function<void(int32_t SalesItemNumber, int16_t RateType, Currency Rate)> DriverAddSalesItem;
inline std::function<void(int32_t FromDriverSerial)> DriverCopyRateTable;

// frmEditSalesItem.Launch (Serial, FromWhere) and .LaunchNew (IsCredit,
// FromWhere, name, description).
inline std::function<void(int32_t Serial, int16_t FromWhere)> EditSalesItem;
inline std::function<void(bool IsCredit, int16_t FromWhere, const QString &Name, const QString &Description)>
    NewSalesItem;

// The open frmEditPriceDefaults window's AddSalesItem (name, description, Serial).
inline std::function<void(const QString &Name, const QString &Description, int32_t Serial)>
    PriceDefaultsAddSalesItem;

// LookupList.StartLookup (table number, Serial): the job list of the lookups
// by client, driver or destination.
inline std::function<void(int16_t TableNum, int32_t Serial)> StartLookup;

// The report selectors that ask the search for a client or driver
// (FindFromWhere 8, 9, 10, 13 and 14) are not called back: the search writes
// the chosen name, and for the first box the serial number, straight into
// their boxes. An open selector answers for its code with the writers of its
// first name box, the hidden number label of the first choice and its last
// name box; a code without an open selector gives empty writers.
struct ReportSelectorBoxes {
    std::function<void(const QString &Text)> SetFirstName;
    std::function<void(const QString &Text)> SetFirstNumber;
    std::function<void(const QString &Text)> SetLastName;
};
inline std::function<ReportSelectorBoxes(int16_t FromWhere)> ReportSelector;

// Opens the search window for a table (103 destinations, 105 clients, 106
// drivers, 120 sales or credit items) for the caller FromWhere, and returns
// at once; the chosen row reaches the caller by the FindFromWhere route. An
// open search window is re-targeted, keeping its boxes and list.
void StartFind(int16_t TableNum, int16_t FromWhere, int32_t WhichOne);

} // namespace StartEdit
