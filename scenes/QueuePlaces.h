// Where the desk's customers wait: places laid out on the queue area (content/Customers.h),
// one for each customer of the pool, so a full pool queues inside the shop.
#pragma once

#include <vector>

#include "content/Customers.h"
#include "engine/Transform.h"

namespace scenes {

// The places along the aisle, first at the desk, in rows that wrap back and forth. With
// more than the area holds at its closest spacing, the list stops at what fits.
std::vector<engine::Vector3> QueuePlaces(int count, const content::QueueArea& area = content::kQueueArea);

}  // namespace scenes
