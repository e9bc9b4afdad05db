/*
 * Adds the running business day to a shop scene that already stands. BuildGameplayDay finds the
 * HUD and its UIManager, then builds the delivery row, the level readout and the time of day, in
 * that order. The builders create objects and write references to them into game components, which
 * use them while the game runs. They find the HUD's own parts by name (LevelText, LevelBar,
 * ClockGroup), so the HUD must be built first and those names must stay in step.
 */
#include "scenes/GameplayDay.h"

#include <cmath>
#include <glm/trigonometric.hpp>
#include <string>

#include "content/Guide.h"
#include "content/ShopLayout.h"
#include "content/Tunables.h"
#include "core/GameManager.h"
#include "core/ToD_Base.h"
#include "core/ToD_Clock.h"
#include "core/ToD_Debug.h"
#include "core/WeatherMaster.h"
#include "engine/Audio.h"
#include "content/Sounds.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "progression/ItemUnlocker.h"
#include "progression/ProductWaitingSlider.h"
#include "progression/ShopLevelManager.h"
#include "progression/UIManager.h"
#include "scenes/Build.h"
#include "scenes/HudBuild.h"
#include "scenes/HudLayout.h"

namespace scenes {

using engine::Color;
using engine::GameObject;
using engine::MeshKind;
using engine::Ref;
using engine::TextAnchor;
using engine::Transform;

namespace {

using namespace hud;

// Scene values of the clock: a day passes at the shop's pace (content), the same as
// the store manager's hour, a working day starts at 8:00, and the light changes at 5,
// 7, 18 and 20 o'clock.
constexpr float kSecondsPerDay = 24.f * content::kSecondsPerShopHour;
constexpr int kStartHour = content::kOpeningHour, kSunrise = 5, kDay = 7, kSunset = 18, kNight = 20;

// Shows the level just reached while the level-up panel is open.
class LevelUpPanelText : public engine::Behaviour {
public:
    // Filled in by BuildLevelReadout after the component is added, hence the null checks in
    // OnEnable.
    Ref<engine::Text> number, line;
    // Reads the level at the moment the panel is activated, so a new level has to be stored before
    // the panel is shown, or the old number appears. Without a level manager both texts keep what
    // they had.
    void OnEnable() override {
        const ShopLevelManager* level = ShopLevelManager::instance;
        if (!level) return;
        if (number) number->text = std::to_string(level->shopLevel);
        if (line) line->text = content::guide::LevelUpLine(level->shopLevel);
    }
};

// The function static registers the prefab once, on the first call; later calls return the same
// reference.
const engine::PrefabRef& WaitingIconPrefab() {
    static const engine::PrefabRef prefab = engine::RegisterPrefab("WaitingProduct", [](GameObject& root) {
        // Same size as the 120 x 150 cell BuildDelivery gives its row; change the two together.
        root.AddComponent<engine::RectTransform>()->Place({0, 1}, {0, 0}, {120, 150}, {0, 1});
        auto* bg = root.AddComponent<engine::Image>();
        bg->color = kChip;
        bg->cornerRadius = 14;
        bg->raycastTarget = false;
        auto* waiting = root.AddComponent<ProductWaitingSlider>();
        GameObject* icon = GameObject::Create("ProductIcon", &root.transform());
        // The icon covers 10 to 106 units below the chip's top and the bar 117 to 139, so 11 units
        // stay free between them and under the bar.
        icon->AddComponent<engine::RectTransform>()->Place({0.5f, 1}, {0, -58}, {96, 96});
        waiting->imageIcon = icon->AddComponent<engine::Image>();
        waiting->imageIcon->raycastTarget = false;
        GameObject* bar = GameObject::Create("WaitingBar", &root.transform());
        bar->AddComponent<engine::RectTransform>()->Place({0.5f, 0}, {0, 22}, {100, 22});
        auto* slider = bar->AddComponent<engine::Slider>();
        // The bar only displays the wait, so the player must not be able to drag it.
        slider->interactable = false;
        waiting->Slider = slider;
    });
    return prefab;
}

// Takes over the level text and bar that the HUD left as placeholders, gives the level manager its
// sound and unlocker, and builds the level-up panel. With no manager it returns before changing
// anything, so the placeholders keep the HUD's look.
void BuildLevelReadout(engine::Runtime& rt, Transform* hud) {
    auto* level = rt.FindObjectOfType<ShopLevelManager>(true);
    if (!level) {
        engine::Debug::LogError("The shop has no level manager; the level readout stays empty.");
        return;
    }
    if (GameObject* textObj = rt.Find("LevelText")) {
        auto* text = textObj->GetComponent<engine::Text>();
        textObj->GetComponent<engine::RectTransform>()->Place({0, 0.5f}, {100, 0}, {180, 80});
        text->fontSize = 38;
        text->bold = true;
        text->text = ShopLevelManager::LevelText(1);
        level->shopLevelText = text;
    }
    if (GameObject* bar = rt.Find("LevelBar")) {
        // The text covers 10 to 190 units from the chip's left edge. The bar, in a chip 420 wide,
        // covers 190 to 400, so widening either one makes them overlap.
        bar->GetComponent<engine::RectTransform>()->Place({1, 0.5f}, {-125, 0}, {210, 26});
        Transform* chip = bar->transform().parent();
        // Same place and size as the bar, so the track shows wherever the bar is not filled. It is
        // a sibling and not a child, because a child would be drawn over the bar.
        GameObject* track = Panel("LevelBarTrack", chip, {1, 0.5f}, {-125, 0}, {210, 26}, {1, 1, 1, 0.18f});
        track->GetComponent<engine::Image>()->raycastTarget = false;
        track->transform().SetSiblingIndex(bar->transform().GetSiblingIndex());  // drawn behind the bar
        level->fillerImage = bar->GetComponent<engine::Image>();
    }
    level->itemUnlocker = rt.FindObjectOfType<ItemUnlocker>(true);
    auto* sound = level->gameObject().AddComponent<engine::AudioSource>();
    // Otherwise the level-up sound would play as soon as the source wakes, without a level gained.
    sound->playOnAwake = false;
    level->audioSource = sound;
    level->audioClip = engine::Resources::Load<engine::AudioClip>(content::kLevelUpClip);
    if (!level->audioClip) level->audioClip = content::MakeLevelUpClip();  // nothing registered (tests)

    GameObject* panel = Panel("LevelUpPanel", hud, {0.5f, 0.5f}, {0, 0}, {820, 600}, kPanel);
    Transform* p = &panel->transform();
    engine::Text* title = Label("LevelUpTitle", p, {0.5f, 1}, {0, -70}, {760, 90}, content::guide::kLevelUpTitle, 68);
    title->bold = true;
    title->color = kOrange;
    GameObject* badge = Panel("LevelUpBadge", p, {0.5f, 1}, {0, -215}, {170, 170}, kGreen);
    // Half of the 170 side, which makes the square badge a circle.
    badge->GetComponent<engine::Image>()->cornerRadius = 85;
    auto* texts = panel->AddComponent<LevelUpPanelText>();
    texts->number = Label("LevelUpNumber", &badge->transform(), {0.5f, 0.5f}, {0, 0}, {170, 170}, "2", 96);
    texts->number->bold = true;
    texts->number->color = {1, 1, 1, 1};
    texts->line = Label("LevelUpText", p, {0.5f, 1}, {0, -350}, {760, 60}, "", 42);
    texts->line->color = kInk;
    Label("LevelUpHint", p, {0.5f, 1}, {0, -410}, {760, 50}, content::guide::kLevelUpHint, 32)->color =
        {0.38f, 0.40f, 0.45f, 1};
    Ref<GameObject> panelRef = panel;
    TextButton("KeepPlayingButton", p, {0.5f, 0}, {0, 80}, {440, 110}, content::guide::kKeepPlaying, kGreen, [panelRef] {
        // The panel closes even when there is no UIManager; otherwise it would stay up with no way
        // past it.
        if (UIManager::instance) UIManager::instance->KeepPlayingBtnAds();
        if (panelRef) panelRef->SetActive(false);
    });
    OnLayer(*panel, layer::kModal, true);
    panel->SetActive(false);
    level->levelUpPnl = panel;
}

void BuildWallClock(Transform* root, GameObject& timeOfDay) {
    // On the back wall, facing into the shop. The hands turn about the clock's local up
    // axis, which points into the wall: seen from the shop a growing angle then turns
    // clockwise, and a hand along local -Z points at twelve.
    GameObject* clock = Marker("WallClock", root, {2.2f, 2.25f, 9.99f});
    clock->transform().SetLocalEulerAngles({90, 0, 0});
    Transform* c = &clock->transform();
    const Color ink{0.12f, 0.12f, 0.14f, 1};
    // Local up points into the wall, so a more negative y is nearer the viewer: rim -0.02, face
    // -0.03, ticks -0.036, hour hand -0.04, minute hand -0.046, pin -0.054. Keep this order, or a
    // part disappears behind the one it should lie on.
    Shape("ClockRim", c, MeshKind::Cylinder, {0, -0.02f, 0}, {0.56f, 0.02f, 0.56f}, {0.15f, 0.16f, 0.18f, 1});
    Shape("ClockFace", c, MeshKind::Cylinder, {0, -0.03f, 0}, {0.5f, 0.01f, 0.5f}, {0.98f, 0.98f, 0.96f, 1});
    for (int i = 0; i < 12; ++i) {
        const float a = glm::radians(30.f * static_cast<float>(i));
        const float r = 0.2f, size = i % 3 == 0 ? 0.035f : 0.022f;
        // Follows the hands' direction of turn: i = 0 gives (0, -0.2) in x and z, which is twelve,
        // and i = 3 gives (-0.2, 0), which is three. Every third tick is larger.
        Shape("ClockTick", c, MeshKind::Box, {-r * std::sin(a), -0.036f, -r * std::cos(a)}, {size, 0.006f, size}, ink);
    }
    auto* hands = clock->AddComponent<ToD_Clock>();
    hands->gTimeOfDay = &timeOfDay;
    GameObject* hour = Marker("HourHand", c, {0, -0.04f, 0});
    // The box is shifted within its marker so that turning the marker swings it about the clock's
    // centre: 0.13 long around -0.055, it reaches 0.12 towards the ticks and 0.01 behind the
    // pivot. The minute hand reaches 0.175, still short of the ticks at 0.2.
    Shape("Hand", &hour->transform(), MeshKind::Box, {0, 0, -0.055f}, {0.028f, 0.004f, 0.13f}, ink);
    GameObject* minute = Marker("MinuteHand", c, {0, -0.046f, 0});
    Shape("Hand", &minute->transform(), MeshKind::Box, {0, 0, -0.08f}, {0.018f, 0.004f, 0.19f}, ink);
    Shape("ClockPin", c, MeshKind::Cylinder, {0, -0.054f, 0}, {0.03f, 0.01f, 0.03f}, {0.85f, 0.2f, 0.2f, 1});
    hands->tHourHand = &hour->transform();
    hands->tMinuteHand = &minute->transform();
}

// Builds the clock, moon, weather and day controls and links them to each other. Without a shop
// root the moon gets no parent and the wall clock is left out; without a UIManager the objective
// box and the arrow are not linked.
void BuildTimeOfDay(engine::Runtime& rt, Transform* hud, UIManager* ui) {
    GameObject* shop = rt.Find(content::kShopRootName);
    Transform* root = shop ? &shop->transform() : nullptr;

    GameObject* todObj = rt.CreateObject("TimeOfDay");
    auto* tod = todObj->AddComponent<ToD_Base>();
    tod->_fSecondInAFullDay = kSecondsPerDay;
    tod->_iStartHour = kStartHour;
    tod->_iSunriseStart = kSunrise;
    tod->_iDayStart = kDay;
    tod->_iSunsetStart = kSunset;
    tod->_iNightStart = kNight;
    if (GameObject* sun = rt.Find("Sun")) tod->lSun = sun->GetComponent<engine::Light>();
    GameObject* moon = Marker("Moon", root, {0, 10, 0});
    auto* moonLight = moon->AddComponent<engine::Light>();
    moonLight->color = {0.65f, 0.72f, 1.0f, 1};
    moonLight->intensity = 0;
    moonLight->shadows = false;
    tod->lMoon = moonLight;

    GameObject* weatherObj = rt.CreateObject("WeatherMaster");
    auto* weather = weatherObj->AddComponent<WeatherMaster>();
    weather->timeOfDay = tod;
    // Has to come after the search for the sun above, since the weather takes whatever the clock
    // holds at this point.
    weather->sun = tod->lSun;
    weather->moon = moonLight;
    tod->gWeatherMaster = weatherObj;

    auto* gate = todObj->AddComponent<ToD_Debug>();
    // Under the day timer in the top bar's clock group.
    GameObject* clocks = rt.Find("ClockGroup");
    // Covers 94 to 164 units below the group's top: 10 under the day timer's chip, which is 84
    // high, and down to the group's lower edge. Without the group it hangs from the top of the
    // HUD.
    GameObject* chip = Panel("DayTimeChip", clocks ? &clocks->transform() : hud, {0.5f, 1}, {0, -129}, {360, 70}, kChip);
    gate->dayText = Label("DayText", &chip->transform(), {0, 0.5f}, {80, 0}, {140, 70}, "Day: 1", 32, TextAnchor::MiddleLeft);
    gate->dayText->color = {1, 1, 1, 1};
    gate->timeText = Label("TimeText", &chip->transform(), {1, 0.5f}, {-105, 0}, {190, 70}, "Time: 08:00", 32,
                           TextAnchor::MiddleRight);
    gate->timeText->color = {1, 1, 1, 1};
    if (ui) {
        gate->ObjectiveBox = ui->objectiveBox;
        gate->ObjectiveText = ui->objectiveText;
    }
    Ref<ToD_Debug> gateRef = gate;
    // Narrow enough to stay clear of the joystick and the throw button on a 4:3 screen.
    engine::Button* endDay = TextButton("EndDayButton", hud, {0.5f, 0}, {0, 110}, {380, 110}, "END DAY", kGreen, [gateRef] {
        if (UIManager* hudUi = UIManager::instance) {
            hudUi->EndDayPrefs();
            if (hudUi->arrowEndDay) hudUi->arrowEndDay->SetActive(false);
        }
        if (gateRef) gateRef->OnClickEndDay();  // saves the days played, and the arrow's flag with them
    });
    gate->endDayButton = endDay;
    // The guide's pointer at the button, until the first day has been ended.
    GameObject* arrow = Panel("ArrowEndDay", &endDay->transform(), {0.5f, 1}, {0, 70}, {90, 90}, kArrow);
    arrow->GetComponent<engine::Image>()->cornerRadius = 45;
    arrow->GetComponent<engine::Image>()->raycastTarget = false;
    Label("Mark", &arrow->transform(), {0.5f, 0.5f}, {0, 0}, {90, 90}, "!", 60)->color = kInk;
    // The arrow is a child of the button, so it shows only while both are active.
    arrow->SetActive(false);
    if (ui) ui->arrowEndDay = arrow;
    endDay->gameObject().SetActive(false);

    if (root) BuildWallClock(root, *todObj);
}

void BuildDelivery(Transform* hud, GameManager& gm) {
    if (engine::Transform* pose = gm.generateProcutPose.get()) {
        // The row runs west along the pavement, away from the entrance.
        pose->SetLocalEulerAngles({0, 180, 0});
        // The half turn above makes the pose's +x run the other way along the pavement. The mat
        // covers 0.2 to 10.8 along the row and is 4 millimetres thick, resting at the pose's
        // height.
        auto* zone = Shape("DeliveryZone", pose, MeshKind::Box, {5.5f, 0.002f, 0.9f}, {10.6f, 0.004f, 2.7f},
                           {0.80f, 0.73f, 0.50f, 1})
                         ->GetComponent<engine::MeshRenderer>();
        zone->castShadows = false;
    }
    GameObject* waiting = GameObject::Create("WaitingProducts", hud);
    waiting->AddComponent<engine::RectTransform>()->Place({0, 1}, {30, -300}, {900, 150}, {0, 1});
    waiting->AddComponent<RowLayout>()->cell = {120, 150};
    // The top bar is optional: without it the row stays 300 units below the top of the screen.
    if (auto* bar = hud->gameObject().GetComponent<HudTopBar>()) bar->AddLine(*waiting, 0.f, false);
    gm.rectWaitingProduct = waiting;
    gm.waitingProductForInstantiat = WaitingIconPrefab();
}

}  // namespace

// Must run once per scene, as a second call would create another clock, panel and button. The
// hour's pace is set before the HUD check, so it holds even when the rest is not built.
void BuildGameplayDay(engine::Runtime& rt, GameManager& gm) {
    gm.clockHourCycle = content::kSecondsPerShopHour;  // the HUD clock and its sky keep the day's pace
    GameObject* hudObj = rt.Find("HUD");
    if (!hudObj) {
        engine::Debug::LogError("The shop has no HUD; the business day is not built.");
        return;
    }
    Transform* hud = &hudObj->transform();
    UIManager* ui = rt.FindObjectOfType<UIManager>(true);
    BuildDelivery(hud, gm);
    BuildLevelReadout(rt, hud);
    BuildTimeOfDay(rt, hud, ui);
}

}  // namespace scenes
