// The ad network as the ad service talks to it: initialise with consent, load a
// full-screen ad of a kind from a unit, show it, and banner views. Every callback may
// arrive on a thread of the network's own; the ad service moves each one to the main
// thread before it touches the game.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "services/AdDisplay.h"
#include "services/QeltAnalysisManager.h"

enum class AdType;

namespace ads {

struct Reward {
    double amount = 0;
    std::string type;
};

// The callbacks of one ad; set by the ad service before the ad is shown or loaded.
struct AdCallbacks {
    std::function<void(const AdValue&)> paid;
    std::function<void()> impression, clicked, opened, closed;
    std::function<void(const std::string&)> failedToOpen;
    std::function<void(const Reward&)> earnedReward;  // the rewarded kinds only
};

// A loaded full-screen ad.
class FullScreenAdObject {
public:
    virtual ~FullScreenAdObject() = default;
    virtual bool CanShowAd() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
    virtual std::string ResponseInfo() const = 0;
    // What the ad shows, for the game to draw, and how long until it may be closed.
    virtual AdCard Creative() const { return {}; }
    virtual double SecondsUntilClosable() const { return 0; }
    // The player's close and tap on the ad.
    virtual void Close() {}
    virtual void Click() {}
    AdCallbacks callbacks;
};

// A load's outcome: an ad, or an error text (both empty is a fault of the network).
using LoadDone = std::function<void(std::shared_ptr<FullScreenAdObject>, std::optional<std::string> error)>;

struct BannerCallbacks {
    std::function<void()> loaded;
    std::function<void(const std::string&)> loadFailed;
    std::function<void(const AdValue&)> paid;
    std::function<void()> impression, clicked, opened, closed;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void Load() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    virtual float WidthPixels() const = 0;
    virtual float HeightPixels() const = 0;
    virtual std::string ResponseInfo() const = 0;
    virtual AdCard Creative() const { return {}; }
    virtual void Click() {}
    BannerCallbacks callbacks;
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    // Adapter name to state (0 not ready, 1 ready).
    virtual void Initialize(bool personalised, std::function<void(std::map<std::string, int>)> done) = 0;
    virtual void Load(AdType kind, const std::string& unit, LoadDone done) = 0;
    // Sizes in dp; a width of 0 is the full safe width.
    virtual std::shared_ptr<BannerView> CreateBanner(const std::string& unit, float widthDp, float heightDp,
                                                     BannerPosition position) = 0;
    // Main thread, once a frame: deadlines on the game's clock.
    virtual void Update() {}
    // True when the network is served from this device (no internet needed to fill).
    virtual bool IsLocal() const { return false; }
};

}  // namespace ads
