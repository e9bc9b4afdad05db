// How the shop plays by the clock and by hand: values a designer tunes, kept as data
// here rather than in the scenes that apply them.
#pragma once

namespace content {

// Real seconds one hour of the shop's clock lasts. The working day runs from
// kOpeningHour to kClosingHour, so it lasts (21 - 8) x 55 s, just under 12 minutes:
// long enough for the first day's guide and a few customers.
inline constexpr float kSecondsPerShopHour = 55.f;
inline constexpr int kOpeningHour = 8;
inline constexpr int kClosingHour = 21;
inline constexpr double WorkingDaySeconds() { return (kClosingHour - kOpeningHour) * double(kSecondsPerShopHour); }

// How far the player's aim reaches from the eyes, metres: a box on the floor at the
// player's feet and a shelf section an arm's length away are both in reach.
inline constexpr float kReach = 2.5f;

// Force of a throw from the player's hands, newtons over one physics step: the
// product box (0.12 kg) lands about 3.5 m ahead of the player, far enough to aim at the
// bin from across the aisle.
inline constexpr float kThrowForce = 32.f;

}  // namespace content
