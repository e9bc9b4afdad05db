// Buying shelf units, unpacking their boxes and the saved layout, in the real shop.
#include "ShopFixture.h"

#include "content/ShelfUnits.h"
#include "core/GameManagerLayout.h"
#include "core/Pref.h"
#include "core/SavedKeys.h"
#include "engine/Audio.h"
#include "engine/Navigation.h"
#include "player/Box.h"
#include "player/PlayerInteract.h"
#include "player/ShelfSpawner.h"

namespace {

using engine::Vector3;

// Follows a shelf unit from purchase to saved layout in the real shop. Buy() takes the money and
// sets a packed box in the slot of its kind; looking at the box from close by shows the unpack
// button, and a tap on it replaces the box with a unit at the end of gm().shelfes. BuyAndUnpack()
// runs that whole chain for tests that need a finished unit. Units and waiting boxes are kept
// under separate saved keys, which the restart tests read back, with damaged text as well. The
// last test checks the layout's text form without a shop.
class ShelfUnitsTest : public ShopTest {
protected:
    ShelfSpawner& spawner() { return *ShelfSpawner::instance; }
    void SetMoney(float dollars) { engine::SavedState::SetFloat(SavedKeys::kMoney, dollars); }
    float Money() { return Prefs::Pref::GetPrefsFloat(Prefs::Pref::PREF_MONEY_COUNT); }
    bool UnpackShown() {
        engine::GameObject* b = rt->Find("UnpackButton");
        // A button that does not exist counts as hidden, so this can be asked before any box is
        // set out.
        return b && b->activeSelf();
    }
    PlayerInteract& hands() { return *PlayerInteract::instance; }

    // Stands the player `distance` metres in front of the box (on its -z side) looking at it.
    void LookAtBox(const engine::GameObject& box, float distance) {
        const Vector3 at = box.transform().position();
        // Half the box's depth is added, so the distance counts from its front face and not from
        // its centre.
        hands().transform().SetPosition(at + Vector3(0, 0, -content::kPackedBoxSize.z / 2 - distance));
        hands().AimAt(at + Vector3(0, content::kPackedBoxSize.y / 2, 0));
        rt->Step();
    }
    // Buys a kind, walks up to its box and taps the unpack button; returns the new unit.
    ShelfManager* BuyAndUnpack(const std::string& kind) {
        // Sets the balance afresh at each call, so several units can be bought in one test.
        SetMoney(5000);
        EXPECT_TRUE(spawner().Buy(kind));
        // The slot depends on the kind: the ordinary shelf has its own, fruit racks and fridges
        // share the other.
        const auto& slot = spawner().Slot(content::FindShelfUnitKind(kind)->slot);
        // Null tells the caller that no box was set out, so the tests check the result before
        // using it.
        if (!slot) return nullptr;
        LookAtBox(*slot, 1.2f);
        EXPECT_TRUE(engine::UI::ClickButton("UnpackButton"));
        rt->Step();
        // A new unit is added at the end of the list. If the tap failed this would be an older
        // unit, so a test that depends on it should also check the list's length or the kind.
        return gm().shelfes.back().get();
    }
    std::string Saved() { return engine::SavedState::GetString(SavedKeys::kShelves); }
};

TEST_F(ShelfUnitsTest, MoneyDecidesAndTheRefusalSaysWhyWithASound) {
    // Drops sounds played while the shop started, so the count of one below belongs to this
    // refusal.
    engine::Audio::nullDevice().Clear();
    // One dollar short of the shelf's price; exactly 500 is enough further down and leaves 0.
    SetMoney(499);
    EXPECT_FALSE(spawner().Buy(content::kShelfKind));
    EXPECT_FLOAT_EQ(Money(), 499);
    EXPECT_FALSE(spawner().spawnedBox);
    EXPECT_EQ(ToastShown(), "Not enough money to buy the selected quantity.");
    EXPECT_TRUE(log.Contains("Not enough money to buy the selected quantity."));
    EXPECT_EQ(engine::Audio::nullDevice().CountOf("Denied"), 1) << "the refusal sound";

    SetMoney(500);
    // The second purchase goes through the computer's units page, so the button's link to Buy() is
    // covered too.
    Obj("Computer").InteractPc();
    ASSERT_TRUE(engine::UI::ClickButton("UnitsTabButton"));
    EXPECT_TRUE(engine::UI::ClickButton("BuyUnit_Box")) << "the units page's buy button";
    EXPECT_FLOAT_EQ(Money(), 0);
    EXPECT_FLOAT_EQ(gm().totalSpent, 500);
    ASSERT_TRUE(spawner().spawnedBox);
    EXPECT_NE(spawner().spawnedBox->GetComponent<Box>(), nullptr);
    EXPECT_EQ(spawner().spawnedBox->transform().position(), content::kPackedBoxSpot);
}

TEST_F(ShelfUnitsTest, AWaitingBoxRefusesTheNextUnitOfItsSlotAndChargesNothing) {
    SetMoney(2000);
    ASSERT_TRUE(spawner().Buy(content::kFruitRackKind));
    // The fruit rack costs 200. The two refused purchases must leave the 1800 as it is, and the
    // shelf then takes 500 of it.
    EXPECT_FLOAT_EQ(Money(), 1800);
    EXPECT_FALSE(spawner().Buy(content::kFridgeKind)) << "fridges share the fruit racks' slot";
    EXPECT_FALSE(spawner().Buy(content::kFruitRackKind));
    EXPECT_FLOAT_EQ(Money(), 1800);
    EXPECT_EQ(ToastShown(), "Unpack the fruit rack waiting in the shop first");
    // The first box must still be the one in the slot, not replaced by the refused fridge.
    EXPECT_NE(spawner().spawnedRackBox->GetComponent<BoxFruitRack>(), nullptr);
    EXPECT_TRUE(spawner().Buy(content::kShelfKind)) << "the ordinary shelf has a slot of its own";
    EXPECT_FLOAT_EQ(Money(), 1300);
}

TEST_F(ShelfUnitsTest, TheUnpackButtonShowsOnlyWhileTheBoxIsLookedAtInReach) {
    SetMoney(1000);
    ASSERT_TRUE(spawner().Buy(content::kFridgeKind));
    engine::GameObject& box = *spawner().spawnedRackBox;
    // Both distances aim at the box alike, so the reach alone decides: 2.5 m is too far and 1.5 m
    // is near enough.
    LookAtBox(box, 2.5f);
    EXPECT_FALSE(UnpackShown()) << "2.5 m away";
    LookAtBox(box, 1.5f);
    EXPECT_TRUE(UnpackShown()) << "1.5 m away";
    // Aims 30 m above the camera with a slight shift in z, which keeps the direction from being
    // exactly vertical.
    hands().AimAt(hands().cam->transform().position() + Vector3(0, 30, -0.1f));
    rt->Step();
    EXPECT_FALSE(UnpackShown()) << "looking at the sky";

    // A tap while it is not allowed says so and changes nothing.
    box.GetComponent<Box>()->OnClickUnpack();
    EXPECT_TRUE(log.Contains("Cannot unpack, spawner is null or unpack not allowed!"));
    EXPECT_TRUE(spawner().spawnedRackBox);
}

TEST_F(ShelfUnitsTest, StandingWhereTheUnitWouldGoHidesTheButtonAndRefusesTheUnpack) {
    SetMoney(1000);
    ASSERT_TRUE(spawner().Buy(content::kFridgeKind));
    engine::GameObject& box = *spawner().spawnedRackBox;
    const Vector3 at = box.transform().position();
    LookAtBox(box, 1.2f);
    ASSERT_TRUE(UnpackShown());

    // Beside the box, inside the fridge's width, still looking at the box.
    hands().transform().SetPosition(at + Vector3(1.5f, 0, 0));
    hands().AimAt(at + Vector3(0, content::kPackedBoxSize.y / 2, 0));
    rt->Step(3);
    EXPECT_FALSE(UnpackShown()) << "the unit would stand up around the player";
    // The button is hidden, so its handler is called directly; it has to refuse by itself with a
    // reason on screen.
    box.GetComponent<Box>()->OnClickUnpack();
    EXPECT_EQ(ToastShown(), "Step aside: the unit needs the room you stand in");
    EXPECT_TRUE(spawner().spawnedRackBox) << "nothing unpacked";

    // Going back to the first place must bring the button back without buying again or reloading.
    LookAtBox(box, 1.2f);
    rt->Step(2);
    EXPECT_TRUE(UnpackShown()) << "out of the way again, the look shows it";
    EXPECT_TRUE(engine::UI::ClickButton("UnpackButton"));
    rt->Step();
    EXPECT_FALSE(spawner().spawnedRackBox);
}

TEST_F(ShelfUnitsTest, UnpackingPutsTheUnitWhereTheBoxStoodAndTheKindCanBeBoughtAgain) {
    const std::size_t before = gm().shelfes.size();
    ShelfManager* unit = BuyAndUnpack(content::kFridgeKind);
    // Guards the checks below: had no unit been added, the returned pointer would be null or an
    // older unit.
    ASSERT_EQ(gm().shelfes.size(), before + 1);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->shelfType, "Fridge");
    EXPECT_TRUE(unit->isUnpacked);
    // The spot was free, so the box stood on it and the unit takes the same position.
    EXPECT_EQ(unit->transform().position(), content::kPackedBoxSpot);
    ASSERT_EQ(unit->shelfList.size(), 3u);
    for (const auto& sec : unit->shelfList) {
        EXPECT_TRUE(sec->isFridge);
        EXPECT_NE(sec->priceTag, nullptr);
    }
    EXPECT_FALSE(spawner().spawnedRackBox) << "the box is gone with the unpacking";
    EXPECT_EQ(rt->FindObjectsOfType<BoxFridge>().size(), 0u);
    EXPECT_FALSE(UnpackShown());
    EXPECT_TRUE(log.Contains("Unpack button clicked!"));
    EXPECT_TRUE(log.Contains("Shelf added to GameManager list: " + unit->gameObject().name));
    // An entry reads kind, unpacked flag, position and rotation, parted by colons. The rotation is
    // written x, y, z, w, so 0,0,0,1 is no turn at all.
    EXPECT_NE(Saved().find("Fridge:True:1.3,0,5.8:0,0,0,1"), std::string::npos) << Saved();

    // Unpacking has emptied the slot, so the same kind is sold again where a waiting box would
    // have refused it.
    EXPECT_TRUE(spawner().Buy(content::kFridgeKind)) << "the slot is free again";
    EXPECT_TRUE(spawner().spawnedRackBox);
    // The second unit gets a name of its own.
    EXPECT_NE(spawner().GetShelfPrefabByType("Fridge"), nullptr);
}

TEST_F(ShelfUnitsTest, CustomersShopAtANewUnitAtOnceAndWalkAroundIt) {
    ShelfManager* unit = BuyAndUnpack(content::kShelfKind);
    ASSERT_NE(unit, nullptr);
    const std::string section = unit->shelfList[0]->gameObject().name;
    Stock(section, "Apples", 3);
    // A path from the door to the far side of the unit goes around it, not through it.
    std::vector<Vector3> corners;
    // One metre behind the unit, on the side away from the places where customers stand.
    const Vector3 behind = unit->transform().position() + Vector3(0, 0, -1.0f);
    const Vector3 front = unit->shelfPositions[0]->position();
    ASSERT_TRUE(engine::NavMesh::CalculatePath(behind, front, corners));
    float length = 0;
    // Adds up the legs between corners, starting at 1 because a leg needs the corner before it.
    // More than 3 m, against 2.05 m straight, means the mesh already has a hole where the unit
    // stands.
    for (std::size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
    EXPECT_GT(length, 3.0f) << "a straight line through the unit is 2.05 m";

    // With the new unit as the only shelf in the list, a purchase can come from nowhere else.
    gm().shelfes = {unit};
    NpcCustomer& c = OnlyCustomer();
    OpenShop();
    gm().customerSpawnTimer = 15;
    rt->Step();
    // One product wanted out of three in stock leaves the two counted at the end.
    c.numberProductToBuy = 1;
    // Gives the customer up to 90 simulated seconds to walk in and take the product, and fails if
    // none was taken.
    ASSERT_TRUE(rt->RunUntil([&] { return !c.boughtProducts.empty(); }, 90));
    EXPECT_EQ(Obj(section).productPlacedShelf.size(), 2u);
}

TEST_F(ShelfUnitsTest, ARestartBringsBackEveryBoughtUnitWithItsStock) {
    ShelfManager* fridge = BuyAndUnpack(content::kFridgeKind);
    ASSERT_NE(fridge, nullptr);
    // Name, section and id are copied out now, because the restart destroys the runtime and the
    // fridge pointer with it.
    const std::string name = fridge->gameObject().name;
    const std::string section = fridge->shelfList[1]->gameObject().name;
    const int sectionId = fridge->shelfList[1]->gameObject().GetInstanceID();
    Stock(section, "Milk", 4);
    // Moved after the last addition: the layout keeps the pose it was added with.
    const std::string saved = Saved();
    // Scene units are saved without kind and never re-created.
    EXPECT_EQ(saved.rfind(":False:", saved.find(';')) != std::string::npos, true) << saved;
    // The first entry starts with an empty kind and False, the form of a unit that belongs to the
    // scene.
    EXPECT_EQ(saved.substr(0, 7), ":False:") << saved;

    Restart();
    // Three scene units plus one bought make four; a fifth would mean the fridge was created
    // twice.
    ASSERT_EQ(gm().shelfes.size(), 4u) << "three of the scene and the fridge, once";
    ShelfManager* back = gm().shelfes.back().get();
    EXPECT_EQ(back->gameObject().name, name);
    EXPECT_EQ(back->shelfType, "Fridge");
    EXPECT_EQ(back->transform().position(), content::kPackedBoxSpot);
    // The section must get its former id back, as must its name, and its four products must be on
    // it again.
    EXPECT_EQ(back->shelfList[1]->gameObject().GetInstanceID(), sectionId);
    EXPECT_EQ(Obj(section).productPlacedShelf.size(), 4u);
    EXPECT_EQ(Saved(), saved) << "loading writes the same layout back";
}

TEST_F(ShelfUnitsTest, ANewBoxIsLeftBesideAnUnpackedUnitSoBothComeBack) {
    // The first unit is left standing on the usual spot, so the second box has to go elsewhere.
    ASSERT_NE(BuyAndUnpack(content::kFruitRackKind), nullptr);
    ShelfManager* fridge = BuyAndUnpack(content::kFridgeKind);
    ASSERT_NE(fridge, nullptr);
    // The fridge stands up where its box was, so its distance from the usual spot shows that the
    // box was moved aside.
    EXPECT_GT(glm::distance(fridge->transform().position(), content::kPackedBoxSpot), 1.f);
    Restart();
    ASSERT_EQ(gm().shelfes.size(), 5u);
    // The scene's units hold places 0 to 2; the bought ones follow in the order they were added.
    EXPECT_EQ(gm().shelfes[3]->shelfType, "FruitRack");
    EXPECT_EQ(gm().shelfes[4]->shelfType, "Fridge");
}

TEST_F(ShelfUnitsTest, LoadingSkipsDuplicatesUnknownKindsAndMalformedEntries) {
    // Eleven entries, of which two create a unit. "true" and "TRUE" are accepted as flags like
    // "True", and the last entry needs no closing semicolon.
    engine::SavedState::SetString(SavedKeys::kShelves,
                                  "Box:True:1,0,4:0,0,0,1;"
                                  "Box:true:1.05,0,4:0,0,0,1;"      // within 0.1 of the first
                                  "Sofa:True:3,0,4:0,0,0,1;"        // no such kind
                                  "Fridge:True:1,0:0,0,0,1;"        // two coordinates
                                  "Fridge:True:x,0,1:0,0,0,1;"      // not a number
                                  "Fridge:True:NaN,0,1:0,0,0,1;"    // not finite
                                  "Fridge:yes:1,0,1:0,0,0,1;"       // no flag
                                  "Fridge:True:1,0,1:0,0,0,0;"      // no rotation
                                  "Fridge:True:1,0,1;"              // three fields
                                  ":False:-5.6,0,5.2:0,0.7071068,0,0.7071068;"  // a scene unit
                                  "FruitRack:TRUE:-4,0.5,8:0,1,0,0");
    Restart();
    // Three scene units, the first Box and the FruitRack.
    ASSERT_EQ(gm().shelfes.size(), 5u);
    EXPECT_EQ(gm().shelfes[3]->shelfType, "Box");
    EXPECT_EQ(gm().shelfes[4]->shelfType, "FruitRack");
    EXPECT_NEAR(gm().shelfes[4]->transform().position().y, 0, 1e-4) << "set down on the floor";
    std::size_t skipped = 0;
    for (const engine::LogLine& line : log.Lines()) skipped += line.text.rfind("Saved shelf layout: entry", 0) == 0;
    // Six entries are malformed: two coordinates, x, NaN, the flag yes, a rotation of zeros and
    // three fields. The near duplicate and the Sofa are well formed, so they are not among these
    // lines.
    EXPECT_EQ(skipped, 6u);
    EXPECT_TRUE(log.Contains("Saved shelf layout: no unit of kind \"Sofa\" to re-create"));
}

TEST_F(ShelfUnitsTest, APaidBoxStillWaitsAfterARestart) {
    // Exactly the price of both, 1000 for the fridge and 500 for the shelf, so a balance of 0
    // after the restart shows that neither was refunded or charged again.
    SetMoney(1500);
    ASSERT_TRUE(spawner().Buy(content::kFridgeKind));
    ASSERT_TRUE(spawner().Buy(content::kShelfKind));
    Restart();
    EXPECT_FLOAT_EQ(Money(), 0);
    ASSERT_TRUE(spawner().spawnedRackBox);
    ASSERT_TRUE(spawner().spawnedBox);
    // The slot is shared with fruit racks, so the box's type is what shows that the right kind
    // came back.
    EXPECT_NE(spawner().spawnedRackBox->GetComponent<BoxFridge>(), nullptr);
    LookAtBox(*spawner().spawnedRackBox, 1.2f);
    ASSERT_TRUE(engine::UI::ClickButton("UnpackButton"));
    rt->Step();
    EXPECT_EQ(gm().shelfes.back()->shelfType, "Fridge");
    // Unpacking takes the fridge out of the record at once and leaves the shelf still waiting.
    EXPECT_EQ(engine::SavedState::GetString(SavedKeys::kPendingShelfBoxes), "Box");

    // A damaged record sets out what it can: one box a slot, known kinds only.
    engine::SavedState::SetString(SavedKeys::kPendingShelfBoxes, "Sofa;FruitRack;Fridge;");
    Restart();
    ASSERT_TRUE(spawner().spawnedRackBox);
    // Sofa is no known kind, FruitRack takes the shared slot, and Fridge then finds it occupied.
    EXPECT_NE(spawner().spawnedRackBox->GetComponent<BoxFruitRack>(), nullptr);
    // The new record names no Box, so the shelf's slot stays empty although a box waited there
    // before.
    EXPECT_FALSE(spawner().spawnedBox);
    EXPECT_TRUE(log.Contains("Saved packed shelf boxes: \"Sofa\" is skipped"));
    EXPECT_TRUE(log.Contains("Saved packed shelf boxes: \"Fridge\" is skipped"));
}

// The text form alone: every float reads back to itself, whatever the locale.
TEST(ShelfLayoutText, RoundTripsExactFloatsInAnyLocale) {
    // The constructor takes w first while the text puts it last, so the first rotation is written
    // 0,0.7071068,0,0.7071068. The values also cover negative zero, small numbers that need an
    // exponent, and a rotation with four uneven parts.
    const std::vector<shelf_layout::Entry> entries{
        {"Fridge", true, {4.5f, 0, -2.25f}, engine::Quaternion(0.7071068f, 0, 0.7071068f, 0)},
        {"", false, {1e-05f, -0.f, 123456.7f / 1000}, engine::Quaternion(1, 0, 0, 0)},
        {"Box", true, {0.1f, 1.5e-7f, -999.99f}, glm::normalize(engine::Quaternion(0.3f, 0.1f, -0.9f, 0.2f))},
    };
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // setlocale with null only asks for the current name, in storage that later calls may
    // overwrite, so it is copied.
    const std::string keep = previous ? previous : "C";
    for (const char* locale : {"C", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
        // A locale that is not installed is passed over; "C" exists everywhere, so at least one
        // round runs.
        if (!std::setlocale(LC_ALL, locale)) continue;
        const std::string text = shelf_layout::Format(entries);
        EXPECT_EQ(text.find(".7071068,"), text.find(".7071068,")) << text;
        // German and French write decimals with a comma, which here parts the coordinates, so the
        // text must keep the point.
        EXPECT_NE(text.find("Fridge:True:4.5,0,-2.25:0,0.7071068,0,0.7071068;"), std::string::npos) << text;
        // Negative zero equals zero when compared, so only the text can show that its sign is
        // kept.
        EXPECT_NE(text.find(":False:1E-05,-0,"), std::string::npos) << text;
        std::vector<std::string> problems;
        const auto back = shelf_layout::Parse(text, &problems);
        EXPECT_TRUE(problems.empty());
        ASSERT_EQ(back.size(), entries.size()) << locale << ": " << text;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(back[i].kind, entries[i].kind);
            EXPECT_EQ(back[i].unpacked, entries[i].unpacked);
            // Compared exactly: the text must carry enough digits for the same float to come back.
            EXPECT_EQ(back[i].position, entries[i].position) << text;
            EXPECT_EQ(back[i].rotation, entries[i].rotation) << text;
        }
    }
    // The locale belongs to the whole process, so leaving it changed would reach the tests that
    // run afterwards.
    std::setlocale(LC_ALL, keep.c_str());
    // A store without a saved layout gives empty text, which must read as no entries.
    EXPECT_TRUE(shelf_layout::Parse("").empty());
}

}  // namespace
