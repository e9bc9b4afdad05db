// The catalog: every product the shop can sell, with its picture and three prices.
// A product is known everywhere by its template's name. The sell ("picked") price
// can be changed by the player and is saved per product; the others never change.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Prefab.h"
#include "engine/Rendering.h"

// One catalog entry.
struct ItemList {
    engine::PrefabRef productPrefab;   // its name is the product's key
    engine::TextureRef productSprite;  // icon for price tags, order rows and the price panel
    float productOriginalPrice = 0;    // what the shop pays per unit
    float productMarketPrice = 0;      // reference price shown in the price panel
    float productPickedPrice = 0;      // default sell price
};

class ProductLIst {
public:
    std::vector<ItemList> products;

    // Lookups scan the whole list by exact name; if two entries share a name the
    // later one wins. Unknown names give null or 0.
    engine::TextureRef GetProductSprite(std::string_view name) const;
    engine::PrefabRef GetProductPrefab(std::string_view name) const;
    float GetProductOriginalPrice(std::string_view name) const;
    float GetProductMarketPrice(std::string_view name) const;
    // The saved sell price to the cent, or the catalog's default when none (or no
    // usable price: NaN, infinite, negative) was saved.
    float GetProductPickedPrice(std::string_view name) const;
    // Sets the sell price, to the cent, in memory and in the store (not flushed).
    // Unknown names, and values that are no price, change nothing.
    void SaveProProductPickedPrice(std::string_view name, float value);

    static float LoadProductFloatValue(std::string_view name, std::string_view suffix, float defaultValue);
    static void SaveProductFloatValue(std::string_view name, std::string_view suffix, float value);

private:
    const ItemList* Find(std::string_view name) const;
};
