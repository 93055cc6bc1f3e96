#include "app/MasterDataEditorWindows.h"
#include "app/KVTMenu.h"
#include "masterdata/StartEditEditors.h"
#include "masterdata/frmEditPriceDefaults.h"
#include "masterdata/frmEditTaxDefaults.h"

namespace MasterDataEditorWindows {

void Wire(KVTMenu &menu) {
    StartEdit::WireEditors();
    // The Setup search entries wait for the editors' hooks set just now.
    menu.RefreshMenuEntries();
    menu.WireMenuEntry(40, 115, &frmEditTaxDefaults::ShowWindow);
    menu.WireMenuEntry(40, 120, &frmEditPriceDefaults::ShowWindow);
}

} // namespace MasterDataEditorWindows
