#pragma once
// Sets the launcher's hooks (StartEdit.h) to the master-data editors: the
// client, driver and sales-item editors, the driver editor's rate call-backs
// and the job default sales items. A call-back that reaches an editor closed
// in the meantime is ignored.
namespace StartEdit {
void WireEditors();
} // namespace StartEdit
