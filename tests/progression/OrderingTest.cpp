// Ordering stock on the shop's computer: the cart, paying for it, the delivery queue
// with its waiting icons and boxes, and instant delivery for energy.
#include "ShopFixture.h"

#include "core/Pref.h"
#include "engine/Format.h"
#include "engine/Time.h"
#include "engine/UI.h"
#include "progression/CartManager.h"
#include "progression/ProductWaitingSlider.h"
#include "progression/UIManager.h"

namespace {

using engine::UI;

// Follows a stock order from the plus and minus buttons through payment to the boxes at the
// delivery point. Buying turns the cart's lines into single units: one is the current item, the
// rest wait in purchaseQueue, and each takes 12 s of game time before its box appears and the next
// unit starts. The cart is emptied when the run ends, not when it is paid for. Instant delivery
// finishes the current unit early for 6 energy taken from the UIManager's own count.
class OrderingTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        Obj("Computer").InteractPc();
    }
    CartManager& cart() { return *CartManager::Instance; }
    UIManager& ui() { return *UIManager::instance; }
    void Order(const std::string& product, int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(UI::ClickButton("Plus_" + product)) << product;
    }
    void SetMoney(float v) { engine::SavedState::SetFloat(Prefs::Pref::PREF_MONEY_COUNT, v); }
    float Money() { return Prefs::Pref::GetPrefsFloat(Prefs::Pref::PREF_MONEY_COUNT); }
    // The boxes standing at the delivery point, in delivery order.
    std::vector<InteractableObjects*> Boxes() {
        // Only direct children of the delivery point that are of the box type count; the null
        // check on io has to come before its type is read.
        std::vector<InteractableObjects*> out;
        for (engine::Transform* t : gm().generateProcutPose->children())
            if (auto* io = t->gameObject().GetComponent<InteractableObjects>(); io && io->type == enums::Type::box)
                out.push_back(io);
        return out;
    }
    std::size_t Icons() { return rt->FindObjectsOfType<ProductWaitingSlider>().size(); }
    // The three signs of a finished run must hold together: buying possible, the instant-delivery
    // group hidden and no delivery under way.
    bool Idle() {
        return cart().buyButton->interactable && !cart().aDEnergyBtns->activeSelf() && !cart().IsDelivering();
    }
    // Joined so that one comparison covers both labels. Each cart line ends in a line break, which
    // is why a break stands before the bar in the expected texts.
    std::string Texts() { return cart().cartDetailsText->text + "|" + cart().totalPriceText->text; }
};

TEST_F(OrderingTest, PlusAndMinusKeepOneLinePerProductInTheOrderFirstAdded) {
    EXPECT_EQ(Texts(), "Cart is empty.|$0");
    Order("Bread", 1);
    Order("Apples", 2);
    ASSERT_TRUE(UI::ClickButton("Minus_Apples"));
    ASSERT_TRUE(UI::ClickButton("Minus_Milk"));  // not in the cart: nothing happens
    Order("Bread", 1);
    // Apples went 2 - 1 = 1 and Bread 1 + 1 = 2; the second Bread joins its existing line, which
    // stays first.
    EXPECT_EQ(Texts(), "Bread x2\nApples x1\n|$2.3");
    // The quantity labels are read after a frame, while the cart's own texts are right as soon as
    // the click returns.
    rt->Step();
    EXPECT_EQ(UI::FindText("Qty_Bread")->text, "2");
    EXPECT_EQ(UI::FindText("Qty_Milk")->text, "0");
    // A line that reaches zero is removed, so one Apples and two Bread clicks empty the cart.
    ASSERT_TRUE(UI::ClickButton("Minus_Apples"));
    ASSERT_TRUE(UI::ClickButton("Minus_Bread"));
    ASSERT_TRUE(UI::ClickButton("Minus_Bread"));
    EXPECT_EQ(Texts(), "Cart is empty.|$0");
}

TEST_F(OrderingTest, ThreeAndTwoUnitsArriveAsFiveBoxesTwelveSecondsApart) {
    SetMoney(10);
    Order("Apples", 3);
    Order("Milk", 2);
    ASSERT_TRUE(UI::ClickButton("BuyButton"));
    EXPECT_TRUE(log.Contains("Purchased items for $2.5."));
    EXPECT_EQ(engine::Format::F2(Money()), "7.50");
    EXPECT_FLOAT_EQ(gm().totalSpent, 0.f) << "stock orders are not counted with the day's purchases";
    EXPECT_FALSE(cart().buyButton->interactable);
    EXPECT_TRUE(cart().aDEnergyBtns->activeSelf());
    ASSERT_TRUE(cart().currentProcessingItem);
    EXPECT_EQ(cart().currentProcessingItem->ProductName, "Apples");
    // 3 + 2 = 5 units, of which the first is already being processed, so four are left in the
    // queue with Milk last.
    ASSERT_EQ(cart().purchaseQueue.size(), 4u);
    EXPECT_EQ(cart().purchaseQueue.back().ProductName, "Milk");

    // Times are counted from the purchase rather than added step by step, so small overshoots of
    // single frames do not pile up over five units.
    const double bought = rt->time().time;
    auto runTo = [&](double since) { rt->RunUntil([&] { return rt->time().time >= bought + since; }, 100); };
    const char* expected[] = {"Apples", "Apples", "Apples", "Milk", "Milk"};
    for (std::size_t i = 0; i < 5; ++i) {
        // Due at 12, 24, 36, 48 and 60 s. Each unit is looked at 6 s before, 0.1 s before and 0.1
        // s after its time.
        const double due = 12.0 * static_cast<double>(i + 1);
        runTo(due - 6);
        EXPECT_EQ(Icons(), 1u) << "one icon at a time, unit " << i;
        runTo(due - 0.1);
        EXPECT_EQ(Boxes().size(), i) << "not before 12 s, unit " << i;
        runTo(due + 0.1);
        ASSERT_EQ(Boxes().size(), i + 1) << "unit " << i;
        InteractableObjects* box = Boxes().back();
        EXPECT_EQ(box->gameObject().name, "CardboardBox_20x20x10(Clone)");
        EXPECT_EQ(box->_mainProduct->name, expected[i]);
        EXPECT_FLOAT_EQ(box->transform().localPosition().x, static_cast<float>(i + 1)) << "one further along the row";
        EXPECT_TRUE(log.Contains(std::string("Product box spawned for: ") + expected[i]));
    }
    // One entry for each unit, not one for the whole Apples line.
    EXPECT_EQ(log.Count("Processing: Apples"), 3u);
    EXPECT_EQ(Boxes()[0]->productPlacedBox.size(), 9u) << "a box fills itself with nine";
    rt->Step();
    EXPECT_TRUE(Idle());
    EXPECT_EQ(Texts(), "Cart is empty.|$0");
    // The last icon may outlast its box for a moment, so it gets half a second to go.
    rt->RunFor(0.5);
    EXPECT_EQ(Icons(), 0u);
}

TEST_F(OrderingTest, PurchasesAreJudgedInCentsAndRefusalsChangeNothing) {
    // Refused: an empty cart, then a cart one cent short.
    SetMoney(5);
    ASSERT_TRUE(UI::ClickButton("BuyButton"));
    EXPECT_TRUE(log.Contains("Cart is empty. Add items before buying."));
    EXPECT_EQ(ToastShown(), "Cart is empty. Add items before buying.");
    Order("Water", 3);  // 3 x 0.30, which in floats sums to 0.90000004
    SetMoney(0.89f);
    ASSERT_TRUE(UI::ClickButton("BuyButton"));
    EXPECT_TRUE(log.Contains("Not enough money to complete the purchase."));
    EXPECT_EQ(ToastShown(), "Not enough money to complete the purchase.");
    EXPECT_FLOAT_EQ(Money(), 0.89f);
    EXPECT_TRUE(Idle()) << "a failed purchase leaves the buy button usable and the instant group hidden";
    EXPECT_EQ(Texts(), "Water x3\n|$0.9");

    // Exactly the total is enough, and leaves exactly nothing.
    SetMoney(0.9f);
    // The summed price of 0.90000004 is above 0.9f when compared as floats, which would refuse the
    // sale; as cents both are 90.
    ASSERT_TRUE(UI::ClickButton("BuyButton"));
    EXPECT_TRUE(log.Contains("Purchased items for $0.9."));
    // Compared exactly, because a plain float subtraction could leave a tiny negative remainder.
    EXPECT_EQ(Money(), 0.f);
    rt->Step();
    EXPECT_EQ(ui().canvasTextMoney->text, "0.00$");
}

TEST_F(OrderingTest, InstantDeliveryCostsSixEnergyAndStartsTheNextUnitsFullTime) {
    SetMoney(10);
    Order("Bread", 2);
    ASSERT_TRUE(UI::ClickButton("BuyButton"));
    rt->RunFor(5.0);

    // One below the price of 6: the refusal must take no energy and leave the unit waiting.
    ui().totalEnergy = 5;
    ASSERT_TRUE(UI::ClickButton("InstantDeliveryButton"));
    EXPECT_TRUE(log.Contains("Not enough energy for instant spawn."));
    EXPECT_EQ(ToastShown(), "Not enough energy for instant spawn.");
    EXPECT_EQ(ui().totalEnergy, 5);
    EXPECT_TRUE(Boxes().empty());

    ui().totalEnergy = 6;
    ASSERT_TRUE(UI::ClickButton("InstantDeliveryButton"));
    ASSERT_EQ(Boxes().size(), 1u) << "delivered at once";
    EXPECT_EQ(ui().totalEnergy, 0);
    EXPECT_EQ(ui().textTotalEnergy->text, "0");
    ASSERT_TRUE(cart().currentProcessingItem) << "the next unit is on its way";
    EXPECT_EQ(Icons(), 2u) << "the delivered unit's icon runs out on its own";
    // The first unit was delivered 5 s in, so the second is due 5 + 12 = 17 s after the purchase;
    // 11.9 s is just before that and 0.2 s more passes it.
    rt->RunFor(11.9);
    EXPECT_EQ(Boxes().size(), 1u);
    rt->RunFor(0.2);
    EXPECT_EQ(Boxes().size(), 2u) << "12 s after the instant delivery, not 24 s after the purchase";
    EXPECT_EQ(engine::SavedState::GetInt("TotalEnergy"), 100) << "the first start's seed: the HUD saves its energy later";
}

TEST_F(OrderingTest, InstantDeliveryOfTheLastUnitEndsTheRunAndIdleCostsNothing) {
    ui().totalEnergy = 20;
    // Called directly because the button's group is hidden while nothing is on its way.
    cart().HandleInstantSpawn();
    EXPECT_TRUE(log.Contains("No item is currently waiting or prefab is null."));
    EXPECT_EQ(ToastShown(), "No box is on its way");
    EXPECT_EQ(ui().totalEnergy, 20);

    SetMoney(10);
    Order("Cola", 1);
    ASSERT_TRUE(UI::ClickButton("BuyButton"));
    rt->RunFor(1.0);
    ui().InstantSpawnPlz();  // the rewarded-ad path: the same delivery, the same price
    // 20 - 6 = 14; the idle attempt above took nothing.
    EXPECT_EQ(ui().totalEnergy, 14);
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(Idle());
    EXPECT_EQ(Texts(), "Cart is empty.|$0");
    // The original wait had 12 - 1 = 11 s left, so a wait still running would have dropped a
    // second box within these 15 s.
    rt->RunFor(15.0);
    EXPECT_EQ(Boxes().size(), 1u) << "the abandoned wait delivers nothing more";
}

TEST_F(OrderingTest, WhatIsAddedDuringADeliveryIsDiscardedUnpaid) {
    SetMoney(10);
    Order("Chips", 1);
    ASSERT_TRUE(UI::ClickButton("BuyButton"));
    // Plus still works during a delivery, but these units enter only the cart and not the queue
    // already paid for.
    Order("Cereal", 2);
    EXPECT_FALSE(UI::ClickButton("BuyButton")) << "no second purchase while delivering";
    rt->RunFor(12.1);
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(cart().cartItems.empty());
    // 10 - 1 = 9: only the Chips were charged, and the end of the run cleared the Cereal along
    // with them.
    EXPECT_EQ(engine::Format::F2(Money()), "9.00");
    EXPECT_FALSE(log.Contains("Product box spawned for: Cereal"));
}

TEST_F(OrderingTest, DeliveriesAndWaitingIconsStandStillAtTimeScaleZero) {
    SetMoney(10);
    Order("Apples", 1);
    ASSERT_TRUE(UI::ClickButton("BuyButton"));
    rt->RunFor(5.0);
    auto icons = rt->FindObjectsOfType<ProductWaitingSlider>();
    ASSERT_EQ(icons.size(), 1u);
    const float left = icons[0]->Slider->value();
    // The slider holds the seconds left, 12 - 5 = 7; the tolerance allows for the length of a
    // frame.
    EXPECT_NEAR(left, 7.f, 0.05f);
    EXPECT_EQ(icons[0]->imageIcon->sprite, gm().productList->GetProductSprite("Apples"));
    engine::Time::SetTimeScale(0);
    // The runtime goes on stepping for 30 s, far beyond the 7 s left, while game time stands
    // still.
    rt->RunFor(30.0);
    EXPECT_TRUE(Boxes().empty());
    ASSERT_EQ(Icons(), 1u);
    EXPECT_FLOAT_EQ(icons[0]->Slider->value(), left);
    // The wait resumes from where it stopped, so 7.1 s is enough. The scale is set for the whole
    // engine, so it must be put back.
    engine::Time::SetTimeScale(1);
    rt->RunFor(7.1);
    EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(OrderingTest, BoxRowAndBadDeliveries) {
    // A unit without a template is skipped; the rest of the order still comes.
    SetMoney(10);
    cart().AddToCart("Ghost", nullptr, 1.f);
    Order("Milk", 1);
    ASSERT_TRUE(UI::ClickButton("BuyButton"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Skipping NULL item or prefab in queue."));
    // Milk arrives within 12.1 s of the purchase, so the skipped unit ahead of it uses up no
    // waiting time.
    rt->RunFor(12.1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0]->_mainProduct->name, "Milk");

    gm().GenerateBoxProduct(nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Product prefab is null, cannot spawn box."));
    // A refused box must not move the row's position on, or it would leave a gap; x stays at 1
    // from the Milk box.
    EXPECT_FLOAT_EQ(gm().x, 1.f);

    // Ten boxes to a row, then a new row beside it: a long day keeps its boxes on the pavement.
    auto milk = gm().productList->GetProductPrefab("Milk");
    // With the Milk box already there this makes 12: the tenth stands at x = 10, the eleventh
    // starts the second row at x = 1 with z = 0.9, and the twelfth follows at x = 2.
    for (int i = 0; i < 11; ++i) gm().GenerateBoxProduct(milk);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 12u);
    EXPECT_EQ(boxes[9]->transform().localPosition(), engine::Vector3(10, 0, 0));
    EXPECT_EQ(boxes[10]->transform().localPosition(), engine::Vector3(1, 0, 0.9f));
    EXPECT_EQ(boxes[11]->transform().localPosition(), engine::Vector3(2, 0, 0.9f));
    // The checks above are relative to the delivery point; the world position shows where that
    // point and its direction really put the boxes.
    const engine::Vector3 last = boxes[11]->transform().position();
    EXPECT_LT(last.x, -4.f) << "the row runs west, away from the entrance";
    EXPECT_GT(last.z, -5.f) << "still on the pavement";
}

}  // namespace
