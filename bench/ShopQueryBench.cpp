// What the player's queries cost in the busy shop (BusyShop.h): one targeting ray from
// the camera and two overlaps, asked again with nothing moved, and asked once after
// each frame, when the customers have walked on.
#include <benchmark/benchmark.h>

#include <chrono>

#include "BusyShop.h"

namespace {

using namespace engine;

void Queries(Runtime& rt) {
    const Transform& eye = rt.Find("Main Camera")->transform();
    RaycastHit hit;
    benchmark::DoNotOptimize(Physics::Raycast(eye.position(), eye.forward(), hit, 3.f));
    benchmark::DoNotOptimize(Physics::OverlapBox(eye.position(), {0.4f, 0.9f, 0.4f}));
    benchmark::DoNotOptimize(Physics::OverlapSphere(eye.position() + eye.forward(), 0.5f));
}

void WarmUp(bench::BusyShop& shop) {
    while (shop.rt().time().realtimeSinceStartup < 60.0) shop.Frame();
}

void BM_ShopQueriesStill(benchmark::State& state) {
    bench::BusyShop shop;
    WarmUp(shop);
    for (auto _ : state) Queries(shop.rt());
    state.counters["colliders"] = double(PhysicsWorld::Of(shop.rt()).colliders().size());
}
BENCHMARK(BM_ShopQueriesStill)->Unit(benchmark::kMicrosecond);

void BM_ShopQueriesAfterFrame(benchmark::State& state) {
    bench::BusyShop shop;
    WarmUp(shop);
    for (auto _ : state) {
        shop.Frame();
        const auto t0 = std::chrono::steady_clock::now();
        Queries(shop.rt());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}
BENCHMARK(BM_ShopQueriesAfterFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
