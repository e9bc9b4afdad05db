// The four times of day the time-of-day clock moves through; the weather and
// lighting read it to pick their look.
#pragma once

enum class Timeset { SUNRISE = 0, DAY = 1, SUNSET = 2, NIGHT = 3 };

const char* ToString(Timeset t);
