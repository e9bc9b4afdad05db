// The ball-toss mini-game, played headless on real physics: balls dropped through the
// hoop's volumes, thrown at a target, and the level's timer into the game-over scene.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Colliders.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/UI.h"
#include "progression/BallLauncher.h"
#include "progression/BallTossScoring.h"
#include "progression/BallTossTimer.h"
#include "scenes/BallTossScene.h"
#include "scenes/Scenes.h"

namespace {

using namespace engine;

class BallTossTest : public ::testing::Test {
protected:
    void SetUp() override { Load(scenes::kBallTossScene); }
    void Load(const char* scene) {
        rt.reset();
        rt = std::make_unique<Runtime>(RuntimeConfig{});
        scenes::RegisterAll(*rt);
        ASSERT_TRUE(rt->LoadSceneNow(scene));
        rt->Step();
    }
    int Score() { return ScoreKeeper::Find() ? ScoreKeeper::Find()->score : -1; }
    std::string TextOf(const char* name) { return rt->Find(name)->GetComponent<Text>()->text; }
    // A ball let go at rest at a point, as if thrown there.
    void DropBallAt(Vector3 at) {
        auto* launcher = rt->FindObjectOfType<BallLauncher>();
        GameObject* ball = rt->Instantiate(*launcher->ballPreFab, at, Quaternion(1, 0, 0, 0));
        ball->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
    }
    Vector3 Hoop() { return rt->Find("HoopUpper")->transform().position(); }

    std::unique_ptr<Runtime> rt;
    LogCapture log;
};

TEST_F(BallTossTest, ABallScoresOnlyThroughTheUpperVolumeThenTheLower) {
    DropBallAt(Hoop() + Vector3(0, -0.15f, 0));  // between the volumes: only the lower one
    rt->RunFor(1.5);
    EXPECT_EQ(Score(), 0);
    DropBallAt(Hoop() + Vector3(0, 0.6f, 0));  // from above: upper, then lower
    rt->RunFor(1.5);
    EXPECT_EQ(Score(), 1);
}

TEST_F(BallTossTest, AClickThrowsABallAlongTheCameraAndATargetHitScores) {
    GameObject* target = rt->Find("Target1");
    GameObject* launcher = rt->Find("Launcher");
    // Stand a metre in front of the target and look straight at it.
    launcher->transform().SetPosition(target->transform().position() + Vector3(0, 0.35f, -1.f));
    launcher->transform().GetChild(0)->SetLocalEulerAngles({0, 0, 0});
    Input::state().SetMousePosition({640, 200});
    Input::state().MouseButton(0, true);
    rt->Step();
    Input::state().MouseButton(0, false);
    EXPECT_EQ(rt->FindObjectsOfType<BallBounceSound>().size(), 1u);
    rt->RunFor(1.0);
    EXPECT_GE(Score(), 1);
}

TEST_F(BallTossTest, TheTimerEndsInTheGameOverSceneWhichTakesTheScore) {
    ScoreKeeper::Find()->IncrementScore(3);
    rt->RunFor(30.0);
    EXPECT_EQ(TextOf("TimeText"), "Time Remaining: 30");
    EXPECT_EQ(rt->activeScene().name, scenes::kBallTossScene);
    rt->RunFor(30.1);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Load Next Scene"));
    EXPECT_EQ(rt->activeScene().name, scenes::kBallTossOverScene);
    rt->Step();
    EXPECT_EQ(TextOf("FinalScoreText"), "Score: 3");
    EXPECT_EQ(ScoreKeeper::Find(), nullptr) << "the keeper is removed once its score is taken";
    rt->Find("PlayAgainButton")->GetComponent<Button>()->Click();
    rt->Step();
    EXPECT_EQ(rt->activeScene().name, scenes::kBallTossScene);
}

TEST_F(BallTossTest, GameOverWithoutAKeeperShowsOne) {
    Load(scenes::kBallTossOverScene);
    rt->Step();
    EXPECT_EQ(TextOf("FinalScoreText"), "Score: 1");
}

TEST_F(BallTossTest, TimeLeftRoundsHalvesToEvenAndATimerAtZeroNeverEnds) {
    auto* timer = rt->FindObjectOfType<LevelManager>();
    timer->SetEnabled(false);  // hold the time still to read the display
    for (auto [left, shown] : {std::pair{2.5f, "2"}, {3.5f, "4"}, {0.4f, "0"}, {7.6f, "8"}}) {
        timer->timeTillNextLevel = left;
        rt->Step();
        EXPECT_EQ(TextOf("TimeText"), std::string("Time Remaining: ") + shown) << left;
    }
    timer->SetEnabled(true);
    timer->timeTillNextLevel = 0.f;
    rt->RunFor(5.0);
    EXPECT_EQ(rt->activeScene().name, scenes::kBallTossScene);
    EXPECT_FALSE(log.Contains(LogLevel::Info, "Load Next Scene"));
}

}  // namespace
