/*
 * Simulates an ad network with cards from content: loads wait out a set latency, fill by chance,
 * and report through callbacks on a separate thread. Both kinds of load queue a finish step
 * through Later, and Update, which must be called regularly, runs the steps that are due. Each
 * step draws the fill, takes a card if it filled, and hands the callbacks to OnWorker, which
 * blocks until the worker is idle. Ads and banners hold a plain reference to the network, so they
 * must not be used after it is gone.
 */
#include "services/HouseAdNetwork.h"

#include <algorithm>

#include "engine/Time.h"
#include "services/AdController.h"

namespace ads {

namespace {

double Now() { return engine::Time::realtimeSinceStartup(); }

UnitSettings FromContent(const content::AdUnit& u) {
    return {u.fill, u.latencySeconds, u.failCode, u.showSeconds, u.revenueMicros, u.currency};
}

// An unset field keeps its present value. Ranges are forced here, so a fill of 1.4 becomes 1 and a
// latency of -2 becomes 0.
void Apply(const UnitOverride& o, UnitSettings& s) {
    if (o.fill) s.fill = std::clamp(*o.fill, 0.0, 1.0);
    if (o.latencySeconds) s.latencySeconds = std::max(0.0, *o.latencySeconds);
    if (o.failCode) s.failCode = *o.failCode;
}

std::string ErrorText(int code) {
    switch (code) {
        case content::kAdErrorInternal: return "Code 0: Internal error.";
        case content::kAdErrorInvalidRequest: return "Code 1: Invalid request.";
        case content::kAdErrorNetwork: return "Code 2: Network error.";
        case content::kAdErrorNoFill: return "Code 3: No fill.";
    }
    return "Code " + std::to_string(code) + ": Ad failed to load.";
}

AdValue Paid(const UnitSettings& s) { return {s.revenueMicros, s.currency, "ESTIMATED"}; }

// A full-screen house ad: plays its card, closable once its time has run (real time).
class HouseAd : public FullScreenAdObject, public std::enable_shared_from_this<HouseAd> {
public:
    // The settings are copied, so a later change to the network's settings does not alter an ad
    // already loaded.
    HouseAd(HouseAdNetwork& net, AdType kind, AdCard card)
        : net_(net), kind_(kind), card_(std::move(card)), settings_(net.settings(kind)) {}

    bool CanShowAd() const override { return !shown_ && !destroyed_; }
    std::string ResponseInfo() const override {
        return std::string("house:") + ToString(kind_) + ":" + card_.storeId;
    }
    AdCard Creative() const override { return card_; }
    double SecondsUntilClosable() const override {
        if (!playing_) return 0;
        return std::max(0.0, settings_.showSeconds - (Now() - openedAt_));
    }
    void Show() override {
        // The job shares ownership, so a callback that drops the owner's reference cannot free the
        // ad while it runs. The ad must be held by a shared_ptr, or shared_from_this throws.
        auto self = shared_from_this();
        if (!CanShowAd()) {
            net_.OnWorker([self] {
                if (self->callbacks.failedToOpen) self->callbacks.failedToOpen("The ad was already shown or destroyed.");
            });
            return;
        }
        shown_ = playing_ = true;
        openedAt_ = Now();
        const AdValue value = Paid(settings_);
        net_.OnWorker([self, value] {
            if (self->callbacks.opened) self->callbacks.opened();
            if (self->callbacks.impression) self->callbacks.impression();
            if (self->callbacks.paid) self->callbacks.paid(value);
        });
    }
    void Close() override {
        // A close before the time has run is ignored without a callback, so the caller has to try
        // again later.
        if (!playing_ || SecondsUntilClosable() > 0) return;
        playing_ = false;
        const bool rewarded = kind_ == AdType::REWARDED || kind_ == AdType::REWARDED_INTERSTITIAL;
        auto self = shared_from_this();
        net_.OnWorker([self, rewarded] {
            // The reward comes before the closed event, so a closed handler can already tell
            // whether it was earned.
            if (rewarded && self->callbacks.earnedReward) self->callbacks.earnedReward({10, "Reward"});
            if (self->callbacks.closed) self->callbacks.closed();
        });
    }
    void Click() override {
        if (!playing_) return;
        auto self = shared_from_this();
        net_.OnWorker([self] {
            if (self->callbacks.clicked) self->callbacks.clicked();
        });
    }
    void Destroy() override { destroyed_ = true; }

private:
    HouseAdNetwork& net_;
    AdType kind_;
    AdCard card_;
    UnitSettings settings_;
    bool shown_ = false, playing_ = false, destroyed_ = false;
    double openedAt_ = 0;
};

}  // namespace

class HouseBanner : public BannerView, public std::enable_shared_from_this<HouseBanner> {
public:
    HouseBanner(HouseAdNetwork& net, const UnitSettings& s, float w, float h) : net_(net), settings_(s), w_(w), h_(h) {}
    void Load() override {
        if (destroyed_) return;
        // A weak pointer, so a waiting load does not keep a dropped banner alive; destroyed_ is
        // tested again because Destroy may come during the wait.
        std::weak_ptr<HouseBanner> weak = shared_from_this();
        net_.Later(settings_.latencySeconds, [weak] {
            auto self = weak.lock();
            if (!self || self->destroyed_) return;
            const bool fills = self->net_.DrawFill(self->settings_);
            if (fills) {
                self->loaded_ = true;
                self->card_ = self->net_.NextCard();
            }
            const std::string error = ErrorText(self->settings_.failCode);
            const AdValue value = Paid(self->settings_);
            self->net_.OnWorker([self, fills, error, value] {
                if (!fills) {
                    if (self->callbacks.loadFailed) self->callbacks.loadFailed(error);
                    return;
                }
                if (self->callbacks.loaded) self->callbacks.loaded();
                if (self->callbacks.impression) self->callbacks.impression();
                if (self->callbacks.paid) self->callbacks.paid(value);
            });
        });
    }
    void Show() override {}
    void Hide() override {}
    void Destroy() override { destroyed_ = true; }
    // Converts density-independent units on the 160 dpi base: a width of 320 on a 320 dpi screen
    // gives 640 pixels. Zero until the banner has loaded.
    float WidthPixels() const override { return loaded_ ? w_ * content::kScreenDpi / 160.f : 0; }
    float HeightPixels() const override { return loaded_ ? h_ * content::kScreenDpi / 160.f : 0; }
    std::string ResponseInfo() const override { return "house:banner:" + card_.storeId; }
    AdCard Creative() const override { return card_; }
    void Click() override {
        if (!loaded_) return;
        auto self = shared_from_this();
        net_.OnWorker([self] {
            if (self->callbacks.clicked) self->callbacks.clicked();
        });
    }

private:
    HouseAdNetwork& net_;
    UnitSettings settings_;
    float w_, h_;
    bool loaded_ = false, destroyed_ = false;
    AdCard card_;
};

HouseAdNetwork::HouseAdNetwork(const NetworkOverrides& overrides, unsigned seed) : random_(seed) {
    // One index serves the units, the content table and the overrides, so all must follow the
    // order of AdType. The per-kind override is applied last and wins: a general fill of 0 with a
    // rewarded fill of 1 leaves rewarded ads filling.
    for (std::size_t i = 0; i < units_.size(); ++i) {
        units_[i] = FromContent(content::kFullScreenUnits[i]);
        Apply(overrides.all, units_[i]);
        Apply(overrides.byKind[i], units_[i]);
    }
    banner_ = FromContent(content::kBannerUnit);
    native_ = FromContent(content::kNativeBannerUnit);
    Apply(overrides.all, banner_);
    Apply(overrides.all, native_);
    for (const auto& c : content::CrossPromoCards()) cards_.push_back({c.title, c.description, c.storeId, c.iconColour});
    for (const auto& c : content::HouseOffers()) cards_.push_back({c.title, c.description, c.storeId, c.iconColour});
    worker_ = std::thread([this] { WorkerLoop(); });
}

// Queued jobs still run before the join returns, while loads waiting in pending_ are dropped.
// stop_ is set under the lock so the worker cannot miss it between its test and its wait.
HouseAdNetwork::~HouseAdNetwork() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void HouseAdNetwork::WorkerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping, nothing left
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        // The lock is released while callbacks run; busy_ tells OnWorker that an empty queue does
        // not yet mean finished.
        lock.unlock();
        job();
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
}

// Gives callbacks another thread while the caller stands still until they end. It must not be
// called from a job, as the worker would wait for its own busy_ to clear; Show, Close and Click
// are therefore not to be called directly inside an ad callback.
void HouseAdNetwork::OnWorker(std::function<void()> work) {
    std::unique_lock lock(mutex_);
    jobs_.push_back(std::move(work));
    wake_.notify_one();
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

const UnitSettings& HouseAdNetwork::settings(AdType kind) const { return units_[static_cast<std::size_t>(kind)]; }
UnitSettings& HouseAdNetwork::settings(AdType kind) { return units_[static_cast<std::size_t>(kind)]; }

// Full-screen ads and banners share one turn. The list must hold at least one card, since a
// remainder by zero is undefined.
AdCard HouseAdNetwork::NextCard() {
    AdCard c = cards_[nextCard_ % cards_.size()];
    ++nextCard_;
    return c;
}

bool HouseAdNetwork::DrawFill(const UnitSettings& s) {
    std::uniform_real_distribution<double> d(0.0, 1.0);
    // Rolled even when the fill is certain, so a draw advances the seeded sequence whatever the
    // settings. A fill of 0 never passes, as the roll is at least 0.
    const double roll = d(random_);
    return s.fill >= 1.0 || roll < s.fill;
}

void HouseAdNetwork::Later(double delaySeconds, std::function<void()> finish) {
    pending_.push_back({Now() + delaySeconds, std::move(finish)});
}

void HouseAdNetwork::Initialize(bool personalised, std::function<void(std::map<std::string, int>)> done) {
    personalised_ = personalised;
    OnWorker([done] {
        if (done) done({{"HouseAds", 1}});
    });
}

// The latency is read at the request, the fill and fail code when the load comes due, so a change
// of settings in between affects the outcome. The unit id plays no part.
void HouseAdNetwork::Load(AdType kind, const std::string&, LoadDone done) {
    Later(settings(kind).latencySeconds, [this, kind, done] {
        const UnitSettings& s = settings(kind);
        std::shared_ptr<FullScreenAdObject> ad;
        if (DrawFill(s)) ad = std::make_shared<HouseAd>(*this, kind, NextCard());
        const std::string error = ErrorText(s.failCode);
        OnWorker([ad, error, done] {
            if (ad) done(ad, std::nullopt);
            else done(nullptr, error);
        });
    });
}

std::shared_ptr<BannerView> HouseAdNetwork::CreateBanner(const std::string& unit, float widthDp, float heightDp,
                                                         BannerPosition) {
    const UnitSettings& s = unit == content::kNativeBannerUnit.id ? native_ : banner_;
    return std::make_shared<HouseBanner>(*this, s, widthDp, heightDp);
}

void HouseAdNetwork::Update() {
    const double now = Now();
    // Due loads finish in the order they were asked for.
    std::vector<PendingLoad> due;
    auto split = std::stable_partition(pending_.begin(), pending_.end(), [now](const PendingLoad& p) { return p.due > now; });
    std::move(split, pending_.end(), std::back_inserter(due));
    pending_.erase(split, pending_.end());
    // Run from a separate list because a callback may start a new load, which adds to pending_ and
    // waits for a later Update even with no latency. With due times of 5, 3 and 9 at time 6, the
    // first two finish in that order and 9 stays.
    for (auto& p : due) p.finish();
}

}  // namespace ads
