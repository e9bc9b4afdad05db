// Named physics layers (up to 32) and the layer collision matrix.
//
// Every GameObject has a `layer` (0..31). Queries take a layer mask (bit i = layer i);
// the collision matrix says which layers' bodies collide and touch at all. Names and
// the matrix are process-wide settings, like a project's physics settings; tests that
// change them put them back with ResetLayerSettings().
//
// Built-in layers: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water",
// 5 "UI", 8 "IgnoreCollision". "IgnoreCollision" collides with no layer (a carried
// shelf passes through everything); "Ignore Raycast" is left out of the default ray mask.
#pragma once

#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}
    constexpr operator int() const { return value; }

    static constexpr int kMaxLayers = 32;
    static constexpr int Everything = ~0;

    // The index of a named layer, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // The name of a layer, or "" for an unnamed or out-of-range index.
    static std::string LayerToName(int layer);
    // Names a layer (game content adds its own, e.g. "Interactable"). False when out of range.
    static bool SetLayerName(int layer, std::string name);
    // The mask of the named layers; unknown names add nothing.
    template <class... Names>
    static int GetMask(const Names&... names) {
        return (0 | ... | MaskOf(std::string_view(names)));
    }
    static int MaskOf(std::string_view name) {
        const int l = NameToLayer(name);
        return l < 0 ? 0 : int(1u << unsigned(l));
    }
    bool Contains(int layer) const { return layer >= 0 && layer < kMaxLayers && (unsigned(value) >> unsigned(layer)) & 1u; }
};

namespace layers {
inline constexpr int Default = 0;
inline constexpr int IgnoreRaycast = 2;
inline constexpr int UI = 5;
inline constexpr int IgnoreCollision = 8;
}  // namespace layers

// The collision matrix.
void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
bool GetIgnoreLayerCollision(int layer1, int layer2);
// The layers that `layer` collides with, as a mask.
int LayerCollisionMask(int layer);
// Restores the built-in names and the default matrix.
void ResetLayerSettings();

}  // namespace engine
