/*
 * Points nine StartEdit hooks at static functions of the editors, so that a caller of a hook needs
 * no editor header. A second call assigns the same targets again. StartLookup and ReportSelector
 * are not set here.
 */
#include "masterdata/StartEditEditors.h"
#include "masterdata/StartEdit.h"
#include "masterdata/frmEditClient.h"
#include "masterdata/frmEditDriver.h"
#include "masterdata/frmEditPriceDefaults.h"
#include "masterdata/frmEditSalesItem.h"

namespace StartEdit {

// Each hook is the editor's own operation, which asks the editor's door.
void WireEditors() {
    EditClient = &frmEditClient::Edit;
    NewClient = &frmEditClient::New;
    EditDriver = &frmEditDriver::Edit;
    NewDriver = &frmEditDriver::New;
    DriverAddSalesItem = &frmEditDriver::AddSalesItemToOpen;
    DriverCopyRateTable = &frmEditDriver::CopyRateTableToOpen;
    EditSalesItem = &frmEditSalesItem::Edit;
    NewSalesItem = &frmEditSalesItem::New;
    PriceDefaultsAddSalesItem = &frmEditPriceDefaults::AddSalesItemToOpen;
}

} // namespace StartEdit
