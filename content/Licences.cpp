/*
 * Keeps the starter products and the licences in two lists, each built on its first call and
 * handed out by reference, so callers share one copy that lasts until the program ends.
 */
#include "content/Licences.h"

namespace content {

const std::vector<std::string>& StarterProducts() {
    static const std::vector<std::string> starters = {"Apples", "Bananas", "Bread", "Cereal",
                                                      "Chips",  "Cola",    "Water", "Milk"};
    return starters;
}

// Each entry gives name, level, cost and products in that order, matching LicenceDefinition's
// fields.
const std::vector<LicenceDefinition>& Licences() {
    // The first-day guide announces a licence on reaching level 2.
    static const std::vector<LicenceDefinition> licences = {
        {"Dairy licence", 2, 50, {"Yogurt", "Cheese", "Butter", "Orange Juice"}},
        {"Pantry licence", 3, 120, {"Pasta", "Rice", "Baked Beans", "Ketchup"}},
        {"Cafe licence", 5, 250, {"Coffee", "Tea", "Chocolate", "Cookies"}},
        {"Freezer & home licence", 8, 500, {"Ice Cream", "Soap", "Toothpaste", "Paper Towels"}},
    };
    return licences;
}

}  // namespace content
