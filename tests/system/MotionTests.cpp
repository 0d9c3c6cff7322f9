// Motion and animation through the home screen: the zoom of the switcher,
// the icons' fly-in and jitter, parallax and the motion engine, and the two
// speed steps as the settings objects and the effects they drive show them.
#include "SystemFixture.h"

namespace system_tests {
namespace {

const Settings kStock{{"kARDEnabled", boolean(false)}};

class Motion : public SystemModules {};

// With every switch off and both steps at 0, every setting reads as the platform's.
TEST_F(Motion, AllOffAndBothStepsZeroChangeNothing) {
    Settings allOff{{"kARDDisableZoom", boolean(false)},   {"kARDDisableFlyIn", boolean(false)},
                    {"kARDDisableJitter", boolean(false)}, {"kARDDisableParallax", boolean(false)},
                    {"kARDAnimationAP", real(0)},          {"kARDAnimationSB", real(0)}};
    auto readings = [] {
        json out = motionReadings();
        systemsurfaces::tiltDevice(1, 1);
        out["wallpaper"] = wallpaperShift(homeWallpaper());
        out["backlight"] = backlightFadeTime(false);
        return out;
    };
    EXPECT_EQ(run(allOff, readings), run(kStock, readings));
}

// The duration step on what the platform answers and on the response it is given.
TEST_F(Motion, TheDurationStepShortensDurationsMultipliersAndResponsesByItsFactor) {
    struct Case {
        double step;
        double factor;
    } cases[] = {{0, 1}, {1, 1 / 1.5}, {2, 0.5}, {3, 1 / 2.5}, {4, 1 / 3.0}, {2.5, 1}, {7, 1}};
    for (const Case& c : cases) {
        json got = run({{"kARDAnimationAP", real(c.step)}}, [] { return motionReadings(); });
        EXPECT_DOUBLE_EQ(got["wake"][0].get<double>(), 0.6 * c.factor) << "step " << c.step;
        EXPECT_DOUBLE_EQ(got["wake"][1].get<double>(), 0.9 * c.factor) << "step " << c.step;
        EXPECT_DOUBLE_EQ(got["wake"][2].get<double>(), 1.5 * c.factor) << "step " << c.step;
        EXPECT_DOUBLE_EQ(got["response"].get<double>(), 0.45 * c.factor) << "step " << c.step;
        EXPECT_DOUBLE_EQ(got["emptyDelay"].get<double>(), 0.4 * c.factor) << "step " << c.step;
        // The steps shorten durations, never the switcher's zoom.
        EXPECT_EQ(got["wallpaperScale"], 0.9) << "step " << c.step;
    }
}

// Step 4 on a wake multiplier of 0.9 gives 0.3, and the backlight comes on
// in a fade shortened twice (its duration and its multiplier).
TEST_F(Motion, StepFourMakesTheWakeFadeANinthAsLong) {
    json got = run({{"kARDAnimationAP", real(4)}}, [] {
        return json{{"multiplier", getDouble(systemsurfaces::wakeAnimationSettings(), "screenMultiplierForWake")},
                    {"fade", backlightFadeTime(false)}};
    });
    EXPECT_DOUBLE_EQ(got["multiplier"].get<double>(), 0.3);
    EXPECT_NEAR(got["fade"].get<double>(), 0.6 * 0.9 / 9, 0.011);
}

// An empty switcher closes after the shortened delay.
TEST_F(Motion, AnEmptySwitcherClosesAfterTheShortenedDelay) {
    json got = run({{"kARDAnimationAP", real(2)}}, [] {
        systemsurfaces::presentSwitcher({});
        ns::advanceClock(0.19);
        bool before = systemsurfaces::switcherController() != nullptr;
        ns::advanceClock(0.02);
        return json{{"before", before}, {"after", systemsurfaces::switcherController() != nullptr}};
    });
    EXPECT_EQ(got, json({{"before", true}, {"after", false}}));
}

// The speed step: 0 asks the platform; otherwise every animation-settings
// object reports the step's fixed speed, and animations take that much less time.
TEST_F(Motion, TheSpeedStepSetsOneSpeedForEveryAnimationSettingsObject) {
    struct Case {
        double step;
        double speed;
    } cases[] = {{0, 1.0}, {1, 1.5}, {2, 2.0}, {3, 2.5}, {4, 3.0}, {7, 3.0}};
    for (const Case& c : cases) {
        json got = run({{"kARDAnimationSB", real(c.step)}}, [] {
            json out = motionReadings();
            systemsurfaces::dismissCoverSheet();
            double waited = 0;
            while (iconScale() != 1.0 && waited < 2) {
                ns::advanceClock(0.01);
                waited += 0.01;
            }
            out["flyIn"] = waited;  // to the next step of the fly-in, a thirtieth of a second
            return out;
        });
        EXPECT_EQ(got["speeds"], json({c.speed, c.speed, c.speed, c.speed})) << "step " << c.step;
        EXPECT_NEAR(got["flyIn"].get<double>(), 0.5 / c.speed, 0.05) << "step " << c.step;
    }
}

TEST_F(Motion, WithoutZoomTheSwitcherLeavesWallpaperAndHomeScreenAtFullSize) {
    auto zoom = [] {
        systemsurfaces::presentSwitcher();
        return json{transformOf(homeWallpaper()).m11, transformOf(springboard_tests::rootFolderView()).m11};
    };
    EXPECT_EQ(run({{"kARDDisableZoom", boolean(true)}}, zoom), json({1.0, 1.0}));
    EXPECT_EQ(run(kStock, zoom), json({0.9, 0.88}));
}

TEST_F(Motion, WithoutFlyInTheIconsStayAtTheirSizeWhenTheDeviceUnlocks) {
    auto unlock = [] {
        systemsurfaces::pressLockButton();
        systemsurfaces::unlockDevice();
        return json(iconScale());
    };
    EXPECT_EQ(run({{"kARDDisableFlyIn", boolean(true)}}, unlock), 1.0);
    EXPECT_EQ(run(kStock, unlock), 1.35);
}

// Allowing the editing animation with yes passes no, and with no passes no:
// edited icons stand still.
TEST_F(Motion, WithoutJitterEditedIconsStandStill) {
    json got = run({{"kARDDisableJitter", boolean(true)}}, [] {
        id icon = firstHomeIconView();
        json asked = json::array();
        for (bool allows : {true, false}) {
            send(icon, "setAllowsEditingAnimation:"_sel, allows);
            asked.push_back(send<bool>(icon, "allowsEditingAnimation"_sel));
        }
        systemsurfaces::setHomeScreenEditing(true);
        ns::advanceClock(0.3);
        return json{{"asked", asked}, {"editing", send<bool>(icon, "isEditing"_sel)}, {"rotation", iconRotation()}};
    });
    EXPECT_EQ(got["asked"], json({false, false}));
    EXPECT_EQ(got["editing"], true);
    EXPECT_EQ(got["rotation"], 0.0);
}

// Parallax off: every query answers no, no motion analyser can be made, the
// motion engine's wish for UIKit parallax is refused and the wallpaper stays put.
TEST_F(Motion, WithoutParallaxEveryQueryAnswersNoAndNothingMoves) {
    auto look = [] {
        json out = motionReadings();
        id analyzer = autorelease(send<id>(send<id>(lookUpClass("_UIMotionAnalyzer"), "alloc"_sel), "initWithSettings:"_sel,
                                           systemsurfaces::parallaxSettings()));
        out["analyzer"] = analyzer != nullptr;
        systemsurfaces::tiltDevice(1, 1);
        out["uikitParallax"] = send<bool>(lookUpClass("UIView"), "_shouldEnableUIKitParallaxEffects"_sel);
        out["wallpaper"] = wallpaperShift(homeWallpaper());
        out["icons"] = iconsShift();
        return out;
    };
    json off = run({{"kARDDisableParallax", boolean(true)}}, look);
    json stock = run(kStock, look);
    for (auto& [query, answer] : off["parallax"].items()) {
        bool answeredNo = query == "engine.notSuspended" ? answer == true : answer == false;
        EXPECT_TRUE(answeredNo) << query;
        EXPECT_EQ(stock["parallax"][query], true) << query;
    }
    EXPECT_EQ(off["analyzer"], false);
    EXPECT_EQ(stock["analyzer"], true);
    EXPECT_EQ(off["uikitParallax"], false);
    EXPECT_EQ(stock["uikitParallax"], true);
    EXPECT_EQ(off["wallpaper"], json({1.0, 0.0, 0.0}));
    EXPECT_EQ(off["icons"], json({0.0, 0.0}));
    EXPECT_EQ(stock["wallpaper"], json({1.1, 18.0, 18.0}));
}

}  // namespace
}  // namespace system_tests
