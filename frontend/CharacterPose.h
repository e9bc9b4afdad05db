// Characters move at draw time from their Animator's parameters, without touching
// the game's transforms. A character is an object with an Animator; the meshes under
// it are its body. While the float "Speed" is above zero the body bobs and the limbs
// swing, a stride for every metre and a bit the character really moved (the cycle
// follows the distance walked, so feet do not slide whatever the pace); standing, it
// breathes. A state played whose name holds "Pick" (taking a product from a shelf)
// reaches the right arm out and up for a moment; while the bool "HandMoney" is set the
// right arm is held out over the counter. Limbs are found by name: children whose name
// holds "Leg" or "Arm", on the side their name says ("Left..."/"Right...", an arm with
// no side counts as the right one); they turn about the top of their first mesh.
#pragma once

#include <glm/glm.hpp>
#include <string_view>
#include <unordered_map>

#include "engine/Runtime.h"

namespace frontend {

enum class Limb { None, LeftLeg, RightLeg, LeftArm, RightArm };
Limb LimbFromName(std::string_view name);

class CharacterPoser {
public:
    // Advances every character's motion by `dt` seconds of game time.
    void Update(engine::Runtime& rt, float dt);
    // The world matrix to draw this object's mesh with: its own transform's, posed
    // when the object is part of a character.
    glm::mat4 WorldMatrix(const engine::GameObject& obj) const;
    std::size_t characterCount() const { return characters_.size(); }
    // The walk cycle of the character on this object, radians (0 when not a character).
    float WalkPhase(const engine::GameObject& character) const;

private:
    struct Pose {
        float phase = 0;     // walk cycle, radians
        float walk = 0;      // 0..1, eases in and out with the Speed parameter
        float handOut = 0;   // 0..1, eases with HandMoney
        float reach = 0;     // 0..1, the arm's reach towards a shelf
        float reachTime = 1e9f;  // seconds since the last reach began
        int playsSeen = -1;      // the Animator's play count last looked at
        float idleTime = 0;      // seconds, for breathing
        glm::vec3 lastPosition{0.f};
        bool placed = false;     // lastPosition holds a position
        glm::mat4 bodyTweak{1.f};  // world-space offset of the whole character (bob, lean)
        bool seen = false;
    };
    const Pose* PoseFor(const engine::GameObject& obj, const engine::GameObject** root) const;

    std::unordered_map<const engine::GameObject*, Pose> characters_;
};

}  // namespace frontend
