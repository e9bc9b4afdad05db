/*
 * BuildSandbox puts a whole scene together in code: the render look, a room of simple shapes with
 * generated textures, a sun, a steerable camera, a clock and the walkers. Textures are written
 * pixel by pixel, materials come from Paint or Glow, and Shape turns a mesh, size and material
 * into an object. Once the scene runs, each Wanderer loops through its own routine and counts
 * finished walks in legs. SandboxClock only reads those counts, adding them up for a log line
 * every ten seconds. SandboxCamera works apart from both and acts on input alone.
 */
#include "scenes/SandboxScene.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <memory>
#include <string>

#include "engine/Animator.h"
#include "engine/Format.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Rendering.h"
#include "engine/Tween.h"
#include "content/Tags.h"

namespace scenes {

using namespace engine;

void Wanderer::Start() { StartCoroutine(Walk()); }

// Never returns: each round picks a point, walks there, counts the walk and pauses for 0.5 to 2
// seconds. The tween and the wait share one duration, so the pause starts on arrival without a
// callback from the tween: 6 metres at 1.5 per second is 4 seconds for both. speed is the divisor
// and must be above zero.
Routine Wanderer::Walk() {
    for (;;) {
        const Vector3 target(Random::Range(-halfExtent, halfExtent), 0.f, Random::Range(-halfExtent, halfExtent));
        const float distance = glm::length(target - transform().position());
        const float duration = distance / speed;
        transform().LookAt(target);
        // Looked up anew on each walk, so it does not matter that BuildSandbox adds the Wanderer
        // before the Animator, and a walker without an Animator still moves.
        Animator* anim = GetComponent<Animator>();
        if (anim) {
            anim->SetFloat("Speed", speed);
            anim->SetBool("HandMoney", false);
        }
        Tweens::Move(transform(), target, duration).SetEase(Ease::Linear);
        co_await WaitForSeconds(duration);
        // Counted before the hand test below, so the hand comes out after walks 3, 6 and 9 and
        // stays down after the first.
        ++legs;
        // Every third stop the walker holds a hand out, as a customer paying would.
        if (anim) {
            anim->SetFloat("Speed", 0.f);
            anim->SetBool("HandMoney", legs % 3 == 0);
        }
        co_await WaitForSeconds(Random::Range(0.5f, 2.f));
    }
}

// Ties the name to the method; Start schedules by the same string, so the two must be changed
// together.
SandboxClock::SandboxClock() { RegisterInvoke("Report", &SandboxClock::Report); }

// Report works out the elapsed time as reports * 10, so the printed seconds are right only while
// both of these numbers stay 10.
void SandboxClock::Start() { InvokeRepeating("Report", 10.f, 10.f); }

void SandboxClock::Report() {
    ++reports;
    int legs = 0;
    for (Wanderer* w : FindObjectsOfType<Wanderer>()) legs += w->legs;
    Debug::Log("Sandbox: " + Format::D2(reports * 10) + " s, " + std::to_string(legs) + " walks done");
}

// Takes over the angles the camera was placed with, so the first Update does not snap the view. A
// pitch above 180 is brought to its negative form: 350 becomes -10, where the clamp in Update
// would otherwise throw it to 60.
void SandboxCamera::Start() {
    const Vector3 e = transform().eulerAngles();
    yaw_ = e.y;
    pitch_ = e.x > 180.f ? e.x - 360.f : e.x;
}

void SandboxCamera::Update() {
    const float dt = Time::deltaTime();
    for (const Touch& t : Input::state().touches()) {
        // Touches that are still or lie on the UI are skipped, and the break after the first
        // dragging finger keeps a second one from adding its own turn.
        if (t.phase != TouchPhase::Moved || Input::IsPointerOverUI(t.fingerId)) continue;
        // Dragging the view left turns right, as on a phone.
        yaw_ -= t.deltaPosition.x * turnSpeed;
        pitch_ = std::clamp(pitch_ + t.deltaPosition.y * turnSpeed, -60.f, 60.f);
        break;
    }
    transform().SetEulerAngles({pitch_, yaw_, 0.f});
    const float h = Input::GetAxis("Horizontal"), v = Input::GetAxis("Vertical");
    if (h == 0.f && v == 0.f) return;
    Vector3 forward = transform().forward(), right = transform().right();
    // Dropping y keeps the eye height fixed when looking up or down, and normalising afterwards
    // restores the full pace: at a pitch of 60 the flat forward is only 0.5 long. The length tests
    // keep a zero vector away from normalize, which would give NaN.
    forward.y = right.y = 0.f;
    Vector3 p = transform().position();
    if (glm::length(forward) > 1e-4f) p += glm::normalize(forward) * v * walkSpeed * dt;
    if (glm::length(right) > 1e-4f) p += glm::normalize(right) * h * walkSpeed * dt;
    // At the default 7.3 the camera stops 0.6 short of the walls' inner faces, which lie at 7.9.
    p.x = std::clamp(p.x, -roomHalfExtent, roomHalfExtent);
    p.z = std::clamp(p.z, -roomHalfExtent, roomHalfExtent);
    transform().SetPosition(p);
}

namespace {

// --- Generated textures: rows run bottom to top, 8-bit RGBA as they display.

std::shared_ptr<Texture> MakeTexture(std::string name, int w, int h) {
    auto t = std::make_shared<Texture>();
    t->name = std::move(name);
    t->width = w;
    t->height = h;
    t->rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    return t;
}

// Does no bounds check, so x and y must lie inside the texture. Channels are clamped before the
// cast, since a float outside the range of unsigned char has no defined conversion, and are then
// truncated: 0.5 gives 127.
void Put(Texture& t, int x, int y, float r, float g, float b) {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) + static_cast<std::size_t>(x)) * 4;
    t.rgba[i] = static_cast<unsigned char>(std::clamp(r, 0.f, 1.f) * 255.f);
    t.rgba[i + 1] = static_cast<unsigned char>(std::clamp(g, 0.f, 1.f) * 255.f);
    t.rgba[i + 2] = static_cast<unsigned char>(std::clamp(b, 0.f, 1.f) * 255.f);
    t.rgba[i + 3] = 255;
}

// A little fixed grain, the same every run, drawn from no random source.
float Grain(int x, int y) {
    // The products wrap around, which is defined for unsigned but not for int. The low 16 bits are
    // then scaled to between -0.5 and 0.5.
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>(h & 0xffff) / 65535.f - 0.5f;
}

TextureRef FloorTiles(int tiles) {
    constexpr int kTile = 48;
    auto t = MakeTexture("SandboxFloor", tiles * kTile, tiles * kTile);
    for (int y = 0; y < t->height; ++y) {
        for (int x = 0; x < t->width; ++x) {
            const int tx = x / kTile, ty = y / kTile, lx = x % kTile, ly = y % kTile;
            // Two pixels on the left and bottom of each tile make the joint, so neighbours share
            // one line. Pixel (50, 10) has tx 1, ty 0 and lx 2: just past the joint, on a darker
            // tile.
            const bool grout = lx < 2 || ly < 2;
            const float shade = ((tx + ty) % 2 == 0 ? 0.82f : 0.7f) + Grain(x, y) * 0.03f;
            if (grout) Put(*t, x, y, 0.5f, 0.48f, 0.45f);
            else Put(*t, x, y, shade, shade * 0.97f, shade * 0.92f);
        }
    }
    return t;
}

TextureRef Cardboard() {
    auto t = MakeTexture("SandboxCardboard", 64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool tape = x >= 27 && x < 37;
            const float edge = (x < 2 || y < 2 || x > 61 || y > 61) ? 0.8f : 1.f;
            const float g = Grain(x, y) * 0.05f;
            if (tape) Put(*t, x, y, (0.78f + g) * edge, (0.66f + g) * edge, (0.45f + g) * edge);
            else Put(*t, x, y, (0.72f + g) * edge, (0.54f + g) * edge, (0.34f + g) * edge);
        }
    }
    return t;
}

MaterialRef Paint(Color color, float smoothness = 0.2f, TextureRef texture = nullptr) {
    auto m = std::make_shared<Material>();
    m->color = color;
    m->smoothness = smoothness;
    if (texture) m->SetTexture("_MainTex", std::move(texture));
    return m;
}

MaterialRef Glow(Color color, Color emission) {
    MaterialRef m = Paint(color, 0.6f);
    m->emissionColor = emission;
    m->EnableKeyword("_EMISSION");
    return m;
}

// The size goes to the renderer and not into the transform's scale, so children are not stretched
// by it. A null parent makes a root object, as for the floor.
GameObject* Shape(Runtime& rt, const std::string& name, Transform* parent, MeshKind kind, Vector3 position, Vector3 size,
                  MaterialRef material) {
    GameObject* go = rt.CreateObject(name, parent);
    go->transform().SetLocalPosition(position);
    auto* mr = go->AddComponent<MeshRenderer>();
    mr->mesh = kind;
    mr->size = size;
    mr->material = std::move(material);
    return go;
}

// Linear colours of the products on the shelves.
const Color kProductColors[] = {
    {0.75f, 0.12f, 0.08f, 1}, {0.95f, 0.6f, 0.05f, 1}, {0.1f, 0.35f, 0.75f, 1}, {0.12f, 0.5f, 0.18f, 1},
    {0.85f, 0.8f, 0.7f, 1},   {0.55f, 0.1f, 0.45f, 1}, {0.9f, 0.85f, 0.15f, 1}, {0.2f, 0.6f, 0.65f, 1},
};

// A shelf unit facing +Z in its own space: sides, back, four boards, products on three.
void BuildShelf(Runtime& rt, Transform* parent, const std::string& name, Vector3 position, float yawDegrees, int seed) {
    GameObject* unit = rt.CreateObject(name, parent);
    unit->tag = content::kTagShelf;
    unit->transform().SetLocalPosition(position);
    unit->transform().SetLocalEulerAngles({0.f, yawDegrees, 0.f});
    Transform* u = &unit->transform();
    const MaterialRef frame = Paint({0.18f, 0.2f, 0.24f, 1}, 0.5f);
    const MaterialRef board = Paint({0.78f, 0.78f, 0.76f, 1}, 0.35f);
    Shape(rt, "Side", u, MeshKind::Box, {-0.98f, 0.9f, 0.f}, {0.05f, 1.8f, 0.5f}, frame);
    Shape(rt, "Side", u, MeshKind::Box, {0.98f, 0.9f, 0.f}, {0.05f, 1.8f, 0.5f}, frame);
    Shape(rt, "Back", u, MeshKind::Box, {0.f, 0.9f, -0.23f}, {1.92f, 1.8f, 0.03f}, Paint({0.62f, 0.64f, 0.66f, 1}, 0.3f));
    for (int level = 0; level < 4; ++level) {
        const float y = 0.12f + static_cast<float>(level) * 0.52f;
        Shape(rt, "Board", u, MeshKind::Box, {0.f, y, 0.02f}, {1.92f, 0.04f, 0.46f}, board);
        if (level == 3) continue;
        // Products in facings of one kind, like a stocked shelf.
        for (int slot = 0; slot < 6; ++slot) {
            // slot / 2 puts the same kind in two neighbouring slots. For seed 1 on level 1 the six
            // slots hold kinds 0, 0, 1, 1, 2, 2.
            const int kind = (seed * 3 + level * 5 + slot / 2) % 8;
            const float x = -0.78f + static_cast<float>(slot) * 0.31f;
            const bool can = kind % 3 == 1;
            const float h = can ? 0.26f : 0.22f + static_cast<float>(kind % 2) * 0.12f;
            // Half the board's thickness plus half the height stands the product on the board: a
            // can of 0.26 on the lowest board is centred at 0.27, with its base at 0.14.
            Shape(rt, "Product", u, can ? MeshKind::Cylinder : MeshKind::Box, {x, y + 0.02f + h * 0.5f, 0.05f},
                  can ? Vector3(0.16f, h, 0.16f) : Vector3(0.24f, h, 0.3f), Paint(kProductColors[kind], can ? 0.75f : 0.3f));
        }
    }
}

void BuildRoom(Runtime& rt) {
    constexpr float half = 8.f, height = 3.2f;
    GameObject* room = rt.CreateObject("Room");
    Transform* r = &room->transform();

    GameObject* floor = Shape(rt, "Floor", nullptr, MeshKind::Box, {0.f, -0.1f, 0.f}, {2 * half, 0.2f, 2 * half},
                              Paint({1, 1, 1, 1}, 0.45f, FloorTiles(16)));
    floor->tag = content::kTagShopArea;
    floor->GetComponent<MeshRenderer>()->castShadows = false;  // nothing lies below it

    const MaterialRef wall = Paint({0.72f, 0.64f, 0.5f, 1}, 0.1f);
    const MaterialRef trim = Paint({0.16f, 0.36f, 0.28f, 1}, 0.4f);
    struct WallSpec {
        Vector3 position, size;
    };
    const WallSpec walls[] = {{{0, height / 2, half}, {2 * half, height, 0.2f}},
                              {{0, height / 2, -half}, {2 * half, height, 0.2f}},
                              {{half, height / 2, 0}, {0.2f, height, 2 * half}},
                              {{-half, height / 2, 0}, {0.2f, height, 2 * half}}};
    for (const WallSpec& w : walls) {
        Shape(rt, "Wall", r, MeshKind::Box, w.position, w.size, wall)->tag = content::kTagWall;
        // A painted band along the bottom, a little proud of the wall.
        const Vector3 inward = -glm::normalize(Vector3(w.position.x, 0, w.position.z)) * 0.11f;
        // The side longer than 1 is the wall's run; the 0.2 side becomes 0.04. For the wall at z =
        // 8 the band is centred at 7.89 and reaches in to 7.87, just clear of the wall's face at
        // 7.9.
        const Vector3 bandSize(w.size.x > 1 ? w.size.x : 0.04f, 0.9f, w.size.z > 1 ? w.size.z : 0.04f);
        Shape(rt, "Band", r, MeshKind::Box, Vector3(w.position.x, 0.45f, w.position.z) + inward, bandSize, trim);
    }
    // A lit sign strip over the back shelves.
    Shape(rt, "Sign", r, MeshKind::Box, {0.f, 2.65f, half - 0.14f}, {6.f, 0.45f, 0.06f},
          Glow({0.5f, 0.02f, 0.01f, 1}, {1.5f, 0.02f, 0.01f, 1}));

    GameObject* shelves = rt.CreateObject("Shelves");
    Transform* s = &shelves->transform();
    int seed = 0;
    // Each yaw turns the unit's +Z front into the room. The seed runs on through the three loops,
    // 0 to 8, so neighbours are stocked differently; the last repeats the first, as 8 * 3 % 8 is
    // 0.
    for (float x : {-4.6f, -2.3f, 2.3f, 4.6f}) BuildShelf(rt, s, "ShelfUnit", {x, 0.f, half - 0.45f}, 180.f, seed++);
    for (float z : {-2.3f, 0.f, 2.3f}) BuildShelf(rt, s, "ShelfUnit", {-half + 0.45f, 0.f, z}, 90.f, seed++);
    for (float z : {0.f, 2.3f}) BuildShelf(rt, s, "ShelfUnit", {half - 0.45f, 0.f, z}, -90.f, seed++);

    // The till by the entrance, its screen glowing.
    GameObject* desk = rt.CreateObject("Desk", r);
    desk->transform().SetLocalPosition({6.4f, 0.f, -6.9f});
    Transform* d = &desk->transform();
    Shape(rt, "Counter", d, MeshKind::Box, {0.f, 0.5f, 0.f}, {2.2f, 1.f, 0.8f}, Paint({0.35f, 0.2f, 0.12f, 1}, 0.3f));
    Shape(rt, "Top", d, MeshKind::Box, {0.f, 1.02f, 0.f}, {2.3f, 0.05f, 0.9f}, Paint({0.1f, 0.1f, 0.11f, 1}, 0.8f));
    Shape(rt, "Register", d, MeshKind::Box, {-0.5f, 1.17f, 0.1f}, {0.45f, 0.25f, 0.35f}, Paint({0.2f, 0.2f, 0.22f, 1}, 0.6f));
    Shape(rt, "Screen", d, MeshKind::Box, {-0.5f, 1.42f, 0.05f}, {0.36f, 0.24f, 0.03f},
          Glow({0.02f, 0.1f, 0.04f, 1}, {0.02f, 0.8f, 0.2f, 1}));

    // Delivered boxes waiting in the corner.
    const TextureRef card = Cardboard();
    const MaterialRef box = Paint({1, 1, 1, 1}, 0.15f, card);
    struct BoxSpec {
        Vector3 position;
        float yaw;
    };
    // Boxes are 0.5 tall, so a centre at 0.25 stands on the floor and 0.75 puts the third on top
    // of the first two.
    const BoxSpec boxes[] = {{{-6.7f, 0.25f, -6.6f}, 10.f}, {{-6.1f, 0.25f, -6.9f}, -8.f}, {{-6.5f, 0.75f, -6.8f}, 25.f},
                             {{-5.4f, 0.25f, -6.7f}, 40.f}, {{6.8f, 0.25f, 6.7f}, 5.f}};
    for (const BoxSpec& b : boxes) {
        GameObject* go = Shape(rt, "CardboardBox", r, MeshKind::Box, b.position, {0.6f, 0.5f, 0.5f}, box);
        go->tag = content::kTagBox;
        go->transform().SetLocalEulerAngles({0.f, b.yaw, 0.f});
    }
}

// A simple person: legs, a capsule body, arms and a head, driven by its Animator.
void BuildCharacter(Runtime& rt, GameObject& root, int index) {
    static const Color shirts[] = {{0.7f, 0.1f, 0.1f, 1}, {0.1f, 0.3f, 0.7f, 1}, {0.15f, 0.55f, 0.25f, 1},
                                   {0.85f, 0.55f, 0.1f, 1}, {0.45f, 0.15f, 0.55f, 1}, {0.1f, 0.55f, 0.6f, 1},
                                   {0.8f, 0.8f, 0.78f, 1}, {0.3f, 0.3f, 0.32f, 1}};
    static const Color skins[] = {{0.85f, 0.62f, 0.48f, 1}, {0.55f, 0.36f, 0.24f, 1}, {0.95f, 0.75f, 0.6f, 1},
                                  {0.36f, 0.22f, 0.14f, 1}};
    static const Color trousers[] = {{0.1f, 0.12f, 0.22f, 1}, {0.2f, 0.2f, 0.2f, 1}, {0.35f, 0.28f, 0.2f, 1}};
    const MaterialRef shirt = Paint(shirts[index % 8], 0.25f);
    // Stepping by 3 gives skins 0, 3, 2, 1; with 8 shirts and 3 trousers the whole look repeats
    // after 24 walkers. index must not be negative.
    const MaterialRef skin = Paint(skins[(index * 3) % 4], 0.3f);
    const MaterialRef legs = Paint(trousers[index % 3], 0.2f);
    Transform* t = &root.transform();
    root.AddComponent<Animator>();
    // Legs and arms keep their transforms at floor height and lift the mesh through center
    // instead: 0.84 tall around 0.42 spans the floor to the hip.
    Shape(rt, "LeftLeg", t, MeshKind::Capsule, {-0.1f, 0.f, 0.f}, {0.15f, 0.84f, 0.16f}, legs)
        ->GetComponent<MeshRenderer>()->center = {0.f, 0.42f, 0.f};
    Shape(rt, "RightLeg", t, MeshKind::Capsule, {0.1f, 0.f, 0.f}, {0.15f, 0.84f, 0.16f}, legs)
        ->GetComponent<MeshRenderer>()->center = {0.f, 0.42f, 0.f};
    Shape(rt, "Body", t, MeshKind::Capsule, {0.f, 1.12f, 0.f}, {0.42f, 0.74f, 0.28f}, shirt);
    Shape(rt, "LeftArm", t, MeshKind::Capsule, {-0.28f, 0.f, 0.f}, {0.11f, 0.62f, 0.11f}, shirt)
        ->GetComponent<MeshRenderer>()->center = {0.f, 1.13f, 0.f};
    Shape(rt, "RightArm", t, MeshKind::Capsule, {0.28f, 0.f, 0.f}, {0.11f, 0.62f, 0.11f}, shirt)
        ->GetComponent<MeshRenderer>()->center = {0.f, 1.13f, 0.f};
    Shape(rt, "Head", t, MeshKind::Sphere, {0.f, 1.64f, 0.f}, {0.26f, 0.29f, 0.26f}, skin);
}

}  // namespace

void BuildSandbox(Runtime& rt, int walkers) {
    RenderSettings& look = rt.renderSettings();
    look.ambientLight = {0.26f, 0.27f, 0.32f, 1.f};
    look.shadows = ShadowQuality::All;
    look.skybox = nullptr;  // the sky gradient

    BuildRoom(rt);
    GameObject* sun = rt.CreateObject("Sun");
    sun->transform().SetEulerAngles({52.f, 35.f, 0.f});
    auto* light = sun->AddComponent<Light>();
    light->color = {1.f, 0.94f, 0.84f, 1.f};
    light->intensity = 1.15f;

    GameObject* eye = rt.CreateObject("Main Camera");
    eye->tag = engine::kMainCameraTag;
    eye->transform().SetPosition({-1.5f, 1.7f, -7.2f});
    // SandboxCamera takes its yaw and pitch from these angles in Start, so they have to be set
    // before it runs.
    eye->transform().SetEulerAngles({9.f, 12.f, 0.f});
    auto* cam = eye->AddComponent<Camera>();
    cam->fieldOfView = 60.f;
    eye->AddComponent<SandboxCamera>();

    rt.CreateObject("Clock")->AddComponent<SandboxClock>();
    GameObject* crowd = rt.CreateObject("Walkers");
    for (int i = 0; i < walkers; ++i) {
        GameObject* w = rt.CreateObject("Walker", &crowd->transform());
        w->tag = content::kTagNpc;
        // Rows of four, 2 metres apart: walker 5 starts at x -1, z -1.
        w->transform().SetPosition({static_cast<float>(i % 4) * 2.f - 3.f, 0.f, static_cast<float>(i / 4) * 2.f - 3.f});
        w->AddComponent<Wanderer>();
        BuildCharacter(rt, *w, i);
    }
}

}  // namespace scenes
