// The cashiers a shop can hire: when the candidates come to the entrance, where they
// stand, and how fast a hired cashier works the till.
#pragma once

#include <array>

#include "engine/Transform.h"

namespace content {

// The candidates come to the entrance once the shop has reached this level: by then
// the player has served a few customers by hand and knows what the till asks.
inline constexpr int kHireFromLevel = 2;

// How far from a candidate the player may stand and still be offered the hire, metres.
inline constexpr float kHireRange = 3.f;

// Where the three candidates wait, inside the entrance to the west, and where the
// hired one stands: behind the cash desk, beside the player's own place there.
inline const std::array<engine::Vector3, 3> kCandidateSpots{{{-4.6f, 0, 1.6f}, {-3.8f, 0, 2.1f}, {-3.0f, 0, 1.8f}}};
inline const engine::Vector3 kCashierSpot{5.9f, 0, 3.6f};
// Where they walk in from: the pavement outside the door.
inline const engine::Vector3 kCandidatesArriveFrom{0, 0, -2.5f};

// The hired cashier's pace: one product scanned every kScanSeconds, then the payment
// taken kPaySeconds after the customer holds it out.
inline constexpr float kCashierScanSeconds = 1.2f;
inline constexpr float kCashierPaySeconds = 2.f;

}  // namespace content
