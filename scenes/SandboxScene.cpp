#include "scenes/SandboxScene.h"

#include <glm/geometric.hpp>
#include <string>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Tween.h"

namespace scenes {

using namespace engine;

void Wanderer::Start() { StartCoroutine(Walk()); }

Routine Wanderer::Walk() {
    for (;;) {
        const Vector3 target(Random::Range(-halfExtent, halfExtent), 0.f, Random::Range(-halfExtent, halfExtent));
        const float distance = glm::length(target - transform().position());
        const float duration = distance / speed;
        transform().LookAt(target);
        Tweens::Move(transform(), target, duration).SetEase(Ease::Linear);
        co_await WaitForSeconds(duration);
        ++legs;
        co_await WaitForSeconds(Random::Range(0.5f, 2.f));
    }
}

SandboxClock::SandboxClock() { RegisterInvoke("Report", &SandboxClock::Report); }

void SandboxClock::Start() { InvokeRepeating("Report", 10.f, 10.f); }

void SandboxClock::Report() {
    ++reports;
    int legs = 0;
    for (Wanderer* w : FindObjectsOfType<Wanderer>()) legs += w->legs;
    Debug::Log("Sandbox: " + Format::D2(reports * 10) + " s, " + std::to_string(legs) + " walks done");
}

void BuildSandbox(Runtime& rt, int walkers) {
    GameObject* floor = rt.CreateObject("Floor");
    floor->tag = "ShopArea";
    floor->transform().SetLocalScale({14.f, 0.1f, 14.f});
    rt.CreateObject("Clock")->AddComponent<SandboxClock>();
    GameObject* crowd = rt.CreateObject("Walkers");
    for (int i = 0; i < walkers; ++i) {
        GameObject* w = rt.CreateObject("Walker", &crowd->transform());
        w->tag = "NPC";
        w->transform().SetPosition({static_cast<float>(i % 4) * 2.f - 3.f, 0.f, static_cast<float>(i / 4) * 2.f - 3.f});
        w->AddComponent<Wanderer>();
    }
}

}  // namespace scenes
