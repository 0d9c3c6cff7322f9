// The support library as the products meet it: every class by name and by
// message, on a device root of the test's own with a fixed clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Block.h"
#include "Device.h"
#include "Fixtures.h"
#include "Foundation.h"
#include "Lumen.h"
#include "PropertyList.h"
#include "RunLoop.h"
#include "TestDevice.h"
#include "UIColor.h"
#include "UIImage.h"
#include "UIKit.h"
#include "UIKitPlatform.h"
#include "Values.h"

using namespace rt;
namespace fs = std::filesystem;

namespace {

constexpr double kMoment = 1168364460;  // 9 January 2007, 17:41:00 UTC

class Lumen : public ::testing::Test {
protected:
    void SetUp() override {
        device::setRoot(phone.root());
        device::setNow(kMoment);
        ui::registerUIKit();
        lum::registerLumen();
    }
    // Block observers stay with the centre until removed, and these capture the fixture.
    void TearDown() override {
        id center = send<id>(cls("NSNotificationCenter"), "defaultCenter"_sel);
        for (const Ref<>& token : observers) send(center, "removeObserver:"_sel, token.get());
    }

    static id cls(const char* name) { return lookUpClass(name); }
    static std::string text(id string) { return ns::text(string); }
    static std::string classText(const char* name, const char* sel) { return text(send<id>(cls(name), sel)); }

    static id imageFromFile(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        return send<id>(cls("UIImage"), "imageWithData:"_sel, static_cast<id>(ns::makeData(std::move(bytes))));
    }
    static id fixtureImage(const char* file) { return imageFromFile(lumen_fixtures::folder() / file); }

    static lum::Rgb components(id color) {
        const ui::UIColor* c = ui::asColor(color);
        EXPECT_TRUE(c) << "not a colour";
        return c ? lum::Rgb{c->red, c->green, c->blue} : lum::Rgb{};
    }
    static double distanceTo(id color, const char* hex) { return lum::colorDistance(components(color), *lum::parseHexColor(hex)); }

    // Names of the notifications posted in this process from now on, with their user info.
    std::vector<std::pair<std::string, Ref<>>>& watch(const char* name) {
        id center = send<id>(cls("NSNotificationCenter"), "defaultCenter"_sel);
        observers.emplace_back(send<id>(center, "addObserverForName:object:queue:usingBlock:"_sel, ns::str(name),
                                        static_cast<id>(nullptr), static_cast<id>(nullptr),
                                        makeBlock<void(id)>([this](id note) {
                                            posted.emplace_back(text(send<id>(note, "name"_sel)),
                                                                send<id>(note, "userInfo"_sel));
                                        })));
        return posted;
    }

    static nlohmann::json savedState() {
        std::ifstream in(device::root() / ".ardsim" / "device.json");
        return nlohmann::json::parse(in);
    }

    testing_device::TestDevice phone;
    AutoreleasePool pool;
    std::vector<Ref<>> observers;
    std::vector<std::pair<std::string, Ref<>>> posted;
};

// ---- colours ------------------------------------------------------------------

TEST_F(Lumen, HexTextBecomesAColourAndAnythingElseNothing) {
    id color = send<id>(cls("LUMColorUtils"), "colorFromHex:"_sel, ns::str("#3f4C6b"));
    EXPECT_LE(distanceTo(color, "#3F4C6B"), 0.01);
    EXPECT_DOUBLE_EQ(send<double>(color, "alphaComponent"_sel), 1.0);
    for (id bad : {ns::str("3f4c6b"), ns::str("#3f4c6"), ns::str(""), static_cast<id>(nullptr), ns::integerNumber(7)})
        EXPECT_EQ(send<id>(cls("LUMColorUtils"), "colorFromHex:"_sel, bad), nullptr) << ns::describe(bad);
}

TEST_F(Lumen, DominantColourOfAnIconImage) {
    id icon = fixtureImage("icon-teal-pink-split.png");
    ASSERT_TRUE(icon);
    id color = send<id>(cls("LUMColor"), "dominantColor:"_sel, icon);
    EXPECT_LE(distanceTo(color, "#14B8A6"), 4);
    // A symbol image has pixels too: drawn in its tint.
    id symbol = send<id>(send<id>(cls("UIImage"), "systemImageNamed:"_sel, ns::str("battery.100")),
                         "imageWithTintColor:"_sel, send<id>(cls("UIColor"), "systemRedColor"_sel));
    EXPECT_LE(distanceTo(send<id>(cls("LUMColor"), "dominantColor:"_sel, symbol), "#FF3B30"), 4);
}

// No image still gives a colour to fill a background with.
TEST_F(Lumen, DominantColourOfNoImageIsANeutralGrey) {
    for (id none : {static_cast<id>(nullptr), send<id>(cls("UIImage"), "new"_sel), ns::str("not an image")}) {
        lum::Rgb c = components(send<id>(cls("LUMColor"), "dominantColor:"_sel, none));
        EXPECT_NEAR(c.red, c.blue, 0.05);
        EXPECT_GT(c.red, 0.3);
        EXPECT_LT(c.red, 0.7);
    }
}

TEST_F(Lumen, TextColourIsWhiteOnDarkAndBlackOnLight) {
    auto textOn = [](id background) {
        return components(send<id>(cls("LUMColor"), "textColor:"_sel, background)).red;
    };
    EXPECT_EQ(textOn(send<id>(cls("LUMColorUtils"), "colorFromHex:"_sel, ns::str("#1E3A8A"))), 1.0);
    EXPECT_EQ(textOn(send<id>(cls("UIColor"), "whiteColor"_sel)), 0.0);
    EXPECT_EQ(textOn(send<id>(cls("UIColor"), "colorWithWhite:alpha:"_sel, 0.1, 1.0)), 1.0);
    EXPECT_EQ(textOn(nullptr), 0.0);  // no background reads as white
}

TEST_F(Lumen, WallpaperColoursOfAnImage) {
    id meadow = fixtureImage("wallpaper-meadow.png");
    EXPECT_LE(distanceTo(send<id>(cls("LUMColor"), "primaryColor:"_sel, meadow), "#14532D"), 4);
    EXPECT_LE(distanceTo(send<id>(cls("LUMColor"), "secondaryColor:"_sel, meadow), "#FACC15"), 4);

    id graphite = fixtureImage("wallpaper-graphite.png");
    EXPECT_LE(distanceTo(send<id>(cls("LUMColor"), "primaryColor:"_sel, graphite), "#252525"), 4);
    EXPECT_EQ(send<id>(cls("LUMColor"), "secondaryColor:"_sel, graphite), nullptr);

    EXPECT_EQ(send<id>(cls("LUMColor"), "primaryColor:"_sel, static_cast<id>(nullptr)), nullptr);
    EXPECT_EQ(send<id>(cls("LUMColor"), "secondaryColor:"_sel, static_cast<id>(nullptr)), nullptr);
}

// Registration is idempotent and brings the settings reader with it.
TEST_F(Lumen, RegisteringAgainChangesNothing) {
    Class color = lookUpClass("LUMColor");
    lum::registerLumen();
    EXPECT_EQ(lookUpClass("LUMColor"), color);
    for (const char* name : {"LUMPreferences", "LUMColorUtils", "LUMDevice", "LUMPowerUtils", "LUMSystem",
                             "LUMUtilities", "LUMWeather", "LUMBannerView"})
        EXPECT_TRUE(lookUpClass(name)) << name;
}

// ---- device facts ------------------------------------------------------------

TEST_F(Lumen, DeviceTypeFollowsTheProfile) {
    const std::pair<const char*, const char*> cases[] = {{"iphone", "iPhone"}, {"iphone-se", "iPhone"}, {"ipad", "iPad"}};
    for (auto [profile, type] : cases) {
        device::state().profile = profile;
        EXPECT_EQ(classText("LUMDevice", "deviceType"), type) << profile;
    }
}

TEST_F(Lumen, UDIDIsTheDevicesOwn) {
    std::string udid = classText("LUMDevice", "deviceUDID");
    EXPECT_FALSE(udid.empty());
    EXPECT_EQ(udid, device::state().udid);
}

TEST_F(Lumen, UptimeReadsInDaysHoursAndMinutes) {
    const std::pair<double, const char*> cases[] = {
        {0, "0 minutes"},
        {59, "0 minutes"},
        {61, "1 minute"},
        {3600 + 120, "1 hour, 2 minutes"},
        {86400, "1 day"},
        {2 * 86400 + 3 * 3600 + 14 * 60 + 30, "2 days, 3 hours, 14 minutes"},
        {-30, "0 minutes"},  // a clock set back before the boot
    };
    for (auto [seconds, want] : cases) {
        device::state().bootTime = kMoment - seconds;
        EXPECT_EQ(classText("LUMDevice", "deviceUptime"), want) << seconds;
    }
}

TEST_F(Lumen, BatteryFactsAreTheDevicesAndChangesAreAnnounced) {
    device::state().batteryLevel = 42.5;
    device::state().batteryState = "Unplugged";
    EXPECT_DOUBLE_EQ(send<double>(cls("LUMSystem"), "batteryLevel"_sel), 42.5);
    EXPECT_EQ(classText("LUMSystem", "batteryState"), "Unplugged");

    auto& seen = watch(UIDeviceBatteryStateDidChangeNotification);
    send(send<id>(cls("UIDevice"), "currentDevice"_sel), "setBatteryMonitoringEnabled:"_sel, true);
    lum::setBattery(150, "Charging");
    EXPECT_DOUBLE_EQ(send<double>(cls("LUMSystem"), "batteryLevel"_sel), 100);
    EXPECT_EQ(classText("LUMSystem", "batteryState"), "Charging");
    EXPECT_EQ(seen.size(), 1u);
    lum::setBattery(90, "Charging");  // the state stays: no state notification
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(savedState()["batteryState"], "Charging");
    EXPECT_EQ(savedState()["batteryLevel"], 90);
}

// ---- power -------------------------------------------------------------------

TEST_F(Lumen, EachPowerActionIsRecordedSavedAndAnnounced) {
    struct Case {
        const char* action;
        bool safeModeAfter;
        bool restartsUptime;
    };
    const Case cases[] = {
        {"safemode", true, false},
        {"respring", false, false},
        {"safemode", true, false},
        {"reboot", false, true},
        {"uicache", false, false},
    };
    auto& seen = watch(lum::kPowerRequestNotification);
    device::state().bootTime = kMoment - 1000;
    double at = kMoment;
    for (const Case& c : cases) {
        device::setNow(at += 60);
        double bootBefore = device::state().bootTime;
        send(cls("LUMPowerUtils"), c.action);
        EXPECT_EQ(device::state().safeMode, c.safeModeAfter) << c.action;
        EXPECT_EQ(device::state().bootTime, c.restartsUptime ? at : bootBefore) << c.action;
        ASSERT_FALSE(device::state().powerRequests.empty());
        EXPECT_EQ(device::state().powerRequests.back().action, c.action);
        EXPECT_EQ(device::state().powerRequests.back().time, at);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(text(ns::objectForKey(seen.back().second, "action")), c.action);
        nlohmann::json saved = savedState();
        EXPECT_EQ(saved["safeMode"], c.safeModeAfter) << c.action;
        EXPECT_EQ(saved["powerRequests"].back()["action"], c.action);
    }
    EXPECT_EQ(seen.size(), std::size(cases));
    EXPECT_EQ(device::state().powerRequests.size(), std::size(cases));
}

TEST_F(Lumen, IconCacheListsTheInstalledApplications) {
    fs::remove_all(phone.hostPath("/Applications"));
    auto bundle = [&](const char* folder, const char* infoPlist) {
        fs::create_directories(phone.hostPath(folder));
        if (infoPlist) std::ofstream(phone.hostPath(std::string(folder) + "/Info.plist")) << infoPlist;
    };
    bundle("/Applications/Zephyr.app", "{ CFBundleIdentifier = com.example.zephyr; }");
    bundle("/Applications/Atlas.app", "<plist><dict><key>CFBundleIdentifier</key><string>com.example.atlas</string>"
                                      "</dict></plist>");
    bundle("/Applications/Broken.app", nullptr);                          // no Info.plist
    bundle("/Applications/Nameless.app", "{ CFBundleName = Nameless; }");  // no identifier
    bundle("/Applications/Notes", "{ CFBundleIdentifier = com.example.notes; }");  // not a bundle folder
    send(cls("LUMPowerUtils"), "uicache"_sel);

    id cache = ns::readPropertyListFile(lum::kIconCachePath);
    ASSERT_TRUE(ns::isDictionary(cache));
    id apps = ns::objectForKey(cache, "applications");
    std::vector<std::pair<std::string, std::string>> listed;
    for (unsigned long i = 0; i < ns::count(apps); ++i) {
        id app = ns::objectAt(apps, i);
        listed.emplace_back(text(ns::objectForKey(app, "bundlePath")), text(ns::objectForKey(app, "bundleIdentifier")));
    }
    const std::vector<std::pair<std::string, std::string>> want = {
        {"/Applications/Atlas.app", "com.example.atlas"},
        {"/Applications/Zephyr.app", "com.example.zephyr"},
    };
    EXPECT_EQ(listed, want);
    EXPECT_DOUBLE_EQ(static_cast<ns::NSDate*>(ns::objectForKey(cache, "rebuilt"))->secondsSince1970, kMoment);
}

// ---- time, date, fonts, weather ------------------------------------------------

TEST_F(Lumen, TimeAndDateFollowTheDeviceClockLocaleAndZone) {
    struct Case {
        const char* locale;
        const char* zone;
        const char* selector;
        const char* pattern;
        const char* want;
    };
    const Case cases[] = {
        {"en_US", "UTC", "timeWithFormat:", "h:mm a", "5:41 PM"},
        {"en_US", "America/Los_Angeles", "timeWithFormat:", "h:mm a", "9:41 AM"},
        {"en_US", "UTC", "dateWithFormat:", "MMMM d, yyyy", "January 9, 2007"},
        {"de_DE", "Europe/Berlin", "dateWithFormat:", "EEEE, d. MMMM", "Dienstag, 9. Januar"},
        {"de_DE", "Europe/Berlin", "timeWithFormat:", "HH:mm", "18:41"},
        {"en_US", "Asia/Tokyo", "dateWithFormat:", "EEE d", "Wed 10"},
        {"en_US", "UTC", "timeWithFormat:", "", ""},
    };
    for (const Case& c : cases) {
        device::state().locale = c.locale;
        device::state().timeZone = c.zone;
        EXPECT_EQ(text(send<id>(cls("LUMUtilities"), c.selector, ns::str(c.pattern))), c.want)
            << c.locale << " " << c.zone << " " << c.pattern;
    }
    device::state().locale = "en_US";
    device::state().timeZone = "UTC";
    ns::advanceClock(19 * 60);
    EXPECT_EQ(text(send<id>(cls("LUMUtilities"), "timeWithFormat:"_sel, ns::str("h:mm a"))), "6:00 PM");
}

TEST_F(Lumen, FontFilesGiveANameTheFontLookupKnows) {
    const std::string folder = "/var/jb/Library/Tweak Support/Tarnwick/Ardent 4/Fonts/";
    fs::create_directories(phone.hostPath(folder));
    fs::copy_file("/usr/share/fonts/opentype/inter/Inter-Bold.otf", phone.hostPath(folder + "Chosen.otf"));
    std::ofstream(phone.hostPath(folder + "Notes.ttf")) << "not a font";

    id name = send<id>(cls("LUMUtilities"), "fontWithPath:"_sel, ns::str(folder + "Chosen.otf"));
    EXPECT_EQ(text(name), "Inter-Bold");
    id font = send<id>(cls("UIFont"), "fontWithName:size:"_sel, name, 30.0);
    ASSERT_TRUE(font);
    EXPECT_EQ(text(send<id>(font, "fontName"_sel)), "Inter-Bold");

    const std::vector<std::string> notFonts = {folder + "Notes.ttf", folder + "Absent.otf", folder, "relative.otf",
                                               "/../../usr/share/fonts/opentype/inter/Inter-Regular.otf"};
    for (const std::string& missing : notFonts)
        EXPECT_EQ(send<id>(cls("LUMUtilities"), "fontWithPath:"_sel, ns::str(missing)), nullptr) << missing;
}

TEST_F(Lumen, WeatherShowsWhatTheLastRefreshFound) {
    id weather = send<id>(cls("LUMWeather"), "sharedInstance"_sel);
    EXPECT_EQ(send<id>(cls("LUMWeather"), "sharedInstance"_sel), weather);
    device::state().weather = "21°C";
    EXPECT_TRUE(ns::contains(send<id>(weather, "temperature"_sel), "--"));  // nothing fetched yet
    send(weather, "refreshWeatherData"_sel);
    EXPECT_EQ(text(send<id>(weather, "temperature"_sel)), "21°C");
    device::state().weather.reset();
    send(weather, "refreshWeatherData"_sel);
    EXPECT_TRUE(ns::contains(send<id>(weather, "temperature"_sel), "--"));
}

// ---- banner -------------------------------------------------------------------

TEST_F(Lumen, BannerShowsItsImageAcrossItsFrame) {
    std::vector<uint8_t> red(40 * 20 * 4);
    for (size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 255;
    id image = ui::makeImage(40, 20, std::move(red));
    id banner = send<id>(send<id>(cls("LUMBannerView"), "alloc"_sel), "initWithFrame:image:"_sel,
                         CGRectMake(0, 0, 200, 100), image);
    ASSERT_TRUE(isKindOf(banner, lookUpClass("UIView")));
    EXPECT_EQ(send<CGRect>(banner, "frame"_sel).size.width, 200);
    id subviews = send<id>(banner, "subviews"_sel);
    ASSERT_EQ(ns::count(subviews), 1u);
    id imageView = ns::objectAt(subviews, 0);
    EXPECT_EQ(send<id>(imageView, "image"_sel), image);

    send(banner, "setFrame:"_sel, CGRectMake(0, 0, 320, 150));
    send(banner, "layoutIfNeeded"_sel);
    EXPECT_EQ(send<CGRect>(imageView, "frame"_sel).size.width, 320);
    EXPECT_EQ(send<CGRect>(imageView, "frame"_sel).size.height, 150);

    fs::path png = phone.root() / "banner.png";
    ASSERT_TRUE(ui::renderToPNG(banner, png.string(), 1));
    std::ifstream in(png, std::ios::binary);
    auto drawn = ui::decodePNG({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    ASSERT_TRUE(drawn);
    const uint8_t* centre = &drawn->rgba[(size_t(75) * size_t(drawn->width) + 160) * 4];
    EXPECT_GT(centre[0], 240);
    EXPECT_LT(centre[1], 15);
    const uint8_t* side = &drawn->rgba[(size_t(75) * size_t(drawn->width) + 5) * 4];  // aspect fit leaves the sides
    EXPECT_LT(side[0], 240);

    id empty = send<id>(send<id>(cls("LUMBannerView"), "alloc"_sel), "initWithFrame:image:"_sel,
                        CGRectMake(0, 0, 200, 150), static_cast<id>(nullptr));
    EXPECT_TRUE(empty);
}

}  // namespace
