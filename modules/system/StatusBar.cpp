// The status bar: the carrier name replaced by the user's own text, single
// indicators kept away by skipping their updates, the cellular and Wi-Fi
// signal views hidden as they join a window, and no breadcrumb back to the
// previous app.
#include "Loader.h"

namespace {

using namespace ns;

// ARDLoadST hands this object to the loader before any hook goes in. The replacements consult it
// when they are called, not when they are installed, so a hook is in place even while its own
// option is off.
ARD_SETTINGS(ARD_KEYS_ST) settings;

// A hidden indicator takes none of its updates, so it never shows; it hands
// back no animation.
id applyUnlessHidden(bool hidden, const Orig<id(id, id)>& orig, id self, SEL cmd, id update, id displayItem) {
    // The choice is made before the platform's method runs: with `hidden` true, `orig` is not
    // called at all, so nothing of this update reaches the item and the caller gets a null
    // animation. With `hidden` false the arguments and the result pass through unchanged.
    return hidden ? nullptr : orig(self, cmd, update, displayItem);
}

// ---- the carrier ------------------------------------------------------------------------

// After each update, so the text wins over whatever name the platform just wrote.
Orig<id(id, id)> cellularApplyOrig;
id cellularApply(id self, SEL cmd, id update, id displayItem) {
    id animation = cellularApplyOrig(self, cmd, update, displayItem);
    // With the option off the platform's name stays as just written, and its animation goes back
    // untouched, as it does on the other path.
    if (!settings.customCarrier) return animation;
    id serviceName = ivar(self, "_serviceNameView");
    send(serviceName, "setText:"_sel, settings.carrierText.get());
    // The user's text can be longer than the name the platform laid out for, so the label may
    // shrink its font to fit the width instead of cutting the text off.
    send(serviceName, "setAdjustsFontSizeToFitWidth:"_sel, true);
    return animation;
}

// ---- indicators ----------------------------------------------------------------------------

Orig<id(id, id)> airplaneApplyOrig;
id airplaneApply(id self, SEL cmd, id update, id displayItem) { return airplaneApplyOrig(self, cmd, update, displayItem); }

// Each `Orig` variable is paired with one replacement and passed to `hook` beside it in ARDLoadST.
// The two must stay matched there, since the replacement reaches the platform's method through
// this variable.
Orig<id(id, id)> alarmApplyOrig;
id alarmApply(id self, SEL cmd, id update, id displayItem) {
    return applyUnlessHidden(settings.hideAlarm, alarmApplyOrig, self, cmd, update, displayItem);
}

Orig<id(id, id)> bluetoothApplyOrig;
id bluetoothApply(id self, SEL cmd, id update, id displayItem) {
    return applyUnlessHidden(settings.hideBluetooth, bluetoothApplyOrig, self, cmd, update, displayItem);
}

// ---- breadcrumbs -----------------------------------------------------------------------------

Orig<bool(id, id, id)> shouldAddBreadcrumbOrig;
bool shouldAddBreadcrumb(id self, SEL cmd, id entity, id sceneHandle, id transitionContext) {
    // Answering false ends the matter without asking the platform. With the option off, its own
    // decision stands, based on the same three arguments.
    return settings.hideBreadcrumbs ? false : shouldAddBreadcrumbOrig(self, cmd, entity, sceneHandle, transitionContext);
}

Orig<id(id, id)> carPlayApplyOrig;
id carPlayApply(id self, SEL cmd, id update, id displayItem) {
    return applyUnlessHidden(settings.hideCarPlay, carPlayApplyOrig, self, cmd, update, displayItem);
}

Orig<id(id, id)> quietModeApplyOrig;
// The item class speaks of quiet mode while the setting is `hideDND`; this pair is where the two
// names meet.
id quietModeApply(id self, SEL cmd, id update, id displayItem) {
    return applyUnlessHidden(settings.hideDND, quietModeApplyOrig, self, cmd, update, displayItem);
}

Orig<id(id, id)> locationApplyOrig;
id locationApply(id self, SEL cmd, id update, id displayItem) {
    return applyUnlessHidden(settings.hideLocation, locationApplyOrig, self, cmd, update, displayItem);
}

Orig<id(id, id)> rotationLockApplyOrig;
id rotationLockApply(id self, SEL cmd, id update, id displayItem) {
    return applyUnlessHidden(settings.hideRotationLock, rotationLockApplyOrig, self, cmd, update, displayItem);
}

// ---- signal views ------------------------------------------------------------------------------

Orig<void()> cellularSignalDidMoveToWindowOrig;
// A signal view has no update to skip here, so it is hidden directly. The platform's method runs
// first, so that whatever it does to the view comes before the hiding. Nothing here sets the view
// visible again.
void cellularSignalDidMoveToWindow(id self, SEL cmd) {
    cellularSignalDidMoveToWindowOrig(self, cmd);
    if (settings.hideSignal) send(self, "setHidden:"_sel, true);
}

Orig<id(id, id)> vpnApplyOrig;
id vpnApply(id self, SEL cmd, id update, id displayItem) {
    return applyUnlessHidden(settings.hideVPN, vpnApplyOrig, self, cmd, update, displayItem);
}

Orig<void()> wifiSignalDidMoveToWindowOrig;
// Works as the cellular signal view does, under its own option, so one can be hidden while the
// other stays.
void wifiSignalDidMoveToWindow(id self, SEL cmd) {
    wifiSignalDidMoveToWindowOrig(self, cmd);
    if (settings.hideWifi) send(self, "setHidden:"_sel, true);
}

}  // namespace

ARD_EXPORT void ARDLoadST() {
    core::Loader loader(settings);
    // Leaving here installs no hook, so every status bar class keeps the platform's behaviour,
    // whatever the single options say.
    if (!loader.enabled()) return;
    // The cellular item's selector begins with an underscore, unlike the indicator items' below. A
    // selector must match the class's method to the letter.
    hook("_UIStatusBarCellularItem", "_applyUpdate:toDisplayItem:", cellularApply, cellularApplyOrig);
    hook("_UIStatusBarIndicatorAirplaneModeItem", "applyUpdate:toDisplayItem:", airplaneApply, airplaneApplyOrig);
    hook("_UIStatusBarIndicatorAlarmItem", "applyUpdate:toDisplayItem:", alarmApply, alarmApplyOrig);
    hook("_UIStatusBarBluetoothItem", "applyUpdate:toDisplayItem:", bluetoothApply, bluetoothApplyOrig);
    // This one is a class method, so it needs `hookClassMethod`, and `self` in the replacement is
    // the class, not an instance.
    hookClassMethod("SBDeviceApplicationSceneStatusBarBreadcrumbProvider",
                    "_shouldAddBreadcrumbToActivatingSceneEntity:sceneHandle:withTransitionContext:", shouldAddBreadcrumb,
                    shouldAddBreadcrumbOrig);
    hook("_UIStatusBarIndicatorCarPlayItem", "applyUpdate:toDisplayItem:", carPlayApply, carPlayApplyOrig);
    hook("_UIStatusBarIndicatorQuietModeItem", "applyUpdate:toDisplayItem:", quietModeApply, quietModeApplyOrig);
    hook("_UIStatusBarIndicatorLocationItem", "applyUpdate:toDisplayItem:", locationApply, locationApplyOrig);
    hook("_UIStatusBarIndicatorRotationLockItem", "applyUpdate:toDisplayItem:", rotationLockApply, rotationLockApplyOrig);
    hook("_UIStatusBarCellularSignalView", "didMoveToWindow", cellularSignalDidMoveToWindow, cellularSignalDidMoveToWindowOrig);
    hook("_UIStatusBarIndicatorVPNItem", "applyUpdate:toDisplayItem:", vpnApply, vpnApplyOrig);
    hook("_UIStatusBarWifiSignalView", "didMoveToWindow", wifiSignalDidMoveToWindow, wifiSignalDidMoveToWindowOrig);
}
