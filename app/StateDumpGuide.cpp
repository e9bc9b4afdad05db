// The guide's part of the state dump: the first-day chain's step, prompt, tick and
// arrows, what it has made usable, every saved flag of the guide and the objectives, the
// rotate and joystick steps, and the menu's and the settings' values.
#include <nlohmann/json.hpp>

#include "app/StateDump.h"
#include "core/SavedKeys.h"
#include "engine/Application.h"
#include "engine/Physics.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"
#include "engine/Store.h"
#include "player/FirstMoveHint.h"
#include "player/PlayerInteract.h"
#include "player/TutorialManager.h"
#include "progression/MenuManager.h"
#include "progression/ObjectivesRest.h"
#include "progression/SettingsManager.h"

using nlohmann::json;

namespace {

// A reference that holds nothing gives JSON null, so a script can tell an object that is absent
// (null) from one that is there but hidden (false). The state asked for is the one in the
// hierarchy, so an object under an inactive parent also reads false.
json Shown(const engine::Ref<engine::GameObject>& obj) { return obj ? json(obj->activeInHierarchy()) : json(nullptr); }

// Usable: the player's aim can find it (its colliders are on).
json Usable(const engine::Ref<engine::GameObject>& obj) {
    // Null again means there is no object to ask, kept apart from the false below.
    if (!obj) return nullptr;
    // One enabled collider anywhere under the object is enough. Whether the object is active is
    // not tested here, so this answer can differ from what Shown gives for the same object.
    for (engine::Collider* c : obj->GetComponentsInChildren<engine::Collider>(true))
        if (c->enabled()) return true;
    // An object with no colliders at all also ends here: false, not null.
    return false;
}

json Guide(const PlayerInteract& p) {
    json arrows = {{"boxArrow", Shown(p.boxArrow)},           {"arrowShelf", Shown(p.arrowShelf)},
                   {"arrowBin", Shown(p.arrowBin)},           {"arrowShelfPrice", Shown(p.arrowShelfPrice)},
                   {"arrowOpenShop", Shown(p.arrowOpenShop)}, {"arrowCashCounter", Shown(p.arrowCashCounter)},
                   {"arrowBuyingPc", Shown(p.arrowBuyingPc)}, {"arrowStockalso", Shown(p.arrowStockalso)}};
    // The flag counts as running only at exactly 0; any other value of firstElements reads false.
    // The trigger is worked out from guideStep on each dump, so it cannot disagree with the step
    // beside it.
    return {{"running", p.firstElements == 0},
            {"step", p.guideStep},
            {"trigger", PlayerInteract::GuideTrigger(p.guideStep)},
            {"prompt", p.textfield ? json(p.textfield->text) : json(nullptr)},
            {"tick", Shown(p.tick)},
            {"leaveButton", Shown(p.LeaveCashCounterBtn)},
            {"arrows", arrows},
            {"usable", {{"board", Usable(p.shopOpenCanvas)}, {"desk", Usable(p.cashCounters)}, {"pc", Usable(p.pcProducts)}}}};
}

json Objectives(const ObjectivesRest& o) {
    json pointers = {{"shopBtnNav", Shown(o.shopBtnNav)},
                     {"licenseBtnNav", Shown(o.licenseBtnNav)},
                     {"licensePurchaseBtnNav", Shown(o.licensePurchaseBtnNav)},
                     {"productAlertNav", Shown(o.productAlertNav)},
                     {"furnitureBtnNav", Shown(o.furnitureBtnNav)},
                     {"rackBuyBtnNav", Shown(o.rackBuyBtnNav)},
                     {"NavBigBox", Shown(o.NavBigBox)}};
    return {{"shown", Shown(o.objectivesBox)},
            {"text", o.objectiveText ? json(o.objectiveText->text) : json(nullptr)},
            {"announced", o.audioPlayed},
            {"pointers", pointers}};
}

json Settings(const SettingsManager& s) {
    // A missing slider gives null, so it is not mistaken for a slider standing at 0.
    auto value = [](const engine::Ref<engine::Slider>& slider) { return slider ? json(slider->value()) : json(nullptr); };
    return {{"soundVolume", value(s.soundSlider)},
            {"musicVolume", value(s.musicSlider)},
            {"resolution", value(s.resolutionSlider)},
            {"fps", value(s.fpsSlider)},
            {"shadows", s.shadowsToggle ? json(s.shadowsToggle->isOn()) : json(nullptr)},
            {"sensitivity", value(s.sensitivitySlider)}};
}

}  // namespace

// Adds its keys to the caller's state, which must be a JSON object or null, since a string key on
// any other JSON type throws. A section whose object does not exist is left out altogether, so a
// reader must check for the key before looking inside.
void DumpGuideState(engine::Runtime& rt, json& s) {
    json flags = json::object();
    // The flags come from the saved state and not from scene objects, so they are dumped even when
    // every section below is skipped.
    for (std::string_view key : SavedKeys::kGuideFlags) flags[std::string(key)] = engine::SavedState::GetInt(key);
    // The two names are text, so they are read as strings apart from the integer loop.
    flags[std::string(SavedKeys::kNameOfShop)] = engine::SavedState::GetString(SavedKeys::kNameOfShop);
    flags[std::string(SavedKeys::kStoreName)] = engine::SavedState::GetString(SavedKeys::kStoreName);
    s["guideFlags"] = flags;
    if (PlayerInteract* p = PlayerInteract::instance) s["guide"] = Guide(*p);
    if (ObjectivesRest* o = ObjectivesRest::instance) s["objectives"] = Objectives(*o);
    if (TutorialManager* t = TutorialManager::instance)
        s["tutorial"] = {{"rotated", t->hasRotatedScreen}, {"moved", t->hasMovedJoystick},
                         {"orientation", t->initialOrientation}, {"prompt", t->PromptShown()}};
    if (auto* hint = rt.FindObjectOfType<FirstMoveHint>(true))
        s["firstMoveHint"] = {{"armed", hint->hintArmed()}, {"pending", hint->hintPending()}};
    // Money is the label's text, so it compares as a string, while energy is the manager's own
    // field.
    if (MenuManager* m = MenuManager::instance)
        s["menu"] = {{"money", m->canvasTextMoney ? json(m->canvasTextMoney->text) : json(nullptr)},
                     {"energy", m->totalEnergy},
                     {"rewardFlags", {{"getReward", m->getReward},
                                      {"getRewardTenCoin", m->getRewardTenCoin},
                                      {"getRewardTenEnergy", m->getRewardTenEnergy}}}};
    if (auto* settings = rt.FindObjectOfType<SettingsManager>(true)) s["settings"] = Settings(*settings);
    // Written on every dump, from what the engine reports and not from the settings controls, so a
    // script can compare a control with its effect. Shadows folds every quality except Disable
    // into true.
    s["screen"] = {{"width", engine::Screen::width()}, {"height", engine::Screen::height()},
                   {"targetFrameRate", engine::Application::targetFrameRate()},
                   {"shadows", engine::RenderSettings::Get().shadows != engine::ShadowQuality::Disable}};
}
