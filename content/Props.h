// The props a player can pick up and use, and where they are: a table by the east
// wall with a basket, a mop and a snack on it, and a sign spinning over the aisle.
#pragma once

#include "engine/Transform.h"

namespace content {

// The layer the props' hand controller looks for; the shop's own aim ignores it.
inline constexpr int kPickableLayer = 10;
int PickableLayer();  // names the layer on first use

// How far the hand reaches for a prop, metres.
inline constexpr float kPropReach = 2.5f;

inline const engine::Vector3 kPropsTable{6.45f, 0, 5.6f};
inline const engine::Vector3 kSpinningSign{3.0f, 2.25f, 3.6f};

// The footsteps of the player and of walking customers: one step every this many metres.
inline constexpr float kStepLength = 0.7f;

}  // namespace content
