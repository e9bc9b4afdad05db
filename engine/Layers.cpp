/*
 * Holds one process-wide table of layer names and a symmetric collision matrix, kept as one bit
 * mask per layer. The table fills itself with the built-in defaults on first use. The public
 * functions check the layer index, then read or change that one table, so a change is seen by
 * every later caller until a reset.
 */
#include "engine/Layers.h"

#include <array>

namespace engine {
namespace {

struct LayerSettings {
    std::array<std::string, LayerMask::kMaxLayers> names;
    std::array<unsigned, LayerMask::kMaxLayers> collides;  // row i: layers that layer i collides with

    LayerSettings() { Reset(); }
    void Reset() {
        names = {};
        names[0] = "Default";
        names[1] = "TransparentFX";
        names[2] = "Ignore Raycast";
        names[4] = "Water";
        names[5] = "UI";
        names[layers::IgnoreCollision] = "IgnoreCollision";
        // Every pair collides at first; the loop then clears row and column 8, leaving row 8 at 0
        // and each other row at 0xFFFFFEFF.
        collides.fill(~0u);
        for (int i = 0; i < LayerMask::kMaxLayers; ++i) Set(layers::IgnoreCollision, i, false);
    }
    // Both rows are written so the matrix stays symmetric: Set(2, 5, false) clears bit 5 of row 2
    // and bit 2 of row 5. Indices must already be in range.
    void Set(int a, int b, bool collide) {
        if (collide) {
            collides[a] |= 1u << b;
            collides[b] |= 1u << a;
        } else {
            collides[a] &= ~(1u << b);
            collides[b] &= ~(1u << a);
        }
    }
};

LayerSettings& settings() {
    static LayerSettings s;
    return s;
}

bool InRange(int layer) { return layer >= 0 && layer < LayerMask::kMaxLayers; }

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them,
    // layer 3 after a reset.
    if (name.empty()) return -1;
    const auto& names = settings().names;
    for (int i = 0; i < kMaxLayers; ++i)
        if (names[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) { return InRange(layer) ? settings().names[layer] : std::string(); }

bool LayerMask::SetLayerName(int layer, std::string name) {
    if (!InRange(layer)) return false;
    settings().names[layer] = std::move(name);
    return true;
}

void IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (!InRange(layer1) || !InRange(layer2)) return;
    settings().Set(layer1, layer2, !ignore);
}

bool GetIgnoreLayerCollision(int layer1, int layer2) {
    if (!InRange(layer1) || !InRange(layer2)) return false;
    return !((settings().collides[layer1] >> layer2) & 1u);
}

int LayerCollisionMask(int layer) { return InRange(layer) ? int(settings().collides[layer]) : 0; }

void ResetLayerSettings() { settings().Reset(); }

}  // namespace engine
