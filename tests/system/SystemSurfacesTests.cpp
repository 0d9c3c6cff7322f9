// The system surfaces as the platform shows them, with no tweak loaded: the
// power-down screen and what closes it; the app switcher; the animation
// settings and the effects they drive; alerts, the lock button and the
// pocket state.
#include "SystemFixture.h"

#include <cairo.h>

#include "springboard/HomeScreenTest.h"

namespace system_tests {
namespace {

using springboard_tests::HomeScreenTest;

// Each test hands onHomeScreen a lambda that opens a surface through the systemsurfaces functions,
// reads it and returns the readings as json; the expectations outside then compare them. Objects
// are compared inside the lambda and leave it as booleans, text or numbers. Time moves through
// ns::advanceClock, so delays and animations are read at chosen moments, and the place of a
// reading before or after such a call is part of what is tested. The last test opens four surfaces
// in turn and checks the size of the pictures they write.
class PowerDownScreen : public HomeScreenTest {};

// The parts are reached twice, by instance variable names from the controller and by the
// systemsurfaces helper, and "sameSlider" ties the two paths together. The later slide test uses
// the helper, so it depends on this match.
TEST_F(PowerDownScreen, ShowsThePowerOffSliderAndACancelButtonOverTheHomeScreen) {
    json got = onHomeScreen([] {
        systemsurfaces::presentPowerDown();
        id controller = systemsurfaces::powerDownController();
        // These are looked up by name at run time, so a renamed instance variable shows up here
        // and not when the tests are built.
        id view = ns::ivar(controller, "_powerDownView");
        id slider = ns::ivar(view, "_actionSlider");
        id cancel = ns::ivar(view, "_cancelButton");
        // Being shown takes a window that is not hidden as well; the && asks isHidden of the
        // window once there is one. The red is read in the same run, so the tint is compared with
        // the system's own colour and not with fixed numbers.
        return json{{"look", sliderLook(slider)},
                    {"sameSlider", slider == systemsurfaces::powerDownSlider()},
                    {"delegate", send<id>(slider, "delegate"_sel) == view},
                    {"cancel", ns::text(send<id>(cancel, "titleForState:"_sel, 0ul))},
                    {"shown", send<id>(view, "window"_sel) && !send<bool>(send<id>(view, "window"_sel), "isHidden"_sel)},
                    {"red", colourNamed("systemRedColor")}};
    });
    EXPECT_EQ(got["look"]["text"], "slide to power off");
    EXPECT_EQ(got["look"]["symbol"], "power");
    EXPECT_EQ(got["look"]["tint"], got["red"]);
    EXPECT_EQ(got["sameSlider"], true);
    EXPECT_EQ(got["delegate"], true);
    EXPECT_EQ(got["cancel"], "Cancel");
    EXPECT_EQ(got["shown"], true);
}

// A completed slide powers off; the cancel button and the idle timer only close the screen.
TEST_F(PowerDownScreen, ASlidePowersOffWhileCancelAndTheIdleTimerOnlyClose) {
    json got = onHomeScreen([] {
        json out;
        systemsurfaces::presentPowerDown();
        ui::completeActionSlide(systemsurfaces::powerDownSlider());
        // The requests are copied here, before the other two ways of closing run, so the slide
        // alone accounts for the first "poweroff".
        out["slide"] = {{"open", bool(systemsurfaces::powerDownController())}, {"requests", powerRequests()}};

        // The slide has closed the screen, so it must be presented again before there is a cancel
        // button to tap.
        systemsurfaces::presentPowerDown();
        // The result of the tap is kept apart from the closing, so a failure tells a tap that did
        // not land from a button that did not close the screen.
        bool tapped = ui::simulateTap(systemsurfaces::powerDownCancelButton());
        out["cancel"] = {{"tapped", tapped}, {"open", bool(systemsurfaces::powerDownController())}};

        systemsurfaces::presentPowerDown();
        // The two steps stand on either side of the timeout: the first stops 0.1 short of it and
        // the second ends 0.1 past it.
        ns::advanceClock(systemsurfaces::kPowerDownIdleTimeout - 0.1);
        bool openBefore = bool(systemsurfaces::powerDownController());
        ns::advanceClock(0.2);
        out["idle"] = {{"openBefore", openBefore}, {"openAfter", bool(systemsurfaces::powerDownController())}};
        // Read once more at the end: the list must still hold the single request of the slide,
        // which shows that neither cancelling nor idling added one.
        out["requests"] = powerRequests();
        return out;
    });
    EXPECT_EQ(got["slide"]["open"], false);
    EXPECT_EQ(got["slide"]["requests"], json::array({"poweroff"}));
    EXPECT_EQ(got["cancel"]["tapped"], true);
    EXPECT_EQ(got["cancel"]["open"], false);
    EXPECT_EQ(got["idle"]["openBefore"], true);
    EXPECT_EQ(got["idle"]["openAfter"], false);
    EXPECT_EQ(got["requests"], json::array({"poweroff"}));
}


// ---- the app switcher -----------------------------------------------------------------------

double scaleOf(id view) { return send<CATransform3D>(send<id>(view, "layer"_sel), "transform"_sel).m11; }

class AppSwitcherScreen : public HomeScreenTest {};

// Cards most recent first, each with its app's icon and name; the names
// fade in once the cards settle; the home screen zooms out behind them.
TEST_F(AppSwitcherScreen, ShowsCardsWithIconsAndNamesOverTheZoomedHomeScreen) {
    json got = onHomeScreen([] {
        systemsurfaces::presentSwitcher();
        // Read before the clock moves, while the names still have alpha 0. The scales are at 0.9
        // and 0.88 already, since scaleOf takes the horizontal factor from the layer's transform,
        // which holds its new value as soon as the switcher is presented.
        json out{{"opened", switcherLook()},
                 {"wallpaperScale", scaleOf(homeWallpaper())},
                 {"homeScale", scaleOf(springboard_tests::rootFolderView())}};
        // One second is enough for the fade, so the second look finds the names at alpha 1.
        ns::advanceClock(1.0);
        out["settled"] = switcherLook();
        systemsurfaces::dismissSwitcher();
        // No time passes between dismissing and these readings, so the transforms must be back at
        // 1.0 when dismissSwitcher returns.
        out["afterWallpaperScale"] = scaleOf(homeWallpaper());
        out["afterHomeScale"] = scaleOf(springboard_tests::rootFolderView());
        return out;
    });
    const json& cards = got["settled"]["cards"];
    // This must stop the test on a wrong count: cards is a const reference, and indexing a const
    // json array past its end is undefined.
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[0]["app"], "com.apple.mobilesafari");
    EXPECT_EQ(cards[0]["name"], "Safari");
    EXPECT_EQ(cards[1]["name"], "Messages");
    EXPECT_EQ(cards[2]["name"], "Mail");
    for (int i = 0; i < 3; ++i) {
        // The same card is checked in both looks: its name starts clear when the switcher opens
        // and is opaque once settled.
        EXPECT_EQ(got["opened"]["cards"][i]["nameAlpha"], 0.0) << i;
        EXPECT_EQ(cards[i]["nameAlpha"], 1.0) << i;
        EXPECT_EQ(cards[i]["iconFrame"], json({0, 0, 28, 28})) << i;
        EXPECT_EQ(cards[i]["hasIcon"], true) << i;
    }
    // The suggestion banner names the app of the first card.
    EXPECT_EQ(got["settled"]["banner"], json({{"hidden", false}, {"app", "com.apple.mobilesafari"}}));
    EXPECT_EQ(got["wallpaperScale"], 0.9);
    EXPECT_EQ(got["homeScale"], 0.88);
    EXPECT_EQ(got["afterWallpaperScale"], 1.0);
    EXPECT_EQ(got["afterHomeScale"], 1.0);
}

TEST_F(AppSwitcherScreen, WithNoCardsItClosesItselfAfterTheSettingsDelay) {
    json got = onHomeScreen([] {
        // The empty list is passed explicitly; the call without an argument in the test above
        // gives three cards.
        systemsurfaces::presentSwitcher({});
        bool banner = systemsurfaces::switcherSuggestionBanner() != nullptr;
        // With the delay of 0.4 that the settings test reads as "emptyDelay", the switcher is
        // still open at 0.39 and gone at 0.39 + 0.02 = 0.41.
        ns::advanceClock(0.39);
        bool openBefore = systemsurfaces::switcherController() != nullptr;
        ns::advanceClock(0.02);
        return json{{"banner", banner}, {"openBefore", openBefore}, {"openAfter", systemsurfaces::switcherController() != nullptr}};
    });
    // The whole object is compared, so the missing banner and both states of the controller are
    // checked at once.
    EXPECT_EQ(got, json({{"banner", false}, {"openBefore", true}, {"openAfter", false}}));
}


// ---- animation and motion ---------------------------------------------------------------------

class MotionEffects : public HomeScreenTest {};

// Other tests here rest on these numbers: the two scales and the delay appear in the switcher
// tests, the wake values in the backlight test. A changed default has to be changed there too.
TEST_F(MotionEffects, SettingsTakeTheirDefaultsThroughTheirSetters) {
    json got = onHomeScreen([] { return motionReadings(); });
    EXPECT_EQ(got["wallpaperScale"], 0.9);
    EXPECT_EQ(got["homeScreenScale"], 0.88);
    EXPECT_EQ(got["emptyDelay"], 0.4);
    EXPECT_EQ(got["response"], 0.45);
    EXPECT_EQ(got["speeds"], json({1.0, 1.0, 1.0, 1.0}));
    // The first value is the fade, the others its multipliers for waking and for lifting, used
    // below as 0.6 * 0.9 = 0.54 and 0.6 * 1.5 = 0.9.
    EXPECT_EQ(got["wake"], json({0.6, 0.9, 1.5}));
    EXPECT_EQ(got["iconsFlyIn"], true);
    for (auto& [query, answer] : got["parallax"].items()) EXPECT_EQ(answer, true) << query;
}

// Icons start larger when the cover sheet goes and settle at their size by
// the end of the transition; the backlight takes the fade times the wake multiplier.
TEST_F(MotionEffects, IconsFlyInAndTheBacklightFadesInOnTheDeviceClock) {
    json got = onHomeScreen([] {
        json out;
        systemsurfaces::dismissCoverSheet();
        // Taken before the clock moves, so it is the exact starting scale.
        out["flyStart"] = iconScale();
        ns::advanceClock(0.25);
        out["flyMiddle"] = iconScale();
        // Together with the first step this makes 0.55, by which time the icons have settled.
        ns::advanceClock(0.3);
        out["flyEnd"] = iconScale();
        out["wake"] = backlightFadeTime(false);
        out["lift"] = backlightFadeTime(true);
        return out;
    });
    EXPECT_EQ(got["flyStart"], 1.35);
    // The middle reading is held between the two ends and not to a number, so the test does not
    // fix the shape of the curve.
    EXPECT_GT(got["flyMiddle"], 1.0);
    EXPECT_LT(got["flyMiddle"], 1.35);
    EXPECT_EQ(got["flyEnd"], 1.0);
    // EXPECT_NEAR works on doubles, hence the conversion from json; the margin of 0.011 lets the
    // fade differ slightly from the product.
    EXPECT_NEAR(got["wake"].get<double>(), 0.6 * 0.9, 0.011);
    EXPECT_NEAR(got["lift"].get<double>(), 0.6 * 1.5, 0.011);
}

// Edited icons rock both ways within a small angle, a new angle each tenth
// of a second, and stand straight once editing ends.
TEST_F(MotionEffects, IconsBeingEditedRockUntilEditingEnds) {
    json got = onHomeScreen([] {
        json out{{"angles", json::array()}};
        systemsurfaces::setHomeScreenEditing(true);
        for (int i = 0; i < 5; ++i) {
            ns::advanceClock(0.1);
            out["angles"].push_back(iconRotation());
        }
        systemsurfaces::setHomeScreenEditing(false);
        ns::advanceClock(0.2);
        out["after"] = iconRotation();
        return out;
    });
    std::vector<double> angles = got["angles"];
    for (size_t i = 0; i < angles.size(); ++i) {
        EXPECT_LE(std::abs(angles[i]), 0.035 + 1e-9) << i;
        if (i) {
            EXPECT_NE(angles[i], angles[i - 1]) << i;
        }
    }
    EXPECT_LT(*std::min_element(angles.begin(), angles.end()), 0);
    EXPECT_GT(*std::max_element(angles.begin(), angles.end()), 0);
    EXPECT_EQ(got["after"], 0.0);
}

// What moves shows its state at the clock's time, however the clock got
// there: in one jump or in small steps.
TEST_F(MotionEffects, AnimationsShowTheSameAtATimeWhetherTheClockJumpedOrCrept) {
    auto at = [](bool creep) {
        return [creep] {
            systemsurfaces::setHomeScreenEditing(true);
            systemsurfaces::dismissCoverSheet();
            systemsurfaces::wakeScreen(false);
            for (int i = 0; i < (creep ? 37 : 1); ++i) ns::advanceClock(creep ? 0.01 : 0.37);
            return json{iconRotation(), iconScale(), systemsurfaces::backlightLevel()};
        };
    };
    json jumped = onHomeScreen(at(false)), crept = onHomeScreen(at(true));
    ASSERT_EQ(jumped.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(jumped[i].get<double>(), crept[i].get<double>(), 1e-5) << i;
    EXPECT_NE(jumped[0], 0.0);  // still rocking
    EXPECT_LT(jumped[1], 1.35);  // on its way in
    EXPECT_LT(jumped[2], 1.0);   // still fading
}

// The wallpaper slides with the device and zooms in to keep its edges
// covered; the icons move a little the other way. A preview whose motion is
// off keeps its wallpaper still.
TEST_F(MotionEffects, WallpapersMoveWithTheDeviceWhereParallaxIsAllowed) {
    json got = onHomeScreen([] {
        id preview = systemsurfaces::presentWallpaperPreview();
        // The numbers follow from this tilt: a wallpaper moves 18 for a full tilt, giving 18 * 1 =
        // 18 and 18 * -0.5 = -9, while icons move -4 * 1 = -4 and -4 * -0.5 = 2. The first
        // wallpaper number is the zoom.
        systemsurfaces::tiltDevice(1, -0.5);
        json out{{"home", wallpaperShift(homeWallpaper())}, {"icons", iconsShift()},
                 {"preview", wallpaperShift(previewWallpaper(preview))}};
        send(preview, "setMotionEnabled:"_sel, false);
        // A new tilt after switching motion off: a preview that still followed the device would
        // show 9 and 9, where a still one has no shift and no zoom.
        systemsurfaces::tiltDevice(0.5, 0.5);
        out["stillPreview"] = wallpaperShift(previewWallpaper(preview));
        return out;
    });
    EXPECT_EQ(got["home"], json({1.1, 18.0, -9.0}));
    EXPECT_EQ(got["icons"], json({-4.0, 2.0}));
    EXPECT_EQ(got["preview"], json({1.1, 18.0, -9.0}));
    EXPECT_EQ(got["stillPreview"], json({1.0, 0.0, 0.0}));
}


// ---- system behaviour --------------------------------------------------------------------------

class SystemBehaviour : public HomeScreenTest {};

// Locking puts the SIM alert away; unlocking brings it back, with the
// developer-build reminder, which shows once a day.
TEST_F(SystemBehaviour, AlertsComeBackAfterUnlockWhenTheySaySo) {
    json got = onHomeScreen([] {
        json out;
        systemsurfaces::simCardLocked();
        out["shown"] = visibleAlert();
        systemsurfaces::pressLockButton();
        // A bool followed by a string makes a json array of two, the lock state and the title of
        // the alert on show; an empty title means that none is.
        out["locked"] = {systemsurfaces::deviceLocked(), visibleAlert()};
        systemsurfaces::unlockDevice();
        out["unlocked"] = {systemsurfaces::deviceLocked(), visibleAlert()};
        // The record of presented alerts keeps those already dismissed, so back() picks the
        // latest, which is the one on show. Answering it lets the waiting reminder through.
        ui::chooseAlertAction(ui::presentedAlerts().back(), "OK");
        out["next"] = visibleAlert();
        ui::chooseAlertAction(ui::presentedAlerts().back(), "OK");
        // Both alerts have been answered and the clock has not moved, so a second unlock brings
        // back neither.
        systemsurfaces::pressLockButton();
        systemsurfaces::unlockDevice();
        out["sameDay"] = visibleAlert();
        out["titles"] = alertTitles();
        return out;
    });
    EXPECT_EQ(got["shown"], "SIM Locked");
    EXPECT_EQ(got["locked"], json({true, ""}));
    EXPECT_EQ(got["unlocked"], json({false, "SIM Locked"}));
    EXPECT_EQ(got["next"], "iOS Beta Expiring");
    EXPECT_EQ(got["sameDay"], "");
    // A title is listed for each time an alert was shown, so the SIM alert counts twice, before
    // the lock and after the unlock.
    EXPECT_EQ(got["titles"], json({"SIM Locked", "SIM Locked", "iOS Beta Expiring"}));
}

// The lock button locks an unlocked device and only wakes a locked one; the
// idle-timer monitor hears every pocket state.
TEST_F(SystemBehaviour, TheLockButtonLocksOnceAndThePocketStateReachesTheMonitor) {
    json got = onHomeScreen([] {
        systemsurfaces::pressLockButton();
        // The second press finds the device locked: it is counted but leaves the lock as it is.
        systemsurfaces::pressLockButton();
        systemsurfaces::reportPocketState(3);
        // front() needs a live monitor, so the home screen must have created one by now.
        id monitor = liveInstances(lookUpClass("SBIdleTimerGlobalStateMonitor")).front();
        return json{{"locked", systemsurfaces::deviceLocked()},
                    {"presses", systemsurfaces::lockButtonPresses()},
                    {"monitor", send<long>(monitor, "pocketState"_sel)},
                    {"application", className(classOf(send<id>(lookUpClass("UIApplication"), "sharedApplication"_sel)))}};
    });
    // The presses stay at 2 after the report of state 3, so with no tweak loaded a pocket state
    // reaches the monitor without pressing the button.
    EXPECT_EQ(got, json({{"locked", true}, {"presses", 2}, {"monitor", 3}, {"application", "SpringBoard"}}));
}


// ---- renders ---------------------------------------------------------------------------------------

// Each surface draws only while it is open, at the screen's size in pixels.
TEST_F(SystemBehaviour, EachSurfaceRendersWhileItIsOpen) {
    std::string folder = device.root().string();
    json got = onHomeScreen([&] {
        // std::function lets plain functions and lambdas share the table. The switcher is wrapped
        // in a lambda to pick the call without a card list.
        struct Surface {
            const char* name;
            std::function<void()> open;
            std::function<bool(const std::string&)> render;
        } surfaces[] = {
            {"power", systemsurfaces::presentPowerDown, systemsurfaces::renderPowerDown},
            {"switcher", [] { systemsurfaces::presentSwitcher(); }, systemsurfaces::renderSwitcher},
            {"alert", systemsurfaces::simCardLocked, systemsurfaces::renderSystemAlert},
            {"preview", [] { systemsurfaces::presentWallpaperPreview(); }, systemsurfaces::renderWallpaperPreview},
        };
        json out;
        for (const Surface& s : surfaces) {
            std::string png = folder + "/" + s.name + ".png";
            // Rendering is tried before opening and must fail; swapping these two steps would lose
            // the closed case. Surfaces opened earlier in the loop are not closed, so later ones
            // render with them still open.
            bool closed = s.render(png);
            s.open();
            out[s.name] = {closed, s.render(png)};
        }
        return out;
    });
    for (const char* name : {"power", "switcher", "alert", "preview"}) {
        EXPECT_EQ(got[name], json({false, true})) << name;
        // Reads back the file written inside the lambda; the expected size is 390 * 3 = 1170 by
        // 844 * 3 = 2532 pixels.
        cairo_surface_t* image = cairo_image_surface_create_from_png((device.root() / (std::string(name) + ".png")).c_str());
        EXPECT_EQ(cairo_image_surface_get_width(image), 390 * 3) << name;
        EXPECT_EQ(cairo_image_surface_get_height(image), 844 * 3) << name;
        cairo_surface_destroy(image);
    }
}

}  // namespace
}  // namespace system_tests
