// What the support library's colours and lock-screen texts cost, each set
// beside a reused ICU date-format call on the same pattern in the same run:
//
//   - dominantColor: of a 180x180 icon, by message on an image, with nothing
//     kept between calls (the badge module asks on every scroll step);
//   - primaryColor: plus secondaryColor: of a 1290x2796 wallpaper;
//   - a whole lock-screen tick: timeWithFormat:, dateWithFormat:, the weather
//     refresh and text, and the battery state, level and "%d%%" text.
//
// Goals, as ratios of this run: a tick costs no more than three reused ICU
// format calls (it makes two of them); the colours stay within the badge
// budget counted in ICU calls; and the heap allocations a tick makes do not
// grow with the number of ticks. The per-fixture figures (BM_DominantColor/...,
// BM_WallpaperColors/...) are what compare.sh sets beside the reference
// extractors, which run in node and cannot run here.
#include <benchmark/benchmark.h>

#include <unicode/udat.h>
#include <unicode/ustring.h>

#include <cstdio>
#include <string>

#include "AllocationCounter.h"
#include "BenchDeviceRoot.h"
#include "ColorExtraction.h"
#include "Device.h"
#include "Fixtures.h"
#include "Foundation.h"
#include "Lumen.h"
#include "Ratios.h"
#include "UIImage.h"
#include "UIKitPlatform.h"
#include "Values.h"

using namespace rt;

namespace {

constexpr double kMoment = 1797605100;  // 2026-12-18T15:45:00 in Berlin
constexpr const char* kTimePattern = "h:mm a";
constexpr const char* kDatePattern = "MMMM d, yyyy";

const std::vector<lumen_fixtures::Fixture>& fixtures(const char* group) {
    static auto* icons = new std::vector<lumen_fixtures::Fixture>(lumen_fixtures::load("icons"));
    static auto* wallpapers = new std::vector<lumen_fixtures::Fixture>(lumen_fixtures::load("wallpapers"));
    return std::string(group) == "icons" ? *icons : *wallpapers;
}

const lumen_fixtures::Fixture& fixture(const char* group, const char* file) {
    for (const auto& f : fixtures(group))
        if (f.file == file) return f;
    std::fprintf(stderr, "no fixture %s\n", file);
    std::abort();
}

void registerPlatform() {
    static bool done = [] {
        static BenchDeviceRoot root("lumen-bench");  // a device with no state saved
        device::setNow(kMoment);
        device::state().locale = "en_US";
        device::state().timeZone = "Europe/Berlin";
        device::state().weather = "21°C";
        ui::registerUIKit();
        lum::registerLumen();
        return true;
    }();
    (void)done;
}

id imageOf(const lumen_fixtures::Fixture& f) {
    return ui::makeImage(f.bitmap->width, f.bitmap->height, f.bitmap->rgba);
}

// ---- colours ------------------------------------------------------------------------

void dominantByMessage(benchmark::State& state, const lumen_fixtures::Fixture& f) {
    registerPlatform();
    AutoreleasePool pool;
    Ref<> image = imageOf(f);
    Class colors = lookUpClass("LUMColor");
    SEL dominant = "dominantColor:"_sel;
    for (auto _ : state) {
        AutoreleasePool turn;
        benchmark::DoNotOptimize(send<id>(colors, dominant, image.get()));
    }
}

void wallpaperByMessage(benchmark::State& state, const lumen_fixtures::Fixture& f) {
    registerPlatform();
    AutoreleasePool pool;
    Ref<> image = imageOf(f);
    Class colors = lookUpClass("LUMColor");
    SEL primary = "primaryColor:"_sel, secondary = "secondaryColor:"_sel;
    for (auto _ : state) {
        AutoreleasePool turn;
        benchmark::DoNotOptimize(send<id>(colors, primary, image.get()));
        benchmark::DoNotOptimize(send<id>(colors, secondary, image.get()));
    }
}

void BM_DominantColor(benchmark::State& state) { dominantByMessage(state, fixture("icons", "icon-red-glyph.png")); }

void BM_DominantCore(benchmark::State& state) {
    lum::Pixels pixels = fixture("icons", "icon-red-glyph.png").pixels();
    for (auto _ : state) benchmark::DoNotOptimize(lum::dominantColor(pixels));
}

void BM_WallpaperColors(benchmark::State& state) {
    wallpaperByMessage(state, fixture("wallpapers", "wallpaper-dusk.png"));
}

// ---- the lock-screen tick -------------------------------------------------------------

struct IcuFormat {
    UDateFormat* format = nullptr;
    explicit IcuFormat(const char16_t* pattern) {
        UErrorCode status = U_ZERO_ERROR;
        format = udat_open(UDAT_PATTERN, UDAT_PATTERN, "en_US", u"Europe/Berlin", -1, pattern, -1, &status);
        if (U_FAILURE(status)) std::abort();
    }
    ~IcuFormat() { udat_close(format); }
    int32_t call(UChar* into, int32_t capacity) const {
        UErrorCode status = U_ZERO_ERROR;
        return udat_format(format, kMoment * 1000.0, into, capacity, nullptr, &status);
    }
};

// One ICU call with its formatter kept: the unit the tick is counted in.
void BM_IcuTimeReused(benchmark::State& state) {
    IcuFormat time(u"h:mm a");
    UChar text[64];
    for (auto _ : state) benchmark::DoNotOptimize(time.call(text, 64));
}

void BM_IcuDateReused(benchmark::State& state) {
    IcuFormat date(u"MMMM d, yyyy");
    UChar text[64];
    for (auto _ : state) benchmark::DoNotOptimize(date.call(text, 64));
}

void BM_IcuTimeAndDateReused(benchmark::State& state) {
    IcuFormat time(u"h:mm a"), date(u"MMMM d, yyyy");
    UChar text[64];
    for (auto _ : state) {
        benchmark::DoNotOptimize(time.call(text, 64));
        benchmark::DoNotOptimize(date.call(text, 64));
    }
}

void textOfPattern(benchmark::State& state, const char* selector, const char* pattern) {
    registerPlatform();
    Class utilities = lookUpClass("LUMUtilities");
    SEL sel = rt::selector(selector);
    AutoreleasePool pool;
    Ref<> text = ns::str(pattern);
    for (auto _ : state) {
        AutoreleasePool turn;
        benchmark::DoNotOptimize(send<id>(utilities, sel, text.get()));
    }
}

void BM_TimeWithFormat(benchmark::State& state) { textOfPattern(state, "timeWithFormat:", kTimePattern); }
void BM_DateWithFormat(benchmark::State& state) { textOfPattern(state, "dateWithFormat:", kDatePattern); }

// What the clock view asks of the library once a second.
struct Tick {
    Class utilities = lookUpClass("LUMUtilities"), system = lookUpClass("LUMSystem");
    id weather = send<id>(lookUpClass("LUMWeather"), "sharedInstance"_sel);
    SEL time = "timeWithFormat:"_sel, date = "dateWithFormat:"_sel, refresh = "refreshWeatherData"_sel,
        temperature = "temperature"_sel, batteryState = "batteryState"_sel, batteryLevel = "batteryLevel"_sel;
    Ref<> timePattern = ns::str(kTimePattern), datePattern = ns::str(kDatePattern);

    void weatherText() const {
        send(weather, refresh);
        benchmark::DoNotOptimize(send<id>(weather, temperature));
    }
    // The state decides the symbol; the level, truncated, is the label's "%d%%".
    void batteryText() const {
        benchmark::DoNotOptimize(send<id>(system, batteryState));
        char percent[8];
        std::snprintf(percent, sizeof percent, "%d%%", int(send<double>(system, batteryLevel)));
        benchmark::DoNotOptimize(ns::makeString(percent));
    }
    void operator()() const {
        AutoreleasePool turn;
        benchmark::DoNotOptimize(send<id>(utilities, time, timePattern.get()));
        benchmark::DoNotOptimize(send<id>(utilities, date, datePattern.get()));
        weatherText();
        batteryText();
    }
};

void BM_WeatherText(benchmark::State& state) {
    registerPlatform();
    AutoreleasePool pool;
    Tick tick;
    for (auto _ : state) {
        AutoreleasePool turn;
        tick.weatherText();
    }
}

void BM_BatteryText(benchmark::State& state) {
    registerPlatform();
    AutoreleasePool pool;
    Tick tick;
    for (auto _ : state) {
        AutoreleasePool turn;
        tick.batteryText();
    }
}

void BM_LockScreenTick(benchmark::State& state) {
    registerPlatform();
    AutoreleasePool pool;
    Tick tick;
    for (auto _ : state) tick();
}

// Heap allocations per tick early on and after many ticks; kept for main to judge.
struct Growth {
    double early = -1, late = -1;
};
Growth& tickAllocations() {
    static Growth g;
    return g;
}

void BM_TickAllocations(benchmark::State& state) {
    registerPlatform();
    AutoreleasePool pool;
    Tick tick;
    constexpr int kMeasured = 1000, kBetween = 100000;
    auto perTick = [&] {
        long before = g_allocations.load();
        for (int i = 0; i < kMeasured; ++i) tick();
        return double(g_allocations.load() - before) / kMeasured;
    };
    for (auto _ : state) {
        tickAllocations().early = perTick();
        for (int i = 0; i < kBetween; ++i) tick();
        tickAllocations().late = perTick();
    }
    state.counters["allocs/tick first"] = tickAllocations().early;
    state.counters["allocs/tick after 100k"] = tickAllocations().late;
}

// One benchmark per fixture, named after its file, for compare.sh to read.
void registerFixtureBenchmarks() {
    for (const auto& f : fixtures("icons"))
        benchmark::RegisterBenchmark(("BM_DominantColor/" + f.file).c_str(),
                                     [&f](benchmark::State& state) { dominantByMessage(state, f); });
    for (const auto& f : fixtures("wallpapers"))
        benchmark::RegisterBenchmark(("BM_WallpaperColors/" + f.file).c_str(),
                                     [&f](benchmark::State& state) { wallpaperByMessage(state, f); });
}

}  // namespace

BENCHMARK(BM_DominantColor);
BENCHMARK(BM_DominantCore);
BENCHMARK(BM_WallpaperColors);
BENCHMARK(BM_IcuTimeReused);
BENCHMARK(BM_IcuDateReused);
BENCHMARK(BM_IcuTimeAndDateReused);
BENCHMARK(BM_TimeWithFormat);
BENCHMARK(BM_DateWithFormat);
BENCHMARK(BM_WeatherText);
BENCHMARK(BM_BatteryText);
BENCHMARK(BM_LockScreenTick);
BENCHMARK(BM_TickAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    registerFixtureBenchmarks();
    // A 120 Hz frame is 8.3 ms; restyling 96 badges in a third of one leaves
    // 29 us a badge, some twenty reused ICU calls: the goal keeps well inside
    // that. A wallpaper has 111 times an icon's pixels but costs a fixed
    // budget of samples. The unit is one reused ICU call, whatever the machine.
    int status = runWithGoals(
        argc, argv,
        {{"BM_LockScreenTick", "BM_IcuTimeAndDateReused", 1.5,
          "a lock-screen tick / two reused ICU calls (<= 3 calls)"},
         {"BM_TimeWithFormat", "BM_IcuTimeReused", 1.6, "timeWithFormat: / a reused ICU call, \"h:mm a\""},
         {"BM_DateWithFormat", "BM_IcuDateReused", 1.6, "dateWithFormat: / a reused ICU call, \"MMMM d, yyyy\""},
         {"BM_DominantColor", "BM_IcuTimeReused", 10, "dominantColor: of a 180x180 icon / a reused ICU call"},
         {"BM_DominantColor", "BM_DominantCore", 1.5, "dominantColor: by message / the extractor on its pixels"},
         {"BM_WallpaperColors", "BM_DominantColor", 50,
          "primaryColor: + secondaryColor: of 1290x2796 / dominantColor: of 180x180"}});
    const Growth& g = tickAllocations();
    if (g.early >= 0) {
        bool kept = g.late <= g.early;
        std::printf("%-58s %5.1f -> %5.1f  (goal: no growth)  %s\n", "heap allocations per tick, first 1000 -> after 100k",
                    g.early, g.late, kept ? "kept" : "MISSED");
        if (!kept) status = 1;
    }
    return status;
}
