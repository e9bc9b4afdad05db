// The trash bin: a product box dropped into it goes with what it still holds; the
// guide's box advances the guide by its name, tagged or not.
#include "ShopFixture.h"

#include "content/Boxes.h"
#include "engine/Physics.h"

namespace {

class TrashBinTest : public ShopTest {
protected:
    // Lets the box fall onto the bin from just above it.
    void DropOnBin(engine::GameObject& box) {
        const engine::Vector3 bin = rt->Find("TrashBin")->transform().position();
        box.transform().SetPosition(bin + engine::Vector3(0, 1.0f, 0));
        if (auto* body = box.GetComponent<engine::Rigidbody>()) body->isKinematic = false;
        rt->RunFor(1.5);
    }
};

TEST_F(TrashBinTest, AHalfEmptyProductBoxGoesWithTheProductsStillInIt) {
    gm().GenerateBoxProduct(gm().productList->GetProductPrefab("Apples"));
    rt->Step();  // the box fills on its first frame
    auto boxes = rt->FindObjectsOfType<InteractableObjects>();
    InteractableObjects* box = nullptr;
    for (InteractableObjects* io : boxes)
        if (io->type == enums::Type::box && io->gameObject().name != content::kTutorialBoxName) box = io;
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->productPlacedBox.size(), 9u);
    // Take four out, as stocking would, and keep handles on the five left inside.
    for (int i = 0; i < 4; ++i) {
        engine::Destroy(box->productPlacedBox.back().get());
        box->productPlacedBox.pop_back();
    }
    rt->Step();
    std::vector<engine::Ref<engine::GameObject>> inside(box->productPlacedBox.begin(), box->productPlacedBox.end());
    engine::Ref<engine::GameObject> boxRef = &box->gameObject();
    DropOnBin(*boxRef);
    EXPECT_FALSE(boxRef) << "the box is gone";
    for (const auto& p : inside) EXPECT_FALSE(p) << "and every product still inside";
}

TEST_F(TrashBinTest, TheGuidesBoxAdvancesTheGuideByItsNameEvenWithoutTheBoxTag) {
    engine::Ref<engine::GameObject> tutorial = rt->Find(content::kTutorialBoxName);
    ASSERT_TRUE(tutorial);
    tutorial->tag = "Untagged";
    ASSERT_EQ(engine::SavedState::GetInt("SetPriceBtnShow"), 0);
    DropOnBin(*tutorial);
    EXPECT_EQ(engine::SavedState::GetInt("SetPriceBtnShow"), 1) << "the guide's bin step is done";
    EXPECT_TRUE(tutorial) << "an untagged box is not the bin's to destroy";
}

}  // namespace
