/*
 * Gathers the renderers' materials once in Awake and flips their emission in ToggleHighlight, so
 * renderers added later are not affected.
 */
#include "player/Highlight.h"

void Highlight::Awake() {
    materials.clear();
    for (const auto& r : renderers)
        if (r && r->material) materials.push_back(r->material);
}

void Highlight::ToggleHighlight(bool on) {
    for (const auto& m : materials) {
        if (on) {
            m->EnableKeyword(kEmissionKeyword);
            m->emissionColor = color;
        } else {
            m->DisableKeyword(kEmissionKeyword);
        }
    }
}
