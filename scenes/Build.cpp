/*
 * Creates the objects that scenes are assembled from, each helper building on the one before:
 * Marker makes the placed object, Shape adds a mesh and SolidBox adds a tag and a collider.
 * Positions are local to the parent.
 */
#include "scenes/Build.h"

#include "engine/Physics.h"

namespace scenes {

// Each call makes a new material, so a caller can change one object's colour or glow without
// touching another's.
engine::MaterialRef Paint(const engine::Color& color) {
    auto m = std::make_shared<engine::Material>();
    m->color = color;
    return m;
}

engine::GameObject* Marker(const std::string& name, engine::Transform* parent, engine::Vector3 position, float yaw) {
    engine::GameObject* obj = engine::GameObject::Create(name, parent);
    obj->transform().SetLocalPosition(position);
    obj->transform().SetLocalEulerAngles({0, yaw, 0});
    return obj;
}

engine::GameObject* Shape(const std::string& name, engine::Transform* parent, engine::MeshKind kind,
                          engine::Vector3 position, engine::Vector3 size, const engine::Color& color) {
    engine::GameObject* obj = Marker(name, parent, position);
    auto* mesh = obj->AddComponent<engine::MeshRenderer>();
    mesh->mesh = kind;
    mesh->size = size;
    // Raised by half the height so the object's origin is at the base: a box 2 m high spans 0 to
    // 2. AddBoxCollider uses the same offset, and the two must stay alike.
    mesh->center = {0, size.y * 0.5f, 0};
    mesh->material = Paint(color);
    return obj;
}

void AddBoxCollider(engine::GameObject& obj, engine::Vector3 size, bool trigger) {
    auto* c = obj.AddComponent<engine::BoxCollider>();
    c->SetSize(size);
    c->SetCenter({0, size.y * 0.5f, 0});
    c->SetIsTrigger(trigger);
}

engine::GameObject* SolidBox(const std::string& name, engine::Transform* parent, engine::Vector3 position,
                             engine::Vector3 size, const engine::Color& color, const std::string& tag) {
    engine::GameObject* obj = Shape(name, parent, engine::MeshKind::Box, position, size, color);
    obj->tag = tag;
    AddBoxCollider(*obj, size);
    return obj;
}

}  // namespace scenes
