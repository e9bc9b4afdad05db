// Changes to the house ad network's unit settings, from the command line: every unit, or
// one kind's. Unset fields keep the content's values.
#pragma once

#include <array>
#include <optional>

namespace ads {

struct UnitOverride {
    std::optional<double> fill, latencySeconds;
    std::optional<int> failCode;
};

struct NetworkOverrides {
    UnitOverride all;
    std::array<UnitOverride, 5> byKind;  // by AdType: static, interstitial, rewarded, rewarded interstitial, app open
};

}  // namespace ads
