// The shop's small pieces: the automatic door, the exit volume, the main door, the
// doors that turn, and a queue longer than its places.
#include "ShopFixture.h"

#include "core/DoorTrigger.h"
#include "engine/Navigation.h"
#include "engine/Physics.h"
#include "scenes/ShopProps.h"

namespace {

// The player is put into the trigger by setting a position, and the run that follows gives the
// physics time to notice it. The door opens by shrinking its local height, from 1.6648 to under
// 0.05, so the scale is what shows open or shut. Moving the player to z = 4 must clear the flag
// and bring the height back.
TEST_F(ShopTest, StaffDoorOpensWhileThePlayerStandsInItsTrigger) {
    engine::GameObject* player = rt->FindWithTag("Player");
    engine::GameObject* zone = rt->Find("StaffDoorTrigger");
    engine::Transform* door = zone->GetComponent<DoorTrigger>()->door.get();
    EXPECT_NEAR(door->localScale().y, 1.6648f, 1e-4f);
    player->transform().SetPosition(zone->transform().position());
    rt->RunFor(3.0);
    EXPECT_TRUE(zone->GetComponent<DoorTrigger>()->isPlayerInTrigger);
    EXPECT_LT(door->localScale().y, 0.05f);
    player->transform().SetPosition({0, 0, 4});
    rt->RunFor(3.0);
    EXPECT_FALSE(zone->GetComponent<DoorTrigger>()->isPlayerInTrigger);
    EXPECT_GT(door->localScale().y, 1.6f);
}

TEST_F(ShopTest, DoorTriggerWithoutADoorSaysSo) {
    engine::GameObject* extra = rt->CreateObject("LooseTrigger");
    extra->AddComponent<DoorTrigger>();
    rt->Step();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Door is not assigned!"));
}

TEST_F(ShopTest, StrayCustomerInTheExitVolumeIsRemovedForGood) {
    OpenShop();
    // Setting the spawn timer to 15 makes the next step bring in one customer, without waiting for
    // the shop's own pace.
    gm().customerSpawnTimer = 15;
    rt->Step();
    ASSERT_EQ(gm().customers.size(), 1u);
    // The Ref tests false once its object is destroyed, so the check below proves the customer is
    // gone and not just dropped from the list.
    engine::Ref<engine::GameObject> stray = gm().customers[0];
    // With the agent off, path following does not compete with the position set next.
    stray->GetComponent<engine::NavMeshAgent>()->SetEnabled(false);
    stray->transform().SetPosition(rt->Find("KillZone")->transform().position());
    rt->RunFor(0.2);
    EXPECT_FALSE(stray);
    EXPECT_TRUE(gm().customers.empty());
}

TEST_F(ShopTest, BoardDrivesTheMainDoorAndTurnedDoorsComeBack) {
    auto* pose = rt->Find("MainDoor")->GetComponent<scenes::SlidingDoorPose>();
    EXPECT_TRUE(board().animatorDoor->IsInState("MainDoorOpen")) << "every run shows the main door open";
    // Two presses take the door from MainDoorOpen to MainDoorClose.
    board().BoardInteract();
    board().BoardInteract();
    EXPECT_TRUE(board().animatorDoor->IsInState("MainDoorClose"));
    rt->RunFor(1.0);
    // The comparison is exact, so the slide has to settle on 0 within the second rather than creep
    // towards it.
    EXPECT_EQ(pose->opening, 0.f);

    engine::GameObject* d = rt->CreateObject("BackDoor");
    auto* door = d->AddComponent<InteractableObjects>();
    door->type = enums::Type::door;
    const engine::Quaternion start = d->transform().rotation();
    door->Open();
    // 240 degrees is the same turn as -120, written in the 0 to 360 range.
    EXPECT_NEAR(d->transform().eulerAngles().y, 240.f, 1e-3f);
    door->Open();
    // A quaternion and its negative are the same rotation, so a dot product of 1 or -1 both mean
    // the door is back where it started.
    EXPECT_NEAR(std::abs(glm::dot(d->transform().rotation(), start)), 1.f, 1e-5f);
    // Open works as a toggle: the first call opens, the second shuts, and this third one must open
    // again.
    door->Open();
    EXPECT_TRUE(door->doorOpen());
}

// The indices below count on the pool filling the places exactly, so that the two extras are
// queued[n] and queued[n + 1].
TEST_F(ShopTest, CustomersBeyondTheQueuePlacesLineUpBehindTheLast) {
    InteractableObjects& d = desk();
    const auto& places = d.customerPlaceHolderDesk;
    std::vector<NpcCustomer*> queued;
    for (const auto& c : gm().customersObjectPooling) {
        auto* npc = c->GetComponent<NpcCustomer>();
        npc->customerState = enums::CustomerState::CheckOut;
        d.AddCustomerToCashier(c.get());
        queued.push_back(npc);
    }
    // Two more than there are places.
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* extra = rt->CreateObject("Extra" + std::to_string(i));
        auto* npc = extra->AddComponent<NpcCustomer>();
        npc->customerState = enums::CustomerState::CheckOut;
        d.AddCustomerToCashier(extra);
        queued.push_back(npc);
    }
    d.UpdateCustomerPosition();
    const std::size_t n = places.size();
    // The gap between the last two places sets the spacing beyond them, which needs at least two
    // places. With those at z = 2 and z = 3, the step is 1 and the extras stand at z = 4 and z =
    // 5.
    const engine::Vector3 step = places[n - 1]->position() - places[n - 2]->position();
    EXPECT_LT(glm::length(queued[n - 1]->target - places[n - 1]->position()), 1e-4f);
    EXPECT_LT(glm::length(queued[n]->target - (places[n - 1]->position() + step)), 1e-4f);
    EXPECT_LT(glm::length(queued[n + 1]->target - (places[n - 1]->position() + step * 2.f)), 1e-4f);
}

}  // namespace
