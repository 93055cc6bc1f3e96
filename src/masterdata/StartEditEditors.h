#pragma once
// Sets the launcher's hooks (StartEdit.h) to the master-data editors: the
// client, driver and sales-item editors, the driver editor's rate call-backs
// and the job default sales items. A call-back that reaches an editor closed
// in the meantime is ignored. An editor whose row could not be read (a data
// file held elsewhere, the wait given up) says which step was not done.
namespace StartEdit {
void WireEditors();
} // namespace StartEdit
