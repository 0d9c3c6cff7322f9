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

#include "Loader.h"

namespace objc_tests {

using namespace rt;
using json = nlohmann::json;

using Settings = std::map<std::string, bool>;

// What a run saw, and how its process ended: "exit 0", "signal 6".
struct TweakRun {
    json seen;
    std::string ending;
};

inline json loadInChild(const Settings& settings, const std::function<void()>& beforeLoading,
                        const std::function<json()>& scenario) {
    Settings stored{{"kARDEnabled", true}};
    for (const auto& [key, value] : settings) stored[key] = value;
    for (const auto& [key, value] : stored)
        send(lookUpClass("LUMPreferences"), "storeBool:forKey:inDomain:"_sel, value, key.c_str(), core::kSettingsDomain);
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

inline id make(const char* cls) { return autorelease(send<id>(lookUpClass(cls), "new"_sel)); }

inline unsigned long liveInstances(const char* cls) {
    Class found = lookUpClass(cls);
    return found ? send<unsigned long>(found, "liveInstances"_sel) : 0;
}

}  // namespace objc_tests
