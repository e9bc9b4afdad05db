// What the guide says and where its lines sit: the welcome panel, the first day's
// prompts, the look-around, rotate and joystick hints, the objectives after the first
// day, the level-up panel's captions, the instant-delivery energy caption, and the
// sizes of the prompt band, its tick and the objective box.
#pragma once

#include <glm/glm.hpp>
#include <string>

namespace content::guide {

// The welcome panel and the shop's name on it.
inline constexpr const char* kWelcomeTitle = "Welcome to your shop!";
inline constexpr const char* kWelcomeText = "Stock the shelves, open the shop and serve your customers at the till.";
inline constexpr const char* kWelcomeStart = "LET'S GO";
inline constexpr const char* kShopNamePlaceholder = "Your shop's name";
inline constexpr const char* kShopNameSave = "SAVE";
inline constexpr const char* kShopNameSaved = "Shop name saved";
inline constexpr int kShopNameLimit = 24;

// The first day's prompts, one per step of the chain (steps 1 to 7).
inline constexpr const char* kStepPrompts[] = {
    "Now go and place your products on Shelf",
    "Let's throw the empty box in the bin. Don,t want a messy shop do we?",
    "Tap the Tag on the shelf to adjust the price for sweet profit",
    "Let's Open the Store and watch the customers Flood in!",
    "Tap cash Counter to Serve the Customers",
    "Complete 2 Checkouts",
    "You are Out of stock now click on Pc to buy Products!",
};
inline constexpr int kStepCount = 7;
// The prompt of a step from 1 to 7; empty for any other.
const char* StepPrompt(int step);
inline constexpr const char* kLetStock = "Let's Stock these items as well";

// The look-around hint and the rotate and joystick steps that follow it. The log lines
// are the steps' own words; the screen adds how to do it on a desktop window.
inline constexpr const char* kLookAround = "Swipe to look around";
inline constexpr const char* kRotateLog = "Rotate the screen to continue.";
inline constexpr const char* kJoystickLog = "Move the joystick to continue.";
inline constexpr const char* kTutorialDoneLog = "Tutorial completed.";
inline constexpr const char* kRotateToPortrait = "Rotate the screen to continue.\n(or make the window taller than wide)";
inline constexpr const char* kRotateToLandscape = "Rotate the screen to continue.\n(or make the window wider than tall)";
inline constexpr const char* kMoveJoystick = "Move the joystick to continue.\n(or walk with W A S D)";
// Game seconds from the welcome panel's LET'S GO to the look-around hint.
inline constexpr float kLookHintDelay = 3.f;

// The objectives after the first day.
inline constexpr const char* kLicenceObjective =
    "You reached Lvl 2. New product license is available. Purchase it from shop!";
inline constexpr const char* kRackObjective = "Now time to buy new racks for shop, purchase a rack and place in shop";
inline constexpr const char* kRackDelivered = "Your ordered rack is delivered, pick from store outside and place in shop";
inline constexpr const char* kPickRack = "You can pick rack by holding it for few seconds";
inline constexpr const char* kFurnitureButton = "UNITS";

// The level-up panel.
inline constexpr const char* kLevelUpTitle = "LEVEL UP!";
inline constexpr const char* kLevelUpHint = "New licences may be waiting on the computer.";
inline constexpr const char* kKeepPlaying = "KEEP PLAYING";
std::string LevelUpLine(int level);  // "Your shop reached level N!"

// Over the instant-delivery buttons of the shop screen.
inline constexpr const char* kInstantCaption = "Next box now";
std::string InstantEnergyCaption(int energy);  // with the energy there is to spend

// The lines under the top bar, in canvas units: the objective box, then the prompt
// band with its tick in the middle; the hint near the bottom of the screen.
struct Line {
    glm::vec2 size;
    float fontSize;
    glm::vec2 textInset;  // the text's rectangle is the line's, less this
};
inline constexpr Line kObjectiveBox{{1000, 100}, 36, {30, 8}};
inline constexpr Line kPromptBand{{1100, 80}, 40, {20, 4}};
inline constexpr float kTickSize = 76, kTickFontSize = 30;
inline constexpr const char* kTickMark = "OK";
// The prompt line's and the tick's object names, which the player's guide is handed.
inline constexpr const char* kPromptObject = "GuidePrompt";
inline constexpr const char* kTickObject = "GuideTick";
// The hint stands low in the middle of the bottom edge, under the UNPACK button and
// between the joystick and the THROW button, clear of the counter's goods.
inline constexpr glm::vec2 kHintAnchor{0.5f, 0}, kHintPosition{0, 125};
inline constexpr Line kHint{{720, 100}, 30, {24, 6}};
// The band is dark while it holds words, clear while it is empty.
inline constexpr float kBandColour[4] = {0.08f, 0.10f, 0.14f, 0.72f};

}  // namespace content::guide
