// What the tweak costs the home-screen process at start, with every module
// on (the master switch and every Boolean setting) so that every hook is
// installed, each measured in a fresh OS process as a respring makes one:
//
//   - the start-up steps: each step's process filter and its module's loader
//     (found by its exported name), reading the settings and installing the
//     hooks and additions; the shared ARDSpecifiers step makes one object and
//     is left out. The library is first loaded with the master switch off, so
//     its own start-up hooks nothing, then the settings are turned on;
//   - the settings reads those steps make: one reader per module, its keys
//     and the master switch;
//   - the boot of the home-screen process with the tweak injected, and the
//     whole tweak load within it: the injector's load of the library, its
//     start-up steps included;
//   - the same start as a whole process, as a user meets it: `ardsim render
//     home` from its exec to the first frame written and the process gone;
//   - the same boot with 30,000 and with 300,000 keys more in the settings
//     (timed last: they leave those keys in the device's settings).
//
// Goals, as ratios of this run: the steps within 2x of their settings reads,
// the whole tweak load within 5% of the process start, and the start linear
// in the number of keys; the whole process within 400 ms, as `ardsim render
// home` on a device of the template's; and the start with 300,000 keys within
// a second.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <string>

#include "BenchDeviceRoot.h"
#include "Boot.h"
#include "Catalogue.h"
#include "ChildProcess.h"
#include "Device.h"
#include "Foundation.h"
#include "Install.h"
#include "Journal.h"
#include "Loader.h"
#include "ProcessFilter.h"
#include "PropertyList.h"
#include "Ratios.h"
#include "Registration.h"
#include "Values.h"

namespace {

using namespace rt;

constexpr const char* kSettingsFile = "/var/mobile/Library/Preferences/com.quillworks.ardent4.prefs.plist";

// The master switch as given and every Boolean the modules act on turned on.
void writeSettings(bool enabled) {
    AutoreleasePool pool;
    ns::NSDictionary* settings = ns::makeMutableDictionary();
    for (const core::KeySpec& spec : core::catalogue())
        if (spec.hasEffect && spec.type == core::KeyType::boolean) settings->set(ns::str(spec.key), ns::makeBool(true));
    settings->set(ns::str(ARD_MASTER_SWITCH), ns::makeBool(enabled));
    ns::writeFileAtomically(kSettingsFile, ns::writePropertyList(settings, ns::PlistFormat::binary));
}

const BenchDeviceRoot& device() {
    static BenchDeviceRoot root("ardent-startup");
    static bool prepared = inChildProcess([] {
        sim::prepareDeviceRoot(root.path());
        if (!sim::installBuildPackagesIfNew().empty()) std::abort();
        ns::registerFoundation();
        writeSettings(true);
        return 0;
    }).has_value();
    if (!prepared) std::abort();
    return root;
}

void* tweakLibrary(int mode) {
    return dlopen(device::hostPath("/var/jb/Library/MobileSubstrate/DynamicLibraries/ardent4.dylib")->c_str(), mode);
}

size_t hooksInstalled() {
    size_t hooks = 0;
    for (const JournalEntry& e : journalEntries()) hooks += e.kind == JournalEntry::Kind::hook && e.done;
    return hooks;
}

struct Measured {
    double seconds;
    size_t hooks;
};

// A home-screen process without the tweak, then the library loaded with the
// master switch off, then every module turned on.
void bootWithTheTweakLoadedButIdle() {
    sim::bootProcess(*sim::presetProcess("SpringBoard"), {.inject = false});
    writeSettings(false);
    if (!tweakLibrary(RTLD_NOW | RTLD_GLOBAL)) std::abort();
    writeSettings(true);
}

Measured runStartupSteps() {
    bootWithTheTweakLoadedButIdle();
    void* library = tweakLibrary(RTLD_NOW | RTLD_NOLOAD);
    double seconds = secondsFor([&] {
        for (const char* code : core::moduleCodes()) {
            auto loader = reinterpret_cast<void (*)()>(dlsym(library, (std::string("ARDLoad") + code).c_str()));
            auto filter = core::isHomeScreenOnly(code) ? core::FilterKind::homeScreenOnly : core::FilterKind::processFilter;
            AutoreleasePool pool;
            if (core::evaluateFilter(filter).loads) loader();
        }
    });
    return {seconds, hooksInstalled()};
}

// What a loader reads for one key, with the catalogue's default.
void readOne(core::SettingsReader& reader, const core::KeySpec& spec) {
    using core::KeyType;
    const core::DefaultValue& d = spec.defaultValue;
    switch (spec.type) {
        case KeyType::boolean: benchmark::DoNotOptimize(reader.read<KeyType::boolean>(spec.key, std::get<bool>(d))); break;
        case KeyType::integer: benchmark::DoNotOptimize(reader.read<KeyType::integer>(spec.key, std::get<long>(d))); break;
        case KeyType::floating: benchmark::DoNotOptimize(reader.read<KeyType::floating>(spec.key, std::get<double>(d))); break;
        case KeyType::doubleFloat: benchmark::DoNotOptimize(reader.read<KeyType::doubleFloat>(spec.key, std::get<double>(d))); break;
        case KeyType::string: benchmark::DoNotOptimize(reader.read<KeyType::string>(spec.key, std::get<const char*>(d))); break;
        case KeyType::list: benchmark::DoNotOptimize(reader.read<KeyType::list>(spec.key, nullptr)); break;
    }
}

Measured runSettingsReads() {
    bootWithTheTweakLoadedButIdle();
    double seconds = secondsFor([] {
        for (const char* code : core::moduleCodes()) {
            AutoreleasePool pool;
            core::SettingsReader reader;
            for (const core::KeySpec& spec : core::catalogue())
                if (spec.hasEffect && std::string_view(spec.module) == code) readOne(reader, spec);
            benchmark::DoNotOptimize(reader.masterSwitch());
        }
    });
    return {seconds, 0};
}

Measured bootNow() {
    double seconds = secondsFor([] { sim::bootProcess(*sim::presetProcess("SpringBoard")); });
    return {seconds, hooksInstalled()};
}

Measured runBoot() {
    ns::registerFoundation();
    writeSettings(true);
    return bootNow();
}

// The same domain with that many keys more, in XML as a hand-edited file
// might be: the issue of a settings file of 300,000 keys is the boot's time.
template <size_t Keys>
Measured runBootWithManyKeys() {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const core::KeySpec& spec : core::catalogue())
        if (spec.hasEffect && spec.type == core::KeyType::boolean) xml += "\t<key>" + std::string(spec.key) + "</key>\n\t<true/>\n";
    xml += "\t<key>" ARD_MASTER_SWITCH "</key>\n\t<true/>\n";
    for (size_t i = 0; i < Keys; ++i)
        xml += "\t<key>kExtraKey" + std::to_string(i) + "</key>\n\t<integer>" + std::to_string(i) + "</integer>\n";
    xml += "</dict>\n</plist>\n";
    ns::writeFileAtomically(kSettingsFile, std::vector<uint8_t>(xml.begin(), xml.end()));
    return bootNow();
}

Measured runTweakLoad() {
    ns::registerFoundation();
    writeSettings(true);
    for (const sim::InjectionRecord& r : sim::bootProcess(*sim::presetProcess("SpringBoard")))
        if (r.loaded && r.library.ends_with("/ardent4.dylib")) return {r.seconds, hooksInstalled()};
    std::abort();
}

void inFreshProcesses(benchmark::State& state, Measured (*run)()) {
    device::setRoot(device().path());
    for (auto _ : state) {
        std::optional<Measured> measured = inChildProcess(run);
        if (!measured) return state.SkipWithError("the home-screen process failed");
        state.SetIterationTime(measured->seconds);
        state.counters["hooks"] = double(measured->hooks);
    }
}

void BM_StartupSteps(benchmark::State& state) { inFreshProcesses(state, runStartupSteps); }
void BM_SettingsReads(benchmark::State& state) { inFreshProcesses(state, runSettingsReads); }
void BM_ProcessStart(benchmark::State& state) { inFreshProcesses(state, runBoot); }
void BM_TweakLoad(benchmark::State& state) { inFreshProcesses(state, runTweakLoad); }
void BM_ProcessStartWith30000Keys(benchmark::State& state) { inFreshProcesses(state, runBootWithManyKeys<30000>); }
void BM_ProcessStartWith300000Keys(benchmark::State& state) { inFreshProcesses(state, runBootWithManyKeys<300000>); }

void BM_WholeProcessStart(benchmark::State& state) {
    std::string root = device().path().string(), frame = (device().path() / "home.png").string();
    for (auto _ : state) {
        std::optional<double> took = secondsToRun({ardsimBesideThis(), "--root", root, "render", "home", "--out", frame});
        if (!took) return state.SkipWithError("ardsim render home failed");
        state.SetIterationTime(*took);
    }
}

#define FRESH_PROCESS_BENCHMARK(name) \
    BENCHMARK(name)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true)

FRESH_PROCESS_BENCHMARK(BM_StartupSteps);
FRESH_PROCESS_BENCHMARK(BM_SettingsReads);
FRESH_PROCESS_BENCHMARK(BM_ProcessStart);
FRESH_PROCESS_BENCHMARK(BM_TweakLoad);
FRESH_PROCESS_BENCHMARK(BM_WholeProcessStart);
FRESH_PROCESS_BENCHMARK(BM_ProcessStartWith30000Keys);
FRESH_PROCESS_BENCHMARK(BM_ProcessStartWith300000Keys);

}  // namespace

int main(int argc, char** argv) {
    return runWithGoals(argc, argv,
                        {{"BM_StartupSteps", "BM_SettingsReads", 2.0, "start-up steps, every hook / the settings reads they make"},
                         {"BM_TweakLoad", "BM_ProcessStart", 0.05, "whole tweak load / the process start"},
                         {"BM_ProcessStartWith300000Keys", "BM_ProcessStartWith30000Keys", 12,
                          "the process start with 300,000 keys / with 30,000: linear in the keys"}},
                        {{"BM_WholeProcessStart", 0.400, "the process start, as a whole process to its first frame"},
                         {"BM_ProcessStartWith300000Keys", 1.0, "the process start with 300,000 keys in the settings"}});
}
