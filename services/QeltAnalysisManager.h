// The gateway to analytics. Every event goes, with its parameters, to the durable event
// log in the save folder (one JSON object a line: the service it is for, the name, the
// parameters, a per-run id and sequence number); the uploader sends those files on to
// the collector when one is configured. Without an event log (tests) events stay in
// memory only. Event names are kept in `sentEvents` for the state dump and tests.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"

namespace sdk {
class EventLog;
class EventUploader;
}  // namespace sdk

struct AnalyticsParam {
    std::string name;
    std::string text;
    double number = 0;
    bool isNumber = false;
    static AnalyticsParam Text(std::string n, std::string t) { return {std::move(n), std::move(t), 0, false}; }
    static AnalyticsParam Number(std::string n, double v) { return {std::move(n), {}, v, true}; }
};

// What a paid-impression callback carries.
struct AdValue {
    long long valueMicros = 0;
    std::string currencyCode;
    std::string precision;  // the precision type's name
};

class QeltAnalysisManager : public engine::Behaviour {
public:
    enum class AnalyticsType { EngineService = 0, AppService = 1, Other = 2, NONE = 3 };

    static QeltAnalysisManager* Instance;
    bool isFirstTime = true;
    AnalyticsType analyticsType = AnalyticsType::AppService;
    bool sendAdPaidEvents = true;  // the ad service's switch for paid-impression reports
    std::vector<std::string> sentEvents;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Writes events to `log` from now on and uploads them with `uploader` (either may be null).
    void Attach(std::shared_ptr<sdk::EventLog> log, std::shared_ptr<sdk::EventUploader> uploader);
    sdk::EventLog* eventLog() const { return log_.get(); }
    sdk::EventUploader* uploader() const { return uploader_.get(); }

    void CustomEvent(const std::string& text);
    void AdAnalysis(const std::string& adType);
    void GameVersion();
    void DeviceSettings(const std::string& analysis);
    void checkGraphicMemory(const std::string& deviceModel, const std::string& deviceGraphicsMemory);
    void PaidAdAnalytics(const std::string& adString, const std::string& adapterClassName, const AdValue& value);
    void miniEvents(const std::string& eventType);
    void AdStates(const std::string& adType);
    void CrossPromoAds(const std::string& adType, const std::string& status);
    void LevelStartAnalysis(const std::string& level);
    void LevelCompleteAnalysis(const std::string& level);
    void LevelWinAnalysis(const std::string& level);
    void LevelLoseAnalysis(const std::string& level);
    static std::string getAdValue(const std::string& kind);
    static void setAdValue(const std::string& kind, const std::string& value);
    // Hooks of the remote configuration and the device check: nothing is sent.
    void sendRemoteConfigAnalytics(const std::string&) {}
    void sendRemoteConfigDeviceAnalytics(const std::string&) {}

    // The two services: the app service (named parameters) and the engine service (a map).
    void AppEvent(const std::string& name, const std::vector<AnalyticsParam>& params = {});
    void EngineEvent(const std::string& name, const std::vector<AnalyticsParam>& values);

private:
    void Write(const char* service, const std::string& name, const std::vector<AnalyticsParam>& params);
    // The configurable reports: by `analyticsType`.
    void ByType(const std::string& appName, const std::vector<AnalyticsParam>& appParams,
                const std::string& engineName, const std::vector<AnalyticsParam>& engineValues);
    void Level(const char* appParam, const char* engineName, const std::string& level);

    std::shared_ptr<sdk::EventLog> log_;
    std::shared_ptr<sdk::EventUploader> uploader_;
    std::string runId_;
    long long seq_ = 0;
};
