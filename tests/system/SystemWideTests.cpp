// System-wide behaviour: the developer-build and SIM alerts, the face-down
// lock in the home screen; scroll indicators, separators and tab-bar labels
// in an app.
#include "SystemFixture.h"

namespace system_tests {
namespace {

const Settings kStock{{"kARDEnabled", boolean(false)}};

class SystemWide : public SystemModules {};

// Every alert shown after an unlock, each answered in turn.
json lockUnlockWithSIMAlert() {
    systemsurfaces::simCardLocked();
    systemsurfaces::pressLockButton();
    systemsurfaces::unlockDevice();
    while (!visibleAlert().empty()) ui::chooseAlertAction(ui::presentedAlerts().back(), "OK");
    id item = autorelease(send<id>(send<id>(lookUpClass("SBSIMLockAlertItem"), "alloc"_sel), "init"_sel));
    return json{{"titles", alertTitles()}, {"reappears", send<bool>(item, "reappearsAfterUnlock"_sel)}};
}

TEST_F(SystemWide, SilencedAlertsStayAwayAfterUnlock) {
    json stock = run(kStock, lockUnlockWithSIMAlert);
    json beta = run({{"kARDDisableBetaAlerts", boolean(true)}}, lockUnlockWithSIMAlert);
    json sim = run({{"kARDDisableSIMAlerts", boolean(true)}}, lockUnlockWithSIMAlert);
    EXPECT_EQ(stock["titles"], json({"SIM Locked", "SIM Locked", "iOS Beta Expiring"}));
    EXPECT_EQ(stock["reappears"], true);
    EXPECT_EQ(beta["titles"], json({"SIM Locked", "SIM Locked"}));
    EXPECT_EQ(sim["titles"], json({"SIM Locked", "iOS Beta Expiring"}));
    EXPECT_EQ(sim["reappears"], false);
}

// A change to face down presses the lock button once; any other change,
// away from face down included, does nothing.
TEST_F(SystemWide, FaceDownPressesTheLockButtonOncePerChangeToFaceDown) {
    auto presses = [] {
        json out = json::array();
        for (long state : {1L, 3L, 1L, 2L, 4L, 3L, 0L}) {
            systemsurfaces::reportPocketState(state);
            out.push_back(systemsurfaces::lockButtonPresses());
        }
        return json{{"presses", out}, {"locked", systemsurfaces::deviceLocked()}};
    };
    json got = run({{"kARDFaceDownLock", boolean(true)}}, presses);
    EXPECT_EQ(got["presses"], json({0, 1, 1, 1, 1, 2, 2}));
    EXPECT_EQ(got["locked"], true);
    json stock = run(kStock, presses);
    EXPECT_EQ(stock["presses"], json({0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(stock["locked"], false);
}

// ---- in an app ---------------------------------------------------------------------------------

// The Phone app's tab bar: per button, its centre and whether its label
// shows. (The master switch stays on for the stock look, since other modules
// choose which tabs Phone shows.)
json tabButtons() {
    id window = ui::keyWindow();
    json buttons = json::array();
    for (id button : liveInstances(lookUpClass("UITabBarButton"))) {
        if (send<id>(button, "window"_sel) != window) continue;
        id label = nullptr;
        id subviews = send<id>(button, "subviews"_sel);
        for (unsigned long i = 0; i < ns::count(subviews); ++i)
            if (isKindOf(ns::objectAt(subviews, i), lookUpClass("UITabBarButtonLabel"))) label = ns::objectAt(subviews, i);
        CGPoint c = send<CGPoint>(button, "center"_sel);
        buttons.push_back({{"centre", {c.x, c.y}}, {"labelHidden", send<bool>(label, "isHidden"_sel)}});
    }
    return buttons;
}

TEST_F(SystemWide, WithoutTabLabelsAPhoneCentresItsTabButtonsAndAnIPadKeepsThem) {
    Settings hide{{"kARDHideTabLabels", boolean(true)}};
    Settings shown{{"kARDHideTabLabels", boolean(false)}};
    json phone = runIn("MobilePhone", hide, tabButtons);
    json phoneStock = runIn("MobilePhone", shown, tabButtons);
    auto onIPad = [] { device::state().profile = "ipad"; };
    json pad = runIn("MobilePhone", hide, tabButtons, onIPad);
    json padStock = runIn("MobilePhone", shown, tabButtons, onIPad);
    ASSERT_FALSE(phone.empty());
    ASSERT_EQ(phone.size(), phoneStock.size());
    for (size_t i = 0; i < phone.size(); ++i) {
        EXPECT_EQ(phone[i]["labelHidden"], true) << i;
        EXPECT_EQ(phoneStock[i]["labelHidden"], false) << i;
        EXPECT_EQ(phone[i]["centre"][0], phoneStock[i]["centre"][0]) << i;
        EXPECT_EQ(phone[i]["centre"][1], 30.0) << i;
        EXPECT_NE(phoneStock[i]["centre"][1], 30.0) << i;
    }
    ASSERT_EQ(pad.size(), padStock.size());
    for (size_t i = 0; i < pad.size(); ++i) {
        EXPECT_EQ(pad[i]["labelHidden"], true) << i;
        EXPECT_EQ(pad[i]["centre"], padStock[i]["centre"]) << i;
    }
}

// The Settings app's list, scrolled a little, with the separators between
// its rows and the indicator of its length, and an action sheet's
// separator: which of them show.
json listAndSheet() {
    id table = nullptr;
    for (id candidate : liveInstances(lookUpClass("UITableView")))
        if (send<id>(candidate, "window"_sel)) table = candidate;
    id window = send<id>(table, "window"_sel);
    send(table, "setContentSize:"_sel, CGSizeMake(300, 5000));
    send(table, "setContentOffset:"_sel, CGPointMake(0, 40));
    ui::layoutWindows();
    id separator = autorelease(send<id>(send<id>(lookUpClass("_UIInterfaceActionVibrantSeparatorView"), "alloc"_sel), "initWithFrame:"_sel,
                                        CGRectMake(0, 400, 300, 0.5)));
    send(window, "addSubview:"_sel, separator);
    ui::layoutWindows();
    json indicators = json::array(), cellSeparators = json::array();
    for (id view : liveInstances(lookUpClass("_UIScrollViewScrollIndicator")))
        if (send<id>(view, "window"_sel)) indicators.push_back(send<bool>(view, "isHidden"_sel));
    for (id view : liveInstances(lookUpClass("_UITableViewCellSeparatorView")))
        if (send<id>(view, "window"_sel)) cellSeparators.push_back(send<bool>(view, "isHidden"_sel));
    return json{{"indicators", indicators}, {"cellSeparators", cellSeparators}, {"sheetSeparator", send<bool>(separator, "isHidden"_sel)}};
}

bool all(const json& flags, bool value) {
    for (const json& f : flags)
        if (f != value) return false;
    return !flags.empty();
}

// Separators follow their setting and indicators theirs, each alone.
TEST_F(SystemWide, IndicatorsAndSeparatorsEachFollowTheirOwnSetting) {
    json stock = runIn("Preferences", kStock, listAndSheet);
    json bars = runIn("Preferences", {{"kARDHideScrollbars", boolean(true)}}, listAndSheet);
    json lines = runIn("Preferences", {{"kARDHideSeparators", boolean(true)}}, listAndSheet);
    EXPECT_TRUE(all(stock["indicators"], false));
    EXPECT_TRUE(all(stock["cellSeparators"], false));
    EXPECT_EQ(stock["sheetSeparator"], false);
    EXPECT_TRUE(all(bars["indicators"], true));
    EXPECT_TRUE(all(bars["cellSeparators"], false));
    EXPECT_EQ(bars["sheetSeparator"], false);
    EXPECT_TRUE(all(lines["indicators"], false));
    EXPECT_TRUE(all(lines["cellSeparators"], true));
    EXPECT_EQ(lines["sheetSeparator"], true);
}

}  // namespace
}  // namespace system_tests
