// The stop commands, the stop menu, the stops grid's edit and focus events
// and Show Map: placeholders until those parts of the editor are written.
// Each does nothing.
#include "jobs/EditJob.h"

void EditJob::cmdAddStop_Click() {}
void EditJob::cmdRemoveStop_Click() {}
void EditJob::cmdReselectStop_Click() {}
void EditJob::cmdEditStop_Click() {}
void EditJob::cmdMakeRoundTrip_Click() {}
void EditJob::cmdArrivedNow_Click() {}
void EditJob::cmdShowStopMap_Click() {}
void EditJob::cmdCleanUpStop_Click() {}
void EditJob::cmdMoveStopUp_Click() {}
void EditJob::cmdMoveStopDown_Click() {}
void EditJob::mStop_Click(int) {}
void EditJob::lblStopFullAddress_Click() {}
void EditJob::ShowStopPopupMenu(QWidget *) {}
void EditJob::RemoveStop(int) {}
void EditJob::UpdateStopCmdButtons() {}
void EditJob::vsfgStops_BeforeEdit(int, int, bool *) {}
void EditJob::vsfgStops_AfterEdit(int, int) {}
void EditJob::vsfgStops_KeyDown(int *, int) {}
void EditJob::vsfgStops_RowColChange() {}
void EditJob::vsfgStops_AfterSelChange() {}
void EditJob::vsfgStops_AfterRowColChange() {}
void EditJob::vsfgStops_GotFocus() {}
void EditJob::vsfgStops_LostFocus() {}
void EditJob::vsfgStops_MouseDown(int, int, int, int) {}
