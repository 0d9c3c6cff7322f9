// Booting the home screen with the tweak injected and chosen settings, in a
// child process of its own, and looking at what the platform then shows:
// layouts, models, icon views and badges, all reached by message.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestDevice.h"
#include "UIKit.h"
#include "springboard/HomeScreenTest.h"

namespace home_modules {

using json = nlohmann::json;
using namespace rt;
using springboard_tests::dockListView;
using springboard_tests::iconController;
using springboard_tests::iconViewFor;
using springboard_tests::libraryController;
using springboard_tests::page;
using springboard_tests::rootFolderView;
using springboard_tests::shownPage;
using testing_device::TestDevice;

using Settings = std::vector<std::pair<std::string, TestDevice::Value>>;

class HomeModules : public ::testing::Test {
protected:
    // The master switch is on unless the settings say otherwise.
    json withTweak(Settings settings, const std::function<json()>& look) const {
        bool switchGiven = false;
        for (auto& [key, value] : settings) switchGiven |= key == "kARDEnabled";
        if (!switchGiven) settings.emplace_back("kARDEnabled", testing_device::boolean(true));
        device.writeSettings(settings);
        return json::parse(device.inChild([&] {
            sim::bootProcess(testing_device::springBoard());
            AutoreleasePool pool;
            return look().dump();
        }));
    }

    TestDevice device;
};

inline id configurationOf(id list) { return send<id>(send<id>(list, "layout"_sel), "layoutConfiguration"_sel); }

// Portrait columns and rows, then landscape columns and rows.
inline json countsOf(id list) {
    id c = configurationOf(list);
    return {send<unsigned long>(c, "numberOfPortraitColumns"_sel), send<unsigned long>(c, "numberOfPortraitRows"_sel),
            send<unsigned long>(c, "numberOfLandscapeColumns"_sel), send<unsigned long>(c, "numberOfLandscapeRows"_sel)};
}

inline json insetsJSON(UIEdgeInsets i) { return {i.top, i.left, i.bottom, i.right}; }

inline json insetsOf(id list) {
    id c = configurationOf(list);
    return {{"portrait", insetsJSON(send<UIEdgeInsets>(c, "portraitLayoutInsets"_sel))},
            {"landscape", insetsJSON(send<UIEdgeInsets>(c, "landscapeLayoutInsets"_sel))}};
}

// What the list's model reports: grid columns and rows, capacity and free slots.
inline json modelOf(id list) {
    id model = send<id>(list, "model"_sel);
    unsigned int grid = send<unsigned int>(model, "gridSize"_sel);
    return {{"columns", grid & 0xFFFF}, {"rows", grid >> 16},
            {"capacity", send<unsigned long>(model, "maxNumberOfIcons"_sel)},
            {"free", send<unsigned long>(model, "numberOfFreeSlots"_sel)},
            {"adjusts", send<bool>(list, "automaticallyAdjustsLayoutMetricsToFit"_sel)}};
}

inline id firstIconView(id list) { return ns::objectAt(send<id>(list, "iconViews"_sel), 0); }

}  // namespace home_modules
