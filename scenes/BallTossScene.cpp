/*
 * Builds two scenes in code: the court where balls are thrown, and the game-over panel in front of
 * the same court without hoop or targets. BuildBallToss sets up the world first, then the
 * ScoreKeeper and LevelManager, and the canvas last, because its two displays are handed pointers
 * to those components. BuildBallTossOver wires a ScoreAbsorber to the final score's display and
 * gives the player two buttons to leave by. Both scenes create their own camera and light.
 */
#include "scenes/BallTossScene.h"

#include <cmath>
#include <string>

#include "engine/Audio.h"
#include "engine/Colliders.h"
#include "content/Sounds.h"
#include "engine/Prefab.h"
#include "engine/Rendering.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "progression/BallLauncher.h"
#include "progression/BallTossScoring.h"
#include "progression/BallTossTimer.h"
#include "scenes/Build.h"
#include "scenes/HudBuild.h"

namespace scenes {

using namespace engine;

namespace {

constexpr float kBallRadius = 0.12f;
constexpr Vector3 kHoopCentre{0.f, 3.05f, 5.f};
// Measured to the middle of the rim's blocks. A block reaches 0.035 m inwards, so the two on the x
// axis leave 0.53 m between them for a ball 0.24 m across.
constexpr float kHoopRadius = 0.3f;

// With playOnAwake off the clip stays silent until other code plays this source.
AudioSource* QuietSource(GameObject& obj, std::shared_ptr<AudioClip> clip, float volume) {
    auto* source = obj.AddComponent<AudioSource>();
    source->clip = std::move(clip);
    source->playOnAwake = false;
    source->volume = volume;
    return source;
}

PrefabRef BallPrefab() {
    return RegisterPrefab("Ball", [](GameObject& ball) {
        // Shape is not used here because it raises the mesh by half its height above the object's
        // origin, while the ball's mesh and collider are both set up without such an offset.
        auto* mr = ball.AddComponent<MeshRenderer>();
        mr->mesh = MeshKind::Sphere;
        // The mesh takes full extents and the collider a radius, so the radius is doubled to make
        // the two agree.
        mr->size = Vector3(2.f * kBallRadius);
        mr->material = Paint({0.95f, 0.45f, 0.1f, 1});
        ball.AddComponent<SphereCollider>()->SetRadius(kBallRadius);
        auto* body = ball.AddComponent<Rigidbody>();
        body->mass = 0.6f;
        body->drag = 0.1f;
        ball.AddComponent<BallBounceSound>();
        QuietSource(ball, content::Sound(content::kFootstepClip, content::MakeFootstepClip), 0.6f);
    });
}

void BuildCourt(Runtime& rt) {
    GameObject* court = rt.CreateObject("Court");
    Transform* c = &court->transform();
    // The base is sunk by the floor's own thickness, which puts the surface at y = 0, the level
    // the walls and the pole stand on.
    SolidBox("Floor", c, {0.f, -0.2f, 0.f}, {12.f, 0.2f, 16.f}, {0.72f, 0.5f, 0.3f, 1});
    SolidBox("BackWall", c, {0.f, 0.f, 6.f}, {12.f, 5.f, 0.2f}, {0.85f, 0.88f, 0.92f, 1});
    SolidBox("LeftWall", c, {-6.f, 0.f, 0.f}, {0.2f, 2.f, 16.f}, {0.3f, 0.45f, 0.7f, 1});
    SolidBox("RightWall", c, {6.f, 0.f, 0.f}, {0.2f, 2.f, 16.f}, {0.3f, 0.45f, 0.7f, 1});
}

// A hoop on a backboard: a ring of small blocks, the upper trigger just above it and,
// as its child, the lower trigger just below.
void BuildHoop(Runtime& rt) {
    GameObject* hoop = rt.CreateObject("Hoop");
    Transform* h = &hoop->transform();
    SolidBox("Backboard", h, {0.f, kHoopCentre.y - 0.25f, kHoopCentre.z + 0.55f}, {1.8f, 1.1f, 0.06f}, {1, 1, 1, 1});
    // The pole's front face is at z = 5.59 and the backboard's back at 5.58, so the pole stands
    // just behind the board and a ball from the court meets the board first.
    SolidBox("Pole", h, {0.f, 0.f, kHoopCentre.z + 0.65f}, {0.12f, kHoopCentre.y + 0.3f, 0.12f}, {0.3f, 0.3f, 0.32f, 1});
    constexpr int kBlocks = 14;
    for (int i = 0; i < kBlocks; ++i) {
        // Fourteen steps of about 25.7 degrees put neighbouring blocks some 0.13 m apart, centre
        // to centre. That is less than the ball's diameter of 0.24 m, so it cannot slip out
        // between them.
        const float a = 6.2831853f * static_cast<float>(i) / kBlocks;
        const Vector3 at = kHoopCentre + Vector3(std::cos(a) * kHoopRadius, 0.f, std::sin(a) * kHoopRadius);
        SolidBox("Rim", h, at, {0.07f, 0.04f, 0.07f}, {0.9f, 0.2f, 0.1f, 1});
    }
    GameObject* upper = rt.CreateObject("HoopUpper", h);
    // The rim spans y = 3.05 to 3.09 and this trigger 3.13 to 3.21, so a ball dropping in reaches
    // it before the ring. Its corners lie 0.28 m from the middle, within the rim's radius of 0.3.
    upper->transform().SetLocalPosition(kHoopCentre + Vector3(0.f, 0.08f, 0.f));
    AddBoxCollider(*upper, {0.4f, 0.08f, 0.4f}, true);
    upper->AddComponent<PrimaryTrigger>();
    GameObject* lower = rt.CreateObject("HoopLower", &upper->transform());
    // Local to the upper trigger: 3.13 - 0.3 puts the base at 2.83 and the top at 2.91, clear
    // below the rim. Moving the upper trigger moves this one too.
    lower->transform().SetLocalPosition({0.f, -0.3f, 0.f});
    AddBoxCollider(*lower, {0.4f, 0.08f, 0.4f}, true);
    lower->AddComponent<SecondaryTrigger>();
}

void BuildTargets(Runtime& rt) {
    // The back wall's face is at z = 5.9. Targets 0.1 m deep centred at 5.85 end exactly there, so
    // they sit flush on the wall and stand out into the court.
    const Vector3 spots[] = {{-3.5f, 1.2f, 5.85f}, {3.5f, 1.2f, 5.85f}, {-2.f, 3.3f, 5.85f}, {2.f, 3.3f, 5.85f}};
    GameObject* targets = rt.CreateObject("Targets");
    int n = 0;
    for (const Vector3& at : spots) {
        GameObject* t = SolidBox("Target" + std::to_string(++n), &targets->transform(), at, {0.7f, 0.7f, 0.1f},
                                 {0.2f, 0.75f, 0.35f, 1});
        t->AddComponent<DetectScoring>();
    }
}

void BuildLight(Runtime& rt) {
    rt.renderSettings().ambientLight = {0.4f, 0.4f, 0.45f, 1};
    rt.renderSettings().skybox = nullptr;
    GameObject* sun = rt.CreateObject("Sun");
    sun->transform().SetEulerAngles({50.f, 25.f, 0.f});
    sun->AddComponent<Light>()->intensity = 1.1f;
}

// The launcher turns; its child camera tilts and throws the balls where it looks.
void BuildLauncher(Runtime& rt) {
    GameObject* launcher = rt.CreateObject("Launcher");
    launcher->transform().SetPosition({0.f, 1.6f, -1.f});
    auto* throws = launcher->AddComponent<BallLauncher>();
    throws->ballPreFab = BallPrefab();
    throws->ballSpeed = 9.f;
    launcher->AddComponent<CameraRotation>();
    // As a child the camera turns with the launcher and keeps its own tilt. The hoop is 6 m ahead
    // and 1.45 m above the eye, an angle of about 13.6 degrees, which the starting tilt of 14
    // nearly matches.
    GameObject* eye = rt.CreateObject("Main Camera", &launcher->transform());
    eye->tag = engine::kMainCameraTag;
    eye->transform().SetLocalEulerAngles({-14.f, 0.f, 0.f});
    eye->AddComponent<Camera>()->fieldOfView = 60.f;
}

// Returns the text, not the chip behind it, so that the caller can hand it to the component that
// displays a value. The text object carries the plain name and the chip the name with "Chip"
// added.
Text* Readout(Transform* canvas, const std::string& name, glm::vec2 anchor, glm::vec2 pos, const std::string& text) {
    GameObject* chip = Panel(name + "Chip", canvas, anchor, pos, {420, 80}, hud::kChip);
    Text* t = Label(name, &chip->transform(), {0.5f, 0.5f}, {0, 0}, {400, 70}, text, 40);
    t->color = {1, 1, 1, 1};
    return t;
}

}  // namespace

void BuildBallToss(Runtime& rt) {
    BuildLight(rt);
    BuildCourt(rt);
    BuildHoop(rt);
    BuildTargets(rt);
    BuildLauncher(rt);

    GameObject* keeperObj = rt.CreateObject("ScoreKeeper");
    auto* keeper = keeperObj->AddComponent<ScoreKeeper>();
    QuietSource(*keeperObj, content::Sound(content::kClickClip, content::MakeClickClip), 0.8f);
    GameObject* timerObj = rt.CreateObject("LevelManager");
    auto* timer = timerObj->AddComponent<LevelManager>();
    timer->timeTillNextLevel = kBallTossSeconds;

    GameObject* canvasObj = rt.CreateObject("BallTossHUD");
    canvasObj->AddComponent<Canvas>();
    Transform* canvas = &canvasObj->transform();
    auto* score = canvasObj->AddComponent<ScoreDisplay>();
    score->scoreKeeper = keeper;
    score->text = Readout(canvas, "ScoreText", {0.f, 1.f}, {230, -60}, ScoreText(0));
    auto* left = canvasObj->AddComponent<TimeRemainingDisplay>();
    left->levelManager = timer;
    // The 60 is written out here, unlike the score's first text, so it has to be changed together
    // with kBallTossSeconds.
    left->text = Readout(canvas, "TimeText", {1.f, 1.f}, {-230, -60}, "Time Remaining: 60");
    Text* hint = Label("HintText", canvas, {0.5f, 0.f}, {0, 60}, {1200, 60},
                       "Move the mouse to aim, click to throw: through the hoop or at a green target", 30);
    hint->color = {1, 1, 1, 0.9f};
}

void BuildBallTossOver(Runtime& rt) {
    BuildLight(rt);
    BuildCourt(rt);
    GameObject* eye = rt.CreateObject("Main Camera");
    eye->tag = engine::kMainCameraTag;
    eye->transform().SetPosition({0.f, 1.6f, -4.f});
    eye->AddComponent<Camera>();

    GameObject* canvasObj = rt.CreateObject("GameOverHUD");
    canvasObj->AddComponent<Canvas>();
    Transform* canvas = &canvasObj->transform();
    GameObject* panel = Panel("GameOverPanel", canvas, {0.5f, 0.5f}, {0, 0}, {700, 460}, hud::kPanel);
    Transform* p = &panel->transform();
    Label("GameOverTitle", p, {0.5f, 1.f}, {0, -70}, {640, 80}, "Time's up!", 56)->color = hud::kInk;
    auto* absorber = canvasObj->AddComponent<ScoreAbsorber>();
    auto* shown = canvasObj->AddComponent<GameOverScoreDisplay>();
    shown->scoreAbsorber = absorber;
    shown->text = Label("FinalScoreText", p, {0.5f, 0.5f}, {0, 20}, {640, 80}, ScoreText(0), 48);
    shown->text->color = hud::kInk;
    auto* levels = canvasObj->AddComponent<LevelManager>();  // no time: only its scene buttons
    // The handler holds a plain pointer to the LevelManager. That component sits on the canvas
    // this button hangs under, so keep it there for as long as the button can be clicked.
    TextButton("PlayAgainButton", p, {0.5f, 0.f}, {-165, 90}, {310, 96}, "PLAY AGAIN", hud::kGreen,
               [levels] { levels->LoadPreviousScene(); });
    TextButton("MenuButton", p, {0.5f, 0.f}, {165, 90}, {310, 96}, "MENU", hud::kBlue,
               [] { engine::SceneManager::LoadScene(SceneNames::kMenu); });
}

}  // namespace scenes
