#pragma once
// The windows the job editor opens that live in other modules: each is a
// hook the program sets at start-up (tests set them to record the calls).
// An empty hook does nothing.
#include <cstdint>
#include <functional>

namespace EditJobCalls {

// StartEdit.StartFind (TableNum, FromWhere, WhichOne): the search window for
// clients (105, FromWhere 4) or sales and credit items (120, FromWhere 18,
// WhichOne 0 or 1); it answers through EditJob.SetClient or AddSalesItem.
inline std::function<void(int16_t TableNum, int16_t FromWhere, int16_t WhichOne)> StartFind;

// PriceOnePair.Launch (FromZone, ToZone, Priority, CallbackTag): the
// one-pair pricing dialog; it answers through EditJob.PriceZonePairComplete.
inline std::function<void(int32_t FromZone, int32_t ToZone, int32_t Priority, int32_t CallbackTag)>
    PriceOnePair;

} // namespace EditJobCalls
