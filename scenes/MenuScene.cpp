/*
 * Builds the main menu and wires its buttons to the manager that is alive when they are pressed. A
 * press runs through Clicker, which plays the click, and then, SETTINGS apart, through OnMenu,
 * which looks up MenuManager::instance. BuildMenu creates the manager first, because the chips,
 * rewards and exit panel built after it are stored in its fields. Build order is also stacking
 * order: the settings panel, exit dialog, loading overlay and ad screens follow the buttons they
 * must cover. While open, the exit dialog lays itself out again in each LateUpdate to keep clear
 * of a native banner.
 */
#include "scenes/MenuScene.h"

#include <functional>
#include <memory>
#include <string>

#include "content/Menu.h"
#include "engine/Application.h"
#include "content/Sounds.h"
#include "engine/Resources.h"
#include "progression/MenuManager.h"
#include "progression/SceneBits.h"
#include "progression/SettingsManager.h"
#include "progression/menuuimanager.h"
#include "scenes/AdScreens.h"
#include "scenes/BannerLayout.h"
#include "scenes/HudBuild.h"
#include "scenes/ScreenBuild.h"
#include "scenes/SettingsPanel.h"

namespace scenes {

using engine::GameObject;
using engine::Ref;
using engine::Transform;
using namespace hud;

namespace {

const engine::Color kBackground{0.11f, 0.38f, 0.44f, 1}, kTitle{1, 1, 1, 1};
// The bottom row has four buttons 370 wide with centres at -600, -200, 200 and 600, so it spans
// -785 to 785, or 1570 units. 1640 leaves 35 at each side; a wider or longer row needs this raised
// too.
constexpr float kMinimumWidth = 1640.f;

// The menu's click: every button plays it through the sound-effects mixer.
struct Clicker {
    Ref<engine::AudioSource> source;
    std::shared_ptr<engine::AudioClip> clip;
    // The returned function holds its own copies of the source and clip, so it outlives the
    // Clicker, a local of BuildMenu. A missing source or clip costs just the sound, but the action
    // is called unchecked and must not be empty.
    std::function<void()> Wrap(std::function<void()> action) const {
        return [source = source, clip = clip, action = std::move(action)] {
            if (source && clip) source->PlayOneShot(clip);
            action();
        };
    }
};

// The menu's controls act on the manager that lives on, which may be an earlier
// menu's (the ball toss comes back to a new menu scene).
std::function<void()> OnMenu(void (MenuManager::*op)()) {
    // The instance is read at the press, not when the button is built, so the button holds no
    // pointer to a manager that might be gone. With no live manager the press does nothing.
    return [op] {
        if (MenuManager* live = MenuManager::instance) (live->*op)();
    };
}

// Returns the value's text, not the chip, and leaves it empty: the caller stores it in the
// manager, which owns what it shows. The caption is anchored to the chip's left edge and the value
// to its right.
engine::Text* Chip(Transform* canvas, const std::string& name, const std::string& caption, float y) {
    GameObject* chip = Panel(name + "Chip", canvas, {0, 1}, {230, y}, {400, 90}, kChip);
    Label(name + "Caption", &chip->transform(), {0, 0.5f}, {90, 0}, {150, 80}, caption, 30)->color = {0.9f, 0.9f, 0.9f, 1};
    engine::Text* value = Label(name, &chip->transform(), {1, 0.5f}, {-120, 0}, {220, 80}, "", 46);
    value->color = {1, 1, 1, 1};
    value->bold = true;
    return value;
}

void BuildRewards(Transform* canvas, MenuManager& menu, const Clicker& click) {
    auto add = [&](const std::string& name, glm::vec2 pos, const std::string& label, void (MenuManager::*op)()) {
        // A label over 6 characters gets the wide button, and its centre moves right by half the
        // extra width so that left edges line up. "+10 ENERGY" is 420 wide and moves from 550 to
        // 660, so it runs from 450 to 870, just under the two 200-wide cash buttons, which span
        // 450 to 870 with their gap.
        const glm::vec2 size{label.size() > 6 ? 420.f : 200.f, 90};
        engine::Button* b = TextButton(name, canvas, {0, 1}, pos + glm::vec2((size.x - 200) / 2, 0), size, label, kGreen,
                                       click.Wrap(OnMenu(op)));
        menu.rewardButtons.emplace_back(b);
    };
    add("Reward200CashButton", {550, -70}, "+200$", &MenuManager::RewardADScenario);
    add("Reward10CashButton", {770, -70}, "+10$", &MenuManager::Reward10Coin);
    add("Reward10EnergyButton", {550, -180}, "+10 ENERGY", &MenuManager::Reward10Energy);
    // Starts empty; the manager receives it as noticeText, the place for its messages to the
    // player.
    engine::Text* notice = Label("MenuNotice", canvas, {0.5f, 0}, {0, 260}, {1200, 70}, "", 40);
    notice->color = {1, 1, 1, 1};
    notice->bold = true;
    menu.noticeText = notice;
}

// The exit dialog shows the native banner; while it does, the question and the two
// answers move into one row in the larger space above or below the banner, so the
// banner never covers them.
class ExitDialogLayout : public engine::Behaviour {
public:
    Ref<engine::RectTransform> card, question, quit, stay;

    // The standard layout is put back before anything is measured, so the overlap test is made
    // against the full-size card in each frame. Testing last frame's row, which already stands
    // clear of the banner, would make the dialog jump between the two layouts.
    void LateUpdate() override {
        if (!card || !question || !quit || !stay) return;
        const glm::vec2 screen = banner::ScreenPx();
        const ads::BannerSlot& native = ads::Display().banners[static_cast<std::size_t>(ads::BannerAdTypes::NATIVE)];
        Standard();
        if (!banner::Shown(native, screen)) return;
        const engine::Rect b = banner::InCanvasUnits(banner::RectPx(native, screen), card->gameObject());
        const engine::Rect area = engine::UI::CanvasRect(card->transform().parent()->gameObject());
        const engine::Rect at = engine::UI::CanvasRect(card->gameObject());
        // The rectangles must overlap on both axes. The comparisons are strict, so a banner that
        // just touches the card's edge leaves the standard layout in place.
        const bool covered = at.min.x < b.max.x && b.min.x < at.max.x && at.min.y < b.max.y && b.min.y < at.max.y;
        if (covered) Row(area, b);
    }

private:
    // These places and sizes repeat those in BuildExitPanel, so a change to the dialog's look has
    // to be made in both; this one wins once LateUpdate has run.
    void Standard() {
        card->Place({0.5f, 0.5f}, {0, 0}, {860, 420});
        question->Place({0.5f, 1}, {0, -110}, {800, 90});
        Align(engine::TextAnchor::MiddleCenter, 46);
        quit->Place({0.5f, 0}, {-200, 90}, {340, 110});
        stay->Place({0.5f, 0}, {200, 90}, {340, 110});
    }
    // With an area of 1920 by 1080 from 0 and a banner from y 300 to 700, there is 380 above and
    // 300 below, so the row goes above. Its height is 170, its width 1200 and its centre 700 + 190
    // = 890, placed as 350 from the area's middle at 540. Equal spaces choose above.
    void Row(const engine::Rect& area, const engine::Rect& b) {
        const float above = area.max.y - b.max.y, below = b.min.y - area.min.y;
        const bool up = above >= below;
        const float room = std::max(up ? above : below, 1.f);
        const float h = std::min(170.f, room - 16), w = std::min(1200.f, area.size().x - 40);
        const float centreY = up ? b.max.y + room / 2 : area.min.y + room / 2;
        card->Place({0.5f, 0.5f}, {0, centreY - area.center().y}, {w, h});
        // Buttons shrink with the card: at w = 1200 they reach the limit of 260, at w = 1000 they
        // are 220 wide.
        const float bw = std::min(260.f, w * 0.22f), bh = std::min(110.f, h - 20);
        stay->Place({1, 0.5f}, {-(30 + bw / 2), 0}, {bw, bh});
        quit->Place({1, 0.5f}, {-(50 + bw * 1.5f), 0}, {bw, bh});
        // The 110 is the margins: 30 at each end of the card, 20 between the buttons and 30 before
        // QUIT. At w = 1200 and bw = 260 the question gets 570 units; the floor of 40 keeps a
        // width on a narrow card.
        question->Place({0, 0.5f}, {30, 0}, {std::max(w - 2 * bw - 110, 40.f), h - 10}, {0, 0.5f});
        Align(engine::TextAnchor::MiddleLeft, std::min(40.f, h * 0.3f));
    }
    // The text sits on the same object as the question's rectangle. LateUpdate has already checked
    // that question is set, so just the component is tested here.
    void Align(engine::TextAnchor anchor, float fontSize) {
        if (auto* t = question->GetComponent<engine::Text>()) {
            t->alignment = anchor;
            t->fontSize = fontSize;
        }
    }
};

void BuildExitPanel(Transform* canvas, MenuManager& menu, const Clicker& click) {
    GameObject* card = ModalCard(canvas, "ExitPanel", {860, 420});
    Transform* c = &card->transform();
    engine::Text* question = Label("ExitQuestion", c, {0.5f, 1}, {0, -110}, {800, 90}, "Do you want to quit the game?", 46);
    question->bold = true;
    engine::Button* quit = TextButton("ExitYesButton", c, {0.5f, 0}, {-200, 90}, {340, 110}, "QUIT", kRed,
                                      click.Wrap(OnMenu(&MenuManager::ExitGame)));
    engine::Button* stay = TextButton("ExitNoButton", c, {0.5f, 0}, {200, 90}, {340, 110}, "STAY", kGreen,
                                      click.Wrap(OnMenu(&MenuManager::OnClickNoExit)));
    // The manager gets the card's parent, the whole modal panel, so switching it hides the card
    // and its backing together. The same panel is the area ExitDialogLayout measures for free
    // space.
    menu.exitPanel = &c->parent()->gameObject();
    auto* layout = menu.exitPanel->AddComponent<ExitDialogLayout>();
    layout->card = card->GetComponent<engine::RectTransform>();
    layout->question = question->GetComponent<engine::RectTransform>();
    layout->quit = quit->GetComponent<engine::RectTransform>();
    layout->stay = stay->GetComponent<engine::RectTransform>();
}

}  // namespace

void BuildMenu(engine::Runtime& rt) {
    const content::MenuContent& content = content::Menu();
    Transform* canvas = ScreenCanvas(rt, "MenuCanvas", kBackground);
    // The row of links is this wide: a squarer screen makes the menu taller instead.
    canvas->gameObject().GetComponent<engine::Canvas>()->minimumWidth = kMinimumWidth;

    // The menu manager lives on past this scene, so it sits on a root object of its own.
    GameObject* managerObj = rt.CreateObject("MenuManager");
    auto* menu = managerObj->AddComponent<MenuManager>();
    menu->appStoreUrl = content.storeAppPrefix + rt.app().identifier;
    menu->developerPageUrl = content.developerPage;
    menu->privacyPolicyUrl = content.privacyPolicy;
    menu->rewardUnavailableText = content.rewardUnavailable;

    // One source carries the menu's clicks, and it is handed to the settings further down as their
    // sound-effects source.
    auto* clickSource = canvas->gameObject().AddComponent<engine::AudioSource>();
    clickSource->playOnAwake = false;
    Clicker click{clickSource, engine::Resources::Load<engine::AudioClip>(content::kClickClip)};
    // The fallback has to come before the first Wrap, since each wrapped button copies the clip as
    // it is at that moment.
    if (!click.clip) click.clip = content::MakeClickClip();
    GameObject* musicObj = GameObject::Create("MenuMusic", canvas);
    auto* music = musicObj->AddComponent<engine::AudioSource>();
    music->outputAudioMixerGroup = engine::AudioMixerGroup::Music;
    music->clip = content::MakeMenuTune();
    music->loop = true;
    auto* change = musicObj->AddComponent<ChangeAudioAfterTime>();
    change->audioSource = music;
    change->newAudioClip = content::MakeLateMenuTune();
    change->delay = content.musicChangeSeconds;

    engine::Text* title = Label("MenuTitle", canvas, {0.5f, 1}, {0, -300}, {1400, 170}, content.gameTitle, 150);
    title->color = kTitle;
    title->bold = true;
    menu->canvasTextMoney = Chip(canvas, "MenuMoneyText", "MONEY", -70);
    menu->canvasTextEnergy = Chip(canvas, "MenuEnergyText", "ENERGY", -180);
    BuildRewards(canvas, *menu, click);

    TextButton("PlayButton", canvas, {0.5f, 0.5f}, {0, -60}, {520, 170}, "PLAY", kGreen,
               click.Wrap(OnMenu(&MenuManager::StartGame)));
    TextButton("BallTossButton", canvas, {0.5f, 0.5f}, {0, -230}, {420, 100}, "BALL TOSS", kOrange,
               click.Wrap(OnMenu(&MenuManager::PlayBallToss)));
    const std::pair<const char*, std::pair<const char*, void (MenuManager::*)()>> links[] = {
        {"RateUsButton", {"RATE US", &MenuManager::RateUs}},
        {"MoreGamesButton", {"MORE GAMES", &MenuManager::MoreGames}},
        {"PrivacyPolicyButton", {"PRIVACY POLICY", &MenuManager::PrivacyPolicy}},
    };
    // Three links take -600, -200 and 200, which leaves x at 600 for SETTINGS after the loop.
    // Steps of 400 with buttons 370 wide give gaps of 30.
    float x = -600;
    for (const auto& [name, link] : links) {
        auto op = link.second;
        TextButton(name, canvas, {0.5f, 0}, {x, 120}, {370, 100}, link.first, kBlue,
                   click.Wrap(OnMenu(op)));
        x += 400;
    }
    SettingsManager* settings = nullptr;
    // The panel comes back as the result and its manager through the last argument, which is used
    // at once below without a check.
    GameObject* settingsPanel = BuildSettingsPanel(canvas, nullptr, &settings);
    settings->soundEffectsSource = clickSource;
    settings->musicSource = music;
    // The button holds a Ref and tests it, so a press after the panel is destroyed does nothing.
    Ref<GameObject> panelRef = settingsPanel;
    TextButton("SettingsButton", canvas, {0.5f, 0}, {x, 120}, {370, 100}, "SETTINGS", kOrange,
               click.Wrap([panelRef] { if (panelRef) panelRef->SetActive(true); }));
    TextButton("ExitButton", canvas, {1, 1}, {-130, -70}, {200, 90}, "EXIT", kRed,
               click.Wrap(OnMenu(&MenuManager::OnClickExitBtn)));
    settingsPanel->transform().SetAsLastSibling();  // over every button of the menu
    // Built after the settings panel was moved to the end, so the exit dialog stands above that
    // panel as well.
    BuildExitPanel(canvas, *menu, click);

    // Covers the menu while it settles, then lifts.
    GameObject* overlay = Panel("MenuLoadingOverlay", canvas, {0.5f, 0.5f}, {0, 0}, {4000, 4000}, {0.10f, 0.16f, 0.26f, 1});
    // The overlay has to cover the screen to its corners, so the panel's rounding is taken off.
    overlay->GetComponent<engine::Image>()->cornerRadius = 0;
    Label("MenuLoadingText", &overlay->transform(), {0.5f, 0.5f}, {0, 0}, {800, 80}, "Loading...", 56)->color = {1, 1, 1, 1};
    // Receives the overlay as loading and the same store address that was put together for the
    // menu manager above.
    auto* ui = canvas->gameObject().AddComponent<menuuimanager>();
    ui->loading = overlay;
    ui->pushIdentifier = content.pushIdentifier;
    ui->appStoreUrl = menu->appStoreUrl;

    AddAdScreens(rt, canvas->gameObject(), true);  // over the menu, which stands beside a banner; asks consent
}

}  // namespace scenes
