// Navigation and physics costs in a shop-sized scene: a 14 x 10 m floor with walls,
// shelf units and a fridge; 16 customers walking between shelves (a whole frame each
// iteration), the mesh build, and the per-frame queries the player's hands make.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/Log.h"
#include "engine/Navigation.h"
#include "engine/Physics.h"
#include "engine/Runtime.h"

namespace {

using namespace engine;

GameObject* Box(Runtime& rt, const char* name, Vector3 pos, Vector3 size, const char* tag = "Untagged") {
    GameObject* go = rt.CreateObject(name);
    go->tag = tag;
    go->transform().SetPosition(pos);
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
}

// The shop of the design sketch: x -7..7, z 0..10, door in the south wall.
void BuildShop(Runtime& rt) {
    Box(rt, "Floor", {0, -0.05f, 5}, {14, 0.1f, 10}, "ShopArea");
    Box(rt, "Pavement", {0, -0.05f, -3}, {30, 0.1f, 6});
    Box(rt, "WallN", {0, 1.5f, 10}, {14, 3, 0.2f}, "Wall");
    Box(rt, "WallW", {-7, 1.5f, 5}, {0.2f, 3, 10}, "Wall");
    Box(rt, "WallE", {7, 1.5f, 5}, {0.2f, 3, 10}, "Wall");
    Box(rt, "WallSW", {-4.25f, 1.5f, 0}, {5.5f, 3, 0.2f}, "Wall");
    Box(rt, "WallSE", {4.25f, 1.5f, 0}, {5.5f, 3, 0.2f}, "Wall");
    Box(rt, "Shelf1", {-4, 1, 3.5f}, {3, 2, 0.6f}, "Shelf");
    Box(rt, "Shelf2", {-4, 1, 6.5f}, {3, 2, 0.6f}, "Shelf");
    Box(rt, "Shelf3", {0, 1, 5}, {0.6f, 2, 3}, "Shelf");
    Box(rt, "Fridge", {-2, 1, 9.4f}, {4, 2, 0.8f}, "Shelf");
    Box(rt, "Desk", {5, 0.5f, 2.5f}, {1.2f, 1, 2.5f});
    // Products on the shelves: small colliders the targeting ray sees.
    for (int s = 0; s < 3; ++s)
        for (int i = 0; i < 40; ++i) {
            GameObject* p = Box(rt, "Product", {-5.4f + 0.07f * float(i), 0.5f + 0.4f * float(s % 3), 3.2f + 3.f * float(s % 2)},
                                {0.06f, 0.12f, 0.06f});
            p->layer = 9;
        }
}

const std::vector<Vector3> kStands = {{-4, 0, 2.6f}, {-4, 0, 4.4f}, {-4, 0, 5.6f}, {-4, 0, 7.4f}, {1, 0, 5},
                                      {-1, 0, 5},    {-2, 0, 8.6f}, {4.2f, 0, 4.5f}, {0, 0, -2}};

class Wanderer : public Behaviour {
public:
    std::mt19937* rng = nullptr;
    void Update() override {
        auto* agent = GetComponent<NavMeshAgent>();
        if (agent->isOnNavMesh() && (!agent->hasPath() || agent->hasArrived()))
            agent->SetDestination(kStands[(*rng)() % kStands.size()]);
    }
};

void BM_CrowdFrame16(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Runtime rt;
    BuildShop(rt);
    std::mt19937 rng(7);
    for (int i = 0; i < 16; ++i) {
        GameObject* c = rt.CreateObject("Customer");
        c->transform().SetPosition({-6.f + 0.8f * float(i), 0, -2.f - 0.5f * float(i % 3)});
        c->AddComponent<NavMeshAgent>();
        c->AddComponent<Wanderer>()->rng = &rng;
    }
    rt.Step(60);
    for (auto _ : state) rt.Tick(1.f / 60.f);
    state.counters["agents"] = double(NavigationWorld::Of(rt).agentCount());
}
BENCHMARK(BM_CrowdFrame16)->Unit(benchmark::kMicrosecond);

void BM_NavMeshRebuild(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Runtime rt;
    BuildShop(rt);
    NavigationWorld& nav = NavigationWorld::Of(rt);
    for (auto _ : state) nav.RebuildWhole();
    state.counters["polygons"] = double(nav.Polygons().size());
}
BENCHMARK(BM_NavMeshRebuild)->Unit(benchmark::kMillisecond);

// What the player's hands cost each frame: one targeting ray and two box overlaps.
void BM_FrameQueries(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Runtime rt;
    BuildShop(rt);
    rt.Step(2);
    const Vector3 eye(-4, 1.6f, 1.5f);
    for (auto _ : state) {
        RaycastHit hit;
        benchmark::DoNotOptimize(Physics::Raycast(eye, Vector3(0, -0.3f, 1), hit, 2.f, 1 << 9));
        benchmark::DoNotOptimize(Physics::OverlapBox({2, 1, 3}, {1.5f, 1, 0.3f}));
        benchmark::DoNotOptimize(Physics::OverlapBox({2, 1, 3}, {1.5f, 1, 0.3f}, glm::angleAxis(0.7f, Vector3(0, 1, 0))));
    }
}
BENCHMARK(BM_FrameQueries)->Unit(benchmark::kMicrosecond);

}  // namespace
