// The fixture every home-screen test starts from: a device made from the
// template, and a home screen booted on it in a child process of its own.
// `onHomeScreen` registers the classes, runs `beforeLaunch` (hooks a test
// installs, device facts it changes), launches the home screen, runs the
// work and hands back what the work returned as JSON, for the test to check.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "Device.h"
#include "Foundation.h"
#include "SpringBoard.h"
#include "TestDevice.h"
#include "UIKit.h"
#include "Values.h"

namespace springboard_tests {

using json = nlohmann::json;
using namespace rt;

class HomeScreenTest : public ::testing::Test {
protected:
    json onHomeScreen(const std::function<json()>& work, const std::function<void()>& beforeLaunch = {}) const {
        return json::parse(device.inChild([&] {
            springboard::registerSpringBoard();
            if (beforeLaunch) beforeLaunch();
            springboard::launchHomeScreen();
            AutoreleasePool pool;
            return work().dump();
        }));
    }

    // Work on the classes alone, with no home screen launched.
    json withClasses(const std::function<json()>& work) const {
        return json::parse(device.inChild([&] {
            springboard::registerSpringBoard();
            AutoreleasePool pool;
            return work().dump();
        }));
    }

    testing_device::TestDevice device;
};

// ---- reaching the home screen by message ------------------------------------------

inline id iconController() { return send<id>(lookUpClass("SBIconController"), "sharedInstance"_sel); }
inline id rootFolderView() { return send<id>(iconController(), "rootFolderView"_sel); }
inline id page(unsigned long index) { return ns::objectAt(send<id>(rootFolderView(), "iconListViews"_sel), index); }
inline id dockListView() { return send<id>(iconController(), "dockListView"_sel); }
inline id iconModel() { return send<id>(iconController(), "model"_sel); }
inline id libraryController() { return send<id>(iconController(), "libraryViewController"_sel); }

inline id iconViews(id list) { return send<id>(list, "iconViews"_sel); }

// A page scrolled into view: a page makes its icon views once it shows.
inline id shownPage(unsigned long index) {
    send<bool>(rootFolderView(), "setCurrentPageIndex:animated:"_sel, long(index), false);
    return page(index);
}

// The icon view showing an app in the dock, or on the page holding it,
// which is brought into view.
inline id iconViewFor(const std::string& bundleIdentifier) {
    id icon = send<id>(iconModel(), "applicationIconForBundleIdentifier:"_sel, ns::str(bundleIdentifier));
    if (id view = send<id>(dockListView(), "iconViewForIcon:"_sel, icon)) return view;
    id pages = send<id>(rootFolderView(), "iconListViews"_sel);
    for (unsigned long i = 0; i < ns::count(pages); ++i)
        if (send<bool>(send<id>(ns::objectAt(pages, i), "icons"_sel), "containsObject:"_sel, icon))
            return send<id>(shownPage(i), "iconViewForIcon:"_sel, icon);
    return nullptr;
}

inline std::string className(id object) { return object ? rt::className(classOf(object)) : ""; }

inline json frameJSON(CGRect f) { return {f.origin.x, f.origin.y, f.size.width, f.size.height}; }

inline json framesOf(id list) {
    json frames = json::array();
    id views = iconViews(list);
    for (unsigned long i = 0; i < ns::count(views); ++i)
        frames.push_back(frameJSON(send<CGRect>(ns::objectAt(views, i), "frame"_sel)));
    return frames;
}

inline json bundleIdentifiersOf(id list) {
    json ids = json::array();
    id icons = send<id>(list, "icons"_sel);
    for (unsigned long i = 0; i < ns::count(icons); ++i) {
        id icon = ns::objectAt(icons, i);
        id bundle = send<id>(icon, "applicationBundleID"_sel);
        ids.push_back(bundle ? ns::text(bundle) : "folder:" + ns::text(send<id>(icon, "displayName"_sel)));
    }
    return ids;
}

}  // namespace springboard_tests
