// The shop's lights follow the time-of-day clock: off by day, on from the evening hour
// until the morning hour, with one log line at each switch.
#include "ShopFixture.h"

#include "content/Look.h"
#include "core/ToD_Base.h"
#include "scenes/InteriorLights.h"

namespace {

class InteriorLightsTest : public ShopTest {
protected:
    scenes::InteriorLights& lights() { return *rt->FindObjectOfType<scenes::InteriorLights>(); }
    void SetHour(float hour) {
        auto* clock = rt->FindObjectOfType<ToD_Base>();
        ASSERT_NE(clock, nullptr);
        clock->_fCurrentTimeOfDay = hour / 24.f;
        rt->Step();
    }
    int LampsOn() {
        int n = 0;
        for (const auto& lamp : lights().lamps) n += lamp && lamp->enabled ? 1 : 0;
        return n;
    }
};

TEST_F(InteriorLightsTest, TheLightsComeOnAtTheEveningHourAndGoOffInTheMorning) {
    engine::LogCapture lines;
    ASSERT_EQ(lights().lamps.size(), 4u);
    ASSERT_GE(lights().panels.size(), 12u);
    SetHour(17.95f);
    EXPECT_FALSE(lights().on());
    EXPECT_EQ(LampsOn(), 0);
    EXPECT_FLOAT_EQ(lights().panels.front()->material->emissionColor.r, content::look::kPanelGlowDay.r);

    SetHour(18.f);  // the clock's sunset hour
    EXPECT_TRUE(lights().on());
    EXPECT_EQ(LampsOn(), 4);
    EXPECT_FLOAT_EQ(lights().panels.front()->material->emissionColor.r, content::look::kPanelGlowOn.r);
    EXPECT_TRUE(lines.Contains("Shop lights: on for the evening"));

    SetHour(2.f);  // past midnight, still night
    EXPECT_TRUE(lights().on());
    SetHour(7.f);  // the clock's day hour
    EXPECT_FALSE(lights().on());
    EXPECT_EQ(LampsOn(), 0);
    EXPECT_EQ(lines.Count("Shop lights: on for the evening"), 1u);
    EXPECT_TRUE(lines.Contains("Shop lights: off for the day"));
}

}  // namespace
