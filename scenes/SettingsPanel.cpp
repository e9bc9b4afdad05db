/*
 * Builds the settings dialog row by row and hands its controls to a SettingsManager.
 * BuildSettingsPanel leaves the dialog hidden, and BuildHudSettings adds the button that opens it
 * from the HUD. Two small behaviours keep rows current by reading every frame instead of being
 * told: SliderReadout copies a slider's value into text, and PersonalisedAdsRow copies the ad
 * service's state into its toggle. From the HUD, opening disables the controller and closing
 * enables it again, so the two calls have to stay paired.
 */
#include "scenes/SettingsPanel.h"

#include <string>

#include "engine/GameObject.h"
#include "player/CameraLook.h"
#include "progression/SceneBits.h"
#include "progression/SettingsManager.h"
#include "progression/UIManager.h"
#include "content/AdScreens.h"
#include "scenes/HudBuild.h"
#include "scenes/ScreenBuild.h"
#include "services/AdDisplay.h"

namespace scenes {

using engine::GameObject;
using engine::TextAnchor;
using engine::Transform;

namespace {

constexpr float kRowHeight = 100;
constexpr float kFirstRow = -170;

// Offsets run down from the card's top edge: row 0 is at -170 and row 6 at -770, which leaves 190
// of the card's 960 for the last reason line and CLOSE.
float RowY(int row) { return kFirstRow - kRowHeight * static_cast<float>(row); }

// A caption on the left of a row; the control and its value follow on the right.
void Caption(Transform* panel, const std::string& name, const std::string& text, int row) {
    Label(name + "Caption", panel, {0.5f, 1}, {-370, RowY(row)}, {380, 70}, text, 38, TextAnchor::MiddleLeft)->color =
        hud::kInk;
}

// Shows a slider's value in a text beside it, every frame, however the value was set.
class SliderReadout : public engine::Behaviour {
public:
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::Text> text;
    // A plain function pointer, so the lambdas passed in cannot capture; while it is null the text
    // is left alone.
    std::string (*format)(float) = nullptr;
    void LateUpdate() override {
        if (slider && text && format) text->text = format(slider->value());
    }
};

engine::Slider* RowSlider(Transform* panel, const std::string& name, const std::string& caption, int row, float min,
                          float max) {
    Caption(panel, name, caption, row);
    GameObject* obj = Panel(name, panel, {0.5f, 1}, {80, RowY(row)}, {460, 44}, {0, 0, 0, 0});
    auto* slider = obj->AddComponent<engine::Slider>();
    slider->minValue = min;
    slider->maxValue = max;
    return slider;
}

engine::Text* ValueText(Transform* panel, const std::string& name, int row) {
    engine::Text* t = Label(name, panel, {0.5f, 1}, {440, RowY(row)}, {200, 70}, "", 34, TextAnchor::MiddleLeft);
    t->color = hud::kInk;
    t->bold = true;
    return t;
}

// Greys a control that cannot work here and says why underneath it.
void Unavailable(engine::Selectable& control, Transform* panel, const std::string& name, int row,
                 const std::string& reason) {
    control.interactable = false;
    Label(name + "Reason", panel, {0.5f, 1}, {180, RowY(row) - 44}, {780, 36}, reason, 26, TextAnchor::MiddleLeft)
        ->color = {0.45f, 0.46f, 0.5f, 1};
}

// Adding 0.5 before the cast rounds to the nearest whole: 0.336 becomes 34.1 and so 34%. This
// holds for values of zero and up.
std::string Percent(float v) { return std::to_string(static_cast<int>(v * 100.f + 0.5f)) + "%"; }

const char* FrameRateLabel(int level) {
    switch (level) {
        case 0: return "30 fps";
        case 1: return "60 fps";
        // Level 2, the top of the slider's range, lands here, as would any other value.
        default: return "Default";
    }
}

const char* ResolutionLabel(int level) {
    switch (level) {
        case 0: return "Low";
        case 1: return "Medium";
        default: return "High";
    }
}

// The personalised-ads toggle follows the player's answer as the ad service keeps it,
// and sends a change to the same action as the consent dialog; with no ad service to
// answer it is greyed and says why.
class PersonalisedAdsRow : public engine::Behaviour {
public:
    engine::Ref<engine::Toggle> toggle;
    engine::Ref<engine::GameObject> reason;
    // True only while Sync writes the toggle, so that a change event from that write is not sent
    // on as the player's answer.
    bool syncing = false;

    void OnEnable() override { Sync(); }
    void LateUpdate() override { Sync(); }
    // The service's state is written over the toggle every frame, so a player's change stays on
    // show only once the service reports it too. The null check matters if OnEnable runs before
    // BuildPersonalisedAds has set toggle.
    void Sync() {
        if (!toggle) return;
        const bool live = static_cast<bool>(ads::Actions().consent);
        toggle->interactable = live;
        if (reason) reason->SetActive(!live);
        syncing = true;
        toggle->SetIsOn(ads::Display().personalisedAds);
        syncing = false;
    }
    void Changed(bool on) {
        if (syncing) return;
        // Works on a copy, so the callback stays alive even if the call replaces the stored one.
        if (auto consent = ads::Actions().consent) consent(on);
    }
};

void BuildPersonalisedAds(Transform* panel, int row) {
    Caption(panel, "PersonalisedAdsToggle", content::kPersonalisedAds, row);
    GameObject* obj = GameObject::Create("PersonalisedAdsToggle", panel);
    obj->AddComponent<engine::RectTransform>()->Place({0.5f, 1}, {-130, RowY(row)}, {60, 60});
    auto* toggle = obj->AddComponent<engine::Toggle>();
    engine::Text* why = Label("PersonalisedAdsReason", panel, {0.5f, 1}, {180, RowY(row) - 44}, {780, 36},
                              content::kAdsNotRunning, 26, TextAnchor::MiddleLeft);
    why->color = {0.45f, 0.46f, 0.5f, 1};
    auto* rowView = obj->AddComponent<PersonalisedAdsRow>();
    rowView->toggle = toggle;
    rowView->reason = &why->gameObject();
    engine::Ref<PersonalisedAdsRow> r = rowView;
    toggle->onValueChanged.push_back([r](bool on) { if (r) r->Changed(on); });
    // Run once by hand now that both references are set, so the row is right before its first
    // LateUpdate.
    rowView->Sync();
}

void ShowValue(engine::Slider& slider, engine::Text* label, std::string (*format)(float)) {
    auto* readout = label->gameObject().AddComponent<SliderReadout>();
    readout->slider = &slider;
    readout->text = label;
    readout->format = format;
}

}  // namespace

GameObject* BuildSettingsPanel(Transform* canvas, CameraLook* look, SettingsManager** out, std::function<void()> onClose) {
    GameObject* card = ModalCard(canvas, "SettingsPanel", {1200, 960});
    // The dimmed screen, not the card, is what gets hidden and returned; hiding the card alone
    // would leave the dimming up.
    GameObject* panel = &card->transform().parent()->gameObject();
    Transform* p = &card->transform();
    Label("SettingsTitle", p, {0.5f, 1}, {0, -70}, {800, 80}, "Settings", 56)->bold = true;

    // Kept under the canvas and outside the panel, so hiding the dialog does not deactivate the
    // manager.
    GameObject* holder = GameObject::Create("SettingsManager", canvas);
    auto* settings = holder->AddComponent<SettingsManager>();
    settings->soundSlider = RowSlider(p, "SoundSlider", "Sound effects", 0, 0, 1);
    ShowValue(*settings->soundSlider, ValueText(p, "SoundValue", 0), [](float v) { return Percent(v); });
    settings->musicSlider = RowSlider(p, "MusicSlider", "Music", 1, 0, 1);
    ShowValue(*settings->musicSlider, ValueText(p, "MusicValue", 1), [](float v) { return Percent(v); });

    settings->resolutionSlider = RowSlider(p, "ResolutionSlider", "Resolution", 2, 0, 2);
    ShowValue(*settings->resolutionSlider, ValueText(p, "ResolutionValue", 2),
              [](float v) { return std::string(ResolutionLabel(static_cast<int>(v))); });
    if (!SettingsManager::ResolutionsAvailable())
        Unavailable(*settings->resolutionSlider, p, "ResolutionSlider", 2,
                    "The window sets its own size here: drag its edge, or press F11");

    settings->fpsSlider = RowSlider(p, "FpsSlider", "Frame rate", 3, 0, 2);
    ShowValue(*settings->fpsSlider, ValueText(p, "FpsValue", 3),
              [](float v) { return std::string(FrameRateLabel(static_cast<int>(v))); });

    Caption(p, "ShadowsToggle", "Shadows", 4);
    GameObject* toggleObj = GameObject::Create("ShadowsToggle", p);
    toggleObj->AddComponent<engine::RectTransform>()->Place({0.5f, 1}, {-130, RowY(4)}, {60, 60});
    settings->shadowsToggle = toggleObj->AddComponent<engine::Toggle>();

    settings->sensitivitySlider = RowSlider(p, "SensitivitySlider", "Look sensitivity", 5, 1, 30);
    ShowValue(*settings->sensitivitySlider, ValueText(p, "SensitivityValue", 5),
              [](float v) { return std::to_string(static_cast<int>(v + 0.5f)); });
    // Without a CameraLook the slider is greyed with a reason rather than left out, so the rows
    // keep their places.
    if (look) settings->cameraLook = look;
    else Unavailable(*settings->sensitivitySlider, p, "SensitivitySlider", 5, "Set it in the shop, where you look around");
    BuildPersonalisedAds(p, 6);

    engine::Ref<HideObject> hider = panel->AddComponent<HideObject>();
    // Hides the dialog before calling onClose. Both steps are optional: onClose may be empty and
    // the hider may be gone.
    TextButton("CloseSettingsButton", p, {0.5f, 0}, {0, 70}, {320, 100}, "CLOSE", hud::kBlue, [hider, onClose] {
        if (hider) hider->Hide();
        if (onClose) onClose();
    });
    // Built hidden; showing it is up to the caller.
    panel->SetActive(false);
    if (out) *out = settings;
    return panel;
}

void BuildHudSettings(UIManager& ui, CameraLook* look) {
    Transform* canvas = &ui.transform();
    engine::Ref<UIManager> hudRef = &ui;
    engine::Ref<GameObject> panel = BuildSettingsPanel(canvas, look, nullptr, [hudRef] {
        if (hudRef) hudRef->EnableController();
    });
    // In the top bar's level group, under the level and beside LEAVE DESK, so the bar's
    // layout keeps it clear of the other chips at every window shape.
    Transform* row = canvas->Find("LevelGroup");
    // Falls back to the canvas when the level group is not found.
    TextButton("SettingsButton", row ? row : canvas, {0, 1}, {100, -144}, {200, 100}, "SETTINGS", hud::kBlue,
               [hudRef, panel] {
        if (!hudRef || !panel) return;
        hudRef->SettingBtnAds();
        // Undone by the onClose passed above; without that call the controller would stay disabled
        // after CLOSE.
        hudRef->DisableController();
        panel->transform().SetAsLastSibling();  // over whatever the HUD has put up since
        panel->SetActive(true);
    });
}

}  // namespace scenes
