#include "scenes/HudGuide.h"

#include <functional>
#include <string>
#include <vector>

#include "content/Guide.h"
#include "content/ShelfUnits.h"
#include "core/SavedKeys.h"
#include "engine/Runtime.h"
#include "engine/Store.h"
#include "player/CameraLook.h"
#include "player/FirstMoveHint.h"
#include "player/GuideClips.h"
#include "player/ShelfSpawner.h"
#include "player/TutorialManager.h"
#include "progression/LoginPanel.h"
#include "progression/ObjectivesRest.h"
#include "progression/TimedEventTrigger.h"
#include "progression/Toast.h"
#include "progression/UIManager.h"
#include "scenes/HudBuild.h"
#include "scenes/HudLayout.h"
#include "scenes/ShopProps.h"
#include "scenes/ShopScreen.h"

namespace scenes {

using engine::GameObject;
using engine::Ref;
using engine::SavedState;
using engine::Transform;
namespace guide = content::guide;

namespace {

using namespace hud;

GameObject* Arrow(Transform* hud, const std::string& name, glm::vec2 anchor, glm::vec2 pos) {
    GameObject* a = Panel(name, hud, anchor, pos, {90, 90}, kArrow);
    a->GetComponent<engine::Image>()->cornerRadius = 45;
    Label("Mark", &a->transform(), {0.5f, 0.5f}, {0, 0}, {90, 90}, "!", 60)->color = kInk;
    OnLayer(*a, layer::kMarkers);
    a->SetActive(false);
    return a;
}

// Keeps a guide element out of sight while a panel that holds the player is open, so
// no part of it peeks out beside the panel.
class OutOfPanelsWay : public engine::Behaviour {
public:
    Ref<GameObject> shown;  // what hides; the element's own object stays as its owner set it
    void LateUpdate() override {
        bool panelOpen = false;
        for (Transform* c : transform().parent()->children()) {
            const auto* group = c->gameObject().GetComponent<engine::Canvas>();
            panelOpen = panelOpen || (group && group->overrideSorting && group->sortingOrder >= layer::kModal &&
                                      group->sortingOrder < layer::kOverlay && c->gameObject().activeSelf());
        }
        if (shown && shown->activeSelf() == panelOpen) shown->SetActive(!panelOpen);
    }
};

// A dark line of white words, its text inset from its edges.
engine::Text* LineText(const std::string& name, GameObject& line, const guide::Line& look) {
    engine::Text* t = Label(name, &line.transform(), {0.5f, 0.5f}, {0, 0}, {0, 0}, "", look.fontSize);
    t->GetComponent<engine::RectTransform>()->Stretch();
    t->GetComponent<engine::RectTransform>()->sizeDelta = -look.textInset;
    t->color = {1, 1, 1, 1};
    return t;
}

// The shop's name, asked for on the welcome panel: a text input and a SAVE button that
// shows only while the input holds a name.
void BuildShopName(Transform& welcome) {
    GameObject* row = Panel("ShopNamePanel", &welcome, {0.5f, 0}, {0, 230}, {900, 90}, {0, 0, 0, 0});
    row->GetComponent<engine::Image>()->raycastTarget = false;
    GameObject* field = Panel("ShopNameField", &row->transform(), {0.5f, 0.5f}, {-130, 0}, {600, 80}, {1, 1, 1, 0.96f});
    auto* input = field->AddComponent<engine::InputField>();
    input->placeholder = guide::kShopNamePlaceholder;
    input->characterLimit = guide::kShopNameLimit;
    TextButton("ShopNameConfirmButton", &row->transform(), {0.5f, 0.5f}, {320, 0}, {220, 80}, guide::kShopNameSave, kBlue,
               nullptr);
    auto* login = row->AddComponent<LoginPanel>();
    login->onNamed = [] { Toast::Show(guide::kShopNameSaved); };
}

// The look-around hint near the bottom of the screen; the rotate and joystick steps
// write their asks into it after the first touch.
GameObject* BuildLookHint(Transform* hud, UIManager& ui, engine::Runtime& rt) {
    GameObject* hint = GameObject::Create("LeaveGesture", hud);
    hint->AddComponent<engine::RectTransform>()->Place(guide::kHintAnchor, guide::kHintPosition, guide::kHint.size);
    GameObject* chip = Panel("LookHintChip", &hint->transform(), {0.5f, 0.5f}, {0, 0}, guide::kHint.size, kChip);
    chip->GetComponent<engine::Image>()->raycastTarget = false;
    engine::Text* text = LineText("LookHintText", *chip, guide::kHint);
    text->text = guide::kLookAround;
    OnLayer(*hint, layer::kGuide);
    hint->AddComponent<OutOfPanelsWay>()->shown = chip;
    hint->SetActive(false);
    ui.LeaveGesture = hint;
    if (auto* tutorial = rt.FindObjectOfType<TutorialManager>(true)) {
        tutorial->promptBox = hint;
        tutorial->promptText = text;
        if (auto* look = rt.FindObjectOfType<CameraLook>(true)) tutorial->lookBody = &look->transform();
    }
    return hint;
}

// During the first play, a few seconds after the welcome panel is closed (or from the
// start when it was closed before), the hint asks the player to look around and the
// first touch's hook and the joystick's first-move hint are armed.
GameObject* BuildLookTimer(engine::Runtime& rt, GameObject& hint) {
    if (SavedState::GetInt(SavedKeys::kFirstElements) != 0 || SavedState::GetInt(SavedKeys::kFirstTouch) == 1)
        return nullptr;
    GameObject* timerObj = GameObject::Create("LookTutorialTimer", hint.transform().parent());
    timerObj->SetActive(SavedState::GetInt(SavedKeys::kStartNewGameWelcome) == 1);
    auto* timer = timerObj->AddComponent<TimedEventTrigger>();
    timer->delayTime = guide::kLookHintDelay;
    Ref<CameraLook> look = rt.FindObjectOfType<CameraLook>(true);
    Ref<FirstMoveHint> stick = rt.FindObjectOfType<FirstMoveHint>(true);
    Ref<TutorialManager> tutorial = rt.FindObjectOfType<TutorialManager>(true);
    timer->onEventTrigger = [look, stick, tutorial] {
        if (look) look->looktutorial();
        if (stick) stick->moveTutorial();
        if (tutorial) tutorial->ShowLookHint();
    };
    return timerObj;
}

void BuildWelcome(Transform* hud, UIManager& ui, GameObject* lookTimer) {
    GameObject* welcome = Panel("WelcomeToBusiness", hud, {0.5f, 0.5f}, {0, 0}, {980, 560}, kPanel);
    Label("WelcomeTitle", &welcome->transform(), {0.5f, 1}, {0, -70}, {900, 80}, guide::kWelcomeTitle, 56)->bold = true;
    Label("WelcomeText", &welcome->transform(), {0.5f, 0.5f}, {0, 60}, {880, 160}, guide::kWelcomeText, 40);
    BuildShopName(welcome->transform());
    Ref<GameObject> w = welcome, timer = lookTimer;
    TextButton("WelcomeStartButton", &welcome->transform(), {0.5f, 0}, {0, 90}, {360, 110}, guide::kWelcomeStart, kGreen,
               [&ui, w, timer] {
                   ui.DontShowWelcomePanel();
                   if (w) w->SetActive(false);
                   ui.EnableController();
                   if (timer) timer->SetActive(true);
               });
    OnLayer(*welcome, layer::kModal, true);
    ui.WelcomeToBusiness = welcome;
}

// The guide's lines under the top bar: the objective, then the prompt band with the
// tick in its place between steps.
void BuildGuideLines(Transform* hud, UIManager& ui) {
    GameObject* objective = Panel("ObjectiveBox", hud, {0.5f, 1}, {0, 0}, guide::kObjectiveBox.size, kChip);
    ui.objectiveText = LineText("ObjectiveText", *objective, guide::kObjectiveBox);
    OnLayer(*objective, layer::kGuide);
    objective->SetActive(false);
    ui.objectiveBox = objective;

    GameObject* promptChip = Panel("GuidePromptChip", hud, {0.5f, 1}, {0, 0}, guide::kPromptBand.size, {0, 0, 0, 0});
    // A dark band behind the words, only while there are words to show.
    promptChip->AddComponent<PromptBand>();
    promptChip->GetComponent<engine::Image>()->raycastTarget = false;
    LineText(guide::kPromptObject, *promptChip, guide::kPromptBand)->bold = true;
    const glm::vec2 tickSize{guide::kTickSize, guide::kTickSize};
    GameObject* tick = Panel(guide::kTickObject, &promptChip->transform(), {0.5f, 0.5f}, {0, 0}, tickSize, kGreen);
    tick->GetComponent<engine::Image>()->cornerRadius = guide::kTickSize / 2;
    tick->GetComponent<engine::Image>()->raycastTarget = false;
    Label("Mark", &tick->transform(), {0.5f, 0.5f}, {0, 0}, tickSize, guide::kTickMark, guide::kTickFontSize)->color = {1, 1, 1, 1};
    OnLayer(*promptChip, layer::kGuide);

    if (auto* bar = hud->gameObject().GetComponent<HudTopBar>()) {
        bar->AddLine(*objective, 0.5f, true);
        bar->AddLine(*promptChip, 0.5f, true);
    }
}

// A pointer beside a button of the HUD or of a panel, drawn over the panel it points into.
GameObject* PointerAt(Transform* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos, int onLayer) {
    GameObject* a = Arrow(parent, name, anchor, pos);
    OnLayer(*a, onLayer);
    return a;
}

// Every button under `root` whose object name starts with `prefix`, inactive ones included.
void ButtonsNamed(Transform& root, const std::string& prefix, std::vector<engine::Button*>& out) {
    for (Transform* child : root.children()) {
        if (child->gameObject().name.rfind(prefix, 0) == 0)
            if (auto* b = child->gameObject().GetComponent<engine::Button>()) out.push_back(b);
        ButtonsNamed(*child, prefix, out);
    }
}

engine::Button* FirstButton(GameObject& root, const std::string& prefix) {
    std::vector<engine::Button*> found;
    ButtonsNamed(root.transform(), prefix, found);
    return found.empty() ? nullptr : found.front();
}

using LiveObjectives = std::function<ObjectivesRest*()>;

// The licence objective's pointers: SHOP, the licence page, the first licence, the
// products page.
void WireLicenceObjective(ObjectivesRest& obj, UIManager& ui, GameObject& shop, const LiveObjectives& live) {
    const int inShop = layer::kModal + 1;
    if (ui.ShopBtn) obj.shopBtnNav = PointerAt(&ui.ShopBtn->transform(), "ShopBtnNav", {1, 0.5f}, {60, 0}, layer::kMarkers);
    engine::Button* licencesTab = FirstButton(shop, kLicensesTabButton);
    engine::Button* productsTab = FirstButton(shop, kProductsTabButton);
    std::vector<engine::Button*> licenceButtons;
    ButtonsNamed(shop.transform(), kLicenseButtonPrefix, licenceButtons);
    if (licencesTab) obj.licenseBtnNav = PointerAt(&licencesTab->transform(), "LicenseBtnNav", {0.5f, 0}, {0, -60}, inShop);
    if (!licenceButtons.empty())
        obj.licensePurchaseBtnNav =
            PointerAt(&licenceButtons.front()->transform(), "LicensePurchaseBtnNav", {0, 0.5f}, {-60, 0}, inShop);
    if (productsTab) obj.productAlertNav = PointerAt(&productsTab->transform(), "ProductAlertNav", {0.5f, 0}, {0, -60}, inShop);
    Ref<GameObject> shopRef = &shop;
    if (auto* b = ui.ShopBtn ? ui.ShopBtn->GetComponent<engine::Button>() : nullptr)
        b->AddListener([live, shopRef] {
            if (shopRef) shopRef->SetActive(true);
            if (auto* it = live()) it->OnClickShopBtn();
        });
    if (licencesTab) licencesTab->AddListener([live] { if (auto* it = live()) it->OnClickLicenseBtn(); });
    for (engine::Button* b : licenceButtons)
        b->AddListener([live] { if (auto* it = live()) it->OnClickLicensePurchaseBtn(); });
    if (productsTab) productsTab->AddListener([live] { if (auto* it = live()) it->OnClickProductBtn(); });
}

// The rack objective: the HUD's UNITS button opens the shop screen on its units page,
// the fruit rack's buy button buys through the shelf spawner and tells the objective
// whether a rack was delivered, and a marker stands over the delivered box.
void WireRackObjective(ObjectivesRest& obj, UIManager& ui, GameObject& shop, const LiveObjectives& live) {
    const int inShop = layer::kModal + 1;
    engine::Button* unitsTab = FirstButton(shop, kUnitsTabButton);
    engine::Button* rackBuy = FirstButton(shop, std::string(kBuyUnitPrefix) + content::kFruitRackKind);
    if (!ui.ShopBtn || !unitsTab || !rackBuy) return;
    // Beside SHOP in the wallet's group, past SHOP's pointer, under the day timer.
    Transform* wallet = ui.ShopBtn->transform().parent();
    const glm::vec2 shopAt = ui.ShopBtn->GetComponent<engine::RectTransform>()->anchoredPosition;
    engine::Button* units = TextButton("FurnitureButton", wallet, {1, 1}, {230, shopAt.y}, {220, 80},
                                       guide::kFurnitureButton, kBlue, nullptr);
    units->gameObject().SetActive(false);
    obj.furnitureBtn = &units->gameObject();
    obj.furnitureBtnNav = PointerAt(&units->transform(), "FurnitureBtnNav", {1, 0.5f}, {60, 0}, layer::kMarkers);
    obj.rackBuyBtnNav = PointerAt(&rackBuy->transform(), "RackBuyBtnNav", {0.5f, 0}, {0, -60}, inShop);
    const engine::Vector3 overBox{0, 1.6f, 0};
    GameObject* bigBox = GuideMarker("NavBigBox", nullptr, content::kPackedBoxSpot + overBox);
    obj.NavBigBox = bigBox;

    Ref<GameObject> shopRef = &shop;
    Ref<engine::Button> tabRef = unitsTab;
    units->AddListener([shopRef, tabRef] {
        if (shopRef) shopRef->SetActive(true);
        if (tabRef) tabRef->Click();  // the tab's own listeners show the page and tell the objective
    });
    unitsTab->AddListener([live] { if (auto* it = live()) it->OnClickFurnitureBtn(); });
    rackBuy->RemoveAllListeners();
    Ref<GameObject> markerRef = bigBox;
    rackBuy->AddListener([live, markerRef, overBox] {
        ShelfSpawner* spawner = ShelfSpawner::instance;
        const bool delivered = spawner && spawner->Buy(content::kFruitRackKind);
        if (delivered && markerRef && spawner->spawnedRackBox)
            markerRef->transform().SetPosition(spawner->spawnedRackBox->transform().position() + overBox);
        if (auto* it = live()) it->OnClickFurnitureBuyBtn(delivered);
    });
}

}  // namespace

void BuildGuide(engine::Runtime& rt, Transform* hud, UIManager& ui) {
    GameObject* hint = BuildLookHint(hud, ui, rt);
    BuildWelcome(hud, ui, BuildLookTimer(rt, *hint));

    const glm::vec2 arrowPlaces[] = {{0.5f, 0.5f}, {0.5f, 0.6f}, {0.3f, 0.5f}, {0.7f, 0.5f},
                                     {0.5f, 0.4f}, {0.85f, 0.3f}, {0.85f, 0.8f}, {0.5f, 0.7f}};
    for (int i = 0; i < 8; ++i) ui.Arrows.emplace_back(Arrow(hud, "Arrow" + std::to_string(i), arrowPlaces[i], {0, 0}));
    for (int i = 0; i < 2; ++i) {
        GameObject* hand = Panel("TutorialHand" + std::to_string(i), hud, {0.2f + 0.6f * i, 0.25f}, {0, 0}, {120, 120},
                                 {1, 1, 1, 0.8f});
        OnLayer(*hand, layer::kMarkers);
        hand->SetActive(false);
        ui.tutorialHands.emplace_back(hand);
    }
    BuildGuideLines(hud, ui);
    // The end-of-day arrow and the tutorial box's pointers stand by the things they point
    // at (the end-of-day button, the tutorial box) and arrive with them.
}

void BuildObjectives(Transform* hud, UIManager& ui, GameObject& shop) {
    auto* obj = hud->gameObject().AddComponent<ObjectivesRest>();
    obj->objectivesBox = ui.objectiveBox;
    obj->objectiveText = ui.objectiveText;
    obj->shopBtn = ui.ShopBtn;
    obj->audioSource = hud->gameObject().AddComponent<engine::AudioSource>();
    obj->audioSource->playOnAwake = false;
    obj->audioClip = MakeGuideClips(kObjectiveClipPrefix, kObjectiveClipCount);
    // The listeners ask for the live objectives object, so a reloaded scene's old HUD
    // never drives the new one.
    ObjectivesRest* o = obj;
    const LiveObjectives live = [o] { return ObjectivesRest::instance == o ? o : nullptr; };
    WireLicenceObjective(*obj, ui, shop, live);
    WireRackObjective(*obj, ui, shop, live);
}

}  // namespace scenes
