/*
 * Answers catalog questions by product name and keeps the player's sell prices in the saved state.
 * The lookups go through Find, and a missing entry becomes null or 0. Sell prices pass through a
 * validity check and rounding both when read and when set, so callers get whole cents whatever was
 * stored.
 */
#include "core/ProductLIst.h"

#include <cmath>

#include "core/Pref.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Store.h"

namespace {
// The name comes first: "Milk" with the picked price suffix gives "MilkPREF_PICKED_PRICE".
std::string Key(std::string_view name, std::string_view suffix) { return std::string(name) + std::string(suffix); }
float Cents(float dollars) { return engine::Format::RoundToCentsF(dollars); }
}  // namespace

const ItemList* ProductLIst::Find(std::string_view name) const {
    const ItemList* found = nullptr;
    // There is no early exit, which is what makes the last of several equal names win. Entries
    // without a prefab have no name and are passed over.
    for (const ItemList& item : products)
        if (item.productPrefab && item.productPrefab->name == name) found = &item;
    return found;
}

engine::TextureRef ProductLIst::GetProductSprite(std::string_view name) const {
    const ItemList* item = Find(name);
    return item ? item->productSprite : nullptr;
}

engine::PrefabRef ProductLIst::GetProductPrefab(std::string_view name) const {
    const ItemList* item = Find(name);
    return item ? item->productPrefab : nullptr;
}

float ProductLIst::GetProductOriginalPrice(std::string_view name) const {
    const ItemList* item = Find(name);
    return item ? item->productOriginalPrice : 0.f;
}

float ProductLIst::GetProductMarketPrice(std::string_view name) const {
    const ItemList* item = Find(name);
    return item ? item->productMarketPrice : 0.f;
}

float ProductLIst::GetProductPickedPrice(std::string_view name) const {
    const ItemList* item = Find(name);
    if (!item) return 0.f;
    // The entry's own price is the fallback when nothing is saved.
    const float saved = LoadProductFloatValue(name, Prefs::Pref::PREF_PICKED_PRICE, item->productPickedPrice);
    if (!std::isfinite(saved) || saved < 0) {
        engine::Debug::LogWarning("Saved price " + engine::Format::General(saved) + " of " + std::string(name) +
                                  " is not a price; using " + engine::Format::F2(item->productPickedPrice));
        return Cents(item->productPickedPrice);
    }
    // A price saved before prices were kept to the cent (5.0000014) reads as its cent.
    return Cents(saved);
}

void ProductLIst::SaveProProductPickedPrice(std::string_view name, float value) {
    // Tested before rounding, so -0.001 is refused although it would round to 0.
    if (!std::isfinite(value) || value < 0) {
        engine::Debug::LogError("Price " + engine::Format::General(value) + " of " + std::string(name) + " refused");
        return;
    }
    value = Cents(value);
    bool known = false;
    // Updates each entry of that name, so duplicates agree whichever one Find returns. An unknown
    // name leaves `known` false and writes no key.
    for (ItemList& item : products) {
        if (item.productPrefab && item.productPrefab->name == name) {
            item.productPickedPrice = value;
            known = true;
        }
    }
    if (known) SaveProductFloatValue(name, Prefs::Pref::PREF_PICKED_PRICE, value);
}

float ProductLIst::LoadProductFloatValue(std::string_view name, std::string_view suffix, float defaultValue) {
    return engine::SavedState::GetFloat(Key(name, suffix), defaultValue);
}

void ProductLIst::SaveProductFloatValue(std::string_view name, std::string_view suffix, float value) {
    engine::SavedState::SetFloat(Key(name, suffix), value);
}
