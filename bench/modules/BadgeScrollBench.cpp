// A scroll step of the home screen with the tweak colouring badges: four
// pages of 24 badged icons each, every badge restyled on the step, each with
// its icon's image looked up (its colour is kept with the image). Goal: the
// median of five repetitions within 1 ms.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "BenchDeviceRoot.h"
#include "Boot.h"
#include "Device.h"
#include "GeneratedApps.h"
#include "Install.h"
#include "Ratios.h"
#include "Registration.h"
#include "SpringBoard.h"
#include "Values.h"

namespace {

namespace fs = std::filesystem;
using namespace rt;

constexpr size_t kIcons = 4 * bench_apps::kIconsPerPage;

// Ninety-six badged apps on four pages, the tweak on and colouring badges.
void makeBadgedApps(const fs::path& root) {
    ns::registerFoundation();
    AutoreleasePool pool;
    bench_apps::writeHomeScreen(bench_apps::installApps(root, kIcons), kIcons);
    ns::NSDictionary* settings = ns::makeMutableDictionary();
    settings->set(ns::makeString("kARDEnabled"), ns::makeBool(true));
    settings->set(ns::makeString("kARDColorizeBadges"), ns::makeBool(true));
    bench_apps::writeDevicePlist("/var/mobile/Library/Preferences/com.quillworks.ardent4.prefs.plist", settings);
}

void bootHomeScreen() {
    static BenchDeviceRoot root("ardent-badges");
    sim::prepareDeviceRoot(root.path());
    if (!sim::installBuildPackagesIfNew().empty()) std::abort();
    makeBadgedApps(root.path());
    sim::bootProcess(*sim::presetProcess("SpringBoard"));
    AutoreleasePool pool;
    bench_apps::showEveryPage(kIcons / bench_apps::kIconsPerPage);
}

void BM_ScrollStepRestylingBadges(benchmark::State& state) {
    double position = 0;
    for (auto _ : state) {
        AutoreleasePool pool;
        position = position < 2 ? position + 0.25 : 0.25;
        springboard::scrollHomeScreen(position);
    }
    state.counters["badges"] = double(liveInstances(lookUpClass("SBIconBadgeView")).size());
}

BENCHMARK(BM_ScrollStepRestylingBadges)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    bootHomeScreen();
    return runWithGoals(argc, argv, {}, {{"BM_ScrollStepRestylingBadges", 0.001, "scroll step restyling 96 badges"}});
}
