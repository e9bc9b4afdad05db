/*
 * Turns the game's reports into named events and appends them to a log. Reports reach Write
 * through AppEvent or EngineEvent, either directly or by way of ByType, which lets analyticsType
 * pick the service or silence them. Write is the single point where an event is recorded, numbered
 * and stored. Paid impressions take a longer path: small revenues are summed in saved state and
 * sent once they add up to enough. Awake must run before the first event, since it sets the run id
 * that each line carries.
 */
#include "services/QeltAnalysisManager.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/SavedKeys.h"
#include "engine/Application.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "engine/Time.h"
#include "sdk/EventLog.h"

QeltAnalysisManager* QeltAnalysisManager::Instance = nullptr;

namespace {

// The start time in microseconds, written in hex, tells one run's events from another's. Write
// adds the sequence number, so a run's first logged event ends in "-1" and the next in "-2".
std::string NewRunId() {
    using namespace std::chrono;
    const auto now = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    std::ostringstream id;
    id << std::hex << now;
    return id.str();
}

double Seconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

void QeltAnalysisManager::Awake() {
    Instance = this;
    runId_ = NewRunId();
}

void QeltAnalysisManager::OnDestroy() {
    // Clears the pointer only if it still names this object, so destroying an older copy does not
    // unhook a newer one.
    if (Instance == this) Instance = nullptr;
}

void QeltAnalysisManager::Update() {
    if (uploader_) uploader_->Tick(engine::Time::realtimeSinceStartup());
}

void QeltAnalysisManager::Attach(std::shared_ptr<sdk::EventLog> log, std::shared_ptr<sdk::EventUploader> uploader) {
    log_ = std::move(log);
    uploader_ = std::move(uploader);
}

void QeltAnalysisManager::Write(const char* service, const std::string& name,
                                const std::vector<AnalyticsParam>& params) {
    // Recorded before the log is looked at, so a run with no log attached still shows which events
    // were raised.
    sentEvents.push_back(name);
    engine::Debug::Log("Analytics event: " + name);
    if (!log_) return;
    nlohmann::json p = nlohmann::json::object();
    // The parameters become keys of one JSON object, so two with the same name leave only the
    // later one.
    for (const AnalyticsParam& a : params) p[a.name] = a.isNumber ? nlohmann::json(a.number) : nlohmann::json(a.text);
    // Counted before the append, so an event that could not be written leaves a gap in the numbers
    // and its id is not used again.
    ++seq_;
    const nlohmann::json line = {{"id", runId_ + "-" + std::to_string(seq_)},
                                 {"time", Seconds()},
                                 {"service", service},
                                 {"name", name},
                                 {"params", p}};
    // An indent of -1 keeps the object on one line, which the log's format needs. The replace
    // handler swaps invalid UTF-8 for a substitute character; the default handler would throw out
    // of the caller's report.
    if (!log_->Append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)))
        engine::Debug::LogWarning("Analytics event not written: " + name);
}

void QeltAnalysisManager::AppEvent(const std::string& name, const std::vector<AnalyticsParam>& params) {
    Write("app", name, params);
}

void QeltAnalysisManager::EngineEvent(const std::string& name, const std::vector<AnalyticsParam>& values) {
    Write("engine", name, values);
}

void QeltAnalysisManager::ByType(const std::string& appName, const std::vector<AnalyticsParam>& appParams,
                                 const std::string& engineName, const std::vector<AnalyticsParam>& engineValues) {
    // Exactly one service gets the report, each with its own name and parameters. NONE leaves a
    // note in the console, while Other drops the report silently.
    switch (analyticsType) {
        case AnalyticsType::EngineService: EngineEvent(engineName, engineValues); break;
        case AnalyticsType::AppService: AppEvent(appName, appParams); break;
        case AnalyticsType::NONE: engine::Debug::Log("No analytics sent"); break;
        case AnalyticsType::Other: break;
    }
}

void QeltAnalysisManager::CustomEvent(const std::string& text) { AppEvent(text); }

void QeltAnalysisManager::AdAnalysis(const std::string& adType) {
    const std::string version = engine::Application::version();
    // The engine service gets the game version as the parameter's name and the ad type as its
    // value; the app service gets a fixed name.
    ByType("Ads_Analysis", {AnalyticsParam::Text("Ads", adType)}, "Ads_Analysis", {AnalyticsParam::Text(version, adType)});
    // GameVersion clears the flag, so the version goes out with the first ad report only. It calls
    // AppEvent directly and is therefore sent even when analyticsType has silenced the ad report
    // itself.
    if (isFirstTime) GameVersion();
}

void QeltAnalysisManager::GameVersion() {
    AppEvent("Game_Version", {AnalyticsParam::Text("Version", "V_" + engine::Application::version())});
    isFirstTime = false;
}

void QeltAnalysisManager::DeviceSettings(const std::string& analysis) {
    ByType("Device_Settings", {AnalyticsParam::Text("Device_Type", analysis)}, "Device_Settings",
           {AnalyticsParam::Text("Type", analysis)});
}

void QeltAnalysisManager::checkGraphicMemory(const std::string& deviceModel, const std::string& memory) {
    AppEvent("Graphic_Memory", {AnalyticsParam::Text("Device_Info_Memory", deviceModel + "_" + memory)});
}

// Adds the impression's revenue to the total saved for this adString and sends one event when the
// total reaches 0.01. With three impressions of 4000 micros, the first two save 0.004 and 0.008;
// the third makes 0.012, which is sent, and the saved total goes back to 0.
void QeltAnalysisManager::PaidAdAnalytics(const std::string& adString, const std::string& adapterClassName,
                                          const AdValue& value) {
    if (!sendAdPaidEvents) return;
    if (analyticsType == AnalyticsType::NONE) {
        engine::Debug::Log("No analytics sent");
        return;
    }
    // Leaves before the saved total is touched, so impressions shown under another service are not
    // added to it.
    if (analyticsType != AnalyticsType::AppService) return;
    const double revenue = static_cast<double>(static_cast<float>(value.valueMicros) / 1000000.f);
    engine::Debug::Log("currentImpressionRevenue    " + engine::Format::General(static_cast<float>(revenue)));
    const std::string saved = getAdValue(adString);
    char* end = nullptr;
    double pending = std::strtod(saved.c_str(), &end);
    // The end pointer has not moved when the text holds no number, as with "abc". "inf" and "nan"
    // do parse, so they need the finite check, or the total could never recover.
    if (end == saved.c_str() || !std::isfinite(pending)) pending = 0;  // a saved total that does not read
    engine::Debug::Log("previousTroasCache    " + engine::Format::General(static_cast<float>(pending)));
    const double total = pending + revenue;
    engine::Debug::Log("currentTroasCache    " + engine::Format::General(static_cast<float>(total)));
    if (total < 0.01) {
        setAdValue(adString, engine::Format::General(static_cast<float>(total)));
        return;
    }
    AppEvent("paid_ad_impressions_new",
             {AnalyticsParam::Number("value", total), AnalyticsParam::Text("currency", value.currencyCode),
              AnalyticsParam::Text("precision", value.precision), AnalyticsParam::Text("network", adapterClassName)});
    // The event carried the whole total, so nothing is left over for the next one.
    setAdValue(adString, "0");
}

void QeltAnalysisManager::miniEvents(const std::string& eventType) {
    ByType("Mini_Events", {AnalyticsParam::Text("Events", eventType)}, "Mini_Events",
           {AnalyticsParam::Text("Events", eventType)});
}

void QeltAnalysisManager::AdStates(const std::string& adType) {
    EngineEvent("Ads_States", {AnalyticsParam::Text(engine::Application::version(), adType)});
}

void QeltAnalysisManager::CrossPromoAds(const std::string& adType, const std::string& status) {
    EngineEvent("CrossPromotions", {AnalyticsParam::Text(engine::Application::version(), adType + "_" + status)});
}

// The app service gets one event, "Levels", with the outcome as the parameter's name; the engine
// service gets a separate event for each outcome, with the level under "level_index".
void QeltAnalysisManager::Level(const char* appParam, const char* engineName, const std::string& level) {
    ByType("Levels", {AnalyticsParam::Text(appParam, level)}, engineName, {AnalyticsParam::Text("level_index", level)});
}

void QeltAnalysisManager::LevelStartAnalysis(const std::string& level) { Level("Started", "level_start", level); }
void QeltAnalysisManager::LevelCompleteAnalysis(const std::string& level) { Level("Completed", "level_complete", level); }
void QeltAnalysisManager::LevelWinAnalysis(const std::string& level) { Level("Win", "level_Win", level); }
void QeltAnalysisManager::LevelLoseAnalysis(const std::string& level) { Level("Lose", "level_Lose", level); }

std::string QeltAnalysisManager::getAdValue(const std::string& kind) {
    return engine::SavedState::GetString(SavedKeys::RoasKey(kind), "0");
}

void QeltAnalysisManager::setAdValue(const std::string& kind, const std::string& value) {
    engine::SavedState::SetString(SavedKeys::RoasKey(kind), value);
}
