// One scroll step of the stock home screen with 96 badged icons on four
// pages: the scroll view moves and tells the root folder view by
// scrollViewDidScroll:. The device is the template with copies of its apps
// added until there are 96, all on the pages, every one badged.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchDeviceRoot.h"
#include "Boot.h"
#include "Device.h"
#include "Foundation.h"
#include "Install.h"
#include "PropertyList.h"
#include "Registration.h"
#include "SpringBoard.h"

namespace {

namespace fs = std::filesystem;
using namespace rt;

constexpr int kPages = 4;
constexpr int kIconsPerPage = 24;
constexpr double kStep = 0.1;  // of a page

void writeDevicePlist(const std::string& devicePath, id value) {
    ns::writeFileAtomically(devicePath, ns::writePropertyList(value, ns::PlistFormat::binary));
}

// The template's apps, then copies of them under new identifiers, up to `wanted`.
std::vector<std::string> installApps(const fs::path& root, size_t wanted) {
    std::vector<std::string> identifiers;
    std::vector<std::string> bundles;
    for (const auto& entry : fs::directory_iterator(root / "Applications")) {
        std::string bundle = "/Applications/" + entry.path().filename().string();
        identifiers.push_back(ns::stringValue(ns::objectForKey(ns::readPropertyListFile(bundle + "/Info.plist"), "CFBundleIdentifier")));
        bundles.push_back(bundle);
    }
    for (size_t n = identifiers.size(); n < wanted; ++n) {
        std::string name = "Copy" + std::to_string(n);
        fs::path folder = root / "Applications" / (name + ".app");
        fs::create_directories(folder);
        fs::copy_file(root / bundles[n % bundles.size()].substr(1) / "AppIcon60x60@3x.png", folder / "AppIcon60x60@3x.png");
        ns::NSDictionary* info = ns::makeMutableDictionary();
        info->set(ns::makeString("CFBundleIdentifier"), ns::makeString("com.example.copy" + std::to_string(n)));
        info->set(ns::makeString("CFBundleDisplayName"), ns::makeString(name));
        writeDevicePlist("/Applications/" + name + ".app/Info.plist", info);
        identifiers.push_back("com.example.copy" + std::to_string(n));
    }
    return identifiers;
}

void writeHomeScreen(const std::vector<std::string>& identifiers) {
    ns::NSArray* pages = ns::makeMutableArray();
    ns::NSDictionary* badges = ns::makeMutableDictionary();
    for (int p = 0; p < kPages; ++p) {
        ns::NSArray* page = ns::makeMutableArray();
        for (int i = 0; i < kIconsPerPage; ++i) {
            size_t n = size_t(p * kIconsPerPage + i);
            page->items.emplace_back(ns::makeString(identifiers[n]));
            badges->set(ns::makeString(identifiers[n]), ns::makeInteger(long(n) + 1));
        }
        pages->items.emplace_back(page);
    }
    ns::NSDictionary* state = ns::makeMutableDictionary();
    state->set(ns::makeString("buttonBar"), ns::makeMutableArray());
    state->set(ns::makeString("iconLists"), pages);
    writeDevicePlist(springboard::kIconStatePath, state);
    writeDevicePlist(springboard::kBadgeValuesPath, badges);
}

void bootStockHomeScreen() {
    static BenchDeviceRoot root("ardent-scroll");
    sim::prepareDeviceRoot(root.path());
    ns::registerFoundation();
    {
        AutoreleasePool pool;
        writeHomeScreen(installApps(root.path(), kPages * kIconsPerPage));
    }
    sim::bootProcess(*sim::presetProcess("SpringBoard"), {.inject = false});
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
    if (iconViewsOnPages() != unsigned(kPages * kIconsPerPage)) {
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
