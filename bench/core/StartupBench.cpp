// The start-up steps in the home-screen process beside the settings reads
// they make. Each step asks its process filter and runs its module's loader
// (found by its exported name); the reads alone open one settings reader per
// module and read its keys and the master switch. The master switch is off,
// so a loader run again hooks nothing twice. The shared ARDSpecifiers step
// makes one object and is left out of both.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchDeviceRoot.h"
#include "Catalogue.h"
#include "Device.h"
#include "Foundation.h"
#include "Install.h"
#include "Loader.h"
#include "Boot.h"
#include "ProcessFilter.h"
#include "Ratios.h"

namespace {

namespace fs = std::filesystem;
using namespace rt;

struct Step {
    core::FilterKind filter;
    void (*loader)();
};

std::vector<Step>& steps() {
    static std::vector<Step> all;
    return all;
}

void bootDevice() {
    static BenchDeviceRoot root("ardent-startup");
    sim::prepareDeviceRoot(root.path());
    sim::bootProcess(*sim::presetProcess("SpringBoard"));
    void* library = dlopen(device::hostPath("/var/jb/Library/MobileSubstrate/DynamicLibraries/ardent4.dylib")->c_str(),
                           RTLD_NOW | RTLD_NOLOAD);
    for (const char* code : core::moduleCodes()) {
        auto loader = reinterpret_cast<void (*)()>(dlsym(library, (std::string("ARDLoad") + code).c_str()));
        steps().push_back({core::isHomeScreenOnly(code) ? core::FilterKind::homeScreenOnly : core::FilterKind::processFilter,
                           loader});
    }
}

void BM_StartupSteps(benchmark::State& state) {
    for (auto _ : state) {
        AutoreleasePool pool;
        for (const Step& step : steps())
            if (core::evaluateFilter(step.filter).loads) step.loader();
    }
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

void BM_SettingsReads(benchmark::State& state) {
    for (auto _ : state) {
        AutoreleasePool pool;
        for (const char* code : core::moduleCodes()) {
            core::SettingsReader reader;
            for (const core::KeySpec& spec : core::catalogue())
                if (spec.hasEffect && std::string_view(spec.module) == code) readOne(reader, spec);
            benchmark::DoNotOptimize(reader.masterSwitch());
        }
    }
}

BENCHMARK(BM_StartupSteps);
BENCHMARK(BM_SettingsReads);

}  // namespace

int main(int argc, char** argv) {
    bootDevice();
    int status = runWithGoals(argc, argv, {{"BM_StartupSteps", "BM_SettingsReads", 2.0, "start-up steps / the settings reads they make"}});
    return status;
}
