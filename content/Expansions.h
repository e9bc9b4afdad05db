// What game money and energy buy to grow the shop: the four floor expansions, the three
// cash-desk upgrades, the storage room and the two energy licences, with their prices,
// the shop level each needs, and where the expansion areas lie. Data only.
#pragma once

#include <array>
#include <string_view>

#include "core/SavedKeys.h"
#include "content/Tags.h"
#include "engine/Transform.h"

namespace content {

struct Purchase {
    std::string_view name;     // as the shop screen shows it
    std::string_view key;      // saved flag, 1 once bought
    float price;               // dollars
    int level;                 // shop level needed (at least); 0: none
    bool countsInSpending;     // added to the day's spending
};

inline constexpr std::array<Purchase, 4> kExpansions{{
    {"Expansion one", SavedKeys::kExpansionOne, 600, 0, true},
    {"Expansion two", SavedKeys::kExpansionTwo, 900, 5, false},
    {"Expansion three", SavedKeys::kExpansionThree, 1500, 8, false},
    {"Expansion four", SavedKeys::kExpansionFour, 2100, 12, false},
}};
inline constexpr std::array<Purchase, 3> kCashCounters{{
    {"Cash counter one", SavedKeys::kCashCounterOne, 400, 0, true},
    {"Cash counter two", SavedKeys::kCashCounterTwo, 1200, 7, true},
    {"Cash counter three", SavedKeys::kCashCounterThree, 1800, 13, true},
}};
inline constexpr Purchase kStorage{"Storage room", SavedKeys::kStoragePurchased, 5, 0, true};

// Licences paid in energy that put the counters' and the storage's buy buttons on sale.
struct EnergyLicence {
    std::string_view name;
    std::string_view key;
    int energy;
    int labelLevel;  // the level at which its "unlocks at" label goes
};
inline constexpr std::array<EnergyLicence, 2> kEnergyLicences{{
    {"Cash counters licence", SavedKeys::kCashCounterLicence, 40, 6},
    {"Storage licence", SavedKeys::kStorageLicence, 60, 10},
}};

// An expansion area beside the shop: its floor (centre of the top face, and size) and
// the wall that closes it off until it is bought. Areas one and two lie west and east
// of the shop behind its side walls; three and four lie behind one and two. Each floor
// meets the next one's edge, so the floor runs on where a wall is taken away.
struct ExpansionArea {
    engine::Vector3 floorCentre, floorSize;
    std::string_view closingWall;  // the wall taken away when it opens
};
inline const std::array<ExpansionArea, 4> kExpansionAreas{{
    {{-10.1f, 0, 5}, {6.2f, 0.2f, 10}, "WallWest"},
    {{10.1f, 0, 5}, {6.2f, 0.2f, 10}, "WallEast"},
    {{-10.1f, 0, 13.1f}, {6.2f, 0.2f, 6.2f}, "ExpansionWallOne"},
    {{10.1f, 0, 13.1f}, {6.2f, 0.2f, 6.2f}, "ExpansionWallTwo"},
}};

}  // namespace content
