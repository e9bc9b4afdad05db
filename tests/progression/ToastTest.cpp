// The HUD's toast: why the player's last try was refused, for a few seconds of real
// time, drawn over the working panels and under the modal dialogs.
#include "ShopFixture.h"

#include <algorithm>

#include "engine/Time.h"
#include "progression/Toast.h"

namespace {

// Where the named element comes in the HUD's back-to-front draw order; -1 when not drawn.
long DrawIndex(const std::string& name) {
    const auto list = engine::UI::DrawList();
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& item) { return item.object->name == name; });
    return it == list.end() ? -1 : it - list.begin();
}

TEST_F(ShopTest, ToastShowsTheNewestMessageForThreeSecondsOfRealTime) {
    EXPECT_EQ(ToastShown(), "");
    Toast::Show("Shelf is full!");
    EXPECT_EQ(ToastShown(), "Shelf is full!");
    rt->RunFor(2.0);
    Toast::Show("Not enough money to complete the purchase.");
    EXPECT_EQ(ToastShown(), "Not enough money to complete the purchase.") << "the newest replaces the old";
    engine::Time::SetTimeScale(0);  // a paused game still lets a message go
    rt->RunFor(2.9);
    EXPECT_EQ(ToastShown(), "Not enough money to complete the purchase.") << "its three seconds start again";
    rt->RunFor(0.2);
    EXPECT_EQ(ToastShown(), "");
    EXPECT_FALSE(log.Contains("Shelf is full!")) << "showing alone writes no log line";
}

TEST_F(ShopTest, ToastDrawsOverThePanelsWhereRefusalsHappen) {
    Obj("Computer").InteractPc();
    ASSERT_TRUE(rt->Find("WelcomeToBusiness")->activeSelf()) << "a new player's welcome is up";
    Toast::Show("Not enough money to complete the purchase.");
    const long toast = DrawIndex("ToastText");
    ASSERT_GE(toast, 0);
    EXPECT_LT(DrawIndex("ShopTitle"), toast);
    EXPECT_LT(DrawIndex("WelcomeTitle"), toast);
    // A long message gets a wider chip than a short one, up to its limit.
    const float longWidth = rt->Find("ToastChip")->GetComponent<engine::RectTransform>()->sizeDelta.get().x;
    Toast::Show("Shelf is full!");
    EXPECT_LT(rt->Find("ToastChip")->GetComponent<engine::RectTransform>()->sizeDelta.get().x, longWidth);
    EXPECT_LE(longWidth, Toast::instance->maxWidth);
}

}  // namespace
