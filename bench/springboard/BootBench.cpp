// What a boot of the home-screen process costs as the apps grow: devices of
// 48, 96, 192 and 384 apps, all on the home-screen pages and badged, each
// booted in a fresh OS process with the tweak injected and on, as a respring
// does.
// Each figure is the boot's wall time (timed inside that process) divided by
// its apps: the cost per app. Beside them, the boots of 48 and 384 apps as a
// user meets them: `ardsim render home` as a whole process, from its exec to
// the first frame written and the process gone.
//
// Goals, as ratios of this run: the cost per app at 384 apps within 1.3x of
// the cost per app at 48, and a whole boot with 384 apps within 2x of a boot
// with 48, in a forked process and as a whole process.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "Boot.h"
#include "ChildProcess.h"
#include "Device.h"
#include "GeneratedApps.h"
#include "Ratios.h"
#include "Registration.h"
#include "TweakedDevice.h"

namespace {

using namespace rt;

constexpr size_t kAppCounts[] = {48, 96, 192, 384};

// A device root per app count, made once and kept until the program ends.
const TweakedDevice* deviceWith(size_t apps) {
    static std::map<size_t, std::unique_ptr<TweakedDevice>> roots;
    auto& root = roots[apps];
    if (!root) {
        root = std::make_unique<TweakedDevice>();
        bool made = inChildProcess([&] {
            device::setRoot(root->root());
            ns::registerFoundation();
            AutoreleasePool pool;
            bench_apps::writeHomeScreen(bench_apps::installApps(root->root(), apps), apps);
            return 0.0;
        }).has_value();
        if (!made) root.reset();
    }
    return root.get();
}

void BM_Boot(benchmark::State& state, size_t apps) {
    const TweakedDevice* root = deviceWith(apps);
    if (!root) return state.SkipWithError("the bench device could not be made");
    device::setRoot(root->root());
    for (auto _ : state) {
        std::optional<double> took =
            inChildProcess([] { return secondsFor([] { sim::bootProcess(*sim::presetProcess("SpringBoard")); }); });
        if (!took) return state.SkipWithError("the home-screen process did not boot");
        state.SetIterationTime(*took / double(apps));
    }
    state.SetLabel(kTweakedDevice);
}

void BM_WholeBoot(benchmark::State& state, size_t apps) {
    const TweakedDevice* root = deviceWith(apps);
    if (!root) return state.SkipWithError("the bench device could not be made");
    std::string frame = (root->root() / "home.png").string();
    for (auto _ : state) {
        std::optional<double> took =
            secondsToRun({ardsimBesideThis(), "--root", root->root().string(), "render", "home", "--out", frame});
        if (!took) return state.SkipWithError("ardsim render home failed");
        state.SetIterationTime(*took);
    }
    state.SetLabel(kTweakedDevice);
}

std::string nameFor(size_t apps) { return "BM_BootPerAppWith" + std::to_string(apps) + "Apps"; }
std::string wholeNameFor(size_t apps) { return "BM_WholeBootWith" + std::to_string(apps) + "Apps"; }

}  // namespace

int main(int argc, char** argv) {
    for (size_t apps : kAppCounts)
        benchmark::RegisterBenchmark(nameFor(apps).c_str(), BM_Boot, apps)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    for (size_t apps : {size_t(48), size_t(384)})
        benchmark::RegisterBenchmark(wholeNameFor(apps).c_str(), BM_WholeBoot, apps)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    return runWithGoals(argc, argv,
                        {{nameFor(384), nameFor(48), 1.3, "cost per app, 384 apps / 48 apps"},
                         {nameFor(384), nameFor(48), 2.0, "boot with 384 apps / boot with 48 apps", "", 384.0 / 48},
                         {wholeNameFor(384), wholeNameFor(48), 2.0, "whole process to first frame, 384 apps / 48 apps"}});
}
