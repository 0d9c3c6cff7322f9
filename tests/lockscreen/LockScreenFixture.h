// Booting the home screen, which comes up locked, with the tweak injected and
// chosen settings, in a child process of its own, and looking at what the
// lock screen then shows: its views, texts, colours and frames, all reached
// by message, and the views the tweak exports by name.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Device.h"
#include "Foundation.h"
#include "RunLoop.h"
#include "TestDevice.h"
#include "UIKit.h"
#include "lockscreen/LockScreen.h"

namespace lockscreen_tests {

using json = nlohmann::json;
using namespace rt;
using testing_device::TestDevice;

using Settings = std::vector<std::pair<std::string, TestDevice::Value>>;

class LockScreenTest : public ::testing::Test {
protected:
    // The master switch is on unless the settings say otherwise; beforeBoot
    // sets device facts (clock, battery, weather) the boot should find.
    json withTweak(Settings settings, const std::function<json()>& look,
                   const std::function<void()>& beforeBoot = {}) const {
        bool switchGiven = false;
        for (auto& [key, value] : settings) switchGiven |= key == "kARDEnabled";
        if (!switchGiven) settings.emplace_back("kARDEnabled", testing_device::boolean(true));
        device.writeSettings(settings);
        return json::parse(device.inChild([&] {
            if (beforeBoot) beforeBoot();
            sim::bootProcess(testing_device::springBoard());
            AutoreleasePool pool;
            ns::runLoopOnce();
            return look().dump();
        }));
    }

    // The same settings with the master switch off: the platform's own lock screen.
    json stock(Settings settings, const std::function<json()>& look, const std::function<void()>& beforeBoot = {}) const {
        settings.emplace_back("kARDEnabled", testing_device::boolean(false));
        return withTweak(std::move(settings), look, beforeBoot);
    }

    TestDevice device;
};

// ---- reaching the lock screen by message ----------------------------------------------------------

inline id manager() { return send<id>(lookUpClass("SBLockScreenManager"), "sharedInstance"_sel); }
inline id coverSheet() { return send<id>(manager(), "coverSheetViewController"_sel); }
inline id mainPage() { return send<id>(coverSheet(), "mainPageContentViewController"_sel); }
inline id dateViewController() { return send<id>(mainPage(), "dateViewController"_sel); }
inline id dateView() { return send<id>(dateViewController(), "dateView"_sel); }
inline id combinedList() { return send<id>(mainPage(), "combinedListViewController"_sel); }
inline id proudLock() { return send<id>(coverSheet(), "proudLockViewController"_sel); }
inline id lockIcon() { return send<id>(proudLock(), "lockView"_sel); }
inline id prominentDisplay() { return send<id>(send<id>(mainPage(), "prominentDisplayViewController"_sel), "view"_sel); }
inline id teachableMoments() { return send<id>(coverSheet(), "teachableMomentsContainerView"_sel); }
inline id lockWindow() { return send<id>(manager(), "window"_sel); }

// What the tweak exports under a name: the object its data symbol holds.
inline id exported(const char* name) {
    auto* slot = static_cast<id*>(dlsym(RTLD_DEFAULT, name));
    return slot ? *slot : nullptr;
}

inline std::string describe(id object) { return object ? ns::text(ns::description(object)) : "nil"; }
inline std::string textOf(id label) { return ns::text(send<id>(label, "text"_sel)); }
inline bool hidden(id view) { return send<bool>(view, "isHidden"_sel); }
inline double alphaOf(id view) { return send<double>(view, "alpha"_sel); }

// A view's frame in the coordinates of another view of its tree.
inline json frameIn(id view, id in) {
    CGRect f = send<CGRect>(view, "convertRect:toView:"_sel, send<CGRect>(view, "bounds"_sel), in);
    return {f.origin.x, f.origin.y, f.size.width, f.size.height};
}

inline json centreOf(id view) {
    CGPoint c = send<CGPoint>(view, "center"_sel);
    return {c.x, c.y};
}

// Lays out every window now and runs what the run loop has due.
inline void settle() {
    ns::runLoopOnce();
    send(lockWindow(), "layoutIfNeeded"_sel);
}

// The symbol an image view shows, as its image describes itself ("battery.75"), or "".
inline std::string symbolOf(id imageView) {
    std::string d = describe(send<id>(imageView, "image"_sel));
    size_t at = d.find("system: ");
    if (at == std::string::npos) return "";
    at += 8;
    return d.substr(at, d.find(')', at) - at);
}

}  // namespace lockscreen_tests
