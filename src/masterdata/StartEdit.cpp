#include "masterdata/StartEdit.h"
#include "masterdata/GetAny.h"
#include "shared/GivenUpStep.h"

namespace StartEdit {

void StartFind(int16_t TableNum, int16_t FromWhere, int32_t WhichOne) {
    // One step at a time: an open search whose own step waits (its list's
    // read, a pick handed on) is re-targeted once that step has returned.
    if (GivenUpStep::OpensAfterWaitingStep(GetAny::Instance(false),
                                           [=] { StartFind(TableNum, FromWhere, WhichOne); }))
        return;
    GetAny *window = GetAny::Instance(true);
    window->SetRequest({TableNum, FromWhere, WhichOne});
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace StartEdit
