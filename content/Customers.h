// How the shop's customers behave, as tunables the shop scene hands to each customer.
#pragma once

#include "content/Tunables.h"

namespace content {

// Game seconds a customer may spend on its visit, not counting the time it waits at its
// place in the desk's queue, before it gives up and goes; as long again to reach the way
// out before it is taken back into the pool. Three hours of the shop's clock: well over
// twice the longest visit seen (about a minute), and short enough that a customer stuck
// before closing time gives up before midnight, so it cannot hold the end of the day open.
inline constexpr float kCustomerVisitLimitSeconds = 3.f * kSecondsPerShopHour;

}  // namespace content
