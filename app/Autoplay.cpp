#include "app/Autoplay.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <cstdio>
#include <string>

#include "app/AutoplayStock.h"
#include "app/Scenario.h"
#include "core/GameManager.h"
#include "core/Pref.h"
#include "core/ToD_Base.h"
#include "core/NpcCustomer.h"
#include "player/InteractableObjects.h"
#include "player/PlayerInteract.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

namespace {

// The guide's first box, shelved as a new player does on the first morning.
const char* kFirstBox = R"script(
put CardboardBox_20x20x10Tutorial
interact CardboardBox_20x20x10Tutorial
put Shelf1Section1
interact Shelf1Section1
interact Shelf1Section1
interact Shelf1Section1
interact Shelf1Section1
interact Shelf1Section1
interact Shelf1Section1
interact Shelf1Section1
interact Shelf1Section1
put Shelf1Section2
interact Shelf1Section2
wait 2.5
put TrashBin
aim TrashBin
tap "Jump Button (1)"
wait 2
)script";

// How long the player waits at the desk for somebody to come to the counter while
// customers are about: several times a customer's walk from the street to the desk.
constexpr double kPatience = 120;
// From the end-of-day button to the next morning.
constexpr double kNightSeconds = 10.5;

// Exactly the double, so a wait ends on the run's last frame and not a hair before it.
std::string Seconds(double s) {
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, s);
    return ec == std::errc() ? std::string(text, end) : "0";
}

class Player {
public:
    Player(engine::Runtime& rt, const AutoplayRun& run)
        : rt_(rt), run_(run), runner_(NewRunner()), end_(rt.time().realtimeSinceStartup + run.seconds) {}

    bool Play() {
        // What the save still needs shows only once the scene has started.
        if (rt_.time().frameCount == 0) runner_->Step();
        Morning();
        day_ = DaysPlayed();
        while (Left() > 0 && !runner_->stopped() && (run_.days <= 0 || daysEnded_ < run_.days)) {
            if (DayEnded()) Night();
            else Serve();
            if (DaysPlayed() != day_) Overnight();
        }
        return ok_;
    }

    // Customers served over the whole run: the day's count starts again at each report.
    int Served() const {
        const GameManager* gm = GameManager::instance;
        return servedBefore_ + (gm ? gm->customersServedCount : 0);
    }

private:
    // A runner remembers every failure it saw: a fresh one each day keeps a long run's
    // memory flat.
    std::unique_ptr<ScenarioRunner> NewRunner() const {
        // Its scripts ask nothing of the log: no frame lines are made for it.
        auto runner = std::make_unique<ScenarioRunner>(rt_, ScenarioHost{{}, {}, run_.stop, false});
        runner->reportSummary = false;
        return runner;
    }

    double Left() const { return end_ - rt_.time().realtimeSinceStartup; }
    bool Shown(const char* name) { return rt_.Find(name) != nullptr; }
    // The first-box guide is still to come in this run: the first morning of a save.
    static bool GuideRuns() { return PlayerInteract::instance && PlayerInteract::instance->firstElements == 0; }
    // Somebody stands in the desk's queue or walks to it.
    static bool Queued() {
        GameManager* gm = GameManager::instance;
        return gm && std::any_of(gm->customers.begin(), gm->customers.end(), [](const auto& c) {
                   auto* npc = c && c->activeInHierarchy() ? c->template GetComponent<NpcCustomer>() : nullptr;
                   return npc && npc->customerState == enums::CustomerState::CheckOut;
               });
    }
    bool SectionEmpty(const char* name) {
        engine::GameObject* obj = FindScriptObject(rt_, name);
        auto* section = obj ? obj->GetComponent<InteractableObjects>() : nullptr;
        return section && section->productPlacedShelf.empty();
    }
    bool DayEnded() { return Shown("EndDayButton"); }

    // Runs script lines; a failure among them spoils the run (the runner keeps every
    // earlier failure too, so its own verdict is not this script's).
    bool Run(const std::string& script) {
        const std::size_t failed = runner_->failures().size();
        runner_->RunText(script, "autoplay");
        if (runner_->failures().size() == failed) return true;
        ok_ = false;
        return false;
    }

    void Restock() {
        if (!autoplay::Restock(*runner_, [this](const std::string& script) { return Run(script); })) ok_ = false;
    }

    void Morning() {
        if (Shown("WelcomeStartButton")) Run("tap WelcomeStartButton");
        if (GuideRuns() && Shown("CardboardBox_20x20x10Tutorial") && SectionEmpty("Shelf1Section1")) Run(kFirstBox);
        Restock();
        OpenShop();
        GoToDesk();
    }

    // To the desk from wherever the morning's stock left the player.
    void GoToDesk() { Run("put PlayerPositionCashCounter\naim CashCounter\ninteract CashCounter"); }

    void OpenShop() {
        GameManager* gm = GameManager::instance;
        if (gm && gm->storeState == enums::StoreState::closed) Run("interact StoreBoard");
    }

    // Serves whoever comes, after a short wait in case nobody does. A failure counts
    // unless the run's end cut the serving short, or the serving's time ran out: while
    // nobody came (shoppers who find nothing on the shelves leave without queueing),
    // mid-scan, or while a customer was still on the way (the next round serves them).
    // A customer queued through two whole rounds with nobody served is a stuck desk.
    void Serve() {
        const std::size_t failed = runner_->failures().size();
        const int servedBefore = Served();
        runner_->RunText("wait " + Seconds(std::min(Left(), 5.0)), "autoplay");
        if (Left() > 0) runner_->RunText("serve all " + Seconds(std::min(Left(), kPatience)), "autoplay");
        if (Served() != servedBefore || !Queued()) idleRounds_ = 0;
        if (runner_->failures().size() == failed || Left() <= 0 || runner_->stopped()) return;
        if (!OutOfTimeOnly(failed)) {
            ok_ = false;
        } else if (Queued() && Served() == servedBefore && ++idleRounds_ >= 2) {
            std::fprintf(stderr, "autoplay: a customer on the way to the desk never reached it\n");
            ok_ = false;
            idleRounds_ = 0;
        }
    }

    // The last failure was only the serving's time running out.
    bool OutOfTimeOnly(std::size_t before) const {
        const auto& f = runner_->failures();
        return f.size() == before + 1 && (f.back().ends_with(": no customer reached the counter") ||
                                          f.back().ends_with(": out of time while scanning"));
    }

    int DaysPlayed() {
        ToD_Base* tod = rt_.FindObjectOfType<ToD_Base>();
        return tod ? tod->Get_iAmountOfDaysPlayed() : 0;
    }

    // The clock went past midnight without the end-of-day button: the day could not
    // end, as somebody never left the shop.
    void Overnight() {
        GameManager* gm = GameManager::instance;
        const std::size_t inShop = gm ? gm->customersInShop.size() : 0;
        std::fprintf(stderr, "autoplay: day %d never ended: %zu customer(s) still in the shop at midnight\n", day_,
                     inShop);
        day_ = DaysPlayed();
        ok_ = false;
    }

    // The last customer has gone: end the day, close the report and open next morning.
    void Night() {
        Run("tap EndDayButton");
        day_ = DaysPlayed();
        if (Shown("CloseReportButton")) {
            if (const GameManager* gm = GameManager::instance) servedBefore_ += gm->customersServedCount;
            Run("tap CloseReportButton");
        }
        ++daysEnded_;
        runner_ = NewRunner();
        Run("wait " + Seconds(std::min(kNightSeconds, std::max(0.0, Left()))));
        // The store turns its day a few seconds after closing: by now both counts agree.
        if (run_.dayEnded) run_.dayEnded();
        if (run_.days > 0 && daysEnded_ >= run_.days) return;
        if (Left() > 0) {
            Restock();
            OpenShop();
            GoToDesk();
        }
    }

    engine::Runtime& rt_;
    const AutoplayRun& run_;
    std::unique_ptr<ScenarioRunner> runner_;
    double end_;
    int day_ = 0;  // the clock's day the player is playing
    int servedBefore_ = 0;  // served on the days already reported
    int daysEnded_ = 0;
    int idleRounds_ = 0;  // serving rounds in a row in which a queued customer was not served
    bool ok_ = true;
};

}  // namespace

bool Autoplay(engine::Runtime& rt, const AutoplayRun& run) {
    // A first launch starts with money in the till, or the first customer paying cash
    // could not get change.
    Prefs::Pref::SeedFirstLaunch();
    Player player(rt, run);
    const bool ok = player.Play();
    engine::Debug::Log("Autoplay: " + std::to_string(player.Served()) + " customers served");
    return ok;
}
