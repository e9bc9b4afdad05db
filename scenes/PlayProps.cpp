/*
 * Sets out the shop's props, gives the player a hand to hold them and adds footsteps to the player
 * and the pooled customers. Prop makes the common part of each item, to which BuildTable adds
 * meshes, behaviours and, last, the glow. The hand and its HUD buttons share InputAction objects,
 * so a press reaches Player by performing the action it holds. Using a prop then runs the
 * listeners on its OnUse; for the mop these set an animator trigger that MopSwing takes in its
 * Update. The hand finds props by layer, so Prop and BuildHand must use the same one.
 */
#include "scenes/PlayProps.h"

#include "content/Props.h"
#include "content/ShopLayout.h"
#include "core/GameManager.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Colliders.h"
#include "content/Sounds.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "player/Highlight.h"
#include "player/Pickables.h"
#include "player/Player.h"
#include "player/PropBehaviours.h"
#include "player/StepSound.h"
#include "progression/Toast.h"
#include "progression/UIManager.h"
#include "scenes/Build.h"
#include "scenes/HudBuild.h"
#include "scenes/HudKeys.h"
#include "content/Tags.h"

namespace scenes {

namespace {

using engine::Color;
using engine::GameObject;
using engine::MeshKind;
using engine::Vector3;

const Color kGlow{0.55f, 0.45f, 0.12f, 1};
// TriggerAnimation sets this name and MopSwing waits for it on the same animator; if the two
// differed, the mop would not swing.
inline const char* const kSwingTrigger = "Swing";
inline const char* const kSnackEaten = "Crunchy! Health +1";

// Tilts the mop forward and back while its animator has a swing to play.
class MopSwing : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Transform> head;  // the part that moves
    float left = 0;                       // seconds of the swing still to play
    static constexpr float kSeconds = 0.45f;

    // A trigger sets the time left to 0.45 s, and the tilt follows half a sine wave as it runs
    // out: at 0.225 s t is 0.5 and the head leans 60 degrees, at 0 it is upright again. A new
    // trigger in mid-swing starts the swing over. The clamp at 0 keeps the head at rest between
    // swings.
    void Update() override {
        if (animator && animator->ConsumeTrigger(kSwingTrigger)) left = kSeconds;
        left = std::max(0.f, left - engine::Time::deltaTime());
        const float t = left / kSeconds;  // 1 .. 0
        if (head) head->SetLocalEulerAngles({60.f * std::sin(t * 3.14159265f), 0, 0});
    }
};

// A prop on the pickable layer: its own collider and a body that falls when dropped,
// glowing over every mesh under it while the hand can reach it.
GameObject* Prop(const std::string& name, engine::Transform* parent, Vector3 at, Vector3 size) {
    GameObject* obj = Marker(name, parent, at);
    // BuildHand makes its mask from this same layer, and a prop on another layer would not be in
    // it.
    obj->layer = content::PickableLayer();
    AddBoxCollider(*obj, size);
    obj->AddComponent<engine::Rigidbody>()->mass = 0.5f;
    obj->AddComponent<Item>();
    return obj;
}

// Call this after the prop's last mesh is added, because the renderers are collected once, here; a
// later mesh would not glow.
void AddGlow(GameObject& prop) {
    auto* glow = prop.AddComponent<Highlight>();
    for (engine::MeshRenderer* r : prop.GetComponentsInChildren<engine::MeshRenderer>(true)) glow->renderers.emplace_back(r);
    glow->color = kGlow;
    glow->Awake();  // the renderers came after creation
}

void BuildTable(engine::Transform* root) {
    const Color wood{0.62f, 0.45f, 0.30f, 1};
    GameObject* table = SolidBox("PropsTable", root, content::kPropsTable, {0.8f, 0.75f, 1.5f}, wood);
    // The table box is 0.75 high, so this height of 0.76 keeps the props just above its surface.
    // They are children of root, not of the table, which is why the table's position is added in.
    const Vector3 top = content::kPropsTable + Vector3(0, 0.76f, 0);

    GameObject* basket = Prop("ShoppingBasket", root, top + Vector3(-0.15f, 0, -0.4f), {0.42f, 0.24f, 0.3f});
    Shape("Basket", &basket->transform(), MeshKind::Box, {0, 0, 0}, {0.42f, 0.24f, 0.3f}, {0.2f, 0.45f, 0.85f, 1});
    // The basket gets no OnUse listener, unlike the snack and the mop: it can be carried, but
    // nothing is wired here for using it.
    basket->AddComponent<PickalbeObject>();
    AddGlow(*basket);

    GameObject* snack = Prop("Snack", root, top + Vector3(-0.15f, 0, 0.35f), {0.2f, 0.05f, 0.12f});
    Shape("Wrapper", &snack->transform(), MeshKind::Box, {0, 0, 0}, {0.2f, 0.05f, 0.12f}, {0.95f, 0.5f, 0.1f, 1});
    snack->AddComponent<PickableItem>();
    auto* food = snack->AddComponent<Food>();
    auto* crunch = snack->AddComponent<PlaySoundOnUse>();
    crunch->clip = content::Sound(content::kClickClip, content::MakeClickClip);
    engine::Ref<PlaySoundOnUse> crunchRef = crunch;
    // The listener tests a Ref instead of keeping a bare pointer, so it can still run once the
    // sound component is gone; the toast appears either way.
    food->OnUse.Add([crunchRef] {
        if (crunchRef) crunchRef->PlayClip();
        Toast::Show(kSnackEaten);
    });
    AddGlow(*snack);

    // The mop lies along the table's east edge, its handle running north; in the hand it
    // stands up.
    GameObject* mop = Prop("Mop", root, top + Vector3(0.22f, 0.06f, -0.55f), {0.12f, 1.1f, 0.12f});
    // The mop is modelled upright, 1.1 long on its own y axis, and this quarter turn about x lays
    // that length along z.
    mop->transform().SetEulerAngles({90, 0, 0});
    // The swing writes its angles to this child in each frame. On the mop itself they would
    // overwrite the lying pose set above and any pose it has in the hand.
    GameObject* head = Marker("MopHead", &mop->transform(), {0, 0, 0});
    Shape("Handle", &head->transform(), MeshKind::Cylinder, {0, 0.1f, 0}, {0.04f, 1.0f, 0.04f}, {0.7f, 0.6f, 0.45f, 1});
    Shape("Strands", &head->transform(), MeshKind::Box, {0, 0, 0}, {0.3f, 0.12f, 0.1f}, {0.85f, 0.85f, 0.8f, 1});
    mop->AddComponent<PickableItem>();
    auto* weapon = mop->AddComponent<Weapon>();
    auto* swish = mop->AddComponent<PlaySoundOnUse>();
    swish->clip = content::Sound(content::kFootstepClip, content::MakeFootstepClip);
    auto* trigger = mop->AddComponent<TriggerAnimation>();
    trigger->animator = mop->AddComponent<engine::Animator>();
    trigger->triggerName = kSwingTrigger;
    auto* swing = mop->AddComponent<MopSwing>();
    // It must be the animator that TriggerAnimation sets, as the trigger is passed through it.
    swing->animator = trigger->animator;
    swing->head = &head->transform();
    engine::Ref<PlaySoundOnUse> swishRef = swish;
    engine::Ref<TriggerAnimation> triggerRef = trigger;
    // SetTrigger just leaves the request on the animator; the movement begins when MopSwing's
    // Update consumes it.
    weapon->OnUse.Add([swishRef, triggerRef] {
        if (swishRef) swishRef->PlayClip();
        if (triggerRef) triggerRef->SetTrigger();
    });
    AddGlow(*mop);
    (void)table;
}

void BuildSpinningSign(engine::Transform* root) {
    GameObject* sign = Marker("SpinningSign", root, content::kSpinningSign);
    Shape("SignFace", &sign->transform(), MeshKind::Box, {0, 0, 0}, {0.9f, 0.32f, 0.04f}, {0.95f, 0.8f, 0.15f, 1});
    // Slightly larger than the face, 0.92 by 0.05 against 0.9 by 0.04, so the stripe stands 0.005
    // proud at front and back and the surfaces don't flicker through each other.
    Shape("SignStripe", &sign->transform(), MeshKind::Box, {0, 0.1f, 0}, {0.92f, 0.1f, 0.05f}, {0.85f, 0.2f, 0.2f, 1});
    Shape("SignCord", &sign->transform(), MeshKind::Cylinder, {0, 0.32f, 0}, {0.01f, 0.45f, 0.01f}, {0.2f, 0.2f, 0.2f, 1});
    // On the parent marker, so face, stripe and cord turn as one.
    sign->AddComponent<Rotate>();
}

// Footsteps on a child of their own, so the pitch change never touches another sound.
void AddFootsteps(GameObject& walker) {
    GameObject* feet = Marker("Feet", &walker.transform(), {0, 0, 0});
    auto* source = feet->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    source->volume = 0.35f;
    auto* steps = feet->AddComponent<StepSound>();
    steps->source = source;
    steps->stepSound = content::Sound(content::kFootstepClip, content::MakeFootstepClip);
    steps->distanceBetweenSteps = content::kStepLength;
}

// The hand's three buttons: each performs its action; DROP and USE show only when
// they can do something.
class PropButtons : public engine::Behaviour {
public:
    engine::Ref<Player> hand;
    engine::Ref<engine::GameObject> drop, use;
    void LateUpdate() override {
        // False without a hand as well as with an empty one, so CanUse below is reached just when
        // there is a hand to ask. PICK UP is not handled here: the hand has it as pickUpUI.
        const bool holding = hand && hand->inHandItem;
        if (drop) drop->SetActive(holding);
        if (use) use->SetActive(holding && hand->CanUse());
    }
};

// The button starts hidden, and PropButtons or the hand decides when to show it. Of the position,
// x and y are used and z is ignored.
GameObject* ActionButton(UIManager& ui, const std::string& name, const char* label, Vector3 at,
                         const InputActionReference& action, engine::KeyCode key, const char* letter) {
    // The action is captured by value, so the button shares the hand's InputAction and keeps it
    // alive.
    GameObject* b = &TextButton(name, &ui.transform(), {1, 0}, {at.x, at.y}, {200, 96}, label, hud::kBlue,
                               [action] { action->Perform(); })->gameObject();
    AddKeyShortcut(*b, {key}, letter);
    b->SetActive(false);
    return b;
}

void BuildHand(engine::Runtime& rt, UIManager& ui) {
    GameObject* body = rt.FindWithTag(content::kTagPlayer);
    GameObject* cam = rt.Find(content::kMainCameraName);
    // Without a tagged player or a main camera there is no hand, no prop buttons and no footsteps
    // for the player; the table and sign are already built by then.
    if (!body || !cam) return;
    AddFootsteps(*body);
    auto* hand = body->AddComponent<Player>();
    // A mask has one bit for each layer, so layer 3 would give 8.
    hand->pickableLayerMask = 1 << content::PickableLayer();
    hand->hitRange = content::kPropReach;
    hand->playerCameraTransform = &cam->transform();
    // A child of the camera, so a held prop stays to the lower right of the view as the player
    // looks around.
    hand->pickUpParent = &Marker("PropHand", &cam->transform(), {0.32f, -0.38f, 0.62f})->transform();
    // The three actions must exist before the ActionButton calls below, which copy these pointers
    // into the buttons.
    hand->interactionInput = std::make_shared<InputAction>(InputAction{"PickUp", {}});
    hand->dropInput = std::make_shared<InputAction>(InputAction{"Drop", {}});
    hand->useInput = std::make_shared<InputAction>(InputAction{"UseProp", {}});
    auto* pickSound = body->AddComponent<engine::AudioSource>();
    pickSound->playOnAwake = false;
    pickSound->clip = content::Sound(content::kClickClip, content::MakeClickClip);
    hand->pickUpSource = pickSound;
    hand->pickUpUI = ActionButton(ui, "PickUpButton", "PICK UP", {-420, 380, 0}, hand->interactionInput, engine::KeyCode::F, "F");
    auto* buttons = ui.gameObject().AddComponent<PropButtons>();
    buttons->hand = hand;
    // Shares its place with PICK UP, since DROP is hidden while the hand is empty; USE sits 110
    // higher.
    buttons->drop = ActionButton(ui, "DropButton", "DROP", {-420, 380, 0}, hand->dropInput, engine::KeyCode::R, "R");
    buttons->use = ActionButton(ui, "UsePropButton", "USE", {-420, 490, 0}, hand->useInput, engine::KeyCode::X, "X");
}

}  // namespace

void BuildPlayProps(engine::Runtime& rt, UIManager& ui, GameManager& gm) {
    engine::GameObject* shop = rt.Find(content::kShopRootName);
    // If the shop root isn't found, the table, props and sign are still built, with no parent.
    engine::Transform* root = shop ? &shop->transform() : nullptr;
    BuildTable(root);
    BuildSpinningSign(root);
    BuildHand(rt, ui);
    // The customer pool has to be filled before this call, because customers added later get no
    // footsteps; empty slots are skipped.
    for (const auto& c : gm.customersObjectPooling)
        if (c) AddFootsteps(*c);
}

}  // namespace scenes
