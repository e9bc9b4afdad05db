// What the ad service has on screen, for the front end to draw, and the player's answers
// to it. The ad service writes the display on the main thread; the scenes read it each
// frame and draw the full-screen ad, the countdown before it, the banners and the consent
// dialog; the controls they draw call the actions. An action nobody has set is never
// drawn: the scenes show a control only while the display says it is live.
#pragma once

#include <array>
#include <functional>
#include <string>

enum class AdType;

namespace ads {

enum class BannerAdTypes { BANNER = 0, ADAPTIVE = 1, NATIVE = 2 };
enum class BannerPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// One house promotion as an ad shows it; `iconColour` is 0xRRGGBB, drawn by the game.
struct AdCard {
    std::string title, text, storeId;
    unsigned iconColour = 0;
};

// A full-screen ad (static, interstitial, rewarded, rewarded interstitial, app-open).
struct FullScreenAd {
    bool showing = false;
    int showId = 0;           // changes with every show
    AdType kind{};
    AdCard card;
    double secondsLeft = 0;   // until the close control may be used
    bool closable = false;    // the close control is live
    bool rewarded = false;    // closing after the countdown pays the reward
};

// The short countdown shown before a static or interstitial ad ("AdsLoadingUI").
struct LoadingCountdown {
    bool showing = false;
    double secondsLeft = 0;
};

// A banner's place on screen; a placeholder is the framed "AD" backdrop with no ad in it.
struct BannerSlot {
    bool visible = false;
    bool placeholder = false;
    BannerPosition position = BannerPosition::Bottom;
    float widthDp = 0, heightDp = 0;  // 0 = the full safe width for width
    AdCard card;
};

struct AdDisplay {
    FullScreenAd fullScreen;
    LoadingCountdown loading;
    std::array<BannerSlot, 3> banners;  // by BannerAdTypes
    bool consentNeeded = false;        // the consent dialog must be answered
    bool personalisedAds = false;      // the player's last answer: personalised house ads
};

// The player's answers; set by the ad service, called by the controls the scenes draw.
struct AdActions {
    std::function<void()> close;           // the full-screen ad's close control
    std::function<void()> click;           // a tap on the ad's card
    std::function<void(bool)> consent;     // the consent dialog's accept (true) / decline
    std::function<void(BannerAdTypes)> bannerClick;
};

AdDisplay& Display();
AdActions& Actions();
// Back to nothing shown and no actions (a scene change, a test's start).
void ResetDisplay();

}  // namespace ads
