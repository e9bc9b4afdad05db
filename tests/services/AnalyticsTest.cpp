// Analytics: every event lands in the day's file with its parameters, files rotate at
// their cap, a killed game loses nothing already written, and the uploader delivers every
// event exactly once through a collector that is down for a while.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "LocalServer.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Store.h"
#include "sdk/EventLog.h"
#include "services/MainThreadDispatcher.h"
#include "services/QeltAnalysisManager.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Lists the files through a second EventLog on the same folder and relies on its order, so that
// front() and back() of the result mean the oldest and the newest event. json::parse throws on a
// half-written line, so a torn record fails the calling test instead of being skipped.
std::vector<json> ReadEvents(const fs::path& folder) {
    std::vector<json> events;
    for (const fs::path& f : sdk::EventLog(folder, 1u << 20, 100).Files()) {
        std::ifstream in(f);
        std::string line;
        while (std::getline(in, line)) events.push_back(json::parse(line));
    }
    return events;
}

}  // namespace

// The component pointer is owned by the runtime's object and dangles once rt is reset. The log is
// shared with the component, so a test can attach it again together with an uploader.
class Analytics : public ::testing::Test {
protected:
    // The folder is emptied before the log opens on it, and the day is pinned first so that the
    // file name is known in advance. The null uploader keeps events on disk only; the upload test
    // attaches a real one.
    void SetUp() override {
        fs::remove_all(dir);
        sdk::EventLog::SetDayForTests("2026-01-02");
        engine::SavedState::SetStore(store.get());
        analytics = rt->CreateObject("Analytics")->AddComponent<QeltAnalysisManager>();
        log = std::make_shared<sdk::EventLog>(dir, 1u << 20, 14);
        analytics->Attach(log, nullptr);
    }
    // The runtime goes first, while the store its components may use is still installed. The
    // global store pointer is then cleared before the fixture's own store is destroyed, so it
    // never dangles.
    void TearDown() override {
        rt.reset();
        engine::SavedState::SetStore(nullptr);
        sdk::EventLog::SetDayForTests("");
        fs::remove_all(dir);
    }
    // Rereads the whole folder on each call. At least one event must have been written, since
    // back() on an empty vector is undefined.
    json Last() { return ReadEvents(dir).back(); }

    // The process id keeps test processes that run at the same time out of each other's folders.
    fs::path dir = fs::temp_directory_path() / ("analytics-test-" + std::to_string(::getpid()));
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::InMemory();
    std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>();
    QeltAnalysisManager* analytics = nullptr;
    std::shared_ptr<sdk::EventLog> log;
    engine::LogCapture lines;
};

TEST_F(Analytics, EveryOperationWritesItsEventWithItsParameters) {
    using T = QeltAnalysisManager::AnalyticsType;
    const std::string v = engine::Application::version();
    // The expected service does not always follow the type: AdStates and CrossPromoAds are called
    // with AppService set and still expect "engine". The parameter key can depend on the type too:
    // DeviceSettings uses "Device_Type" for the app service and "Type" for the engine one.
    const struct {
        T type;
        std::function<void()> call;
        std::string service, name;
        json params;
    } cases[] = {
        {T::AppService, [&] { analytics->CustomEvent("Day Ended =3"); }, "app", "Day Ended =3", json::object()},
        {T::AppService, [&] { analytics->DeviceSettings("NONE"); }, "app", "Device_Settings", {{"Device_Type", "NONE"}}},
        {T::EngineService, [&] { analytics->DeviceSettings("NONE"); }, "engine", "Device_Settings", {{"Type", "NONE"}}},
        {T::AppService, [&] { analytics->checkGraphicMemory("X1", "512"); }, "app", "Graphic_Memory",
         {{"Device_Info_Memory", "X1_512"}}},
        {T::EngineService, [&] { analytics->miniEvents("tap"); }, "engine", "Mini_Events", {{"Events", "tap"}}},
        {T::AppService, [&] { analytics->AdStates("SHOWN"); }, "engine", "Ads_States", {{v, "SHOWN"}}},
        {T::AppService, [&] { analytics->CrossPromoAds("CP", "OPEN"); }, "engine", "CrossPromotions", {{v, "CP_OPEN"}}},
        {T::AppService, [&] { analytics->LevelStartAnalysis("4"); }, "app", "Levels", {{"Started", "4"}}},
        {T::EngineService, [&] { analytics->LevelLoseAnalysis("4"); }, "engine", "level_Lose", {{"level_index", "4"}}},
    };
    // The type is set before each call because the component reads it when the event is made.
    // Last() then picks up just that call's event.
    for (const auto& c : cases) {
        analytics->analyticsType = c.type;
        c.call();
        const json e = Last();
        EXPECT_EQ(e["service"], c.service) << c.name;
        EXPECT_EQ(e["name"], c.name);
        EXPECT_EQ(e["params"], c.params) << c.name;
        EXPECT_TRUE(e["id"].is_string() && e["time"].is_number());
    }
    // The numbering within a day starts at 000, and these few events stay far below the 1 MiB cap,
    // so the first file holds them.
    EXPECT_TRUE(fs::exists(dir / "events-2026-01-02-000.jsonl"));
}

// The call made under NONE must neither write an event nor use up the version report: the later
// AppService call still produces both entries.
TEST_F(Analytics, FirstAdReportIsFollowedByTheGameVersionOnlyOnceAndNoneLogsInstead) {
    analytics->analyticsType = QeltAnalysisManager::AnalyticsType::NONE;
    analytics->AdAnalysis("INTERSTITIAL");
    analytics->analyticsType = QeltAnalysisManager::AnalyticsType::AppService;
    analytics->AdAnalysis("REWARDED");
    EXPECT_TRUE(lines.Contains("No analytics sent"));
    // Comparing the whole list also fixes the order: the version entry comes before the ad entry
    // it accompanies.
    EXPECT_EQ(analytics->sentEvents, (std::vector<std::string>{"Game_Version", "Ads_Analysis"}));
    EXPECT_EQ(ReadEvents(dir).front()["params"]["Version"], "V_" + engine::Application::version());
}

TEST_F(Analytics, PaidImpressionsAddUpPerKindUntilACent) {
    const AdValue small{4000, "USD", "ESTIMATED"};
    analytics->PaidAdAnalytics("INTERSTITIAL", "HouseAdapter", small);
    analytics->PaidAdAnalytics("INTERSTITIAL", "HouseAdapter", small);
    EXPECT_EQ(QeltAnalysisManager::getAdValue("INTERSTITIAL"), "0.008");
    analytics->PaidAdAnalytics("REWARDED", "HouseAdapter", {20000, "USD", "PRECISE"});
    EXPECT_EQ(QeltAnalysisManager::getAdValue("REWARDED"), "0");
    analytics->PaidAdAnalytics("INTERSTITIAL", "HouseAdapter", small);
    EXPECT_EQ(QeltAnalysisManager::getAdValue("INTERSTITIAL"), "0");
    const std::vector<json> events = ReadEvents(dir);
    // Four impressions give two events. The rewarded one comes first because the interstitial sum
    // passes the limit only with the last call.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_NEAR(events[0]["params"]["value"].get<double>(), 0.02, 1e-6);
    EXPECT_NEAR(events[1]["params"]["value"].get<double>(), 0.012, 1e-6);
    EXPECT_EQ(events[1]["params"]["network"], "HouseAdapter");
    EXPECT_EQ(events[1]["params"]["currency"], "USD");

    // 0.05 would pass the limit at once, so only the switch can explain the silence. The saved key
    // is "tROAS" plus the kind, and its absence shows that nothing was summed either. The captured
    // lines are cleared first so that earlier calls do not count.
    analytics->sendAdPaidEvents = false;
    lines.Clear();
    analytics->PaidAdAnalytics("BANNER", "HouseAdapter", {50000, "USD", ""});
    EXPECT_TRUE(lines.Lines().empty());
    EXPECT_FALSE(engine::SavedState::HasKey("tROASBANNER"));
}

// Each 40-character record takes 41 bytes with its newline. Two fit under the cap of 100 (82
// bytes) and a third would not (123), so 20 records fill ten files, 000 to 009, of which the
// newest three remain.
TEST(EventLogFiles, RotateAtTheCapAndKeepTheNewest) {
    const fs::path dir = fs::temp_directory_path() / ("event-rotation-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    sdk::EventLog::SetDayForTests("2026-03-04");
    {
        sdk::EventLog log(dir, 100, 3);
        for (int i = 0; i < 20; ++i) ASSERT_TRUE(log.Append(std::string(40, 'a' + i % 26)));
        const auto files = log.Files();
        ASSERT_EQ(files.size(), 3u);
        EXPECT_EQ(files.back().filename(), "events-2026-03-04-009.jsonl");
        for (const fs::path& f : files) EXPECT_LE(fs::file_size(f), 100u);
    }
    sdk::EventLog::SetDayForTests("");
    fs::remove_all(dir);
}

// The child writes and the parent reads after its death, so the records must have left the child's
// memory by the time Append returned.
TEST(EventLogFiles, AKilledGameLosesNothingWritten) {
    const fs::path dir = fs::temp_directory_path() / ("event-kill-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sdk::EventLog log(dir, 1u << 20, 3);
        for (int i = 0; i < 100; ++i) log.Append("{\"n\":" + std::to_string(i) + "}");
        ::kill(::getpid(), SIGKILL);  // no destructor, no flush: the kernel has the lines
        // Reached only if the kill did not take effect; it stops the child from running on into
        // the parent's half of the test.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Proves the child died by a signal. A normal exit would make the count below say nothing
    // about a kill.
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::vector<json> events = ReadEvents(dir);
    ASSERT_EQ(events.size(), 100u);
    EXPECT_EQ(events.back()["n"], 99);
    fs::remove_all(dir);
}

TEST_F(Analytics, TenThousandEventsThroughACollectorDownThenUpArriveExactlyOnce) {
    LocalServer server;
    server.SetDown(true);
    // Short retry waits let three failed attempts fit into the 10 wall seconds PumpUntil allows by
    // default.
    sdk::EventUploader::Settings s;
    s.collector = server.Url("/collect");
    s.retrySeconds = 0.5;
    s.retryMaxSeconds = 2;
    auto uploader = std::make_shared<sdk::EventUploader>(dir, MainThreadDispatcher::Get().http(), s);
    analytics->Attach(log, uploader);
    for (int i = 0; i < 10000; ++i) analytics->CustomEvent("Customers Served =" + std::to_string(i));
    // Several failures are awaited, not one, so that events are shown to survive repeated
    // refusals. The down server answers 503 and stores nothing, hence the empty Posted() and all
    // 10000 still pending.
    ASSERT_TRUE(PumpUntil(*rt, [&] { return uploader->failures() >= 3; }));
    EXPECT_TRUE(server.Posted().empty());
    EXPECT_EQ(uploader->Pending(), 10000u);
    server.SetDown(false);
    ASSERT_TRUE(PumpUntil(*rt, [&] { return uploader->uploaded() == 10000u; }, 30));
    // Each posted body is a JSON array holding a batch of events. The counter includes repeats and
    // the set does not, so both reaching 10000 rules out loss as well as double delivery.
    std::set<std::string> ids;
    std::size_t received = 0;
    for (const std::string& body : server.Posted())
        for (const json& e : json::parse(body)) {
            ids.insert(e["id"].get<std::string>());
            ++received;
        }
    EXPECT_EQ(received, 10000u);
    EXPECT_EQ(ids.size(), 10000u);
    EXPECT_EQ(uploader->Pending(), 0u);
    // A new run resumes from the saved cursor: nothing is sent twice.
    sdk::EventUploader again(dir, MainThreadDispatcher::Get().http(), s);
    EXPECT_EQ(again.Pending(), 0u);
}
