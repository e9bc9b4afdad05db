// The shop's own lights: the ceiling panels glow softly by day, and from the evening
// hour of the time-of-day clock until its morning hour they shine fully and the warm
// lamps over the floor come on, so the shop stays bright and inviting after dark.
#pragma once

#include <vector>

#include "engine/GameObject.h"
#include "engine/Rendering.h"

class ToD_Base;

namespace scenes {

class InteriorLights : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::MeshRenderer>> panels;
    std::vector<engine::Ref<engine::Light>> lamps;

    void Update() override;
    bool on() const { return on_; }
    // Whether the lights are on at this hour of a clock with these timeset hours.
    static bool OnAt(float hour, int eveningHour, int morningHour);

private:
    void Apply(bool on);
    engine::Ref<ToD_Base> clock_;
    bool on_ = false;
    bool applied_ = false;
};

}  // namespace scenes
