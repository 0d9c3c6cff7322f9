// The lock-screen elements that can be disabled, hidden or moved, as the
// lock screen shows them: camera and Today view, fast unlock, the charging
// display, the status bar through its two notifications, the grabber, the
// unlock text, the lock icon with its position and colour, the biometric
// failure, the morphing label, the reveal hint, quick actions, the timer and
// the notification list's inset.
#include "LockScreenFixture.h"
#include "Lumen.h"

namespace lockscreen_tests {
namespace {

using testing_device::boolean;
using testing_device::integer;
using testing_device::text;

// Boots the home screen, and once an ordinary app, in a child process with chosen settings and
// compares what the lock screen then reports with fixed expectations. The helper functions run
// inside the child and read views by message, so whatever they learn has to travel back as the
// JSON they return, while the checks run in the parent. Several helpers also drive the device
// first, by matching a face, swiping or starting a timer, and the order of those steps decides
// what the later readings mean. Settings that change something are set against boots without them,
// so a check cannot pass merely because an element was hidden from the start.
class Elements : public LockScreenTest {};

// ---- camera and Today view ------------------------------------------------------------------------

json capabilities() {
    // Asks the aggregator the three questions directly and then tries the two swipes, so a refusal
    // is seen both as an answer and as its effect on the lock screen.
    id aggregator = send<id>(manager(), "policyAggregator"_sel);
    json answers;
    for (auto [name, sel] : {std::pair{"camera", "_allowsCapabilityLockScreenCameraWithExplanation:"},
                             std::pair{"lockScreenToday", "_allowsCapabilityLockScreenTodayViewWithExplanation:"},
                             std::pair{"today", "_allowsCapabilityTodayViewWithExplanation:"}}) {
        // The explanation goes in by address, and this marker shows whether the answering method
        // wrote to it. A result of {false, "untouched"} is a refusal that gave no reason.
        id explanation = ns::str("untouched");
        bool allowed = send<bool>(aggregator, selector(sel), &explanation);
        answers[name] = {allowed, ns::text(explanation)};
    }
    answers["cameraOpens"] = lockscreen::swipeToCamera();
    // The camera swipe may have left the main page, so the page is brought back before the swipe
    // to Today view is tried. Without this the second answer could depend on the first.
    send(coverSheet(), "activateMainPage"_sel);
    answers["todayOpens"] = lockscreen::swipeToTodayView();
    return answers;
}

TEST_F(Elements, CameraAndTodayViewCanBeDisabled) {
    json none = withTweak({}, capabilities);
    EXPECT_TRUE(none["cameraOpens"].get<bool>());
    EXPECT_TRUE(none["todayOpens"].get<bool>());
    // Only the yes or no is checked here; what the platform writes as its explanation is left
    // open.
    for (const char* c : {"camera", "lockScreenToday", "today"}) EXPECT_TRUE(none[c][0].get<bool>()) << c;

    json camera = withTweak({{"kARDDisableCameraLS", boolean(true)}}, capabilities);
    EXPECT_EQ(camera["camera"], json({false, "untouched"}));
    EXPECT_FALSE(camera["cameraOpens"].get<bool>());
    EXPECT_TRUE(camera["todayOpens"].get<bool>());

    // One setting refuses both Today view capabilities, while the camera, asked in the same boot,
    // stays allowed.
    json today = withTweak({{"kARDDisableTodayViewLS", boolean(true)}}, capabilities);
    EXPECT_EQ(today["lockScreenToday"], json({false, "untouched"}));
    EXPECT_EQ(today["today"], json({false, "untouched"}));
    EXPECT_TRUE(today["camera"][0].get<bool>());
    EXPECT_FALSE(today["todayOpens"].get<bool>());
}

// ---- fast unlock -------------------------------------------------------------------------------------

TEST_F(Elements, FastUnlockOpensAnEmptyLockScreenOnceAuthenticated) {
    // Each case needs a boot of its own, since a successful unlock would leave nothing locked for
    // the next one to test.
    const Settings fast{{"kARDFastUnlockXCSCoverSheetViewController", boolean(true)}};
    struct Case {
        const char* what;
        Settings settings;
        int notifications;
        bool locked;
    } cases[] = {
        {"empty list", fast, 0, false},
        {"two notifications wait", fast, 2, true},
        {"fast unlock off", {}, 0, true},
    };
    for (const Case& c : cases) {
        json got = withTweak(c.settings, [&] {
            // The notifications are added before the face is matched, so the list is already
            // filled when authentication arrives. With two of them the expected result is a screen
            // that stays locked.
            for (int i = 0; i < c.notifications; ++i) lockscreen::addNotification("Messages", "Ana", "Lunch?");
            lockscreen::matchFace(true);
            // Parentheses make a plain JSON boolean that compares with c.locked; braces would make
            // an array of one element.
            return json(lockscreen::isLocked());
        });
        EXPECT_EQ(got, c.locked) << c.what;
    }
}

// A reset of the authentication asks for nothing; a later match still unlocks.
TEST_F(Elements, FastUnlockIgnoresAnAuthenticationReset) {
    json got = withTweak({{"kARDFastUnlockXCSCoverSheetViewController", boolean(true)}}, [] {
        // The reset is sent while the screen is still locked, and the state is read before the
        // match. The expected pair {true, false} means still locked after the reset, then unlocked
        // by the match.
        send(coverSheet(), "setAuthenticated:"_sel, false);
        bool afterReset = lockscreen::isLocked();
        lockscreen::matchFace(true);
        return json{afterReset, lockscreen::isLocked()};
    });
    EXPECT_EQ(got, json({true, false}));
}

// ---- charging ---------------------------------------------------------------------------------------------

json chargingLook() {
    // The battery changes after the boot, so the display has to react to the change. The boot must
    // therefore start unplugged, which the callers arrange through the beforeBoot argument.
    lum::setBattery(64, "Charging");
    id charging = send<id>(coverSheet(), "chargingView"_sel);
    return {alphaOf(charging), hidden(ns::ivar(charging, "_batteryView")),
            ns::text(send<id>(dateView(), "customSubtitleText"_sel))};
}

// Each boot starts unplugged: a battery set in one boot stays on the device.
void unplugged() { device::state().batteryState = "Unplugged"; }

TEST_F(Elements, HiddenChargingKeepsTheChargingDisplayAway) {
    EXPECT_EQ(withTweak({}, chargingLook, unplugged), json({1.0, false, "Charging: 64%"}));
    // All three traces must go together: the charging view is transparent, its battery view
    // hidden, and the date view's subtitle empty instead of "Charging: 64%".
    EXPECT_EQ(withTweak({{"kARDHideCharging", boolean(true)}}, chargingLook, unplugged), json({0.0, true, ""}));
}

// ---- the status bar ------------------------------------------------------------------------------------------

double statusBarAlpha() { return alphaOf(send<id>(send<id>(coverSheet(), "statusBar"_sel), "statusBar"_sel)); }

json statusBarRoad() {
    json alphas{statusBarAlpha()};
    lockscreen::matchFace(true);
    lockscreen::swipeUp();
    alphas.push_back(statusBarAlpha());
    // The same status bar given a new bar subscribes again; one post still gives one alpha.
    id modern = send<id>(coverSheet(), "statusBar"_sel);
    send(modern, "setStatusBar:"_sel, autorelease(send<id>(send<id>(lookUpClass("_UIStatusBar"), "alloc"_sel), "initWithFrame:"_sel,
                                                           CGRectMake(0, 0, 390, 47))));
    lockscreen::presentLockScreen();
    alphas.push_back(statusBarAlpha());
    return alphas;
}

TEST_F(Elements, StatusBarIsTransparentWhileTheLockScreenShows) {
    EXPECT_EQ(withTweak({{"kARDHideStatusBarLS", boolean(true)}}, statusBarRoad), json({0.0, 1.0, 0.0}));
    EXPECT_EQ(withTweak({}, statusBarRoad), json({1.0, 1.0, 1.0}));
}

// Any status bar that subscribed hears the notifications, from whoever posts them.
TEST_F(Elements, StatusBarsFollowTheTwoNotifications) {
    json got = withTweak({{"kARDHideStatusBarLS", boolean(true)}}, [] {
        id other = autorelease(send<id>(send<id>(lookUpClass("UIStatusBar_Modern"), "alloc"_sel), "initWithFrame:"_sel, CGRectMake(0, 0, 390, 47)));
        id centre = send<id>(lookUpClass("NSNotificationCenter"), "defaultCenter"_sel);
        send(centre, "postNotificationName:object:"_sel, ns::str("hideStatusBar"), static_cast<id>(nullptr));
        double hiddenAlpha = alphaOf(send<id>(other, "statusBar"_sel));
        send(centre, "postNotificationName:object:"_sel, ns::str("showStatusBar"), static_cast<id>(nullptr));
        return json{hiddenAlpha, alphaOf(send<id>(other, "statusBar"_sel)), statusBarAlpha()};
    });
    EXPECT_EQ(got, json({0.0, 1.0, 1.0}));
}

// ---- elements hidden one by one --------------------------------------------------------------------------------

json hiddenElements() {
    settle();
    lockscreen::matchFace(true);  // the unlock text changes and lays out again
    settle();
    id quickActions = send<id>(send<id>(mainPage(), "quickActionsViewController"_sel), "view"_sel);
    id statusBarLock = nullptr;
    // Lock views may be alive in several windows, so the one counted is the one whose window is
    // the lock screen's.
    for (id view : liveInstances(lookUpClass("_UIStatusBarLockView")))
        if (send<id>(view, "window"_sel) == lockWindow()) statusBarLock = view;
    // Asks for the icon to be shown just before it is read, so a hidden result comes from the
    // setting and not from an earlier request.
    send(lockIcon(), "setHidden:"_sel, false);
    return {{"grabber", hidden(send<id>(teachableMoments(), "controlCenterGrabberContainerView"_sel))},
            {"unlockText", hidden(ns::ivar(teachableMoments(), "_callToActionLabel"))},
            {"lock", hidden(lockIcon())},
            {"statusBarLock", hidden(statusBarLock)},
            {"noOlder", hidden(ns::ivar(combinedList(), "_revealHintView"))},
            {"quickActions", hidden(quickActions)}};
}

TEST_F(Elements, EachElementHidesOnItsOwnSetting) {
    json shown = withTweak({}, hiddenElements);
    // The baseline: with no hiding setting, all six elements are visible, which gives the checks
    // below their meaning.
    for (auto& [element, isHidden] : shown.items()) EXPECT_FALSE(isHidden.get<bool>()) << element;
    const std::pair<const char*, std::vector<const char*>> cases[] = {
        {"kARDHideGrabber", {"grabber"}},
        {"kARDHideUnlockText", {"unlockText"}},
        {"kARDHideLock", {"lock", "statusBarLock"}},
        {"kARDHideNoOlder", {"noOlder"}},
        {"kARDHideQuickActions", {"quickActions"}},
    };
    // Checks all six elements for each key, not just those it should hide. For kARDHideLock,
    // "lock" and "statusBarLock" must be hidden and the other four visible, so a setting that
    // reaches too far fails too.
    for (const auto& [key, elements] : cases) {
        json got = withTweak({{key, boolean(true)}}, hiddenElements);
        for (auto& [element, isHidden] : got.items()) {
            bool expected = std::find(elements.begin(), elements.end(), element) != elements.end();
            EXPECT_EQ(isHidden.get<bool>(), expected) << key << ": " << element;
        }
    }
}

// The lock icon hides when asked to, and never shows while the setting is on.
TEST_F(Elements, HiddenLockStaysHiddenWhateverIsAsked) {
    json got = withTweak({{"kARDHideLock", boolean(true)}}, [] {
        json seen;
        // The first request is to show the icon, so the setting has to win without any earlier
        // request to hide. The last one checks that hiding and then showing does not bring it
        // back.
        for (bool ask : {false, true, false}) {
            send(lockIcon(), "setHidden:"_sel, ask);
            seen.push_back(hidden(lockIcon()));
        }
        return seen;
    });
    EXPECT_EQ(got, json({true, true, true}));
    // Without the setting a request to hide still has to work.
    json plain = withTweak({}, [] {
        send(lockIcon(), "setHidden:"_sel, true);
        return json(hidden(lockIcon()));
    });
    EXPECT_TRUE(plain.get<bool>());
}

TEST_F(Elements, HiddenTimerMakesNoTimerView) {
    // A 300 second timer with the clock moved on by 2 leaves 298 seconds, shown as "4:58". With
    // the setting there is no timer view, and the label read through it gives an empty text.
    auto look = [] {
        lockscreen::startTimer(300);
        id timer = send<id>(mainPage(), "timerView"_sel);
        ns::advanceClock(2);
        return json{timer != nullptr, ns::text(send<id>(ns::ivar(timer, "_timeLabel"), "text"_sel))};
    };
    EXPECT_EQ(withTweak({}, look), json({true, "4:58"}));
    EXPECT_EQ(withTweak({{"kARDHideTimerLS", boolean(true)}}, look), json({false, ""}));
}

// ---- the lock icon with the redesign -------------------------------------------------------------------------------

json lockFacts() {
    // Gathers the icon's colour and every colour it may be compared with in the same boot, so the
    // tests need not know the primary and secondary values. Colours are compared through their
    // descriptions.
    settle();
    return {{"centre", centreOf(lockIcon())},
            {"colour", describe(send<id>(lockIcon(), "contentColor"_sel))},
            {"faceIDLock", exported("faceIDLock") == lockIcon()},
            {"primary", describe(exported("ARDPrimaryWPColor"))},
            {"secondary", describe(exported("ARDSecondaryWPColor"))},
            {"hex", describe(send<id>(lookUpClass("LUMColorUtils"), "colorFromHex:"_sel, ns::str("#ff9500")))},
            {"white", describe(send<id>(lookUpClass("UIColor"), "whiteColor"_sel))}};
}

TEST_F(Elements, RedesignMovesTheLockTowardsTheLeft) {
    // The padding is set without the redesign here and must have no effect: the icon stays at 195,
    // 60 in plain white.
    json off = withTweak({{"kARDFaceIDPadding", integer(30)}}, lockFacts);
    EXPECT_EQ(off["centre"], json({195, 60}));
    EXPECT_TRUE(off["faceIDLock"].get<bool>());
    EXPECT_EQ(off["colour"], off["white"]);

    EXPECT_EQ(withTweak({{"kARDRedesignedLS", boolean(true)}}, lockFacts)["centre"], json({56.75, 70}));
    // The expected height of 35 is the undesigned 60 less 25. Leaving the key out gives 70, so a
    // missing padding does not act like a padding of 0.
    json padded = withTweak({{"kARDRedesignedLS", boolean(true)}, {"kARDFaceIDPadding", integer(-25)}}, lockFacts);
    EXPECT_EQ(padded["centre"], json({56.75, 35}));
}

TEST_F(Elements, LockColourFollowsItsColourMode) {
    struct Case {
        long mode;
        const char* expected;  // which colour of lockFacts the glyph takes
    } cases[] = {{0, "primary"}, {1, "secondary"}, {2, "hex"}, {4, "white"}};
    // The hex colour is set for every mode, but only mode 2 may take it; the others must match
    // their own entry of lockFacts.
    for (const Case& c : cases) {
        json got = withTweak({{"kARDRedesignedLS", boolean(true)}, {"kARDFaceIDColorMode", integer(c.mode)},
                              {"kARDFaceIDColor", text("#FF9500")}},
                             lockFacts);
        EXPECT_EQ(got["colour"], got[c.expected]) << "mode " << c.mode;
    }
}

// Mode 4 skips the setter altogether: a colour the platform sets later is not taken either.
TEST_F(Elements, LockColourModeFourNeverRunsTheSetter) {
    json got = withTweak({{"kARDRedesignedLS", boolean(true)}, {"kARDFaceIDColorMode", integer(4)}}, [] {
        // Sends a colour plainly different from white, so a setter that ran would show.
        send(lockIcon(), "setContentColor:"_sel, send<id>(lookUpClass("UIColor"), "redColor"_sel));
        return json{describe(send<id>(lockIcon(), "contentColor"_sel)), describe(send<id>(lookUpClass("UIColor"), "whiteColor"_sel))};
    });
    EXPECT_EQ(got[0], got[1]);
}

TEST_F(Elements, RedesignSkipsTheBiometricFailureUpdate) {
    auto look = [] {
        // A failed match normally moves the icon to state 2; with the redesign the state has to
        // remain 0.
        lockscreen::matchFace(false);
        return json(send<long>(lockIcon(), "state"_sel));
    };
    EXPECT_EQ(withTweak({}, look), 2);  // the lock tells of the failure
    EXPECT_EQ(withTweak({{"kARDRedesignedLS", boolean(true)}}, look), 0);
}

// The label under the lock goes with the redesign; any other morphing label
// stays where it is, though its own move-to-window work is skipped (its
// text never fades in).
json morphingLabels() {
    id underLock = ns::ivar(proudLock(), "_morphingLabel");
    id elsewhere = autorelease(send<id>(lookUpClass("UIMorphingLabel"), "new"_sel));
    send(elsewhere, "setText:"_sel, ns::str("Elsewhere"));
    id page = send<id>(mainPage(), "view"_sel);
    send(page, "addSubview:"_sel, elsewhere);
    id inner = ns::objectAt(send<id>(elsewhere, "subviews"_sel), 0);
    return {send<id>(underLock, "superview"_sel) != nullptr, send<id>(elsewhere, "superview"_sel) == page, alphaOf(inner)};
}

TEST_F(Elements, RedesignRemovesOnlyTheMorphingLabelUnderTheLock) {
    EXPECT_EQ(withTweak({}, morphingLabels), json({true, true, 1.0}));
    EXPECT_EQ(withTweak({{"kARDRedesignedLS", boolean(true)}}, morphingLabels), json({false, true, 0.0}));
}

TEST_F(Elements, InAnAppTheMorphingLabelIsLeftAlone) {
    device.writeSettings({{"kARDEnabled", boolean(true)}, {"kARDRedesignedLS", boolean(true)}});
    json got = json::parse(device.inChild([] {
        sim::bootProcess(testing_device::app("MobileSMS", "/Applications/MobileSMS.app/MobileSMS"));
        AutoreleasePool pool;
        id window = autorelease(send<id>(send<id>(lookUpClass("UIWindow"), "alloc"_sel), "init"_sel));
        id holder = autorelease(send<id>(lookUpClass("UIView"), "new"_sel));
        id label = autorelease(send<id>(lookUpClass("UIMorphingLabel"), "new"_sel));
        send(holder, "addSubview:"_sel, label);
        send(window, "addSubview:"_sel, holder);
        return json{send<id>(label, "superview"_sel) == holder, send<id>(label, "window"_sel) == window,
                    lookUpClass("SBUIProudLockContainerViewController") == nullptr}
            .dump();
    }));
    EXPECT_EQ(got, json({true, true, true}));
}

// ---- the notification list ----------------------------------------------------------------------------------------------

TEST_F(Elements, NotificationPaddingLowersTheListWithTheRedesign) {
    auto top = [] { return json(send<UIEdgeInsets>(combinedList(), "_listViewDefaultContentInsets"_sel).top); };
    auto insets = [] {
        // The inset is read before the notification is added, and the cell's position after
        // layout. Both are 37, the platform's 12 plus 25, so the list really uses the inset.
        UIEdgeInsets i = send<UIEdgeInsets>(combinedList(), "_listViewDefaultContentInsets"_sel);
        id cell = lockscreen::addNotification("Mail", "Invoice", "Due Friday");
        settle();
        return json{i.top, i.left, i.bottom, i.right, send<CGRect>(cell, "frame"_sel).origin.y};
    };
    EXPECT_EQ(withTweak({{"kARDRedesignedLS", boolean(true)}, {"kARDNotificationPadding", integer(25)}}, insets),
              json({37, 0, 0, 0, 37}));
    EXPECT_EQ(withTweak({{"kARDNotificationPadding", integer(25)}}, top), 12);
    // A negative padding is added without a lower limit: 12 - 30 gives -18.
    EXPECT_EQ(withTweak({{"kARDRedesignedLS", boolean(true)}, {"kARDNotificationPadding", integer(-30)}}, top), -18);
}

// ---- the master switch ------------------------------------------------------------------------------------------------------

TEST_F(Elements, MasterSwitchOffLeavesEveryElementToThePlatform) {
    // Every setting here would change something if the master switch were on; stock adds that
    // switch as off, and withTweak then leaves it alone.
    Settings everything{{"kARDHideGrabber", boolean(true)}, {"kARDHideUnlockText", boolean(true)},
                        {"kARDHideLock", boolean(true)},    {"kARDHideNoOlder", boolean(true)},
                        {"kARDHideQuickActions", boolean(true)}, {"kARDRedesignedLS", boolean(true)}};
    json got = stock(everything, hiddenElements);
    for (auto& [element, isHidden] : got.items()) EXPECT_FALSE(isHidden.get<bool>()) << element;
    json camera = stock({{"kARDDisableCameraLS", boolean(true)}, {"kARDDisableTodayViewLS", boolean(true)}}, capabilities);
    EXPECT_TRUE(camera["cameraOpens"].get<bool>());
    EXPECT_TRUE(camera["todayOpens"].get<bool>());
}

}  // namespace
}  // namespace lockscreen_tests
