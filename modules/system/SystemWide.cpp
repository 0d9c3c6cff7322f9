// System-wide behaviour: the developer-build expiry alert can be silenced
// and the SIM-lock alert kept from coming back after unlock; the device can
// lock when it is laid face down; scroll indicators, list and action-sheet
// separators and tab-bar labels can be hidden, the tab-bar buttons then
// standing with their icons centred (on a phone; an iPad keeps its layout).
#include "Loader.h"
#include "UIKit.h"

namespace {

using namespace ns;

ARD_SETTINGS(ARD_KEYS_SW) settings;

constexpr long kPocketStateFaceDown = 3;
constexpr double kCentredButtonY = 30.0;

Class applicationClass() {
    static Class cls = lookUpClass("SpringBoard");
    return cls;
}

Orig<void(bool, bool)> showExpirationAlertOrig;
void showDeveloperBuildExpirationAlert(id self, SEL cmd, bool fromLockscreen, bool toLauncher) {
    if (!settings.disableBetaAlerts) showExpirationAlertOrig(self, cmd, fromLockscreen, toLauncher);
}

Orig<bool()> reappearsAfterUnlockOrig;
bool reappearsAfterUnlock(id self, SEL cmd) { return settings.disableSIMAlerts ? false : reappearsAfterUnlockOrig(self, cmd); }

// Face down: as if the lock button had been pressed. The old state does not matter.
Orig<void(id, long, long)> pocketStateDidChangeOrig;
void pocketStateDidChange(id self, SEL cmd, id monitor, long from, long to) {
    pocketStateDidChangeOrig(self, cmd, monitor, from, to);
    if (to != kPocketStateFaceDown || !settings.faceDownLock) return;
    send(send<id>(applicationClass(), "sharedApplication"_sel), "_simulateLockButtonPress"_sel);
}

Orig<void()> indicatorDidMoveToWindowOrig;
void indicatorDidMoveToWindow(id self, SEL cmd) {
    indicatorDidMoveToWindowOrig(self, cmd);
    if (settings.hideScrollbars) send(self, "setHidden:"_sel, true);
}

Orig<void()> actionSeparatorLayoutSubviewsOrig;
void actionSeparatorLayoutSubviews(id self, SEL cmd) {
    actionSeparatorLayoutSubviewsOrig(self, cmd);
    if (settings.hideSeparators) send(self, "setHidden:"_sel, true);
}

Orig<void()> cellSeparatorLayoutSubviewsOrig;
void cellSeparatorLayoutSubviews(id self, SEL cmd) {
    cellSeparatorLayoutSubviewsOrig(self, cmd);
    if (settings.hideSeparators) send(self, "setHidden:"_sel, true);
}

Orig<void()> tabLabelDidMoveToWindowOrig;
void tabLabelDidMoveToWindow(id self, SEL cmd) {
    tabLabelDidMoveToWindowOrig(self, cmd);
    if (settings.hideTabLabels) send(self, "setHidden:"_sel, true);
}

// Without its label the button's icon stands centred: the button keeps its
// horizontal centre and takes a vertical centre of 30 points.
Orig<void()> tabButtonLayoutSubviewsOrig;
void tabButtonLayoutSubviews(id self, SEL cmd) {
    tabButtonLayoutSubviewsOrig(self, cmd);
    if (!settings.hideTabLabels) return;
    if (text(send<id>(lookUpClass("LUMDevice"), "deviceType"_sel)) == "iPad") return;
    CGPoint centre = send<CGPoint>(self, "center"_sel);
    send(self, "setCenter:"_sel, CGPointMake(centre.x, kCentredButtonY));
}

}  // namespace

ARD_EXPORT void ARDLoadSW() {
    core::Loader loader(settings);
    if (!loader.enabled()) return;
    hook("SBDeveloperBuildExpirationTrigger", "showDeveloperBuildExpirationAlertIfNecessaryFromLockscreen:toLauncher:",
         showDeveloperBuildExpirationAlert, showExpirationAlertOrig);
    hook("SBSIMLockAlertItem", "reappearsAfterUnlock", reappearsAfterUnlock, reappearsAfterUnlockOrig);
    hook("SBIdleTimerGlobalStateMonitor", "pocketStateMonitor:pocketStateDidChangeFrom:to:", pocketStateDidChange,
         pocketStateDidChangeOrig);
    hook("_UIScrollViewScrollIndicator", "didMoveToWindow", indicatorDidMoveToWindow, indicatorDidMoveToWindowOrig);
    hook("_UIInterfaceActionVibrantSeparatorView", "layoutSubviews", actionSeparatorLayoutSubviews,
         actionSeparatorLayoutSubviewsOrig);
    hook("_UITableViewCellSeparatorView", "layoutSubviews", cellSeparatorLayoutSubviews, cellSeparatorLayoutSubviewsOrig);
    hook("UITabBarButtonLabel", "didMoveToWindow", tabLabelDidMoveToWindow, tabLabelDidMoveToWindowOrig);
    hook("UITabBarButton", "layoutSubviews", tabButtonLayoutSubviews, tabButtonLayoutSubviewsOrig);
}
