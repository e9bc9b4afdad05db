// The ball-toss mini-game's launcher: it turns with the pointer and throws balls
// where its camera looks. A thrown ball plays its bounce sound on every hit.
#pragma once

#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Prefab.h"

class BallLauncher : public engine::Behaviour {
public:
    engine::PrefabRef ballPreFab;
    float ballSpeed = 5.f;
    float ballLifetime = 8.f;  // seconds a thrown ball stays in the scene

    void Update() override;
    // Throws one ball from the launcher along the main camera's forward direction.
    engine::GameObject* Throw();
};

// Turns the launcher about the vertical axis with "Mouse X" and its child camera about
// its own horizontal axis with "Mouse Y", 5 degrees per unit of each.
class CameraRotation : public engine::Behaviour {
public:
    static constexpr float kDegreesPerUnit = 5.f;

    void Update() override;
};

class BallBounceSound : public engine::Behaviour {
public:
    void OnCollisionEnter(const engine::Collision& collision) override;
};
