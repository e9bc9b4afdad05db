/*
 * Runs the star rating dialog, which opens when the review event is raised. RatingScreen adds a
 * listener to ReviewPrompt's list in Awake and takes it out in OnDestroy. Its RatingDialog holds
 * the state, whether it is open and how many stars are chosen, and the buttons change just that;
 * LateUpdate then copies the state to the panel, stars, RATE button and hint. BuildRatingScreen
 * makes the widgets and stores them in the screen, which skips those that are missing.
 */
#include "scenes/RatingScreen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "content/AdScreens.h"
#include "content/Menu.h"
#include "engine/GameObject.h"
#include "engine/UI.h"
#include "scenes/HudBuild.h"
#include "scenes/ScreenBuild.h"

namespace scenes {

namespace {

const engine::Color kChosen{1.0f, 0.78f, 0.15f, 1}, kUnchosen{0.78f, 0.79f, 0.82f, 1};

// The review event's listener for one screen; found again by its id to be removed.
struct OpenRatingScreen {
    // Needed because std::function objects can't be compared with each other; OnDestroy looks for
    // this number instead.
    int id;
    engine::Ref<RatingScreen> screen;
    void operator()() const {
        if (screen) screen->Open();
    }
};

// Counts up from 1 for as long as the program runs, so a new screen's listener is not mistaken for
// an earlier one's.
int NextListenerId() {
    static int next = 0;
    return ++next;
}

// A five-pointed star, white on clear, for the star buttons to tint.
engine::TextureRef StarTexture() {
    // Drawn on the first call and kept in a static, so the five buttons and any later dialog share
    // one texture.
    static const engine::TextureRef star = [] {
        constexpr int n = 64;
        auto tex = std::make_shared<engine::Texture>();
        tex->name = "RatingStar";
        tex->width = tex->height = n;
        tex->rgba.assign(n * n * 4, 0);
        std::array<glm::vec2, 10> corners;
        for (int i = 0; i < 10; ++i) {
            const float a = 1.5707963f + static_cast<float>(i) * 0.6283185f;  // from the top point, 36 degrees a step
            // Even corners are the points, at radius 30.72 of 64 pixels, and odd ones the notches,
            // at 12.8. With the centre at height 33.28, the top point just reaches the upper edge
            // at 64.
            const float r = (i % 2 == 0 ? 0.48f : 0.2f) * n;
            corners[static_cast<std::size_t>(i)] = {n * 0.5f + r * std::cos(a), n * 0.52f + r * std::sin(a)};
        }
        // Counts the star's edges to the right of the point: an odd number means inside. A level
        // edge fails the first test, so the division never has a zero below it.
        auto inside = [&](glm::vec2 p) {
            bool in = false;
            for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++)
                if ((corners[i].y > p.y) != (corners[j].y > p.y) &&
                    p.x < (corners[j].x - corners[i].x) * (p.y - corners[i].y) / (corners[j].y - corners[i].y) + corners[i].x)
                    in = !in;
            return in;
        };
        // Rows run bottom to top; four samples a pixel smooth the edges.
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                int hits = 0;
                for (int s = 0; s < 4; ++s) hits += inside({x + 0.25f + 0.5f * (s % 2), y + 0.25f + 0.5f * (s / 2)});
                unsigned char* px = &tex->rgba[static_cast<std::size_t>((y * n + x) * 4)];
                // Clear pixels are white as well, so smoothing between pixels brings no dark rim
                // to the star. Alpha carries the shape: 3 of 4 samples inside give 191.
                px[0] = px[1] = px[2] = 255;
                px[3] = static_cast<unsigned char>(hits * 255 / 4);
            }
        return engine::TextureRef(tex);
    }();
    return star;
}

}  // namespace

void RatingScreen::Awake() {
    listenerId_ = NextListenerId();
    ReviewPrompt::reviewDialogMethod().push_back(OpenRatingScreen{listenerId_, this});
}

void RatingScreen::OnDestroy() {
    auto& listeners = ReviewPrompt::reviewDialogMethod();
    // The list may hold other kinds of listener; for those target returns null and they are kept.
    std::erase_if(listeners, [id = listenerId_](const std::function<void()>& f) {
        const auto* mine = f.target<OpenRatingScreen>();
        return mine && mine->id == id;
    });
    if (dialog.isOpen()) dialog.Later();  // the game's time runs again
}

void RatingScreen::Open() {
    // The hint is reset when the dialog goes from closed to open. A repeated event while it is
    // open leaves the message in place.
    if (!dialog.isOpen() && hint) hint->text = content::kRatingHint;
    dialog.Open();
    // Brings the panel up to date at once instead of waiting for the frame's own LateUpdate.
    LateUpdate();
}

void RatingScreen::Choose(int star) { dialog.ChooseStar(star); }

// Reached by a normal press and, through the refused listener, by a press while RATE is
// unavailable, which is how the request to choose a star first gets shown.
void RatingScreen::Rate() {
    if (!dialog.canRate()) {
        if (hint) hint->text = content::kRatingChooseFirst;
        return;
    }
    dialog.Rate();
}

void RatingScreen::Later() { dialog.Later(); }

void RatingScreen::LateUpdate() {
    if (panel) panel->SetActive(dialog.isOpen());
    if (!dialog.isOpen()) return;
    // Stars fill from the left: with 3 chosen, indexes 0 to 2 are gold and 3 and 4 grey.
    for (int i = 0; i < 5; ++i)
        if (stars[i]) stars[i]->color = i < dialog.stars() ? kChosen : kUnchosen;
    if (rate) {
        rate->interactable = dialog.canRate();
        rate->unavailableReason = dialog.canRate() ? "" : content::kRatingChooseFirst;
    }
    // Once a star is chosen the hint gives the count, "1 star" or "4 stars". Before that, a
    // request to choose first is left standing; without that test the next frame would wipe it.
    if (hint && dialog.canRate()) hint->text = std::to_string(dialog.stars()) + (dialog.stars() == 1 ? " star" : " stars");
    else if (hint && hint->text != content::kRatingChooseFirst) hint->text = content::kRatingHint;
}

void BuildRatingScreen(engine::GameObject& canvas, const std::string& storePage) {
    engine::GameObject* card = ModalCard(&canvas.transform(), "RatingDialog", {900, 560});
    engine::GameObject* panel = &card->transform().parent()->gameObject();
    OnLayer(*panel, hud::layer::kAdModal, true);
    engine::Transform* c = &card->transform();
    // On the canvas, so it goes on listening for the event while the panel is hidden.
    auto* screen = canvas.AddComponent<RatingScreen>();
    screen->dialog.storePage = storePage;
    engine::Ref<RatingScreen> s = screen;
    Label("RatingTitle", c, {0.5f, 1}, {0, -70}, {840, 80}, RatingDialog::Title(content::Menu().gameTitle), 52)->bold = true;
    for (int i = 0; i < 5; ++i) {
        const int star = i + 1;
        // Centres run from -300 to 300 in steps of 150, leaving 20 between stars 130 wide.
        engine::GameObject* b = Panel(std::to_string(star), c, {0.5f, 1}, {-300.f + 150.f * i, -210}, {130, 130}, kUnchosen);
        auto* img = b->GetComponent<engine::Image>();
        img->sprite = StarTexture();
        img->cornerRadius = 0;
        // star is a copy made for this pass of the loop, counted from 1 where i counts from 0.
        b->AddComponent<engine::Button>()->AddListener([s, star] { if (s) s->Choose(star); });
        screen->stars[i] = img;
    }
    screen->hint = Label("RatingHint", c, {0.5f, 1}, {0, -315}, {800, 50}, content::kRatingHint, 34);
    screen->hint->color = {0.38f, 0.40f, 0.45f, 1};
    TextButton("RatingLaterButton", c, {0.5f, 0}, {-210, 80}, {360, 110}, content::kRatingLater, hud::kOrange,
               [s] { if (s) s->Later(); });
    screen->rate = TextButton("RatingRateButton", c, {0.5f, 0}, {210, 80}, {360, 110}, content::kRatingRate, hud::kGreen,
                              [s] { if (s) s->Rate(); });
    // A tap on RATE before a star says so in the dialog.
    screen->rate->AddRefusedListener([s](const std::string&) { if (s) s->Rate(); });
    panel->SetActive(false);
    screen->panel = panel;
}

}  // namespace scenes
