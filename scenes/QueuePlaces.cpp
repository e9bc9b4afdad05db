#include "scenes/QueuePlaces.h"

#include <algorithm>

namespace scenes {
std::vector<engine::Vector3> QueuePlaces(int count, const content::QueueArea& area) {
    // The widest spacing at which every place fits, in steps of a centimetre.
    using content::QueueCapacity;
    float gap = area.placeGap;
    while (gap > area.minGap && QueueCapacity(area, gap) < count) gap = std::max(area.minGap, gap - 0.01f);
    const float rowGap = content::RowGap(area, gap);
    const int perRow = content::PlacesAlong(area.lastZ - area.firstZ, gap);
    count = std::min(count, QueueCapacity(area, gap));
    std::vector<engine::Vector3> places;
    places.reserve(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        const int row = i / perRow, along = i % perRow;
        // Even rows walk away from the desk, odd rows back towards it: the line snakes.
        const int step = row % 2 == 0 ? along : perRow - 1 - along;
        places.emplace_back(area.firstX - rowGap * float(row), 0.f, area.firstZ + gap * float(step));
    }
    return places;
}

}  // namespace scenes
