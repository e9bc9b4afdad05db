/*
 * Turns a step number, a level or an energy amount into the guide's wording.
 */
#include "content/Guide.h"

namespace content::guide {

// Steps count from 1 and the array from 0, so step 1 reads entry 0.
const char* StepPrompt(int step) { return step >= 1 && step <= kStepCount ? kStepPrompts[step - 1] : ""; }

std::string LevelUpLine(int level) { return "Your shop reached level " + std::to_string(level) + "!"; }

std::string InstantEnergyCaption(int energy) {
    return std::string(kInstantCaption) + " - you have " + std::to_string(energy) + " energy";
}

}  // namespace content::guide
