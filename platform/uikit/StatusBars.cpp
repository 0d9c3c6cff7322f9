// The status bars of a process and the facts they show (see UIKitPlatform.h).
//
// Every status bar begins with the device's facts and hears every change of
// one made in the process. An app shows its status bar the way the device
// does: once the app's first window is made key and visible, the
// application puts a UIStatusBar_Modern in a UIStatusBarWindow of its own,
// along the top of the screen above the app's windows, dark over the app's
// light screens unless the controller in front prefers light content. The
// home screen shows its own status bars and gets none of these.
#include "Device.h"
#include "Foundation.h"
#include "UIKit.h"
#include "UIKitPlatform.h"
#include "UIView.h"
#include "UIViewController.h"
#include "Values.h"

namespace ui {

using namespace rt;

namespace {

constexpr double kStatusBarWindowLevel = 1000;
constexpr long kLightContent = 1;  // UIStatusBarStyleLightContent

Class cls(const char* name) { return lookUpClass(name); }

void setEntry(id dictionary, const std::string& key, id value) {
    send(dictionary, "setObject:forKey:"_sel, value, static_cast<id>(ns::makeString(key)));
}

bool isHomeScreen() { return device::process().name == "SpringBoard"; }

Ref<UIWindow>& statusBarWindow() {
    static auto* kept = new Ref<UIWindow>;
    return *kept;
}

// The height of the status bar on this device.
double statusBarHeight() {
    device::Screen s = device::screen();
    if (s.model == "iPad") return 24;
    return s.height <= 568 ? 20 : 47;
}

id foregroundFor(long style) { return static_cast<id>(style == kLightContent ? makeWhite(1) : makeWhite(0)); }

}  // namespace

id statusBarData() {
    const device::StatusBarFacts& facts = device::state().statusBar;
    id data = ns::makeMutableDictionary();
    setEntry(data, "serviceName", ns::makeString(facts.serviceName));
    for (const auto& [name, on] : facts.indicators) setEntry(data, name, ns::makeBool(on));
    return data;
}

bool setStatusBarFact(const std::string& key, id value) {
    AutoreleasePool pool;
    device::StatusBarFacts& facts = device::state().statusBar;
    if (key == "serviceName" && ns::isString(value)) {
        facts.serviceName = ns::stringValue(value);
    } else if (auto indicator = facts.indicators.find(key); indicator != facts.indicators.end() && ns::isNumber(value)) {
        indicator->second = send<bool>(value, "boolValue"_sel);
    } else {
        return false;
    }
    device::saveState();
    id data = statusBarData();
    for (id bar : liveInstances(cls("_UIStatusBar"))) send(bar, "setData:"_sel, data);
    send(send<id>(cls("NSNotificationCenter"), "defaultCenter"_sel), "postNotificationName:object:"_sel,
         static_cast<id>(ns::makeString(kStatusBarFactsDidChangeNotification)), static_cast<id>(nullptr));
    return true;
}

void showApplicationStatusBar(UIWindow* appWindow) {
    if (isHomeScreen() || statusBarWindow() || appWindow == statusBarWindow().get()) return;
    AutoreleasePool pool;
    CGRect frame = CGRectMake(0, 0, appWindow->bounds().size.width, statusBarHeight());
    id window = autorelease(send<id>(send<id>(cls("UIStatusBarWindow"), "alloc"_sel), "initWithFrame:"_sel, frame));
    statusBarWindow() = static_cast<UIWindow*>(window);
    send(window, "setWindowLevel:"_sel, kStatusBarWindowLevel);
    id modern = autorelease(send<id>(send<id>(cls("UIStatusBar_Modern"), "alloc"_sel), "initWithFrame:"_sel, frame));
    UIViewController* front = appWindow->rootViewController;
    long style = front ? send<long>(front, "preferredStatusBarStyle"_sel) : 0;
    send(send<id>(modern, "statusBar"_sel), "setForegroundColor:"_sel, foregroundFor(style));
    send(window, "addSubview:"_sel, modern);
    send(window, "setHidden:"_sel, false);
    send(window, "layoutIfNeeded"_sel);
}

id applicationStatusBar() {
    UIWindow* window = statusBarWindow();
    return window && !window->subviews.empty() ? static_cast<id>(window->subviews.front().get()) : nullptr;
}

void registerStatusBars() { ClassDef<UIWindow>("UIStatusBarWindow", "UIWindow"); }

}  // namespace ui
