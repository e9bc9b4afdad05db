/*
 * Keeps one display and one action set, reset in place so references stay valid.
 */
#include "services/AdDisplay.h"

namespace ads {

AdDisplay& Display() {
    static AdDisplay display;
    return display;
}

AdActions& Actions() {
    static AdActions actions;
    return actions;
}

void ResetDisplay() {
    Display() = {};
    Actions() = {};
}

}  // namespace ads
