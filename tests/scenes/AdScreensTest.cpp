// The ad screens in the real menu and shop: each shows exactly while the ad service's
// display says so, and its controls call the service's actions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/Application.h"
#include "content/Boxes.h"
#include "engine/Colliders.h"
#include "engine/Input.h"
#include "player/PlayerInteract.h"
#include "engine/Rendering.h"
#include "engine/Time.h"
#include "engine/UI.h"
#include "services/AdController.h"
#include "services/AdDisplay.h"
#include "services/CrossPromoManager.h"
#include "services/RatingDialog.h"

namespace {

using engine::GameObject;
using engine::UI;

// A name that is not found and an object that is hidden both give false, so a misspelt name would
// also pass an EXPECT_FALSE.
bool Active(const char* name) {
    GameObject* obj = engine::Runtime::Current().Find(name);
    return obj && obj->activeInHierarchy();
}
std::string TextOf(const char* name) {
    const engine::Text* t = UI::FindText(name);
    return t ? t->text : "<none>";
}
// Climbs from the hit object itself through its parents, so the root counts as within itself. A
// null hit is within nothing.
bool Within(const GameObject* hit, const char* rootName) {
    for (const engine::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        if (t->gameObject().name == rootName) return true;
    return false;
}

// Counts the actions the screens call.
struct Calls {
    int close = 0, click = 0;
    std::vector<bool> consent;
    std::vector<ads::BannerAdTypes> banner;
    // The actions keep a pointer to this object, so it must stay in place for as long as they can
    // be called. A test that skips this call runs with no service listening.
    void Install() {
        ads::Actions().close = [this] { ++close; };
        ads::Actions().click = [this] { ++click; };
        ads::Actions().consent = [this](bool yes) { consent.push_back(yes); };
        ads::Actions().bannerClick = [this](ads::BannerAdTypes k) { banner.push_back(k); };
    }
};

// Runs each test in the menu and in the shop. The tests play the ad service: they write to the
// global display, step a frame so the screens read it, then check what is shown and which actions
// were called.
class AdScreens : public SceneTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The display is cleared and the size set before the scene starts, so its screens open
        // with no ad and the banner checks can count on 1280 x 720.
        ads::ResetDisplay();
        engine::Screen::SetSize(1280, 720);
        Start(GetParam());
    }
    void TearDown() override {
        // The display outlives the scene, so an ad left showing would turn up in the next test.
        ads::ResetDisplay();
        SceneTest::TearDown();
        engine::Screen::SetSize(1280, 720);
    }
    Calls calls;
};

ads::AdCard Card() { return {"Fuel Stop", "Run a roadside fuel station.", "com.studio.fuelstop", 0x2C8FE0u}; }

TEST_P(AdScreens, FullScreenAdShowsItsCountdownAndClosesOnlyWhenClosable) {
    calls.Install();
    ads::FullScreenAd& ad = ads::Display().fullScreen;
    ad.showing = true;
    ad.card = Card();
    ad.rewarded = true;
    // Seconds are rounded up, so 4.2 reads as 5 and the text does not reach 0 while time is left.
    ad.secondsLeft = 4.2;
    rt->Step();
    ASSERT_TRUE(Active("FullScreenAd"));
    EXPECT_EQ(TextOf("AdTitle"), "Fuel Stop");
    EXPECT_EQ(TextOf("AdInitial"), "F");
    EXPECT_EQ(TextOf("AdMarkText"), "AD");
    EXPECT_EQ(TextOf("AdCountdown"), "Reward in 5s");
    EXPECT_FALSE(UI::ClickButton("AdCloseButton")) << "not live during the countdown";
    EXPECT_EQ(calls.close, 0);
    // The point is in the corner of the screen, away from the card. The hit must still land on
    // something inside the ad, or the tap would go to the scene behind it.
    EXPECT_TRUE(Within(UI::HitTest({3, 3}), "FullScreenAd")) << "a tap outside the card reaches nothing behind";
    EXPECT_TRUE(UI::ClickButton("AdGetButton"));
    EXPECT_EQ(calls.click, 1);

    // Changes the ad while it is up: the wording follows the rewarded flag on the next frame, and
    // half a second still reads as 1.
    ad.rewarded = false;
    ad.secondsLeft = 0.5;
    rt->Step();
    EXPECT_EQ(TextOf("AdCountdown"), "Close in 1s");
    ad.closable = true;
    ad.secondsLeft = 0;
    rt->Step();
    EXPECT_EQ(TextOf("AdCountdown"), "");
    EXPECT_TRUE(UI::ClickButton("AdCloseButton"));
    EXPECT_EQ(calls.close, 1);

    // closable is still true here, so the missing action alone takes the button away.
    ads::Actions().close = nullptr;
    rt->Step();
    EXPECT_FALSE(Active("AdCloseButton")) << "no close action, no close control";
    ad.showing = false;
    rt->Step();
    EXPECT_FALSE(Active("FullScreenAd"));
}

TEST_P(AdScreens, LoadingCountdownShowsWhileTheServiceCountsDown) {
    EXPECT_FALSE(Active("AdsLoadingUI"));
    ads::Display().loading = {true, 1.3};
    rt->Step();
    EXPECT_TRUE(Active("AdsLoadingUI"));
    EXPECT_EQ(TextOf("AdsLoadingText"), "Ad starts in 2s");
    // The 1.3 seconds stay as they were: the flag alone takes the screen down.
    ads::Display().loading.showing = false;
    rt->Step();
    EXPECT_FALSE(Active("AdsLoadingUI"));
}

TEST_P(AdScreens, BannersStandInTheirSlotAndOnlyARealAdTakesAClick) {
    calls.Install();
    ads::BannerSlot& slot = ads::Display().banners[0];
    slot = {true, false, ads::BannerPosition::Bottom, 320, 50, Card()};
    rt->Step();
    ASSERT_TRUE(Active("BannerStandard"));
    // 720 pixels on the short side are 360 dp: two pixels a dp.
    const engine::Rect r = UI::ScreenRect(*rt->Find("BannerStandard"));
    // 320 dp is 640 pixels, centred in 1280: (1280 - 640) / 2 = 320 up to 960. 50 dp is 100
    // pixels, measured from the bottom edge because y grows upwards.
    EXPECT_NEAR(r.min.x, 320, 0.5f);
    EXPECT_NEAR(r.max.x, 960, 0.5f);
    EXPECT_NEAR(r.min.y, 0, 0.5f);
    EXPECT_NEAR(r.max.y, 100, 0.5f);
    EXPECT_EQ(TextOf("BannerStandardTitle"), "Fuel Stop");
    EXPECT_TRUE(UI::ClickButton("BannerStandard"));
    ASSERT_EQ(calls.banner.size(), 1u);
    EXPECT_EQ(calls.banner[0], ads::BannerAdTypes::BANNER);

    slot.placeholder = true;
    slot.widthDp = 0;  // the full width
    slot.position = ads::BannerPosition::Top;
    rt->Step();
    const engine::Rect p = UI::ScreenRect(*rt->Find("BannerStandard"));
    EXPECT_NEAR(p.size().x, 1280, 0.5f);
    EXPECT_NEAR(p.max.y, 720, 0.5f);
    EXPECT_TRUE(Active("BannerStandardPlaceholder"));
    EXPECT_FALSE(Active("BannerStandardTitle"));
    // The return value is not checked; what counts is that no second banner click reaches the
    // service.
    UI::ClickButton("BannerStandard");
    EXPECT_EQ(calls.banner.size(), 1u) << "a placeholder holds no ad to click";

    // Only the height is bad and the rest of the slot stays usable, so the height alone must hide
    // the banner. NaN is listed because it is neither above nor below zero.
    for (float bad : {-5.f, std::numeric_limits<float>::quiet_NaN(), 0.f}) {
        slot.heightDp = bad;
        rt->Step();
        EXPECT_FALSE(Active("BannerStandard")) << bad;
    }
    // slot is a reference, so this empties the display's own entry and not a copy.
    slot = {};
    rt->Step();
    EXPECT_FALSE(Active("BannerStandard"));
}

TEST_P(AdScreens, ConsentIsAskedInTheMenuWhileNeededAndEachAnswerReachesTheServiceOnce) {
    // Set before any action is installed, so the first frame has a question but no one to take the
    // answer.
    ads::Display().consentNeeded = true;
    rt->Step();
    EXPECT_FALSE(Active("ConsentDialog")) << "nobody to answer to";
    calls.Install();
    rt->Step();
    // The parameter is a C string; without std::string the comparison would be between pointers
    // and not text.
    if (std::string(GetParam()) != "menu") {
        EXPECT_FALSE(Active("ConsentDialog")) << "a shop started directly is never blocked by the question";
        return;
    }
    ASSERT_TRUE(Active("ConsentDialog"));
    EXPECT_TRUE(UI::ClickButton("ConsentAcceptButton"));
    // No frame runs between the two clicks: the dialog goes down within the click itself, so a
    // quick double tap cannot answer twice.
    EXPECT_FALSE(UI::ClickButton("ConsentAcceptButton")) << "answered: the dialog is down";
    rt->Step();
    // consentNeeded is still true, since these actions only record. The dialog has to remember
    // that it was answered.
    EXPECT_FALSE(Active("ConsentDialog")) << "down until the service asks again";
    EXPECT_EQ(calls.consent, std::vector<bool>{true});

    // The dialog asks again only after a frame has seen the need go away, so the Step between the
    // two writes is required.
    ads::Display().consentNeeded = false;
    rt->Step();
    ads::Display().consentNeeded = true;
    rt->Step();
    ASSERT_TRUE(Active("ConsentDialog"));
    EXPECT_TRUE(UI::ClickButton("ConsentDeclineButton"));
    EXPECT_EQ(calls.consent, (std::vector<bool>{true, false}));
}

TEST_P(AdScreens, RatingOpensOnTheReviewEventAndRatesOnlyAfterAStar) {
    // The time scale is global. Starting from a known 1 gives the closing dialog a definite value
    // to restore.
    engine::Time::SetTimeScale(1);
    ReviewPrompt::PromptRateMenu();
    rt->Step();
    ASSERT_TRUE(Active("RatingDialog"));
    EXPECT_EQ(TextOf("RatingTitle"), "Enjoying Supermarket");
    EXPECT_EQ(engine::Time::timeScale(), 0.f) << "the game waits behind the dialog";
    EXPECT_FALSE(UI::ClickButton("RatingRateButton"));
    EXPECT_EQ(TextOf("RatingHint"), "Choose a star first");
    // Each star's button is named by its number.
    EXPECT_TRUE(UI::ClickButton("4"));
    rt->Step();
    EXPECT_EQ(TextOf("RatingHint"), "4 stars");
    // The list of opened addresses can already hold entries, so the test compares with this count
    // and not with 0.
    const std::size_t opened = engine::Application::openedUrls().size();
    EXPECT_TRUE(UI::ClickButton("RatingRateButton"));
    rt->Step();
    EXPECT_FALSE(Active("RatingDialog"));
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    ASSERT_EQ(engine::Application::openedUrls().size(), opened + 1);
    // rfind with position 0 can only match at the very start, which makes this a starts-with
    // check.
    EXPECT_EQ(engine::Application::openedUrls().back().rfind("https://", 0), 0u) << "the game's store page";
    // The default of 1 stands for a missing key, so a 0 can only come from a value that was
    // written.
    EXPECT_EQ(engine::SavedState::GetInt("RATE_KEY", 1), 0);
    ReviewPrompt::PromptRateMenu();
    rt->Step();
    EXPECT_FALSE(Active("RatingDialog")) << "rated: never asked again";
}

TEST_P(AdScreens, RatingLaterClosesAndALeftSceneStopsListening) {
    const std::size_t before = ReviewPrompt::reviewDialogMethod().size();
    ReviewPrompt::PromptRateMenu();
    rt->Step();
    ASSERT_TRUE(Active("RatingDialog"));
    EXPECT_TRUE(UI::ClickButton("RatingLaterButton"));
    rt->Step();
    EXPECT_FALSE(Active("RatingDialog"));
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    // Later leaves the question open: the key reads 1, either stored or by default, and not the 0
    // that rating writes.
    EXPECT_EQ(engine::SavedState::GetInt("RATE_KEY", 1), 1);
    rt.reset();
    // The first count was taken with the scene running, so it includes the scene's own listener. A
    // listener left behind would be called on a destroyed dialog at the next prompt.
    EXPECT_EQ(ReviewPrompt::reviewDialogMethod().size(), before - 1);
}

TEST_P(AdScreens, PromotionCardCountsDownBeforeItsControlsWork) {
    // This counter is static and would carry over from earlier tests, so it is set back before the
    // manager is made.
    CrossPromoManager::seq_CrossPromo = 0;
    auto* cp = rt->CreateObject("PromoHost")->AddComponent<CrossPromoManager>();
    int rewards = 0;
    cp->onReward = [&] { ++rewards; };
    rt->Step();
    EXPECT_FALSE(Active("CrossPromoDialog"));
    cp->ShowCrossPromo(true);
    rt->Step();
    ASSERT_TRUE(Active("CrossPromoDialog"));
    EXPECT_EQ(TextOf("CrossPromoTitle"), cp->CPObbject()->card.title);
    EXPECT_EQ(TextOf("CrossPromoCountdown"), "REWARD IN 5s");
    EXPECT_FALSE(UI::ClickButton("CrossPromoCloseButton"));
    EXPECT_FALSE(UI::ClickButton("CrossPromoGetButton"));
    // Slightly longer than the five-second countdown, so the last frame is certainly past its end.
    rt->RunFor(5.2);
    EXPECT_EQ(TextOf("CrossPromoCountdown"), "");
    const std::size_t opened = engine::Application::openedUrls().size();
    EXPECT_TRUE(UI::ClickButton("CrossPromoGetButton"));
    EXPECT_EQ(engine::Application::openedUrls().size(), opened + 1);
    EXPECT_TRUE(UI::ClickButton("CrossPromoCloseButton"));
    rt->Step();
    EXPECT_FALSE(Active("CrossPromoDialog"));
    // Counted after both buttons were pressed: getting the game and then closing the card gives
    // one reward, not two.
    EXPECT_EQ(rewards, 1);
}

// These strings go straight to Start as scene names, and the consent test also compares against
// "menu".
INSTANTIATE_TEST_SUITE_P(MenuAndShop, AdScreens, ::testing::Values("menu", "Gameplay"));

class AdOverShop : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        ads::ResetDisplay();
        Start("Gameplay");
        // A fatal failure in SetUp makes the test framework skip the test body, so no test goes on
        // with the welcome still up.
        ASSERT_TRUE(UI::ClickButton("WelcomeStartButton"));
    }
    void TearDown() override {
        ads::ResetDisplay();
        SceneTest::TearDown();
    }
    // Holds the key for one frame and releases it for another, so the game sees both changes and
    // the next Press counts as a new one.
    void Press(engine::KeyCode k) {
        rt->input().Key(k, true);
        rt->Step();
        rt->input().Key(k, false);
        rt->Step();
    }
};

TEST_F(AdOverShop, TheShopsKeysDoNothingBehindAnAdLikeATapWould) {
    // In front of the guide's box, looking at it: USE shows and E would pick the box up.
    PlayerInteract& hands = *PlayerInteract::instance;
    GameObject& box = *rt->Find(content::kTutorialBoxName);
    // One unit out along the box's forward direction. The height is then replaced by the player's
    // own, so the move does not lift or sink the player.
    engine::Vector3 front = box.transform().position() + box.transform().forward() * 1.0f;
    front.y = hands.transform().position().y;
    hands.transform().SetPosition(front);
    hands.AimAt(box.GetComponent<engine::Collider>()->bounds().center);
    rt->Step(2);
    ASSERT_TRUE(Active("InteractButton"));
    ads::Display().fullScreen.showing = true;
    // The ad must be up before the key goes down, or the press would be handled as if there were
    // no ad.
    rt->Step();  // on screen
    Press(engine::KeyCode::E);
    EXPECT_EQ(hands.pickedObject.get(), nullptr) << "the ad covers USE";
    ads::Display().fullScreen.showing = false;
    rt->Step();
    // The same key from the same spot now works, which shows that the ad alone stopped the first
    // press.
    Press(engine::KeyCode::E);
    EXPECT_EQ(hands.pickedObject.get(), &box);
}

// The toggle shows the service's setting and does not keep one of its own: a tap sends an answer,
// and the toggle changes only when the display does.
class PersonalisedAds : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        ads::ResetDisplay();
        Start("menu");
        rt->RunFor(4);  // the loading cover lifts
        ASSERT_TRUE(UI::ClickButton("SettingsButton"));
        rt->Step();
    }
    void TearDown() override {
        ads::ResetDisplay();
        SceneTest::TearDown();
    }
    // Found by name at each call, which needs the settings panel to be open, as SetUp leaves it.
    engine::Toggle& Toggle() { return *rt->Find("PersonalisedAdsToggle")->GetComponent<engine::Toggle>(); }
    // Presses at the toggle's centre on screen and does not set its value, so a disabled toggle
    // refuses the tap just as it would a player's. The Step lets the toggle follow the display
    // again.
    void Tap() {
        const glm::vec2 at = UI::ScreenRect(Toggle().gameObject()).center();
        UI::PointerDown(at);
        UI::PointerUp(at);
        rt->Step();
    }
};

TEST_F(PersonalisedAds, TheSettingsToggleSendsTheSameAnswerAndSaysWhyWhenItCannot) {
    EXPECT_FALSE(Toggle().IsInteractable());
    EXPECT_TRUE(Active("PersonalisedAdsReason"));
    Tap();
    EXPECT_FALSE(Toggle().isOn()) << "no ad service: the tap changes nothing";

    std::vector<bool> answers;
    // This action records the answer but leaves the display alone, like a service that has not
    // accepted it.
    ads::Actions().consent = [&](bool yes) { answers.push_back(yes); };
    rt->Step();
    EXPECT_TRUE(Toggle().IsInteractable());
    EXPECT_FALSE(Active("PersonalisedAdsReason"));
    Tap();
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_FALSE(Toggle().isOn()) << "the service did not take it: the toggle shows its answer";
    ads::Display().personalisedAds = true;
    rt->Step();
    EXPECT_TRUE(Toggle().isOn());
    EXPECT_EQ(answers.size(), 1u) << "following the service sends nothing back";
    // The toggle is now on, so the tap asks for the opposite and false is sent.
    Tap();
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

}  // namespace
