// Motion and animation speed on the GNU Objective-C runtime (TweakProcess.h),
// against the platform's settings objects written in Objective-C
// (fixture/Motion.m): each switch and step filters what those objects are
// given or answer, and nothing else.
#include "TweakProcess.h"

using namespace objc_tests;

namespace {

// What the platform's settings objects hold and answer after the platform
// has given them their usual values.
json motionSettings() {
    id switcher = make("SBFluidSwitcherAnimationSettings");
    send(switcher, "setWallpaperScaleInSwitcher:"_sel, 0.9);
    send(switcher, "setHomeScreenScaleInSwitcher:"_sel, 0.8);
    id icon = make("SBIconView");
    send(icon, "setAllowsEditingAnimation:"_sel, true);
    send(lookUpClass("UIView"), "_setShouldEnableUIKitParallaxEffects:"_sel, true);
    id parallax = make("SBFParallaxSettings");
    unsigned long analysersBefore = liveInstances("_UIMotionAnalyzer");
    id analyser = autorelease(send<id>(send<id>(lookUpClass("_UIMotionAnalyzer"), "alloc"_sel), "initWithSettings:"_sel,
                                       static_cast<id>(nullptr)));
    id fluid = make("SBFFluidBehaviorSettings");
    send(fluid, "setResponse:"_sel, 0.6);
    id wake = make("SBFWakeAnimationSettings");
    return {{"scales", {send<double>(switcher, "wallpaperScaleInSwitcher"_sel), send<double>(switcher, "homeScreenScaleInSwitcher"_sel)}},
            {"dismissDelay", send<double>(switcher, "emptySwitcherDismissDelay"_sel)},
            {"flyIn", send<bool>(make("CSCoverSheetTransitionSettings"), "iconsFlyIn"_sel)},
            {"jitter", send<bool>(icon, "allowsEditingAnimation"_sel)},
            {"parallax",
             {send<bool>(lookUpClass("UIView"), "parallaxEffectsEnabled"_sel), send<bool>(parallax, "slideEnabled"_sel),
              send<bool>(parallax, "tiltEnabled"_sel), send<bool>(parallax, "increaseEnabled"_sel)}},
            {"analyser", {{"made", analyser != nullptr}, {"live", liveInstances("_UIMotionAnalyzer") - analysersBefore}}},
            {"response", send<double>(fluid, "response"_sel)},
            {"speed", send<double>(make("SBFAnimationSettings"), "speed"_sel)},
            {"wake",
             {send<double>(wake, "backlightFadeDuration"_sel), send<double>(wake, "screenMultiplierForWake"_sel),
              send<double>(wake, "screenMultiplierForLiftToWake"_sel)}}};
}

// The durations the fixture's platform gives, shortened by one divisor.
json durationsOver(double divisor) {
    return {{"dismissDelay", 0.6 / divisor}, {"response", 0.6 / divisor}, {"wake", {0.3 / divisor, 1.2 / divisor, 0.9 / divisor}}};
}

TEST(MotionOnObjc, EachSwitchAndStepFiltersItsOwnSettings) {
    json stock = run({{"kARDEnabled", false}}, motionSettings);
    ASSERT_EQ(stock["scales"], json({0.9, 0.8}));
    ASSERT_EQ(stock["parallax"], json({true, true, true, true}));
    ASSERT_EQ(stock["analyser"], json({{"made", true}, {"live", 1}}));
    const std::vector<Case> cases = {
        {"all off", {}, json::object()},
        {"no zoom", {{"kARDDisableZoom", true}}, {{"scales", {1.0, 1.0}}}},
        {"no fly-in", {{"kARDDisableFlyIn", true}}, {{"flyIn", false}}},
        {"no jitter", {{"kARDDisableJitter", true}}, {{"jitter", false}}},
        {"no parallax", {{"kARDDisableParallax", true}},
         {{"parallax", {false, false, false, false}}, {"analyser", {{"made", false}, {"live", 0}}}}},
        {"durations, step 1", {{"kARDAnimationAP", 1}}, durationsOver(1.5)},
        {"durations, step 2", {{"kARDAnimationAP", 2}}, durationsOver(1 / 0.5)},
        {"durations, step 4", {{"kARDAnimationAP", 4}}, durationsOver(3.0)},
        {"durations, a step between steps", {{"kARDAnimationAP", 2.5}}, json::object()},
        {"speed, step 1", {{"kARDAnimationSB", 1}}, {{"speed", 1.5}}},
        {"speed, step 3", {{"kARDAnimationSB", 3}}, {{"speed", 2.5}}},
        {"speed, any further step", {{"kARDAnimationSB", 7}}, {{"speed", 3.0}}},
    };
    expectEachCaseChangesItsOwn(motionSettings, cases);
}

}  // namespace
