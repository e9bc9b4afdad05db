// The ad service against a network the test steps by hand: each kind's preconditions,
// the two families never loading at once, retries, the rewarded kinds alternating, the
// app-open rule, and rewards paid exactly once however the callbacks race.
#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "core/SavedKeys.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Store.h"
#include "services/AdConstants.h"
#include "services/AdController.h"
#include "services/AdNetwork.h"
#include "services/ConnectionManager.h"
#include "services/CrossPromoManager.h"
#include "services/MainThreadDispatcher.h"

namespace {

// Drives the ad service frame by frame against a fake network: loads sit in a list until a test
// answers them, showing an ad only sets a flag, and the test itself calls the opened, earned and
// closed callbacks. Their effects cross to the main thread through a queue, so tests step the
// runtime between a callback and the check on it. Most tests start with FirstPass, which answers
// the two start-up loads so that later counts begin at zero. Saved state, ad switches and remote
// overrides are static, so the fixture resets them around each test.
struct FakeAd : ads::FullScreenAdObject {
    bool shown = false;
    bool CanShowAd() const override { return !shown; }
    void Show() override { shown = true; }
    void Destroy() override {}
    std::string ResponseInfo() const override { return "fake"; }
};

// Loads wait until the test answers them; callbacks come from whatever thread calls.
struct FakeNetwork : ads::AdNetwork {
    struct Pending {
        AdType kind;
        // Moved out when the load is answered, so one load can be answered only once.
        ads::LoadDone done;
    };
    std::vector<Pending> loads;
    std::vector<bool> initialised;  // personalised or not, each time
    // Answers within the call itself, on the caller's thread; an empty callback is allowed.
    void Initialize(bool personalised, std::function<void(std::map<std::string, int>)> done) override {
        initialised.push_back(personalised);
        if (done) done({{"Fake", 1}});
    }
    void Load(AdType kind, const std::string&, ads::LoadDone done) override { loads.push_back({kind, std::move(done)}); }
    std::shared_ptr<ads::BannerView> CreateBanner(const std::string&, float, float, ads::BannerPosition) override {
        return nullptr;
    }
    bool IsLocal() const override { return true; }
    // Counts only loads still waiting, since Answer erases the one it serves: a request makes the
    // count 1 and its answer brings it back to 0.
    int Count(AdType kind) const {
        int n = 0;
        for (const auto& l : loads) n += l.kind == kind;
        return n;
    }
    // Answers the oldest load of the kind: an ad, or an error.
    std::shared_ptr<FakeAd> Answer(AdType kind, bool fill = true) {
        for (auto it = loads.begin(); it != loads.end(); ++it) {
            if (it->kind != kind) continue;
            // The callback is taken out and the entry erased before it is called, because a
            // callback that asks for another load would push onto this vector and invalidate the
            // iterator.
            auto done = std::move(it->done);
            loads.erase(it);
            auto ad = fill ? std::make_shared<FakeAd>() : nullptr;
            // The service gets either an ad or an error text, never both.
            if (ad) done(ad, std::nullopt);
            else done(nullptr, std::string("Code 3: No fill."));
            return ad;
        }
        // Answering a load nobody asked for fails the test, so each Answer also checks that the
        // request was made.
        ADD_FAILURE() << "no load of " << ToString(kind) << " was asked for";
        return nullptr;
    }
};

}  // namespace

class AdService : public ::testing::Test {
protected:
    // The order matters: the saved store, the consent answer and the network must be in place
    // before the first step, where the service initialises. Consent is saved as 1 because without
    // an answer the service would wait for the player and load nothing.
    void SetUp() override {
        engine::SavedState::SetStore(store.get());
        engine::SavedState::SetInt(SavedKeys::kAdConsent, 1);
        AdConstants::Reset();
        AdController::ClearRemoteOverrides();
        ConnectionManager::SetAddresses({});
        engine::GameObject* go = rt.CreateObject("Ads");
        go->AddComponent<CrossPromoManager>();
        ads = go->AddComponent<AdController>();
        ads->useRemoteConfig = false;
        auto n = std::make_unique<FakeNetwork>();
        // The controller takes ownership of the network on the next line; this plain pointer only
        // lets the test reach it afterwards.
        net = n.get();
        ads->SetNetwork(std::move(n));
        rt.Step();  // start: initialise
        rt.Step();  // the initialisation's answer crosses to the main thread
    }
    void TearDown() override {
        // Quit is announced while the store is still attached, so anything saved on quitting has
        // somewhere to go.
        rt.NotifyQuit();
        engine::SavedState::SetStore(nullptr);
        AdConstants::Reset();
    }
    // The first pass: interstitial then static, answered.
    void FirstPass() {
        // Answer needs a load that is already waiting, so time runs before each one. The static
        // load is looked for only after the interstitial has been answered, and the last step
        // delivers the static answer.
        rt.RunFor(2.1);
        firstInterstitial = net->Answer(AdType::INTERSTITIAL);
        rt.RunFor(2.1);
        firstStatic = net->Answer(AdType::STATIC);
        rt.Step();
    }
    std::shared_ptr<FakeAd> firstInterstitial, firstStatic;
    // Two frames are enough for an answer or callback to cross the main-thread queue and take
    // effect.
    void Frames(int n = 2) { rt.Step(n); }
    // Asks for a rewarded ad, fills it and plays it past its countdown: on screen.
    std::shared_ptr<FakeAd> WatchRewarded() {
        // No rewarded ad is held at this point, so the show itself has to ask for one.
        ads->ShowAd(AdType::REWARDED);
        auto ad = net->Answer(AdType::REWARDED);
        rt.Step();
        // Reads the countdown from the controller so a test may shorten it; the extra 0.05 s is
        // three frames at 60 a second.
        rt.RunFor(ads->rewardedCountdownSeconds + 0.05);
        EXPECT_TRUE(ad->shown);
        ad->callbacks.opened();
        return ad;
    }

    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::InMemory();
    engine::Runtime rt;
    engine::LogCapture log;
    AdController* ads = nullptr;
    FakeNetwork* net = nullptr;
};

TEST_F(AdService, TheFirstPassLoadsInterstitialThenStaticAndNothingRewarded) {
    // True before any rewarded load has been asked for, so it does not mean that an ad is held.
    EXPECT_TRUE(ads->RewardedAdReady());
    EXPECT_FALSE(ads->canShowAds);
    FirstPass();
    EXPECT_TRUE(ads->canShowAds);
    EXPECT_TRUE(ads->IsShowable(AdType::INTERSTITIAL));
    EXPECT_TRUE(ads->IsShowable(AdType::STATIC));
    EXPECT_EQ(net->Count(AdType::REWARDED), 0);
    EXPECT_TRUE(log.Contains("(------ INTERSTITIAL AD LOADED ------"));
    EXPECT_TRUE(log.Contains("Static ad loaded with response : fake"));
}

TEST_F(AdService, EachKindsPreconditionsStopItsRequest) {
    FirstPass();
    struct Case {
        const char* what;
        std::function<void()> spoil;
    } cases[] = {
        {"switch off", [] { AdConstants::showRewardedAd = false; }},
        {"no connection", [] { engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable); }},
        {"no unit", [this] { ads->adUnits[static_cast<int>(AdType::REWARDED)].clear(); }},
    };
    // Each case spoils one condition on an otherwise good setup. The unit is read before spoiling
    // because the last case clears it, and it is put back at the end of the round.
    for (const auto& c : cases) {
        AdConstants::Reset();
        engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        const std::string unit = ads->adUnits[static_cast<int>(AdType::REWARDED)];
        c.spoil();
        ads->RequestRewarded();
        EXPECT_EQ(net->Count(AdType::REWARDED), 0) << c.what;
        EXPECT_FALSE(ads->IsBeingRequested(AdType::REWARDED)) << c.what;
        ads->adUnits[static_cast<int>(AdType::REWARDED)] = unit;
    }
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    AdConstants::Reset();
    // With nothing spoiled the same call goes through, which shows that the zero counts above came
    // from the spoiled condition. The second call arrives while the first is unanswered and adds
    // no load.
    ads->RequestRewarded();
    ads->RequestRewarded();
    EXPECT_EQ(net->Count(AdType::REWARDED), 1) << "one request in flight per kind";
}

TEST_F(AdService, TheTwoFamiliesNeverLoadAtOnce) {
    FirstPass();
    // A static request during a rewarded load waits, once, and goes when that load ends.
    ads->RequestRewarded();
    ads->RequestStatic();
    ads->RequestStatic();
    EXPECT_EQ(net->Count(AdType::STATIC), 0);
    // Two requests leave a single queue entry, so a waiting kind is not queued twice.
    EXPECT_EQ(ads->methodstobeloaded, std::vector<AdType>{AdType::STATIC});
    // The load ends in an error on purpose: a failure has to release the waiting request just as a
    // fill would.
    net->Answer(AdType::REWARDED, /*fill=*/false);
    Frames();
    EXPECT_EQ(net->Count(AdType::STATIC), 1) << "issued when the rewarded load failed";
    EXPECT_TRUE(ads->methodstobeloaded.empty());
    // A rewarded request during a static load is queued, then dropped unrequested.
    ads->RequestRewardedInterstitial();
    // The static load issued above is still unanswered, which is what makes this request wait.
    EXPECT_EQ(ads->methodstobeloaded, std::vector<AdType>{AdType::REWARDED_INTERSTITIAL});
    net->Answer(AdType::STATIC);
    Frames();
    EXPECT_TRUE(ads->methodstobeloaded.empty());
    EXPECT_EQ(net->Count(AdType::REWARDED_INTERSTITIAL), 0);
}

TEST_F(AdService, AFailedLoadIsAskedAgainOnTheNextShowAndLeavesTheOtherFamilyFree) {
    rt.RunFor(2.1);
    net->Answer(AdType::INTERSTITIAL, /*fill=*/false);
    // The pass goes on to the static ad even though the interstitial failed.
    rt.RunFor(2.1);
    net->Answer(AdType::STATIC);
    Frames();
    EXPECT_TRUE(log.Contains("Interstitial ad failed to load an ad with error : Code 3: No fill."));
    EXPECT_FALSE(ads->IsBeingRequested(AdType::INTERSTITIAL));
    // Loaded here means the attempt has ended, not that an ad is held; the show below finds none.
    EXPECT_TRUE(ads->IsLoaded(AdType::INTERSTITIAL)) << "the attempt is complete";
    ads->RequestRewarded();
    EXPECT_EQ(net->Count(AdType::REWARDED), 1) << "the failure holds no lock";
    net->Answer(AdType::REWARDED);
    Frames();
    ads->ShowAd(AdType::INTERSTITIAL);  // nothing held: the promotion, and a new request
    // Answer erased the failed load, so this one is the new request made by the show.
    EXPECT_EQ(net->Count(AdType::INTERSTITIAL), 1);
    EXPECT_NE(ads->crossPromoManager->CPObbject(), nullptr);
}

TEST_F(AdService, TheRewardedKindsAlternateWhenBothCanPlay) {
    FirstPass();
    std::vector<AdType> shown;
    for (int i = 0; i < 4; ++i) {
        // Both rewarded kinds are asked for before either is answered, and each round answers a
        // fresh load of both, including the kind that was not played in the round before.
        ads->ShowAd(AdType::REWARDED);
        ads->ShowRewardedAdWithOrWithoutConfirmatation(false);
        auto r = net->Answer(AdType::REWARDED);
        auto ri = net->Answer(AdType::REWARDED_INTERSTITIAL);
        Frames();
        rt.RunFor(3.1);  // the countdown before a rewarded ad
        // On two bools this is an exclusive or: exactly one of the ads must have played.
        ASSERT_TRUE(r->shown != ri->shown) << i;
        const AdType kind = r->shown ? AdType::REWARDED : AdType::REWARDED_INTERSTITIAL;
        shown.push_back(kind);
        auto& shownAd = r->shown ? *r : *ri;
        shownAd.callbacks.opened();
        shownAd.callbacks.closed();
        Frames();
        // Lets the close be settled before the next round asks again.
        rt.RunFor(0.3);
    }
    EXPECT_EQ(shown, (std::vector<AdType>{AdType::REWARDED_INTERSTITIAL, AdType::REWARDED,
                                          AdType::REWARDED_INTERSTITIAL, AdType::REWARDED}));
}

TEST_F(AdService, AnAppOpenAdWaitsOneReturnAfterAFullScreenAd) {
    // Set before the first pass so the app-open path is active from the first return to the game.
    AdController::SetRemoteOverride("AppOpen_Ad_Active", true);
    FirstPass();
    rt.NotifyFocus(true);  // the first return only asks for one
    auto open = net->Answer(AdType::OPEN_AD);
    Frames();
    ASSERT_TRUE(ads->IsAdAvailable());
    ads->ShowAd(AdType::INTERSTITIAL);
    rt.RunFor(2.1);
    // The flag is up although the test never called the opened callback, so it does not depend on
    // it. The next return uses the flag up without showing anything, and the one after that shows
    // the ad.
    ASSERT_TRUE(AdConstants::IsAdWasShowing);
    rt.NotifyFocus(true);
    EXPECT_FALSE(open->shown) << "right after a full-screen ad";
    EXPECT_FALSE(AdConstants::IsAdWasShowing);
    rt.NotifyFocus(true);
    EXPECT_TRUE(open->shown);
    EXPECT_TRUE(log.Contains("Showing app open ad."));
}

TEST_F(AdService, AnAppOpenAdOlderThanFourHoursIsReplacedNotShown) {
    AdController::SetRemoteOverride("AppOpen_Ad_Active", true);
    FirstPass();
    rt.NotifyFocus(true);
    auto open = net->Answer(AdType::OPEN_AD);
    Frames();
    // One second past the limit: 4 * 3600 + 1 = 14401 seconds of game time.
    rt.RunFor(4 * 3600.0 + 1);
    rt.NotifyFocus(true);
    EXPECT_FALSE(open->shown);
    EXPECT_FALSE(ads::Display().fullScreen.showing);
    // The first app-open load was answered above, so the one waiting now is its replacement.
    EXPECT_EQ(net->Count(AdType::OPEN_AD), 1) << "a new one is asked for";
}

// Every show pays once, whatever order its earned and closed callbacks come in and on
// whatever thread; nothing is left in the main-thread queue or the pending decisions.
TEST_F(AdService, TenThousandShowsWithRacingCallbacksPayOneRewardEach) {
    AdController::SetRemoteOverride("AppOpen_Ad_Active", true);
    FirstPass();
    // At 60 frames a second the 0.05 s countdown takes about three frames, which Step(5) covers
    // together with the delivery of the load. The 0.02 s reward delay likewise fits in the Step(3)
    // that ends each round.
    ads->rewardedCountdownSeconds = 0.05;  // short waits keep the run to a few frames a show
    ads->delayForGaveReward = 0.02f;
    int paid = 0;
    const int token = AdEvents::gaveRewardMethod.Subscribe([&] { ++paid; });
    // A fixed seed gives the same sequence of orders on each run; only the thread timing inside
    // order 0 varies.
    std::mt19937 random(7);
    constexpr int kShows = 10000;
    for (int i = 0; i < kShows; ++i) {
        ads->ShowAd(AdType::REWARDED);
        auto ad = net->Answer(AdType::REWARDED);
        rt.Step(5);
        ASSERT_TRUE(ad->shown) << i;
        ad->callbacks.opened();
        const int order = static_cast<int>(random() % 3);
        // Both lambdas hold the ad by shared pointer, so it stays alive while another thread calls
        // into it.
        auto earned = [ad] { ad->callbacks.earnedReward({10, "Reward"}); };
        auto closed = [ad] { ad->callbacks.closed(); };
        if (order == 0) {
            // Either callback may get in first here; both joins come before the next step.
            std::thread a(earned), b(closed);
            a.join();
            b.join();
        } else if (order == 1) {
            // The close arrives on the main thread and gets a frame of its own before the reward
            // comes from another thread.
            closed();
            rt.Step();
            std::thread(earned).join();
        } else {  // the player leaves the game and comes back between the two
            std::thread(closed).join();
            rt.NotifyFocus(false);
            rt.Step();
            rt.NotifyFocus(true);
            std::thread(earned).join();
        }
        rt.Step(3);
    }
    // Gives the last show's decision time to finish before the totals are read.
    rt.RunFor(0.3);
    // The event is static and the handler refers to a local counter, so it must be removed before
    // the test returns.
    AdEvents::gaveRewardMethod.Unsubscribe(token);
    EXPECT_EQ(paid, kShows);
    // The service's own tally has to agree with what subscribers saw, which would expose a reward
    // counted but not announced.
    EXPECT_EQ(ads->rewardsGranted(), kShows);
    EXPECT_EQ(MainThreadDispatcher::Get().queue().pending(), 0u);
    EXPECT_EQ(ads->pendingRewards(), 0u);
}

TEST_F(AdService, ARewardedAdClosedBeforeItsRewardPaysNothingAndCancelsOnce) {
    FirstPass();
    int paid = 0, cancelled = 0;
    const int a = AdEvents::gaveRewardMethod.Subscribe([&] { ++paid; });
    const int b = AdEvents::cancelRewardedAdMethod.Subscribe([&] { ++cancelled; });
    auto ad = WatchRewarded();
    // No earned callback is ever sent, so once the wait is over the close can only count as a
    // cancel.
    ad->callbacks.closed();
    rt.RunFor(1.0);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(cancelled, 1);
    AdEvents::gaveRewardMethod.Unsubscribe(a);
    AdEvents::cancelRewardedAdMethod.Unsubscribe(b);
}

TEST_F(AdService, ARewardThatArrivesAfterItsCloseWasDecidedIsStillPaidOnce) {
    FirstPass();
    int paid = 0;
    const int token = AdEvents::gaveRewardMethod.Subscribe([&] { ++paid; });
    auto ad = WatchRewarded();
    ad->callbacks.closed();
    rt.RunFor(0.5);  // the close's decision found no reward yet
    // The count goes from 0 to 1 with this late reward and stays at 1 after the repeat below.
    ad->callbacks.earnedReward({10, "Reward"});
    rt.RunFor(0.5);
    ad->callbacks.earnedReward({10, "Reward"});  // a repeated callback
    rt.RunFor(0.5);
    EXPECT_EQ(paid, 1);
    AdEvents::gaveRewardMethod.Unsubscribe(token);
}

TEST_F(AdService, AFullScreenAdStopsTheGameAndRestoresItsTimeScaleExactly) {
    FirstPass();
    // A scale other than 1 is used so that resuming at normal speed, instead of at the saved
    // value, would fail.
    engine::Time::SetTimeScale(0.5f);
    // The static ad from the first pass is still held, so this show needs no new load.
    ads->ShowAd(AdType::STATIC);
    Frames();
    EXPECT_TRUE(ads::Display().loading.showing) << "the countdown before the ad";
    rt.RunFor(2.1);
    ASSERT_TRUE(firstStatic->shown);
    firstStatic->callbacks.opened();
    Frames();
    EXPECT_TRUE(ads::Display().fullScreen.showing);
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    EXPECT_TRUE(engine::AudioListener::pause());
    firstStatic->callbacks.closed();
    Frames();
    EXPECT_FALSE(ads::Display().fullScreen.showing);
    // Compared exactly: the old value must be put back as it was, not worked out again.
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
    EXPECT_FALSE(engine::AudioListener::pause());
    EXPECT_EQ(net->Count(AdType::STATIC), 1) << "the next static ad is asked for";
}

// Until the player answers, nothing loads; a decline still serves ads, not personalised,
// and the answer can be changed later.
TEST(AdConsent, DecliningStillServesAdsAndTheAnswerCanChange) {
    auto store = engine::KeyValueStore::InMemory();
    engine::SavedState::SetStore(store.get());
    AdConstants::Reset();
    ConnectionManager::SetAddresses({});
    engine::Runtime rt;
    auto* ads = rt.CreateObject("Ads")->AddComponent<AdController>();
    ads->useRemoteConfig = false;
    auto n = std::make_unique<FakeNetwork>();
    FakeNetwork* net = n.get();
    ads->SetNetwork(std::move(n));
    rt.Step(3);
    EXPECT_TRUE(ads::Display().consentNeeded);
    EXPECT_FALSE(ads->RewardedAdReady());
    EXPECT_TRUE(net->initialised.empty());
    // Answers through the action the display offers, while the later change calls the service
    // directly, so both routes are covered.
    ads::Actions().consent(false);
    rt.Step(2);
    EXPECT_FALSE(ads::Display().consentNeeded);
    EXPECT_EQ(net->initialised, std::vector<bool>{false});
    EXPECT_TRUE(ads->RewardedAdReady());
    EXPECT_EQ(engine::SavedState::GetInt(SavedKeys::kAdConsent), 0);
    // Reopening the options only raises the question again; the earlier answer stands until a new
    // one is given.
    ads->OpenPrivacyOptions();
    EXPECT_TRUE(ads::Display().consentNeeded);
    ads->SetConsent(true);
    // Changing the answer initialises the network a second time, within the same call, as no frame
    // runs in between.
    EXPECT_EQ(net->initialised, (std::vector<bool>{false, true}));
    EXPECT_EQ(AdController::ConsentAnswer(), 1);
    rt.NotifyQuit();
    engine::SavedState::SetStore(nullptr);
}

// The settings toggle shows the display's answer every frame, so the service must keep
// it there: from the saved answer at start and from every new answer.
TEST(AdConsent, TheDisplayHoldsTheSavedAnswerForTheSettingsToggle) {
    auto store = engine::KeyValueStore::InMemory();
    engine::SavedState::SetStore(store.get());
    AdConstants::Reset();
    ConnectionManager::SetAddresses({});
    for (int saved : {1, 0, -1}) {
        SCOPED_TRACE(saved);
        engine::SavedState::SetInt(SavedKeys::kAdConsent, saved);
        // A new runtime each round makes the service read the saved answer again at start.
        engine::Runtime rt;
        auto* ads = rt.CreateObject("Ads")->AddComponent<AdController>();
        ads->useRemoteConfig = false;
        ads->SetNetwork(std::make_unique<FakeNetwork>());
        rt.Step(3);
        EXPECT_EQ(ads::Display().personalisedAds, saved == 1);
        // Gives the opposite of what is displayed, so a stale value would fail: saved 1 shows true
        // and turns false, while 0 and -1 show false and turn true.
        ads::Actions().consent(saved != 1);
        EXPECT_EQ(ads::Display().personalisedAds, saved != 1);
        rt.NotifyQuit();
    }
    engine::SavedState::SetStore(nullptr);
}
