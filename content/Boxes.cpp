/*
 * Builds the delivery box piece by piece on an empty root and registers that builder as a prefab.
 * The root carries the collider, body, lid animation and interaction component, while child
 * objects carry the walls, the lid hinges and the product slots. The animation holds only timed
 * clips; a small behaviour watches which one plays and turns the hinges to match. Order matters
 * inside the builder, since later steps look up or point at what earlier ones added.
 */
#include "content/Boxes.h"

#include <algorithm>

#include "content/BoxSticker.h"
#include "engine/Animator.h"
#include "engine/Layers.h"
#include "engine/Physics.h"
#include "engine/Time.h"
#include "player/InteractableObjects.h"
#include "scenes/AimHighlight.h"
#include "scenes/ShopArt.h"
#include "content/Tags.h"

namespace content {
namespace {

// Width, height and depth, with the base at the root's origin. Walls, hinges, flaps, collider and
// stickers follow from it, but the slot spacing in BuildProductBox is written out separately and
// has to be changed along with it.
const engine::Vector3 kSize{0.56f, 0.30f, 0.42f};

// Swings the two lid flaps open while the box's lid animation plays "Open".
class BoxLidPose : public engine::Behaviour {
public:
    engine::Ref<engine::Animation> lid;
    engine::Ref<engine::Transform> left, right;
    float opening = 0.f;

    void Update() override {
        // The target changes only while a clip plays, so the lid keeps heading for its last state
        // after the clip has ended.
        if (lid && lid->isPlaying()) target_ = lid->IsPlaying("Open") ? 1.f : 0.f;
        // Three units a second: the full swing takes about a third of a second, inside the 0.4 s
        // clips.
        const float step = engine::Time::deltaTime() * 3.f;
        opening = std::clamp(opening + (target_ > opening ? step : -step), 0.f, 1.f);
        // The flaps reach inward from opposite sides, so they need opposite signs to swing outward
        // alike.
        if (left) left->SetLocalEulerAngles({0, 0, 110.f * opening});
        if (right) right->SetLocalEulerAngles({0, 0, -110.f * opening});
    }

private:
    float target_ = 0.f;
};

engine::GameObject* Part(engine::GameObject& parent, const char* name, engine::Vector3 at, engine::Vector3 size,
                         engine::Color color) {
    engine::GameObject* g = engine::GameObject::Create(name, &parent.transform());
    g->transform().SetLocalPosition(at);
    auto* mesh = g->AddComponent<engine::MeshRenderer>();
    mesh->size = size;
    // Raised by half its height, so `at` names the middle of the part's base.
    mesh->center = {0, size.y * 0.5f, 0};
    mesh->material->color = color;
    return g;
}

}  // namespace

void BuildProductBox(engine::GameObject& root) {
    const engine::Color card{0.74f, 0.56f, 0.36f, 1}, dark{0.62f, 0.45f, 0.28f, 1};
    root.tag = kTagBox;
    root.layer = InteractableLayer();
    // An open crate: a floor and four walls, so the products inside show.
    Part(root, "Bottom", {0, 0, 0}, {kSize.x, 0.02f, kSize.z}, dark);
    Part(root, "Front", {0, 0, kSize.z * 0.5f}, {kSize.x, kSize.y, 0.02f}, card);
    Part(root, "Back", {0, 0, -kSize.z * 0.5f}, {kSize.x, kSize.y, 0.02f}, card);
    Part(root, "Left", {-kSize.x * 0.5f, 0, 0}, {0.02f, kSize.y, kSize.z}, card);
    Part(root, "Right", {kSize.x * 0.5f, 0, 0}, {0.02f, kSize.y, kSize.z}, card);
    engine::GameObject* hingeL = engine::GameObject::Create("LidHingeLeft", &root.transform());
    hingeL->transform().SetLocalPosition({-kSize.x * 0.5f, kSize.y, 0});
    // Offset by a quarter of the width (0.14), the 0.28 wide flap runs from its hinge to the
    // middle of the box and turns about its outer edge.
    Part(*hingeL, "FlapLeft", {kSize.x * 0.25f, 0, 0}, {kSize.x * 0.5f, 0.01f, kSize.z}, card);
    engine::GameObject* hingeR = engine::GameObject::Create("LidHingeRight", &root.transform());
    hingeR->transform().SetLocalPosition({kSize.x * 0.5f, kSize.y, 0});
    Part(*hingeR, "FlapRight", {-kSize.x * 0.25f, 0, 0}, {kSize.x * 0.5f, 0.01f, kSize.z}, card);

    // Taped cardboard with its shipping label on every face.
    scenes::art::Dress(root, scenes::art::Cardboard(), {1, 1}, 0.1f);

    auto* col = root.AddComponent<engine::BoxCollider>();
    col->SetSize(kSize);
    col->SetCenter({0, kSize.y * 0.5f, 0});
    auto* body = root.AddComponent<engine::Rigidbody>();
    body->mass = 0.12f;  // light enough that the throw button sends it on its way

    auto* anim = root.AddComponent<engine::Animation>();
    anim->AddClip("Open", 0.4f);
    anim->AddClip("Close", 0.4f);
    anim->playAutomatically = false;
    auto* pose = root.AddComponent<BoxLidPose>();
    pose->lid = anim;
    pose->left = &hingeL->transform();
    pose->right = &hingeR->transform();

    auto* io = root.AddComponent<InteractableObjects>();
    io->type = enums::Type::box;
    // Must follow the InteractableObjects above: AddBoxStickers fetches that component from the
    // root to learn which product to print.
    AddBoxStickers(root, kSize);
    io->anim = anim;
    for (int row = 0; row < 3; ++row)
        for (int col3 = 0; col3 < 3; ++col3) {
            engine::GameObject* slot = engine::GameObject::Create("Slot" + std::to_string(row * 3 + col3), &root.transform());
            // Slots start on top of the 0.02 floor. Row 1, column 2 gives Slot5 at (0.17, 0.02,
            // 0).
            slot->transform().SetLocalPosition({(static_cast<float>(col3) - 1.f) * 0.17f, 0.02f,
                                                (static_cast<float>(row) - 1.f) * 0.13f});
            io->productsPlaceHolderBox.emplace_back(&slot->transform());
        }
    scenes::AddAimHighlight(root);
}

int InteractableLayer() {
    // The name is set once, on the first call; code that uses kInteractableLayer directly does not
    // trigger it.
    static const int layer = [] {
        engine::LayerMask::SetLayerName(kInteractableLayer, "Interactable");
        return kInteractableLayer;
    }();
    return layer;
}

const engine::PrefabRef& ProductBoxPrefab() {
    static const engine::PrefabRef prefab = engine::RegisterPrefab(kProductBoxName, BuildProductBox);
    return prefab;
}

}  // namespace content
