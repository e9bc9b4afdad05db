// The reward buttons of the shop's HUD and of the menu with the real ad service and its
// house network: a watched ad pays its screen once, and with no ad to fill every button
// ends in the rewarded promotion or a note saying why, never in nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "SceneFixture.h"
#include "core/Pref.h"
#include "core/SavedKeys.h"
#include "engine/Application.h"
#include "engine/UI.h"
#include "progression/MenuManager.h"
#include "progression/Toast.h"
#include "progression/UIManager.h"
#include "services/AdConstants.h"
#include "services/AdController.h"
#include "services/AdDisplay.h"
#include "services/CrossPromoManager.h"
#include "services/ServicesStart.h"

using Prefs::Pref;

// Each test calls StartWithAds to build its own runtime, choosing the scene and how often the
// networks fill a request. A test then clicks a reward button, lets time run through the
// countdown, closes whatever came up, and compares the balance with the one read before the click.
class AdRewardTest : public SceneTest {
protected:
    void TearDown() override {
        // Reachability is set through a static call and would outlast the test, so it is put back
        // here in case the test went offline. The folder goes last, after the base fixture has
        // finished.
        engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        SceneTest::TearDown();
        AdConstants::Reset();
        std::filesystem::remove_all(dir);
    }
    // The game's start: the services, then the scene; the player agreed to ads before.
    void StartWithAds(const std::string& scene, double fill) {
        engine::SavedState::SetInt(SavedKeys::kAdConsent, 1);
        AdConstants::Reset();
        rt = std::make_unique<engine::Runtime>();
        scenes::RegisterAll(*rt);
        ads::NetworkOverrides net;
        // Fill applies to all networks: 0.0 leaves every request empty, 1.0 answers each one.
        net.all.fill = fill;
        ads = &services::Start(*rt, {}, dir, /*offline=*/true, net);
        ASSERT_TRUE(rt->LoadSceneNow(scene));
        rt->RunFor(5);  // initialised, and the first pass asked for its ads
        // This is expected at a fill of 0.0 as well, so being ready does not mean that a network
        // ad was loaded.
        ASSERT_TRUE(ads->RewardedAdReady());
    }
    CrossPromoManager& promo() { return *ads->crossPromoManager; }
    // Waits out the promotion's countdown and closes it, as the player would.
    void ClosePromotion() {
        ASSERT_NE(promo().CPObbject(), nullptr) << "no promotion on screen";
        EXPECT_TRUE(promo().CPObbject()->isRewarded);
        rt->RunFor(5.1);
        promo().DestroyCrossPromotion();
        rt->Step();
    }
    // The process id keeps test programs running side by side out of each other's folder. Tests
    // within one process share the name, which is why TearDown deletes it.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("adreward-" + std::to_string(::getpid()));
    // Points at the service that Start returned by reference. It is null until StartWithAds has
    // run, so promo() must not be called earlier.
    AdController* ads = nullptr;
};

TEST_F(AdRewardTest, WithNoFillEveryHudRewardButtonEndsInARewardedPromotionThatPays) {
    StartWithAds("Gameplay", 0.0);
    struct Case {
        const char* button;
        // A function rather than a number, because the balance is read afresh before the click,
        // after the payment and once more later.
        std::function<float()> value;
        float gain;
    } cases[] = {
        {"RewardCashButton", [] { return Pref::GetPrefsFloat(Pref::PREF_MONEY_COUNT); }, 10.f},
        {"RewardEnergyButton", [] { return static_cast<float>(UIManager::instance->totalEnergy); }, 10.f},
    };
    for (const auto& c : cases) {
        const float before = c.value();
        ASSERT_TRUE(engine::UI::ClickButton(c.button)) << c.button;
        rt->RunFor(4);  // the countdown finds nothing filled
        // No network ad may be on screen here, so the promotion closed next is what pays.
        EXPECT_FALSE(ads::Display().fullScreen.showing);
        ClosePromotion();
        EXPECT_FLOAT_EQ(c.value(), before + c.gain) << c.button;
        // The extra seconds give a late second payment time to show. From 50, the balance must
        // read 60 after closing and still 60 here.
        rt->RunFor(6);
        EXPECT_FLOAT_EQ(c.value(), before + c.gain) << c.button << ": paid once";
    }
}

TEST_F(AdRewardTest, WithoutAConnectionTheButtonSaysSoAndALaterAdPaysOnlyWhatItWasAskedFor) {
    StartWithAds("Gameplay", 1.0);
    // The connection drops only after the ads were loaded at full fill, so the refusal comes from
    // the connection and not from a lack of ads.
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    const float money = Pref::GetPrefsFloat(Pref::PREF_MONEY_COUNT);
    ASSERT_TRUE(engine::UI::ClickButton("RewardCashButton"));
    rt->RunFor(1);
    EXPECT_EQ(ads->dialogue(), "No internet connection: ads cannot be shown.");
    EXPECT_EQ(Toast::instance->Message(), "No internet connection: ads cannot be shown.");
    EXPECT_TRUE(log.Contains("Internet Not Available"));
    // If this flag stayed set, the energy ad watched later could pay the cash as well, which the
    // last check of the test rules out.
    EXPECT_FALSE(UIManager::instance->getRewardVideoCash) << "the unpaid request is dropped";

    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    const int energy = UIManager::instance->totalEnergy;
    ASSERT_TRUE(engine::UI::ClickButton("RewardEnergyButton"));
    rt->RunFor(3.5);
    ASSERT_TRUE(ads::Display().fullScreen.showing);
    EXPECT_TRUE(ads::Display().fullScreen.rewarded);
    // The wait is taken from the ad's own remaining time plus a small margin, so it is closed
    // after it has run out and counts as watched.
    rt->RunFor(ads::Display().fullScreen.secondsLeft + 0.1);
    ads::Actions().close();
    rt->RunFor(1);
    EXPECT_EQ(UIManager::instance->totalEnergy, energy + 10);
    EXPECT_FLOAT_EQ(Pref::GetPrefsFloat(Pref::PREF_MONEY_COUNT), money) << "the cash asked for offline is not paid";
}

TEST_F(AdRewardTest, WithNoFillTheMenusRewardButtonsEndInThePromotionAndPayTheMenu) {
    StartWithAds("menu", 0.0);
    const float money = Pref::GetPrefsFloat(Pref::PREF_MONEY_COUNT);
    ASSERT_TRUE(engine::UI::ClickButton("Reward10CashButton"));
    rt->RunFor(4);
    ClosePromotion();
    EXPECT_FLOAT_EQ(Pref::GetPrefsFloat(Pref::PREF_MONEY_COUNT), money + 10);
    // The request flag must be cleared once paid, so that a later reward does not pay it again.
    EXPECT_FALSE(MenuManager::instance->getRewardTenCoin);
    const auto* img = rt->Find("Reward10CashButton")->GetComponent<engine::Image>();
    EXPECT_GT(img->color.g, 0.6f) << "not greyed once the ad service runs";
}
