// Cross promotion: cards in turn with missing ones skipped, the rewarded countdown, and
// one reward or one closed event per dialog.
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "services/CrossPromoManager.h"

// The turn counter is static and carries over between tests; resetting it makes each test start at
// the first card.
class CrossPromo : public ::testing::Test {
protected:
    void SetUp() override {
        CrossPromoManager::seq_CrossPromo = 0;
        cp = rt.CreateObject("Ads")->AddComponent<CrossPromoManager>();
        cp->onReward = [&] { ++rewards; };
        cp->onAdClosed = [&] { ++closed; };
        rt.Step();
    }
    engine::Runtime rt;
    CrossPromoManager* cp = nullptr;
    int rewards = 0, closed = 0;
};

// With three cards the fourth showing repeats the first. Each close adds one closed event, as none
// of these showings is rewarded.
TEST_F(CrossPromo, CardsCycleAndAMissingOneIsSkipped) {
    ASSERT_EQ(cp->crossPromos.size(), 3u);
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        cp->ShowCrossPromo(false);
        seen.push_back(cp->CPObbject()->card.title);
        cp->DestroyCrossPromotion();
    }
    EXPECT_EQ(seen[0], seen[3]);
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_EQ(closed, 4);
    cp->crossPromos[1].reset();
    // The counter points at the emptied slot 1. That showing displays nothing but still moves the
    // turn on, so the next one shows slot 2, the card in seen[2].
    CrossPromoManager::seq_CrossPromo = 1;
    cp->ShowCrossPromo(false);
    EXPECT_EQ(cp->CPObbject(), nullptr) << "the missing card shows nothing";
    cp->ShowCrossPromo(false);
    EXPECT_EQ(cp->CPObbject()->card.title, seen[2]);
}

TEST_F(CrossPromo, RewardedCardCountsDownThenGrantsOnce) {
    cp->ShowCrossPromo(true);
    EXPECT_EQ(cp->countdownText(), "REWARD IN 5s");
    EXPECT_FALSE(cp->Get());
    cp->DestroyCrossPromotion();
    EXPECT_NE(cp->CPObbject(), nullptr) << "close is unavailable during the countdown";
    // At 60 frames a second, 61 frames are just over one second. The 245 that follow bring the
    // total to 306, past the 300 that five seconds need.
    rt.Step(61);
    EXPECT_EQ(cp->countdownText(), "REWARD IN 4s");
    rt.Step(60 * 4 + 5);
    EXPECT_TRUE(cp->controlsEnabled());
    EXPECT_TRUE(cp->Get());
    EXPECT_EQ(engine::Application::openedUrls().back(),
              content::kCrossPromoStorePrefix + cp->CPObbject()->card.storeId);
    cp->DestroyCrossPromotion();
    // The repeated close must not grant a second reward, and a rewarded card reports no closed
    // event.
    cp->DestroyCrossPromotion();
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(closed, 0);
}
