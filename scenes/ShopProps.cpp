#include "scenes/ShopProps.h"

#include <algorithm>
#include <cmath>

#include "content/Customers.h"
#include "content/Guide.h"
#include "content/ShopLayout.h"
#include "core/Money.h"
#include "core/NpcCustomer.h"
#include "engine/Audio.h"
#include "engine/Navigation.h"
#include "engine/Physics.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/Joystick.h"
#include "engine/Layers.h"
#include "engine/UI.h"
#include "player/InteractableObjects.h"
#include "scenes/Build.h"
#include "scenes/CharacterBody.h"
#include "content/Tags.h"

namespace scenes {

using engine::Color;
using engine::GameObject;
using engine::MeshKind;

void SlidingDoorPose::Update() {
    const bool open = animator && animator->IsInState("MainDoorOpen");
    const float step = engine::Time::deltaTime() * speed;
    // The opening moves at a steady rate and turns back from wherever it is when the state changes
    // midway. At speed 2 a full slide takes half a second, whatever the frame rate. Without an
    // animator the door counts as closed.
    opening = std::clamp(opening + (open ? step : -step), 0.f, 1.f);
    if (left) left->SetLocalPosition({-0.5f - openOffset * opening, 0, 0});
    if (right) right->SetLocalPosition({0.5f + openOffset * opening, 0, 0});
}

void AddSlidingDoor(engine::GameObject& door, const Color& glass) {
    auto* pose = door.AddComponent<SlidingDoorPose>();
    // The animator has to be on the door object before this call, since it is looked up once here;
    // without it the leaves stay shut.
    pose->animator = door.GetComponent<engine::Animator>();
    pose->left = &Shape("LeftLeaf", &door.transform(), MeshKind::Box, {-0.5f, 0, 0}, {1.0f, 2.1f, 0.04f}, glass)->transform();
    pose->right = &Shape("RightLeaf", &door.transform(), MeshKind::Box, {0.5f, 0, 0}, {1.0f, 2.1f, 0.04f}, glass)->transform();
}

engine::GameObject* AddHingedDoor(const std::string& name, engine::Transform* parent, engine::Vector3 hinge, float yaw,
                                  float width, const Color& leaf) {
    constexpr float kHeight = 2.05f, kThickness = 0.05f;
    const Color frame{0.32f, 0.24f, 0.17f, 1};
    // The frame around the doorway on the wall.
    engine::GameObject* doorway = Marker(name + "Doorway", parent, hinge, yaw);
    Shape("FrameTop", &doorway->transform(), MeshKind::Box, {-width * 0.5f, kHeight, 0.03f}, {width + 0.16f, 0.08f, 0.04f}, frame);
    for (float x : {0.04f, -width - 0.04f})
        Shape("FrameSide", &doorway->transform(), MeshKind::Box, {x, 0, 0.03f}, {0.08f, kHeight, 0.04f}, frame);
    doorway->AddComponent<engine::NavMeshModifier>();

    engine::GameObject* door = Marker(name, parent, hinge, yaw);
    Shape("Leaf", &door->transform(), MeshKind::Box, {-width * 0.5f, 0.01f, 0}, {width - 0.02f, kHeight - 0.02f, kThickness}, leaf);
    Shape("Handle", &door->transform(), MeshKind::Box, {-width + 0.1f, 1.0f, -0.05f}, {0.12f, 0.03f, 0.05f}, {0.75f, 0.75f, 0.72f, 1});
    auto* collider = door->AddComponent<engine::BoxCollider>();
    collider->SetSize({width, kHeight, kThickness});
    collider->SetCenter({-width * 0.5f, kHeight * 0.5f, 0});
    door->AddComponent<engine::NavMeshModifier>();
    auto* io = door->AddComponent<InteractableObjects>();
    io->type = enums::Type::door;
    return door;  // its glow is the aim's shell, like every interactable's
}

void StorageEntry::OnEnable() {
    if (door) door->layer = unlockedLayer;
}

// Hiding the trigger also shuts an open door, because once its layer is back to Default the player
// can no longer aim at it to close it.
void StorageEntry::OnDisable() {
    if (!door) return;
    door->layer = engine::layers::Default;
    auto* io = door->GetComponent<InteractableObjects>();
    if (io && io->doorOpen()) io->Close();
}

void GuideBob::Update() {
    const float t = static_cast<float>(engine::Time::time());
    // The offset is added to the stored base and not to the current position, so the bobbing
    // cannot drift. It swings 8 cm either way about every 2.1 seconds.
    transform().SetLocalPosition(base + engine::Vector3(0, 0.08f * std::sin(t * 3.f), 0));
    transform().Rotate({0, 90.f * engine::Time::deltaTime(), 0});
}

engine::GameObject* GuideMarker(const std::string& name, engine::Transform* over, engine::Vector3 localPosition) {
    engine::GameObject* m = Marker(name, over, localPosition);
    const Color yellow{1.0f, 0.82f, 0.15f, 1};
    for (engine::GameObject* part : {Shape("Ball", &m->transform(), MeshKind::Sphere, {0, 0.12f, 0}, {0.16f, 0.16f, 0.16f}, yellow),
                                     Shape("Stem", &m->transform(), MeshKind::Cylinder, {0, -0.2f, 0}, {0.07f, 0.25f, 0.07f}, yellow)}) {
        auto* mesh = part->GetComponent<engine::MeshRenderer>();
        mesh->castShadows = false;
        mesh->material->EnableKeyword("_EMISSION");
        mesh->material->emissionColor = {0.8f, 0.6f, 0.1f, 1};
    }
    m->AddComponent<GuideBob>();
    m->SetActive(false);
    return m;
}

void HudJoystick::Update() {
    auto* stick = GetComponent<engine::Joystick>();
    if (!stick) return;
    // The area is read again every frame, so the stick follows a change of screen size or layout.
    const engine::Rect r = engine::UI::ScreenRect(gameObject());
    stick->area = {r.min.x, r.min.y, r.size().x, r.size().y};
    stick->radius = r.size().x * 0.36f;
    if (!knob) return;
    auto* rect = knob->GetComponent<engine::RectTransform>();
    // The 300 has to match the area's width in canvas units. With an area 450 pixels wide the
    // scale is 0.667, so a knob dragged 90 pixels from the centre is drawn 60 units away. The test
    // for zero width avoids a division by zero.
    const float scale = r.size().x > 0 ? 300.f / r.size().x : 1.f;  // canvas units per pixel here
    const glm::vec2 offset = stick->dragging() ? (stick->knobPosition() - r.center()) * scale : glm::vec2(0);
    if (rect) rect->anchoredPosition = offset;
}

void PromptBand::Update() {
    auto* band = GetComponent<engine::Image>();
    const engine::Text* text = GetComponentInChildren<engine::Text>();
    const float* dark = content::guide::kBandColour;
    // An empty or absent text makes the band fully transparent, so whoever sets the prompt need
    // not show or hide the band.
    if (band) band->color = text && !text->text.empty() ? Color(dark[0], dark[1], dark[2], dark[3]) : Color(0, 0, 0, 0);
}

engine::GameObject* BuildCustomer(engine::Runtime& rt, const std::string& name, int look) {
    engine::GameObject* c = rt.CreateObject(name);
    c->tag = content::kTagNpc;
    c->transform().SetPosition(content::Shop().customerParking);
    BuildBody(*c, content::CustomerLook(content::kCustomerLooksSeed, look));
    engine::GameObject* cash = Shape("Cash", &c->transform(), MeshKind::Box, {0.25f, 1.0f, 0.35f}, {0.16f, 0.01f, 0.07f},
                                     {0.35f, 0.7f, 0.35f, 1});
    engine::GameObject* card = Shape("Card", &c->transform(), MeshKind::Box, {0.25f, 1.0f, 0.35f}, {0.085f, 0.005f, 0.054f},
                                     {0.2f, 0.4f, 0.85f, 1});
    AddBoxCollider(*cash, {0.2f, 0.1f, 0.12f});
    AddBoxCollider(*card, {0.15f, 0.1f, 0.1f});
    cash->AddComponent<Money>();
    card->AddComponent<CreditCard>();
    cash->SetActive(false);
    card->SetActive(false);

    auto* body = c->AddComponent<engine::Rigidbody>();
    body->isKinematic = true;
    auto* capsule = c->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(0.28f);
    capsule->SetHeight(1.7f);
    capsule->SetCenter({0, 0.9f, 0});  // just clear of the floor, so it never rests in contact
    auto* agent = c->AddComponent<engine::NavMeshAgent>();
    agent->speed = 1.4f;
    agent->radius = 0.3f;
    agent->stoppingDistance = 0.f;
    c->AddComponent<engine::NavMeshObstacle>()->SetEnabled(false);
    auto* npc = c->AddComponent<NpcCustomer>();
    npc->visitTimeLimit = content::kCustomerVisitLimitSeconds;
    npc->anim = c->AddComponent<engine::Animator>();
    npc->audioSource = c->AddComponent<engine::AudioSource>();
    npc->methodPayemet = {cash, card};
    c->SetActive(false);
    return c;
}

}  // namespace scenes
