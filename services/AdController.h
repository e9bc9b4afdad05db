// The ad service as the game calls it, and the start of the services layer: at start it
// probes the connection, fetches the remote configuration (when an address is set),
// reads the device profile from it (or the built-in one) and lowers the ad kinds a weak
// device should not show. No ad network is wired in: no ad plays, and rewarded ads are
// reported unavailable. With no ad service in the scene, `instance` is null and callers
// skip their ad and analytics calls.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "content/Services.h"
#include "engine/Component.h"
#include "services/DeviceSettingsManager.h"

class QeltAnalysisManager;
namespace sdk {
class RemoteConfig;
}

enum class AdType { STATIC, INTERSTITIAL, REWARDED, REWARDED_INTERSTITIAL, OPEN_AD };

class AdController : public engine::Behaviour {
public:
    enum class DeviceSetting { NONE, Device_8_1, Device_8_1_LoWMemory, LowMemory, LowGraphicMemory, LowBattery, TrimMemory };
    enum class StartStep { Idle, Probing, Fetching, Initialised, Failed };

    static AdController* instance;
    QeltAnalysisManager* fbhandler = nullptr;  // analytics target of the game's events

    bool useRemoteConfig = true;
    std::string remoteConfigJsonVariablsName = content::kDeviceProfileKey;
    std::string jsonDefaultValue = content::kBuiltInDeviceProfile;
    std::string remoteConfigAddress;  // empty: the fetch fails cleanly, the built-in profile applies
    std::filesystem::path cacheFile;  // the last good remote document; empty: none kept
    DeviceSettingsManager remoteDeviceSettings;
    std::map<std::string, std::string> fetchValue;
    DeviceSetting deviceSettingMode = DeviceSetting::NONE;
    std::string deviceModel, deviceGraphicsMemory;

    AdController();
    ~AdController() override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Shows an ad of that kind when the rules allow; never reports an error.
    void ShowAd(AdType type);
    void ShowRewardedAdWithOrWithoutConfirmatation(bool withConfirmation);
    // Whether a rewarded ad could play now and pay its reward.
    virtual bool RewardedAdReady() const;
    // Forwards a game event to analytics.
    void CustomFirebaseEvent(const std::string& text);

    // A remote switch; keys the remote configuration does not hold read false.
    static bool RemoteBool(std::string_view key);
    // Where the switch's value came from: "default", "cache" or "fetch".
    static const char* RemoteSource(std::string_view key);

    void LowDeviceCheck();
    void FetchFireBase();
    void FetchComplete();
    void FetchKeysFromFirebase();
    void InitializeAdmob();
    void OnLowMemory() override;
    const std::string& getJsonRemoteConfigValue() const { return jsonDefaultValue; }
    void LimitDevice();
    void unLimitDevice();

    StartStep startStep() const { return step_; }
    sdk::RemoteConfig* remoteConfig() const { return remote_.get(); }

private:
    void OpenRemoteConfig();

    std::unique_ptr<sdk::RemoteConfig> remote_;
    StartStep step_ = StartStep::Idle;
    bool lowMemoryHandled_ = false;
    double deviceReportDue_ = -1;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

const char* ToString(AdType type);
const char* ToString(AdController::DeviceSetting mode);
