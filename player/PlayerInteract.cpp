/*
 * Finds what the player aims at in each frame and acts on it when the interact button is used.
 * Target() casts from the camera and keeps the result in newtarget; IntercatWithObject() reads
 * newtarget and dispatches by type, so a press acts on the last aim result and casts no ray of its
 * own. pickedObject is the shared sign of full hands: PickUpObject() sets it, ThrowPickedObject()
 * clears it, and moving products needs it to be a box. FocusCam() switches movement and control
 * off, and Unfocus() has to run to its end to give them back.
 */
#include "player/PlayerInteract.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "core/GameManager.h"
#include "core/Product.h"
#include "engine/FirstPersonController.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Store.h"
#include "engine/Tween.h"
#include "player/CameraLook.h"
#include "player/InteractableObjects.h"
#include "progression/Toast.h"
#include "progression/UIManager.h"

using engine::Debug;

PlayerInteract* PlayerInteract::instance = nullptr;

namespace {

UIManager* Hud() { return UIManager::instance; }

// The forgiving part of the aim: how far off the view's centre an object is still found.
constexpr float kAimSpreadDegrees = 3.f;
constexpr int kAimRays = 8;

void SetBodyKinematic(engine::GameObject& obj, bool kinematic) {
    if (auto* body = obj.GetComponent<engine::Rigidbody>()) body->isKinematic = kinematic;
}

// Gives null when there is no player or it has no controller, so callers test the result before
// use.
engine::FirstPersonController* MovementOf(const engine::Ref<engine::GameObject>& player) {
    return player ? player->GetComponent<engine::FirstPersonController>() : nullptr;
}

}  // namespace

PlayerInteract::PlayerInteract() {
    // Invoke() finds its target by name, so the name here must match the one in camValue(). The
    // delayed halves of the guide steps are registered the same way, before a step can ask for
    // them.
    RegisterInvoke("camSetValue", &PlayerInteract::camSetValue);
    RegisterGuideSteps();
}

void PlayerInteract::Awake() {
    if (firstElements == 1)
        for (const auto* gated : {&cashCounters, &shopOpenCanvas, &pcProducts})
            if (*gated) SetCollidersEnabled(**gated, true);
}

void PlayerInteract::Start() {
    if (!instance) instance = this;
    // Read once per run. Step 1 of the guide saves a new value, but this copy stays 0, so the
    // remaining steps still act until the game is started again.
    firstElements = engine::SavedState::GetInt("First_Elements");
    if (firstElements != 0) HideGuide();
    if (!cam) cam = engine::Camera::main();
}

void PlayerInteract::OnDestroy() {
    // A second copy never took the slot in Start(), so its destruction must not clear the pointer
    // to the first one.
    if (instance == this) instance = nullptr;
}

// ---------------------------------------------------------------- every frame

void PlayerInteract::Update() {
    // Derived from pickedObject again in each frame, so the two cannot drift apart for long.
    state = pickedObject ? 1 : 0;
    Target();
    const engine::InputState& in = gameObject().runtime().input();
    if (in.GetKeyDown(engine::KeyCode::Tab)) ThrowPickedObject();
    if (in.GetKeyDown(engine::KeyCode::K)) {
        Debug::Log("Key K");
        StartCoroutine(Unfocus());
    }
}

void PlayerInteract::FixedUpdate() {
    // Matched by the exact object name, including the "(Clone)" suffix; renaming the box would
    // stop guide step 8. The call repeats on each physics step while the box is held.
    if (pickedObject && pickedObject->name == "CardboardBox_20x20x10(Clone)") GuideDeliveredBox();
    if (firstElements == 1 && Hud()) Hud()->AfterBoxPickSetPref();
}

// Keeps two references: newtarget is what the ray found now, oldtarget is the object whose
// highlight must be taken off when the aim moves on. A miss clears newtarget but leaves oldtarget,
// so the next hit is still compared with the last highlighted object.
void PlayerInteract::Target() {
    UIManager* ui = Hud();
    engine::Camera* camera = cam.get();
    if (!camera) return;
    engine::RaycastHit h;
    const bool got = CastAim(h);
    if (got && h.gameObject()) {
        hit = h;
        newtarget = h.gameObject();
        Debug::LogFrame([&] { return "Object Ray Casted Tag :" + newtarget->name; });
        auto* io = newtarget->GetComponent<InteractableObjects>();
        if (!io) return;
        io->Interact();
        if (io->type == enums::Type::Shelf && !io->productPlacedShelf.empty() && io->productPlacedShelf.front()) {
            if (ui) ui->productName = io->productPlacedShelf.front()->name;
            // The saved flag turns to 1 in guide step 3, so a stocked shelf shows no price button
            // before then.
            if (engine::SavedState::GetInt("SetPriceBtnShow") == 1 && ui) ui->ShowPetPriceButton();
        } else if (ui) {
            ui->HidePetPriceButton();
        }
        // The first target ever found becomes its own predecessor, so the name comparison below
        // has something to read and nothing is un-highlighted.
        if (!oldtarget) oldtarget = newtarget;
        // Targets are told apart by name, so two sections of one name share the highlight.
        if (oldtarget->name != newtarget->name) {
            if (auto* old = oldtarget->GetComponent<InteractableObjects>()) old->UnInteract();
            // This also hides a button shown a few lines above for the new shelf; it comes back in
            // the next frame, when both names agree. The interact button likewise follows the new
            // target from the next frame on.
            if (ui) ui->HidePetPriceButton();
            oldtarget = newtarget;
        } else if (auto* shown = oldtarget->GetComponent<InteractableObjects>()) {
            FollowButtonTable(*shown);
        }
        return;
    }
    if (newtarget) {
        if (auto* io = newtarget->GetComponent<InteractableObjects>()) {
            io->UnInteract();
            newtarget = nullptr;
            if (ui) {
                ui->HideButtonInterract();
                ui->HidePetPriceButton();
            }
        }
    }
}

// The ray along the view first; when it misses, a ring of rays a few degrees around it,
// nearest hit first, so an object at the edge of the reticle is still found.
bool PlayerInteract::CastAim(engine::RaycastHit& out) const {
    // Depends on cam being set, which Target() checks before calling.
    const engine::Transform& view = cam->transform();
    const engine::Physics::QueryBatch oneSync;  // nothing moves between these rays
    if (engine::Physics::Raycast(view.position(), view.forward(), out, rayDistance, targetLayer)) return true;
    // The tangent turns the angle into a sideways offset per unit of depth: tan(3 degrees) is
    // about 0.052, so at a reach of 2 the ring lies about 0.1 from the centre of the view.
    const float spread = std::tan(glm::radians(kAimSpreadDegrees));
    bool found = false;
    for (int i = 0; i < kAimRays; ++i) {
        // Eight rays share the full circle, 45 degrees apart: i = 0 points along the view's local
        // x axis and i = 2 along its local y axis.
        const float a = 6.2831853f * static_cast<float>(i) / kAimRays;
        const engine::Vector3 local(std::cos(a) * spread, std::sin(a) * spread, 1.f);
        engine::RaycastHit h;
        if (!engine::Physics::Raycast(view.position(), view.rotation() * glm::normalize(local), h, rayDistance, targetLayer))
            continue;
        // The test of found comes first because out.distance means nothing until a ring ray has
        // hit.
        if (!found || h.distance < out.distance) out = h;
        found = true;
    }
    return found;
}

// Decides whether the interact button shows for the current target. A non-shelf target shows it.
// At a fridge, fridge goods show it and a filled box of other goods hides it; at an ordinary
// shelf, an empty box hides it and a box of ordinary goods shows it. The two remaining pairs, an
// empty box of other goods at a fridge and a filled box of fridge goods at an ordinary shelf,
// leave the button as it was.
void PlayerInteract::FollowButtonTable(InteractableObjects& target) {
    UIManager* ui = Hud();
    if (!ui) return;
    if (target.type != enums::Type::Shelf) {
        ui->ShowButtonInterract();
        return;
    }
    InteractableObjects* box = CarriedBox();
    if (!box) return;  // empty-handed: unchanged
    // Null entries would make a used-up box count as filled, so they go before the emptiness test.
    std::erase_if(box->productPlacedBox, [](const auto& p) { return !p; });
    const bool fridgeGoods = IsFridgeProduct(box->_mainProduct);
    const bool empty = box->productPlacedBox.empty();
    // Reached in each frame the empty box is held at the shelf; the guide itself keeps its delayed
    // step from being started twice.
    if (empty) GuideEmptyBoxAtShelf();
    if (target.isFridge) {
        if (fridgeGoods) ui->ShowButtonInterract();
        else if (!empty) ui->HideButtonInterract();
    } else {
        if (empty) ui->HideButtonInterract();
        else if (!fridgeGoods) ui->ShowButtonInterract();
    }
}

// ---------------------------------------------------------------- the interact button

void PlayerInteract::IntercatWithObject() {
    // Counts presses, including those with no target.
    ++clickCounter;
    auto* target = newtarget ? newtarget->GetComponent<InteractableObjects>() : nullptr;
    if (!target) return;
    switch (target->GetInteractableType()) {
        case enums::Type::box:
            // With full hands, pressing on any box drops the carried one and does not swap them;
            // picking up the other takes a second press.
            if (state == 1 || pickedObject) {
                ThrowPickedObject();
            } else {
                PickUpObject();
                if (pickedObject && pickedObject->name == "CardboardBox_20x20x10Tutorial") GuideBoxPickedUp();
            }
            break;
        case enums::Type::Shelf:
            // Each press moves one product, so emptying a box of six takes six presses.
            if (pickedObject) PlaceProducts();
            break;
        case enums::Type::desk:
            // Uses newtarget as the desk. The carried box is let go afterwards, since the hands
            // must be free at the desk.
            FocusCam();
            ThrowPickedObject();
            break;
        case enums::Type::board: target->BoardInteract(); break;
        case enums::Type::door: target->Open(); break;
        case enums::Type::pc: target->InteractPc(); break;
        case enums::Type::product:
        case enums::Type::money: break;
    }
    state = pickedObject ? 1 : 0;
}

// Does not check the type of newtarget; the dispatch above calls it for boxes with empty hands. A
// call while already carrying would overwrite pickedObject and leave the first box attached.
void PlayerInteract::PickUpObject() {
    if (!newtarget) return;
    pickedObject = newtarget;
    engine::Transform& box = pickedObject->transform();
    if (placeHolder) {
        box.SetParent(placeHolder.get(), false);
        // Position zero and the identity rotation put the box exactly on the holder, whatever pose
        // it had on the floor.
        box.SetLocalPosition({0, 0, 0});
        box.SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    }
    // A kinematic body ignores gravity and forces, so the box stays in the hands.
    SetBodyKinematic(*pickedObject, true);
    if (auto* io = pickedObject->GetComponent<InteractableObjects>()) io->OpenBox();
    if (Hud()) Hud()->ShowButtonThrow();
}

void PlayerInteract::ThrowPickedObject() {
    engine::GameObject* box = pickedObject.get();
    if (!box) return;
    box->transform().SetParent(nullptr);
    // Must come before the force, because a kinematic body does not respond to forces. The box is
    // detached first so it no longer follows the holder.
    SetBodyKinematic(*box, false);
    // A continuous force over one physics step: how fast the box flies depends on its mass.
    if (auto* body = box->GetComponent<engine::Rigidbody>())
        body->AddRelativeForce({0, 0, throwForce}, engine::ForceMode::Force);
    if (Hud()) Hud()->HideButtonThrow();
    // Cleared last; the HUD button and the body are dealt with while the box is still known. With
    // empty hands the method has already returned, so calling it twice does no harm.
    pickedObject = nullptr;
    state = 0;
}

// Null unless the current target is a shelf section, which lets callers use one test for no
// target, a plain object and a wrong type.
InteractableObjects* PlayerInteract::TargetSection() const {
    auto* t = newtarget ? newtarget->GetComponent<InteractableObjects>() : nullptr;
    return t && t->type == enums::Type::Shelf ? t : nullptr;
}

InteractableObjects* PlayerInteract::CarriedBox() const {
    auto* b = pickedObject ? pickedObject->GetComponent<InteractableObjects>() : nullptr;
    return b && b->type == enums::Type::box ? b : nullptr;
}

// Moves the last product of the box to the aimed section. All refusals happen before the product
// leaves the box, so a refused product is never lost.
void PlayerInteract::PlaceProducts() {
    InteractableObjects* section = TargetSection();
    InteractableObjects* box = CarriedBox();
    if (!section || !box) return;
    std::erase_if(box->productPlacedBox, [](const auto& p) { return !p; });
    if (box->productPlacedBox.empty()) return;
    // State::empty here means there is still room, not that nothing is on the shelf: a partly
    // stocked section passes this test.
    if (section->GetInteractableState() != enums::State::empty) {
        GuideSectionFull(*section);
        return Toast::Show(InteractableObjects::kShelfFull);
    }
    engine::GameObject* product = box->productPlacedBox.back().get();
    // A section holds one kind of product, judged by the name of its first one. A bare section
    // accepts any name.
    if (!section->productPlacedShelf.empty() && section->productPlacedShelf.front() &&
        section->productPlacedShelf.front()->name != product->name)
        return Toast::Show("This section holds another product");
    box->productPlacedBox.pop_back();
    section->PlaceTheProductOnTheShelf(product);
    section->UpdateProductPrice();
    // Filled with products still in the box: the guide shows where the rest can go.
    if (section->GetInteractableState() != enums::State::empty && !box->productPlacedBox.empty())
        GuideSectionFull(*section);
}

// The reverse of PlaceProducts(): the last product placed is the first taken back. A box that
// already holds another product refuses it silently, and an empty box takes any product.
void PlayerInteract::TakeBackPlacedProducts() {
    InteractableObjects* section = TargetSection();
    InteractableObjects* box = CarriedBox();
    if (!section || !box || section->productPlacedShelf.empty()) return;
    engine::GameObject* product = section->productPlacedShelf.back().get();
    if (!product) return;
    if (!box->productPlacedBox.empty() && box->productPlacedBox.front() &&
        box->productPlacedBox.front()->name != product->name)
        return;
    section->productPlacedShelf.pop_back();
    box->PlaceTheProductOnTheBox(product);
}

// ---------------------------------------------------------------- the desk

void PlayerInteract::FocusCam() {
    if (auto* move = MovementOf(player)) move->SetEnabled(false);
    if (player && playerPositionCashCounter) player->transform().SetPosition(playerPositionCashCounter->position());
    auto* desk = newtarget ? newtarget->GetComponent<InteractableObjects>() : nullptr;
    engine::Transform* pose = desk ? desk->GetTransform() : nullptr;
    if (pose && cam) {
        engine::Transform& c = cam->transform();
        c.SetParent(pose, true);
        engine::Tweens::Move(c, pose->position(), 0.7f).SetEase(engine::Ease::InQuad);
        engine::Tweens::Rotate(c, pose->eulerAngles(), 0.7f).SetEase(engine::Ease::InQuad);
        atDesk_ = true;
        if (GameManager::instance) GameManager::instance->DisableControl();
        if (Hud()) {
            Hud()->DisableController();
            Hud()->ShowButtonLeaveDesk();
        }
    }
    GuideDesk();
}

void PlayerInteract::UnFocusCam() { StartCoroutine(Unfocus()); }

// A coroutine: the camera starts back at once, but control returns only after the wait.
engine::Routine PlayerInteract::Unfocus() {
    if (cam && camHolder) {
        engine::Transform& c = cam->transform();
        c.SetParent(camHolder.get(), true);
        engine::Tweens::Move(c, camHolder->position(), 0.7f).SetEase(engine::Ease::InQuad);
    }
    if (Hud()) Hud()->HideButtonLeaveDesk();
    // Slightly longer than the 0.7 s move, so the tween has finished before the local position is
    // set below; a shorter wait would let the two compete.
    co_await engine::WaitForSeconds(0.8f);
    // The references are tested again because objects may have gone during the wait.
    if (cam) cam->transform().SetLocalPosition({0, 0, 0.37f});
    if (Hud()) Hud()->EnableController();
    if (auto* move = MovementOf(player)) move->SetEnabled(true);
    if (GameManager::instance) GameManager::instance->EnableControl();
    atDesk_ = false;
}

void PlayerInteract::camValue() { Invoke("camSetValue", 2.f); }

void PlayerInteract::camSetValue() {
    if (cam && camHolder) cam->transform().SetLocalPosition({0, camHolder->position().y, 0.37f});
}

void PlayerInteract::AimAt(const engine::Vector3& point) {
    engine::Transform& body = (player ? player.get() : &gameObject())->transform();
    engine::Vector3 flat = point - body.position();
    flat.y = 0;
    // The height is dropped so the body turns without leaning. Directly above or below the body no
    // direction is left, and the body keeps its heading.
    if (glm::length(flat) > 1e-4f) body.SetRotation(engine::LookRotation(flat));
    if (!cam) return;
    const engine::Vector3 d = point - cam->transform().position();
    // A positive pitch tilts down, hence the minus: a point 1 up and 1 away gives atan2(1, 1) = 45
    // degrees and a pitch of -45. Measured after the body's turn, which may have moved the camera.
    const float pitch = -glm::degrees(std::atan2(d.y, glm::length(engine::Vector3(d.x, 0, d.z))));
    cam->transform().SetLocalEulerAngles({pitch, 0, 0});
    // The look keeps its own tilt and would put the old one back.
    if (auto* look = body.gameObject().GetComponent<CameraLook>()) look->m_VerticalRot = pitch;
}

// Turns the body only and leaves the camera's tilt alone; the guide uses it to direct the view to
// its next goal. A missing point or player leaves the heading unchanged.
void PlayerInteract::FacePoint(const engine::Transform* point) {
    if (!point || !player) return;
    engine::Vector3 d = point->position() - player->transform().position();
    d.y = 0;
    if (glm::length(d) > 1e-4f) player->transform().SetRotation(engine::LookRotation(d));
}
