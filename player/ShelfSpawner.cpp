/*
 * Sells shelf units for money and holds each paid-for one as a packed box until it is unpacked
 * into a standing unit. Buy asks WhyNotBuy first, then takes the price, lets Deliver fill a slot
 * and saves; Unpack empties that slot, saves again and spawns the unit at the box's pose. The two
 * box slots are the shared state: refusals, free spots, the saved list and the unpack button all
 * read them. Start refills them from the saved list through Deliver, without payment.
 */
#include "player/ShelfSpawner.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "core/GameManager.h"
#include "core/Pref.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "core/SavedKeys.h"
#include "engine/Runtime.h"
#include "engine/Store.h"
#include "player/Box.h"
#include "player/InteractableObjects.h"
#include "player/ShelfManager.h"
#include "progression/ObjectivesRest.h"
#include "progression/Toast.h"

using content::FindShelfUnitKind;
using content::ShelfUnitKind;
using engine::GameObject;

ShelfSpawner* ShelfSpawner::instance = nullptr;

namespace {

const std::string kNotEnoughMoney = "Not enough money to buy the selected quantity.";

// What a waiting packed box holds, as the player reads it.
std::string WaitingTitle(const GameObject& box) {
    // KindOfBox gives one of three constants, so the unit table must hold an entry for each of
    // them.
    std::string title = FindShelfUnitKind(ShelfSpawner::KindOfBox(box))->title;
    // The unsigned cast matters because tolower is undefined for negative values, which a plain
    // char can hold.
    for (char& c : title) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return title;
}

}  // namespace

void ShelfSpawner::Awake() {
    // The first spawner to wake keeps the pointer; OnDestroy clears it only if it still points to
    // the one being destroyed.
    if (!instance) instance = this;
}

void ShelfSpawner::Start() {
    audioSource = gameObject().GetComponent<engine::AudioSource>();
    // Restored boxes are handed unpackButton and player, so both must be assigned before Start
    // runs.
    RestorePending();
}

// The kind is read from the box's components, and a box with neither special component counts as a
// plain shelf.
const char* ShelfSpawner::KindOfBox(const GameObject& box) {
    if (box.GetComponent<BoxFridge>()) return content::kFridgeKind;
    if (box.GetComponent<BoxFruitRack>()) return content::kFruitRackKind;
    return content::kShelfKind;
}

// Must run after a slot changes, since it writes what the slots hold at that moment. Two waiting
// boxes are joined as "Box;FruitRack", the shelf slot first; two empty slots save an empty string.
void ShelfSpawner::SavePending() const {
    std::string kinds;
    for (const auto& slot : {spawnedBox, spawnedRackBox})
        if (slot) kinds += (kinds.empty() ? "" : ";") + std::string(KindOfBox(*slot));
    engine::SavedState::SetString(SavedKeys::kPendingShelfBoxes, kinds);
    engine::SavedState::Save();
}

void ShelfSpawner::RestorePending() {
    const std::string saved = engine::SavedState::GetString(SavedKeys::kPendingShelfBoxes);
    std::size_t start = 0;
    // For "Box;Fridge", size 10, the first pass ends at 3 and moves start to 4; the second finds
    // no separator, is clamped to 10 and moves start to 11, ending the loop. Without the empty
    // test, an empty string would run one pass and log a warning.
    while (start <= saved.size() && !saved.empty()) {
        const std::size_t end = std::min(saved.find(';', start), saved.size());
        const std::string kind = saved.substr(start, end - start);
        start = end + 1;
        const ShelfUnitKind* k = FindShelfUnitKind(kind);
        // A filled slot is skipped because Deliver would overwrite its reference, leaving the
        // earlier box in the scene with no slot pointing to it.
        if (!k || !BoxPrefabOf(kind) || Slot(k->slot)) {
            engine::Debug::LogWarning("Saved packed shelf boxes: \"" + kind + "\" is skipped");
            continue;
        }
        Deliver(*k);
    }
}

// Units stand where their boxes stood: a box left on a unit would stack the two, and the
// saved layout would then keep only one of them.
engine::Vector3 ShelfSpawner::FreeSpot() const {
    // The scene's spawnLocation, when set, replaces the first listed spot, hence the copy from
    // begin() + 1.
    std::vector<engine::Vector3> spots{spawnLocation ? spawnLocation->position() : content::kPackedBoxSpot};
    spots.insert(spots.end(), content::kPackedBoxSpots.begin() + 1, content::kPackedBoxSpots.end());
    auto taken = [this](const engine::Vector3& spot) {
        auto near = [&spot](const engine::Transform& t) { return glm::distance(t.position(), spot) < content::kSpotTaken; };
        if (GameManager* gm = GameManager::instance)
            for (const auto& unit : gm->shelfes)
                if (unit && near(unit->transform())) return true;
        // Waiting boxes block a spot as units do; the box being delivered is not in its slot yet,
        // so it cannot block itself.
        for (const auto& slot : {spawnedBox, spawnedRackBox})
            if (slot && near(slot->transform())) return true;
        return false;
    };
    for (const engine::Vector3& spot : spots)
        if (!taken(spot)) return spot;
    return spots.front();  // every spot is taken: the mover can clear one
}

// Callers must have checked that the kind has a box prefab and that its slot is empty; neither is
// tested here.
GameObject* ShelfSpawner::Deliver(const ShelfUnitKind& kind) {
    GameObject* box = engine::Instantiate(*BoxPrefabOf(kind.kind), FreeSpot(), engine::Quaternion(1, 0, 0, 0));
    Slot(kind.slot) = box;
    if (Box* b = box->GetComponent<Box>()) {
        b->unpackButton = unpackButton;
        if (auto* zone = box->GetComponentInChildren<OnTriggerUnpack>()) zone->UnpackButton = unpackButton;
        b->Setup(this, player.get());
    }
    return box;
}

void ShelfSpawner::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ShelfSpawner::OnBuyShelf() { Buy(content::kShelfKind); }
void ShelfSpawner::OnBuyFruitRack() { Buy(content::kFruitRackKind); }
void ShelfSpawner::OnBuyFridge() { Buy(content::kFridgeKind); }

engine::Ref<GameObject>& ShelfSpawner::Slot(content::PackedSlot slot) {
    return slot == content::PackedSlot::Shelf ? spawnedBox : spawnedRackBox;
}
const engine::Ref<GameObject>& ShelfSpawner::Slot(content::PackedSlot slot) const {
    return slot == content::PackedSlot::Shelf ? spawnedBox : spawnedRackBox;
}

std::string ShelfSpawner::WhyNotBuy(const std::string& kind) const {
    const ShelfUnitKind* k = FindShelfUnitKind(kind);
    if (!k || !BoxPrefabOf(kind)) return "This unit is not sold here";
    // Rounding keeps float drift from refusing an exact balance: 99.99999 counts as 100 and buys a
    // unit priced 100.
    const float money = engine::Format::RoundToCentsF(Prefs::Pref::GetPrefsFloat(Prefs::Pref::PREF_MONEY_COUNT));
    if (money < k->price) return kNotEnoughMoney;
    // One packed box per slot: a second would be paid for and never delivered.
    if (const auto& waiting = Slot(k->slot)) return "Unpack the " + WaitingTitle(*waiting) + " waiting in the shop first";
    return {};
}

bool ShelfSpawner::Buy(const std::string& kind) {
    const ShelfUnitKind* k = FindShelfUnitKind(kind);
    // Set before the checks, so a refused purchase updates totalPrice too.
    if (k) totalPrice = k->price;
    if (const std::string why = WhyNotBuy(kind); !why.empty()) {
        if (audioSource && audioClip) audioSource->PlayOneShot(audioClip);
        Toast::Refuse(why);
        return false;
    }
    // WhyNotBuy refuses an unknown kind, so k is not null from here on.
    Prefs::Pref::DecreaseFloatPref(Prefs::Pref::PREF_MONEY_COUNT, k->price);
    if (GameManager::instance) GameManager::instance->AddToTotalSpent(k->price);
    Deliver(*k);
    SavePending();
    engine::Debug::Log(std::string("Bought a ") + k->title + " for " + engine::Format::General(k->price));
    return true;
}

engine::PrefabRef ShelfSpawner::BoxPrefabOf(const std::string& kind) const {
    if (kind == content::kShelfKind) return boxPrefab;
    if (kind == content::kFruitRackKind) return boxRackPrefab;
    if (kind == content::kFridgeKind) return boxFridgePrefab;
    return nullptr;
}

engine::PrefabRef ShelfSpawner::GetShelfPrefabByType(const std::string& shelfType) const {
    if (shelfType == content::kShelfKind) return shelfPrefab;
    if (shelfType == content::kFruitRackKind) return fruitRackPrefab;
    if (shelfType == content::kFridgeKind) return FridgePrefab;
    return nullptr;
}

void ShelfSpawner::UnpackBox(GameObject* box) { Unpack(box, content::kShelfKind); }
void ShelfSpawner::UnpackBoxForRack(GameObject* box) { Unpack(box, content::kFruitRackKind); }
void ShelfSpawner::UnpackBoxForFridge(GameObject* box) { Unpack(box, content::kFridgeKind); }

void ShelfSpawner::Unpack(GameObject* box, const std::string& kind) {
    const ShelfUnitKind* k = FindShelfUnitKind(kind);
    engine::Ref<GameObject>& slot = Slot(k->slot);
    // A repeated call for the same box stops here, as the first one cleared the slot.
    if (!box || slot.get() != box) return;  // only the box waiting in the kind's slot
    const engine::Vector3 at = box->transform().position();
    const engine::Quaternion turn = box->transform().rotation();
    engine::Destroy(box);
    // Cleared before saving, or a restart would set the box out again beside its unpacked unit.
    slot = nullptr;  // the kind can be bought again at once
    SavePending();
    ShelfManager* unit = SpawnUnit(kind, at, turn);
    // Listed only after SpawnUnit, which counts the units already there to number the new one.
    if (unit && GameManager::instance) GameManager::instance->AddShelf(unit);
    // The rack objective's last step: a fruit rack unpacked tells how to pick it up.
    if (kind == content::kFruitRackKind && engine::SavedState::GetInt(SavedKeys::kTurnBigBoxNavOff) == 0 &&
        ObjectivesRest::instance)
        ObjectivesRest::instance->TurnBigBoxNavOff();
}

ShelfManager* ShelfSpawner::SpawnUnit(const std::string& kind, const engine::Vector3& position,
                                      const engine::Quaternion& rotation) {
    const engine::PrefabRef prefab = GetShelfPrefabByType(kind);
    if (!prefab) return nullptr;
    GameObject* obj = engine::Instantiate(*prefab, position, rotation);
    auto* unit = obj->GetComponent<ShelfManager>();
    if (!unit) return nullptr;
    unit->shelfType = kind;
    unit->isUnpacked = true;
    // The mover keeps poses by name: each unit needs its own, the same every run.
    const std::size_t place = GameManager::instance ? GameManager::instance->shelfes.size() + 1 : 1;
    // With three units listed the suffix is "_4", so restoring must add units in the same order to
    // give them the same names.
    obj->name = prefab->name + "_" + std::to_string(place);
    // Sections are numbered from 1 by position; a null entry still uses up its number.
    for (std::size_t i = 0; i < unit->shelfList.size(); ++i)
        if (unit->shelfList[i]) unit->shelfList[i]->gameObject().name = obj->name + "Section" + std::to_string(i + 1);
    return unit;
}

void ShelfSpawner::OnUnpackButton() {
    Box* fallback = nullptr;
    // The list holds copies of the references, so a slot may be cleared during the click. A box
    // ready to unpack wins over an earlier one that is not.
    for (const auto& slot : {spawnedBox, spawnedRackBox}) {
        Box* box = slot ? slot->GetComponent<Box>() : nullptr;
        if (box && box->canUnpack) return box->OnClickUnpack();
        if (box && !fallback) fallback = box;
    }
    if (fallback) fallback->OnClickUnpack();  // says why it cannot be unpacked
}
