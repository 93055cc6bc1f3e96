// The hooks by which master-data windows reach the open job editor, and
// those by which the editor opens the search and the one-pair pricing.
#include "jobs/EditJob.h"
#include "jobs/EditJobCalls.h"
#include "masterdata/EditJobLink.h"
#include "masterdata/PriceOnePair.h"
#include "masterdata/StartEdit.h"

namespace EditJobWiring {

void Wire() {
    EditJobLink::LoadEditJob = [](int32_t serial, int16_t fromWhere, int16_t mode) {
        EditJob::Launch(serial, fromWhere, mode);
    };
    EditJobLink::SetClient = [](int32_t client) {
        if (EditJob *w = EditJob::Instance())
            w->SetClient(client);
    };
    EditJobLink::AddSalesItem = [](int32_t item, Currency quantity) {
        if (EditJob *w = EditJob::Instance())
            w->AddSalesItem(item, quantity);
    };
    EditJobLink::DestinationComplete = [](int32_t tag, int32_t destination) {
        if (EditJob *w = EditJob::Instance())
            w->DestinationComplete(tag, destination);
    };
    EditJobLink::PriceZonePairComplete = [](int32_t tag) {
        if (EditJob *w = EditJob::Instance())
            w->PriceZonePairComplete(tag);
    };
    EditJobCalls::StartFind = [](int16_t table, int16_t fromWhere, int16_t whichOne) {
        StartEdit::StartFind(table, fromWhere, whichOne);
    };
    EditJobCalls::PriceOnePair = [](int32_t fromZone, int32_t toZone, int32_t priority,
                                    int32_t tag) {
        PriceOnePair::Launch(fromZone, toZone, priority, tag);
    };
}

} // namespace EditJobWiring
