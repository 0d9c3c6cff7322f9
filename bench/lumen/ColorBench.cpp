// What the support library's colours and clock text cost: the extractor on
// each fixture's decoded pixels, the same through a message on an image, an
// image asked again, and a time text with its formatter kept beside one made
// afresh. The per-fixture figures are also what compare.sh sets beside the
// reference extractors.
#include <benchmark/benchmark.h>

#include <unicode/udat.h>
#include <unicode/ustring.h>

#include <filesystem>
#include <string>

#include "ColorExtraction.h"
#include "Device.h"
#include "Fixtures.h"
#include "Foundation.h"
#include "Lumen.h"
#include "Ratios.h"
#include "UIImage.h"
#include "UIKitPlatform.h"

using namespace rt;

namespace {

const lumen_fixtures::Fixture& iconFixture() {
    static auto* icons = new std::vector<lumen_fixtures::Fixture>(lumen_fixtures::load("icons"));
    return icons->front();
}

void registerPlatform() {
    static bool done = [] {
        device::setRoot(std::filesystem::temp_directory_path() / "lumen-bench-device");  // a device with no state saved
        ui::registerUIKit();
        lum::registerLumen();
        return true;
    }();
    (void)done;
}

id imageOf(const lumen_fixtures::Fixture& f) {
    return ui::makeImage(f.bitmap->width, f.bitmap->height, f.bitmap->rgba);
}

void BM_DominantCore(benchmark::State& state) {
    lum::Pixels pixels = iconFixture().pixels();
    for (auto _ : state) benchmark::DoNotOptimize(lum::dominantColor(pixels));
}

// A fresh image object on the same pixels each time, so nothing is kept.
void BM_DominantByMessage(benchmark::State& state) {
    registerPlatform();
    AutoreleasePool pool;
    Ref<> image = imageOf(iconFixture());
    Class colors = lookUpClass("LUMColor");
    SEL dominant = "dominantColor:"_sel;
    for (auto _ : state) {
        AutoreleasePool turn;
        benchmark::DoNotOptimize(send<id>(colors, dominant, static_cast<id>(ui::copyImage(*ui::asImage(image)))));
    }
}

void BM_DominantKept(benchmark::State& state) {
    registerPlatform();
    AutoreleasePool pool;
    Ref<> image = imageOf(iconFixture());
    Class colors = lookUpClass("LUMColor");
    SEL dominant = "dominantColor:"_sel;
    send<id>(colors, dominant, image.get());
    for (auto _ : state) benchmark::DoNotOptimize(send<id>(colors, dominant, image.get()));
}

void BM_TimeWithFormat(benchmark::State& state) {
    registerPlatform();
    Class utilities = lookUpClass("LUMUtilities");
    SEL time = "timeWithFormat:"_sel;
    AutoreleasePool pool;
    Ref<> pattern = ns::str("h:mm a");
    for (auto _ : state) {
        AutoreleasePool turn;
        benchmark::DoNotOptimize(send<id>(utilities, time, pattern.get()));
    }
}

// The same text with an ICU formatter opened and closed for every call.
void BM_TimeFormatterMadeEachTime(benchmark::State& state) {
    const UChar pattern[] = u"h:mm a";
    const UChar zone[] = u"UTC";
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        UDateFormat* format = udat_open(UDAT_PATTERN, UDAT_PATTERN, "en_US", zone, -1, pattern, -1, &status);
        UChar text[64];
        benchmark::DoNotOptimize(udat_format(format, 1168364460000.0, text, 64, nullptr, &status));
        char utf8[192];
        benchmark::DoNotOptimize(u_strToUTF8(utf8, sizeof utf8, nullptr, text, -1, &status));
        udat_close(format);
    }
}

// One benchmark per fixture, named after its file, for compare.sh to read.
void registerFixtureBenchmarks() {
    static auto* icons = new std::vector<lumen_fixtures::Fixture>(lumen_fixtures::load("icons"));
    static auto* wallpapers = new std::vector<lumen_fixtures::Fixture>(lumen_fixtures::load("wallpapers"));
    for (const auto& f : *icons)
        benchmark::RegisterBenchmark(("BM_Dominant/" + f.file).c_str(), [&f](benchmark::State& state) {
            lum::Pixels pixels = f.pixels();
            for (auto _ : state) benchmark::DoNotOptimize(lum::dominantColor(pixels));
        });
    for (const auto& f : *wallpapers)
        benchmark::RegisterBenchmark(("BM_Wallpaper/" + f.file).c_str(), [&f](benchmark::State& state) {
            lum::Pixels pixels = f.pixels();
            for (auto _ : state) benchmark::DoNotOptimize(lum::wallpaperColors(pixels));
        });
}

}  // namespace

BENCHMARK(BM_DominantCore);
BENCHMARK(BM_DominantByMessage);
BENCHMARK(BM_DominantKept);
BENCHMARK(BM_TimeWithFormat);
BENCHMARK(BM_TimeFormatterMadeEachTime);

int main(int argc, char** argv) {
    registerFixtureBenchmarks();
    return runWithGoals(argc, argv,
                        {{"BM_DominantByMessage", "BM_DominantCore", 1.5, "dominantColor: by message / the extractor alone"},
                         {"BM_DominantKept", "BM_DominantCore", 0.05, "an icon asked again / worked out"},
                         {"BM_Wallpaper/wallpaper-dusk.png", "BM_DominantCore", 10,
                          "a 1290x2796 wallpaper / a 180x180 icon"},
                         {"BM_TimeWithFormat", "BM_TimeFormatterMadeEachTime", 0.25,
                          "timeWithFormat: / a formatter made for each call"}});
}
