/*
 * Hands a search request on to GetAny::Find as one braced argument.
 */
#include "masterdata/StartEdit.h"
#include "masterdata/GetAny.h"

namespace StartEdit {

void StartFind(int16_t TableNum, int16_t FromWhere, int32_t WhichOne) {
    GetAny::Find({TableNum, FromWhere, WhichOne});
}

} // namespace StartEdit
