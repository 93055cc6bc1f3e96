#pragma once
// The job editor's public operations, as the windows of master data reach
// them. The job editor lives in a library above this one, so it sets these
// when the program starts (and tests set them to record the calls); each is
// empty until then, and a caller does nothing while it is empty. A call that
// reaches a closed job editor is ignored by the editor itself.
#include "platform/Currency.h"
#include <cstdint>
#include <functional>

namespace EditJobLink {

// EditJob.LoadEditJob (JobSerialNumber, FromWhere, EditJobMode).
inline std::function<void(int32_t JobSerialNumber, int16_t FromWhere, int16_t EditJobMode)>
    LoadEditJob;

// EditJob.SetClient (ClientNumber): the client search (FindFromWhere 4) and
// the client editor opened from the job editor hand back the chosen client.
inline std::function<void(int32_t ClientNumber)> SetClient;

// EditJob.AddSalesItem (SalesItemNumber, Quantity): the sales-item search and
// editor opened from the job editor (FindFromWhere 18).
inline std::function<void(int32_t SalesItemNumber, Currency Quantity)> AddSalesItem;

// EditJob.DestinationComplete (CallbackTag, DestinationID): the destination
// picker and editor hand back the chosen destination version (IDSequence).
inline std::function<void(int32_t CallbackTag, int32_t DestinationID)> DestinationComplete;

// EditJob.PriceZonePairComplete (CallbackTag): the one-pair pricing dialog
// after its Accept; the editor prices its legs again.
inline std::function<void(int32_t CallbackTag)> PriceZonePairComplete;

} // namespace EditJobLink
