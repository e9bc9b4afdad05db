// When the sun's shadow map must be drawn again. Drawing it costs the frame its
// casters' vertex work and a pass of its own on the rasteriser, and in a shop most
// frames would draw the same map: the shelves stand still, the sun turns a fraction
// of a degree a second and the map's box moves only when the camera does. So the map
// is kept while the light's view and the casters stay as they were drawn; moving
// casters (walking customers) bring it up to date every few frames, a change of the
// light's view at once. Plain CPU logic: no GL calls here.
#pragma once

#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>

#include "frontend/DrawBatches.h"

namespace frontend {

// What the casters looked like: their meshes and matrices, hashed.
std::uint64_t CasterSignature(const FramePlan& plan);

// The light's direction as the shadow map uses it: held still until the sun has
// turned `stepRadians` away from it, so a slowly turning sun redraws the map a few
// times a minute rather than every frame.
class SteppedDirection {
public:
    explicit SteppedDirection(float stepRadians) : minCos_(std::cos(stepRadians)) {}
    // `direction` normalised; returns the one the map follows.
    const glm::vec3& Follow(const glm::vec3& direction);

private:
    float minCos_;
    glm::vec3 held_{0.f};
};

class ShadowCache {
public:
    // `casterFrames`: how many frames moving casters may wait for their shadows.
    explicit ShadowCache(int casterFrames) : casterFrames_(casterFrames < 1 ? 1 : casterFrames) {}

    // Whether this frame draws the map for that light view and those casters. When it
    // says yes the caller draws and the map then holds them.
    bool Draws(const glm::mat4& lightViewProj, std::uint64_t casters);
    // The map no longer holds what it drew (made anew, or left undrawn while shadows were off).
    void Forget() { valid_ = false; }
    // The light view the map was drawn with, for looking it up.
    const glm::mat4& drawnWith() const { return lightViewProj_; }

private:
    int casterFrames_;
    bool valid_ = false;
    glm::mat4 lightViewProj_{1.f};
    std::uint64_t casters_ = 0;
    int age_ = 0;  // frames since the map was drawn
};

}  // namespace frontend
