// The store manager's unit list and the layout saved under "Shelves".
#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "core/GameManagerLayout.h"
#include "core/SavedKeys.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Store.h"
#include "player/Box.h"
#include "player/ShelfManager.h"
#include "player/ShelfSpawner.h"

using engine::Debug;
using engine::Vector3;

namespace {

constexpr float kGroundProbeRise = 10.f, kGroundProbeLength = 20.f;
constexpr float kOnGround = 0.01f;  // closer to the ground than this counts as on it
constexpr float kSamePlace = 0.1f;  // units closer than this stand in the same place

}  // namespace

void GameManager::AddShelf(ShelfManager* shelf) {
    if (!shelf) return;
    if (std::any_of(shelfes.begin(), shelfes.end(), [shelf](const auto& s) { return s.get() == shelf; })) return;
    shelfes.emplace_back(shelf);
    Debug::Log("Shelf added to GameManager list: " + shelf->gameObject().name);
    SaveShelves();
}

void GameManager::SaveShelves() {
    std::vector<shelf_layout::Entry> entries;
    for (const auto& unit : shelfes) {
        if (!unit) continue;  // a unit destroyed since it was listed has no place to keep
        const engine::Transform& t = unit->transform();
        entries.push_back({unit->shelfType, unit->isUnpacked, AlignToGround(t.position()), t.rotation()});
    }
    engine::SavedState::SetString(SavedKeys::kShelves, shelf_layout::Format(entries));
    engine::SavedState::Save();
}

// The units and packed boxes are not ground: the probe starts above them and would
// otherwise lift a unit onto its own top, or onto the box it was unpacked from.
Vector3 GameManager::AlignToGround(Vector3 position) const {
    const engine::Ray probe{position + Vector3(0, kGroundProbeRise, 0), Vector3(0, -1, 0)};
    for (const engine::RaycastHit& hit :
         engine::Physics::RaycastAll(probe, kGroundProbeLength, ~0, engine::QueryTriggerInteraction::Ignore)) {
        const engine::GameObject* obj = hit.gameObject();
        if (!obj || obj->GetComponentInParent<ShelfManager>() || obj->GetComponentInParent<Box>()) continue;
        // The probe's hit is good to about 1e-5: a unit already on the ground stays
        // exactly where it is, so saving and loading never makes it creep.
        const float ground = std::fabs(hit.point.y - position.y) < kOnGround ? position.y : hit.point.y;
        return {position.x, ground, position.z};
    }
    Debug::LogWarning("Shelf could not find ground. Position may be incorrect.");
    return position;
}

bool GameManager::ShelfAlreadyExists(Vector3 position) const {
    return std::any_of(shelfes.begin(), shelfes.end(), [&](const auto& s) {
        return s && glm::distance(s->transform().position(), position) < kSamePlace;
    });
}

void GameManager::LoadShelves() {
    if (!engine::SavedState::HasKey(SavedKeys::kShelves)) return;
    std::vector<std::string> problems;
    const std::vector<shelf_layout::Entry> entries =
        shelf_layout::Parse(engine::SavedState::GetString(SavedKeys::kShelves), &problems);
    for (const std::string& p : problems) Debug::LogWarning("Saved shelf layout: " + p);
    ShelfSpawner* spawner = ShelfSpawner::instance;
    for (const shelf_layout::Entry& e : entries) {
        if (!e.unpacked) continue;  // a unit of the scene: it is built with the scene
        if (!spawner || !spawner->GetShelfPrefabByType(e.kind)) {
            Debug::LogWarning("Saved shelf layout: no unit of kind \"" + e.kind + "\" to re-create");
            continue;
        }
        if (ShelfAlreadyExists(e.position)) continue;
        AddShelf(spawner->SpawnUnit(e.kind, AlignToGround(e.position), e.rotation));
    }
}
