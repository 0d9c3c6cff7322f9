// A scroll step of the home screen with the tweak colouring badges: four
// pages of 24 badged icons each, every badge restyled on the step, each with
// its icon's image looked up and its dominant colour worked out afresh.
// Goal: a step within 2 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Boot.h"
#include "Device.h"
#include "Install.h"
#include "PropertyList.h"
#include "Registration.h"
#include "SpringBoard.h"
#include "Values.h"

namespace {

namespace fs = std::filesystem;
using namespace rt;

constexpr int kPages = 4;
constexpr int kIconsPerPage = 24;

void writeDeviceFile(const std::string& devicePath, id value) {
    ns::writeFileAtomically(devicePath, ns::writePropertyList(value, ns::PlistFormat::binary));
}

// Ninety-six apps made from the template's, each with a badge, on four pages.
void makeBadgedApps(const fs::path& root) {
    ns::registerFoundation();
    AutoreleasePool pool;
    std::vector<fs::path> templates;
    for (const auto& entry : fs::directory_iterator(root / "Applications"))
        if (fs::exists(entry.path() / "AppIcon60x60@3x.png")) templates.push_back(entry.path());
    std::sort(templates.begin(), templates.end());
    ns::NSArray* pages = ns::makeMutableArray();
    ns::NSDictionary* badges = ns::makeMutableDictionary();
    for (int p = 0; p < kPages; ++p) {
        ns::NSArray* page = ns::makeMutableArray();
        for (int i = 0; i < kIconsPerPage; ++i) {
            int n = p * kIconsPerPage + i;
            std::string identifier = "bench.badged.app" + std::to_string(n);
            fs::path folder = root / "Applications" / ("Badged" + std::to_string(n) + ".app");
            fs::create_directories(folder);
            fs::copy_file(templates[size_t(n) % templates.size()] / "AppIcon60x60@3x.png", folder / "AppIcon60x60@3x.png");
            ns::NSDictionary* info = ns::makeMutableDictionary();
            info->set(ns::makeString("CFBundleIdentifier"), ns::makeString(identifier));
            info->set(ns::makeString("CFBundleDisplayName"), ns::makeString("App " + std::to_string(n)));
            writeDeviceFile("/Applications/Badged" + std::to_string(n) + ".app/Info.plist", info);
            page->items.emplace_back(ns::makeString(identifier));
            badges->set(ns::makeString(identifier), ns::makeInteger(n + 1));
        }
        pages->items.emplace_back(page);
    }
    ns::NSDictionary* state = ns::makeMutableDictionary();
    state->set(ns::makeString("buttonBar"), ns::makeMutableArray());
    state->set(ns::makeString("iconLists"), pages);
    writeDeviceFile(springboard::kIconStatePath, state);
    writeDeviceFile(springboard::kBadgeValuesPath, badges);
    ns::NSDictionary* settings = ns::makeMutableDictionary();
    settings->set(ns::makeString("kARDEnabled"), ns::makeBool(true));
    settings->set(ns::makeString("kARDColorizeBadges"), ns::makeBool(true));
    writeDeviceFile("/var/mobile/Library/Preferences/com.quillworks.ardent4.prefs.plist", settings);
}

fs::path& deviceRoot() {
    static fs::path root;
    return root;
}

void bootHomeScreen() {
    std::string pattern = (fs::temp_directory_path() / "ardent-badges-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    deviceRoot() = pattern;
    sim::prepareDeviceRoot(pattern);
    if (!sim::installBuildPackageIfNew(sim::builtPackage()).empty()) std::abort();
    device::setRoot(pattern);
    makeBadgedApps(pattern);
    sim::bootProcess(*sim::presetProcess("SpringBoard"));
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

BENCHMARK(BM_ScrollStepRestylingBadges)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bootHomeScreen();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(deviceRoot(), ec);
}
