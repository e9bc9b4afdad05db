// The state of ordering, the time of day, the shop level and licences, for the dump.
#include <nlohmann/json.hpp>

#include "app/StateDump.h"

void DumpShopState(engine::Runtime&, nlohmann::json&) {}
