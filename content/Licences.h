// The licence page: which products can be ordered from the first day, and the
// licences that open the rest, each with the shop level it needs and its price.
#pragma once

#include <string>
#include <vector>

namespace content {

struct LicenceDefinition {
    std::string name;
    int requiredShopLevel;
    int cost;                           // in game money
    std::vector<std::string> products;  // in the order their rows appear
};

// Orderable without a licence, in the order their rows appear.
const std::vector<std::string>& StarterProducts();
// In page order. Their products' rows follow the starter rows, licence by licence,
// so each licence reveals one consecutive run of the lockable rows.
const std::vector<LicenceDefinition>& Licences();

}  // namespace content
