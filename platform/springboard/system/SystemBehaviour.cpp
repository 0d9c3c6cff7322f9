// The home screen's system behaviour: the application object with its lock
// button, alert items and the controller that shows them one at a time,
// the SIM-lock alert that comes back after unlock, the developer-build
// expiry trigger asked on the way from the lock screen to the home screen,
// and the idle-timer monitor that hears the pocket-state sensor.
//
// Locking puts every shown or waiting alert item away; unlocking asks each
// of them reappearsAfterUnlock, by message, and shows again those that say so.

#include "Device.h"
#include "Foundation.h"
#include "SystemParts.h"
#include "SystemSurfaces.h"
#include "UIKit.h"
#include "UIKitPlatform.h"
#include "lockscreen/LockScreen.h"

namespace sys {

using namespace rt;

namespace {

constexpr double kExpiryReminderInterval = 24 * 60 * 60;  // the expiry alert shows at most once a day
constexpr double kAlertWindowLevel = 2000;

struct SBAlertItem : Object {
    Ref<> title;
    Ref<> message;
};

struct SBAlertItemsController : Object {
    std::vector<Ref<>> items;      // the shown one first, then those waiting
    std::vector<Ref<>> putAway;    // put away by the lock, until the next unlock
    Ref<ui::UIWindow> window;      // the alert window, shown while an item is
    bool showing = false;
};

struct SBDeveloperBuildExpirationTrigger : Object {
    double lastShown = -1;
};

struct SBIdleTimerGlobalStateMonitor : Object {
    long pocketState = 0;
};

struct CMPocketStateManager : Object {
    long state = 0;
};

struct DeviceLock {
    bool locked = false;
    unsigned long presses = 0;
};

DeviceLock& deviceLock() {
    static DeviceLock lock;
    return lock;
}

template <class T>
id sharedObject(const char* cls) {
    static Ref<> shared;
    if (!shared) shared = fresh(cls);
    return shared;
}

id alertItemsController() { return sharedObject<SBAlertItemsController>("SBAlertItemsController"); }
id expirationTrigger() { return sharedObject<SBDeveloperBuildExpirationTrigger>("SBDeveloperBuildExpirationTrigger"); }
id stateMonitor() { return sharedObject<SBIdleTimerGlobalStateMonitor>("SBIdleTimerGlobalStateMonitor"); }
id pocketSensor() { return sharedObject<CMPocketStateManager>("CMPocketStateManager"); }

// ---- alert items -----------------------------------------------------------------------------

id initAlertItem(SBAlertItem* self, SEL, id title, id message) {
    if (!sendSuper<id>(lookUpClass("SBAlertItem"), self, "init"_sel)) return nullptr;
    self->title = autorelease(send<id>(title, "copy"_sel));
    self->message = autorelease(send<id>(message, "copy"_sel));
    return self;
}
id alertItemTitle(SBAlertItem* self, SEL) { return self->title; }
id alertItemMessage(SBAlertItem* self, SEL) { return self->message; }
bool noReappearance(SBAlertItem*, SEL) { return false; }
bool reappears(SBAlertItem*, SEL) { return true; }

// What the item shows: its title and message with an "OK" that puts it away.
id alertItemController(SBAlertItem* self, SEL) {
    id alert = send<id>(lookUpClass("UIAlertController"), "alertControllerWithTitle:message:preferredStyle:"_sel,
                        send<id>(self, "title"_sel), send<id>(self, "message"_sel), long(UIAlertControllerStyleAlert));
    Ref<> item(self);
    id ok = send<id>(lookUpClass("UIAlertAction"), "actionWithTitle:style:handler:"_sel, ns::str("OK"),
                     long(UIAlertActionStyleDefault), static_cast<BlockObject*>(makeBlock<void(id)>([item](id) {
                         send(alertItemsController(), "deactivateAlertItem:"_sel, item.get());
                     })));
    send(alert, "addAction:"_sel, ok);
    return alert;
}

id initSIMLockItem(SBAlertItem* self, SEL) {
    return send<id>(self, "initWithTitle:message:"_sel, ns::str("SIM Locked"),
                    ns::str("Unlock the SIM card with its PIN in Settings to use cellular data and calls."));
}

id initExpirationItem(SBAlertItem* self, SEL) {
    return send<id>(self, "initWithTitle:message:"_sel, ns::str("iOS Beta Expiring"),
                    ns::str("This beta version of iOS will expire in 3 days. Install the latest version to keep using your device."));
}

// ---- the alert items controller ------------------------------------------------------------------

ui::UIWindow* alertWindow(SBAlertItemsController* self) {
    if (!self->window) {
        self->window = static_cast<ui::UIWindow*>(fresh("UIWindow"));
        send(self->window.get(), "setWindowLevel:"_sel, kAlertWindowLevel);
        send(self->window.get(), "setRootViewController:"_sel, fresh("UIViewController"));
        // What lies below dims while an alert shows.
        send(send<id>(send<id>(self->window.get(), "rootViewController"_sel), "view"_sel), "setBackgroundColor:"_sel,
             whiteColour(0, 0.4));
    }
    return self->window;
}

void showFirst(SBAlertItemsController* self) {
    if (self->showing || self->items.empty()) return;
    ui::UIWindow* window = alertWindow(self);
    send(window, "makeKeyAndVisible"_sel);
    self->showing = true;
    send(send<id>(window, "rootViewController"_sel), "presentViewController:animated:completion:"_sel,
         send<id>(self->items.front().get(), "alertController"_sel), true, static_cast<BlockObject*>(nullptr));
}

void hideShown(SBAlertItemsController* self) {
    if (!self->showing) return;
    self->showing = false;
    id root = send<id>(self->window.get(), "rootViewController"_sel);
    send(root, "dismissViewControllerAnimated:completion:"_sel, true, static_cast<BlockObject*>(nullptr));
    send(self->window.get(), "setHidden:"_sel, true);
}

void activateAlertItem(SBAlertItemsController* self, SEL, id item) {
    if (!isKindOf(item, lookUpClass("SBAlertItem"))) return;
    self->items.emplace_back(item);
    showFirst(self);
}

void deactivateAlertItem(SBAlertItemsController* self, SEL, id item) {
    Ref<> keep(item);
    bool wasShown = !self->items.empty() && self->items.front().get() == item;
    std::erase_if(self->items, [item](const Ref<>& i) { return i.get() == item; });
    if (wasShown) hideShown(self);
    showFirst(self);
}

void deactivateForLock(SBAlertItemsController* self, SEL) {
    hideShown(self);
    for (auto& item : self->items) self->putAway.push_back(item);
    self->items.clear();
}

void reactivateAfterUnlock(SBAlertItemsController* self, SEL) {
    std::vector<Ref<>> away = std::move(self->putAway);
    self->putAway.clear();
    for (auto& item : away)
        if (send<bool>(item.get(), "reappearsAfterUnlock"_sel)) send(self, "activateAlertItem:"_sel, item.get());
}

id visibleAlertItem(SBAlertItemsController* self, SEL) {
    return self->showing && !self->items.empty() ? self->items.front().get() : nullptr;
}

id sharedAlertItemsController() { return alertItemsController(); }

// ---- the developer-build trigger ---------------------------------------------------------------------

// The simulated system is a developer build close to its expiry: on the way
// from the lock screen to the home screen it reminds the user, once a day.
void showExpirationAlertIfNecessary(SBDeveloperBuildExpirationTrigger* self, SEL, bool fromLockscreen, bool toLauncher) {
    if (!fromLockscreen || !toLauncher) return;
    double now = device::now();
    if (self->lastShown >= 0 && now - self->lastShown < kExpiryReminderInterval) return;
    self->lastShown = now;
    send(alertItemsController(), "activateAlertItem:"_sel, fresh("SBDeveloperBuildExpirationAlertItem"));
}

// ---- the idle-timer monitor and the pocket sensor -------------------------------------------------------

void pocketStateDidChange(SBIdleTimerGlobalStateMonitor* self, SEL, id, long, long to) { self->pocketState = to; }
long monitorPocketState(SBIdleTimerGlobalStateMonitor* self, SEL) { return self->pocketState; }
long sensorState(CMPocketStateManager* self, SEL) { return self->state; }

// ---- the application object ----------------------------------------------------------------------------

// The lock button locks an unlocked device and wakes the screen of a locked one.
void simulateLockButtonPress(ui::UIApplication*, SEL) {
    DeviceLock& lock = deviceLock();
    ++lock.presses;
    if (lock.locked) {
        systemsurfaces::wakeScreen(false);
        return;
    }
    lock.locked = true;
    send(alertItemsController(), "_deactivateAlertItemsForLock"_sel);
    // The lock screen comes up, whoever pressed the button (the face-down lock among them).
    if (Class screens = lookUpClass("SBLockScreenManager"))
        send(send<id>(screens, "sharedInstance"_sel), "lockUIFromSource:withOptions:"_sel, 0L, static_cast<id>(nullptr));
}
bool applicationIsLocked(ui::UIApplication*, SEL) { return deviceLock().locked; }

}  // namespace

void registerSystemBehaviour() {
    ClassDef<SBAlertItem>("SBAlertItem", "NSObject")
        .method<initAlertItem>("initWithTitle:message:")
        .method<alertItemTitle>("title")
        .method<alertItemMessage>("message")
        .method<noReappearance>("reappearsAfterUnlock")
        .method<alertItemController>("alertController");
    ClassDef<SBAlertItem>("SBSIMLockAlertItem", "SBAlertItem")
        .method<initSIMLockItem>("init")
        .method<reappears>("reappearsAfterUnlock");
    ClassDef<SBAlertItem>("SBDeveloperBuildExpirationAlertItem", "SBAlertItem").method<initExpirationItem>("init");
    ClassDef<SBAlertItemsController>("SBAlertItemsController", "NSObject")
        .classMethod<sharedAlertItemsController>("sharedInstance")
        .method<activateAlertItem>("activateAlertItem:")
        .method<deactivateAlertItem>("deactivateAlertItem:")
        .method<deactivateForLock>("_deactivateAlertItemsForLock")
        .method<reactivateAfterUnlock>("_reactivateAlertItemsAfterUnlock")
        .method<visibleAlertItem>("visibleAlertItem");
    ClassDef<SBDeveloperBuildExpirationTrigger>("SBDeveloperBuildExpirationTrigger", "NSObject")
        .method<showExpirationAlertIfNecessary>("showDeveloperBuildExpirationAlertIfNecessaryFromLockscreen:toLauncher:");
    ClassDef<SBIdleTimerGlobalStateMonitor>("SBIdleTimerGlobalStateMonitor", "NSObject")
        .method<pocketStateDidChange>("pocketStateMonitor:pocketStateDidChangeFrom:to:")
        .method<monitorPocketState>("pocketState");
    ClassDef<CMPocketStateManager>("CMPocketStateManager", "NSObject").method<sensorState>("pocketState");

    // The home screen's application object, with its lock button.
    Class application = ClassDef<ui::UIApplication>("SpringBoard", "UIApplication")
                            .method<simulateLockButtonPress>("_simulateLockButtonPress")
                            .method<applicationIsLocked>("isLocked")
                            .cls();
    // Made now, so that every sharedApplication in this process is the home screen's.
    AutoreleasePool pool;
    send<id>(application, "sharedApplication"_sel);
}

}  // namespace sys

namespace systemsurfaces {

using namespace rt;

void reportPocketState(long state) {
    AutoreleasePool pool;
    auto* sensor = static_cast<sys::CMPocketStateManager*>(sys::pocketSensor());
    long old = sensor->state;
    sensor->state = state;
    send(sys::stateMonitor(), "pocketStateMonitor:pocketStateDidChangeFrom:to:"_sel, static_cast<id>(sensor), old, state);
}

bool deviceLocked() { return sys::deviceLock().locked; }
unsigned long lockButtonPresses() { return sys::deviceLock().presses; }

void pressLockButton() {
    AutoreleasePool pool;
    send(send<id>(lookUpClass("SpringBoard"), "sharedApplication"_sel), "_simulateLockButtonPress"_sel);
}

void unlockDevice() {
    if (!sys::deviceLock().locked) return;
    AutoreleasePool pool;
    sys::deviceLock().locked = false;
    dismissCoverSheet();
    send(sys::alertItemsController(), "_reactivateAlertItemsAfterUnlock"_sel);
    send(sys::expirationTrigger(), "showDeveloperBuildExpirationAlertIfNecessaryFromLockscreen:toLauncher:"_sel, true, true);
}

void unlockAsOwner() {
    if (!lockscreen::isLocked()) return;
    lockscreen::matchFace(true);
    lockscreen::swipeUp();
    unlockDevice();
}

bool renderSystemAlert(const std::string& hostPath) {
    auto* controller = static_cast<sys::SBAlertItemsController*>(sys::alertItemsController());
    if (!controller->showing || !controller->window) return false;
    AutoreleasePool pool;
    return sys::renderHostUnder(controller->window, hostPath);
}

void simCardLocked() {
    AutoreleasePool pool;
    send(sys::alertItemsController(), "activateAlertItem:"_sel, sys::fresh("SBSIMLockAlertItem"));
}

}  // namespace systemsurfaces
