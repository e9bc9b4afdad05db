#include "content/Customers.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"

namespace content {
namespace {

int poolSize = kDefaultCustomerPoolSize;

}  // namespace

int CustomerPoolSize() { return poolSize; }

// A little slack, so an exact fit counts.
int PlacesAlong(float length, float gap) { return std::max(0, int(std::floor(length / gap + 1e-3f))) + 1; }

float RowGap(const QueueArea& area, float gap) { return std::max(area.minGap, gap * area.rowGap / area.placeGap); }

int QueueCapacity(const QueueArea& area, float gap) {
    return PlacesAlong(area.lastZ - area.firstZ, gap) * PlacesAlong(area.firstX - area.westmostX, RowGap(area, gap));
}

int MaxCustomerPoolSize() { return QueueCapacity(kQueueArea, kQueueArea.minGap); }

bool SetCustomerPoolSize(int size) {
    if (size < 1 || size > MaxCustomerPoolSize()) {
        engine::Debug::LogWarning("A customer pool of " + std::to_string(size) + " does not fit the shop (1 to " +
                                  std::to_string(MaxCustomerPoolSize()) + "); it stays at " +
                                  std::to_string(poolSize) + ".");
        return false;
    }
    poolSize = size;
    return true;
}

}  // namespace content
