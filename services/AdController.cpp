#include "services/AdController.h"

#include <vector>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "sdk/RemoteConfig.h"
#include "services/AdConstants.h"
#include "services/ConnectionManager.h"
#include "services/MainThreadDispatcher.h"
#include "services/QeltAnalysisManager.h"
#include "services/RemoteKeys.h"

AdController* AdController::instance = nullptr;

namespace {

// The device report goes to analytics this long (real time) after initialisation.
constexpr double kDeviceReportDelay = 10.0;

void RemoteHook(const std::string& text) {
    if (QeltAnalysisManager::Instance) QeltAnalysisManager::Instance->sendRemoteConfigAnalytics(text);
}

}  // namespace

AdController::AdController() = default;
AdController::~AdController() = default;

void AdController::Awake() {
    if (!instance) instance = this;
}

void AdController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void AdController::OpenRemoteConfig() {
    if (remote_) return;
    std::vector<std::string> switches(RemoteKeys::kSwitches.begin(), RemoteKeys::kSwitches.end());
    remote_ = std::make_unique<sdk::RemoteConfig>(switches, cacheFile, content::kRemoteConfigMaxBytes);
    if (!cacheFile.empty() && remote_->LoadCache())
        engine::Debug::Log("Remote configuration: the cached document is in use until a fetch succeeds");
}

void AdController::Start() {
    if (instance != this) return;
    OpenRemoteConfig();
    step_ = StartStep::Probing;
    std::weak_ptr<int> alive = alive_;
    if (ConnectionManager::addresses().empty()) {
        LowDeviceCheck();
        return;
    }
    QeltInternetAvailability::Network::IsAvailable([this, alive](int result) {
        if (!alive.lock()) return;
        AdConstants::shouldShowRateMenu = AdConstants::isInternetAvaialble;
        engine::Debug::Log("Connectivity probe result: " + std::to_string(result));
        LowDeviceCheck();
    });
}

void AdController::Update() {
    if (deviceReportDue_ >= 0 && engine::Time::realtimeSinceStartup() >= deviceReportDue_) {
        deviceReportDue_ = -1;
        if (QeltAnalysisManager::Instance) {
            QeltAnalysisManager::Instance->DeviceSettings(ToString(deviceSettingMode));
            if (!deviceModel.empty() && !deviceGraphicsMemory.empty())
                QeltAnalysisManager::Instance->checkGraphicMemory(deviceModel, deviceGraphicsMemory);
        }
    }
}

void AdController::LowDeviceCheck() {
    if (useRemoteConfig) FetchFireBase();
    else InitializeAdmob();
}

void AdController::FetchFireBase() {
    OpenRemoteConfig();
    step_ = StartStep::Fetching;
    std::weak_ptr<int> alive = alive_;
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
    if (!remoteConfigAddress.empty())
        engine::Debug::LogWarning("Remote configuration refused: " + info.error + "; the values held stay");
    RemoteHook("FETCH_ERROR");
    RemoteHook("LOCAL_JSON");
    // A document cached by an earlier run still carries the device profile.
    if (remote_->activeSource() == sdk::ValueSource::Cache) {
        FetchKeysFromFirebase();
        return;
    }
    engine::Debug::Log(AdConstants::Colorize("Firebase Local Json Activated", "Red", true));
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

void AdController::ShowAd(AdType type) { engine::Debug::Log(std::string("Ad requested: ") + ToString(type)); }

void AdController::ShowRewardedAdWithOrWithoutConfirmatation(bool) {}

bool AdController::RewardedAdReady() const { return false; }  // no ad network is wired in yet

void AdController::CustomFirebaseEvent(const std::string& text) {
    if (fbhandler) fbhandler->CustomEvent(text);
}

bool AdController::RemoteBool(std::string_view key) {
    return instance && instance->remote_ && instance->remote_->GetBool(std::string(key));
}

const char* AdController::RemoteSource(std::string_view key) {
    if (!instance || !instance->remote_) return sdk::ToString(sdk::ValueSource::Default);
    return sdk::ToString(instance->remote_->SourceOf(std::string(key)));
}

const char* ToString(AdType type) {
    switch (type) {
        case AdType::STATIC: return "STATIC";
        case AdType::INTERSTITIAL: return "INTERSTITIAL";
        case AdType::REWARDED: return "REWARDED";
        case AdType::REWARDED_INTERSTITIAL: return "REWARDED_INTERSTITIAL";
        case AdType::OPEN_AD: return "OPEN_AD";
    }
    return "?";
}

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
