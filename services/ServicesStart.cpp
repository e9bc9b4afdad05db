/*
 * Wires the services together once for a run, on one object that outlives scene changes. Analytics
 * is built first and given its log and optional uploader, because the ad controller is then
 * pointed at it. The offline flag empties the probe list, skips the uploader and blanks the remote
 * configuration's address, while the event log and the ad network are set up either way.
 */
#include "services/ServicesStart.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "sdk/EventLog.h"
#include "services/AdController.h"
#include "services/ConnectionManager.h"
#include "services/CrossPromoManager.h"
#include "services/HouseAdNetwork.h"
#include "services/MainThreadDispatcher.h"
#include "services/QeltAnalysisManager.h"
#include "services/QeltSessionTimeManager.h"

namespace services {

AdController& Start(engine::Runtime& rt, const content::ServiceAddresses& addresses,
                    const std::filesystem::path& dataDir, bool offline, const ads::NetworkOverrides& adNetwork) {
    // Set even when offline, with an empty list, so that the probe's defaults do not stay in
    // force.
    ConnectionManager::SetAddresses(offline ? std::vector<std::string>{} : addresses.probeAddresses);
    engine::GameObject* go = rt.CreateObject("AdController");
    rt.DontDestroyOnLoad(go);
    auto* analytics = go->AddComponent<QeltAnalysisManager>();
    auto log = std::make_shared<sdk::EventLog>(dataDir / "analytics", content::kEventFileMaxBytes,
                                               content::kEventFilesKept);
    // Stays null when offline or without a collector; events are then still written to disk.
    std::shared_ptr<sdk::EventUploader> uploader;
    if (!offline && !addresses.analyticsCollector.empty()) {
        sdk::EventUploader::Settings s;
        s.collector = addresses.analyticsCollector;
        s.batchEvents = content::kUploadBatchEvents;
        s.retrySeconds = content::kUploadRetrySeconds;
        s.retryMaxSeconds = content::kUploadRetryMaxSeconds;
        s.timeoutSeconds = content::kUploadTimeoutSeconds;
        // Reads the folder that the log writes to. Get() makes the dispatcher object here if
        // nothing has used it yet.
        uploader = std::make_shared<sdk::EventUploader>(dataDir / "analytics", MainThreadDispatcher::Get().http(), s);
    }
    analytics->Attach(log, uploader);
    go->AddComponent<CrossPromoManager>();
    go->AddComponent<QeltSessionTimeManager>();
    auto* ads = go->AddComponent<AdController>();
    // No seed is passed, so the network draws from its default one and its fills repeat from run
    // to run.
    ads->SetNetwork(std::make_unique<ads::HouseAdNetwork>(adNetwork));
    ads->fbhandler = analytics;
    ads->remoteConfigAddress = offline ? std::string() : addresses.remoteConfigAddress;
    ads->cacheFile = dataDir / "remote-config.json";
    engine::Debug::Log("Services: " + std::to_string(ConnectionManager::addresses().size()) + " probe addresses, " +
                       (ads->remoteConfigAddress.empty() ? "no remote configuration" : "remote configuration at " + ads->remoteConfigAddress) +
                       ", " + (uploader ? "events uploaded to " + addresses.analyticsCollector : "events kept on disk only"));
    return *ads;
}

}  // namespace services
