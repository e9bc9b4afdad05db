// Scenario commands for the ad service: show an ad of a kind, watch, close or tap the
// one on screen, answer the consent dialog, wait for a kind to load, and set the remote
// switches, the connection and the app's focus that the ad rules read.
#include <array>
#include <optional>
#include <string>

#include "app/Scenario.h"
#include "app/ScenarioCommands.h"
#include "engine/Application.h"
#include "engine/Format.h"
#include "engine/Runtime.h"
#include "services/AdController.h"
#include "services/AdDisplay.h"
#include "services/CrossPromoManager.h"

namespace {

constexpr double kDefaultWaitSeconds = 30.0;

// Maps the script's spelling of KIND to the service's enum; a word outside these five gives
// nullopt.
std::optional<AdType> Kind(const std::string& word) {
    if (word == "static") return AdType::STATIC;
    if (word == "interstitial") return AdType::INTERSTITIAL;
    if (word == "rewarded") return AdType::REWARDED;
    if (word == "rewarded-interstitial") return AdType::REWARDED_INTERSTITIAL;
    if (word == "app-open") return AdType::OPEN_AD;
    return std::nullopt;
}

// Reports the missing service itself, so callers only have to return false on null.
AdController* Ads(ScenarioRunner& r) {
    if (!AdController::instance) r.Fail("there is no ad service in this run");
    return AdController::instance;
}

// Succeeds once the request is made, whether or not an ad appears; a script that needs one on
// screen can follow with `ad watch`. The frame played afterwards lets the game react before the
// next line runs.
bool Show(ScenarioRunner& r, const ScriptWords& w) {
    AdController* ads = Ads(r);
    if (!ads) return false;
    ads->ShowAd(*Kind(w[2]));
    r.Step();
    return true;
}

// The promotion shown in place of an ad, if any.
CrossPromoManager* Promo(AdController& ads) {
    CrossPromoManager* cp = ads.crossPromoManager;
    // A manager without a promotion object counts as nothing on screen.
    return cp && cp->CPObbject() ? cp : nullptr;
}

// A full-screen ad goes before a promotion: the promotion is looked at only when no ad is showing.
// Either one refuses while its countdown runs, and the failure message tells what is left, such as
// "4.50 s left". Nothing is closed and no frame is played in that case.
bool Close(ScenarioRunner& r, const ScriptWords&) {
    AdController* ads = Ads(r);
    if (!ads) return false;
    const ads::FullScreenAd& f = ads::Display().fullScreen;
    if (f.showing) {
        if (!f.closable)
            return r.Fail("the ad cannot be closed yet: " + engine::Format::F2(f.secondsLeft) + " s left");
        ads::Actions().close();
    } else if (CrossPromoManager* cp = Promo(*ads)) {
        if (!cp->controlsEnabled()) return r.Fail("the promotion cannot be closed yet: " + cp->countdownText());
        cp->DestroyCrossPromotion();
    } else {
        return r.Fail("no ad is on screen");
    }
    r.Step();
    return true;
}

// Plays until the ad (or promotion) on screen may be closed, then closes it.
bool Watch(ScenarioRunner& r, const ScriptWords& w) {
    AdController* ads = Ads(r);
    if (!ads) return false;
    // Seconds accepts nothing below 0, so -1 can only mean a bad word, which it has already
    // reported; the next line then just leaves.
    const double limit = w.size() > 2 ? r.Seconds(w[2], "ad watch").value_or(-1) : kDefaultWaitSeconds;
    if (limit < 0) return false;
    // Looks up the ad and the promotion afresh before each frame, because either may appear, or
    // replace the other, while frames play.
    const auto closable = [ads] {
        const ads::FullScreenAd& f = ads::Display().fullScreen;
        if (f.showing) return f.closable;
        CrossPromoManager* cp = Promo(*ads);
        return cp && cp->controlsEnabled();
    };
    // PlayUntil also returns false when the run is stopped; Fail then records nothing, so a stop
    // is not listed as a missing ad.
    if (!r.PlayUntil(closable, limit)) return r.Fail("no closable ad came within " + engine::Format::General(limit) + " s");
    // No frame passes between the test and this call, so Close finds the same ad or promotion
    // still closable. It ignores the words, so the optional S does no harm.
    return Close(r, w);
}

// Works on a full-screen ad only; a promotion shown in its place gives "no ad is on screen".
bool Click(ScenarioRunner& r, const ScriptWords&) {
    if (!Ads(r)) return false;
    if (!ads::Display().fullScreen.showing) return r.Fail("no ad is on screen");
    ads::Actions().click();
    r.Step();
    return true;
}

// Any answer other than "yes" is passed on as a refusal.
bool Consent(ScenarioRunner& r, const ScriptWords& w) {
    AdController* ads = Ads(r);
    if (!ads) return false;
    ads->SetConsent(w[2] == "yes");
    r.Step();
    return true;
}

// An ad that is already showable passes at once, without a frame, since PlayUntil asks before it
// plays. The service is asked again before each further frame until the limit runs out, 30 s when
// the line gives none.
bool WaitLoaded(ScenarioRunner& r, const ScriptWords& w) {
    AdController* ads = Ads(r);
    if (!ads) return false;
    const AdType kind = *Kind(w[2]);
    const double limit = w.size() > 3 ? r.Seconds(w[3], "ad wait-loaded").value_or(-1) : kDefaultWaitSeconds;
    if (limit < 0) return false;
    if (!r.PlayUntil([ads, kind] { return ads->IsShowable(kind); }, limit))
        return r.Fail(std::string("no ") + w[2] + " ad loaded within " + engine::Format::General(limit) + " s");
    return true;
}

// The override is set through a static call, so this needs no ad service instance, unlike the
// other ad commands that go through Ads(). No frame is played, and any word but "true" switches
// the key off.
bool Remote(ScenarioRunner&, const ScriptWords& w) {
    AdController::SetRemoteOverride(w[2], w[3] == "true");
    return true;
}

// "none" and "carrier" are matched by name and any other word means the local network. The frame
// lets code that reads the connection see the change before the next line.
bool Reach(ScenarioRunner& r, const ScriptWords& w) {
    using N = engine::NetworkReachability;
    engine::Application::SetInternetReachability(w[2] == "none"      ? N::NotReachable
                                                 : w[2] == "carrier" ? N::ReachableViaCarrierDataNetwork
                                                                     : N::ReachableViaLocalAreaNetwork);
    r.Step();
    return true;
}

// "in" gives the focus back and any other word takes it away. Focus stays lost across the
// following lines until a script sends `ad focus in`.
bool Focus(ScenarioRunner& r, const ScriptWords& w) {
    r.rt().NotifyFocus(w[2] == "in");
    r.Step();
    return true;
}


// Each row holds the name, the argument pattern, the help text and the handler. RunLine prints the
// pattern in its usage message, so keep it in step with what the handler reads. The names here are
// two words long, so arguments start at w[2].
const std::array kCommands{
    ScriptCommand{"ad show", "KIND", "ask the ad service for an ad of that kind, as the game does", Show},
    ScriptCommand{"ad close", "", "close the ad or promotion on screen (refused while its countdown runs)", Close},
    ScriptCommand{"ad watch", "[S]", "play until the ad or promotion on screen may be closed (at most S\nseconds, 30 by default), then close it",
                  Watch},
    ScriptCommand{"ad click", "", "tap the ad on screen", Click},
    ScriptCommand{"ad consent", "yes|no", "answer the consent dialog: personalised ads, or not", Consent},
    ScriptCommand{"ad wait-loaded", "KIND [S]", "play until an ad of that kind is loaded and showable (at most S\nseconds, 30 by default)",
                  WaitLoaded},
    ScriptCommand{"ad remote", "KEY true|false", "set a remote switch for this run (it wins over fetched values)", Remote},
    ScriptCommand{"ad reach", "none|carrier|lan", "the connection the device reports", Reach},
    ScriptCommand{"ad focus", "out|in", "the app loses or regains focus (a trip to another app)", Focus},
};


}  // namespace

// The span points into the static table, so it stays valid after the return.
std::span<const ScriptCommand> AdScriptCommands() { return kCommands; }
