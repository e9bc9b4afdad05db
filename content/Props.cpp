/*
 * A static local names the layer once, however often its number is asked for.
 */
#include "content/Props.h"

#include "engine/Layers.h"

namespace content {

int PickableLayer() {
    static const int layer = [] {
        engine::LayerMask::SetLayerName(kPickableLayer, "Pickable");
        return kPickableLayer;
    }();
    return layer;
}

}  // namespace content
