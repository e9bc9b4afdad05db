// The ball-toss mini-game from the main menu and back, with the score on the way.
#include "SceneFixture.h"

#include "engine/UI.h"
#include "progression/BallTossScoring.h"
#include "progression/BallTossTimer.h"
#include "scenes/BallTossScene.h"

namespace {

TEST_F(SceneTest, TheMenuOpensTheBallTossAndGameOverLeadsBackToTheMenu) {
    Start("menu");
    rt->RunFor(2);  // the menu settles
    ASSERT_TRUE(engine::UI::ClickButton("BallTossButton"));
    rt->Step();
    rt->Step();
    ASSERT_EQ(rt->activeScene().name, scenes::kBallTossScene);
    ScoreKeeper::Find()->IncrementScore(3);
    rt->FindObjectOfType<LevelManager>()->timeTillNextLevel = 0.5f;
    rt->RunFor(1);
    ASSERT_EQ(rt->activeScene().name, scenes::kBallTossOverScene);
    EXPECT_EQ(engine::UI::FindText("FinalScoreText")->text, "Score: 3");
    ASSERT_TRUE(engine::UI::ClickButton("MenuButton"));
    rt->Step();
    rt->Step();
    EXPECT_EQ(rt->activeScene().name, "menu");
}

}  // namespace
