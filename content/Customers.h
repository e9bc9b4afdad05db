// How the shop's customers behave, as tunables the shop scene hands to each customer.
#pragma once

namespace content {

// Game seconds a customer may spend on its visit, not counting the time it waits at its
// place in the desk's queue, before it gives up and goes; as long again to reach the way
// out before it is taken back into the pool. Six hours of the shop's clock (24 s an hour):
// far more than any visit needs, and a customer that can never get where it is going
// still cannot hold the end of the day open.
inline constexpr float kCustomerVisitLimitSeconds = 144.f;

}  // namespace content
