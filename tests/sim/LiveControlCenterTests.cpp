// Control Center on the running device, by touches and requests only: a
// swipe down from the top-right edge opens it, a swipe up or a tap beside
// its modules closes it, its toggles switch the device's facts with every
// status bar following, and its sliders move by pan.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "RunningDevice.h"
#include "ScreenFrame.h"
#include "TestDevice.h"

using namespace testing_device;
using nlohmann::json;

namespace {

constexpr double kStatusBarBand = 60;  // Control Center's status bar stands a little lower than the home screen's

const json kOpeningSwipe{{"request", "swipe"}, {"x1", 340}, {"y1", 8}, {"x2", 340}, {"y2", 400}};

bool controlCenterShows(RunningDevice& d) { return d.state()["controlCenter"]; }

bool fact(RunningDevice& d, const std::string& name) { return d.state()["device"]["statusBar"][name]; }

json elementLabelled(RunningDevice& d, const std::string& label) {
    for (const json& e : d.elements())
        if (e["label"] == label) return e;
    return json();
}

bool selected(RunningDevice& d, const std::string& toggle) {
    json traits = elementLabelled(d, toggle)["traits"];
    return traits.is_array() && std::find(traits.begin(), traits.end(), "selected") != traits.end();
}

class Frames {
public:
    explicit Frames(const TestDevice& device) : device_(device) {}
    std::string take(RunningDevice& d) {
        std::string file = (device_.root() / ("frame" + std::to_string(next_++) + ".png")).string();
        d.take({{"request", "screenshot"}, {"file", file}});
        return file;
    }

private:
    const TestDevice& device_;
    int next_ = 0;
};

// The darkest pixel of a band of a frame, as the sum of its channels.
int darkest(const ScreenFrame& frame, double y0, double y1) {
    int least = 3 * 255;
    for (int py = int(y0 * 3); py < int(y1 * 3); ++py)
        for (int px = 0; px < 390 * 3; ++px) {
            Rgb p = frame.at(px / 3.0, py / 3.0);
            least = std::min(least, p.red + p.green + p.blue);
        }
    return least;
}

// Only the swipe from the top-right edge opens it, on the home screen and
// on the lock screen alike; each way of closing closes it.
TEST(LiveControlCenter, TheTopRightEdgeOpensItAndASwipeUpATapBesideOrHomeClosesIt) {
    TestDevice device;
    RunningDevice d(device.root().string());
    d.take(kOpeningSwipe);
    EXPECT_TRUE(controlCenterShows(d)) << "from the lock screen";
    d.take({{"request", "swipe"}, {"x1", 200}, {"y1", 700}, {"x2", 200}, {"y2", 300}});
    EXPECT_FALSE(controlCenterShows(d));
    EXPECT_TRUE(d.state()["locked"]);
    d.unlock();
    for (const json& elsewhere : {json{{"request", "swipe"}, {"x1", 60}, {"y1", 8}, {"x2", 60}, {"y2", 400}},
                                  json{{"request", "swipe"}, {"x1", 340}, {"y1", 300}, {"x2", 340}, {"y2", 600}},
                                  json{{"request", "swipe"}, {"x1", 340}, {"y1", 8}, {"x2", 100}, {"y2", 20}}}) {
        d.take(elsewhere);
        EXPECT_FALSE(controlCenterShows(d)) << elsewhere.dump();
        d.take({{"request", "button"}, {"button", "home"}});
    }
    const json closers[] = {
        {{"request", "swipe"}, {"x1", 200}, {"y1", 650}, {"x2", 200}, {"y2", 250}},
        {{"request", "tap"}, {"x", 200}, {"y", 700}},
        {{"request", "button"}, {"button", "home"}},
        {{"request", "button"}, {"button", "side"}},
    };
    for (const json& closer : closers) {
        d.take(kOpeningSwipe);
        ASSERT_TRUE(controlCenterShows(d));
        d.take(closer);
        EXPECT_FALSE(controlCenterShows(d)) << closer.dump();
    }
    // A tap on a module is not a tap beside them.
    d.take(kOpeningSwipe);
    d.tap("Flashlight");
    d.tap("Not Playing");
    EXPECT_TRUE(controlCenterShows(d));
}

// Each toggle switches its fact and back; every status bar shows the change,
// unless the status-bar module keeps that indicator away.
TEST(LiveControlCenter, TogglesSwitchTheDevicesFactsAndTheStatusBarFollows) {
    struct Case {
        const char* toggle;
        const char* fact;
        bool hidden;  // the status-bar module keeps the indicator away
    };
    const Case cases[] = {
        {"Wi-Fi", "wifi", false},
        {"Airplane Mode", "airplaneMode", false},
        {"Bluetooth", "bluetooth", true},
        {"Orientation Lock", "rotationLock", false},
        {"Do Not Disturb", "quietMode", true},
    };
    for (bool tweaked : {false, true}) {
        TestDevice device;
        device.writeSettings({{"kARDEnabled", boolean(tweaked)}, {"kARDHideBluetooth", boolean(true)}, {"kARDHideDND", boolean(true)}});
        RunningDevice d(device.root().string());
        Frames frames(device);
        d.unlock();
        for (const Case& c : cases) {
            bool unseen = tweaked && c.hidden;
            SCOPED_TRACE(std::string(c.toggle) + (tweaked ? " tweaked" : " stock"));
            ScreenFrame homeBefore(frames.take(d));
            d.take(kOpeningSwipe);
            bool was = fact(d, c.fact);
            ScreenFrame before(frames.take(d));
            EXPECT_EQ(selected(d, c.toggle), was);
            d.tap(c.toggle);
            EXPECT_EQ(fact(d, c.fact), !was);
            EXPECT_EQ(selected(d, c.toggle), !was);
            ScreenFrame switched(frames.take(d));
            EXPECT_EQ(before.sameBand(switched, 0, kStatusBarBand), unseen);
            d.take({{"request", "button"}, {"button", "home"}});
            ScreenFrame homeSwitched(frames.take(d));
            EXPECT_EQ(homeBefore.sameBand(homeSwitched, 0, 47), unseen);
            d.take(kOpeningSwipe);
            d.tap(c.toggle);
            EXPECT_EQ(fact(d, c.fact), was);
            ScreenFrame back(frames.take(d));
            EXPECT_TRUE(before.sameBand(back, 0, kStatusBarBand));
            d.take({{"request", "button"}, {"button", "home"}});
        }
    }
}

// Over an app the same swipe opens it and the app stays in front beneath:
// what Control Center covers of the app is neither described nor reached by
// a touch, its toggles reach the app's status bar, and every way of closing
// it leaves the app in front, touched as before.
TEST(LiveControlCenter, OverAnAppTheEdgeOpensItAndTheAppStaysInFront) {
    TestDevice device;
    RunningDevice d(device.root().string());
    Frames frames(device);
    d.unlock();
    d.tap("Settings");
    ASSERT_TRUE(d.shows("Sounds & Haptics"));
    ScreenFrame app(frames.take(d));
    d.take({{"request", "swipe"}, {"x1", 60}, {"y1", 8}, {"x2", 60}, {"y2", 400}});
    EXPECT_FALSE(controlCenterShows(d)) << "the top-left edge";

    d.take(kOpeningSwipe);
    ASSERT_TRUE(controlCenterShows(d));
    EXPECT_EQ(d.state()["foreground"], "Preferences");
    EXPECT_FALSE(d.shows("Sounds & Haptics"));
    EXPECT_TRUE(d.shows("Wi-Fi"));
    ScreenFrame over(frames.take(d));
    EXPECT_FALSE(app.sameBand(over, 100, 700));
    // Control Center's status bar alone, white on its backdrop: the app's dark one steps aside.
    EXPECT_GT(darkest(over, 0, 47), darkest(over, 47, 60) / 2) << darkest(over, 0, 47) << " " << darkest(over, 47, 60);
    // A fact no row of Settings shows, so the app's picture stays as it was.
    bool locked = fact(d, "rotationLock");
    d.tap("Orientation Lock");
    EXPECT_EQ(fact(d, "rotationLock"), !locked);

    const json closers[] = {
        {{"request", "tap"}, {"x", 200}, {"y", 700}},
        {{"request", "swipe"}, {"x1", 200}, {"y1", 650}, {"x2", 200}, {"y2", 250}},
        {{"request", "button"}, {"button", "home"}},
        {{"request", "swipe"}, {"x1", 190}, {"y1", 840}, {"x2", 190}, {"y2", 500}},  // the home gesture
    };
    for (const json& closer : closers) {
        if (!controlCenterShows(d)) d.take(kOpeningSwipe);
        ASSERT_TRUE(controlCenterShows(d));
        d.take(closer);
        EXPECT_FALSE(controlCenterShows(d)) << closer.dump();
        EXPECT_EQ(d.state()["foreground"], "Preferences") << closer.dump();
    }
    ScreenFrame after(frames.take(d));
    EXPECT_FALSE(app.sameBand(after, 0, 47));  // the rotation lock shows
    EXPECT_TRUE(app.sameBand(after, 47, 700));
    EXPECT_EQ(d.take({{"request", "tap"}, {"label", "Sounds & Haptics"}})["hit"]["label"], "Sounds & Haptics");
}

// A toggled fact outlives Control Center: an app opened afterwards shows it.
TEST(LiveControlCenter, AnAppOpenedAfterAToggleShowsTheNewFact) {
    TestDevice device;
    RunningDevice d(device.root().string());
    Frames frames(device);
    d.unlock();
    d.tap("Settings");
    ScreenFrame withWifi(frames.take(d));
    d.take({{"request", "button"}, {"button", "home"}});
    d.take(kOpeningSwipe);
    d.tap("Wi-Fi");
    d.take({{"request", "button"}, {"button", "home"}});
    d.tap("Settings");
    ScreenFrame withoutWifi(frames.take(d));
    EXPECT_FALSE(withWifi.sameBand(withoutWifi, 0, 47));
    EXPECT_TRUE(withWifi.sameBand(withoutWifi, 47, 400));
}

// A finger drawn up a quarter of the brightness slider's height raises it
// by a quarter; the tweak prints each slider's value in it when it says so,
// and nothing else of Control Center differs.
TEST(LiveControlCenter, SlidersMoveByPanAndShowTheirPercentagesWhenTheTweakSays) {
    std::vector<std::unique_ptr<TestDevice>> devices;
    std::map<bool, std::string> opened;
    json slider;
    for (bool percentages : {true, false}) {
        SCOPED_TRACE(percentages ? "percentages" : "none");
        TestDevice& device = *devices.emplace_back(std::make_unique<TestDevice>());
        device.writeSettings({{"kARDEnabled", boolean(true)}, {"kARDShowPercentageCC", boolean(percentages)}});
        RunningDevice d(device.root().string());
        Frames frames(device);
        d.unlock();
        d.take(kOpeningSwipe);
        opened[percentages] = frames.take(d);
        EXPECT_EQ(elementLabelled(d, "Volume")["value"], "40%");
        slider = elementLabelled(d, "Brightness");
        ASSERT_EQ(slider["value"], "60%");
        const json& f = slider["frame"];
        double x = f[0].get<double>() + f[2].get<double>() / 2, y = f[1].get<double>() + f[3].get<double>() / 2;
        double rise = f[3].get<double>() / 4;
        d.take({{"request", "swipe"}, {"x1", x}, {"y1", y}, {"x2", x}, {"y2", y - rise}});
        EXPECT_EQ(elementLabelled(d, "Brightness")["value"], "85%");
        EXPECT_TRUE(controlCenterShows(d));  // a pan on a slider is not a swipe up that closes
        d.take({{"request", "swipe"}, {"x1", x}, {"y1", y}, {"x2", x}, {"y2", y + 4 * rise}});
        EXPECT_EQ(elementLabelled(d, "Brightness")["value"], "0%");
    }
    ScreenFrame with(opened[true]), without(opened[false]);
    ASSERT_TRUE(with.ok() && without.ok());
    double top = slider["frame"][1], bottom = top + slider["frame"][3].get<double>();
    EXPECT_FALSE(with.sameBand(without, top, bottom));
    EXPECT_TRUE(with.sameBand(without, 0, top));
}

}  // namespace
