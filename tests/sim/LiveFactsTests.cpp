// Facts changed on the running device reach every view that shows them at
// the next tick of the device clock, by requests only: the lock screen's
// weather line and clocks that agree with the status bar in any zone; a
// fact changed in an app, by the Settings app's Airplane Mode switch,
// reaches the device and the home screen; and the Settings app's Wi-Fi and
// Bluetooth rows show what Control Center switched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// The Today view, open when the weather changes, shows the new one at once.
TEST(LiveFacts, ANewWeatherShowsOnTheLockScreenAtTheNextTickAndInTheOpenTodayView) {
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
    d.unlock();
    d.take({{"request", "swipe"}, {"x1", 50}, {"y1", 400}, {"x2", 330}, {"y2", 400}});
    ASSERT_TRUE(d.state()["today"]);
    d.take({{"request", "device"}, {"weather", "12°C"}});
    EXPECT_TRUE(d.shows("12°C"));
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

bool airplaneMode(RunningDevice& d) { return d.take({{"request", "device"}})["device"]["statusBar"]["airplaneMode"]; }

// The home screen, once what moves has come to rest, as a fingerprint of its picture.
size_t homeScreenPicture(RunningDevice& d) {
    d.take({{"request", "button"}, {"button", "home"}});
    d.take({{"request", "advance"}, {"seconds", 2}});
    return std::hash<std::string>{}(d.take({{"request", "screenshot"}})["png"].get<std::string>());
}

void tapTheAirplaneSwitch(RunningDevice& d) {
    for (const json& e : d.elements())
        if (e["class"] == "UISwitch") {
            const json& f = e["frame"];
            d.take({{"request", "tap"}, {"x", f[0].get<double>() + f[2].get<double>() / 2},
                    {"y", f[1].get<double>() + f[3].get<double>() / 2}});
            return;
        }
    ADD_FAILURE() << "no switch shows";
}

// The switch shows the device's fact and sets it: the device's facts and the
// home screen's status bar follow, as they do when the channel sets it; and a
// change made elsewhere while Settings is open shows on the switch.
TEST(LiveFacts, TheSettingsAirplaneModeSwitchSetsTheDevicesFact) {
    TestDevice device;
    RunningDevice d(device.root().string());
    d.unlock();
    const size_t offPicture = homeScreenPicture(d);
    d.tap("Settings");
    tapTheAirplaneSwitch(d);
    EXPECT_TRUE(airplaneMode(d));
    d.take({{"request", "device"}, {"airplaneMode", false}});
    tapTheAirplaneSwitch(d);
    EXPECT_TRUE(airplaneMode(d)) << "the switch showed the fact set while it was open";
    const size_t onPicture = homeScreenPicture(d);
    EXPECT_NE(onPicture, offPicture);
    d.take({{"request", "device"}, {"airplaneMode", false}});
    EXPECT_EQ(homeScreenPicture(d), offPicture);
    d.take({{"request", "device"}, {"airplaneMode", true}});
    EXPECT_EQ(homeScreenPicture(d), onPicture) << "the status bar shows what the channel's own change shows";
    d.tap("Settings");
    tapTheAirplaneSwitch(d);
    EXPECT_FALSE(airplaneMode(d)) << "a switch opened with airplane mode on shows it on";
}

// What a Settings row shows on its line, right of its name.
std::string rowValue(RunningDevice& d, const std::string& row) {
    std::vector<json> all = d.elements();
    auto middle = [](const json& e) { return e["frame"][1].get<double>() + e["frame"][3].get<double>() / 2; };
    auto name = std::find_if(all.begin(), all.end(), [&](const json& e) { return e["class"] == "UILabel" && e["label"] == row; });
    if (name == all.end()) return "no row " + row;
    for (const json& e : all)
        if (e["class"] == "UILabel" && e["frame"][0] > (*name)["frame"][0] && std::abs(middle(e) - middle(*name)) < 2)
            return e["label"];
    return "";
}

const json kControlCenterSwipe{{"request", "swipe"}, {"x1", 340}, {"y1", 8}, {"x2", 340}, {"y2", 400}};

// Control Center over whatever is in front, a toggle tapped, and Control Center closed.
void toggleInControlCenter(RunningDevice& d, const std::string& toggle) {
    d.take(kControlCenterSwipe);
    d.tap(toggle);
    d.take({{"request", "button"}, {"button", "home"}});
}

// The rows read "On" or "Off" as the device stands: as Control Center left
// it when Settings opens, as it switches it over Settings, and as the
// channel sets it; in the stock list and in the tweak's regrouped one.
TEST(LiveFacts, TheSettingsWiFiAndBluetoothRowsShowTheDevicesFacts) {
    for (bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "regrouped" : "stock");
        TestDevice device;
        device.writeSettings({{"kARDEnabled", boolean(grouped)}, {"kARDGroupedSections", boolean(true)}});
        RunningDevice d(device.root().string());
        d.unlock();
        toggleInControlCenter(d, "Wi-Fi");
        d.tap("Settings");
        EXPECT_EQ(d.shows("Tweaks"), grouped);
        EXPECT_EQ(rowValue(d, "Wi-Fi"), "Off");
        EXPECT_EQ(rowValue(d, "Bluetooth"), "Off");
        toggleInControlCenter(d, "Bluetooth");
        ASSERT_TRUE(d.shows("Airplane Mode")) << "Settings is in front again";
        EXPECT_EQ(rowValue(d, "Bluetooth"), "On") << "switched while Settings was open";
        EXPECT_EQ(rowValue(d, "Wi-Fi"), "Off");
        d.take({{"request", "device"}, {"wifi", true}, {"bluetooth", false}});
        EXPECT_EQ(rowValue(d, "Wi-Fi"), "On");
        EXPECT_EQ(rowValue(d, "Bluetooth"), "Off");
    }
}

}  // namespace
