// How the shop's people look: every customer in the pool dressed differently from the
// looks seed, the same seed dressing the same crowd, bodies built of named parts the
// front end poses, the cashier candidates in the shop's uniform, and delivery boxes
// printed with the product they hold.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "ShopFixture.h"
#include "content/Boxes.h"
#include "content/Customers.h"
#include "engine/Animator.h"
#include "content/ProductLabels.h"
#include "player/PlayerInteract.h"

namespace {

using content::Appearance;

// Compares the looks computed from a seed with the figures, boxes and hands that stand in the
// running shop. Key() flattens a look into a tuple that can be compared and kept in a set, since
// the tests need both equality and uniqueness. PartColour() reads a colour back from a built
// character, so a look can be matched against what is drawn. The box and hands tests change the
// state first and then step a frame, because the visuals are expected to follow on the next one.
auto Key(const Appearance& a) {
    auto c = [](const engine::Color& x) { return std::make_tuple(x.r, x.g, x.b); };
    return std::make_tuple(a.height, a.build, c(a.skin), c(a.hair), c(a.shirt), c(a.trousers), static_cast<int>(a.hairStyle));
}

TEST(PeopleLooks, TheSameSeedDressesTheSameCrowdAndEveryoneDiffers) {
    const int pool = content::MaxCustomerPoolSize();
    std::set<decltype(Key(Appearance{}))> seen;
    int sameAsOtherSeed = 0;
    for (int i = 0; i < pool; ++i) {
        const Appearance a = content::CustomerLook(content::kCustomerLooksSeed, i);
        // Asking twice with the same seed and index must give the same look, whatever was asked in
        // between.
        EXPECT_EQ(Key(a), Key(content::CustomerLook(content::kCustomerLooksSeed, i))) << i;
        // insert() reports false in second when an equal key is already in the set, which catches
        // a repeat anywhere in the pool, not just next door.
        EXPECT_TRUE(seen.insert(Key(a)).second) << "customer " << i << " looks like another";
        EXPECT_GE(a.height, 1.5f);
        EXPECT_LE(a.height, 1.95f);
        // Shirts may repeat across the pool, but not between consecutive indices; index 0 has no
        // predecessor.
        if (i > 0) {
            EXPECT_NE(a.shirt, content::CustomerLook(content::kCustomerLooksSeed, i - 1).shirt) << "neighbours in a queue";
        }
        // The two crowds are compared index by index, so the same look at another index would not
        // count.
        if (Key(a) == Key(content::CustomerLook(content::kCustomerLooksSeed + 1, i))) ++sameAsOtherSeed;
    }
    EXPECT_EQ(sameAsOtherSeed, 0) << "another seed, another crowd";
}

class PeopleInTheShop : public ShopTest {};

// The colour of the first mesh on a named part of a character.
engine::Color PartColour(engine::GameObject& who, const std::string& part) {
    // Looks through direct children only; a part nested deeper counts as missing.
    for (engine::Transform* t : who.transform().children())
        if (t->gameObject().name == part) return t->gameObject().GetComponent<engine::MeshRenderer>()->material->color;
    // A function that returns a value cannot use ASSERT, so the failure is recorded and a default
    // colour lets the caller go on.
    ADD_FAILURE() << who.name << " has no " << part;
    return {};
}

TEST_F(PeopleInTheShop, CustomersAreWholeFiguresDressedFromTheirLooks) {
    ASSERT_FALSE(gm().customersObjectPooling.empty());
    std::set<std::tuple<float, float, float>> shirts;
    for (std::size_t i = 0; i < gm().customersObjectPooling.size(); ++i) {
        engine::GameObject& c = *gm().customersObjectPooling[i];
        SCOPED_TRACE(c.name);
        // Called for its check alone: a missing part is reported as a failure and the colour is
        // dropped.
        for (const char* part : {"Head", "Torso", "LeftArm", "RightArm", "LeftLeg", "RightLeg"}) PartColour(c, part);
        // The place in the pool is also the look's index, so a pool filled in another order would
        // fail here.
        const Appearance look = content::CustomerLook(content::kCustomerLooksSeed, static_cast<int>(i));
        EXPECT_EQ(PartColour(c, "Torso"), look.shirt);
        EXPECT_EQ(PartColour(c, "LeftLeg"), look.trousers);
        // An arm is sleeve, forearm and hand; a leg is trouser leg and shoe; the head wears the face.
        int armMeshes = 0;
        for (engine::Transform* t : c.transform().children()) {
            if (t->gameObject().name == "RightArm") armMeshes = static_cast<int>(t->gameObject().GetComponents<engine::MeshRenderer>().size());
            if (t->gameObject().name == "Head") {
                EXPECT_NE(t->gameObject().GetComponent<engine::MeshRenderer>()->material->GetTexture(engine::kMainTexture), nullptr);
            }
        }
        EXPECT_EQ(armMeshes, 3);
        const engine::Color s = PartColour(c, "Torso");
        shirts.insert({s.r, s.g, s.b});
    }
    // Shirts may repeat, but more than half must differ: a pool of 10 needs at least 6 colours.
    EXPECT_GT(shirts.size(), gm().customersObjectPooling.size() / 2) << "a varied crowd";
}

TEST_F(PeopleInTheShop, CandidatesWearTheShopsUniform) {
    const engine::Color uniform = content::StaffLook(0).shirt;
    int candidates = 0;
    for (engine::Animator* a : rt->FindObjectsOfType<engine::Animator>(true)) {
        // rfind with position 0 matches only at the start of the name, so this keeps names that
        // begin with "Candidate".
        if (a->gameObject().name.rfind("Candidate", 0) != 0) continue;
        ++candidates;
        EXPECT_EQ(PartColour(a->gameObject(), "Torso"), uniform);
    }
    // Without the count the loop above would pass even if it found no candidate at all.
    EXPECT_EQ(candidates, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(content::StaffLook(i).hairStyle, content::HairStyle::Cap);
    EXPECT_NE(Key(content::StaffLook(0)), Key(content::StaffLook(1))) << "three people, one uniform";
}

TEST_F(PeopleInTheShop, DeliveryBoxesPrintTheProductTheyHoldAndEmptyOnesNothing) {
    engine::GameObject* box = rt->Find(content::kTutorialBoxName);
    ASSERT_NE(box, nullptr);
    // Collects the stickers afresh at each call, so the checks see the children as they are after
    // the latest frame.
    auto stickers = [&] {
        std::vector<engine::MeshRenderer*> out;
        for (engine::Transform* t : box->transform().children())
            if (t->gameObject().name.rfind("Sticker", 0) == 0) out.push_back(t->gameObject().GetComponent<engine::MeshRenderer>());
        return out;
    };
    rt->Step();
    ASSERT_EQ(stickers().size(), 2u);
    const glm::vec4 chips = content::BoxStickerMaterial(content::ProductIndex("Chips"))->textureRect;
    for (engine::MeshRenderer* s : stickers()) {
        EXPECT_TRUE(s->enabled);
        // The labels share one texture, so the rectangle within it tells which product is printed.
        EXPECT_EQ(s->material->textureRect, chips);
        EXPECT_EQ(s->material->GetTexture(engine::kMainTexture), content::ProductLabels().texture);
    }
    auto* io = box->GetComponent<InteractableObjects>();
    // Swapping the product on the box is enough; the stickers must pick it up on the next frame.
    io->_mainProduct = gm().productList->GetProductPrefab("Milk");
    rt->Step();
    EXPECT_EQ(stickers()[0]->material->textureRect, content::BoxStickerMaterial(content::ProductIndex("Milk"))->textureRect);
    io->_mainProduct = nullptr;
    rt->Step();
    for (engine::MeshRenderer* s : stickers()) EXPECT_FALSE(s->enabled);
}

TEST_F(PeopleInTheShop, ThePlayersHandsShowOnlyWhileABoxIsCarried) {
    auto* hands = rt->FindObjectOfType<PlayerInteract>();
    ASSERT_NE(hands, nullptr);
    engine::GameObject* shown = nullptr;
    for (engine::Transform* t : hands->placeHolder->children())
        if (t->gameObject().name == "HeldBoxHands") shown = &t->gameObject();
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->activeSelf());
    // The target is set by hand, so the test needs no walking or aiming before the pick-up.
    hands->newtarget = rt->Find(content::kTutorialBoxName);
    hands->PickUpObject();
    rt->Step();
    EXPECT_TRUE(shown->activeSelf());
    hands->ThrowPickedObject();
    rt->Step();
    EXPECT_FALSE(shown->activeSelf());
}

}  // namespace
