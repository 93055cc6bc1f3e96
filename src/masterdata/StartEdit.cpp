#include "masterdata/StartEdit.h"
#include "masterdata/GetAny.h"

namespace StartEdit {

void StartFind(int16_t TableNum, int16_t FromWhere, int32_t WhichOne) {
    GetAny *window = GetAny::Instance(true);
    window->SetRequest({TableNum, FromWhere, WhichOne});
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace StartEdit
