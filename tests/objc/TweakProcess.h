// A run of the tweak library in a process on the GNU Objective-C runtime
// that stands for the home-screen process, with platform classes written in
// Objective-C (fixture/). A module reads its settings once and keeps its
// hooks for the life of its process, so each run is a child process of its
// own: the settings stored, the library loaded (its start-up steps run as it
// loads), and what the scenario saw handed back as JSON.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Loader.h"

namespace objc_tests {

using namespace rt;
using json = nlohmann::json;

// Settings by key: a Boolean or a number, a text, or a list of texts.
using Settings = std::map<std::string, json>;

// A value as the settings pane stores it: numbers as numbers, the rest as objects.
inline void store(const std::string& key, const json& value) {
    Class preferences = lookUpClass("LUMPreferences");
    if (value.is_boolean() || value.is_number()) {
        double number = value.is_boolean() ? double(value.get<bool>()) : value.get<double>();
        send(preferences, "storeNumber:forKey:inDomain:"_sel, number, key.c_str(), core::kSettingsDomain);
        return;
    }
    AutoreleasePool pool;
    id object = nullptr;
    if (value.is_string()) object = ns::str(value.get<std::string>());
    if (value.is_array()) {
        object = send<id>(lookUpClass("NSMutableArray"), "array"_sel);
        for (const json& item : value) send(object, "addObject:"_sel, ns::str(item.get<std::string>()));
    }
    send(preferences, "storeObject:forKey:inDomain:"_sel, object, key.c_str(), core::kSettingsDomain);
}

// What a run saw, and how its process ended: "exit 0", "signal 6".
struct TweakRun {
    json seen;
    std::string ending;
};

inline json loadInChild(const Settings& settings, const std::function<void()>& beforeLoading,
                        const std::function<json()>& scenario) {
    Settings stored{{"kARDEnabled", true}};
    for (const auto& [key, value] : settings) stored[key] = value;
    for (const auto& [key, value] : stored) store(key, value);
    beforeLoading();
    {
        AutoreleasePool loading;  // the host's own, drained once the load returns
        if (!dlopen(ARD_TWEAK, RTLD_NOW)) return {{"error", dlerror()}};
    }
    AutoreleasePool pool;
    return scenario();
}

inline TweakRun runTweak(const Settings& settings, const std::function<void()>& beforeLoading,
                    const std::function<json()>& scenario) {
    int channel[2];
    if (pipe(channel) != 0) return {{{"error", "no pipe"}}, "no process"};
    pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        std::string out;
        try {
            out = loadInChild(settings, beforeLoading, scenario).dump();
        } catch (const std::exception& e) {
            out = json{{"error", e.what()}}.dump();
        } catch (...) {
            out = json{{"error", "an exception of no C++ class reached the host"}}.dump();
        }
        ssize_t written = write(channel[1], out.data(), out.size());
        _exit(written == ssize_t(out.size()) ? 0 : 1);
    }
    close(channel[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    std::string ending = WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                                           : "signal " + std::to_string(WTERMSIG(status));
    return {json::parse(text, nullptr, false), ending};
}

// A run that must end well, with a scenario that raised nothing.
inline json run(const Settings& settings, const std::function<json()>& scenario) {
    TweakRun got = runTweak(settings, [] {}, scenario);
    EXPECT_EQ(got.ending, "exit 0") << "the run's process failed";
    EXPECT_FALSE(got.seen.contains("error")) << got.seen.dump();
    return got.seen;
}

// A setting's effect on a scenario: what the stock answers become.
struct Case {
    const char* name;
    Settings settings;
    json changes;  // merged into the stock answers
};

// The scenario's answers with the master switch off (no hook installed), and
// with each case's settings the stock answers changed by the case's patch,
// which must change something the platform would not.
inline void expectEachCaseChangesItsOwn(const std::function<json()>& scenario, const std::vector<Case>& cases) {
    json stock = run({{"kARDEnabled", false}}, scenario);
    ASSERT_FALSE(stock.contains("error")) << stock;
    for (const Case& c : cases) {
        json expected = stock;
        expected.merge_patch(c.changes);
        if (!c.changes.empty()) {
            EXPECT_NE(expected, stock) << c.name << ": a change the platform makes anyway";
        }
        EXPECT_EQ(run(c.settings, scenario), expected) << c.name;
    }
}

inline id make(const char* cls) { return autorelease(send<id>(lookUpClass(cls), "new"_sel)); }

inline unsigned long liveInstances(const char* cls) {
    Class found = lookUpClass(cls);
    return found ? send<unsigned long>(found, "liveInstances"_sel) : 0;
}

}  // namespace objc_tests
