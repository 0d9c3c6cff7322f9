// The redesigned lock-screen clock as the lock screen shows it: the five
// views in the date view, their text at a set device time and a second
// later, the battery line and symbol, colours by mode, fonts and sizes,
// paddings, the refresh timer, the stock clock hidden, and the wallpaper
// colours taken from the first static wallpaper image.
#include <cmath>
#include <optional>

#include "LockScreenFixture.h"
#include "Lumen.h"
#include "SpringBoard.h"

namespace lockscreen_tests {
namespace {

using testing_device::boolean;
using testing_device::integer;
using testing_device::text;

constexpr double kFriday1545and59 = 1797608759;  // 2026-12-18 15:45:59 UTC
constexpr const char* kNames[] = {"timeLabel", "dateLabel", "weatherLabel", "batteryView", "batteryLabel"};

const Settings kRedesign{{"kARDRedesignedLS", boolean(true)}};

Settings redesignWith(Settings more) {
    more.emplace_back("kARDRedesignedLS", boolean(true));
    return more;
}

void atFriday() { device::setNow(kFriday1545and59); }

void withBattery(double level, const char* state) {
    device::state().batteryLevel = level;
    device::state().batteryState = state;
}

json texts() {
    return {textOf(exported("timeLabel")), textOf(exported("dateLabel")), textOf(exported("weatherLabel")),
            textOf(exported("batteryLabel"))};
}

// Where the controller's view holds the five views, and what the stock clocks show.
json clockFacts() {
    json views = json::array();
    id holder = send<id>(dateViewController(), "view"_sel);
    id subviews = send<id>(holder, "subviews"_sel);
    for (const char* name : kNames) {
        id view = exported(name);
        views.push_back({{"exists", view != nullptr},
                         {"index", view ? long(send<unsigned long>(subviews, "indexOfObject:"_sel, view)) : -1}});
    }
    id preview = autorelease(send<id>(send<id>(lookUpClass("SBLockScreenPreviewView"), "alloc"_sel), "initWithFrame:"_sel,
                                      CGRectMake(0, 0, 195, 422)));
    return {{"views", views},
            {"stockTimeHidden", hidden(ns::ivar(dateView(), "_timeLabel"))},
            {"stockDateHidden", hidden(ns::ivar(dateView(), "_dateSubtitleView"))},
            {"customSubtitleHidden", hidden(ns::ivar(dateView(), "_customSubtitleView"))},
            {"prominentHidden", {hidden(ns::ivar(prominentDisplay(), "_timeView")), hidden(ns::ivar(prominentDisplay(), "_subtitleView")),
                                 hidden(ns::ivar(prominentDisplay(), "_customSubtitleView"))}},
            {"alignment", send<double>(dateView(), "alignmentPercent"_sel)},
            {"stretch", send<double>(dateView(), "dateToTimeStretch"_sel)},
            {"previewHasDateView", ns::ivar(preview, "_dateView") != nullptr},
            {"primaryColour", exported("ARDPrimaryWPColor") != nullptr}};
}

class ClockView : public LockScreenTest {};

// With the redesign on the five views sit in the date view controller's view,
// in order, and every stock clock and the preview's date view are gone.
TEST_F(ClockView, RedesignReplacesTheStockClockWithFiveViews) {
    json on = withTweak(kRedesign, clockFacts);
    for (size_t i = 0; i < 5; ++i) EXPECT_TRUE(on["views"][i]["exists"].get<bool>()) << kNames[i];
    for (size_t i = 1; i < 5; ++i) EXPECT_GT(on["views"][i]["index"], on["views"][i - 1]["index"]) << kNames[i];
    EXPECT_TRUE(on["stockTimeHidden"].get<bool>());
    EXPECT_TRUE(on["stockDateHidden"].get<bool>());
    EXPECT_TRUE(on["customSubtitleHidden"].get<bool>());
    EXPECT_EQ(on["prominentHidden"], json({true, true, true}));
    EXPECT_EQ(on["alignment"], -1.0);
    EXPECT_EQ(on["stretch"], 0.0);
    EXPECT_FALSE(on["previewHasDateView"].get<bool>());
}

// Off, nothing of the redesign exists, but the stretch is still 0 and the
// wallpaper colours are still taken; the platform's own values show stock.
TEST_F(ClockView, RedesignOffKeepsTheStockClock) {
    json off = withTweak({}, clockFacts);
    for (size_t i = 0; i < 5; ++i) EXPECT_FALSE(off["views"][i]["exists"].get<bool>()) << kNames[i];
    EXPECT_FALSE(off["stockTimeHidden"].get<bool>());
    EXPECT_FALSE(off["stockDateHidden"].get<bool>());
    EXPECT_EQ(off["prominentHidden"], json({false, false, false}));
    EXPECT_EQ(off["alignment"], 0.0);
    EXPECT_EQ(off["stretch"], 0.0);
    EXPECT_TRUE(off["previewHasDateView"].get<bool>());
    EXPECT_TRUE(off["primaryColour"].get<bool>());

    json platform = stock(kRedesign, clockFacts);
    EXPECT_EQ(platform["stretch"], 1.0);
    EXPECT_FALSE(platform["stockTimeHidden"].get<bool>());
    EXPECT_FALSE(platform["primaryColour"].get<bool>());
}

TEST_F(ClockView, TextShowsTheDeviceTimeAndMovesOnWithTheClock) {
    struct Case {
        Settings settings;
        json before, after;  // time and date text at 15:45:59, then a second later
    } cases[] = {
        {kRedesign, {"3:45 PM", "December 18, 2026"}, {"3:46 PM", "December 18, 2026"}},
        {redesignWith({{"kARDTimeFormat", text("HH:mm:ss")}, {"kARDDateFormat", text("EEEE d.M.")}}),
         {"15:45:59", "Friday 18.12."},
         {"15:46:00", "Friday 18.12."}},
    };
    for (const Case& c : cases) {
        json got = withTweak(
            c.settings,
            [] {
                json before = texts();
                ns::advanceClock(1);
                return json{before, texts()};
            },
            atFriday);
        EXPECT_EQ(got[0][0], c.before[0]);
        EXPECT_EQ(got[0][1], c.before[1]);
        EXPECT_EQ(got[1][0], c.after[0]);
        EXPECT_EQ(got[1][1], c.after[1]);
    }
}

TEST_F(ClockView, WeatherShowsTheTemperatureOrDashes) {
    struct Case {
        std::optional<std::string> weather;
        const char* shown;
    } cases[] = {{"21°C", "21°C"}, {std::nullopt, "--"}, {"12--14°", "--"}, {"-3°F", "-3°F"}};
    for (const Case& c : cases) {
        json got = withTweak(kRedesign, [] { return json(textOf(exported("weatherLabel"))); },
                             [&] { device::state().weather = c.weather; });
        EXPECT_EQ(got, c.shown) << c.weather.value_or("none");
    }
}

TEST_F(ClockView, BatteryLineAndSymbolFollowLevelAndState) {
    struct Case {
        double level;
        const char* state;
        const char* symbol;
        const char* text;
    } cases[] = {
        {30, "Charging", "battery.100.bolt", "30%"},
        {100, "Fully Charged", "battery.100.bolt", "100%"},
        {57.9, "Unplugged", "battery.75", "57%"},
        {76, "Unplugged", "battery.100", "76%"},
        {50, "Unplugged", "battery.50", "50%"},
        {25, "Unplugged", "battery.25", "25%"},
        {5, "Unplugged", "battery.0", "5%"},
        {75.5, "Unplugged", "battery.75", "75%"},  // between two bands: the whole percentage shown counts
        {25.4, "Unplugged", "battery.25", "25%"},
    };
    for (const Case& c : cases) {
        json got = withTweak(kRedesign, [] { return json{symbolOf(exported("batteryView")), textOf(exported("batteryLabel"))}; },
                             [&] { withBattery(c.level, c.state); });
        EXPECT_EQ(got[0], c.symbol) << c.level << " " << c.state;
        EXPECT_EQ(got[1], c.text) << c.level << " " << c.state;
    }
}

// Below 5 no symbol is chosen: the one shown before stays; the label still follows.
TEST_F(ClockView, BatteryBelowFiveKeepsTheSymbolItHad) {
    json got = withTweak(kRedesign, [] {
        lum::setBattery(3, "Unplugged");  // a level change alone: the next tick shows it
        ns::advanceClock(1);
        return json{symbolOf(exported("batteryView")), textOf(exported("batteryLabel"))};
    }, [] { withBattery(80, "Unplugged"); });
    EXPECT_EQ(got, json({"battery.100", "3%"}));
}

// A battery-state change updates the line at once, before any timer tick;
// the symbol is drawn in its own white.
TEST_F(ClockView, BatteryStateNotificationUpdatesTheLine) {
    json got = withTweak(kRedesign, [] {
        lum::setBattery(40, "Charging");
        id image = send<id>(exported("batteryView"), "image"_sel);
        return json{symbolOf(exported("batteryView")), textOf(exported("batteryLabel")),
                    send<long>(image, "renderingMode"_sel)};
    }, [] { withBattery(62, "Unplugged"); });
    EXPECT_EQ(got, json({"battery.100.bolt", "40%", long(UIImageRenderingModeAlwaysOriginal)}));
}

TEST_F(ClockView, BatteryHiddenWhenSwitchedOffButStillRefreshed) {
    auto look = [] {
        lum::setBattery(44, "Charging");
        return json{hidden(exported("batteryLabel")), hidden(exported("batteryView")), textOf(exported("batteryLabel"))};
    };
    auto unplugged = [] { withBattery(70, "Unplugged"); };
    EXPECT_EQ(withTweak(redesignWith({{"kARDShowBatteryLS", boolean(false)}}), look, unplugged), json({true, true, "44%"}));
    EXPECT_EQ(withTweak(kRedesign, look, unplugged), json({false, false, "44%"}));
}

// Mode 0 the wallpaper's primary colour, 1 its secondary, 2 the hex key;
// any other mode leaves the label as it was. The battery label is always white.
TEST_F(ClockView, ColourModesChooseEachLabelsColour) {
    auto look = [] {
        id wallpaper = send<id>(lookUpClass("UIImage"), "imageWithContentsOfFile:"_sel, ns::str(lockscreen::kLockWallpaperPath));
        return json{{"time", describe(send<id>(exported("timeLabel"), "textColor"_sel))},
                    {"date", describe(send<id>(exported("dateLabel"), "textColor"_sel))},
                    {"weather", describe(send<id>(exported("weatherLabel"), "textColor"_sel))},
                    {"battery", describe(send<id>(exported("batteryLabel"), "textColor"_sel))},
                    {"primary", describe(send<id>(lookUpClass("LUMColor"), "primaryColor:"_sel, wallpaper))},
                    {"secondary", describe(send<id>(lookUpClass("LUMColor"), "secondaryColor:"_sel, wallpaper))},
                    {"hex", describe(send<id>(lookUpClass("LUMColorUtils"), "colorFromHex:"_sel, ns::str("#3f4c6b")))},
                    {"untouched", describe(send<id>(autorelease(send<id>(lookUpClass("UILabel"), "new"_sel)), "textColor"_sel))},
                    {"white", describe(send<id>(lookUpClass("UIColor"), "whiteColor"_sel))}};
    };
    json got = withTweak(redesignWith({{"kARDTimeColorMode", integer(0)},
                                       {"kARDDateColorMode", integer(1)},
                                       {"kARDWeatherColorMode", integer(2)},
                                       {"kARDWeatherColor", text("#3f4c6b")}}),
                         look);
    ASSERT_NE(got["primary"], got["secondary"]);
    EXPECT_EQ(got["time"], got["primary"]);
    EXPECT_EQ(got["date"], got["secondary"]);
    EXPECT_EQ(got["weather"], got["hex"]);
    EXPECT_EQ(got["battery"], got["white"]);

    json other = withTweak(redesignWith({{"kARDTimeColorMode", integer(7)}, {"kARDDateColorMode", integer(-1)},
                                         {"kARDWeatherColorMode", integer(3)}}),
                           look);
    for (const char* label : {"time", "date", "weather"}) EXPECT_EQ(other[label], other["untouched"]) << label;
}

json fontsOfLabels() {
    json fonts = json::array();
    for (const char* name : {"timeLabel", "dateLabel", "weatherLabel", "batteryLabel"}) {
        id font = send<id>(exported(name), "font"_sel);
        fonts.push_back({ns::text(send<id>(font, "fontName"_sel)), send<double>(font, "pointSize"_sel)});
    }
    id bold = send<id>(lookUpClass("UIFont"), "boldSystemFontOfSize:"_sel, 30.0);
    id plain = send<id>(autorelease(send<id>(lookUpClass("UILabel"), "new"_sel)), "font"_sel);
    return {{"fonts", fonts},
            {"bold", ns::text(send<id>(bold, "fontName"_sel))},
            {"plain", {ns::text(send<id>(plain, "fontName"_sel)), send<double>(plain, "pointSize"_sel)}}};
}

// One font at the sizes asked for: time 44, date 21, weather 18, battery 14.
json fonts(const std::string& name) {
    return json::array({json::array({name, 44}), json::array({name, 21}), json::array({name, 18}), json::array({name, 14})});
}

TEST_F(ClockView, FontsAreTheChosenFileOrTheBoldSystemFontAtEachSize) {
    Settings sizes{{"kARDTimeSize", integer(44)}, {"kARDDateSize", integer(21)}, {"kARDWeatherSize", integer(18)}};
    auto with = [&](Settings more) {
        for (auto& s : sizes) more.push_back(s);
        return redesignWith(more);
    };
    json chosen = withTweak(with({{"kARDCustomFontLS", boolean(true)}, {"kARDChosenFontLS", text("DejaVuSerif.ttf")}}),
                            fontsOfLabels);
    EXPECT_EQ(chosen["fonts"], fonts("DejaVuSerif"));

    const Settings systemCases[] = {
        {{"kARDCustomFontLS", boolean(true)}},  // "None" chosen
        {{"kARDCustomFontLS", boolean(false)}, {"kARDChosenFontLS", text("DejaVuSerif.ttf")}},
    };
    for (const Settings& s : systemCases) {
        json got = withTweak(with(s), fontsOfLabels);
        EXPECT_EQ(got["fonts"], fonts(got["bold"]));
    }
}

// A chosen file that is not there gives the labels whatever the platform
// makes of no font name: a label's own font.
TEST_F(ClockView, MissingFontFileLeavesTheLabelsTheirOwnFont) {
    json got = withTweak(redesignWith({{"kARDCustomFontLS", boolean(true)}, {"kARDChosenFontLS", text("Nowhere.otf")}}),
                         fontsOfLabels);
    for (const json& font : got["fonts"]) EXPECT_EQ(font, got["plain"]);
}

// Constraints: the time's centre line at the time padding below the date
// view's top, the weather on the same line 8 points in from the right, the
// date at its own padding, the battery row 10 points under the date.
json placement() {
    settle();
    id view = dateView();
    json frames;
    for (const char* name : kNames) frames[name] = frameIn(exported(name), view);
    frames["width"] = send<CGRect>(view, "bounds"_sel).size.width;
    return frames;
}

double centreY(const json& f) { return f[1].get<double>() + f[3].get<double>() / 2; }

TEST_F(ClockView, PaddingsPlaceTheViewsInTheDateView) {
    struct Case {
        Settings settings;
        double time, date;
    } cases[] = {{kRedesign, 40, 80}, {redesignWith({{"kARDTimePadding", integer(64)}, {"kARDDatePadding", integer(-20)}}), 64, -20}};
    for (const Case& c : cases) {
        json f = withTweak(c.settings, placement);
        EXPECT_NEAR(centreY(f["timeLabel"]), c.time, 1e-9);
        EXPECT_NEAR(centreY(f["weatherLabel"]), c.time, 1e-9);
        EXPECT_NEAR(centreY(f["dateLabel"]), c.date, 1e-9);
        EXPECT_NEAR(f["timeLabel"][0].get<double>(), 8, 1e-9);
        EXPECT_NEAR(f["dateLabel"][0].get<double>(), 8, 1e-9);
        EXPECT_NEAR(f["weatherLabel"][0].get<double>() + f["weatherLabel"][2].get<double>(), f["width"].get<double>() - 8, 1e-9);
        EXPECT_NEAR(f["batteryLabel"][0].get<double>(), 8, 1e-9);
        EXPECT_NEAR(f["batteryLabel"][3].get<double>(), 14, 1e-9);
        EXPECT_NEAR(f["batteryView"][0].get<double>(), f["batteryLabel"][0].get<double>() + f["batteryLabel"][2].get<double>() + 5, 1e-9);
        EXPECT_NEAR(f["batteryView"][1].get<double>(), f["dateLabel"][1].get<double>() + f["dateLabel"][3].get<double>() + 10, 1e-9);
        EXPECT_NEAR(centreY(f["batteryLabel"]), centreY(f["batteryView"]), 1e-9);
        EXPECT_GT(f["timeLabel"][2].get<double>(), 0);  // natural widths from the content
    }
}

// Each stock label update establishes the set again; one set stays in force.
TEST_F(ClockView, RestylingKeepsOneSetOfConstraints) {
    json got = withTweak(kRedesign, [] {
        // Ten tie two views and sit in the controller's view; the battery
        // label's height is its own.
        id holder = send<id>(dateViewController(), "view"_sel);
        auto active = [&] {
            return ns::count(send<id>(holder, "constraints"_sel)) + ns::count(send<id>(exported("batteryLabel"), "constraints"_sel));
        };
        unsigned long first = active();
        for (int i = 0; i < 3; ++i) send(dateView(), "_updateLabels"_sel);
        ns::advanceClock(120);  // two minute ticks restyle too
        return json{first, active()};
    });
    EXPECT_EQ(got, json({11, 11}));
}

// A second date view beside the first places the five views in its turn,
// and the first again after it: one set in force each time, tied to the
// date view that asked last.
TEST_F(ClockView, ASecondDateViewInTheContainerLeavesOneSetOfConstraints) {
    json got = withTweak(kRedesign, [] {
        id holder = send<id>(dateViewController(), "view"_sel);
        auto active = [&] {
            return ns::count(send<id>(holder, "constraints"_sel)) + ns::count(send<id>(exported("batteryLabel"), "constraints"_sel));
        };
        auto timeLeftOffset = [] {
            id time = exported("timeLabel");
            return send<CGRect>(time, "frame"_sel).origin.x;
        };
        id second = autorelease(send<id>(send<id>(lookUpClass("SBFLockScreenDateView"), "alloc"_sel), "initWithFrame:"_sel,
                                         CGRectMake(40, 400, 300, 170)));
        send(holder, "addSubview:"_sel, second);
        json counts = json::array({active()});
        for (id asking : {second, dateView()}) {
            send(asking, "layoutIfNeeded"_sel);
            send(asking, "_updateLabels"_sel);
            send(holder, "layoutIfNeeded"_sel);
            counts.push_back({active(), std::round(timeLeftOffset() - send<CGRect>(asking, "frame"_sel).origin.x)});
        }
        return counts;
    });
    EXPECT_EQ(got, json({11, {11, 8.0}, {11, 8.0}}));
}

// A second date view controller loading its view takes the five views; the
// first date view's label updates then leave them where they are instead of
// tying them to a view of another tree.
TEST_F(ClockView, ASecondDateViewControllerTakesTheViews) {
    json got = withTweak(kRedesign, [] {
        id first = exported("timeLabel");
        id other = autorelease(send<id>(lookUpClass("SBFLockScreenDateViewController"), "new"_sel));
        id otherView = send<id>(other, "view"_sel);
        send(dateView(), "_updateLabels"_sel);
        ns::advanceClock(61);
        return json{first != exported("timeLabel"), send<id>(exported("timeLabel"), "superview"_sel) == otherView,
                    send<id>(first, "superview"_sel) == send<id>(dateViewController(), "view"_sel)};
    });
    EXPECT_EQ(got, json({true, true, true}));
}

unsigned long refreshTimers() {
    unsigned long n = 0;
    for (id timer : liveInstances(lookUpClass("NSTimer")))
        if (send<bool>(timer, "isValid"_sel) && send<double>(timer, "timeInterval"_sel) == 1.0) ++n;
    return n;
}

// One 1-second timer from the first layout pass on, however many date views lay out.
TEST_F(ClockView, OneRefreshTimerForAllDateViews) {
    json got = withTweak(kRedesign, [] {
        unsigned long afterLaunch = refreshTimers();
        id second = autorelease(send<id>(send<id>(lookUpClass("SBFLockScreenDateView"), "alloc"_sel), "initWithFrame:"_sel,
                                         CGRectMake(0, 0, 300, 170)));
        send(send<id>(coverSheet(), "view"_sel), "addSubview:"_sel, second);
        send(second, "layoutIfNeeded"_sel);
        ns::advanceClock(3);
        return json{afterLaunch, refreshTimers()};
    });
    EXPECT_EQ(got, json({1, 1}));
    EXPECT_EQ(withTweak({}, [] { return json(refreshTimers()); }), 0);
}

// The first static wallpaper image (the lock screen's) decides both colours;
// the home screen's wallpaper and later changes do not.
TEST_F(ClockView, WallpaperColoursComeFromTheFirstImageOnly) {
    json got = withTweak({}, [] {
        auto colours = [](const char* path) {
            id image = send<id>(lookUpClass("UIImage"), "imageWithContentsOfFile:"_sel, ns::str(path));
            return json{describe(send<id>(lookUpClass("LUMColor"), "primaryColor:"_sel, image)),
                        describe(send<id>(lookUpClass("LUMColor"), "secondaryColor:"_sel, image))};
        };
        json before{describe(exported("ARDPrimaryWPColor")), describe(exported("ARDSecondaryWPColor"))};
        id later = autorelease(send<id>(send<id>(lookUpClass("SBFStaticWallpaperImageView"), "alloc"_sel), "initWithFrame:"_sel, CGRectZero));
        send(later, "setImage:"_sel,
             send<id>(lookUpClass("UIImage"), "imageWithContentsOfFile:"_sel, ns::str(springboard::kHomeWallpaperPath)));
        return json{{"before", before},
                    {"after", {describe(exported("ARDPrimaryWPColor")), describe(exported("ARDSecondaryWPColor"))}},
                    {"lock", colours(lockscreen::kLockWallpaperPath)},
                    {"home", colours(springboard::kHomeWallpaperPath)}};
    });
    EXPECT_EQ(got["before"], got["lock"]);
    EXPECT_EQ(got["after"], got["lock"]);
    EXPECT_NE(got["lock"][0], got["home"][0]);
    EXPECT_NE(got["lock"][1], "nil");
}

// Transient subtitles of the prominent display come with charging; the
// hidden charging display and the redesign both silence them.
TEST_F(ClockView, TransientSubtitlesAreSilencedByHiddenChargingOrTheRedesign) {
    auto look = [] {
        lum::setBattery(50, "Charging");
        ns::advanceClock(1);
        return json(ns::ivar(prominentDisplay(), "_transientSubtitleView") != nullptr);
    };
    auto unplugged = [] { withBattery(70, "Unplugged"); };  // a battery set in one boot stays on the device
    EXPECT_TRUE(withTweak({}, look, unplugged).get<bool>());
    EXPECT_FALSE(withTweak({{"kARDHideCharging", boolean(true)}}, look, unplugged).get<bool>());
    EXPECT_FALSE(withTweak(kRedesign, look, unplugged).get<bool>());
}

}  // namespace
}  // namespace lockscreen_tests
