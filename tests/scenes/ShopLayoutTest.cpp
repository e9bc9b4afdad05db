// The shop is built from its layout: every placed thing stands where the layout puts it,
// under its name, with the tag the shelf mover and the navigation read.
#include <gtest/gtest.h>

#include <vector>

#include "content/ShopLayout.h"
#include "engine/Runtime.h"
#include "scenes/Scenes.h"

namespace {

using content::Placed;
using content::Solid;

// Flattens the layout into one list of expected names, positions and tags, then loads the Gameplay
// scene and looks up each name to compare. The expectations come from the same layout tables, so
// moving something there needs no change here, while a newly added thing is checked only once
// Entries() lists it.
struct Entry {
    const char* name;
    engine::Vector3 at;
    const char* tag;  // null: not checked
};

std::vector<Entry> Entries() {
    const content::ShopLayout& shop = content::Shop();
    std::vector<Entry> e;
    // Leaving out the tag gives null, so the staff door trigger, computer, trash bin and kill zone
    // are checked by position alone.
    auto solid = [&](const Solid& s, const char* tag = nullptr) { e.push_back({s.name, s.at, tag}); };
    auto placed = [&](const Placed& p) { e.push_back({p.name, p.at, nullptr}); };
    solid(shop.floor, "ShopArea");
    for (const Solid& w : shop.sideWalls) solid(w, "Wall");
    for (const Solid& w : shop.endWalls) solid(w, "Wall");
    for (const content::StartingUnit& u : shop.units) e.push_back({u.place.name, u.place.at, "Shelf"});
    solid(shop.desk.counter, "Obstacle");
    placed(shop.desk.playerPlace);
    placed(shop.storeBoard);
    placed(shop.mainDoor);
    solid(shop.staffDoorTrigger);
    placed(shop.storageDoor.hinge);
    placed(shop.storageSigns);
    solid(shop.computer);
    solid(shop.trashBin);
    placed(shop.deliveryPoint);
    for (const Placed& p : shop.spawnPoints) placed(p);
    placed(shop.exitPoint);
    solid(shop.killZone);
    placed(shop.player);
    const content::StorageRoomLayout& room = content::StorageRoom();
    solid(room.floor, "Untagged");  // no unit may stand in the storage room
    for (const Solid& w : room.walls) solid(w, "Wall");
    for (const Solid& r : room.racks) solid(r, "Obstacle");
    return e;
}

// Lookup is by name and no frame is stepped after the load, so positions are compared before play
// can move anything. Two entries sharing a name would both be checked against whatever single
// object Find returns.
TEST(ShopLayoutTest, EveryPlacedThingStandsWhereTheLayoutPutsIt) {
    engine::Runtime rt;
    scenes::RegisterAll(rt);
    ASSERT_TRUE(rt.LoadSceneNow("Gameplay"));
    for (const Entry& entry : Entries()) {
        engine::GameObject* obj = rt.Find(entry.name);
        // Stops the test here because the lines below dereference obj; the later EXPECT checks let
        // the remaining entries still be reported.
        ASSERT_NE(obj, nullptr) << entry.name;
        const engine::Vector3 at = obj->transform().position();
        EXPECT_NEAR(at.x, entry.at.x, 1e-5f) << entry.name;
        EXPECT_NEAR(at.y, entry.at.y, 1e-5f) << entry.name;
        EXPECT_NEAR(at.z, entry.at.z, 1e-5f) << entry.name;
        if (entry.tag) {
            EXPECT_EQ(obj->tag, entry.tag) << entry.name;
        }
    }
}

}  // namespace
