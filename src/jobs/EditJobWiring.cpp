// The hooks by which master-data windows reach the open job editor, and
// those by which the editor opens the search and the one-pair pricing.
#include "jobs/EditJob.h"
#include "jobs/EditJobCalls.h"
#include "masterdata/EditJobLink.h"
#include "masterdata/PriceOnePair.h"
#include "masterdata/StartEdit.h"
#include <functional>

namespace EditJobWiring {

// Fills the function hooks and must run before a window calls one of them. The EditJobLink hooks
// lead into the editor, the EditJobCalls hooks lead out of it.
void Wire() {
    EditJobLink::LoadEditJob = [](int32_t serial, int16_t fromWhere, int16_t mode) {
        EditJob::Launch(serial, fromWhere, mode);
    };
    // The text is the first half of the message AnswerOpen completes when the editor has closed,
    // so it says what was not done and carries no full stop.
    EditJobLink::SetClient = [](int32_t client) {
        EditJob::AnswerOpen("The client chosen was not put into the job",
                            [client](EditJob *w) { w->SetClient(client); });
    };
    EditJobLink::AddSalesItem = [](int32_t item, Currency quantity) {
        EditJob::AnswerOpen("The sales item chosen was not added to the job",
                            [item, quantity](EditJob *w) { w->AddSalesItem(item, quantity); });
    };
    // Reaches the editor open at the time of the answer, not necessarily the one that opened the
    // window; AnswerTo's callback is the route that keeps to the asker.
    EditJobLink::DestinationComplete = [](int32_t tag, int32_t destination) {
        EditJob::AnswerOpen(EditJob::DestinationNotPut, [tag, destination](EditJob *w) {
            w->DestinationComplete(tag, destination);
        });
    };
    EditJobLink::PriceZonePairComplete = [](int32_t tag) {
        EditJob::AnswerOpen("The job was not priced again by the zone pair's new price",
                            [tag](EditJob *w) { w->PriceZonePairComplete(tag); });
    };
    EditJobCalls::StartFind = [](int16_t table, int16_t fromWhere, int16_t whichOne) {
        StartEdit::StartFind(table, fromWhere, whichOne);
    };
    // The tag travels out with the zone pair, and PriceZonePairComplete above takes a tag back
    // when the price is done.
    EditJobCalls::PriceOnePair = [](int32_t fromZone, int32_t toZone, int32_t priority,
                                    int32_t tag) {
        PriceOnePair::Launch(fromZone, toZone, priority, tag);
    };
}

} // namespace EditJobWiring
