#include "app/Soak.h"

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "content/Tunables.h"
#include "core/GameManager.h"
#include "core/Pref.h"
#include "core/ToD_Base.h"
#include "engine/Format.h"
#include "engine/Runtime.h"
#include "player/InteractableObjects.h"
#include "player/ShelfManager.h"

namespace {

// The address sanitizer keeps freed memory in quarantine, so resident memory grows with
// every allocation there: its builds report memory but do not judge it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kJudgeMemory = false;
#else
constexpr bool kJudgeMemory = true;
#endif

// The last day may need this much more resident memory than the second (the first
// still fills caches and pools).
constexpr double kMemoryGrowthAllowed = 0.10;
// Game clock allowed for one day: a whole day and night three times over, so a day that
// never ends stops the run instead of holding it.
constexpr double kSecondsPerDay = 3 * 24.0 * content::kSecondsPerShopHour;

double Megabytes(std::size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

int ClockDays(engine::Runtime& rt) {
    ToD_Base* tod = rt.FindObjectOfType<ToD_Base>();
    return tod ? tod->Get_iAmountOfDaysPlayed() : 0;
}

struct Stock {
    long units = 0;
    std::string overfull;  // a section holding more than its room, or empty
};

Stock CountStock() {
    Stock stock;
    if (GameManager* gm = GameManager::instance)
        for (const auto& unit : gm->shelfes)
            if (unit)
                for (const auto& s : unit->shelfList) {
                    if (!s) continue;
                    stock.units += static_cast<long>(s->productPlacedShelf.size());
                    if (s->productPlacedShelf.size() > s->productsPlaceHolderShelf.size())
                        stock.overfull = s->gameObject().name;
                }
    return stock;
}

class Soak {
public:
    Soak(engine::Runtime& rt, int days) : rt_(rt), days_(days), clockStart_(ClockDays(rt)) {}

    void DayEnded() {
        ++day_;
        const ResidentMemory mem = ReadResidentMemory();
        if (day_ == 2) secondDay_ = mem.now;
        lastDay_ = mem.now;
        const float money = Money();
        const Stock stock = CountStock();
        std::printf("soak: day %d ended: resident %.1f MB, money %s, stock %ld, days counted %d by the store, %d by "
                    "the clock\n",
                    day_, Megabytes(mem.now), engine::Format::F2(money).c_str(), stock.units, StoreDays(),
                    ClockDays(rt_) - clockStart_);
        std::fflush(stdout);
        if (!std::isfinite(money) || money < 0) Fail("money is " + std::to_string(money));
        if (!stock.overfull.empty()) Fail(stock.overfull + " holds more products than it has room for");
        if (StoreDays() != ClockDays(rt_) - clockStart_)
            Fail("the store counted " + std::to_string(StoreDays()) + " days, the clock " +
                 std::to_string(ClockDays(rt_) - clockStart_));
    }

    // The summary and the memory check; true when all went well.
    bool Finish(bool played) {
        const ResidentMemory mem = ReadResidentMemory();
        std::printf("soak: %d of %d days; resident memory peak %.1f MB, final %.1f MB, second day %.1f MB, last day "
                    "%.1f MB; money %s; stock %ld; days counted %d by the store, %d by the clock\n",
                    day_, days_, Megabytes(mem.peak), Megabytes(mem.now), Megabytes(secondDay_), Megabytes(lastDay_),
                    engine::Format::F2(Money()).c_str(), CountStock().units, StoreDays(),
                    ClockDays(rt_) - clockStart_);
        if (!played) Fail("a day did not go as planned (see the lines above)");
        if (day_ < days_) Fail("only " + std::to_string(day_) + " of " + std::to_string(days_) + " days ended");
        if (!kJudgeMemory) std::printf("soak: memory is not judged in a build with the address sanitizer\n");
        if (kJudgeMemory && day_ >= 3 && secondDay_ > 0 && lastDay_ > secondDay_ * (1 + kMemoryGrowthAllowed))
            Fail("resident memory grew from " + engine::Format::F2(Megabytes(secondDay_)) + " MB on the second day to " +
                 engine::Format::F2(Megabytes(lastDay_)) + " MB on the last");
        std::fflush(stdout);
        return ok_;
    }

private:
    static float Money() { return Prefs::Pref::GetPrefsFloat(Prefs::Pref::PREF_MONEY_COUNT); }
    // Days the store ended in this run: its count starts at 1 with the run's first day.
    static int StoreDays() { return GameManager::instance ? GameManager::instance->dayCount - 1 : 0; }
    void Fail(const std::string& why) {
        std::fprintf(stderr, "soak: %s\n", why.c_str());
        ok_ = false;
    }

    engine::Runtime& rt_;
    int days_;
    int clockStart_;
    int day_ = 0;
    std::size_t secondDay_ = 0, lastDay_ = 0;
    bool ok_ = true;
};

// A "Vm...:  1234 kB" line of /proc/self/status, in bytes.
std::size_t StatusBytes(const std::string& text, const std::string& field) {
    const auto at = text.find(field + ":");
    if (at == std::string::npos) return 0;
    return std::strtoull(text.c_str() + at + field.size() + 1, nullptr, 10) * 1024;
}

}  // namespace

ResidentMemory ReadResidentMemory() {
    std::ifstream in("/proc/self/status");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return {StatusBytes(text, "VmRSS"), StatusBytes(text, "VmHWM")};
}

int RunSoak(engine::Runtime& rt, int days, const std::function<bool()>& stop) {
    Soak soak(rt, days);
    AutoplayRun run;
    run.seconds = days * kSecondsPerDay;
    run.days = days;
    run.dayEnded = [&] { soak.DayEnded(); };
    run.stop = stop;
    const bool played = Autoplay(rt, run);
    return soak.Finish(played) ? 0 : 1;
}
