// One scroll step of the stock home screen with 96 badged icons on four
// pages: the scroll view moves and tells the root folder view by
// scrollViewDidScroll:. The device is the template with copies of its apps
// added until there are 96, all on the pages, every one badged.
#include <benchmark/benchmark.h>

#include "BenchDeviceRoot.h"
#include "Boot.h"
#include "Device.h"
#include "Foundation.h"
#include "GeneratedApps.h"
#include "Install.h"
#include "Registration.h"
#include "SpringBoard.h"

namespace {

using namespace rt;

constexpr int kPages = 4;
constexpr size_t kIcons = kPages * bench_apps::kIconsPerPage;
constexpr double kStep = 0.1;  // of a page

void bootStockHomeScreen() {
    static BenchDeviceRoot root("ardent-scroll");
    sim::prepareDeviceRoot(root.path());
    ns::registerFoundation();
    {
        AutoreleasePool pool;
        bench_apps::writeHomeScreen(bench_apps::installApps(root.path(), kIcons), kIcons);
    }
    sim::bootProcess(*sim::presetProcess("SpringBoard"), {.inject = false});
    AutoreleasePool pool;
    bench_apps::showEveryPage(kPages);
}

unsigned long iconViewsOnPages() {
    AutoreleasePool pool;
    id root = send<id>(send<id>(lookUpClass("SBIconController"), "sharedInstance"_sel), "rootFolderView"_sel);
    id pages = send<id>(root, "iconListViews"_sel);
    unsigned long views = 0;
    for (unsigned long i = 0; i < ns::count(pages); ++i) views += ns::count(send<id>(ns::objectAt(pages, i), "iconViews"_sel));
    return views;
}

void BM_ScrollStep(benchmark::State& state) {
    if (iconViewsOnPages() != kIcons) {
        state.SkipWithError("the bench device does not show 96 icons on four pages");
        return;
    }
    double position = 0;
    for (auto _ : state) {
        AutoreleasePool pool;
        position = position + kStep > kPages - 1 ? 0 : position + kStep;
        springboard::scrollHomeScreen(position);
    }
}
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bootStockHomeScreen();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
