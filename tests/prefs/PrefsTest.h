// Booting the Settings app on a device root of the test's own, in a child
// process, and looking at what its pages show: rows, cells, controls, the
// values they wrote. Pages are driven as a finger would drive them: rows
// tapped, switches flipped, bar buttons pressed, alert actions chosen.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "Foundation.h"
#include "TestDevice.h"
#include "UIKit.h"
#include "UIKitPlatform.h"
#include "Values.h"
#include "preferences/Preferences.h"

namespace prefs_tests {

using json = nlohmann::json;
using namespace rt;
using testing_device::TestDevice;

namespace fs = std::filesystem;

inline fs::path corpus(const std::string& relative) { return fs::path(PREFS_CORPUS) / relative; }

// A value as JSON: texts, Booleans, integers and reals keep their kind.
inline json valueJSON(id value) {
    if (!value) return nullptr;
    if (ns::isString(value)) return ns::stringValue(value);
    if (ns::isNumber(value)) {
        auto* n = static_cast<ns::NSNumber*>(value);
        switch (n->kind) {
            case ns::NSNumber::Kind::boolean: return n->integer != 0;
            case ns::NSNumber::Kind::integer: return n->integer;
            default: return json{{"real", n->real}};
        }
    }
    if (ns::isArray(value)) {
        json list = json::array();
        for (unsigned long i = 0; i < ns::count(value); ++i) list.push_back(valueJSON(ns::objectAt(value, i)));
        return list;
    }
    if (ns::isDictionary(value)) {
        json map = json::object();
        for (auto& [k, v] : static_cast<ns::NSDictionary*>(value)->entries) map[ns::describe(k)] = valueJSON(v);
        return map;
    }
    return ns::describe(value);
}

inline id suiteValue(const std::string& suite, const std::string& key) {
    id defaults = autorelease(send<id>(send<id>(lookUpClass("NSUserDefaults"), "alloc"_sel), "initWithSuiteName:"_sel, ns::str(suite)));
    return send<id>(defaults, "objectForKey:"_sel, ns::str(key));
}

inline std::string textOf(id label) { return ns::text(send<id>(label, "text"_sel)); }

// The rows of a list controller: identifier, name, cell type and key.
inline json rowsOf(id list) {
    json rows = json::array();
    id specifiers = ivarObject(list, "_specifiers");
    for (unsigned long i = 0; i < ns::count(specifiers); ++i) {
        id s = ns::objectAt(specifiers, i);
        rows.push_back({{"id", ns::text(send<id>(s, "identifier"_sel))},
                        {"name", ns::text(send<id>(s, "name"_sel))},
                        {"cell", send<long>(s, "cellType"_sel)},
                        {"key", valueJSON(send<id>(s, "propertyForKey:"_sel, ns::str("key")))}});
    }
    return rows;
}

inline std::vector<std::string> identifiersOf(id list) {
    std::vector<std::string> ids;
    for (auto& row : rowsOf(list)) ids.push_back(row["id"]);
    return ids;
}

inline id row(id list, const std::string& identifier) {
    return send<id>(list, "specifierForID:"_sel, ns::str(identifier));
}

// The laid-out cell of a row of a list, found by the row's key (rows without
// a label have no name to be found by).
inline id cellWithKey(id list, const std::string& key) {
    id rows = ivarObject(list, "_specifiers");
    for (unsigned long i = 0; i < ns::count(rows); ++i) {
        id s = ns::objectAt(rows, i);
        if (ns::text(send<id>(s, "propertyForKey:"_sel, ns::str("key"))) != key) continue;
        ui::layoutWindows();
        id path = send<id>(list, "indexPathForSpecifier:"_sel, s);
        return send<id>(send<id>(list, "table"_sel), "cellForRowAtIndexPath:"_sel, path);
    }
    return nullptr;
}

// Shows a list controller on top of the Settings app's navigation.
inline void push(id controller) {
    send(preferences::settingsNavigationController(), "pushViewController:animated:"_sel, controller, false);
    ui::layoutWindows();
}

// A list controller showing a page definition of a bundle folder.
inline id pageFrom(const std::string& bundlePath, const std::string& name) {
    id bundle = send<id>(lookUpClass("NSBundle"), "bundleWithPath:"_sel, ns::str(bundlePath));
    id page = autorelease(send<id>(lookUpClass("PSListController"), "new"_sel));
    id rows = send<id>(page, "loadSpecifiersFromPlistName:target:bundle:"_sel, ns::str(name), page, bundle);
    send(page, "setSpecifiers:"_sel, rows);
    push(page);
    return page;
}

inline void tap(id view) {
    ui::simulateTap(view);
    ui::layoutWindows();
}

class SettingsAppTest : public ::testing::Test {
protected:
    // Boots the Settings app (the tweak injected only when asked) and gives
    // what look returns.
    json inSettings(const std::function<json()>& look, bool inject = false) const {
        return json::parse(device.inChild([&] {
            sim::bootProcess(*sim::presetProcess("Preferences"), {inject});
            AutoreleasePool pool;
            return look().dump();
        }));
    }

    // Copies a file into the device root at a device path.
    void install(const fs::path& from, const std::string& devicePath) const {
        fs::path to = device.root() / devicePath.substr(1);
        fs::create_directories(to.parent_path());
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    }
    void makeFolder(const std::string& devicePath) const { fs::create_directories(device.root() / devicePath.substr(1)); }

    TestDevice device;
};

}  // namespace prefs_tests
