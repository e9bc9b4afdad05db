// The three banners: one view per kind, made and loaded on its first show, then shown
// and hidden; a framed placeholder stands where a banner will appear while it cannot.
#include "content/Ads.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "services/AdConstants.h"
#include "services/AdController.h"
#include "services/AdNetwork.h"
#include "services/QeltAnalysisManager.h"
#include "services/RemoteKeys.h"

namespace {

// One row holds the log and report texts of one banner kind. Both paid markers, {0} and {1}, must
// be present in a row: the paid callback passes the result of find straight to replace, which
// throws when the marker is absent.
struct BannerTexts {
    const char* request;
    const char* loaded;
    const char* failed;
    const char* paid;
    const char* paid2;
    const char* impression;
    const char* clicked;
    const char* opened;
    const char* closed;
    const char* analytics;  // the loaded and opened report
    const char* paidKind;   // the paid-impression report's kind
};

// Rows follow the numeric order of BannerAdTypes, because Index turns the kind into the row
// number. The banner callbacks keep references to these rows, which works because the array lives
// as long as the program.
constexpr BannerTexts kTexts[3] = {
    {"------ REQUESTING BANNER AD -------", "------ BANNER AD LOADED -------", "------ LOAD FAILED BANNER AD -------",
     "Banner view paid {0} {1}.", "------ PAID EVENT BannerAd -------", "Banner view recorded an impression.",
     "Banner view was clicked.", "------ SHOWING BANNER AD -------", "Banner view full screen content closed.", "BANNER",
     "BANNER"},
    {"------ REQUESTING ADAPTIVE BANNER AD -------", "------ ADAPTIVE BANNER AD LOADED -------",
     "------ LOAD FAILED ADAPTIVE BANNER AD -------", "Adaptive Banner view paid {0} {1}.",
     "------ PAID EVENT Adaptive BannerAd -------", "Adaptive Banner view recorded an impression.",
     "Adaptive Banner view was clicked.", "------ SHOWING ADAPTIVE BANNER AD -------",
     "Adaptive Banner view full screen content closed.", "ADAPTIVE_BANNER", "ADAPTIVE"},
    {"------ REQUESTING NATIVE BANNER AD -------", "------ NATIVE BANNER AD LOADED -------",
     "------ LOAD FAILED NATIVE BANNER AD -------", "Native Banner view paid {0} {1}.",
     "------ PAID EVENT NATIVE BANNER -------", "Native Banner view recorded an impression.",
     "Native Banner view was clicked.", "------ SHOWING NATIVE BANNER AD -------",
     "Native Banner view full screen content closed.", "NATIVE_BANNER", "NATIVE"},
};

std::size_t Index(BannerAdTypes t) { return static_cast<std::size_t>(t); }

// Read again on every request, and before the check for an existing view, so a flag turned off
// also stops a hidden banner from being shown again. It does not hide one already on screen.
bool Switch(BannerAdTypes t) {
    switch (t) {
        case BannerAdTypes::BANNER: return AdConstants::showBannerAd;
        case BannerAdTypes::ADAPTIVE: return AdConstants::showAdaptiveBannerAd;
        case BannerAdTypes::NATIVE: return AdConstants::showNativeBannerAd;
    }
    return false;
}

// Raised when a view has loaded and also when an existing view is shown again without a load, so a
// handler can run many times for one view.
ads::AdEvent& Success(BannerAdTypes t) {
    switch (t) {
        case BannerAdTypes::BANNER: return AdEvents::bannerLoadingSuccessfulMethod;
        case BannerAdTypes::ADAPTIVE: return AdEvents::adaptiveBannerLoadingSuccessfulMethod;
        case BannerAdTypes::NATIVE: break;
    }
    return AdEvents::nativeBannerShowMethod;
}

ads::AdEvent& Failure(BannerAdTypes t) {
    switch (t) {
        case BannerAdTypes::BANNER: return AdEvents::bannerLoadingFailedMethod;
        case BannerAdTypes::ADAPTIVE: return AdEvents::adaptiveBannerLoadingFailedMethod;
        case BannerAdTypes::NATIVE: break;
    }
    return AdEvents::nativeBannerLoadingFailedMethod;
}

}  // namespace

void AdController::ShowBannerAd() {
    if (RemoteBool(RemoteKeys::kBannerAd)) ShowBannerAd(BannerAdTypes::BANNER);
}

void AdController::showNativeBannerAd() {
    if (RemoteBool(RemoteKeys::kBigBannerAd)) ShowBannerAd(BannerAdTypes::NATIVE);
}

// Usable internet leads to a request, a connection that is reachable but not usable gives just the
// placeholder, and with neither the banner's state stays as it was. The remote keys are not
// checked here, only in the two wrappers above.
void AdController::ShowBannerAd(BannerAdTypes type) {
    if (InternetUsable()) RequestBanner(type);
    else if (AdConstants::isInternetReachable()) DefaultBackdrop(type);
}

void AdController::DefaultBackdrop(BannerAdTypes type) {
    BannerState& b = banner(type);
    const content::BannerBackdrop& d = content::kBannerBackdrops[Index(type)];
    // Width 0 stands for full width and is passed on to the display slot as it is. The height is
    // what makes WriteBanners show the placeholder.
    const bool fullWidth = type == BannerAdTypes::ADAPTIVE || HasSmartbanner;
    b.backdropW = fullWidth ? 0 : d.widthDp;
    b.backdropH = d.heightDp;
}

// The backdrop takes the view's size; a view with no size yet gets the default one.
void AdController::ViewBackdrop(BannerAdTypes type) {
    BannerState& b = banner(type);
    if (!b.view || b.view->WidthPixels() <= 0 || b.view->HeightPixels() <= 0) return DefaultBackdrop(type);
    // Pixels become density-independent units at 160 to the inch: on a 320 dpi screen a view 640
    // pixels wide gives 640 * 160 / 320 = 320.
    b.backdropW = b.view->WidthPixels() * 160.f / content::kScreenDpi;
    b.backdropH = b.view->HeightPixels() * 160.f / content::kScreenDpi;
}

void AdController::RequestBanner(BannerAdTypes type) {
    BannerState& b = banner(type);
    const std::string& unit = type == BannerAdTypes::NATIVE ? nativeBannerUnit : bannerUnit;
    // A refused request can still put up the placeholder. While a load is running, requested is
    // true, so a second call ends here and does not create another view.
    if (unit.empty() || b.requested || !Switch(type) || !network_) {
        if (type == BannerAdTypes::BANNER || AdConstants::isInternetReachable()) DefaultBackdrop(type);
        return;
    }
    const BannerTexts& t = kTexts[Index(type)];
    if (showLogs) engine::Debug::Log(t.request);
    const bool reachable = AdConstants::isInternetReachable();
    // A view from an earlier show is reused: it is shown again and success is raised at once, with
    // no new load.
    if (b.view) {
        if (type == BannerAdTypes::ADAPTIVE) {
            b.view->Show();
            if (reachable) ViewBackdrop(type);
        } else {
            if (reachable) ViewBackdrop(type);
            b.view->Show();
        }
        b.shown = true;
        Success(type).Raise();
        return;
    }
    const content::BannerBackdrop size = content::kBannerViewSizes[Index(type)];
    const float width = (type == BannerAdTypes::BANNER && HasSmartbanner) ? 0 : size.widthDp;
    b.view = network_->CreateBanner(unit, width, size.heightDp, bannerPositions[Index(type)]);
    if (reachable) ViewBackdrop(type);
    // Callbacks and flags are set before Load, so an early answer finds its handler and its
    // clearing of requested is not overwritten afterwards.
    SubscribeBanner(type, b.view);
    b.requested = true;
    b.shown = true;
    b.view->Load();
}

void AdController::SubscribeBanner(BannerAdTypes type, const std::shared_ptr<ads::BannerView>& view) {
    const BannerTexts& t = kTexts[Index(type)];
    // The callbacks are stored inside the view, so a shared pointer captured in them would keep
    // the view alive for good.
    std::weak_ptr<ads::BannerView> weak = view;
    ads::BannerCallbacks& c = view->callbacks;
    auto post = MainPoster();
    c.loaded = OnMain([this, type, weak, &t] {
        BannerState& b = banner(type);
        if (b.view != weak.lock()) return;  // a destroyed view's late answer
        if (showLogs) engine::Debug::Log(t.loaded);
        if (fbhandler) fbhandler->AdAnalysis(t.analytics);
        b.requested = false;
        // A banner hidden during its load has shown set to false, so its backdrop is not brought
        // back; the loaded view waits for the next show.
        if (b.shown && AdConstants::isInternetReachable()) ViewBackdrop(type);
        Success(type).Raise();
    });
    c.loadFailed = [this, post, type, weak, &t](const std::string&) {
        post([this, type, weak, &t] {
            BannerState& b = banner(type);
            if (b.view != weak.lock()) return;
            if (showLogs) engine::Debug::Log(t.failed);
            b.requested = false;
            b.view->Destroy();
            // Dropping the view makes the next request build a new one; if it stayed,
            // RequestBanner would take the reuse path and never load again. The backdrop is left
            // alone, so a visible placeholder remains after the failure.
            b.view.reset();
            Failure(type).Raise();
        });
    };
    c.paid = [this, post, type, weak, &t](const AdValue& v) {
        post([this, type, weak, &t, v] {
            if (!sendAdPaidEvents) return;
            std::string line = t.paid;
            // For the first row, 2500 micros in USD turn "Banner view paid {0} {1}." into "Banner
            // view paid 2500 USD."
            line.replace(line.find("{0}"), 3, std::to_string(v.valueMicros));
            line.replace(line.find("{1}"), 3, v.currencyCode);
            engine::Debug::Log(line);
            const bool nativeKind = type == BannerAdTypes::NATIVE;
            if (!nativeKind) engine::Debug::Log(t.paid2);
            // The view may be gone by the time this step runs; the payment is then still reported,
            // with empty response info.
            auto shown = weak.lock();
            if (fbhandler) fbhandler->PaidAdAnalytics(t.paidKind, shown ? shown->ResponseInfo() : std::string(), v);
            if (nativeKind) engine::Debug::Log(t.paid2);
        });
    };
    c.impression = OnMain([&t] { engine::Debug::Log(t.impression); });
    c.clicked = OnMain([&t] { engine::Debug::Log(t.clicked); });
    c.opened = OnMain([this, type, &t] {
        if (showLogs) engine::Debug::Log(t.opened);
        banner(type).requested = false;
        if (type != BannerAdTypes::NATIVE && fbhandler) fbhandler->AdAnalysis(t.analytics);
    });
    c.closed = OnMain([&t] { engine::Debug::Log(t.closed); });
}

// Keeps the view and its ad for the next show, and does not cancel a running load. The backdrop
// must be zeroed too, since a height above 0 alone keeps the slot visible.
void AdController::HideBannerAd(BannerAdTypes type) {
    BannerState& b = banner(type);
    if (b.view) b.view->Hide();
    b.shown = false;
    b.backdropW = b.backdropH = 0;
}

// Unlike hiding, this gives up the view, so the next show has to create and load another. Calling
// it without a view just resets the state.
void AdController::DestroyBannerAd(BannerAdTypes type) {
    BannerState& b = banner(type);
    if (b.view) b.view->Destroy();
    b.view.reset();
    b.requested = b.shown = false;
    b.backdropW = b.backdropH = 0;
}

void AdController::WriteBanners() {
    for (std::size_t i = 0; i < banners_.size(); ++i) {
        const BannerState& b = banners_[i];
        ads::BannerSlot& s = ads::Display().banners[i];
        // A view that is still loading does not count as live, so its slot shows the placeholder
        // until the answer arrives.
        const bool live = b.view && b.shown && !b.requested;
        // With a backdrop height of 50 and no view, the slot is visible as a placeholder; after
        // HideBannerAd the height is 0 and shown is false, so it disappears.
        s.visible = b.backdropH > 0 || live;
        s.placeholder = s.visible && !live;
        s.position = bannerPositions[i];
        s.widthDp = b.backdropW;
        // A live banner can have no backdrop height, for example when it was shown while the
        // internet was not reachable, and then takes the configured height.
        s.heightDp = b.backdropH > 0 ? b.backdropH : content::kBannerViewSizes[i].heightDp;
        s.card = live ? b.view->Creative() : ads::AdCard{};
    }
}
