// What the settings path costs: reading a settings-sized dictionary (about
// as many keys as the catalogue holds) from bytes and from a device file, a
// user-defaults read and write on such a suite, and a notification posted to
// several observers.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchDeviceRoot.h"
#include "Device.h"
#include "Foundation.h"
#include "PropertyList.h"
#include "Registration.h"

namespace {

using namespace rt;

constexpr int kSettingsKeys = 130;
constexpr const char* kSuite = "com.quillworks.ardent4.prefs";
constexpr const char* kSuiteFile = "/var/mobile/Library/Preferences/com.quillworks.ardent4.prefs.plist";

id settingsDictionary() {
    ns::NSDictionary* d = ns::makeMutableDictionary();
    // The index picks the type, so the kinds are evenly mixed: multiples of 3 hold a Boolean (0 is
    // false, 3 is true), 1, 4, 7 an integer equal to the index, and 2, 5, 8 a colour string.
    for (int i = 0; i < kSettingsKeys; ++i) {
        id value = i % 3 == 0 ? static_cast<id>(ns::makeBool(i % 2)) : i % 3 == 1 ? static_cast<id>(ns::makeInteger(i))
                                                                                  : static_cast<id>(ns::makeString("#FFFFFF"));
        d->set(ns::makeString("kARDSetting" + std::to_string(i)), value);
    }
    return d;
}

// A fresh device root holding the settings file, once per run.
void prepareDevice() {
    // Declared before the flag below because function statics are initialised in order: the device
    // root has to exist before the settings file is written. Both are static, so later calls,
    // including the library's repeated runs of one benchmark, do no work.
    static BenchDeviceRoot root("ardfoundation-bench");
    static bool ready = [] {
        ns::registerFoundation();
        AutoreleasePool pool;
        ns::writeFileAtomically(kSuiteFile, ns::writePropertyList(settingsDictionary(), ns::PlistFormat::binary));
        return true;
    }();
    (void)ready;
}

// The caller must have a pool open: the new object's ownership passes to it, and the object lives
// until that pool drains.
id suite() {
    return autorelease(send<id>(send<id>(lookUpClass("NSUserDefaults"), "alloc"_sel), "initWithSuiteName:"_sel, ns::str(kSuite)));
}

void BM_ReadBinarySettingsBytes(benchmark::State& state) {
    prepareDevice();
    AutoreleasePool outer;
    std::vector<uint8_t> bytes = ns::writePropertyList(settingsDictionary(), ns::PlistFormat::binary);
    for (auto _ : state) {
        // Drained on each turn, so parsed objects don't pile up over the run; the draining is part
        // of the measured time.
        AutoreleasePool pool;
        benchmark::DoNotOptimize(ns::readPropertyList(bytes));
    }
}
BENCHMARK(BM_ReadBinarySettingsBytes);

void BM_ReadSettingsFile(benchmark::State& state) {
    prepareDevice();
    for (auto _ : state) {
        AutoreleasePool pool;
        benchmark::DoNotOptimize(ns::readPropertyListFile(kSuiteFile));
    }
}
BENCHMARK(BM_ReadSettingsFile);

void BM_UserDefaultsRead(benchmark::State& state) {
    prepareDevice();
    AutoreleasePool outer;
    id defaults = suite();
    // 7 % 3 is 1, so this key is stored as an integer and the read finds a number, not a string.
    id key = ns::str("kARDSetting7");
    for (auto _ : state) {
        AutoreleasePool pool;
        benchmark::DoNotOptimize(send<long>(defaults, "integerForKey:"_sel, key));
    }
}
BENCHMARK(BM_UserDefaultsRead);

// Each write re-reads, rewrites and flushes the whole file to disk.
void BM_UserDefaultsWrite(benchmark::State& state) {
    prepareDevice();
    AutoreleasePool outer;
    id defaults = suite();
    // 8 % 3 is 2, so the key starts as a string; the first write replaces it with an integer. The
    // read benchmark uses another key.
    id key = ns::str("kARDSetting8");
    long value = 0;
    for (auto _ : state) {
        AutoreleasePool pool;
        // The value is incremented first so that no write repeats the one before.
        send(defaults, "setInteger:forKey:"_sel, ++value, key);
    }
}
BENCHMARK(BM_UserDefaultsWrite);

struct Observer : Object {
    long heard = 0;
    void hear(id) { ++heard; }
};

void BM_PostNotification(benchmark::State& state) {
    prepareDevice();
    // The function is entered more than once per process, for each argument and while the
    // iteration count is being found, but a class name can be registered only once.
    if (!lookUpClass("BenchObserver")) ClassDef<Observer>("BenchObserver", "NSObject").method<&Observer::hear>("hear:");
    AutoreleasePool outer;
    id center = send<id>(lookUpClass("NSNotificationCenter"), "defaultCenter"_sel);
    std::vector<Ref<>> observers;
    for (long i = 0; i < state.range(0); ++i) {
        observers.emplace_back(autorelease(send<id>(lookUpClass("BenchObserver"), "new"_sel)));
        send(center, "addObserver:selector:name:object:"_sel, observers.back().get(), "hear:"_sel, ns::str("showStatusBar"),
             static_cast<id>(nullptr));
    }
    id name = ns::str("showStatusBar");
    for (auto _ : state) {
        AutoreleasePool pool;
        send(center, "postNotificationName:object:"_sel, name, static_cast<id>(nullptr));
    }
    // The default centre outlives this run; observers left in it would be counted in the next one,
    // so 16 would no longer mean 16.
    for (auto& o : observers) send(center, "removeObserver:"_sel, o.get());
}
// The two sizes separate the fixed cost of a post from the cost per observer: their difference
// covers 15 observers.
BENCHMARK(BM_PostNotification)->Arg(1)->Arg(16);

}  // namespace

BENCHMARK_MAIN();
