// The connectivity probe: a GET to every test address in parallel, each with a time-out
// and a short settle wait after it ends; the first answer reports the internet as
// working, and only when every address failed is it reported unreachable. One callback
// per probe, always on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"

enum class ConnectionResult { Working = 0, NetorkCardDisabled = 1, CannotReachWebsite = 2 };

class ConnectionManager : public engine::Behaviour {
public:
    using Callback = std::function<void(int)>;
    static ConnectionManager* instance;
    // The running one, made as the object "ConnectionManager" on first use.
    static ConnectionManager& Get();
    // The test addresses every probe uses (from content/, or the command line).
    static void SetAddresses(std::vector<std::string> addresses);
    static const std::vector<std::string>& addresses();

    bool isInternetAvailable = false;  // the current probe has a result
    int availableServers = 0;          // test addresses still outstanding
    double requestTimeoutSeconds;      // per address
    double settleSeconds;              // real-time wait after each request ends

    ConnectionManager();
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void CheckConnection(Callback callback);
    // A probe is running.
    bool checking() const { return probing_; }

private:
    struct Settled {
        double due;
        std::string address;
        bool ok;
        int probe;
    };
    void OnAnswer(int probe, const std::string& address, bool ok);
    void Finish(const Settled& s);

    Callback callback_;
    std::vector<Settled> settling_;
    int probe_ = 0;        // which probe answers belong to
    bool probing_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

namespace QeltInternetAvailability {
struct Network {
    // 1 at once while a probe runs or once the internet is known to work; otherwise a
    // probe that calls back once (0 working, 2 no test address answered).
    static void IsAvailable(std::function<void(int)> callback);
};
}  // namespace QeltInternetAvailability
