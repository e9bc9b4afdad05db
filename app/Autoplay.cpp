#include "app/Autoplay.h"

#include <algorithm>
#include <string>

#include "app/Scenario.h"
#include "core/GameManager.h"
#include "core/Pref.h"
#include "engine/Log.h"
#include "engine/Format.h"
#include "engine/Runtime.h"

namespace {

// What a new player does on the first morning, in the scenario language.
const char* kFirstMorning = R"script(
tap WelcomeStartButton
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
interact StoreBoard
interact CashCounter
)script";

}  // namespace

bool Autoplay(engine::Runtime& rt, double seconds) {
    // A first launch starts with money in the till, or the first customer paying cash
    // could not get change.
    Prefs::Pref::SeedFirstLaunch();
    ScenarioRunner runner(rt);
    runner.reportSummary = false;
    const double start = rt.time().realtimeSinceStartup;
    bool ok = runner.RunText(kFirstMorning, "autoplay");
    // Then the till: serve whoever comes, and wait a little when nobody does. A customer
    // who cannot be served (it never reaches the counter) is simply waited out.
    for (double left = seconds - (rt.time().realtimeSinceStartup - start); left > 0 && !rt.app().quitRequested;
         left = seconds - (rt.time().realtimeSinceStartup - start)) {
        const std::string wait = engine::Format::General(static_cast<float>(std::min(left, 5.0)));
        runner.RunText("wait " + wait + "\nserve all " + engine::Format::General(static_cast<float>(left)) + "\n",
                       "autoplay");
    }
    if (GameManager* gm = GameManager::instance)
        engine::Debug::Log("Autoplay: " + std::to_string(gm->customersServedCount) + " customers served");
    return ok;
}
