// Facts changed on the running device reach every view that shows them at
// the next tick of the device clock, by requests only: the lock screen's
// weather line and clocks that agree with the status bar in any zone.
#include <gtest/gtest.h>

#include <regex>

#include "RunningDevice.h"
#include "TestDevice.h"

using namespace testing_device;
using nlohmann::json;

namespace {

bool isClockText(const std::string& text) { return std::regex_match(text, std::regex(R"(\d{1,2}:\d\d( [AP]M)?)")); }

// The texts of the views of that class that read as a clock.
std::vector<std::string> clocksOfClass(RunningDevice& d, const std::string& cls) {
    std::vector<std::string> found;
    for (const json& e : d.elements())
        if (e["class"] == cls && isClockText(e["label"])) found.push_back(e["label"]);
    return found;
}

TEST(LiveFacts, ANewWeatherShowsOnTheLockScreenAtTheNextTick) {
    TestDevice device;
    device.writeSettings({{"kARDEnabled", boolean(true)}, {"kARDRedesignedLS", boolean(true)}});
    RunningDevice d(device.root().string());
    d.take({{"request", "device"}, {"weather", "21°C"}});
    d.take({{"request", "advance"}, {"seconds", 1}});
    EXPECT_TRUE(d.shows("21°C"));
    d.take({{"request", "device"}, {"weather", "5°C"}});
    d.take({{"request", "advance"}, {"seconds", 1}});
    EXPECT_TRUE(d.shows("5°C"));
    EXPECT_FALSE(d.shows("21°C"));
    d.take({{"request", "device"}, {"weather", nullptr}});
    d.take({{"request", "advance"}, {"seconds", 1}});
    EXPECT_TRUE(d.shows("--"));
}

// The device starts at 15:45 UTC; the zone moves both clocks at once, the
// stock lock screen's and the tweak's alike, whole hours or not.
TEST(LiveFacts, TheLockScreenClockAndTheStatusBarAgreeAfterAZoneChange) {
    struct Case {
        bool redesigned;
        const char* zone;
        const char* shown;
    };
    for (const Case& c : {Case{false, "Asia/Tokyo", "12:45"}, Case{true, "Asia/Tokyo", "12:45"},
                          Case{true, "Asia/Kolkata", "9:15"}, Case{false, "America/St_Johns", "12:15"}}) {
        SCOPED_TRACE(std::string(c.zone) + (c.redesigned ? " redesigned" : " stock"));
        TestDevice device;
        device.writeSettings({{"kARDEnabled", boolean(true)}, {"kARDRedesignedLS", boolean(c.redesigned)}});
        RunningDevice d(device.root().string());
        d.take({{"request", "device"}, {"timeZone", c.zone}});
        std::vector<std::string> bars = clocksOfClass(d, "_UIStatusBarStringView");
        std::vector<std::string> lock = clocksOfClass(d, c.redesigned ? "UILabel" : "SBUILegibilityLabel");
        ASSERT_FALSE(bars.empty());
        ASSERT_EQ(lock.size(), 1u);
        for (const std::string& bar : bars) EXPECT_EQ(bar, c.shown);
        EXPECT_EQ(lock[0].substr(0, lock[0].find(' ')), c.shown);
    }
}

}  // namespace
