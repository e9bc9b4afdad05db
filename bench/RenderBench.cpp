// Frame time of the window at 1280x720: the sandbox room with 16 walking characters in
// view, and the open shop with its whole customer pool: events, runtime tick, shadow and main passes, HUD and swap,
// finished on the GPU each frame. Needs a display; for the software renderer under a
// virtual X server:
//
//   xvfb-run -a env LIBGL_ALWAYS_SOFTWARE=1 ./build/bench/bench_RenderBench
//
// Reports the median and 95th percentile frame, in milliseconds, the median CPU time
// of the calling thread and of the rasteriser's threads, the draw calls (and those of
// each pass) and the triangles, as counters. The shop runs at the quality the
// ladder chooses from its first frames (scale 0), at 70 % with shadows on and off, and
// at 100 % with shadows on.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "FrameTimes.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "frontend/FrontEnd.h"
#include "frontend/Gl.h"
#include "core/GameManager.h"
#include "engine/Store.h"
#include "engine/UI.h"
#include "player/CameraLook.h"
#include "player/InteractableObjects.h"
#include "player/ShelfManager.h"
#include "scenes/GameplayScene.h"
#include "scenes/SandboxScene.h"
#include "scenes/Scenes.h"

namespace {

constexpr int kWalkers = 16;

// Opens the window for a measurement: no sound, no vsync, a few frames to warm up.
bool OpenForMeasuring(benchmark::State& state, engine::Runtime& rt, frontend::FrontEnd& fe) {
    frontend::WindowOptions options;
    options.audio = false;
    if (!fe.Open(options)) {
        state.SkipWithError("the window did not open");
        return false;
    }
    rt.app().targetFrameRate = 1000;  // no vsync: measure the work, not the display
    fe.PaceInterval();
    // Warm up, and let the quality ladder make its choice when the scale is not set.
    const bool ladder = std::getenv("SUPERMARKET_RENDER_SCALE") == nullptr;
    for (int i = 0; i < 30 || (ladder && !fe.qualityProbe().done() && i < 200); ++i) fe.Frame(1.f / 60.f);
    return true;
}

// Beside the wall clock, the CPU time a frame takes on the calling thread
// (`cpu_median_ms`: the software rasteriser shades vertices and bins triangles there,
// the part its worker threads cannot share) and on the rest of the process
// (`cpu_workers_median_ms`: the rasteriser's threads filling pixels). Thread time
// leaves out what a busy machine gave to others, so it compares two builds fairly.
struct RenderTimes {
    std::vector<double> ms, cpuMs, workersMs;
};

double ProcessMicros() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) * 1e-3;
}

double Median(std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Times one whole frame, finished on the GPU, as the iteration's time.
void TimedFrame(benchmark::State& state, frontend::FrontEnd& fe, RenderTimes& times) {
    const double cpuStart = bench::ThreadMicros(), processStart = ProcessMicros();
    const auto start = std::chrono::steady_clock::now();
    fe.Frame(1.f / 60.f);
    glFinish();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    times.ms.push_back(seconds * 1000.0);
    const double cpu = bench::ThreadMicros() - cpuStart;
    times.cpuMs.push_back(cpu / 1000.0);
    times.workersMs.push_back((ProcessMicros() - processStart - cpu) / 1000.0);
}

void ReportFrames(benchmark::State& state, frontend::FrontEnd& fe, RenderTimes& times) {
    std::vector<double>& ms = times.ms;
    if (ms.empty()) return;
    state.counters["median_ms"] = Median(ms);
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    state.counters["cpu_median_ms"] = Median(times.cpuMs);
    state.counters["cpu_workers_median_ms"] = Median(times.workersMs);
    state.counters["draw_calls"] = fe.renderStats().drawCalls;
    state.counters["shadow_draws"] = fe.renderStats().shadowDrawCalls;
    state.counters["triangles"] = fe.renderStats().triangles;
    using frontend::Pass;
    const frontend::PassLog& passes = fe.renderStats().passes;
    state.counters["opaque_draws"] = passes[Pass::Opaque].drawCalls;
    state.counters["transparent_draws"] = passes[Pass::Transparent].drawCalls;
    state.counters["hud_draws"] = passes[Pass::Hud].drawCalls;
    state.counters["render_scale"] = fe.renderer().renderScale();
}

void BM_RenderSandbox(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    std::string why;
    if (!frontend::CanOpenWindow(false, &why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    engine::Runtime rt;
    rt.RegisterScene({scenes::kSandboxScene, 0, [](engine::Runtime& r) { scenes::BuildSandbox(r, kWalkers); }, {}});
    rt.LoadSceneNow(scenes::kSandboxScene);
    // Keep the crowd in front of the camera, which looks at the room from its south side.
    for (scenes::Wanderer* w : rt.FindObjectsOfType<scenes::Wanderer>()) w->halfExtent = 4.f;
    if (engine::GameObject* eye = rt.FindWithTag("MainCamera")) {
        eye->transform().SetPosition({0.f, 2.4f, -7.6f});
        eye->transform().SetEulerAngles({16.f, 0.f, 0.f});
    }
    frontend::FrontEnd fe(rt);
    if (!OpenForMeasuring(state, rt, fe)) return;

    RenderTimes times;
    double inView = 0;
    for (auto _ : state) {
        TimedFrame(state, fe, times);
        const engine::Camera* cam = engine::Camera::main();
        for (scenes::Wanderer* w : rt.FindObjectsOfType<scenes::Wanderer>()) {
            const glm::vec3 p = cam->WorldToScreenPoint(w->transform().position() + glm::vec3(0, 1, 0));
            if (p.z > 0 && p.x >= 0 && p.x <= engine::Screen::width() && p.y >= 0 && p.y <= engine::Screen::height()) ++inView;
        }
    }
    if (!times.ms.empty()) state.counters["walkers_in_view"] = inView / static_cast<double>(times.ms.size());
    ReportFrames(state, fe, times);
    state.counters["width"] = fe.drawableWidth();
    state.counters["height"] = fe.drawableHeight();
}
BENCHMARK(BM_RenderSandbox)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

// The shop as a new game opens it, loaded headless; false (the benchmark skipped)
// where no window can open.
bool LoadGameplay(benchmark::State& state, engine::Runtime& rt) {
    engine::Log::SetConsoleEnabled(false);
    std::string why;
    if (!frontend::CanOpenWindow(false, &why)) {
        state.SkipWithError(why.c_str());
        return false;
    }
    scenes::RegisterAll(rt);
    rt.LoadSceneNow(scenes::kGameplayScene);
    rt.Step();
    return true;
}

// The shop itself, open, with its shelves stocked and the whole customer pool inside,
// seen from above the entrance, with the welcome panel of a new game still up over it. Arguments: render scale in percent, shadows on (1) or off.
void BM_RenderShop(benchmark::State& state) {
    if (state.range(0) > 0) setenv("SUPERMARKET_RENDER_SCALE", std::to_string(state.range(0) / 100.0).c_str(), 1);
    else unsetenv("SUPERMARKET_RENDER_SCALE");
    auto store = engine::KeyValueStore::InMemory();
    engine::SavedState::SetStore(store.get());
    engine::Runtime rt;
    if (!LoadGameplay(state, rt)) return;
    GameManager& gm = *GameManager::instance;
    for (const auto& unit : gm.shelfes)
        for (const auto& sec : unit->shelfList)
            for (std::size_t i = 0; i < sec->productsPlaceHolderShelf.size(); ++i) {
                const auto& tmpl = gm.product[(i / 8 + reinterpret_cast<std::uintptr_t>(sec.get()) / 64) % gm.product.size()];
                if (!sec->productPlacedShelf.empty() && sec->productPlacedShelf.front()->name != tmpl->name) break;
                engine::GameObject* p = rt.Instantiate(*tmpl, sec->transform().position(), engine::Quaternion(1, 0, 0, 0));
                p->name = tmpl->name;
                sec->PlaceTheProductOnTheShelf(p);
            }
    gm.spawnInterval = 2;
    InteractableObjects::instance->OpenTheStore();
    rt.RunFor(40.0);  // headless: let the pool come in
    if (auto* look = rt.FindObjectOfType<CameraLook>()) look->SetEnabled(false);
    if (engine::Camera* cam = engine::Camera::main()) {
        cam->transform().SetPosition({3.5f, 2.7f, 0.4f});
        cam->transform().SetEulerAngles({28.f, -40.f, 0.f});
    }
    frontend::FrontEnd fe(rt);
    if (!OpenForMeasuring(state, rt, fe)) return;
    unsetenv("SUPERMARKET_RENDER_SCALE");
    rt.renderSettings().shadows = state.range(1) ? engine::ShadowQuality::All : engine::ShadowQuality::Disable;
    RenderTimes times;
    for (auto _ : state) TimedFrame(state, fe, times);
    ReportFrames(state, fe, times);
    state.counters["customers_out"] = static_cast<double>(gm.customers.size());
    fe.Close();
    engine::SavedState::SetStore(nullptr);
}
BENCHMARK(BM_RenderShop)
    ->ArgNames({"scale", "shadows"})
    ->Args({0, 1})
    ->Args({70, 1})
    ->Args({70, 0})
    ->Args({100, 1})
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

// The HUD pass alone, over the shop as a new game opens it: the UI model's tree (and
// the price tags standing in the world) drawn over the last 3D picture and finished on
// the GPU, without the world's passes. Screens: the welcome panel with its dimmed
// backdrop (0), the plain HUD (1), the computer's shop screen (2). Besides the wall and
// calling-thread figures (`cpu_`), `all_cpu_ms` is the median CPU time of every thread
// of the process per pass: on the software rasteriser that counts its workers, which
// fill the pixels.

double ProcessMillis() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

void ShowScreen(engine::Runtime& rt, int screen) {
    if (screen >= 1) engine::UI::ClickButton("WelcomeStartButton");
    if (screen == 2)
        for (engine::Image* img : rt.FindObjectsOfType<engine::Image>(true))
            if (img->gameObject().name == "PanelShop") img->gameObject().SetActive(true);
    rt.Step();
}

void BM_RenderHud(benchmark::State& state) {
    auto store = engine::KeyValueStore::InMemory();
    engine::SavedState::SetStore(store.get());
    engine::Runtime rt;
    if (!LoadGameplay(state, rt)) return;
    ShowScreen(rt, static_cast<int>(state.range(0)));
    frontend::FrontEnd fe(rt);
    if (!OpenForMeasuring(state, rt, fe)) return;
    glFinish();

    const int w = fe.drawableWidth(), h = fe.drawableHeight();
    bench::FrameTimes times;
    std::vector<double> all;
    for (auto _ : state) {
        const double cpu0 = ProcessMillis();
        times.Time([&] {
            fe.renderer().BeginFrame();
            fe.hud().Draw(rt, fe.renderer(), {}, w, h);
            glFinish();
        });
        all.push_back(ProcessMillis() - cpu0);
    }
    times.Report(state);
    std::sort(all.begin(), all.end());
    if (!all.empty()) state.counters["all_cpu_ms"] = all[all.size() / 2];
    const frontend::PassStats& hud = fe.renderStats().passes[frontend::Pass::Hud];
    state.counters["hud_draws"] = hud.drawCalls;
    state.counters["hud_triangles"] = hud.triangles;
    fe.Close();
    engine::SavedState::SetStore(nullptr);
}
BENCHMARK(BM_RenderHud)->ArgName("screen")->Arg(0)->Arg(1)->Arg(2)->Iterations(400)->Unit(benchmark::kMillisecond);

}  // namespace
