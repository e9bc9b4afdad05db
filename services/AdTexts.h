// The log lines of the five full-screen kinds, by AdType. `loaded`, `loadError`,
// `failedOpen` are followed by the response or the error; `paid` takes the value and
// the currency for {0} and {1}.
#pragma once

#include <array>

namespace ads {

// One row of log texts, filled by position. All 18 fields are plain C strings, so two swapped
// texts still compile, and a text left out shifts the later ones and leaves `analytics` null. A
// new field must go into each row at the same place.
struct KindTexts {
    const char* request;
    // A whole sentence with nothing to append, unlike the fields that end in a colon and a space.
    const char* loading;
    // Ends in a colon and a space, so the response can be joined on directly.
    const char* loaded;
    const char* loadError;
    // Covers a load that returns neither an ad nor an error, so there is no error text to append
    // as with `loadError`.
    const char* nullLoad;
    const char* success;
    // Names only the kind; the cause goes with `loadError`.
    const char* failure;
    // The marks are plain text that must be replaced before printing: with 0.01 and USD the static
    // row reads "Static ad paid 0.01 USD."
    const char* paid;
    // Framed partner of `paid`, without marks. The fields ending in 2 are fixed texts in this
    // style; `impression` and `clicked` have no such partner.
    const char* paid2;
    const char* impression;
    const char* clicked;
    const char* opened;
    const char* opened2;
    const char* closed;
    const char* closed2;
    const char* failedOpen;
    // Says that showing failed, not why; the error goes after `failedOpen`.
    const char* failedOpen2;
    // Unframed, and not built by one rule: REWARDED_INTERSTITIAL has an underscore, OPEN AD a
    // space. Changing one would split that kind's analytics between two names.
    const char* analytics;  // the kind's name in ad analytics
};

// Rows are found by position, so they must stay in AdType order: static, interstitial, rewarded,
// rewarded interstitial, app open. Index 3, for example, gives the rewarded interstitial texts. A
// new kind needs a row and a larger array size; a row too few would still compile and leave null
// strings.
inline constexpr std::array<KindTexts, 5> kKindTexts = {{
    {"------ REQUESTING STATIC AD -------", "Loading static ad.", "Static ad loaded with response : ",
     "Static ad failed to load an ad with error : ",
     "Unexpected error: Static load event fired with null ad and null error.", "------ STATIC AD LOADED -------",
     "(------  LOAD FAILED STATIC AD ------", "Static ad paid {0} {1}.", "(------ PAID EVENT STATIC AD ------",
     "Static ad recorded an impression.", "Static ad was clicked.", "Static ad full screen content opened.",
     "(------ SHOWING STATIC AD ------", "Static ad full screen content closed.", "(------ CLOSED STATIC AD ------",
     "Static ad failed to open full screen content with error : ", "(------ SHOWING FAILED STATIC AD ------",
     "STATIC"},
    {"------ REQUESTING INTERSITIAL AD -------", "Loading interstitial ad.",
     "Interstitial ad loaded with response : ", "Interstitial ad failed to load an ad with error : ",
     "Unexpected error: Interstitial load event fired with null ad and null error.",
     "(------ INTERSTITIAL AD LOADED ------", "(------ LOAD FAILED INTERSTITIAL AD ------",
     "Interstitial ad paid {0} {1}.", "(------ PAID EVENT INTERSTITIAL AD ------",
     "Interstitial ad recorded an impression.", "Interstitial ad was clicked.",
     "Interstitial ad full screen content opened.", "(------ SHOWING INTERSTITIAL AD ------",
     "Interstitial ad full screen content closed.", "(------ CLOSED INTERSTITIAL AD ------",
     "Interstitial ad failed to open full screen content with error : ",
     "(------ SHOWING FAILED INTERSTITIAL AD ------", "INTERSTITIAL"},
    {"------ REQUESTING REWARDED AD -------", "Loading rewarded ad.", "Rewarded ad loaded with response : ",
     "Rewarded ad failed to load an ad with error : ",
     "Unexpected error: Rewarded load event fired with null ad and null error.", "(------ REWARDED AD LOADED ------",
     "(------ LOAD FAILED REWARDED AD ------", "Rewarded ad paid {0} {1}.", "(------ PAID EVENT REWARDED AD ------",
     "Rewarded ad recorded an impression.", "Rewarded ad was clicked.", "Rewarded ad full screen content opened.",
     "(------ SHOWING REWARDED AD ------", "Rewarded ad full screen content closed.",
     "(------ CLOSED REWARDED AD ------", "Rewarded ad failed to open full screen content with error : ",
     "(------ SHOWING FAILED REWARDED AD ------", "REWARDED"},
    {"------ REQUESTING REWARDED INTERSTITIAL AD -------", "Loading rewarded interstitial ad.",
     "Rewarded interstitial ad loaded with response : ", "Rewarded interstitial ad failed to load an ad with error : ",
     "Unexpected error: Rewarded interstitial load event fired with null ad and null error.",
     "(------ REWARDED INTERSTITIAL AD LOADED ------", "(------ LOAD FAILED REWARDED INTERSTITIAL AD ------",
     "Rewarded interstitial ad paid {0} {1}.", "(------ PAID EVENT REWARDED INTERSTITIAL AD ------",
     "Rewarded interstitial ad recorded an impression.", "Rewarded interstitial ad was clicked.",
     "Rewarded interstitial ad full screen content opened.", "(------ SHOWING REWARDED INTERSTITIAL AD ------",
     "Rewarded interstitial ad full screen content closed.", "(------ CLOSED REWARDED INTERSTITIAL AD ------",
     "Rewarded interstitial ad failed to open full screen content with error : ",
     "(------ SHOWING FAILED REWARDED INTERSTITIAL AD ------", "REWARDED_INTERSTITIAL"},
    {"---------- REQUESTING OPEN ADS ----------", "Loading app open ad.", "App open ad loaded with response : ",
     "App open ad failed to load an ad with error : ",
     "Unexpected error: App open ad load event fired with  null ad and null error.", "------ OPEN AD LOADED -------",
     "------ LOAD FAILED OPEN AD -------", "App open ad paid {0} {1}.", "------ PAID EVENT OPEN AD -------",
     "App open ad recorded an impression.", "App open ad was clicked.", "App open ad full screen content opened.",
     "------ SHOWING OPEN AD -------", "App open ad full screen content closed.", "------ CLOSED OPEN AD -------",
     "App open ad failed to open full screen content with error : ", "------ SHOWING FAILED OPEN AD -------",
     "OPEN AD"},
}};

}  // namespace ads
