// The house ad network: the game's own promotions (the studio's other games and the
// shop's offers) served as full-screen, rewarded and banner ads. Each unit fills,
// waits and fails as its settings say, from one seeded random source, so a run repeats
// exactly. Loads finish on the game's real-time clock (virtual when headless), checked
// once a frame on the main thread; every callback is then made on the network's own
// worker thread, as services/AdNetwork.h lets any network do, and that thread is waited
// for before the frame goes on, so the ad service's main-thread queue sees them in the same frame
// every run.
#pragma once

#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "content/Ads.h"
#include "services/AdNetwork.h"
#include "services/AdUnitOverrides.h"

namespace ads {

struct UnitSettings {
    double fill = 1;
    double latencySeconds = 0;
    int failCode = content::kAdErrorNoFill;
    double showSeconds = 5;
    long long revenueMicros = 0;
    std::string currency = "USD";
};

class HouseAdNetwork : public AdNetwork {
public:
    explicit HouseAdNetwork(const NetworkOverrides& overrides = {}, unsigned seed = content::kAdNetworkSeed);
    ~HouseAdNetwork() override;

    void Initialize(bool personalised, std::function<void(std::map<std::string, int>)> done) override;
    void Load(AdType kind, const std::string& unit, LoadDone done) override;
    std::shared_ptr<BannerView> CreateBanner(const std::string& unit, float widthDp, float heightDp,
                                             BannerPosition position) override;
    void Update() override;
    bool IsLocal() const override { return true; }

    const UnitSettings& settings(AdType kind) const;
    UnitSettings& settings(AdType kind);
    bool personalised() const { return personalised_; }
    // Runs `work` on the worker and waits for it (and all before it) to finish.
    void OnWorker(std::function<void()> work);
    // The next card to show: the promoted games and the offers in turn.
    AdCard NextCard();
    // Whether the next load of this unit fills (draws from the seeded source).
    bool DrawFill(const UnitSettings& s);

private:
    struct PendingLoad {
        double due;
        std::function<void()> finish;  // main thread: builds the result and hands it to the worker
    };
    void WorkerLoop();
    void Later(double delaySeconds, std::function<void()> finish);

    std::array<UnitSettings, 5> units_;
    UnitSettings banner_, native_;
    std::mt19937 random_;
    std::vector<AdCard> cards_;
    std::size_t nextCard_ = 0;
    bool personalised_ = true;
    std::vector<PendingLoad> pending_;

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false, stop_ = false;
    std::thread worker_;

    friend class HouseBanner;
};

}  // namespace ads
