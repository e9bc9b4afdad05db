// The text form of the shop's unit layout, saved under "Shelves": one entry per unit,
// "kind:True:x,y,z:qx,qy,qz,qw", entries joined by ";". Floats are written in their
// shortest round-trip form with '.' whatever the locale. Reading is strict: an entry
// with a missing field, an unreadable or non-finite number, a flag other than
// true/false (any letter case), a position outside the world or a rotation that is not
// a turn is skipped, and the reason is handed back for the log.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Transform.h"

namespace shelf_layout {

struct Entry {
    std::string kind;     // empty for a unit of the scene
    bool unpacked = false;
    engine::Vector3 position{0.f};
    engine::Quaternion rotation{1.f, 0.f, 0.f, 0.f};
};

// Farthest a saved unit may stand from the world's origin on any axis, metres.
inline constexpr float kWorldExtent = 1000.f;

std::string FormatEntry(const Entry& e);
std::string Format(const std::vector<Entry>& entries);

// The entries that read cleanly, in saved order; `problems` gets one line per skipped entry.
std::vector<Entry> Parse(std::string_view text, std::vector<std::string>* problems = nullptr);

}  // namespace shelf_layout
