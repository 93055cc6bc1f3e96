#pragma once
// Sets the launcher's hooks (StartEdit.h) to the master-data editors: the
// client, driver and sales-item editors, the driver editor's rate call-backs
// and the job default sales items. A call-back that reaches an editor the
// person has closed is ignored; one held while the editor's own step waited,
// which closed the editor, is told. An editor whose row could not be read (a
// data file held elsewhere, the wait given up) says which step was not done.
namespace StartEdit {
void WireEditors();
} // namespace StartEdit
