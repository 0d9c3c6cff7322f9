// A whole `ardsim boot SpringBoard` as a user runs it, from exec to the load
// report printed, on a device with the build's package installed and the
// master switch on, beside the same program doing nothing (`ardsim --help`):
// the command's own start, which every boot pays twice (ardsim, then the
// home-screen process it starts). Devices of 48 and 1,536 apps, all on the
// home-screen pages; and with 48, every module on (the master switch and
// every Boolean setting) beside the tweak off (the master switch off).
//
// Goals, as ratios of this run: the boot with 48 apps within 3x of
// `ardsim --help`, the boot with 1,536 apps within 1.2x of it with 48, and
// the boot with every module on within 1.1x of the tweak off.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchDeviceRoot.h"
#include "Boot.h"
#include "Catalogue.h"
#include "ChildProcess.h"
#include "GeneratedApps.h"
#include "Install.h"
#include "Ratios.h"
#include "Registration.h"

namespace {

namespace fs = std::filesystem;

enum class Settings { masterSwitchOn, masterSwitchOff, everyModuleOn };

const char* labelFor(Settings settings) {
    switch (settings) {
        case Settings::masterSwitchOn: return "tweak installed, master switch on";
        case Settings::masterSwitchOff: return "tweak installed, master switch off";
        case Settings::everyModuleOn: return "tweak installed, master switch and every Boolean setting on";
    }
    return "";
}

// The settings file the pane would write for them.
void writeSettings(Settings settings) {
    ns::NSDictionary* values = ns::makeMutableDictionary();
    if (settings == Settings::everyModuleOn)
        for (const core::KeySpec& spec : core::catalogue())
            if (spec.hasEffect && spec.type == core::KeyType::boolean) values->set(ns::str(spec.key), ns::makeBool(true));
    values->set(ns::str(ARD_MASTER_SWITCH), ns::makeBool(settings != Settings::masterSwitchOff));
    bench_apps::writeDevicePlist("/var/mobile/Library/Preferences/com.quillworks.ardent4.prefs.plist", values);
}

std::string ardsim() { return (fs::read_symlink("/proc/self/exe").parent_path() / "ardsim").string(); }

// ardsim with these arguments, its output thrown away; true when it exited 0.
bool runArdsim(std::vector<std::string> args) {
    std::string tool = ardsim();
    args.insert(args.begin(), tool);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        execv(tool.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A device root per app count and settings, made once and kept until the program ends.
const BenchDeviceRoot* deviceWith(size_t apps, Settings settings) {
    static std::map<std::pair<size_t, Settings>, std::unique_ptr<BenchDeviceRoot>> roots;
    auto& root = roots[{apps, settings}];
    if (!root) {
        root = std::make_unique<BenchDeviceRoot>(("ardent-wholeboot" + std::to_string(apps)).c_str());
        bool made = inChildProcess([&] {
            sim::prepareDeviceRoot(root->path());
            if (!sim::installBuildPackagesIfNew().empty()) std::abort();
            ns::registerFoundation();
            rt::AutoreleasePool pool;
            bench_apps::writeHomeScreen(bench_apps::installApps(root->path(), apps), apps);
            writeSettings(settings);
            return 0.0;
        }).has_value();
        if (!made) root.reset();
    }
    return root.get();
}

void timeArdsim(benchmark::State& state, const std::vector<std::string>& args) {
    if (!runArdsim(args)) return state.SkipWithError("ardsim failed");  // a first run, untimed, warms the caches
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        bool ran = runArdsim(args);
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (!ran) return state.SkipWithError("ardsim failed");
        state.SetIterationTime(took.count());
    }
}

void BM_ArdsimHelp(benchmark::State& state) { timeArdsim(state, {"--help"}); }

void BM_WholeBoot(benchmark::State& state, size_t apps, Settings settings) {
    const BenchDeviceRoot* root = deviceWith(apps, settings);
    if (!root) return state.SkipWithError("the bench device could not be made");
    state.SetLabel(labelFor(settings));
    timeArdsim(state, {"--root", root->path().string(), "boot", "SpringBoard"});
}

std::string nameFor(size_t apps) { return "BM_WholeBootWith" + std::to_string(apps) + "Apps"; }

}  // namespace

int main(int argc, char** argv) {
    auto timed = [](benchmark::internal::Benchmark* b) {
        b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true);
    };
    timed(benchmark::RegisterBenchmark("BM_ArdsimHelp", BM_ArdsimHelp));
    for (size_t apps : {48, 1536})
        timed(benchmark::RegisterBenchmark(nameFor(apps).c_str(), BM_WholeBoot, apps, Settings::masterSwitchOn));
    timed(benchmark::RegisterBenchmark("BM_WholeBootTweakOff", BM_WholeBoot, 48, Settings::masterSwitchOff));
    timed(benchmark::RegisterBenchmark("BM_WholeBootEveryModuleOn", BM_WholeBoot, 48, Settings::everyModuleOn));
    return runWithGoals(argc, argv,
                        {{nameFor(48), "BM_ArdsimHelp", 3.0, "whole boot, 48 apps / ardsim --help"},
                         {nameFor(1536), nameFor(48), 1.2, "whole boot, 1,536 apps / 48 apps"},
                         {"BM_WholeBootEveryModuleOn", "BM_WholeBootTweakOff", 1.1, "whole boot, every module on / tweak off"}});
}
