/*
 * Builds three banners on a canvas and keeps them matched to the shared ad display state.
 * BuildAdBanners creates the objects hidden and hands them to a component on the same canvas; from
 * then on its LateUpdate reads each slot, then shows, sizes and fills the matching view. Taps go
 * the other way, from the frame's button to whatever click action is set at that moment. Slot,
 * view, name and banner kind are tied together by index alone.
 */
#include "scenes/AdBanners.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "content/AdScreens.h"
#include "engine/GameObject.h"
#include "scenes/AdFace.h"
#include "scenes/BannerLayout.h"
#include "scenes/HudBuild.h"

namespace scenes {

using engine::GameObject;
using engine::Ref;

namespace {

constexpr float kFrame = 4;  // canvas units of the banner's frame
const engine::Color kFrameColour{0.28f, 0.30f, 0.34f, 1}, kFace{0.98f, 0.98f, 0.96f, 1};
const engine::Color kBand{0.10f, 0.11f, 0.13f, 1};

// References to the pieces of one banner; the objects themselves belong to the canvas hierarchy.
struct BannerView {
    Ref<GameObject> band, frame, inner;
    Ref<engine::Text> placeholder, mark;
    AdFace face;
};

// Keeps each banner where and as big as its slot says, every frame.
class BannerViews : public engine::Behaviour {
public:
    // View i shows slot i, so this order must stay the same as that of the display's banners.
    std::array<BannerView, 3> views;

    void LateUpdate() override {
        for (std::size_t i = 0; i < views.size(); ++i) Show(views[i], ads::Display().banners[i]);
    }

private:
    void Show(BannerView& v, const ads::BannerSlot& slot) {
        // A view that was not fully built is skipped, so the code below can use these four parts
        // unchecked.
        if (!v.frame || !v.inner || !v.placeholder || !v.mark) return;
        const engine::Rect px = banner::RectPx(slot, banner::ScreenPx());
        // A slot with no width or no height counts as hidden.
        const bool shown = px.size().x > 0 && px.size().y > 0;
        v.frame->SetActive(shown);
        // Decided before the early return below, so the band is switched correctly even when the
        // banner itself is hidden.
        const bool strip = banner::IsStrip(slot, banner::ScreenPx());
        if (v.band) v.band->SetActive(strip);
        if (!shown) return;
        const engine::Rect r = banner::InCanvasUnits(px, *v.frame);
        if (strip && v.band) {
            // The strip the screens leave to the banner, dark from edge to edge.
            const engine::Rect whole = engine::UI::CanvasRect(v.frame->transform().parent()->gameObject());
            v.band->GetComponent<engine::RectTransform>()->Place({0, 0}, {0, r.min.y}, {whole.size().x, r.size().y}, {0, 0});
        }
        v.frame->GetComponent<engine::RectTransform>()->Place({0, 0}, r.min, r.size(), {0, 0});
        // Takes the frame's 4 units off both sides: a 300 by 50 banner leaves a face of 292 by 42.
        const glm::vec2 inner = r.size() - glm::vec2(2 * kFrame);
        v.inner->GetComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, inner);
        // Only a real ad with somewhere to send the tap is a control.
        if (auto* button = v.frame->GetComponent<engine::Button>())
            button->enabled = !slot.placeholder && static_cast<bool>(ads::Actions().bannerClick);
        v.placeholder->gameObject().SetActive(slot.placeholder);
        // Half the face height, up to 120: a height of 42 gives 21, and 242 would give 121 and is
        // held at 120.
        v.placeholder->fontSize = std::min(inner.y * 0.5f, 120.f);
        for (engine::Graphic* part : std::initializer_list<engine::Graphic*>{v.face.icon.get(), v.face.title.get(),
                                                                              v.face.text.get(), v.mark.get()})
            if (part) part->gameObject().SetActive(!slot.placeholder);
        // The ad parts have just been hidden, so there is no card to lay out.
        if (slot.placeholder) return;
        LayOutAdFace(v.face, inner);
        ShowAdFace(v.face, slot.card.title, slot.card.text, slot.card.iconColour);
    }
};

// The 10 by 10 sizes are only starting values; Show places the band and frame from the slot before
// they are seen.
BannerView BuildBanner(GameObject& canvas, const std::string& name, ads::BannerAdTypes kind) {
    BannerView v;
    GameObject* band = Panel(name + "Band", &canvas.transform(), {0, 0}, {0, 0}, {10, 10}, kBand);
    band->GetComponent<engine::Image>()->cornerRadius = 0;  // takes the taps beside the banner
    OnLayer(*band, hud::layer::kAds);
    band->SetActive(false);
    v.band = band;
    GameObject* frame = Panel(name, &canvas.transform(), {0, 0}, {0, 0}, {10, 10}, kFrameColour);
    frame->GetComponent<engine::Image>()->cornerRadius = 6;
    // The action is looked up on each tap, so it may be set or replaced after the banner is built.
    // The kind is captured by value because this function has returned by then.
    frame->AddComponent<engine::Button>()->AddListener([kind] {
        if (auto click = ads::Actions().bannerClick) click(kind);
    });
    GameObject* inner = Panel(name + "Face", &frame->transform(), {0.5f, 0.5f}, {0, 0}, {10, 10}, kFace);
    inner->GetComponent<engine::Image>()->cornerRadius = 4;
    // The face covers most of the frame and must let taps through to the frame's button.
    inner->GetComponent<engine::Image>()->raycastTarget = false;
    engine::Transform* in = &inner->transform();
    v.placeholder = Label(name + "Placeholder", in, {0.5f, 0.5f}, {0, 0}, {0, 0}, content::kAdMark, 40);
    v.placeholder->GetComponent<engine::RectTransform>()->Stretch();
    v.placeholder->color = {0.55f, 0.57f, 0.62f, 1};
    v.placeholder->bold = true;
    v.face = BuildAdFace(in, name, {300, 50});
    v.mark = Label(name + "Mark", in, {1, 1}, {-6, -4}, {44, 26}, content::kAdMark, 20, engine::TextAnchor::UpperRight);
    // With anchor and pivot both in the upper right corner, the offset keeps the mark 6 units from
    // the right edge and 4 from the top at any banner size.
    v.mark->GetComponent<engine::RectTransform>()->pivot = {1, 1};
    v.mark->color = {0.45f, 0.47f, 0.52f, 1};
    v.mark->bold = true;
    OnLayer(*frame, hud::layer::kAds);
    frame->SetActive(false);
    v.frame = frame;
    v.inner = inner;
    return v;
}

}  // namespace

void BuildAdBanners(GameObject& canvas) {
    auto* views = canvas.AddComponent<BannerViews>();
    // The index doubles as the enum value passed to the click action, so the names and
    // BannerAdTypes must be in the same order.
    for (std::size_t i = 0; i < views->views.size(); ++i)
        views->views[i] = BuildBanner(canvas, kBannerNames[i], static_cast<ads::BannerAdTypes>(i));
}

}  // namespace scenes
