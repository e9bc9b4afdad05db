/*
 * Brings advertising up in steps and turns each ad request into a network ad, a cross promotion or
 * a no-ad notice. Start leads from the connection probe through the remote configuration to
 * InitializeAdmob, which reads the device profile; the network starts only once a consent answer
 * is stored. step_ and _isInitialized record how far this got. Update drives the timers, the
 * countdown and the delayed device report. The probe, fetch and network start callbacks check
 * alive_ before they touch the controller. ShowAd chooses by canShowAds, the connection and the
 * per-kind switches.
 */
#include "services/AdController.h"

#include <algorithm>
#include <vector>

#include "content/Ads.h"
#include "core/SavedKeys.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "engine/Time.h"
#include "sdk/RemoteConfig.h"
#include "services/AdConstants.h"
#include "services/AdNetwork.h"
#include "services/ConnectionManager.h"
#include "services/CrossPromoManager.h"
#include "services/HouseAdNetwork.h"
#include "services/MainThreadDispatcher.h"
#include "services/QeltAnalysisManager.h"
#include "services/RemoteKeys.h"

AdController* AdController::instance = nullptr;
std::string AdController::adtypeToShow = "Interstial";

namespace {

// The device report goes to analytics this long (real time) after initialisation.
constexpr double kDeviceReportDelay = 10.0;

// Built on first use and shared by the whole process, so overrides outlast any one controller
// until ClearRemoteOverrides. std::less<> lets find and count take a string_view without building
// a string.
std::map<std::string, bool, std::less<>>& RemoteOverrides() {
    static std::map<std::string, bool, std::less<>> overrides;
    return overrides;
}

// Marks a stage of the remote configuration in analytics; without an analytics instance the mark
// is dropped.
void RemoteHook(const std::string& text) {
    if (QeltAnalysisManager::Instance) QeltAnalysisManager::Instance->sendRemoteConfigAnalytics(text);
}

}  // namespace

// The constructor and destructor are defined here because the header only forward-declares the
// types behind remote_ and network_, and unique_ptr needs the complete types to delete them.
AdController::AdController() = default;
AdController::~AdController() = default;

void AdController::Awake() {
    // The first controller to wake becomes the instance. A later one leaves it alone, and the
    // instance checks in OnEnable, Start, Update and OnDestroy then keep that one idle.
    if (!instance) instance = this;
    // Unit ids set in the scene win; only empty ones take the built-in id. Both arrays are read
    // with the same index, so kFullScreenUnits must follow the order of AdType.
    for (std::size_t i = 0; i < adUnits.size(); ++i)
        if (adUnits[i].empty()) adUnits[i] = content::kFullScreenUnits[i].id;
    if (bannerUnit.empty()) bannerUnit = content::kBannerUnit.id;
    if (nativeBannerUnit.empty()) nativeBannerUnit = content::kNativeBannerUnit.id;
}

void AdController::OnEnable() {
    if (instance != this) return;
    // OnDisable finds each token by its position, so the order here and the indices there must
    // change together.
    listenerTokens_ = {AdEvents::adsLoadingUIMethod.Subscribe([this] { OnAdLoadingComplete(); }),
                       AdEvents::gaveRewardMethod.Subscribe([this] { RewardUser(); }),
                       AdEvents::cancelRewardedAdMethod.Subscribe([this] { DontRewardUser(); }),
                       AdEvents::noRewardedVideoMethod.Subscribe([this] { RewardedAdNotAvailable(); })};
}

void AdController::OnDisable() {
    // Empty for a controller that never subscribed, such as a second one, so the indexing below
    // always has its four tokens.
    if (listenerTokens_.empty()) return;
    AdEvents::adsLoadingUIMethod.Unsubscribe(listenerTokens_[0]);
    AdEvents::gaveRewardMethod.Unsubscribe(listenerTokens_[1]);
    AdEvents::cancelRewardedAdMethod.Unsubscribe(listenerTokens_[2]);
    AdEvents::noRewardedVideoMethod.Unsubscribe(listenerTokens_[3]);
    listenerTokens_.clear();
}

void AdController::OnDestroy() {
    // A controller that is not the instance must not reset the display or clear the pointer the
    // game is still using.
    if (instance != this) return;
    if (coverShowId_) EndCover(coverShowId_);
    network_.reset();  // joins the network's thread before anything it calls goes
    ads::ResetDisplay();
    instance = nullptr;
}

// Call it before Start: EnsureNetwork adds the house network only where none is held. A network
// set later replaces, and destroys, the one held.
void AdController::SetNetwork(std::unique_ptr<ads::AdNetwork> network) { network_ = std::move(network); }

void AdController::EnsureNetwork() {
    if (!network_) network_ = std::make_unique<ads::HouseAdNetwork>();
}

void AdController::OpenRemoteConfig() {
    // Start and FetchFireBase both call this. The guard keeps the first object, and with it the
    // values already loaded from the cache.
    if (remote_) return;
    std::vector<std::string> switches(RemoteKeys::kSwitches.begin(), RemoteKeys::kSwitches.end());
    remote_ = std::make_unique<sdk::RemoteConfig>(switches, cacheFile, content::kRemoteConfigMaxBytes);
    if (!cacheFile.empty() && remote_->LoadCache())
        engine::Debug::Log("Remote configuration: the cached document is in use until a fetch succeeds");
}

void AdController::Start() {
    if (instance != this) return;
    crossPromoManager = GetComponent<CrossPromoManager>();
    if (crossPromoManager) {
        crossPromoManager->onReward = [this] { GaveReward(); };
        // One promotion serves both kinds, so cur_AdType at closing time decides who hears of it:
        // INTERSTITIAL raises the video event, any other kind the static one.
        crossPromoManager->onAdClosed = [this] {
            (cur_AdType == AdType::INTERSTITIAL ? AdEvents::videoAdClosedMethod : AdEvents::staticAdClosedMethod).Raise();
        };
    }
    EnsureNetwork();
    InstallActions();
    OpenRemoteConfig();
    step_ = StartStep::Probing;
    std::weak_ptr<int> alive = alive_;
    // With no address to probe, start-up goes on at once in this same call; otherwise it waits for
    // the probe's answer.
    if (ConnectionManager::addresses().empty()) {
        LowDeviceCheck();
        return;
    }
    // Either result continues to LowDeviceCheck, so being offline does not stop start-up. The weak
    // reference is tested first because the answer may arrive after the controller was destroyed.
    QeltInternetAvailability::Network::IsAvailable([this, alive](int result) {
        if (!alive.lock()) return;
        engine::Debug::Log(result == 0 ? "------Internet Available------" : "------No Internet Available------");
        AdConstants::shouldShowRateMenu = AdConstants::isInternetAvaialble;
        engine::Debug::Log("Connectivity probe result: " + std::to_string(result));
        LowDeviceCheck();
    });
}

void AdController::Update() {
    if (instance != this) return;
    if (network_) network_->Update();
    RunTimers();
    // A negative countdownEnds_ means no countdown. The end time and the callback are both cleared
    // before the call, so the callback can start a new countdown without having it wiped
    // afterwards.
    if (countdownEnds_ >= 0 && engine::Time::realtimeSinceStartup() >= countdownEnds_) {
        countdownEnds_ = -1;
        auto done = std::move(countdownDone_);
        countdownDone_ = nullptr;
        if (done) done();
    }
    if (!dialogue_.empty() && engine::Time::realtimeSinceStartup() >= dialogueUntil_) dialogue_.clear();
    PruneRewards();
    UpdateDisplay();
    // The due time is cleared first, so the report is tried once; if analytics is absent at that
    // moment it is not sent later. The mode is read now, so a low-memory change during the delay
    // is included.
    if (deviceReportDue_ >= 0 && engine::Time::realtimeSinceStartup() >= deviceReportDue_) {
        deviceReportDue_ = -1;
        if (QeltAnalysisManager::Instance) {
            QeltAnalysisManager::Instance->DeviceSettings(ToString(deviceSettingMode));
            if (!deviceModel.empty() && !deviceGraphicsMemory.empty())
                QeltAnalysisManager::Instance->checkGraphicMemory(deviceModel, deviceGraphicsMemory);
        }
    }
}

// Due times use real time, so a paused or slowed time scale does not hold timers back. A timer
// runs in the first Update at or after its due time.
void AdController::After(double seconds, std::function<void()> fn) {
    timers_.push_back({engine::Time::realtimeSinceStartup() + seconds, std::move(fn)});
}

void AdController::RunTimers() {
    const double now = engine::Time::realtimeSinceStartup();
    std::vector<Timer> due;
    // Timers still in the future stay in front and the due ones move to the back, each group in
    // its order of adding. At now = 10, dues of 12, 9 and 10 leave 12 waiting and run 9, then 10.
    auto split = std::stable_partition(timers_.begin(), timers_.end(), [now](const Timer& t) { return t.due > now; });
    std::move(split, timers_.end(), std::back_inserter(due));
    // Due timers leave the list before any of them runs, because a callback may call After, and
    // growing timers_ during a loop over it would invalidate the iterators. A timer added that way
    // waits for a later frame, even with a zero delay.
    timers_.erase(split, timers_.end());
    for (auto& t : due) t.fn();
}

void AdController::Post(std::function<void()> fn) {
    if (!MainThreadDispatcher::Get().queue().Post(std::move(fn)))
        engine::Debug::LogError("Ad callback dropped: the main-thread queue is full");
}

std::function<void(std::function<void()>)> AdController::MainPoster() {
    // The queue pointer and the weak reference are taken now, on the main thread, so the returned
    // function can be called from another thread without reading the controller.
    sdk::MainThreadDispatcher* queue = &MainThreadDispatcher::Get().queue();
    std::weak_ptr<int> alive = alive_;
    return [queue, alive](std::function<void()> fn) {
        const bool posted = queue->Post([alive, fn = std::move(fn)] {
            // The check is made when the work runs, not when it is posted, since the controller
            // may be destroyed while the work sits in the queue.
            if (alive.lock()) fn();
        });
        if (!posted) engine::Debug::LogError("Ad callback dropped: the main-thread queue is full");
    };
}

std::function<void()> AdController::OnMain(std::function<void()> fn) {
    // The poster is made at wrapping time, so call OnMain on the main thread. Each call of the
    // result posts a copy of fn, which leaves it usable again.
    return [post = MainPoster(), fn = std::move(fn)] { post(fn); };
}

bool AdController::InternetUsable() const {
    // A local network stands in for the probe's finding but not for the engine's connection: with
    // the flag false and IsLocal true the answer is true when reachable, and false when
    // NotReachable.
    const bool found = AdConstants::isInternetAvaialble || (network_ && network_->IsLocal());
    return found && AdConstants::isInternetReachable();
}

void AdController::TimeScaleValue(float value) { engine::Time::SetTimeScale(value); }

// ---------------------------------------------------------------- start-up

void AdController::LowDeviceCheck() {
    if (useRemoteConfig) FetchFireBase();
    else InitializeAdmob();
}

void AdController::FetchFireBase() {
    OpenRemoteConfig();
    step_ = StartStep::Fetching;
    std::weak_ptr<int> alive = alive_;
    // An empty address is passed on too; the failure then comes back through FetchComplete, which
    // goes on with the cached or built-in profile.
    remote_->Fetch(MainThreadDispatcher::Get().http(), remoteConfigAddress, content::kRemoteConfigTimeoutSeconds,
                   [this, alive] {
                       if (alive.lock()) FetchComplete();
                   });
}

void AdController::FetchComplete() {
    const sdk::FetchInfo& info = remote_->info();
    if (info.status == sdk::LastFetchStatus::Success) {
        engine::Debug::Log("Fetch completed successfully!");
        RemoteHook("FETCH_COMPLETED");
        // Activation must come before FetchKeysFromFirebase, which reads the active values;
        // without it the keys would come from the document held before.
        remote_->Activate();
        RemoteHook("FETCH_COMPLETED_UNZIPPED");
        engine::Debug::Log("Remote data loaded and ready (last fetch time " + std::to_string(info.fetchTime) + ").");
        FetchKeysFromFirebase();
        return;
    }
    if (info.status == sdk::LastFetchStatus::Pending) {
        RemoteHook("FETCH_COMPLETED_UNZIPPED_PENDING");
        engine::Debug::Log("Latest Fetch call still pending.");
        return;
    }
    engine::Debug::Log("Fetch encountered an error.");
    // Without an address the failure is expected, so only a configured address earns a warning.
    if (!remoteConfigAddress.empty())
        engine::Debug::LogWarning("Remote configuration refused: " + info.error + "; the values held stay");
    RemoteHook("FETCH_ERROR");
    RemoteHook("LOCAL_JSON");
    // A document cached by an earlier run still carries the device profile.
    if (remote_->activeSource() == sdk::ValueSource::Cache) {
        // Continues as after a good fetch, but with the cached values. The return skips the
        // built-in path below, which would otherwise run InitializeAdmob a second time.
        FetchKeysFromFirebase();
        return;
    }
    engine::Debug::Log(AdConstants::Colorize("Firebase Local Json Activated", "Red", true));
    // Nothing was taken from a remote document on this path, so jsonDefaultValue still holds the
    // profile it started with.
    InitializeAdmob();
    if (info.reason == sdk::FetchFailureReason::Throttled) {
        RemoteHook("FETCH_COMPLETED_UNZIPPING_THROTTLED");
        engine::Debug::Log("Fetch throttled until " + std::to_string(info.throttleEndTime));
    } else if (info.reason == sdk::FetchFailureReason::Error) {
        RemoteHook("FETCH_COMPLETED_UNZIPPING_ERROR");
        engine::Debug::Log("Fetch failed for unknown reason");
    }
}

void AdController::FetchKeysFromFirebase() {
    fetchValue.clear();
    for (const auto& [key, value] : remote_->all()) fetchValue[key] = value.text;
    for (const auto& [key, value] : remote_->all()) {
        // The test asks whether the configured name contains the key, not the reverse, so a key
        // equal to part of the name matches as well. The first match in the order received wins;
        // with no match jsonDefaultValue stays as it was.
        if (remoteConfigJsonVariablsName.find(key) != std::string::npos) {
            jsonDefaultValue = value.text;
            break;
        }
    }
    RemoteHook("ONLINE_JSON");
    engine::Debug::Log(AdConstants::Colorize("Firebase Online Json Activated", "Green", true));
    InitializeAdmob();
}

void AdController::InitializeAdmob() {
    // The profile is read before anything else, so a profile that is refused also means no
    // low-memory listener, no device report and no loadNextScene event.
    if (!remoteDeviceSettings.GetJson(jsonDefaultValue)) {
        step_ = StartStep::Failed;  // advertising stays uninitialised for this run
        return;
    }
    step_ = StartStep::Initialised;
    std::weak_ptr<int> alive = alive_;
    engine::Application::AddLowMemoryListener([this, alive] {
        if (alive.lock()) OnLowMemory();
    });
    deviceReportDue_ = engine::Time::realtimeSinceStartup() + kDeviceReportDelay;
    AdEvents::loadNextScene.Raise();
    // Offline with a stored answer, the network is started here; the consent step below then calls
    // InitializeGoogleMobileAds again, which returns at once because _isInitialized is already
    // set.
    if (!InternetUsable() && ConsentAnswer() >= 0) InitializeGoogleMobileAds();
    InitializeGoogleMobileAdsConsent();
}

int AdController::ConsentAnswer() { return engine::SavedState::GetInt(SavedKeys::kAdConsent, -1); }

void AdController::InitializeGoogleMobileAdsConsent() {
    engine::Debug::Log("Google Mobile Ads gathering consent.");
    // Only a missing answer stops here. A stored refusal (0) goes on like an acceptance, and the
    // network is told the difference when it is initialised.
    if (ConsentAnswer() < 0) {
        ads::Display().consentNeeded = true;  // the dialog's answer continues in SetConsent
        return;
    }
    engine::Debug::Log("Google Mobile Ads consent updated");
    InitializeGoogleMobileAds();
}

void AdController::SetConsent(bool personalised) {
    // Saved before anything else, because InitializeGoogleMobileAds reads the choice back through
    // ConsentAnswer.
    engine::SavedState::SetInt(SavedKeys::kAdConsent, personalised ? 1 : 0);
    engine::SavedState::Save();
    ads::Display().consentNeeded = false;
    ads::Display().personalisedAds = personalised;
    engine::Debug::Log(std::string("Ad consent: ") + (personalised ? "personalised" : "not personalised") + " ads");
    // A value here means the network was already started, so this is a changed answer and the
    // first pass must not run again; hence no completion callback.
    if (_isInitialized) {
        if (*_isInitialized && network_) network_->Initialize(personalised, nullptr);  // the new choice from now on
        return;
    }
    if (step_ != StartStep::Initialised) return;  // start-up asks again when it gets there
    engine::Debug::Log("Google Mobile Ads consent updated");
    InitializeGoogleMobileAds();
}

void AdController::OpenPrivacyOptions() {
    // The stored answer is kept while the dialog is up, so ConsentAnswer returns the old choice
    // until SetConsent replaces it.
    ads::Display().consentNeeded = true;
    engine::Debug::Log("Privacy form opened successfully.");
}

void AdController::InitializeGoogleMobileAds() {
    // _isInitialized has three states: empty before the start, false while the network starts and
    // true once it reports back. Testing for a value, not for true, stops a second start while the
    // first is still running.
    if (_isInitialized) return;
    _isInitialized = false;
    EnsureNetwork();
    engine::Debug::Log("Google Mobile Ads Initializing.");
    // Shared by the two callbacks: the network's callback fills the map and then posts onMain,
    // which reads it on the main thread. That order must stay, or the log would read the map while
    // it is being written.
    auto done = std::make_shared<std::map<std::string, int>>();
    auto onMain = OnMain([this, done] {
        for (const auto& [name, state] : *done)
            engine::Debug::Log("------ Adapter: " + name + (state == 1 ? " is initialized. ------" : " not ready. ------"));
        engine::Debug::Log("------ ADS INITIALIZING COMPLETED SUCCESSFULLY -------");
        _isInitialized = true;
        StartFirstPass();
    });
    // Only a stored 1 asks for personalised ads.
    network_->Initialize(ConsentAnswer() == 1, [done, onMain](std::map<std::string, int> adapters) {
        *done = std::move(adapters);
        onMain();
    });
}

void AdController::StartFirstPass() {
    // On a low-end or limited device no first load is scheduled and canShowAds is not raised here.
    // The flags are read once, when initialisation ends, so changing them later does not undo a
    // pass already scheduled.
    if (AdConstants::isLowEndDevice || AdConstants::limitAds) return;
    // The interstitial is requested one gap after initialisation and the static ad two gaps after,
    // so the two loads do not start together. Capturing this needs no alive_ check, since the
    // timers are held by the controller itself.
    After(content::kFirstPassGapSeconds, [this] {
        canShowAds = true;
        isFirstAdsFlowdone = true;
        RequestInterstitial();
        After(content::kFirstPassGapSeconds, [this] { RequestStatic(); });
    });
}

void AdController::OnLowMemory() {
    if (lowMemoryHandled_) return;  // acts once a run
    lowMemoryHandled_ = true;
    deviceSettingMode = DeviceSetting::TrimMemory;
    engine::Debug::Log("---------Device is on Low Memory Settings---------");
    remoteDeviceSettings.ApplyLowMemorySettings();
    AdConstants::EnableGC();
}

void AdController::LimitDevice() { AdConstants::limitAds = true; }
void AdController::unLimitDevice() { AdConstants::limitAds = false; }

// ---------------------------------------------------------------- dispatch

void AdController::ShowAd(AdType type) {
    engine::Debug::Log(std::string("Ad requested: ") + ToString(type));
    // canShowAds stays false until the first pass begins, so earlier requests take the not-ready
    // branches below.
    const bool ready = canShowAds && InternetUsable();
    switch (type) {
        case AdType::STATIC:
            if (ready && AdConstants::showStaticAd) ShowStatic();
            else ShowCrossPromo(false);
            return;
        case AdType::INTERSTITIAL:
            // An interstitial that is switched on but not ready becomes a cross promotion. One
            // that is switched off is handled as a static request, which can still show a network
            // ad if its own switch is on.
            if (ready && AdConstants::showInterstitialAd) ShowInterstitial();
            else if (AdConstants::showInterstitialAd) ShowCrossPromo(false);
            else ShowAd(AdType::STATIC);
            return;
        case AdType::REWARDED:
            if (ready && AdConstants::showRewardedAd) {
                ShowRewarded();
            } else if (!AdConstants::showRewardedAd && AdConstants::showRewardedInterstitialAd) {
                ShowAd(AdType::REWARDED_INTERSTITIAL);
            } else {
                // Reached when rewarded ads are on but not ready, or when both rewarded kinds are
                // switched off.
                showNoAdAvailable = false;
                showNoRewardedAdDialog();
            }
            return;
        case AdType::REWARDED_INTERSTITIAL: ShowRewardedAdWithOrWithoutConfirmatation(true); return;
        case AdType::OPEN_AD:
            // An app-open request has no fallback: if it is not ready, switched off or still
            // loading, nothing is shown.
            if (ready && !slot(AdType::OPEN_AD).requested && AdConstants::showAppOpenAd) ShowAdIfAvailable();
            return;
    }
}

void AdController::ShowRewardedAdWithOrWithoutConfirmatation(bool state) {
    if (state) {
        RewardConfirmationPanel = false;
        return;
    }
    // The other rewarded kind is tried only when this one is switched off and that one is on.
    // ShowAd uses the mirrored rule, so the two cannot keep calling each other.
    if (canShowAds && InternetUsable() && AdConstants::showRewardedInterstitialAd) {
        ShowRewardedInterstitial();
    } else if (!AdConstants::showRewardedInterstitialAd && AdConstants::showRewardedAd) {
        ShowAd(AdType::REWARDED);
    } else {
        showNoAdAvailable = false;
        showNoRewardedAdDialog();
    }
}

void AdController::ChangeState() {
    using S = AdConstants::States;
    switch (AdConstants::currentState) {
        case S::OnGameOver: ShowAd(AdType::INTERSTITIAL); break;
        case S::OnBecomeActive:
            if (showAdsOnBecomeActive) ShowAd(AdType::STATIC);
            break;
        case S::OnPlaying:
        case S::OnMainMenu:
        case S::OnHalfSummaryMenu: ShowAd(AdType::STATIC); break;
        case S::OnPause:
            // Pauses alternate: the count starts at 1, so the first pause asks for a static ad,
            // the second (2) for an interstitial and the third (3) for a static ad again.
            ShowAd(staticAdCount % 2 == 1 ? AdType::STATIC : AdType::INTERSTITIAL);
            ++staticAdCount;
            break;
        case S::OnRewarded: ShowAd(AdType::REWARDED); break;
        case S::OnRewardedInterstitial: ShowAd(AdType::REWARDED_INTERSTITIAL); break;
        case S::OnMoreGames:
        case S::Default: break;
    }
}

// False both before the network is started and while it is starting. It looks at initialisation
// only, not at whether a rewarded ad is loaded.
bool AdController::RewardedAdReady() const { return _isInitialized.value_or(false); }

void AdController::CustomFirebaseEvent(const std::string& text) {
    if (fbhandler) fbhandler->CustomEvent(text);
}

bool AdController::RemoteBool(std::string_view key) {
    auto& overrides = RemoteOverrides();
    // Overrides come first and work even without a controller. Otherwise a missing instance or
    // configuration reads as false.
    if (auto it = overrides.find(key); it != overrides.end()) return it->second;
    return instance && instance->remote_ && instance->remote_->GetBool(std::string(key));
}

const char* AdController::RemoteSource(std::string_view key) {
    // Checks in the same order as RemoteBool, so the source named here is the one that its value
    // came from.
    if (RemoteOverrides().count(key)) return "override";
    if (!instance || !instance->remote_) return sdk::ToString(sdk::ValueSource::Default);
    return sdk::ToString(instance->remote_->SourceOf(std::string(key)));
}

void AdController::SetRemoteOverride(std::string_view key, bool value) { RemoteOverrides()[std::string(key)] = value; }
void AdController::ClearRemoteOverrides() { RemoteOverrides().clear(); }

const char* ToString(AdType type) {
    switch (type) {
        case AdType::STATIC: return "STATIC";
        case AdType::INTERSTITIAL: return "INTERSTITIAL";
        case AdType::REWARDED: return "REWARDED";
        case AdType::REWARDED_INTERSTITIAL: return "REWARDED_INTERSTITIAL";
        case AdType::OPEN_AD: return "OPEN_AD";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so compilers
    // that check for it can warn when a new kind is left out.
    return "?";
}

// Update sends these names to analytics in the device report, so renaming one changes what is
// reported.
const char* ToString(AdController::DeviceSetting mode) {
    using D = AdController::DeviceSetting;
    switch (mode) {
        case D::NONE: return "NONE";
        case D::Device_8_1: return "Device_8_1";
        case D::Device_8_1_LoWMemory: return "Device_8_1_LoWMemory";
        case D::LowMemory: return "LowMemory";
        case D::LowGraphicMemory: return "LowGraphicMemory";
        case D::LowBattery: return "LowBattery";
        case D::TrimMemory: return "TrimMemory";
    }
    return "?";
}
