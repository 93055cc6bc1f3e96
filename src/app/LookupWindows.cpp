/*
 * Points the search launcher's and the shell's lookup hooks at LookupList, then has the menu
 * re-read its entries, because their ready checks test whether these hooks are set.
 */
#include "app/LookupWindows.h"
#include "app/KVTMenu.h"
#include "app/KVTTargets.h"
#include "masterdata/LookupList.h"
#include "masterdata/StartEdit.h"

namespace LookupWindows {

void Wire(KVTMenu &menu) {
    StartEdit::StartLookup = &LookupList::StartLookup;
    KVTTargets::StartLookupByClientRefrence = &LookupList::StartLookupByClientRefrence;
    KVTTargets::StartLookupByDateReleased = [](double &StartDate, double &EndDate) {
        LookupList::StartLookupByDateReleased(StartDate, EndDate);
    };
    menu.RefreshMenuEntries();
}

} // namespace LookupWindows
