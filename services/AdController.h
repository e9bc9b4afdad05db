// The ad service as the game calls it, and the start of the services layer: at start it
// probes the connection, fetches the remote configuration (when an address is set),
// reads the device profile from it (or the built-in one), asks the player's consent and
// starts the ad network. It loads the five full-screen kinds (the two families never at
// once), shows them on request behind a short countdown, decides whether a rewarded ad
// earned its reward and pays the screen that asked exactly once, keeps the three banners
// and shows app-open ads on return to the game. What is on screen goes to
// ads::Display(); the player's answers come back through ads::Actions(). With no ad
// service in the scene, `instance` is null and callers skip their ad and analytics calls.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/Ads.h"
#include "content/Services.h"
#include "engine/Component.h"
#include "services/AdDisplay.h"
#include "services/AdEvent.h"
#include "services/DeviceSettingsManager.h"

class QeltAnalysisManager;
class CrossPromoManager;
struct AdValue;
namespace sdk {
class RemoteConfig;
}
namespace ads {
class AdNetwork;
class FullScreenAdObject;
class BannerView;
struct Reward;
}  // namespace ads

enum class AdType { STATIC, INTERSTITIAL, REWARDED, REWARDED_INTERSTITIAL, OPEN_AD };
using ads::BannerAdTypes;

// The class-wide events; each is raised only when it has listeners.
struct AdEvents {
    static inline ads::AdEvent reviewDialogMethod, loadNextScene, gaveRewardMethod, noRewardedVideoMethod,
        cancelRewardedAdMethod, crossPromotiongMethod, adsLoadingUIMethod;
    static inline ads::AdEvent rewardedInterstitialAdLoadMethod, rewardedInterstitialAdLoadFailedMethod,
        rewardedInterstitialAdShowingMethod, rewardedInterstitialAdShowingFailedMethod;
    static inline ads::AdEvent rewardedAdLoadMethod, rewardedAdLoadFailedMethod, rewardedAdShowingMethod,
        rewardedAdShowingFailedMethod;
    static inline ads::AdEvent bannerLoadingFailedMethod, bannerLoadingSuccessfulMethod,
        adaptiveBannerLoadingFailedMethod, adaptiveBannerLoadingSuccessfulMethod, nativeBannerLoadingFailedMethod,
        nativeBannerShowMethod;
    static inline ads::AdEvent staticAdLoadMethod, staticAdLoadFailedMethod, staticAdShowingMethod,
        staticAdShowingFailedMethod, staticAdClosedMethod;
    static inline ads::AdEvent videoAdLoadMethod, videoAdLoadFailedMethod, videoAdShowingMethod,
        videoAdShowingFailedMethod, videoAdClosedMethod;
};

class AdController : public engine::Behaviour {
public:
    enum class DeviceSetting { NONE, Device_8_1, Device_8_1_LoWMemory, LowMemory, LowGraphicMemory, LowBattery, TrimMemory };
    enum class StartStep { Idle, Probing, Fetching, Initialised, Failed };
    // 0: decide in the frame step, 1: when focus returns, 2: from the reward callback. The
    // first two wait for a closed flag nothing sets, so the decision always runs after close.
    enum class RewardsMethod { Update = 0, Focus = 1, Callback = 2 };

    static AdController* instance;
    static std::string adtypeToShow;  // "Static" or "Interstial": the ad behind the countdown
    QeltAnalysisManager* fbhandler = nullptr;  // analytics target of the game's events
    CrossPromoManager* crossPromoManager = nullptr;

    bool useRemoteConfig = true;
    std::string remoteConfigJsonVariablsName = content::kDeviceProfileKey;
    std::string jsonDefaultValue = content::kBuiltInDeviceProfile;
    std::string remoteConfigAddress;  // empty: the fetch fails cleanly, the built-in profile applies
    std::filesystem::path cacheFile;  // the last good remote document; empty: none kept
    DeviceSettingsManager remoteDeviceSettings;
    std::map<std::string, std::string> fetchValue;
    DeviceSetting deviceSettingMode = DeviceSetting::NONE;
    std::string deviceModel, deviceGraphicsMemory;

    // Scene values.
    bool showLogs = true;
    bool sendAdPaidEvents = true;
    bool showCrossPromotions = true;
    bool showAdsOnBecomeActive = true;
    bool HasSmartbanner = false;
    float delayForGaveReward = 0.25f, delayForNoReward = 0.25f;
    // The countdowns before a static or interstitial ad and before a rewarded ad.
    double adCountdownSeconds = content::kAdLoadingCountdownSeconds;
    double rewardedCountdownSeconds = content::kRewardedCountdownSeconds;
    RewardsMethod rewardMethod = RewardsMethod::Callback;
    std::array<std::string, 5> adUnits;  // by AdType
    std::string bannerUnit, nativeBannerUnit;
    std::array<ads::BannerPosition, 3> bannerPositions{ads::BannerPosition::Bottom, ads::BannerPosition::Bottom,
                                                       ads::BannerPosition::Center};

    // Flow state.
    AdType cur_AdType = AdType::STATIC;
    bool canShowAds = false;
    bool isFirstAdsFlowdone = false;
    bool loadAllRewardedAds = false;
    int staticAdCount = 1;
    std::vector<AdType> methodstobeloaded;
    std::string RewardedAdTypeToShow;  // "Rewarded" or "RewardedInterstitial"
    bool showNoAdAvailable = false;
    bool RewardConfirmationPanel = false;  // the reward confirmation panel is up
    std::optional<bool> _isInitialized;

    AdController();
    ~AdController() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focused) override;

    // The network ads come from; the house network unless one was set before start.
    void SetNetwork(std::unique_ptr<ads::AdNetwork> network);
    ads::AdNetwork* network() const { return network_.get(); }

    // Shows an ad of that kind when the rules allow; never reports an error.
    void ShowAd(AdType type);
    void ShowRewardedAdWithOrWithoutConfirmatation(bool state);
    void ChangeState();
    // Whether a rewarded request can end in an ad or a rewarded promotion now.
    virtual bool RewardedAdReady() const;
    void CustomFirebaseEvent(const std::string& text);
    bool CanShowLogs() const { return showLogs; }
    void TimeScaleValue(float value);

    // Consent: unanswered until the player answers the dialog; either answer lets ads
    // load (declined: not personalised). Changeable later from the settings.
    void SetConsent(bool personalised);
    // -1 not answered, 0 declined, 1 accepted.
    static int ConsentAnswer();
    // Puts the consent dialog up again, for the player to change the answer.
    void OpenPrivacyOptions();

    // Loading.
    void LoadAd(AdType type);
    void RequestStatic();
    void RequestInterstitial();
    void RequestRewarded();
    void RequestRewardedInterstitial();
    void RequestAndLoadOpenAd();
    bool IsBeingRequested(AdType type) const { return slot(type).requested; }
    bool IsLoaded(AdType type) const { return slot(type).loaded; }
    // The ad object is held and can be shown.
    bool IsShowable(AdType type) const;
    bool IsStaticAdAvailable() const { return slot(AdType::STATIC).ad != nullptr; }
    bool IsInterstitialAdAvailable() const { return slot(AdType::INTERSTITIAL).ad != nullptr; }
    bool IsRewardedAdAvailable() const { return IsShowable(AdType::REWARDED); }
    bool IsRewardedInterstitialAdAvailable() const { return IsShowable(AdType::REWARDED_INTERSTITIAL); }
    bool IsAdAvailable() const { return IsShowable(AdType::OPEN_AD); }
    void DestroyInterstitialAd() { Forget(AdType::INTERSTITIAL); }
    void DestroyStaticAd() { Forget(AdType::STATIC); }

    // Showing.
    void ShowStatic();
    void ShowInterstitial();
    void ShowRewarded();
    void ShowRewardedInterstitial();
    void ShowAdIfAvailable();
    void EnableCounterBeforeAd();
    void ShowAdAfterTheCounter();
    void ShowInterstitialAfterCounter();
    void ShowStaticAdAfterCounter();
    void ShowRewardedAdAfterCounter();
    void CheckWhichAdToShow();
    void OnAdLoadingComplete();
    void ShowAdsLoadingUI();
    void DestroyAdsLoadingUI();

    // Rewards.
    void GaveReward();
    void CancelRewardedAd();
    void NoReward();
    void RewardUser();
    void DontRewardUser() {}
    void showNoRewardedAdDialog();
    void NoRewardedAdAvailable();
    void RewardedAdNotAvailable();
    void ShowDialogue(const std::string& text);
    bool CanShowCrossPromotions() const;
    void ShowCrossPromo(bool isRewarded);
    void PromptRateMenu(bool ratePopUp);

    // Banners.
    void ShowBannerAd();         // standard, under "Banner_Ad_Active"
    void showNativeBannerAd();   // native, under "BigBanner_Ad_Active"
    void HideBannerAd() { HideBannerAd(BannerAdTypes::BANNER); }
    void hideNativeBannerAd() { HideBannerAd(BannerAdTypes::NATIVE); }
    void ShowAdaptiveBannerAd() { ShowBannerAd(BannerAdTypes::ADAPTIVE); }
    void HideAdaptiveBannerAd() { HideBannerAd(BannerAdTypes::ADAPTIVE); }
    void ShowBannerAd(BannerAdTypes type);
    void HideBannerAd(BannerAdTypes type);
    void DestroyBannerAd(BannerAdTypes type);
    bool IsBannerAvailable(BannerAdTypes type) const { return banner(type).view != nullptr; }
    bool IsBannerBeingRequested(BannerAdTypes type) const { return banner(type).requested; }
    bool IsBannerShown(BannerAdTypes type) const { return banner(type).shown; }

    // Remote switches; keys the remote configuration does not hold read false.
    static bool RemoteBool(std::string_view key);
    static const char* RemoteSource(std::string_view key);
    // A switch set for this run from a script or a test; it wins over fetched values.
    static void SetRemoteOverride(std::string_view key, bool value);
    static void ClearRemoteOverrides();

    void LowDeviceCheck();
    void FetchFireBase();
    void FetchComplete();
    void FetchKeysFromFirebase();
    void InitializeAdmob();
    void InitializeGoogleMobileAdsConsent();
    void InitializeGoogleMobileAds();
    void OnLowMemory() override;
    const std::string& getJsonRemoteConfigValue() const { return jsonDefaultValue; }
    void LimitDevice();
    void unLimitDevice();

    // Internet is usable for ads: the probe found it (or the network is on this device)
    // and the engine reports a connection.
    bool InternetUsable() const;

    StartStep startStep() const { return step_; }
    sdk::RemoteConfig* remoteConfig() const { return remote_.get(); }
    // Rewards paid so far this run, and shows started (the display's show id).
    int rewardsGranted() const { return rewardsGranted_; }
    int showsStarted() const { return lastShowId_; }
    // The note on screen after a rewarded request found nothing; empty when none.
    const std::string& dialogue() const { return dialogue_; }
    // Reward decisions still waiting (shows closed without their reward yet, or not decided).
    std::size_t pendingRewards() const { return rewards_.size(); }

private:
    struct Slot {
        bool requested = false;
        bool loaded = false;
        std::shared_ptr<ads::FullScreenAdObject> ad;
        int generation = 0;  // which load the held ad came from
    };
    struct BannerState {
        std::shared_ptr<ads::BannerView> view;
        bool requested = false, shown = false;
        float backdropW = 0, backdropH = 0;  // dp; 0 height: no backdrop
    };
    struct RewardRecord {
        AdType kind;
        bool earned = false, closed = false, granted = false, decided = false;
        double closedAt = 0;
    };
    struct Timer {
        double due;
        std::function<void()> fn;
    };

    Slot& slot(AdType t) { return slots_[static_cast<std::size_t>(t)]; }
    const Slot& slot(AdType t) const { return slots_[static_cast<std::size_t>(t)]; }
    BannerState& banner(BannerAdTypes t) { return banners_[static_cast<std::size_t>(t)]; }
    const BannerState& banner(BannerAdTypes t) const { return banners_[static_cast<std::size_t>(t)]; }

    void OpenRemoteConfig();
    void EnsureNetwork();
    void After(double seconds, std::function<void()> fn);
    void RunTimers();
    // Hands a network callback to the main thread; it runs only while this controller lives.
    std::function<void()> OnMain(std::function<void()> fn);
    // Made on the main thread: posts work from any thread to it, run only while this lives.
    std::function<void(std::function<void()>)> MainPoster();
    void Post(std::function<void()> fn);

    // Loading (AdControllerLoading.cpp).
    void Request(AdType kind);
    bool Preconditions(AdType kind) const;
    void PassOnBeforeFirstPass(AdType kind);
    void LoadResult(AdType kind, int generation, std::shared_ptr<ads::FullScreenAdObject> ad,
                    std::optional<std::string> error);
    void LoadSucceeded(AdType kind);
    void LoadFailed(AdType kind);
    void PendingListStep(AdType kind);
    void Subscribe(AdType kind, const std::shared_ptr<ads::FullScreenAdObject>& ad, int showId);
    void OnPaid(AdType kind, const std::shared_ptr<ads::FullScreenAdObject>& ad, const AdValue& value);
    void Forget(AdType kind);
    void StartFirstPass();

    // Showing (AdControllerFullScreen.cpp).
    void ShowHeld(AdType kind);
    void OnOpened(AdType kind, int showId);
    void OnClosed(AdType kind, int showId);
    void OnFailedToOpen(AdType kind, int showId, const std::string& error);
    void BeginCover(AdType kind, int showId, const std::shared_ptr<ads::FullScreenAdObject>& ad);
    void EndCover(int showId);
    void StartCountdown(double seconds, std::function<void()> done);
    void UpdateDisplay();
    void InstallActions();

    // Rewards (AdControllerRewarded.cpp).
    void RequestRewardedPath(AdType kind);
    void OnEarned(int showId);
    void DecideForReward(int showId);
    void PruneRewards();

    // Banners (AdControllerBanners.cpp).
    void RequestBanner(BannerAdTypes type);
    void SubscribeBanner(BannerAdTypes type, const std::shared_ptr<ads::BannerView>& view);
    void DefaultBackdrop(BannerAdTypes type);
    void ViewBackdrop(BannerAdTypes type);
    void WriteBanners();

    // App open (AdControllerAppOpen.cpp).
    void OnOpenAdClosed(bool failed);

    std::unique_ptr<sdk::RemoteConfig> remote_;
    std::unique_ptr<ads::AdNetwork> network_;
    StartStep step_ = StartStep::Idle;
    bool lowMemoryHandled_ = false;
    double deviceReportDue_ = -1;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    std::array<Slot, 5> slots_;
    std::array<BannerState, 3> banners_;
    std::vector<Timer> timers_;
    std::map<int, RewardRecord> rewards_;
    std::vector<int> listenerTokens_;
    int lastShowId_ = 0;
    int coverShowId_ = 0;  // the full-screen ad on screen; 0: none
    std::shared_ptr<ads::FullScreenAdObject> coverAd_;
    float savedTimeScale_ = 1;
    bool savedAudioPause_ = false;
    double countdownEnds_ = -1;
    std::function<void()> countdownDone_;
    double openAdExpires_ = 0;
    int rewardsGranted_ = 0;
    std::string dialogue_;
    double dialogueUntil_ = 0;
    bool noAdPending_ = false;
};

const char* ToString(AdType type);
const char* ToString(AdController::DeviceSetting mode);
