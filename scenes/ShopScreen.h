// The computer's shop screen: the order rows, the cart with its buy and instant-
// delivery buttons, and the licence page; with the cart manager and the licence page
// behind them.
#pragma once

class GameManager;
class LisenceExpansionHandle;
class ServicesHandler;
namespace engine {
class GameObject;
class Runtime;
}

namespace scenes {

// The shop screen's objects that the guide's pointers find by name.
inline constexpr const char* kProductsTabButton = "ProductsTabButton";
inline constexpr const char* kLicensesTabButton = "LicensesTabButton";
inline constexpr const char* kUnitsTabButton = "UnitsTabButton";
inline constexpr const char* kLicenseButtonPrefix = "LicenseButton";  // then the licence's number
inline constexpr const char* kBuyUnitPrefix = "BuyUnit_";             // then the unit's kind

// Fills the (still empty) "PanelShop" panel of the HUD.
void BuildShopScreen(engine::Runtime& rt, GameManager& gm, engine::GameObject& panelShop);

// Adds the "EXPAND" tab to the shop screen: the expansions, the cash counters, the
// storage room and the energy licences, each with its price, the level it needs and
// whether it is owned.
void BuildExpansionTab(engine::GameObject& panelShop, LisenceExpansionHandle& expansions, ServicesHandler& services);

}  // namespace scenes
