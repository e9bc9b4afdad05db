/*
 * Builds the canvas that holds the ad screens and keeps the full-screen ad and its countdown in
 * step with the ad service. The builders create hidden panels and store their parts in a
 * FullScreenAdView, which reads the service's display state each frame and switches, labels and
 * enables them. Control flows the other way through the buttons, which call the service's actions
 * and change nothing on the screen themselves; the result shows when the display state changes.
 */
#include "scenes/AdScreens.h"

#include <algorithm>
#include <cmath>

#include "content/AdScreens.h"
#include "content/Menu.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "scenes/AdBanners.h"
#include "scenes/AdFace.h"
#include "scenes/BannerLayout.h"
#include "scenes/ConsentDialog.h"
#include "scenes/HudBuild.h"
#include "scenes/PromoScreen.h"
#include "scenes/RatingScreen.h"
#include "services/AdDisplay.h"

namespace scenes {

using engine::GameObject;
using engine::Ref;
using engine::Transform;

namespace {

// The ad canvas is at least this wide, so a phone held upright makes it taller and the
// ad's card still fits across.
constexpr float kMinimumWidth = 1200.f;
const engine::Color kCurtain{0.05f, 0.06f, 0.08f, 0.97f};

// Calls an action the ad service may replace or clear while it runs.
template <typename F, typename... A>
void Call(const F& action, A... args) {
    // The copy keeps the callable alive until it returns. A close action that clears
    // ads::Actions().close would otherwise destroy itself in the middle of its own run. An empty
    // action is skipped.
    if (auto copy = action) copy(args...);
}

// The full-screen ad and the countdown before it, shown from the display each frame.
class FullScreenAdView : public engine::Behaviour {
public:
    // Filled in by BuildLoading and BuildFullScreenAd. LateUpdate tests these before use, so a
    // view with parts left unset still runs.
    Ref<GameObject> screen, loading;
    Ref<engine::Text> countdown, loadingText;
    Ref<engine::Button> close, get;
    AdFace face;

    void LateUpdate() override {
        const ads::AdDisplay& d = ads::Display();
        const ads::AdActions& a = ads::Actions();
        // The two panels exclude each other: if the service reports both as showing, the
        // full-screen ad wins.
        if (loading) loading->SetActive(d.loading.showing && !d.fullScreen.showing);
        if (loadingText) loadingText->text = content::kAdLoadingIn + std::to_string(CountdownSeconds(d.loading.secondsLeft)) + "s";
        if (!screen) return;
        const ads::FullScreenAd& ad = d.fullScreen;
        screen->SetActive(ad.showing);
        // A hidden ad keeps its old words. They are replaced in the same pass that shows the
        // screen again, so they are not seen.
        if (!ad.showing) return;
        ShowAdFace(face, ad.card.title, ad.card.text, ad.card.iconColour);
        // The countdown follows closable and not the seconds: an ad that may not be closed yet
        // still reads 0 seconds once its time has run out.
        const bool counting = !ad.closable;
        const std::string left = (ad.rewarded ? content::kAdRewardIn : content::kAdCloseIn) +
                                 std::to_string(CountdownSeconds(ad.secondsLeft)) + "s";
        if (countdown) countdown->text = counting ? left : "";
        if (close) {
            // Without a close action the button is hidden altogether. With one it is visible from
            // the start but stays disabled until the ad is closable, giving the countdown text as
            // the reason.
            close->gameObject().SetActive(static_cast<bool>(a.close));
            close->interactable = ad.closable;
            close->unavailableReason = counting ? left : "";
        }
        if (get) get->gameObject().SetActive(static_cast<bool>(a.click));
    }
};

void BuildFullScreenAd(Transform* canvas, FullScreenAdView& view) {
    GameObject* screen = Panel("FullScreenAd", canvas, {0.5f, 0.5f}, {0, 0}, {0, 0}, kCurtain);
    screen->GetComponent<engine::RectTransform>()->Stretch();
    screen->GetComponent<engine::Image>()->cornerRadius = 0;
    OnLayer(*screen, hud::layer::kAdModal, true);  // a tap beside the card reaches nothing
    Transform* s = &screen->transform();
    GameObject* mark = Panel("AdMark", s, {0, 1}, {100, -70}, {120, 70}, hud::kArrow);
    Label("AdMarkText", &mark->transform(), {0.5f, 0.5f}, {0, 0}, {120, 70}, content::kAdMark, 40)->bold = true;
    view.countdown = Label("AdCountdown", s, {1, 1}, {-380, -70}, {420, 70}, "", 40, engine::TextAnchor::MiddleRight);
    view.countdown->color = {1, 1, 1, 1};
    view.close = TextButton("AdCloseButton", s, {1, 1}, {-100, -70}, {110, 110}, "X", {0.35f, 0.37f, 0.42f, 1},
                            [] { Call(ads::Actions().close); });
    const glm::vec2 size{1000, 660};
    GameObject* card = Panel("AdCard", s, {0.5f, 0.5f}, {0, -20}, size, hud::kPanel);
    // The face is laid out for 1000 by 510, which leaves the card's lowest 150 units to the button
    // below. That shape is under three times as wide as high, so the icon goes on top.
    view.face = BuildAdFace(&card->transform(), "Ad", {size.x, size.y - 150});
    view.get = TextButton("AdGetButton", &card->transform(), {0.5f, 0}, {0, 90}, {420, 110}, content::kAdGet, hud::kGreen,
                          [] { Call(ads::Actions().click); });
    screen->SetActive(false);
    view.screen = screen;
}

void BuildLoading(Transform* canvas, FullScreenAdView& view) {
    GameObject* panel = Panel("AdsLoadingUI", canvas, {0.5f, 0.5f}, {0, 0}, {560, 180}, {0.10f, 0.11f, 0.14f, 0.95f});
    view.loadingText = Label("AdsLoadingText", &panel->transform(), {0.5f, 0.5f}, {0, 0}, {520, 140}, "", 48);
    view.loadingText->color = {1, 1, 1, 1};
    view.loadingText->bold = true;
    OnLayer(*panel, hud::layer::kAdModal, true);  // the ad is about to start: nothing behind it takes a tap
    panel->SetActive(false);
    view.loading = panel;
}

}  // namespace

int CountdownSeconds(double secondsLeft) {
    // NaN, infinity and negative times count as 0. The cap of a million keeps the conversion to
    // int in range. Rounding up turns 4.2 into 5 and 0.01 into 1, so 0 appears when the time is
    // really over.
    if (!std::isfinite(secondsLeft) || secondsLeft <= 0) return 0;
    return static_cast<int>(std::ceil(std::min(secondsLeft, 1e6)));
}

GameObject& BuildAdScreens(engine::Runtime& rt, const std::string& storePage, bool askConsent) {
    GameObject* obj = rt.CreateObject("AdCanvas");
    auto* canvas = obj->AddComponent<engine::Canvas>();
    canvas->sortingOrder = hud::layer::kAds;
    canvas->minimumWidth = kMinimumWidth;
    Transform* c = &obj->transform();
    BuildAdBanners(*obj);
    // The view sits on the canvas object and not on the panels it switches, so hiding a panel does
    // not switch off the code that has to show it again.
    auto* view = obj->AddComponent<FullScreenAdView>();
    BuildLoading(c, *view);
    BuildFullScreenAd(c, *view);
    BuildPromoScreen(*obj);
    BuildRatingScreen(*obj, storePage);
    if (askConsent) BuildConsentDialog(*obj);
    return *obj;
}

void AddAdScreens(engine::Runtime& rt, GameObject& screen, bool askConsent) {
    // This goes on the scene's own canvas, not on the ad canvas: the scene's layout makes room for
    // the strip, while the banners keep their place at the edge.
    screen.AddComponent<banner::KeepClearOfBanners>();
    BuildAdScreens(rt, content::Menu().storeAppPrefix + engine::Application::identifier(), askConsent);
}

}  // namespace scenes
