// The app's flow from the splash through the menu and the loading scene into the shop,
// and the menu itself: first-launch seeding, rewards, links and the exit panel.
#include <string>

#include "SceneFixture.h"

#include "core/Pref.h"
#include "core/SavedKeys.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Store.h"
#include "engine/UI.h"
#include "progression/MenuManager.h"
#include "progression/SceneBits.h"
#include "progression/menuuimanager.h"
#include "scenes/Scenes.h"
#include "services/AdController.h"
#include "services/QeltAnalysisManager.h"

namespace {

using engine::SavedState;
using Prefs::Pref;

// Walks the app's scenes under a clock that the tests move by hand, then reads the active scene,
// the texts, the saved values and the log. Start loads a scene, Step runs frames and RunFor runs a
// number of seconds, so timed changes are checked just before and just after they are due.
// MenuManager outlives the menu scene, so the object behind menu() can be older than the buttons
// and texts around it. Rewards take two steps, a click that sets a flag and a grant that clears it
// and pays, and an ad service is present only in the tests that add one.
class MenuFlowTest : public SceneTest {
protected:
    const std::string& scene() const { return rt->activeScene().name; }
    std::string Text(const std::string& name) const {
        const engine::Text* t = engine::UI::FindText(name);
        // A missing text comes back as a readable marker holding its name, so the comparison fails
        // with a clear message instead of following a null pointer.
        return t ? t->text : "<no text " + name + ">";
    }
    bool Shown(const std::string& name) const {
        engine::GameObject* go = rt->Find(name);
        // Uses the hierarchy, so an object under a hidden parent counts as hidden; an object that
        // does not exist gives false as well.
        return go && go->activeInHierarchy();
    }
    // Needs the menu to have been started first, since the instance is dereferenced unchecked.
    MenuManager& menu() { return *MenuManager::instance; }
    // An ad service whose rewarded ads are ready, with its analytics.
    struct ReadyAdService : AdController {
        // Only the readiness answer is replaced; the request for a video still runs through
        // AdController's own code.
        bool RewardedAdReady() const override { return true; }
    };
    QeltAnalysisManager& AddAdService() {
        engine::GameObject* go = rt->CreateObject("AdService");
        // The analytics component comes first because the ad service is handed a pointer to it;
        // the caller gets the same component back to read sentEvents.
        auto* analytics = go->AddComponent<QeltAnalysisManager>();
        go->AddComponent<ReadyAdService>()->fbhandler = analytics;
        return *analytics;
    }

};

TEST_F(MenuFlowTest, SplashGoesToTheMenuAt12sAndLoadingToTheShopAt7s) {
    Start("splash");
    EXPECT_EQ(rt->activeScene().buildIndex, 0);
    // Half of the splash's 12 s gives 50%.
    rt->RunFor(6.0);
    EXPECT_EQ(Text("SplashProgressText"), "Starting 50%");
    // 6.0 + 5.8 = 11.8 s, still on the splash; the next 0.3 s makes 12.1 and crosses the limit.
    rt->RunFor(5.8);
    EXPECT_EQ(scene(), "splash");
    rt->RunFor(0.3);
    ASSERT_EQ(scene(), "menu");
    EXPECT_EQ(rt->activeScene().buildIndex, 1);

    ASSERT_TRUE(engine::UI::ClickButton("PlayButton"));
    rt->Step();
    ASSERT_EQ(scene(), "loading");
    EXPECT_EQ(rt->activeScene().buildIndex, 2);
    rt->RunFor(3.5);
    const float fill = rt->Find("LoadingProgressFill")->GetComponent<engine::Image>()->fillAmount;
    EXPECT_NEAR(fill, 0.5f, 0.01f) << "the bar moves";
    // rfind from position 0 tests only the start of the text, leaving the changing number after it
    // open.
    EXPECT_EQ(Text("LoadingProgressText").rfind("Opening the shop ", 0), 0u);
    // 3.5 + 3.3 = 6.8 s, just short of 7; the 0.3 s after it passes the mark.
    rt->RunFor(3.3);
    EXPECT_EQ(scene(), "loading");
    rt->RunFor(0.3);
    EXPECT_EQ(scene(), "Gameplay");
    ASSERT_NE(MenuManager::instance, nullptr) << "the menu manager outlives its scene";
    EXPECT_EQ(MenuManager::instance->gameObject().name, "MenuManager");
    // Longer than both the 12 s and the 7 s waits, so a timer left running by an earlier scene
    // would have shown itself.
    rt->RunFor(20);
    EXPECT_EQ(scene(), "Gameplay") << "the shop never goes back to the menu";
}

TEST_F(MenuFlowTest, BothSpellingsLeadToTheOneShop) {
    // Either spelling must end in the same scene, reported under one name and with build index 3.
    for (const char* name : {"Gameplay", "GamePlay"}) {
        Start(name);
        EXPECT_EQ(scene(), "Gameplay") << name;
        EXPECT_EQ(rt->activeScene().buildIndex, 3) << name;
    }
    Start("menu");
    // This route skips the loading scene, so a single frame is enough to arrive.
    rt->FindObjectOfType<menuuimanager>()->onplayclicked();
    rt->Step();
    EXPECT_EQ(scene(), "Gameplay") << "the second menu's direct way in";
}

TEST_F(MenuFlowTest, AFirstLaunchStoresFortyMoneyAndAHundredEnergyBeforeAnyInput) {
    Start("menu");
    EXPECT_FLOAT_EQ(Pref::GetPrefsFloat(Pref::PREF_MONEY_COUNT), 40.f);
    // The default of -1 separates a key that was never written from a stored value.
    EXPECT_EQ(SavedState::GetInt("TotalEnergy", -1), 100);
    EXPECT_EQ(store->PendingCount(), 0u) << "the energy is flushed at once";
    EXPECT_EQ(Text("MenuMoneyText"), "40.00$");
    EXPECT_EQ(Text("MenuEnergyText"), "100");
}

TEST_F(MenuFlowTest, ALaterLaunchKeepsTheStoredMoneyAndEnergy) {
    // Written before Start, because the menu seeds or reads its values as it starts; both numbers
    // differ from the seeds of 40 and 100.
    SavedState::SetFloat(Pref::PREF_MONEY_COUNT, 3.5f);
    SavedState::SetInt("TotalEnergy", 7);
    Start("menu");
    EXPECT_FLOAT_EQ(Pref::GetPrefsFloat(Pref::PREF_MONEY_COUNT), 3.5f);
    EXPECT_EQ(SavedState::GetInt("TotalEnergy"), 7);
    EXPECT_EQ(Text("MenuMoneyText"), "3.50$");
    EXPECT_EQ(Text("MenuEnergyText"), "7");
    Restart("menu");
    EXPECT_EQ(Text("MenuMoneyText"), "3.50$");
    EXPECT_EQ(menu().totalEnergy, 7);
}

TEST_F(MenuFlowTest, ASavedEnergyBelowZeroIsReportedAndNotShown) {
    engine::KeyValueStore::SetKeyRules(nullptr);  // a damaged save, written past the key's rules
    SavedState::SetInt("TotalEnergy", -5);
    // The rules return before the menu starts, so the bad value is met under normal conditions;
    // they are set for the whole store class and would otherwise stay off beyond this test.
    SavedKeys::InstallRules();
    Start("menu");
    EXPECT_TRUE(log.ContainsFragment("TotalEnergy"));
    EXPECT_GE(SavedState::GetInt("TotalEnergy"), 0);
    // The text is compared with whatever is now stored: the test asks that the value is not
    // negative and that both agree, without fixing the replacement.
    EXPECT_EQ(Text("MenuEnergyText"), std::to_string(SavedState::GetInt("TotalEnergy")));
}

TEST_F(MenuFlowTest, WithoutAnAdServiceTheRewardButtonsOnlySetTheirFlagsAndSayWhy) {
    Start("menu");
    // The buttons are greyed by colour only and still take clicks, which is how the player gets
    // the explanation.
    for (const char* button : {"Reward200CashButton", "Reward10CashButton", "Reward10EnergyButton"})
        EXPECT_TRUE(engine::UI::ClickButton(button)) << button;
    EXPECT_TRUE(menu().getReward);
    EXPECT_TRUE(menu().getRewardTenCoin);
    EXPECT_TRUE(menu().getRewardTenEnergy);
    // Money and energy stay at their seeds: a flag alone pays nothing.
    EXPECT_FLOAT_EQ(Pref::GetPrefsFloat(Pref::PREF_MONEY_COUNT), 40.f);
    EXPECT_EQ(menu().totalEnergy, 100);
    EXPECT_FALSE(log.ContainsFragment("Analytics event")) << "no events without the ad service";
    EXPECT_FALSE(log.ContainsFragment("Ad requested"));
    EXPECT_TRUE(Shown("MenuNotice"));
    EXPECT_EQ(Text("MenuNotice"), "Rewarded videos are not available yet");
    const auto* img = rt->Find("Reward10CashButton")->GetComponent<engine::Image>();
    EXPECT_LT(img->color.g, 0.6f) << "greyed";
    rt->RunFor(3.1);
    EXPECT_FALSE(Shown("MenuNotice"));
}

TEST_F(MenuFlowTest, AnAdServiceWithNoRewardedAdReadyKeepsTheButtonsGreyedAndSaysWhy) {
    Start("menu");
    engine::GameObject* go = rt->CreateObject("AdService");
    go->AddComponent<QeltAnalysisManager>();
    // The plain AdController, unlike ReadyAdService, keeps its own readiness answer, so a service
    // that exists but has no video must behave like no service at all.
    go->AddComponent<AdController>();
    rt->Step();
    ASSERT_TRUE(engine::UI::ClickButton("Reward10CashButton"));
    rt->Step();
    EXPECT_FALSE(log.ContainsFragment("Ad requested"));
    EXPECT_EQ(Text("MenuNotice"), "Rewarded videos are not available yet");
    EXPECT_LT(rt->Find("Reward10CashButton")->GetComponent<engine::Image>()->color.g, 0.6f) << "greyed";
}

TEST_F(MenuFlowTest, WithAnAdServiceRewardsAskForAVideoAndGrantsSendTheirEvents) {
    Start("menu");
    QeltAnalysisManager& analytics = AddAdService();
    rt->Step();
    // Member pointers tie each button to its flag and its grant, so one loop covers the three
    // rewards; a new reward needs only a new row.
    const struct {
        const char* button;
        bool MenuManager::*flag;
        void (MenuManager::*grant)();
        const char* clicked;
        const char* granted;
    } cases[] = {
        {"Reward200CashButton", &MenuManager::getReward, &MenuManager::GetRewardValue,
         "Reward_Ad_200_Cash_MainMenu_Clicked", "200_Cash_MainMenu_IAP_Clicked"},
        {"Reward10CashButton", &MenuManager::getRewardTenCoin, &MenuManager::GetRewardTenCash,
         "Reward_Ad_10_Cash_MainMenu_Clicked", "10_Cash_MainMenu_IAP_Clicked"},
        {"Reward10EnergyButton", &MenuManager::getRewardTenEnergy, &MenuManager::ExtraVideoEnergy,
         "Reward_Ad_10_Energy_MainMenu_Clicked", "10_Energy_MainMenu_IAP_Clicked"},
    };
    for (const auto& c : cases) {
        // Events and log are emptied on each round so that a match cannot come from the button
        // before.
        analytics.sentEvents.clear();
        log.Clear();
        ASSERT_TRUE(engine::UI::ClickButton(c.button));
        EXPECT_TRUE(menu().*c.flag) << c.button;
        EXPECT_TRUE(log.Contains("Ad requested: REWARDED")) << c.button;
        (menu().*c.grant)();
        // No video plays here: the test calls the grant itself, and the grant must clear the flag
        // that the click set.
        EXPECT_FALSE(menu().*c.flag) << c.button;
        EXPECT_EQ(analytics.sentEvents, (std::vector<std::string>{c.clicked, c.granted}));
    }
    // 40 seeded + 200 + 10 = 250, and the energy goes from 100 to 110.
    EXPECT_FLOAT_EQ(Pref::GetPrefsFloat(Pref::PREF_MONEY_COUNT), 250.f);
    EXPECT_EQ(Text("MenuMoneyText"), "250.00$");
    EXPECT_EQ(SavedState::GetInt("TotalEnergy"), 110) << "granted energy is saved at once";
    EXPECT_EQ(Text("MenuEnergyText"), "110");
}

TEST_F(MenuFlowTest, LinksOpenTheirAddresses) {
    Start("menu");
    for (const char* button : {"RateUsButton", "MoreGamesButton", "PrivacyPolicyButton"})
        ASSERT_TRUE(engine::UI::ClickButton(button)) << button;
    // The list keeps addresses in the order they were opened, so the indices follow the order of
    // the clicks above.
    const auto& urls = engine::Application::openedUrls();
    ASSERT_EQ(urls.size(), 3u);
    EXPECT_EQ(urls[0], "https://store.example.com/apps/details?id=" + engine::Application::identifier());
    EXPECT_EQ(urls[1], "https://store.example.com/apps/developer?id=Brightleaf+Studio");
    EXPECT_EQ(urls[2], "https://brightleaf.example.com/privacy-policy");
    // The second menu's handler must lead to the same address as the first menu's button.
    rt->FindObjectOfType<menuuimanager>()->onrateclicked();
    EXPECT_EQ(engine::Application::openedUrls().back(), urls[0]);
}

TEST_F(MenuFlowTest, ExitAsksFirstAndQuitsOnlyOnYes) {
    Start("menu");
    EXPECT_FALSE(Shown("ExitPanel"));
    ASSERT_TRUE(engine::UI::ClickButton("ExitButton"));
    EXPECT_TRUE(Shown("ExitPanel"));
    // Until then a hit test would find the overlay instead of the panel, although ClickButton
    // already worked on ExitButton without the wait.
    rt->RunFor(1.05);  // the loading overlay has lifted
    const glm::vec2 rate = engine::UI::ScreenRect(*rt->Find("RateUsButton")).center();
    EXPECT_EQ(engine::UI::HitTest(rate), rt->Find("ExitPanel")) << "the question keeps taps off the menu";
    ASSERT_TRUE(engine::UI::ClickButton("ExitNoButton"));
    EXPECT_FALSE(Shown("ExitPanel"));
    // Answering no only closes the panel, so the question has to be opened again before yes can be
    // pressed.
    EXPECT_FALSE(rt->app().quitRequested);
    ASSERT_TRUE(engine::UI::ClickButton("ExitButton"));
    ASSERT_TRUE(engine::UI::ClickButton("ExitYesButton"));
    EXPECT_TRUE(rt->app().quitRequested);
}

TEST_F(MenuFlowTest, ASecondMenuManagerDestroysItself) {
    Start("menu");
    MenuManager* first = MenuManager::instance;
    // Set on the field alone while the save holds the seeded 100, so reading the save again would
    // turn 55 back into 100.
    menu().totalEnergy = 55;
    rt->LoadScene("menu");
    // The first frame carries out the requested scene change; the second leaves time for the extra
    // manager to be gone before they are counted.
    rt->Step();
    rt->Step();
    EXPECT_EQ(MenuManager::instance, first);
    EXPECT_EQ(rt->FindObjectsOfType<MenuManager>().size(), 1u);
    EXPECT_EQ(menu().totalEnergy, 55) << "the survivor's energy is not read again";
}

// Back from the ball toss the menu is a new scene beside the surviving manager: its
// numbers show, the exit question stays closed until asked, and every control works.
TEST_F(MenuFlowTest, TheMenuOpenedAgainAfterTheBallTossShowsItsNumbersAndItsControlsWork) {
    Start("menu");
    MenuManager* first = MenuManager::instance;
    ASSERT_TRUE(engine::UI::ClickButton("BallTossButton"));
    rt->Step();
    ASSERT_EQ(scene(), "BallToss");
    // 40 + 12.5 = 52.50. The change is made outside the menu, so the reopened menu has to read the
    // money afresh rather than show what it had before.
    Pref::IncreaseFloatPref(Pref::PREF_MONEY_COUNT, 12.5f);  // the mini-game's winnings, say
    rt->LoadScene("menu");
    rt->Step();
    rt->Step();
    ASSERT_EQ(scene(), "menu");
    EXPECT_EQ(MenuManager::instance, first);
    EXPECT_EQ(Text("MenuMoneyText"), "52.50$");
    EXPECT_EQ(Text("MenuEnergyText"), "100");
    EXPECT_FALSE(Shown("ExitPanel"));
    ASSERT_TRUE(engine::UI::ClickButton("ExitButton"));
    EXPECT_TRUE(Shown("ExitPanel"));
    ASSERT_TRUE(engine::UI::ClickButton("ExitNoButton"));
    EXPECT_FALSE(Shown("ExitPanel"));
    // The surviving manager has to be joined to the new scene's widgets: the flag is set on the
    // old object while the notice appears in the new scene.
    ASSERT_TRUE(engine::UI::ClickButton("Reward10CashButton"));
    EXPECT_TRUE(menu().getRewardTenCoin);
    EXPECT_TRUE(Shown("MenuNotice")) << "the new scene's notice says why no ad plays";
    ASSERT_TRUE(engine::UI::ClickButton("PlayButton"));
    rt->Step();
    EXPECT_EQ(scene(), "loading");
}

TEST_F(MenuFlowTest, TheLoadingOverlayLiftsAfterASecond) {
    Start("menu");
    // The same point is tested before and after, so only the overlay's going can change what is
    // hit.
    const glm::vec2 play = engine::UI::ScreenRect(*rt->Find("PlayButton")).center();
    EXPECT_EQ(engine::UI::HitTest(play), rt->Find("MenuLoadingOverlay"));
    rt->RunFor(1.05);
    EXPECT_FALSE(Shown("MenuLoadingOverlay"));
    EXPECT_EQ(engine::UI::HitTest(play), rt->Find("PlayButton"));
}

TEST_F(MenuFlowTest, TheMenuTuneChangesAfterThreeMinutes) {
    Start("menu");
    auto* music = rt->Find("MenuMusic")->GetComponent<engine::AudioSource>();
    EXPECT_EQ(music->clip->name, "MenuTune");
    EXPECT_TRUE(music->isPlaying());
    // 179.5 s is just before the change at 180 s, and one second more passes it; the new clip must
    // also be started, not merely assigned.
    rt->RunFor(179.5);
    EXPECT_EQ(music->clip->name, "MenuTune");
    rt->RunFor(1.0);
    EXPECT_EQ(music->clip->name, "MenuTuneLate");
    EXPECT_TRUE(music->isPlaying());

    // With neither an audio source nor a new clip, the component must warn when its delay is over
    // instead of using a null pointer.
    auto* lone = rt->CreateObject("Lone")->AddComponent<ChangeAudioAfterTime>();
    lone->delay = 1.f;
    rt->RunFor(1.1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "AudioSource or newAudioClip is not assigned."));
}

}  // namespace
