/*
 * Parses numbers and holds them to a range; Whole builds on Real and adds the integer checks.
 */
#include "app/ScriptNumbers.h"

#include <cmath>

#include "engine/Format.h"

namespace scriptnum {

std::optional<double> Real(std::string_view text, double lo, double hi) {
    const auto v = engine::Format::ParseDouble(text);
    if (!v || !std::isfinite(*v) || *v < lo || *v > hi) return std::nullopt;
    return v;
}

std::optional<long long> Whole(std::string_view text, long long lo, long long hi) {
    const auto v = Real(text, static_cast<double>(lo), static_cast<double>(hi));
    // A hi near the top of long long rounds up to 2^63 as a double, so Real can let 2^63 through;
    // it must be stopped before the cast.
    if (!v || std::floor(*v) != *v || std::fabs(*v) >= 0x1p63) return std::nullopt;
    const auto n = static_cast<long long>(*v);
    // lo and hi may not be exact as doubles; the cast above is in range either way.
    if (n < lo || n > hi) return std::nullopt;
    return n;
}

std::string Range(double lo, double hi) {
    auto text = [](double v) {
        // The size limit keeps the cast in range.
        if (std::floor(v) == v && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
        return engine::Format::General(static_cast<float>(v));
    };
    return "from " + text(lo) + " to " + text(hi);
}

}  // namespace scriptnum
