// Numbers read from scenario lines and the command line, checked before use: a value
// that is not a number, not finite, out of range or (for counts) not whole gives
// nullopt, so no NaN reaches the clock and no float is cast to an int it does not fit.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace scriptnum {

// The longest stretch of game clock one script line may ask for (a wait, a limit): about
// eleven and a half days, far beyond any scenario, yet a run that ends.
inline constexpr double kMaxSeconds = 1e6;
inline constexpr long long kMaxFrames = static_cast<long long>(kMaxSeconds) * 60;

// Dollars a script may put in the wallet or expect there, either way.
inline constexpr double kMaxMoney = 1e6;

// A finite number from lo to hi.
std::optional<double> Real(std::string_view text, double lo, double hi);
// A whole number from lo to hi ("3", "3.0" and "3e2" are whole; "2.5" is not).
std::optional<long long> Whole(std::string_view text, long long lo, long long hi);

// "from 0 to 1000000": the range as an error message says it.
std::string Range(double lo, double hi);

}  // namespace scriptnum
