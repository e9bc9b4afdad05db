/*
 * Dresses people and sizes the crowd. A look is drawn from a small generator started with a seed
 * and a pool index, so it depends on nothing else; staff start from such a look and have their
 * clothes replaced. The pool size is one variable shared by the functions here, and a new size is
 * accepted only if the queue's floor holds that many at its closest spacing.
 */
#include "content/Customers.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"

namespace content {
namespace {

int poolSize = kDefaultCustomerPoolSize;

using engine::Color;

// The palettes people are dressed from: bright, soft colours that read across the shop.
const Color kSkins[] = {{0.98f, 0.84f, 0.72f, 1}, {0.93f, 0.74f, 0.60f, 1}, {0.82f, 0.62f, 0.46f, 1},
                        {0.66f, 0.46f, 0.32f, 1}, {0.50f, 0.34f, 0.23f, 1}, {0.36f, 0.24f, 0.17f, 1}};
const Color kHair[] = {{0.10f, 0.08f, 0.07f, 1}, {0.30f, 0.18f, 0.10f, 1}, {0.55f, 0.36f, 0.18f, 1},
                       {0.88f, 0.72f, 0.40f, 1}, {0.70f, 0.30f, 0.14f, 1}, {0.78f, 0.78f, 0.80f, 1}};
const Color kShirts[] = {{0.90f, 0.30f, 0.32f, 1}, {0.28f, 0.55f, 0.90f, 1}, {0.36f, 0.74f, 0.42f, 1},
                         {0.98f, 0.76f, 0.24f, 1}, {0.62f, 0.42f, 0.80f, 1}, {0.98f, 0.56f, 0.22f, 1},
                         {0.24f, 0.70f, 0.74f, 1}, {0.92f, 0.50f, 0.66f, 1}, {0.95f, 0.95f, 0.95f, 1},
                         {0.20f, 0.24f, 0.34f, 1}};
const Color kTrousers[] = {{0.18f, 0.24f, 0.42f, 1}, {0.22f, 0.22f, 0.25f, 1}, {0.52f, 0.42f, 0.30f, 1},
                           {0.30f, 0.40f, 0.62f, 1}, {0.40f, 0.44f, 0.30f, 1}, {0.85f, 0.80f, 0.70f, 1}};
const Color kShoes[] = {{0.12f, 0.12f, 0.13f, 1}, {0.95f, 0.95f, 0.95f, 1}, {0.42f, 0.26f, 0.16f, 1},
                        {0.85f, 0.25f, 0.22f, 1}};
const Color kUniformShirt{0.16f, 0.62f, 0.46f, 1};
const Color kUniformTrousers{0.16f, 0.18f, 0.22f, 1};

// A small counter-based generator: the same (seed, index, draw) always gives the same number.
class LookDice {
public:
    LookDice(std::uint32_t seed, int index) : state_(seed * 0x9E3779B9u ^ (static_cast<std::uint32_t>(index) + 0x7F4A7C15u)) {}
    std::uint32_t Next() {
        std::uint32_t z = (state_ += 0x9E3779B9u);
        z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
        z = (z ^ (z >> 13)) * 0xC2B2AE35u;
        return z ^ (z >> 16);
    }
    // Keeps the top 24 bits, which a float holds exactly, and divides by 2 to the 24th, so the
    // fraction stays below 1.
    float Range(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(Next() >> 8) / 16777216.f; }
    template <typename T, std::size_t N>
    const T& Pick(const T (&items)[N]) { return items[Next() % N]; }

private:
    std::uint32_t state_;
};

}  // namespace

// The draws run in a fixed order, so adding or moving one changes the traits drawn after it.
// Shirts step by three per index: index 0 picks from shirts 0 to 2, index 1 from 3 to 5, index 3
// from 9, 0 and 1.
Appearance CustomerLook(std::uint32_t seed, int index) {
    LookDice dice(seed, index);
    Appearance a;
    a.height = dice.Range(1.58f, 1.90f);
    a.build = dice.Range(0.86f, 1.18f);
    a.skin = dice.Pick(kSkins);
    a.hair = dice.Pick(kHair);
    // Neighbours in the pool never share a shirt, so a queue reads as different people.
    a.shirt = kShirts[(static_cast<std::size_t>(index) * 3 + dice.Next() % 3) % std::size(kShirts)];
    a.trousers = dice.Pick(kTrousers);
    a.shoes = dice.Pick(kShoes);
    // Short and Long are listed twice, so each comes up about twice as often as Bun or Bald; Cap
    // is left to StaffLook.
    constexpr HairStyle styles[] = {HairStyle::Short, HairStyle::Long, HairStyle::Bun, HairStyle::Short,
                                    HairStyle::Bald, HairStyle::Long};
    a.hairStyle = dice.Pick(styles);
    a.longSleeves = dice.Next() % 3 == 0;
    return a;
}

Appearance StaffLook(int index) {
    // The changed seed keeps a candidate from being the twin of the customer with the same index.
    Appearance a = CustomerLook(kCustomerLooksSeed ^ 0xC0FFEEu, index);
    a.shirt = kUniformShirt;
    a.trousers = kUniformTrousers;
    a.shoes = kShoes[0];
    a.hairStyle = HairStyle::Cap;
    a.longSleeves = false;
    return a;
}

int CustomerPoolSize() { return poolSize; }

// A little slack, so an exact fit counts.
int PlacesAlong(float length, float gap) { return std::max(0, int(std::floor(length / gap + 1e-3f))) + 1; }

// At a gap of 0.6 the proportion gives about 0.56 for kQueueArea, so minGap lifts it to 0.6.
float RowGap(const QueueArea& area, float gap) { return std::max(area.minGap, gap * area.rowGap / area.placeGap); }

// Places per row times rows; the gap must be above zero. kQueueArea at 0.6 holds 11 places in each
// of 6 rows, 66 in all; at 0.85 it holds 8 in each of 4 rows, 32 in all.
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
