// Apps on the running device, by touches and requests only: every app shows
// the status bar with the device's facts and the status-bar module's
// settings, its content laid out below it, and an app the device has no
// model of shows its launch screen.
#include <gtest/gtest.h>

#include <filesystem>

#include "RunningDevice.h"
#include "ScreenFrame.h"
#include "TestDevice.h"

using namespace testing_device;
using nlohmann::json;

namespace {

constexpr double kStatusBarHeight = 47;  // on the default phone

// The status bar's texts (carrier and time) within its strip at the top.
std::vector<std::string> statusBarTexts(RunningDevice& d) {
    std::vector<std::string> texts;
    for (const json& e : d.elements())
        if (e["class"] == "_UIStatusBarStringView" && e["frame"][1].get<double>() < kStatusBarHeight) texts.push_back(e["label"]);
    return texts;
}

bool has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

std::string frame(RunningDevice& d, const TestDevice& device, const std::string& name) {
    std::string file = (device.root() / (name + ".png")).string();
    d.take({{"request", "screenshot"}, {"file", file}});
    return file;
}

// The device's carrier in every app, or the tweak's own text when it says
// so; a carrier that changes while an app is in front shows there at once.
TEST(AppStatusBar, EveryAppShowsTheCarrierTheTweakSetsOrTheDevicesOwn) {
    for (bool custom : {true, false}) {
        TestDevice device;
        device.writeSettings({{"kARDEnabled", boolean(true)}, {"kARDCustomCarrier", boolean(custom)},
                              {"kARDCarrierText", text("Quill")}});
        RunningDevice d(device.root().string());
        d.unlock();
        for (const char* app : {"Settings", "Messages", "Phone", "Safari", "Mail"}) {
            SCOPED_TRACE(std::string(app) + (custom ? " custom" : " stock"));
            d.tap(app);
            std::vector<std::string> texts = statusBarTexts(d);
            EXPECT_TRUE(has(texts, custom ? "Quill" : "Carrier"));
            EXPECT_TRUE(has(texts, "3:45"));
            d.take({{"request", "device"}, {"operatorName", "Harbour Net"}});
            EXPECT_TRUE(has(statusBarTexts(d), custom ? "Quill" : "Harbour Net"));
            d.take({{"request", "device"}, {"operatorName", "Carrier"}});
            d.take({{"request", "button"}, {"button", "home"}});
        }
    }
}

// Scrolling the Settings list moves nothing of the status bar's strip nor
// of the navigation bar: the rows pass under them, unseen.
TEST(AppStatusBar, TheSettingsListScrollsBelowTheStatusBarAndTheNavigationBar) {
    TestDevice device;
    RunningDevice d(device.root().string());
    d.unlock();
    d.tap("Settings");
    ScreenFrame before(frame(d, device, "before"));
    d.take({{"request", "swipe"}, {"x1", 200}, {"y1", 700}, {"x2", 200}, {"y2", 300}});
    ScreenFrame after(frame(d, device, "after"));
    ASSERT_TRUE(before.ok() && after.ok());
    EXPECT_FALSE(before.sameBand(after, 100, 800));  // the list did move
    EXPECT_TRUE(before.sameBand(after, 0, kStatusBarHeight + 44));
    // The bar's own colour stands behind the status bar too.
    EXPECT_EQ(after.at(195, 10), after.at(195, kStatusBarHeight + 4));
}

// Mail and Clock have no model on the device: each shows its launch screen,
// its name on its icon's ground colour.
TEST(AppStatusBar, AnAppWithoutAModelShowsItsLaunchScreen) {
    TestDevice device;
    RunningDevice d(device.root().string());
    d.unlock();
    for (const char* app : {"Mail", "Clock"}) {
        SCOPED_TRACE(app);
        d.tap(app);
        bool named = false;
        for (const json& e : d.elements()) named |= e["label"] == app && e["class"] == "UILabel";
        EXPECT_TRUE(named);
        ScreenFrame shown(frame(d, device, app));
        ASSERT_TRUE(shown.ok());
        Rgb ground = shown.at(100, 600);
        if (std::string(app) == "Mail") EXPECT_GT(ground.blue, ground.red + 80);
        else EXPECT_LT(ground.red + ground.green + ground.blue, 120);  // the clock's black face
        d.take({{"request", "button"}, {"button", "home"}});
    }
}

}  // namespace
