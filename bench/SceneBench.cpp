// The shop scene: how long it takes to load, to rebuild its navigation mesh (as a new
// shelf unit or an expansion asks), and a frame with a crowd of 8, 50 and 100 customers
// walking between the shelves, the fridge and the desk's aisle and standing a while at
// each, at each avoidance quality for those who walk (the counters give frame p50, p99
// and the worst, in microseconds; how many stops the crowd reached a minute and how
// many of its pairs touched a frame).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "FrameTimes.h"
#include "engine/Log.h"
#include "engine/Navigation.h"
#include "engine/Runtime.h"
#include "engine/Store.h"
#include "scenes/Scenes.h"

namespace {

using namespace engine;

// The shop on an in-memory store, loaded and past its first frame.
struct Shop {
    std::unique_ptr<KeyValueStore> store = KeyValueStore::InMemory();
    std::unique_ptr<Runtime> rt;
    Shop() {
        Log::SetConsoleEnabled(false);
        SavedState::SetStore(store.get());
        rt = std::make_unique<Runtime>();
        scenes::RegisterAll(*rt);
        rt->LoadSceneNow("Gameplay");
        rt->Step();
    }
    ~Shop() {
        rt.reset();
        SavedState::SetStore(nullptr);
    }
};

void BM_GameplaySceneLoad(benchmark::State& state) {
    for (auto _ : state) {
        auto store = KeyValueStore::InMemory();
        SavedState::SetStore(store.get());
        Log::SetConsoleEnabled(false);
        {
            Runtime rt;
            scenes::RegisterAll(rt);
            const auto t0 = std::chrono::steady_clock::now();
            rt.LoadSceneNow("Gameplay");
            rt.Step();  // the first frame builds the navigation mesh
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        SavedState::SetStore(nullptr);
    }
}
BENCHMARK(BM_GameplaySceneLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ShopNavMeshRebuild(benchmark::State& state) {
    Shop shop;
    NavigationWorld& nav = NavigationWorld::Of(*shop.rt);
    for (auto _ : state) nav.RebuildWhole();
    state.counters["polygons"] = double(nav.Polygons().size());
}
BENCHMARK(BM_ShopNavMeshRebuild)->Unit(benchmark::kMillisecond);

// Where a customer stops: the two shelf units' fronts, the fridge, the desk's aisle and
// just inside the door.
const std::vector<Vector3> kStops = {{-4.55f, 0, 4.f}, {-4.55f, 0, 6.f}, {-1.15f, 0, 4.f}, {-1.15f, 0, 6.4f},
                                     {-2.f, 0, 8.4f},  {-0.5f, 0, 8.4f}, {2.f, 0, 3.f},    {3.f, 0, 6.f},
                                     {0.f, 0, 1.5f}};

class Shopper : public Behaviour {
public:
    std::mt19937* rng = nullptr;
    long* stopsReached = nullptr;  // by all the shoppers, counted as each leaves a stop
    float standFor = 0.f;
    void Update() override {
        auto* agent = GetComponent<NavMeshAgent>();
        if (!agent->isOnNavMesh() || (agent->hasPath() && !agent->hasArrived())) return;
        if ((standFor -= Time::deltaTime()) > 0.f) return;
        if (agent->hasPath()) ++*stopsReached;
        standFor = 2.f + float((*rng)() % 400) / 100.f;  // 2 to 6 s at each stop
        agent->SetDestination(kStops[(*rng)() % kStops.size()]);
    }
};

long TouchingPairs(const std::vector<Transform*>& crowd, float within) {
    long n = 0;
    for (std::size_t i = 0; i < crowd.size(); ++i)
        for (std::size_t j = i + 1; j < crowd.size(); ++j) {
            const Vector3 d = crowd[i]->position() - crowd[j]->position();
            n += d.x * d.x + d.z * d.z < within * within;
        }
    return n;
}

void BM_ShopCrowdFrame(benchmark::State& state) {
    Shop shop;
    Runtime& rt = *shop.rt;
    std::mt19937 rng(7);
    long stops = 0;
    const int n = static_cast<int>(state.range(0));
    NavigationWorld::Of(rt).settings.avoidanceQuality = static_cast<int>(state.range(1));
    for (int i = 0; i < n; ++i) {
        GameObject* c = rt.CreateObject("Shopper" + std::to_string(i));
        c->transform().SetPosition(kStops[std::size_t(i) % kStops.size()] + Vector3(0.3f * float(i % 5), 0, 0.3f * float(i / 45)));
        c->AddComponent<NavMeshAgent>()->radius = 0.3f;
        auto* shopper = c->AddComponent<Shopper>();
        shopper->rng = &rng;
        shopper->stopsReached = &stops;
    }
    rt.RunFor(20.0);  // spread out
    bench::FrameTimes frames;
    const long stopsBefore = stops;
    const double start = rt.time().time;
    std::vector<Transform*> crowd;
    for (GameObject* go : rt.Objects())
        if (go->GetComponent<Shopper>()) crowd.push_back(&go->transform());
    long touching = 0;
    for (auto _ : state) {
        frames.Time([&] { rt.Step(); });
        touching += TouchingPairs(crowd, 0.9f * 2.f * 0.3f);
    }
    frames.Report(state);
    state.counters["agents"] = double(NavigationWorld::Of(rt).agentCount());
    // And how close it packs: pairs nearer than nine tenths of two radii, a frame.
    state.counters["touching"] = double(touching) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    // How well the crowd gets its way: stops reached (and stood at) a minute of game time.
    state.counters["stops_per_min"] = double(stops - stopsBefore) * 60.0 / std::max(rt.time().time - start, 1e-9);
}
BENCHMARK(BM_ShopCrowdFrame)->ArgsProduct({{8, 50, 100}, {0, 1, 2, 3}})->ArgNames({"customers", "avoidance"})->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
