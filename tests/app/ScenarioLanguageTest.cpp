// The scenario language in process, on the real shop: the command table and its help,
// checked arguments, fingers, the log a script remembers, and the scripted player.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/Autoplay.h"
#include "app/Scenario.h"
#include "app/ScenarioCommands.h"
#include "app/StateDump.h"
#include "engine/Time.h"
#include "player/PlayerInteract.h"
#include "scenes/ShopFixture.h"

namespace {

// Scripts are run as text against the fixture's live shop, and the tests compare the failures they
// return and a JSON dump of the state with what is expected. Every call to Run builds a new runner
// over the same runtime, so the shop carries on from one call to the next within a test while the
// runner's own failure list starts empty. Other tests here need no shop: they check the command
// table, the argument counts and the log memory directly.
class ScriptTest : public ShopTest {
protected:
    // Runs the lines on a fresh runner; the failures it printed, in order.
    std::vector<std::string> Run(const std::string& script) {
        ScenarioRunner runner(*rt);
        runner.reportSummary = false;
        // The name given here becomes the prefix of the failures, which is why the tests expect
        // texts such as "s:1: ...", with lines counted from 1 in each script.
        runner.RunText(script, "s");
        return runner.failures();
    }
    // Dumps the shop anew at every call, so a test that compares before and after must keep the
    // earlier value itself.
    nlohmann::json State() { return DumpState(*rt); }
};

TEST(ScenarioHelpTest, TheReadmeShowsTheCommandTableAsTheHelpPrintsIt) {
    std::ifstream in(std::string(SUPERMARKET_SCENARIOS) + "/../../README.md");
    ASSERT_TRUE(in) << "README.md not found";
    std::stringstream readme;
    readme << in.rdbuf();
    // The help must occur in the README as one unbroken piece, so a difference in spacing or line
    // order fails as surely as a missing command.
    EXPECT_NE(readme.str().find(ScenarioHelp()), std::string::npos)
        << "README.md's command list differs from the table; paste `supermarket --help-scenario` in:\n"
        << ScenarioHelp();
}

TEST(ScenarioHelpTest, ArgumentCountsComeFromTheUsage) {
    std::size_t nameWords = 0;
    // The third argument of walk is optional, giving 2 to 3 arguments; the name itself is not
    // counted, and nameWords tells how many words it took up.
    const ScriptCommand* walk = FindScriptCommand({"walk", "1", "2"}, nameWords);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(nameWords, 1u);
    EXPECT_EQ(MinArgs(*walk), 2u);
    EXPECT_EQ(MaxArgs(*walk), 3u);
    // One table entry covers several spellings: "expect float" finds the entry named "expect
    // int|float|string", and the name takes two words, leaving K and 1 as its arguments.
    const ScriptCommand* saved = FindScriptCommand({"expect", "float", "K", "1"}, nameWords);
    ASSERT_NE(saved, nullptr);
    EXPECT_STREQ(saved->name, "expect int|float|string");
    EXPECT_EQ(nameWords, 2u);
    EXPECT_EQ(FindScriptCommand({"set", "colour", "red"}, nameWords), nullptr);
}

// Each bad line gets its own message at its line, and changes nothing.
TEST_F(ScriptTest, BadNumbersAndBadLinesAreRefusedWithTheirReason) {
    struct Case {
        const char* line;
        const char* error;
    };
    // Arguments are split at spaces before they are checked. So "{bad json" counts as two words
    // and fails on the argument count, while "{bad" alone reaches the JSON check; in "[1, 1" the
    // value is just "[1," and the last 1 is the seconds.
    const Case cases[] = {
        {"wait 1e308", "wait needs seconds from 0 to 1000000, not 1e308"},
        {"wait NaN", "wait needs seconds from 0 to 1000000, not NaN"},
        {"wait -1", "wait needs seconds from 0 to 1000000, not -1"},
        {"waitfor /money 1 NaN", "waitfor needs seconds from 0 to 1000000, not NaN"},
        {"walk 1 1 NaN", "walk needs seconds from 0 to 1000000, not NaN"},
        {"serve 1 Infinity", "serve needs seconds from 0 to 1000000, not Infinity"},
        {"clock NaN:00", "clock needs a time like 20:59, not NaN:00"},
        {"clock 24:00", "clock needs a time like 20:59, not 24:00"},
        {"frames 1e11", "frames needs a count from 0 to 60000000, not 1e11"},
        {"frames 2.5", "frames needs a count from 0 to 60000000, not 2.5"},
        {"set int K 1e10", "set int needs a whole number from -2147483648 to 2147483647, not 1e10"},
        {"set int K 2.5", "set int needs a whole number from -2147483648 to 2147483647, not 2.5"},
        {"set float K Infinity", "set float needs a number from -3.4028235E+38 to 3.4028235E+38, not Infinity"},
        {"energy 1e10", "energy needs a whole number from 0 to 2147483647, not 1e10"},
        {"set timescale NaN", "set timescale needs a time scale from 0 to 100, not NaN"},
        {"set money NaN", "set money needs dollars from -1000000 to 1000000, not NaN"},
        {"expect int K 1e10", "expect int needs a whole number from -2147483648 to 2147483647, not 1e10"},
        {"turn Infinity", "turn needs degrees from -3600 to 3600, not Infinity"},
        {"stock Shelf1Section1 Apples 1e10", "stock needs a count from 0 to 1000, not 1e10"},
        {"expect state /money {bad json", "usage: expect state PATH VALUE (3 arguments given)"},
        {"expect state /money {bad", "expect state needs VALUE as JSON or a bare word; {bad is not valid JSON"},
        {"waitfor /money [1, 1", "waitfor needs VALUE as JSON or a bare word; [1, is not valid JSON"},
        {"wait", "usage: wait S (0 arguments given)"},
        {"dump now", "usage: dump (1 argument given)"},
        {"set colour red", "cannot set colour"},
        {"finger down 1 2 0.5", "finger down needs x as a fraction of the screen's width from 0 to 1, not 2"},
        {"finger down 40 0.5 0.5", "finger down needs a finger id from 0 to 31, not 40"},
        {"finger move 3 0.5 0.5", "finger 3 is not down"},
        {"finger up 3", "finger 3 is not down"},
        {"keep units", "bad state path units (write it like /units/3)"},
        {"keep /nothing/here", "the state has nothing at /nothing/here"},
        {"expect kept /money", "nothing was kept at /money (keep it first)"},
    };
    // Taken before the first bad line, to show after the last one that no frame was played and the
    // energy did not move.
    const long frame = rt->time().frameCount;
    const nlohmann::json energy = State()["energy"];
    for (const Case& c : cases) {
        const auto failures = Run(c.line);
        // Stops the test unless there is exactly one failure, which also keeps the index below
        // within the list.
        ASSERT_EQ(failures.size(), 1u) << c.line;
        EXPECT_EQ(failures[0], std::string("s:1: ") + c.error);
    }
    EXPECT_EQ(rt->time().frameCount, frame) << "no bad line played a frame";
    // The refused set lines all aimed at K. Getting the fallback -7 back, as an int and as a
    // float, shows that none of them stored a value.
    EXPECT_EQ(engine::SavedState::GetInt("K", -7), -7);
    EXPECT_EQ(engine::SavedState::GetFloat("K", -7.f), -7.f);
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_EQ(State()["energy"], energy);
    EXPECT_EQ(State()["shelves"][0]["sections"][0]["count"], 0);
}

TEST_F(ScriptTest, GoodNumbersAtTheEdgesOfTheirRangesWork) {
    // Both ends of a range belong to it, and a whole number may be written with an exponent: 3e2
    // is stored as 300, whereas 2.5 is refused in the test above. Zero frames and zero seconds are
    // valid waits.
    EXPECT_EQ(Run("set int K -2147483648\nexpect int K -2147483648\nset int J 3e2\nexpect int J 300\n"
                  "energy 2147483647\nexpect state /energy 2147483647\nclock 23:59\nframes 0\nwait 0\n"),
              std::vector<std::string>{});
}

TEST_F(ScriptTest, AFingerDraggedAcrossTheShopTurnsAndTiltsTheView) {
    ASSERT_EQ(Run("tap WelcomeStartButton\nput Shelf1Section1\n"), std::vector<std::string>{});
    // Both angles are read after the setup lines, so only what the fingers do from here on counts
    // in the comparisons.
    const float yaw = State()["player"]["yaw"];
    const float tilt = State()["player"]["look"]["tilt"];
    // To the right across the middle of the screen, then a finger moving up.
    ASSERT_EQ(Run("drag 0.5 0.6 0.7 0.6 0.5\n"
                  "finger down 2 0.6 0.5\nframes 1\nfinger move 2 0.6 0.7\nframes 1\n"
                  R"(expect state /player/look/fingers "[\"2\"]")" "\nfinger up 2\nframes 1\n"
                  "expect state /player/look/fingers []\n"),
              std::vector<std::string>{});
    const float turned = State()["player"]["yaw"].get<float>() - yaw;
    // The yaw may wrap past 360, so the difference is brought into 0 to 360 first: from 350 to 10
    // is -340, which becomes 20. A turn of 5 degrees to the left becomes 355 and fails the upper
    // bound of 90.
    EXPECT_GT(std::fmod(turned + 360.f, 360.f), 0.5f) << "a finger moving right turns the view right";
    EXPECT_LT(std::fmod(turned + 360.f, 360.f), 90.f);
    EXPECT_GT(State()["player"]["look"]["tilt"].get<float>(), tilt) << "a finger moving up tilts the view down";
    // The tilt direction checked above belongs to the setting without inversion, so that setting
    // is pinned as well.
    EXPECT_EQ(State()["player"]["look"]["invertY"], false);
}

TEST_F(ScriptTest, AFingerOnTheJoystickWalksThePlayerUntilItLifts) {
    ASSERT_EQ(Run("tap WelcomeStartButton\n"), std::vector<std::string>{});
    const engine::Vector3 start = PlayerInteract::instance->transform().position();
    // The stick's area is the bottom-left corner; pushing up walks forward.
    ASSERT_EQ(Run("finger down 0 0.1 0.15\nframes 1\nfinger move 0 0.1 0.3\nframes 60\n"), std::vector<std::string>{});
    const engine::Vector3 walked = PlayerInteract::instance->transform().position();
    EXPECT_GT(glm::length(walked - start), 0.5f);
    // The finger was put down by an earlier runner and is lifted by a new one, so held fingers
    // must outlast a runner. The frame after the lift lets the release take effect before the
    // resting position is read.
    ASSERT_EQ(Run("finger up 0\nframes 1\n"), std::vector<std::string>{});
    const engine::Vector3 stopped = PlayerInteract::instance->transform().position();
    rt->RunFor(1);
    // A small drift is allowed, a tenth of the least distance the walk above had to cover.
    EXPECT_LT(glm::length(PlayerInteract::instance->transform().position() - stopped), 0.05f);
}

TEST_F(ScriptTest, TheDumpShowsTheBoardsFaceAndWhereProductsStand) {
    EXPECT_EQ(State()["board"]["face"], "closed");
    ASSERT_EQ(Run("tap WelcomeStartButton\nstock Shelf1Section1 Apples 2\ninteract StoreBoard\nwait 1.5\n"),
              std::vector<std::string>{});
    EXPECT_EQ(State()["board"]["face"], "open");
    const nlohmann::json positions = State()["shelves"][0]["sections"][0]["positions"];
    // Must hold before the positions are indexed below.
    ASSERT_EQ(positions.size(), 2u);
    const engine::Vector3 section = Obj("Shelf1Section1").transform().position();
    for (const auto& p : positions)
        EXPECT_LT(glm::length(engine::Vector3(p[0], p[1], p[2]) - section), 1.5f) << p;
    // Two products of one section must not stand on the same spot.
    EXPECT_NE(positions[0], positions[1]);
}

// The log a script remembers: one entry for a line repeated every frame, exact answers
// for the texts its checks ask about even past the memory's budget.
TEST(ScriptLogTest, RemembersDistinctTextsWithinItsBudgetAndWatchedOnesExactly) {
    engine::Log::SetConsoleEnabled(false);
    ScriptLog log;
    // Watched before anything is written, so its answer stays exact even though the line comes
    // after the budget is used up.
    log.Watch("late line");
    for (int i = 0; i < 100000; ++i) engine::Debug::Log("Object Ray Casted Tag :CashCounter");
    // A hundred thousand repeats cost the bytes of a single copy.
    EXPECT_EQ(log.bytesKept(), std::string("Object Ray Casted Tag :CashCounter").size());
    const std::string filler(1000, 'x');
    // The number at the end makes every text distinct, so together they come to about 2 MB and
    // cannot be folded into one entry.
    for (int i = 0; i < 2000; ++i) engine::Debug::Log(filler + std::to_string(i));  // past the budget
    EXPECT_LE(log.bytesKept(), ScriptLog::kBudget);
    engine::Debug::Log("late line");
    EXPECT_EQ(log.WasWritten("late line"), ScriptLog::Seen::Yes);
    EXPECT_EQ(log.WasWritten("Object Ray Casted Tag :CashCounter"), ScriptLog::Seen::Yes);
    // Once texts may have been dropped, a text that is not remembered could still have been
    // written, so the answer is Unknown and not a firm no.
    EXPECT_EQ(log.WasWritten("never written"), ScriptLog::Seen::Unknown);
    // Watching from now on cannot tell whether the text was among those dropped earlier, so this
    // too stays Unknown.
    log.Watch("watched after the budget ran out");
    EXPECT_EQ(log.WasWritten("watched after the budget ran out"), ScriptLog::Seen::Unknown);
}

TEST_F(ScriptTest, LogChecksAskAboutExactTextsOnly) {
    engine::Debug::Log("Displaying Daily Report.");
    EXPECT_EQ(Run("say \"note\"\nexpect nolog \"Displaying Daily Report.\"\n"), std::vector<std::string>{})
        << "a line written before the runner started is not the script's";
    EXPECT_EQ(Run("tap EndDayButton\nexpect log \"Displaying Daily\"\nexpect nolog \"No active button named 'EndDayButton'\"\n"),
              (std::vector<std::string>{"s:1: could not tap EndDayButton", "s:2: no log line \"Displaying Daily\"",
                                        "s:3: unexpected log line \"No active button named 'EndDayButton'\""}));
}

// Each run is long enough for the morning's deliveries (a box every 12 s) and the first
// customers after them.
TEST_F(ScriptTest, TheScriptedPlayerPlaysAFirstDayAndALaterOneAsPlanned) {
    EXPECT_TRUE(Autoplay(*rt, 200));
    EXPECT_GE(gm().customersServedCount, 1);
    // The second run starts from what the first one saved, not from a fresh shop.
    Restart();
    EXPECT_TRUE(Autoplay(*rt, 200)) << "a save past the first morning is played as it stands";
}

TEST_F(ScriptTest, TheScriptedPlayerFailsWhenACustomerCannotBeServed) {
    // Without the buttons that settle a payment no customer can be served.
    for (const char* name : {"ConfirmChangeButton", "ConfirmCardButton"}) FindScriptObject(*rt, name)->SetActive(false);
    EXPECT_FALSE(Autoplay(*rt, 200));
}

TEST_F(ScriptTest, TheScriptedPlayerEndsTheDayAndOpensTheNextMorning) {
    // Starting late in the day brings its end within the run that follows.
    ASSERT_EQ(Run("tap WelcomeStartButton\nclock 20:59\n"), std::vector<std::string>{});
    EXPECT_TRUE(Autoplay(*rt, 200));
    // The day count shows that the first day was closed, and the open store that the player went
    // on into the next morning.
    EXPECT_EQ(State()["daysPlayed"], 2);
    EXPECT_EQ(State()["storeState"], "open");
}

}  // namespace
