// Control Center and the status bar as the platform shows them with the
// tweak off: where the overlay and its modules stand, how a slider shows its
// value, the status bar's facts and clock, and facts reaching every status
// bar of the process.
#include "ControlCenterFixture.h"

#include <cmath>
#include <ctime>

#include "Device.h"
#include "RunLoop.h"

namespace controlcenter_tests {
namespace {

const Settings kStock{{"kARDEnabled", boolean(false)}};

class ControlCenterPlatform : public ControlCenterTest {};

TEST_F(ControlCenterPlatform, OverlayShowsTheModulesInTheirGridBelowTheStatusBar) {
    json got = withControlCenter(kStock, [] {
        auto frameOf = [](id view) { return frameJSON(send<CGRect>(view, "convertRect:toView:"_sel, boundsOf(view), static_cast<id>(nullptr))); };
        id controller = controlcenter::overlayViewController();
        return json{{"overlay", frameOf(overlayView())},
                    {"statusBar", frameOf(send<id>(controller, "statusBar"_sel))},
                    {"connectivity", frameOf(moduleContainer("connectivity"))},
                    {"brightness", frameOf(moduleContainer("brightness"))},
                    {"camera", frameOf(moduleContainer("camera"))},
                    {"window", classNameOf(send<id>(overlayView(), "window"_sel))},
                    {"presented", controlcenter::controlCenterPresented()}};
    });
    EXPECT_EQ(got["overlay"], json({0, 0, 390, 844}));
    EXPECT_EQ(got["statusBar"], json({0, 8, 390, 47}));
    // Four cells of 68 with 15 between, centred, from 56 below the status bar.
    EXPECT_EQ(got["connectivity"], json({36.5, 103, 151, 151}));
    EXPECT_EQ(got["brightness"], json({202.5, 269, 68, 151}));
    EXPECT_EQ(got["camera"], json({285.5, 435, 68, 68}));
    EXPECT_EQ(got["window"], "SBControlCenterWindow");
    EXPECT_TRUE(got["presented"]);
}

// The fill rises to the value, which stays between 0 and 1, and tells
// whoever listens for value changes.
TEST_F(ControlCenterPlatform, SliderFillFollowsItsValueWithinTheRange) {
    json got = withControlCenter(kStock, [] {
        id slider = controlcenter::volumeSlider();
        json seen = json::array();
        for (float value : {0.25f, 1.5f, -0.5f}) {
            controlcenter::slideTo(slider, value);
            seen.push_back({send<float>(slider, "value"_sel),
                            send<CGRect>(ns::ivar(slider, "_valueView"), "frame"_sel).size.height});
        }
        return json{{"seen", seen}, {"height", boundsOf(slider).size.height}, {"class", classNameOf(slider)}};
    });
    EXPECT_EQ(got["class"], "MediaControlsVolumeSliderView");
    double h = got["height"];
    EXPECT_EQ(got["seen"], json({{0.25, h * 0.25}, {1.0, h}, {0.0, 0.0}}));
}

// The home screen's status bar shows the facts file and the device clock,
// a new minute as it comes.
TEST_F(ControlCenterPlatform, StatusBarShowsTheDeviceFactsAndClock) {
    std::tm moment{};
    moment.tm_year = 2026 - 1900, moment.tm_mon = 11, moment.tm_mday = 18, moment.tm_hour = 15, moment.tm_min = 45;
    double boot = double(timegm(&moment));
    fixClock(device, boot);
    writeFacts(device, {"alarm", "location"}, "Harbour Net");
    json got = withTweak(kStock, [] {
        id bar = innerBar(controlcenter::homeStatusBar());
        id time = timeView(bar);
        json seen{{"carrier", ns::text(send<id>(serviceNameView(bar), "text"_sel))},
                  {"alarm", indicatorState(bar, "alarm")},
                  {"location", indicatorState(bar, "location")},
                  {"bluetooth", indicatorState(bar, "bluetooth")},
                  {"time", ns::text(send<id>(time, "text"_sel))}};
        ns::advanceClock(59);
        seen["later"] = ns::text(send<id>(time, "text"_sel));
        ns::advanceClock(1);
        seen["nextMinute"] = ns::text(send<id>(time, "text"_sel));
        seen["window"] = send<double>(send<id>(controlcenter::homeStatusBar(), "window"_sel), "windowLevel"_sel);
        return seen;
    });
    EXPECT_EQ(got, json({{"carrier", "Harbour Net"}, {"alarm", "shown"}, {"location", "shown"}, {"bluetooth", "hidden"},
                         {"time", "3:45"}, {"later", "3:45"}, {"nextMinute", "3:46"}, {"window", 1000.0}}));
}

// A fact set while the home screen runs reaches every status bar of the
// process at once and stays in the facts file for the next start.
TEST_F(ControlCenterPlatform, NewFactsReachEveryStatusBarAndOutliveTheProcess) {
    writeFacts(device, {});
    json got = withControlCenter(kStock, [] {
        id home = innerBar(controlcenter::homeStatusBar());
        id cc = innerBar(send<id>(controlcenter::overlayViewController(), "statusBar"_sel));
        json before{indicatorState(home, "bluetooth"), indicatorState(cc, "bluetooth")};
        ui::setStatusBarFact("bluetooth", ns::boolNumber(true));
        return json{{"before", before}, {"after", {indicatorState(home, "bluetooth"), indicatorState(cc, "bluetooth")}}};
    });
    EXPECT_EQ(got, json({{"before", {"hidden", "hidden"}}, {"after", {"shown", "shown"}}}));
    json next = withTweak(kStock, [] { return json(indicatorState(innerBar(controlcenter::homeStatusBar()), "bluetooth")); });
    EXPECT_EQ(next, "shown");
}

}  // namespace
}  // namespace controlcenter_tests
