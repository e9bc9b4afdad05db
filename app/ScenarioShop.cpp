// Scenario commands for ordering stock, the time of day, the shop level and licences.
#include "app/Scenario.h"

bool RunShopCommand(ScenarioRunner&, engine::Runtime&, const std::vector<std::string>&, bool&) { return false; }
