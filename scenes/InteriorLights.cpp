/*
 * Polls the clock each frame but touches the panels and lamps only when the wanted state changes.
 */
#include "scenes/InteriorLights.h"

#include "content/Look.h"
#include "core/ToD_Base.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

namespace scenes {

// The two tests are joined by "or" because the lit span crosses midnight: with 18 and 6, hours 23
// and 3 are on, and 6 exactly is off.
bool InteriorLights::OnAt(float hour, int eveningHour, int morningHour) {
    return hour >= static_cast<float>(eveningHour) || hour < static_cast<float>(morningHour);
}

void InteriorLights::Update() {
    if (!clock_) clock_ = gameObject().runtime().FindObjectOfType<ToD_Base>();
    // Without a clock (a test scene) the lights stay as built: panels glowing, lamps off.
    const bool want = clock_ && OnAt(clock_->_fCurrentTimeOfDay * 24.f, clock_->_iSunsetStart, clock_->_iDayStart);
    // Until applied_ is set, the first pass goes through even if it matches on_'s initial false.
    if (applied_ && want == on_) return;
    Apply(want);
}

void InteriorLights::Apply(bool on) {
    if (applied_ && on != on_)
        engine::Debug::Log(on ? "Shop lights: on for the evening" : "Shop lights: off for the day");
    on_ = on;
    applied_ = true;
    for (const auto& panel : panels)
        if (panel) panel->material->emissionColor = on ? content::look::kPanelGlowOn : content::look::kPanelGlowDay;
    for (const auto& lamp : lamps)
        if (lamp) lamp->enabled = on;
}

}  // namespace scenes
