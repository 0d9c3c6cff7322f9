// The application object with its announcement of a new day, the general
// pasteboard and the device with its battery facts and their notifications.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Device.h"
#include "Foundation.h"
#include "Locales.h"
#include "PropertyList.h"
#include "RunLoop.h"
#include "UIKit.h"
#include "UIKitPlatform.h"
#include "UIView.h"
#include "Values.h"

namespace ui {

using namespace rt;

namespace {

// Binds plain functions to the selectors of the application, pasteboard and device classes, with
// registerServices as the entry that defines them and then starts the day watch. A midnight timer
// and a time zone notification both lead to announceSignificantTimeChange, which sets the next
// timer before it posts. Battery getters read the device state at the time of the call, while
// batteryFactsChanged compares that state with what the one UIDevice last recorded and posts the
// differences. Pasteboard text is not held in memory: reading and writing go to the file.
Class cls(const char* name) { return lookUpClass(name); }

// ---- UIApplication -----------------------------------------------------------------

Ref<UIApplication>& sharedApp() {
    static auto* app = new Ref<UIApplication>;
    return *app;
}

// The first class asked makes the one application object, so a subclass
// asked first (the home screen's) is what everyone gets.
id sharedApplication(ClassObject* self, SEL) {
    if (!sharedApp()) sharedApp() = Ref<UIApplication>::adopt(static_cast<UIApplication*>(allocInstance(self)));
    return sharedApp();
}
id applicationDelegate(UIApplication* self, SEL) { return self->delegate.get(); }
void setApplicationDelegate(UIApplication* self, SEL, id d) { self->delegate = d; }
id applicationKeyWindow(UIApplication*, SEL) { return keyWindow(); }
id applicationWindows(UIApplication*, SEL) {
    std::vector<Ref<>> items;
    for (id w : windows()) items.emplace_back(w);
    return ns::makeArray(std::move(items));
}
// Zero is UIApplicationStateActive, so the application reports itself as active at all times.
long applicationState(UIApplication*, SEL) { return 0; }

// A significant change of time, as the application announces it at each
// midnight of the device's time zone and when the zone changes, so that
// what shows the day (the Calendar's icon) shows the new one.
void announceSignificantTimeChange();

void scheduleNextMidnight() {
    // Keeps the handle of the pending timer between calls. Cancelling it first leaves one timer at
    // most, even when a zone change asks for a new one before midnight.
    static unsigned long midnight = 0;
    ns::cancelScheduled(midnight);
    double now = device::now();
    // From today's midnight, 36 hours lead to noon tomorrow, or to 13:00 after a 23-hour day and
    // 11:00 after a 25-hour one, and startOfDay takes that back to tomorrow's midnight. Adding 24
    // hours would reach only 23:00 of the same day when it has 25, and so give today's midnight
    // again.
    double tomorrow = ns::startOfDay(ns::startOfDay(now) + 36 * 3600);  // a day of 23 or 25 hours too
    midnight = ns::scheduleAfter(tomorrow - now, announceSignificantTimeChange);
}

void post(const char* name, id object);

// The timer is set again before observers hear the news, since it fires once per call and a new
// zone moves midnight. The notification's object is null while nobody has asked for
// sharedApplication; none is created here.
void announceSignificantTimeChange() {
    AutoreleasePool pool;
    scheduleNextMidnight();
    post(UIApplicationSignificantTimeChangeNotification, sharedApp().get());
}

void timeZoneDidChange(ClassObject*, SEL, id) { announceSignificantTimeChange(); }

void followTheDay() {
    scheduleNextMidnight();
    // The observer is the class, not an instance. Asking for the shared application here would
    // make a plain UIApplication before a subclass could be the first asked.
    send(send<id>(cls("NSNotificationCenter"), "defaultCenter"_sel), "addObserver:selector:name:object:"_sel,
         static_cast<id>(cls("UIApplication")), "_significantTimeChangeAfterTimeZoneChange:"_sel,
         ns::str("NSSystemTimeZoneDidChangeNotification"), static_cast<id>(nullptr));
}

// ---- UIPasteboard ------------------------------------------------------------------

// The general pasteboard outlives the process, as the device's pasteboard
// server keeps it: one file under the device root.
const char* pasteboardFile = "/var/mobile/Library/Caches/com.apple.UIKit.pboard/general";

struct UIPasteboard : Object {};

id generalPasteboard() {
    static Ref<> board = Ref<>::adopt(allocInstance(cls("UIPasteboard")));
    return board;
}
// Gives null when the file yields nothing. The length is passed explicitly, so the bytes need no
// terminator.
id pasteboardString(UIPasteboard*, SEL) {
    auto bytes = ns::readDeviceFile(pasteboardFile, device::FileKind::data);
    return bytes ? ns::makeString(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())) : nullptr;
}
// A null string deletes the file, after which hasStrings is false; another string replaces the
// whole content. Nothing changes if the device path has no host path. The error_code overloads
// keep the removal and the directory creation from throwing.
void setPasteboardString(UIPasteboard*, SEL, id string) {
    auto path = device::hostPath(pasteboardFile);
    if (!path) return;
    std::error_code ec;
    if (!string) {
        std::filesystem::remove(*path, ec);
        return;
    }
    std::filesystem::create_directories(path->parent_path(), ec);
    std::ofstream(*path, std::ios::trunc) << ns::stringValue(string);
}
// Calls the function directly with a null selector, which it does not use, so this reads the file
// too.
bool hasStrings(UIPasteboard* self, SEL) { return pasteboardString(self, nullptr) != nullptr; }

// ---- UIDevice ----------------------------------------------------------------------

struct UIDevice : Object {
    bool batteryMonitoring = false;
    long postedState = 0;
    float postedLevel = -1;
};

UIDevice* currentDeviceObject() {
    static Ref<UIDevice> device = Ref<UIDevice>::adopt(static_cast<UIDevice*>(allocInstance(cls("UIDevice"))));
    return device;
}

// Matches the two strings exactly; whatever else the state holds counts as unplugged.
long stateNow() {
    const std::string& s = device::state().batteryState;
    if (s == "Charging") return UIDeviceBatteryStateCharging;
    if (s == "Fully Charged") return UIDeviceBatteryStateFull;
    return UIDeviceBatteryStateUnplugged;
}
// Turns a percentage into UIKit's fraction, so 85 becomes 0.85.
float levelNow() { return float(device::state().batteryLevel / 100.0); }

id currentDevice() { return currentDeviceObject(); }
bool isBatteryMonitoring(UIDevice* self, SEL) { return self->batteryMonitoring; }
void setBatteryMonitoring(UIDevice* self, SEL, bool on) {
    self->batteryMonitoring = on;
    // Turning monitoring on takes the present facts as the baseline, so observers hear only of
    // later changes.
    self->postedState = on ? stateNow() : 0;
    self->postedLevel = on ? levelNow() : -1;
}
// Without monitoring the device reports an unknown state and level -1.
long batteryState(UIDevice* self, SEL) { return self->batteryMonitoring ? stateNow() : UIDeviceBatteryStateUnknown; }
float batteryLevel(UIDevice* self, SEL) { return self->batteryMonitoring ? levelNow() : -1.0f; }
id deviceModel(UIDevice*, SEL) { return ns::makeString(device::screen().model); }
id systemName(UIDevice*, SEL) { return ns::makeString("iOS"); }
id systemVersion(UIDevice*, SEL) { return ns::makeString("15.4"); }
long idiom(UIDevice*, SEL) {
    return device::screen().model == "iPad" ? UIUserInterfaceIdiomPad : UIUserInterfaceIdiomPhone;
}
long orientation(UIDevice*, SEL) { return 1; }  // portrait

void post(const char* name, id object) {
    Class centers = cls("NSNotificationCenter");
    if (!centers) return;
    id center = send<id>(centers, "defaultCenter"_sel);
    send(center, "postNotificationName:object:"_sel, ns::str(name), object);
}

}  // namespace

// Does nothing unless monitoring is on. A drop from 80 to 79 percent while unplugged posts the
// level notification alone.
void batteryFactsChanged() {
    AutoreleasePool pool;
    UIDevice* d = currentDeviceObject();
    if (!d->batteryMonitoring) return;
    long state = stateNow();
    float level = levelNow();
    bool stateChanged = state != d->postedState, levelChanged = level != d->postedLevel;
    // Both values are stored before either post, so an observer that causes another call here does
    // not get the same change announced twice.
    d->postedState = state;
    d->postedLevel = level;
    if (stateChanged) post(UIDeviceBatteryStateDidChangeNotification, d);
    if (levelChanged) post(UIDeviceBatteryLevelDidChangeNotification, d);
}

void registerServices() {
    ClassDef<UIApplication>("UIApplication", "UIResponder")
        .classMethod<sharedApplication>("sharedApplication")
        .method<applicationDelegate>("delegate")
        .method<setApplicationDelegate>("setDelegate:")
        .method<applicationKeyWindow>("keyWindow")
        .method<applicationWindows>("windows")
        .method<applicationState>("applicationState")
        .classMethod<timeZoneDidChange>("_significantTimeChangeAfterTimeZoneChange:");

    ClassDef<UIPasteboard>("UIPasteboard", "NSObject")
        .classMethod<generalPasteboard>("generalPasteboard")
        .method<pasteboardString>("string")
        .method<setPasteboardString>("setString:")
        .method<hasStrings>("hasStrings");

    ClassDef<UIDevice>("UIDevice", "NSObject")
        .classMethod<currentDevice>("currentDevice")
        .method<isBatteryMonitoring>("isBatteryMonitoringEnabled")
        .method<setBatteryMonitoring>("setBatteryMonitoringEnabled:")
        .method<batteryState>("batteryState")
        .method<batteryLevel>("batteryLevel")
        .method<deviceModel>("model")
        .method<deviceModel>("localizedModel")
        .method<deviceModel>("name")
        .method<systemName>("systemName")
        .method<systemVersion>("systemVersion")
        .method<idiom>("userInterfaceIdiom")
        .method<orientation>("orientation");

    // Must follow the definitions above: it looks up UIApplication and names the selector just
    // bound to it.
    followTheDay();
}

}  // namespace ui
