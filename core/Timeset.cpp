/*
 * Turns a time of day into its enumerator's name, or "?" for a value outside the four.
 */
#include "core/Timeset.h"

const char* ToString(Timeset t) {
    switch (t) {
        case Timeset::SUNRISE: return "SUNRISE";
        case Timeset::DAY: return "DAY";
        case Timeset::SUNSET: return "SUNSET";
        case Timeset::NIGHT: return "NIGHT";
    }
    return "?";
}
