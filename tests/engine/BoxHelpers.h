// Small builders shared by the physics, navigation and controller tests.
#pragma once

#include <string>

#include "engine/Physics.h"
#include "engine/Runtime.h"

// A static box collider of the given size centred on `pos`.
inline engine::GameObject* MakeBox(engine::Runtime& rt, const std::string& name, engine::Vector3 pos,
                                   engine::Vector3 size) {
    engine::GameObject* go = rt.CreateObject(name);
    go->transform().SetPosition(pos);
    go->AddComponent<engine::BoxCollider>()->SetSize(size);
    return go;
}
