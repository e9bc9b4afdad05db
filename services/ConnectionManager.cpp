/*
 * Finds out whether the internet works by asking several addresses at once. CheckConnection sends
 * the requests, OnAnswer queues each answer, and Update hands it to Finish after settleSeconds.
 * The first good answer settles the check; a failure is reported only when the last address has
 * failed. A check number, raised at each start, makes answers to an earlier check count for
 * nothing. The verdict goes to the shared AdConstants flags and to the callback.
 */
#include "services/ConnectionManager.h"

#include <algorithm>

#include "content/Services.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "services/AdConstants.h"
#include "services/MainThreadDispatcher.h"

ConnectionManager* ConnectionManager::instance = nullptr;

namespace {
std::vector<std::string>& Addresses() {
    static std::vector<std::string> list = content::DefaultServiceAddresses().probeAddresses;
    return list;
}
}  // namespace

// Takes effect at the next CheckConnection, since a running check works on its own copy of the
// list.
void ConnectionManager::SetAddresses(std::vector<std::string> list) { Addresses() = std::move(list); }
const std::vector<std::string>& ConnectionManager::addresses() { return Addresses(); }

ConnectionManager::ConnectionManager()
    : requestTimeoutSeconds(content::kProbeTimeoutSeconds), settleSeconds(content::kProbeSettleSeconds) {}

ConnectionManager& ConnectionManager::Get() {
    if (instance) return *instance;
    engine::Runtime& rt = engine::Runtime::Current();
    engine::GameObject* go = rt.CreateObject("ConnectionManager");
    rt.DontDestroyOnLoad(go);
    instance = go->AddComponent<ConnectionManager>();
    return *instance;
}

void ConnectionManager::Awake() {
    if (!instance) instance = this;
}

void ConnectionManager::OnDestroy() {
    // Only the registered component clears the pointer, so destroying a duplicate leaves the real
    // one in place.
    if (instance == this) instance = nullptr;
}

void ConnectionManager::CheckConnection(Callback callback) {
    isInternetAvailable = false;
    const std::vector<std::string> list = addresses();
    MainThreadDispatcher& dispatcher = MainThreadDispatcher::Get();
    // Counts the addresses that have not failed yet.
    availableServers = static_cast<int>(list.size());
    ++probe_;
    settling_.clear();
    if (list.empty()) return;  // nothing to ask: no verdict, no callback
    callback_ = std::move(callback);
    probing_ = true;
    for (const std::string& address : list) {
        AdConstants::isInternetBeingChecked = true;
        engine::Debug::Log("=============== Checking Internet at " + address + " ===============");
        sdk::HttpRequest request;
        request.url = address;
        request.timeoutSeconds = requestTimeoutSeconds;
        request.maxBodyBytes = 4u << 20;
        // An answer can arrive after this component is gone; the weak token then fails to lock and
        // `this` is not touched.
        std::weak_ptr<int> alive = alive_;
        const int probe = probe_;
        dispatcher.http().Send(request, [this, alive, probe, address](const sdk::HttpResponse& r) {
            if (alive.lock()) OnAnswer(probe, address, r.ok());
        });
    }
}

void ConnectionManager::OnAnswer(int probe, const std::string& address, bool ok) {
    if (probe != probe_) return;
    settling_.push_back({engine::Time::realtimeSinceStartup() + settleSeconds, address, ok, probe});
}

void ConnectionManager::Update() {
    const double now = engine::Time::realtimeSinceStartup();
    // Due answers are copied out before any is finished, because a callback run by Finish may
    // start a new check, which clears settling_ and would break the loop above.
    std::vector<Settled> due;
    for (auto it = settling_.begin(); it != settling_.end();) {
        if (it->due <= now) {
            due.push_back(*it);
            it = settling_.erase(it);
        } else {
            ++it;
        }
    }
    for (const Settled& s : due) Finish(s);
}

void ConnectionManager::Finish(const Settled& s) {
    // Drops answers to an older check and those that come after the verdict.
    if (s.probe != probe_ || isInternetAvailable) return;
    if (s.ok) {
        isInternetAvailable = true;
        probing_ = false;
        AdConstants::isInternetBeingChecked = false;
        AdConstants::isInternetAvaialble = true;
        engine::Debug::Log("=============== Working Internet at " + s.address + " ===============");
        if (s.address.find("google") != std::string::npos)
            engine::Debug::Log("=============== GOOGLE IS WORKING ===============");
        else if (s.address.find("baidu") != std::string::npos)
            engine::Debug::Log("=============== BAIDU IS WORKING ===============");
        // Moved to a local before the call, so a callback that starts another check can store its
        // own.
        if (auto cb = std::move(callback_)) cb(static_cast<int>(ConnectionResult::Working));
        return;
    }
    engine::Debug::Log("=============== Failed Internet at " + s.address + " ===============");
    // With three addresses the count goes 3, 2, 1 without a verdict; the third failure brings it
    // to 0 and reports.
    if (--availableServers > 0) return;
    isInternetAvailable = true;  // the probe is over
    probing_ = false;
    AdConstants::isInternetAvaialble = false;
    AdConstants::isInternetBeingChecked = false;
    if (auto cb = std::move(callback_)) cb(static_cast<int>(ConnectionResult::CannotReachWebsite));
}

namespace QeltInternetAvailability {

void Network::IsAvailable(std::function<void(int)> callback) {
    // A check still running is answered with 1 at once, like a known connection, so no second
    // check replaces the first one's callback.
    if (AdConstants::isInternetBeingChecked || AdConstants::isInternetAvaialble) {
        if (callback) callback(1);
        return;
    }
    ConnectionManager::Get().CheckConnection(std::move(callback));
}

}  // namespace QeltInternetAvailability
