// The time-of-day clock in the real shop: its texts, the sun, moon and wall clock it
// turns, the 21:00 gate, the end-of-day button and the days played across runs.
#include "ShopFixture.h"

#include "core/ToD_Base.h"
#include "core/ToD_Clock.h"
#include "core/ToD_Debug.h"
#include "core/WeatherMaster.h"
#include "engine/Input.h"
#include "engine/UI.h"
#include "progression/UIManager.h"

namespace {

// Drives the shop's clock by writing the time directly or letting frames run, then reads the
// results from the clock, its gate, the HUD texts and the store manager. A change to the time
// shows only after a frame has been stepped, which is why the helpers set state and then step.
// From 21:00 the gate closes the shop, and once no customer is left it stops the clock and offers
// the end-of-day button. Pressing that button starts the next day, whose number is saved and read
// back on the next start.
class TimeOfDayTest : public ShopTest {
protected:
    // Looked up on each call instead of being kept, because some tests replace the runtime and a
    // stored reference would then dangle.
    ToD_Base& tod() { return *rt->FindObjectOfType<ToD_Base>(); }
    ToD_Debug& gate() { return *tod().gameObject().GetComponent<ToD_Debug>(); }
    // Sets the clock and plays one frame.
    void At(int hour, float minute) {
        // The clock holds the day as a fraction from 0 to 1: 21:00 is 21 / 24 = 0.875, and 3:30 is
        // 3.5 / 24, about 0.1458.
        tod()._fCurrentTimeOfDay = (static_cast<float>(hour) + minute / 60.f) / 24.f;
        rt->Step();
    }
    bool EndDayShown() { return gate().endDayButton->gameObject().activeSelf(); }
    // The key goes up after the frame, with no frame stepped in between, so two calls in a row
    // must still count as two presses.
    void Press(engine::KeyCode key) {
        rt->input().Key(key, true);
        rt->Step();
        rt->input().Key(key, false);
    }
};

TEST(TimeTextTest, HourAndMinuteAreTheirWholeParts) {
    // The minute comes from the second argument, not from the hour's fraction: 20.98 hours would
    // be 58.8 minutes, yet the text shows the 59 passed in. Both parts are cut, not rounded.
    const std::tuple<float, float, const char*> cases[] = {
        {7.6f, 36.f, "Time: 07:36"},
        {8.f, 0.f, "Time: 08:00"},
        {20.98f, 59.f, "Time: 20:59"},
        {0.2f, 12.4f, "Time: 00:12"},
        {13.5f, 30.5f, "Time: 13:30"},
        {9.9999f, 59.994f, "Time: 09:59"},  // never a minute of 60, nor the next hour early
    };
    for (auto [hour, minute, text] : cases) EXPECT_EQ(ToD_Debug::TimeText(hour, minute), text) << hour << " " << minute;
}

TEST_F(TimeOfDayTest, AFreshGameStartsOnDayOneAtTheStartHour) {
    EXPECT_EQ(tod().Get_iAmountOfDaysPlayed(), 1);
    EXPECT_EQ(gate().dayText->text, "Day: 1");
    EXPECT_EQ(gate().timeText->text, "Time: 08:00");
    EXPECT_FALSE(EndDayShown());
    // The clock only ever moves forward: 9:59 and a minute later 10:00.
    At(9, 59.5f);
    EXPECT_EQ(engine::UI::FindText("TimeText")->text, "Time: 09:59");
    // Half a minute past the hour keeps the time off a minute boundary, where float rounding could
    // show the minute before.
    At(10, 0.5f);
    EXPECT_EQ(engine::UI::FindText("TimeText")->text, "Time: 10:00");
}

TEST_F(TimeOfDayTest, AWorkingDayLastsAboutTwelveMinutesAndTheHudClockKeepsPace) {
    // 13 hours at 55 s make 715 s, just under twelve minutes. Stopping 5 s early gives 710 / 55 =
    // 12.9 hours, about 20:54, and the 10 s run below then crosses 21:00.
    const double day = 13 * 55.0;  // 8:00 to 21:00 at 55 s an hour
    rt->RunFor(day - 5);
    EXPECT_LT(tod().Get_fCurrentHour(), 21.f);
    // 12.9 hours have gone by since opening, and the exact 12 shows that this clock counts whole
    // hours.
    EXPECT_EQ(gm().clockHours, 12.f) << "the store manager's clock (and its sky), counting from 0, keeps the same hours";
    rt->RunFor(10);
    EXPECT_GE(tod().Get_fCurrentHour(), 21.f);
    EXPECT_EQ(gm().storeState, enums::StoreState::closed);
}

TEST_F(TimeOfDayTest, SunMoonTimesetAndWallClockFollowTheTime) {
    struct Case {
        int hour;
        Timeset timeset;
    };
    const Case cases[] = {{3, Timeset::NIGHT}, {6, Timeset::SUNRISE}, {12, Timeset::DAY}, {19, Timeset::SUNSET},
                          {22, Timeset::NIGHT}};
    for (const Case& c : cases) {
        At(c.hour, 0);
        rt->Step();  // the timeset is read before the frame's advance
        EXPECT_EQ(tod().enCurrTimeset, c.timeset) << c.hour;
    }
    At(12, 0);
    // A light shines along its forward axis, so a y of -1 points straight down and +1 straight up.
    // Sun and moon stay opposite each other.
    EXPECT_NEAR(tod().lSun->transform().forward().y, -1.f, 1e-3f) << "the noon sun shines straight down";
    EXPECT_NEAR(tod().lMoon->transform().forward().y, 1.f, 1e-3f);
    At(0, 0);
    EXPECT_NEAR(tod().lMoon->transform().forward().y, -1.f, 1e-3f) << "the midnight moon stands high";

    At(3, 30);
    auto* clock = rt->FindObjectOfType<ToD_Clock>();
    ASSERT_NE(clock, nullptr);
    // The hour hand turns 30 degrees an hour, so 3.5 hours give 105. The minute hand turns 6
    // degrees a minute, so 30 minutes give 180. It moves twelve times as fast, hence the wider
    // tolerance for the frame that At() plays.
    EXPECT_NEAR(clock->tHourHand->localEulerAngles().y, 105.f, 0.1f);
    EXPECT_NEAR(clock->tMinuteHand->localEulerAngles().y, 180.f, 0.5f);
}

TEST_F(TimeOfDayTest, From21TheShopClosesAndAnEmptyShopEndsTheDay) {
    OpenShop();
    At(20, 59);
    EXPECT_FALSE(EndDayShown());
    EXPECT_EQ(gm().storeState, enums::StoreState::open);
    At(21, 0);
    EXPECT_EQ(gm().storeState, enums::StoreState::closed);
    EXPECT_TRUE(EndDayShown());
    EXPECT_TRUE(gate().hasDayEnded);
    EXPECT_EQ(tod().GetSet_fTimeMultiplier(), 0.f) << "the clock stops";
    // Kept as a plain number so the exact comparison after 5 more seconds proves that the clock
    // did not move at all.
    const float stopped = tod().Get_fCurrentTimeOfDay();
    OpenShop();  // the board cannot open it again
    rt->RunFor(5.0);
    EXPECT_EQ(gm().storeState, enums::StoreState::closed);
    EXPECT_EQ(tod().Get_fCurrentTimeOfDay(), stopped);
}

TEST_F(TimeOfDayTest, ACustomerLeftInTheShopHoldsTheDayOpenUntilItLeaves) {
    NpcCustomer& customer = OnlyCustomer();
    // Put straight on the store manager's list, which is enough for the gate to count the customer
    // as being in the shop.
    gm().customersInShop.emplace_back(&customer);
    At(21, 0);
    EXPECT_FALSE(EndDayShown());
    EXPECT_TRUE(UIManager::instance->objectiveBox->activeSelf());
    EXPECT_EQ(UIManager::instance->objectiveText->text,
              "Currently there are customers in the shop. Serve them first to end the day.");
    EXPECT_EQ(tod().GetSet_fTimeMultiplier(), 1.f) << "the clock runs on";
    customer.Leave();
    // A single frame is enough, as the gate looks again at who is left while the time is past
    // 21:00.
    rt->Step();
    EXPECT_TRUE(EndDayShown());
    EXPECT_FALSE(UIManager::instance->objectiveBox->activeSelf());
}

TEST_F(TimeOfDayTest, TheEndOfDayButtonAddsOneDaySavesItAndRunsTheStoreManagersEndOfDay) {
    const int day = gm().dayCount;
    At(21, 0);
    ASSERT_TRUE(engine::UI::ClickButton("EndDayButton"));
    EXPECT_TRUE(log.Contains("New day started: Day 2, Time: 8:00"));
    EXPECT_TRUE(log.Contains("Day reset to 2, time reset to 7:00 AM"));
    EXPECT_EQ(engine::SavedState::GetInt("DaysPlayed"), 2);
    EXPECT_EQ(store->PendingCount(), 0u) << "flushed at once";
    EXPECT_FALSE(EndDayShown());
    EXPECT_FALSE(gate().hasDayEnded);
    EXPECT_EQ(gate().dayText->text, "Day: 2");
    EXPECT_EQ(gate().timeText->text, "Time: 08:00");
    EXPECT_EQ(tod().GetSet_fTimeMultiplier(), 1.f);
    EXPECT_EQ(gm().storeState, enums::StoreState::closed);
    EXPECT_TRUE(UIManager::instance->_dailyReportPanel->activeSelf());
    EXPECT_EQ(engine::SavedState::GetInt("NavEndDay"), 1) << "the guide's end-of-day arrow is done";
    ASSERT_TRUE(engine::UI::ClickButton("KeepReportButton"));  // the report holds the game until closed
    // The clock's own day count has already moved on, but the store manager's is checked only
    // after its end of day has had this time to run.
    rt->RunFor(10.1);
    EXPECT_EQ(gm().dayCount, day + 1);

    // Days played survive a restart; quitting saves them too.
    tod()._iAmountOfDaysPlayed = 5;
    Restart();
    EXPECT_EQ(tod().Get_iAmountOfDaysPlayed(), 5);
    EXPECT_EQ(gate().dayText->text, "Day: 5");
}

TEST_F(TimeOfDayTest, PassingMidnightCountsADayForTheClockAndTheWeather) {
    gm().customersInShop.emplace_back(&OnlyCustomer());  // the gate does not stop the clock
    auto* weather = rt->FindObjectOfType<WeatherMaster>();
    ASSERT_NE(weather, nullptr);
    // About 4 game seconds before midnight. At 55 s an hour the half-second run covers some 33
    // game seconds, so midnight is passed exactly once.
    tod()._fCurrentTimeOfDay = 0.99995f;
    rt->RunFor(0.5);
    EXPECT_EQ(tod().Get_iAmountOfDaysPlayed(), 2);
    // The weather counts days passed from 0, while the clock counts the current day from 1, so one
    // midnight gives 1 here and 2 above.
    EXPECT_EQ(weather->daysPassed, 1);
    EXPECT_LT(tod().Get_fCurrentHour(), 1.f);
    EXPECT_FALSE(gate().hasDayEnded);
}

TEST_F(TimeOfDayTest, SpeedKeysChangeTheMultiplierOneKeyAFrame) {
    Press(engine::KeyCode::Alpha0);
    EXPECT_FLOAT_EQ(tod().GetSet_fTimeMultiplier(), 1.5f);
    Press(engine::KeyCode::Alpha9);
    Press(engine::KeyCode::Alpha9);
    // From 1.5, two presses of 9 take off 0.5 each. A press lost between the two calls would leave
    // 1.
    EXPECT_FLOAT_EQ(tod().GetSet_fTimeMultiplier(), 0.5f);
    Press(engine::KeyCode::Alpha8);
    EXPECT_FLOAT_EQ(tod().GetSet_fTimeMultiplier(), 1.f);
    rt->input().Key(engine::KeyCode::Alpha0, true);
    rt->input().Key(engine::KeyCode::Alpha9, true);
    rt->Step();
    EXPECT_FLOAT_EQ(tod().GetSet_fTimeMultiplier(), 1.5f) << "0 wins; 9 waits for another frame";
    // Lets go of both held keys, so that the next press of 0 is a new one.
    rt->input().Reset();
    // The first press from 9.5 reaches 10, and the second would give 10.5 without the limit.
    tod().GetSet_fTimeMultiplier(9.5f);
    Press(engine::KeyCode::Alpha0);
    Press(engine::KeyCode::Alpha0);
    EXPECT_FLOAT_EQ(tod().GetSet_fTimeMultiplier(), 10.f) << "no faster than 10";
    tod().GetSet_fTimeMultiplier(0.f);
    Press(engine::KeyCode::Alpha8);
    EXPECT_FLOAT_EQ(tod().GetSet_fTimeMultiplier(), 0.f) << "a stopped clock is not restarted by 8";
    Press(engine::KeyCode::P);
    EXPECT_TRUE(gate()._bTodDebugOn);
}

TEST_F(TimeOfDayTest, AnOddSavedDayCountStartsAgainFromDayOne) {
    // Quitting saves the day count, so the old run has to end before the odd value is written, or
    // it would overwrite it.
    rt->NotifyQuit();
    rt.reset();
    engine::SavedState::SetInt("DaysPlayed", -3);
    Start();
    EXPECT_EQ(tod().Get_iAmountOfDaysPlayed(), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Store: -3 under \"DaysPlayed\" is past 1..1000000000; saved 1"));
}

}  // namespace
