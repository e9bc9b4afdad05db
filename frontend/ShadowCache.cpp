/*
 * Decides whether a kept shadow map still fits, by comparing the light's view and a hash of the
 * casters with those of the last draw.
 */
#include "frontend/ShadowCache.h"

#include <cstring>

namespace frontend {

namespace {

// FNV-1a over raw bytes: the same casters in the same places give the same value.
void Mix(std::uint64_t& h, const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
}

}  // namespace

std::uint64_t CasterSignature(const FramePlan& plan) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const Batch& b : plan.shadow) {
        Mix(h, &b.mesh, sizeof b.mesh);
        Mix(h, &b.count, sizeof b.count);
        // Only the matrix is hashed, so a change of colour alone redraws nothing.
        for (int i = b.first; i < b.first + b.count; ++i)
            Mix(h, &plan.instances[static_cast<std::size_t>(i)].model, sizeof(glm::mat4));
    }
    return h;
}

const glm::vec3& SteppedDirection::Follow(const glm::vec3& direction) {
    // held_ starts at zero, so for a small step the first call takes the direction given.
    if (!(glm::dot(direction, held_) >= minCos_)) held_ = direction;  // also when it is not a number
    return held_;
}

bool ShadowCache::Draws(const glm::mat4& lightViewProj, std::uint64_t casters) {
    ++age_;
    const bool sameView = valid_ && std::memcmp(&lightViewProj, &lightViewProj_, sizeof(glm::mat4)) == 0;
    const bool sameCasters = casters == casters_;
    // With casterFrames_ 3, moved casters skip two calls and redraw on the third; casters_ keeps
    // the drawn value meanwhile, so the change stays pending.
    if (sameView && (sameCasters || age_ < casterFrames_)) return false;
    valid_ = true;
    lightViewProj_ = lightViewProj;
    casters_ = casters;
    age_ = 0;
    return true;
}

}  // namespace frontend
