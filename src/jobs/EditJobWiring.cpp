// The hooks by which master-data windows reach the open job editor.
#include "jobs/EditJob.h"
#include "masterdata/EditJobLink.h"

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
}

} // namespace EditJobWiring
