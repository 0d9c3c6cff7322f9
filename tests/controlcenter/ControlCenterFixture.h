// Booting the home screen with the tweak and chosen settings, opening Control
// Center or looking at the status bar, and reading what they show, by message.
#pragma once

#include <dlfcn.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "CALayer.h"
#include "Device.h"
#include "UIKitPlatform.h"
#include "controlcenter/ControlCenter.h"
#include "controlcenter/StatusBar.h"
#include "modules/HomeModuleFixture.h"

namespace controlcenter_tests {

using home_modules::HomeModules;
using home_modules::json;
using home_modules::Settings;
using testing_device::boolean;
using testing_device::text;
using namespace rt;

inline std::string classNameOf(id object) { return object ? rt::className(classOf(object)) : ""; }

inline json frameJSON(CGRect f) { return {f.origin.x, f.origin.y, f.size.width, f.size.height}; }
inline json pointJSON(CGPoint p) { return {p.x, p.y}; }

inline CGRect boundsOf(id view) { return send<CGRect>(view, "bounds"_sel); }
inline id superviewOf(id view) { return send<id>(view, "superview"_sel); }
inline bool hidden(id view) { return send<bool>(view, "isHidden"_sel); }

// Whether a view is kept off screen inside an ancestor: it or anything
// between it and the ancestor is hidden.
inline bool hiddenWithin(id view, id ancestor) {
    for (id v = view; v && v != ancestor; v = send<id>(v, "superview"_sel))
        if (hidden(v)) return true;
    return false;
}
inline id subviewsOf(id view) { return send<id>(view, "subviews"_sel); }

// Every view under root (root included), depth first.
inline void eachView(id root, const std::function<void(id)>& visit) {
    if (!root) return;
    visit(root);
    id subs = subviewsOf(root);
    for (unsigned long i = 0; i < ns::count(subs); ++i) eachView(ns::objectAt(subs, i), visit);
}

inline std::vector<id> viewsOfClass(id root, const char* cls) {
    std::vector<id> found;
    eachView(root, [&](id v) {
        if (classNameOf(v) == cls) found.push_back(v);
    });
    return found;
}

// ---- Control Center --------------------------------------------------------------------------

inline id overlayView() { return send<id>(controlcenter::overlayViewController(), "view"_sel); }

// What a module's content container holds first: its platter, button view, media view or slider.
inline id moduleContainer(const char* identifier) {
    id collection = send<id>(controlcenter::overlayViewController(), "moduleCollectionView"_sel);
    return send<id>(collection, "containerViewForModuleIdentifier:"_sel, ns::str(identifier));
}
inline id contentContainer(const char* identifier) {
    return send<id>(moduleContainer(identifier), "contentContainerView"_sel);
}
inline id moduleContent(const char* identifier) { return ns::objectAt(subviewsOf(contentContainer(identifier)), 0); }

// The corner radius of a view's mask as its path draws it (the path's first
// point lies that far from the leading edge), or -1 without a mask; and
// whether the path covers exactly the view's bounds.
struct MaskShape {
    double radius = -1;
    bool coversBounds = false;
};

inline MaskShape maskShape(id view) {
    id mask = send<id>(send<id>(view, "layer"_sel), "mask"_sel);
    if (!mask) return {};
    const ui::PathData* path = ui::asPathData(send<CGPathRef>(mask, "path"_sel));
    CGRect b = boundsOf(view);
    if (!path || path->elements.empty()) return {0, false};
    return {path->elements.front().points[0].x - b.origin.x, path->bounds() == b};
}

// The exported data symbols of the tweak library.
inline id exportedObject(const char* name) {
    auto* slot = static_cast<id*>(dlsym(RTLD_DEFAULT, name));
    return slot ? *slot : reinterpret_cast<id>(-1);
}

// Sets the device clock the next boot starts at.
inline void fixClock(const testing_device::TestDevice& device, double secondsSince1970) {
    device.inChild([&] {
        device::state().fixedTime = secondsSince1970;
        device::saveState();
        return std::string();
    });
}

// ---- the status bar ------------------------------------------------------------------------------

// Writes the device's status-bar facts before the home screen starts: the
// Booleans given are on (the rest as a new device has them), the carrier is the one named.
inline void writeFacts(const testing_device::TestDevice& device, const std::vector<std::string>& on,
                       const std::string& carrier = "Tidewater Mobile") {
    device.inChild([&] {
        device::StatusBarFacts& facts = device::state().statusBar;
        facts = {};  // Wi-Fi on, every indicator off
        facts.serviceName = carrier;
        for (const std::string& key : on) facts.indicators.at(key) = true;
        device::saveState();
        return std::string();
    });
}

// The _UIStatusBar inside a UIStatusBar_Modern or a CCUIStatusBar.
inline id innerBar(id outer) { return send<id>(outer, "statusBar"_sel); }

// Whether the indicator that shows a fact is on screen in a status bar,
// found by what it draws as the device's indicators are told apart:
// "shown", "hidden", or "missing" when the bar has no such indicator.
inline std::string indicatorState(id bar, const std::string& fact) {
    static const std::vector<std::pair<std::string, std::string>> symbols{
        {"airplaneMode", "system: airplane"}, {"alarm", "system: alarm.fill"},       {"carPlay", "system: car.fill"},
        {"quietMode", "system: moon.fill"},   {"location", "system: location.fill"}, {"rotationLock", "system: lock.rotation"}};
    std::string state = "missing";
    eachView(bar, [&](id v) {
        std::string cls = classNameOf(v);
        bool match = false;
        if (fact == "bluetooth") match = cls == "_UIStatusBarBluetoothView";
        else if (fact == "vpn") match = cls == "_UIStatusBarStringView" && ns::text(send<id>(v, "text"_sel)) == "VPN";
        else if (cls == "_UIStatusBarImageView")
            for (auto& [key, symbol] : symbols)
                if (key == fact && ns::text(ns::description(send<id>(v, "image"_sel))).find(symbol) != std::string::npos)
                    match = true;
        if (match) state = hiddenWithin(v, bar) ? "hidden" : "shown";
    });
    return state;
}

// The view an item of a status bar keeps in an instance variable: the
// carrier label of the cellular item, the time label of the time item.
inline id itemView(id bar, const char* itemClass, const char* name) {
    for (id item : liveInstances(lookUpClass(itemClass))) {
        id view = ns::ivar(item, name);
        if (send<bool>(view, "isDescendantOfView:"_sel, bar)) return view;
    }
    return nullptr;
}
inline id serviceNameView(id bar) { return itemView(bar, "_UIStatusBarCellularItem", "_serviceNameView"); }
inline id timeView(id bar) { return itemView(bar, "_UIStatusBarTimeItem", "_timeView"); }

class ControlCenterTest : public HomeModules {
protected:
    // Control Center opened and laid out over the home screen.
    json withControlCenter(Settings settings, const std::function<json()>& look) const {
        return withTweak(std::move(settings), [&] {
            EXPECT_TRUE(controlcenter::presentControlCenter());
            return look();
        });
    }
};

}  // namespace controlcenter_tests
