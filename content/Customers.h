// How the shop's customers behave, as tunables the shop scene hands to each customer,
// and how many of them the shop keeps in its pool.
#pragma once

#include <cstdint>

#include "content/Tunables.h"
#include "engine/Rendering.h"

namespace content {

// Game seconds a customer may spend on its visit, not counting the time it waits at its
// place in the desk's queue, before it gives up and goes; as long again to reach the way
// out before it is taken back into the pool. Three hours of the shop's clock: well over
// twice the longest visit seen (about a minute), and short enough that a customer stuck
// before closing time gives up before midnight, so it cannot hold the end of the day open.
inline constexpr float kCustomerVisitLimitSeconds = 3.f * kSecondsPerShopHour;

// The floor the desk's queue lines up on: from the desk's first place, along the aisle
// beside the desk towards the back wall, then back in the next row further west, and so
// on (metres, shop floor). Places keep `placeGap` apart, rows `rowGap`; when the pool
// needs more places both shrink together, to no less than `minGap`, a customer's width.
struct QueueArea {
    float firstX = 3.9f;    // the row beside the desk
    float westmostX = 0.9f; // the last row: clear of the shelves' aisle and the fridge
    float firstZ = 2.4f;    // the desk's place
    float lastZ = 8.4f;     // clear of the staff door and the computer desk
    float placeGap = 0.85f;
    float rowGap = 0.8f;
    float minGap = 0.6f;
};
inline constexpr QueueArea kQueueArea{};

// Customers the shop keeps in its pool unless a run asks for another number.
inline constexpr int kDefaultCustomerPoolSize = 8;

// The pool size the shop scene builds with. A run (a benchmark, a test of a bigger
// crowd) may ask for another; a number below 1 or beyond what the queue holds is
// refused with a warning and the size stays as it was.
int CustomerPoolSize();
bool SetCustomerPoolSize(int size);
// How many places the area holds with places `gap` apart (rows kept in proportion),
// and so the most customers the shop's queue holds at its closest spacing.
int QueueCapacity(const QueueArea& area, float gap);
int MaxCustomerPoolSize();
// The gap between rows when places are `gap` apart: in proportion, never below minGap.
float RowGap(const QueueArea& area, float gap);
// Places in one row (or rows in the area) over `length` metres at a spacing.
int PlacesAlong(float length, float gap);

// How one person looks: every pool member draws its own from the looks seed and its
// place in the pool, so the same seed always dresses the same crowd.
enum class HairStyle { Short, Long, Bun, Bald, Cap };
struct Appearance {
    float height = 1.75f;  // metres, to the top of the head
    float build = 1.f;     // width against an average build, 0.85..1.2
    engine::Color skin, hair, shirt, trousers, shoes;
    HairStyle hairStyle = HairStyle::Short;
    bool longSleeves = false;
};

// The seed the shop's customers are dressed from.
inline constexpr std::uint32_t kCustomerLooksSeed = 0x5eed1u;

// Pure: a pool member's looks from the seed and its index, without touching the game's
// random numbers, so dressing the crowd changes nothing in how it behaves.
Appearance CustomerLook(std::uint32_t seed, int index);

// A cashier candidate in the shop's uniform: the shirt and cap in the shop's green,
// dark trousers; skin, hair, height and build still their own.
Appearance StaffLook(int index);

}  // namespace content
