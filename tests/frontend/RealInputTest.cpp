// The window as a person meets it: the shop in a real window under a virtual X server,
// real SDL events (keys, mouse, fingers) pushed into the front end's event pump, and
// what the game and the picture did with them. A marker straight ahead of the player
// shows in the screenshot which way the view went.
//
// The window tests run in a child process of this test program, inside an X server of
// their own (xvfb-run), so that the GL driver's allocations stay out of the leak check
// of the other tests; the parent test reports the child's result.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "engine/Colliders.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"
#include "engine/Store.h"
#include "engine/UI.h"
#include "frontend/FrontEnd.h"
#include "frontend/UrlOpener.h"
#include "player/CameraLook.h"
#include "player/PlayerInteract.h"
#include "scenes/Build.h"
#include "scenes/Scenes.h"

namespace {

constexpr const char* kInnerFlag = "SUPERMARKET_REAL_INPUT";
constexpr float kFrame = 1.f / 60.f;

bool Inner() { return std::getenv(kInnerFlag) != nullptr; }

// Counts the taps the pointer events deliver to its object.
class TapCounter : public engine::Behaviour {
public:
    int taps = 0;
    void OnMouseDown() override { ++taps; }
};

class RealInputTest : public ::testing::Test {
public:  // the cases' actions drive the window through these
    void SetUp() override {
        if (!Inner()) GTEST_SKIP() << "runs in its own X server, started by RealInputUnderXvfb";
        engine::SavedState::SetStore(store.get());
        rt = std::make_unique<engine::Runtime>(engine::RuntimeConfig{});
        scenes::RegisterAll(*rt);
        ASSERT_TRUE(rt->LoadSceneNow("Gameplay"));
        fe = std::make_unique<frontend::FrontEnd>(*rt);
        frontend::WindowOptions options;
        options.audio = false;
        ASSERT_TRUE(fe->Open(options));
        Frames(2);
        ASSERT_TRUE(engine::UI::ClickButton("WelcomeStartButton"));
        Frames(2);
        shot = (std::filesystem::temp_directory_path() / ("supermarket-real-input-" + std::to_string(::getpid()) + ".png")).string();
    }
    void TearDown() override {
        if (!Inner()) return;
        fe.reset();
        rt.reset();
        engine::SavedState::SetStore(nullptr);
        std::filesystem::remove(shot);
    }

    engine::Transform& body() { return PlayerInteract::instance->transform(); }
    engine::Transform& eye() { return PlayerInteract::instance->cam->transform(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(fe->Frame(kFrame));
    }

    // The player in the open middle of the shop, looking level at the back wall, and a
    // marker `side` metres to the right of the point 4 m straight ahead.
    TapCounter& StandWithMarker(float side) {
        body().SetPosition({0, 0, 3});
        body().SetRotation(engine::Quaternion(1, 0, 0, 0));
        PlayerInteract::instance->AimAt(eye().position() + engine::Vector3(0, 0, 10));
        Frames(1);
        engine::GameObject* marker =
            scenes::SolidBox("TestMarker", nullptr, eye().position() + body().forward() * 4.f + body().right() * side -
                                                   engine::Vector3(0, 0.25f, 0),
                             {0.5f, 0.5f, 0.5f}, {1, 0, 1, 1});
        auto* mesh = marker->GetComponent<engine::MeshRenderer>();
        mesh->material->EnableKeyword("_EMISSION");
        mesh->material->emissionColor = {1, 0, 1, 1};
        Frames(1);
        return *marker->AddComponent<TapCounter>();
    }

    // The marker's centre in the next picture, in window pixels from the top left.
    std::optional<glm::vec2> MarkerOnScreen() {
        if (!fe->Frame(kFrame, &shot)) return std::nullopt;
        int w = 0, h = 0, channels = 0;
        unsigned char* px = stbi_load(shot.c_str(), &w, &h, &channels, 3);
        if (!px) return std::nullopt;
        double sx = 0, sy = 0, n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned char* p = px + (y * w + x) * 3;
                if (p[0] > 170 && p[2] > 170 && p[1] < 110) sx += x, sy += y, n += 1;
            }
        stbi_image_free(px);
        width = w;
        if (n < 50) return std::nullopt;
        return glm::vec2(sx / n, sy / n);
    }

    // The next frame's picture, RGB rows from the top.
    std::vector<unsigned char> Picture() {
        EXPECT_TRUE(fe->Frame(kFrame, &shot));
        int w = 0, h = 0, channels = 0;
        unsigned char* px = stbi_load(shot.c_str(), &w, &h, &channels, 3);
        std::vector<unsigned char> out;
        if (px) out.assign(px, px + static_cast<std::size_t>(w) * h * 3);
        stbi_image_free(px);
        return out;
    }
    // Channels of two pictures further apart than `tolerance`.
    static std::size_t Differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int tolerance) {
        std::size_t differ = 0;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
            if (std::abs(int(a[i]) - int(b[i])) > tolerance) ++differ;
        return differ;
    }
    void LookAcrossTheShelves() {
        body().SetPosition({3.0f, 0, 1.2f});
        PlayerInteract::instance->AimAt({-3.9f, 1.0f, 5.2f});
        Frames(2);
    }

    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void Key(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        Push(e);
    }
    void HoldKey(SDL_Keycode key, int frames) {
        Key(key, true);
        Frames(frames);
        Key(key, false);
        Frames(2);
    }
    void MouseButton(int x, int y, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        Push(e);
    }
    void MouseMotion(int x, int y, int dx, int dy, bool held) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.state = held ? SDL_BUTTON_LMASK : 0;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        Push(e);
    }
    void Finger(Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = 7;
        e.tfinger.x = x / static_cast<float>(fe->drawableWidth());
        e.tfinger.y = y / static_cast<float>(fe->drawableHeight());
        Push(e);
    }

    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::InMemory();
    std::unique_ptr<engine::Runtime> rt;
    std::unique_ptr<frontend::FrontEnd> fe;
    std::string shot;
    int width = 0;
};

TEST_F(RealInputTest, AMarkerToThePlayersRightIsDrawnOnTheRightAndATapThereHitsIt) {
    TapCounter& marker = StandWithMarker(1.5f);
    const auto at = MarkerOnScreen();
    ASSERT_TRUE(at) << "the marker is in view";
    EXPECT_GT(at->x, width * 0.55f) << "right of the player is right on the screen";
    Finger(SDL_FINGERDOWN, at->x, at->y);
    Frames(1);
    Finger(SDL_FINGERUP, at->x, at->y);
    Frames(1);
    EXPECT_EQ(marker.taps, 1) << "a finger on the marker's picture taps the marker";
}

TEST_F(RealInputTest, KeysWalkAndDragsTurnTheWayTheyPoint) {
    struct Case {
        const char* what;
        std::function<void(RealInputTest&)> act;
        float side;  // +1: the player went or turned right, -1: left
    };
    const Case cases[] = {
        {"D", [](RealInputTest& t) { t.HoldKey(SDLK_d, 30); }, 1},
        {"Right", [](RealInputTest& t) { t.HoldKey(SDLK_RIGHT, 30); }, 1},
        {"A", [](RealInputTest& t) { t.HoldKey(SDLK_a, 30); }, -1},
        {"Left", [](RealInputTest& t) { t.HoldKey(SDLK_LEFT, 30); }, -1},
        {"mouse drag right",
         [](RealInputTest& t) {
             t.MouseButton(640, 500, true);
             t.Frames(1);
             t.MouseMotion(840, 500, 200, 0, true);
             t.Frames(1);
             t.MouseButton(840, 500, false);
             t.Frames(1);
         },
         1},
        {"finger drag left",
         [](RealInputTest& t) {
             t.Finger(SDL_FINGERDOWN, 800, 500);
             t.Frames(1);
             t.Finger(SDL_FINGERMOTION, 600, 500);
             t.Frames(1);
             t.Finger(SDL_FINGERUP, 600, 500);
             t.Frames(1);
         },
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandWithMarker(0);
        const engine::Vector3 start = body().position(), right = body().right();
        c.act(*this);
        const engine::Vector3 moved = body().position() - start;
        const float turned = glm::dot(body().forward(), right);  // > 0: the view swung right
        EXPECT_GT(c.side * (glm::dot(moved, right) + turned), 0.2f) << "the player went the way asked";
        const auto at = MarkerOnScreen();
        ASSERT_TRUE(at) << "the marker is still in view";
        // Going or turning right leaves what was straight ahead on the left of the picture.
        EXPECT_LT(c.side * (at->x - width * 0.5f), -width * 0.05f) << at->x;
        engine::Destroy(rt->Find("TestMarker"));
        Frames(1);
    }
}

TEST_F(RealInputTest, ACapturedPointerLooksAroundWithoutAButtonUntilEscape) {
    StandWithMarker(0);
    const engine::Vector3 ahead = body().forward(), right = body().right();
    HoldKey(SDLK_m, 1);
    EXPECT_TRUE(rt->input().pointerCaptured());
    MouseMotion(640, 360, 150, 0, false);
    Frames(1);
    EXPECT_GT(glm::dot(body().forward(), right), 0.2f) << "moving the mouse right turns right";
    HoldKey(SDLK_ESCAPE, 1);
    EXPECT_FALSE(rt->input().pointerCaptured());
    const engine::Vector3 now = body().forward();
    MouseMotion(900, 360, 260, 0, false);
    Frames(1);
    EXPECT_GT(glm::dot(body().forward(), now), 0.9999f) << "released, a mouse without a button only points";
    EXPECT_LT(glm::dot(now, ahead), 0.98f);
}

// The settings' shadows toggle, pressed in the shop's own panel, takes the sun's shadow
// pass out of the frame and puts it back.
TEST_F(RealInputTest, TheShadowsToggleTakesTheShadowPassOutOfTheFrame) {
    fe->renderer().RedrawShadows();  // a still shop would keep the map drawn before
    Frames(1);
    EXPECT_TRUE(fe->renderStats().shadows);
    EXPECT_GT(fe->renderStats().shadowDrawCalls, 0);
    fe->renderer().RedrawShadows();
    ASSERT_TRUE(engine::UI::ClickButton("SettingsButton"));
    Frames(1);
    engine::GameObject* toggleObj = rt->Find("ShadowsToggle");
    ASSERT_NE(toggleObj, nullptr);
    auto* toggle = toggleObj->GetComponent<engine::Toggle>();
    ASSERT_NE(toggle, nullptr);
    ASSERT_TRUE(toggle->isOn());
    const int withShadows = fe->renderStats().drawCalls;
    toggle->SetIsOn(false);
    Frames(1);
    EXPECT_FALSE(fe->renderStats().shadows);
    EXPECT_FALSE(fe->renderStats().shadowMapKept);
    EXPECT_EQ(fe->renderStats().shadowDrawCalls, 0);
    EXPECT_FALSE(fe->renderStats().passes[frontend::Pass::Shadow].ran) << "no shadow pass at all";
    EXPECT_TRUE(fe->renderStats().passes[frontend::Pass::Opaque].ran);
    EXPECT_LT(fe->renderStats().drawCalls, withShadows);
    toggle->SetIsOn(true);
    Frames(1);
    EXPECT_TRUE(fe->renderStats().shadows);
    EXPECT_GT(fe->renderStats().shadowDrawCalls, 0) << "the map left undrawn while shadows were off is drawn anew";
}

// A still shop keeps the sun's shadow map from frame to frame: no shadow pass, and the
// picture the map drawn anew gives. A caster that moves is drawn into it again.
TEST_F(RealInputTest, AStillShopKeepsItsShadowMapAndAMovedCasterRedrawsIt) {
    LookAcrossTheShelves();
    fe->renderer().RedrawShadows();
    const std::vector<unsigned char> drawn = Picture();
    ASSERT_GT(fe->renderStats().shadowDrawCalls, 0);
    const std::vector<unsigned char> kept = Picture();
    const frontend::RenderStats& stats = fe->renderStats();
    EXPECT_TRUE(stats.shadows);
    EXPECT_TRUE(stats.shadowMapKept);
    EXPECT_FALSE(stats.passes[frontend::Pass::Shadow].ran);
    ASSERT_FALSE(drawn.empty());
    ASSERT_EQ(drawn.size(), kept.size());
    EXPECT_LT(Differing(drawn, kept, 6), drawn.size() / 1000);

    engine::MeshRenderer* caster = nullptr;
    for (engine::MeshRenderer* mr : rt->FindObjectsOfType<engine::MeshRenderer>())
        if (mr->enabled && mr->castShadows && mr->size.y > 1.f) caster = mr;
    ASSERT_NE(caster, nullptr);
    caster->transform().SetPosition(caster->transform().position() + glm::vec3(0.f, 0.f, 0.3f));
    int redrawn = 0;
    for (int frame = 0; frame < 3; ++frame) {
        Frames(1);
        redrawn += fe->renderStats().shadowDrawCalls > 0 ? 1 : 0;
    }
    EXPECT_EQ(redrawn, 1) << "within a few frames, once";
}

// The frame runs its passes in order, the world's before the HUD's, and a world draw
// asked for once the HUD has begun is refused: nothing 3D lands over the HUD.
TEST_F(RealInputTest, TheFramesPassesRunInOrderAndNoWorldDrawFollowsTheHud) {
    using frontend::Pass;
    Key(SDLK_F3, true);  // debug lines on
    Frames(1);
    Key(SDLK_F3, false);
    fe->renderer().RedrawShadows();  // a still shop would keep the map drawn before
    Frames(1);
    const frontend::RenderStats& stats = fe->renderStats();
    const std::vector<Pass> expected{Pass::Shadow, Pass::Opaque, Pass::Transparent, Pass::Lines, Pass::WorldText, Pass::Hud};
    EXPECT_EQ(stats.passes.order(), expected);
    EXPECT_GT(stats.passes[Pass::Opaque].drawCalls, 0);
    EXPECT_GT(stats.passes[Pass::Opaque].triangles, 0);
    EXPECT_GT(stats.passes[Pass::Lines].drawCalls, 0);
    EXPECT_GT(stats.passes[Pass::Hud].drawCalls, 0);
    EXPECT_EQ(stats.drawCalls, stats.passes.worldDrawCalls());
    EXPECT_EQ(stats.passes.refusedAfterHud(), 0);

    // A late debug draw in the same frame, after the HUD pass: refused, counted, not drawn.
    engine::LogCapture log;
    const int lineDraws = stats.passes[Pass::Lines].drawCalls;
    fe->renderer().DrawLines({{{0, 1, 3}, {1, 1, 3}}}, fe->drawableWidth(), fe->drawableHeight());
    EXPECT_EQ(fe->renderStats().passes.refusedAfterHud(), 1);
    EXPECT_EQ(fe->renderStats().passes[Pass::Lines].drawCalls, lineDraws);
    EXPECT_TRUE(log.Contains("Renderer: debug lines asked for after the HUD; not drawn"));
    Key(SDLK_F3, true);  // debug lines off again
    Frames(1);
    Key(SDLK_F3, false);
    Frames(1);
}

// Meshes that share a shape and a texture go to the screen as one instanced draw: the
// picture is the one drawing each mesh on its own gives, from far fewer draw calls.
TEST_F(RealInputTest, BatchedDrawsGiveThePictureOfOneDrawPerMesh) {
    LookAcrossTheShelves();
    const std::vector<unsigned char> batched = Picture();
    const int batchedDraws = fe->renderStats().drawCalls, meshes = fe->renderStats().meshes;
    fe->renderer().SetBatching(false);
    const std::vector<unsigned char> single = Picture();
    const int singleDraws = fe->renderStats().drawCalls;
    fe->renderer().SetBatching(true);
    ASSERT_EQ(batched.size(), single.size());
    ASSERT_FALSE(batched.empty());
    EXPECT_EQ(fe->renderStats().meshes, meshes);
    EXPECT_GT(meshes, 50);
    EXPECT_LT(batchedDraws * 5, singleDraws) << "batched " << batchedDraws << ", one per mesh " << singleDraws;
    const std::size_t differ = Differing(batched, single, 6);
    EXPECT_LT(differ, batched.size() / 500) << differ << " of " << batched.size() << " channels differ";
}

// The lit programs built for the frame's lights (the sun alone by day; sun, moon and
// the four lamps after dark; with and without the sun's shadows) draw what the one
// program reading the counts from uniforms draws.
TEST_F(RealInputTest, TheProgramsBuiltForTheLightsDrawWhatTheGeneralOneDraws) {
    LookAcrossTheShelves();
    // The weather would fade the moon out between the two pictures.
    engine::GameObject* weather = rt->Find("WeatherMaster");
    ASSERT_NE(weather, nullptr);
    weather->SetActive(false);
    std::vector<engine::Light*> lights = rt->FindObjectsOfType<engine::Light>();
    int lamps = 0;
    for (engine::Light* l : lights)
        if (l->type == engine::LightType::Point) l->enabled = true, ++lamps;
    ASSERT_EQ(lamps, 4);
    for (engine::Light* l : lights)
        if (l->type == engine::LightType::Directional) l->intensity = std::max(l->intensity, 0.3f);
    for (bool lit : {false, true}) {
        for (engine::Light* l : lights)
            if (l->type == engine::LightType::Point) l->enabled = lit;
        for (auto shadows : {engine::ShadowQuality::All, engine::ShadowQuality::Disable}) {
            rt->renderSettings().shadows = shadows;
            const std::vector<unsigned char> built = Picture();
            fe->renderer().SetLightPrograms(false);
            const std::vector<unsigned char> general = Picture();
            fe->renderer().SetLightPrograms(true);
            ASSERT_FALSE(built.empty());
            ASSERT_EQ(built.size(), general.size());
            const std::size_t differ = Differing(built, general, 6);
            EXPECT_LT(differ, built.size() / 1000) << differ << " channels differ, lamps " << lit << ", shadows "
                                                   << (shadows == engine::ShadowQuality::All);
        }
    }
}

// Drawn at half the window's size, the scene still fills the window, the right way
// up: block by block its picture is the full-size one, only softer.
TEST_F(RealInputTest, TheSceneDrawnSmallerFillsTheWindow) {
    LookAcrossTheShelves();
    frontend::Quality q = fe->renderer().quality();
    q.renderScale = 1.f;
    fe->renderer().SetQuality(q);
    const std::vector<unsigned char> full = Picture();
    q.renderScale = 0.5f;
    fe->renderer().SetQuality(q);
    const std::vector<unsigned char> half = Picture();
    ASSERT_FALSE(full.empty());
    ASSERT_EQ(full.size(), half.size());
    const int w = fe->drawableWidth(), h = fe->drawableHeight(), block = 40;
    auto blocks = [&](const std::vector<unsigned char>& px) {
        std::vector<unsigned char> out;
        for (int by = 0; by + block <= h; by += block)
            for (int bx = 0; bx + block <= w; bx += block)
                for (int c = 0; c < 3; ++c) {
                    long sum = 0;
                    for (int y = by; y < by + block; ++y)
                        for (int x = bx; x < bx + block; ++x) sum += px[(static_cast<std::size_t>(y) * w + x) * 3 + c];
                    out.push_back(static_cast<unsigned char>(sum / (block * block)));
                }
        return out;
    };
    const std::vector<unsigned char> a = blocks(full), b = blocks(half);
    ASSERT_GT(a.size(), 300u);
    EXPECT_LT(Differing(a, b, 10), a.size() / 50) << "of " << a.size() << " block channels";
}

// A text standing in the world is written on its board the right way round, and hidden
// exactly where something is drawn in front of it, even a shape with no collider (a
// window's frame), whether the scene is drawn at the window's size or smaller; the
// board it is written on never hides it.
TEST_F(RealInputTest, AWorldTextIsHiddenWhereTheSceneStandsInFrontOfIt) {
    body().SetPosition({0, 0, 3});
    body().SetRotation(engine::Quaternion(1, 0, 0, 0));
    PlayerInteract::instance->AimAt(eye().position() + engine::Vector3(0, 0, 10));
    Frames(1);
    const engine::Vector3 at = eye().position() + engine::Vector3(0, 0, 2.5f);
    // Faces the player (its forward is towards them), with its board just behind it.
    engine::GameObject* words = scenes::Marker("TestWords", nullptr, at, 180);
    auto* text = words->AddComponent<engine::Text>();
    text->text = "MMMMMMMM";
    text->fontSize = 0.25f;
    text->color = {0, 1, 0, 1};
    scenes::Shape("TestBoard", nullptr, engine::MeshKind::Box, at + engine::Vector3(0, -0.3f, 0.006f), {2.4f, 0.6f, 0.01f},
                  {0.2f, 0.2f, 0.2f, 1});
    // Green glyph pixels left and right of the middle of the window.
    auto green = [&] {
        const std::vector<unsigned char> px = Picture();
        const int w = fe->drawableWidth();
        std::pair<int, int> n{0, 0};
        for (std::size_t i = 0; i + 2 < px.size(); i += 3)
            if (px[i + 1] > 220 && px[i] < 50 && px[i + 2] < 50) ++((static_cast<int>(i / 3) % w < w / 2) ? n.first : n.second);
        return n;
    };
    // Read from the reader's left: letters first, then the spaces, is letters on the left.
    text->text = "MMMM          ";
    const auto leading = green();
    EXPECT_GT(leading.first, 10 * leading.second + 100) << "written the right way round";
    text->text = "MMMMMMMM";
    for (const float scale : {1.f, 0.5f}) {
        SCOPED_TRACE("render scale " + std::to_string(scale));
        frontend::Quality q = fe->renderer().quality();
        q.renderScale = scale;
        fe->renderer().SetQuality(q);
        const auto whole = green();
        EXPECT_GT(whole.first, 200) << "the text shows on its board";
        EXPECT_GT(whole.second, 200);
        // A post with no collider, half a metre in front, over the left half.
        engine::GameObject* post = scenes::Shape("TestPost", nullptr, engine::MeshKind::Box,
                                                 at + engine::Vector3(-0.6f, -0.5f, -0.5f), {1.2f, 1.2f, 0.05f}, {0.3f, 0.1f, 0.1f, 1});
        const auto cut = green();
        EXPECT_LT(cut.first, whole.first / 20) << "hidden behind the post";
        EXPECT_GT(cut.second, whole.second * 9 / 10) << "still shown beside it";
        rt->Destroy(post);
        Frames(1);
    }
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(RealInputUnderXvfb, TheWindowAnswersRealEvents) {
    if (Inner()) GTEST_SKIP() << "the inner run";
    if (frontend::FindOnPath("xvfb-run").empty())
        GTEST_SKIP() << "no X server can start: xvfb-run is not installed (Debian package xvfb)";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string out =
        (std::filesystem::temp_directory_path() / ("supermarket-real-input-" + std::to_string(::getpid()) + ".txt")).string();
    const std::string cmd = "xvfb-run -a -s '-screen 0 1280x720x24' env LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy "
                            "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 " +
                            std::string(kInnerFlag) + "=1 " + self + " --gtest_filter='RealInputTest.*' > " + out + " 2>&1";
    const int status = std::system(cmd.c_str());
    const std::string output = ReadFile(out);
    std::filesystem::remove(out);
    if (output.find("xvfb-run: error") != std::string::npos || output.find("Cannot open display") != std::string::npos)
        GTEST_SKIP() << "no X server could start:\n" << output;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 10 tests."), std::string::npos) << output;
}

}  // namespace
