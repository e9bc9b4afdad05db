// Reads the saved unit layout from hostile text. Whatever the bytes, reading never
// crashes, every entry it keeps is finite, inside the world and turned by a unit
// quaternion, and writing the kept entries and reading them again gives them back.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/GameManagerLayout.h"

namespace {

bool Sound(const shelf_layout::Entry& e) {
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(e.position[i]) || std::fabs(e.position[i]) > shelf_layout::kWorldExtent) return false;
    return std::fabs(glm::length(e.rotation) - 1.f) < 0.01f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto entries = shelf_layout::Parse(text);
    for (const auto& e : entries)
        if (!Sound(e)) std::abort();
    const auto again = shelf_layout::Parse(shelf_layout::Format(entries));
    if (again.size() != entries.size()) std::abort();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (again[i].kind != entries[i].kind || again[i].position != entries[i].position ||
            again[i].rotation != entries[i].rotation || again[i].unpacked != entries[i].unpacked)
            std::abort();
    return 0;
}
