// What a screen costs: a layout pass and a render of one phone screen of 30
// views with text and images, the lock-screen clock's kind of arrangement
// repeated down the screen (a symbol, then a label placed after its edge,
// then a caption under the label, all by constraints); and the PNG encoding
// of a 3x frame of that screen over the home-screen wallpaper, whose goal is
// 30 ms.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <filesystem>

#include <string>

#include "BenchDeviceRoot.h"
#include "Device.h"
#include "Foundation.h"
#include "Ratios.h"
#include "Render.h"
#include "UIFont.h"
#include "UIKit.h"
#include "UIKitPlatform.h"

namespace {

namespace fs = std::filesystem;
using namespace rt;

constexpr int kRows = 10;  // three views a row

void prepareDevice() {
    static BenchDeviceRoot root("arduikit-bench");
    static bool ready = [] {
        fs::create_directories(root.path() / "var/mobile/Media");
        fs::copy_file(ARD_TEMPLATE_WALLPAPER, root.path() / "var/mobile/Media/Wallpaper.png");
        ui::registerUIKit();
        return true;
    }();
    (void)ready;
}

id make(const char* cls) { return autorelease(send<id>(lookUpClass(cls), "new"_sel)); }

id label(const std::string& text, double size) {
    id l = make("UILabel");
    send(l, "setText:"_sel, ns::str(text));
    send(l, "setFont:"_sel, send<id>(lookUpClass("UIFont"), "systemFontOfSize:"_sel, size));
    send(l, "setTranslatesAutoresizingMaskIntoConstraints:"_sel, false);
    return l;
}

void activate(id first, const char* a, id second, const char* b, double constant) {
    id c = send<id>(send<id>(first, a), "constraintEqualToAnchor:constant:"_sel, send<id>(second, b), constant);
    send(c, "setActive:"_sel, true);
}

// The screen: a window holding ten rows of symbol, title and caption.
id makeScreen() {
    id window = send<id>(make("UIWindow"), "initWithFrame:"_sel, CGRectMake(0, 0, 390, 844));
    send(window, "setBackgroundColor:"_sel, send<id>(lookUpClass("UIColor"), "whiteColor"_sel));
    const char* symbols[] = {"battery.75", "power", "lock.fill", "gearshape.fill", "wifi"};
    for (int row = 0; row < kRows; ++row) {
        id icon = send<id>(make("UIImageView"), "initWithImage:"_sel,
                           send<id>(lookUpClass("UIImage"), "systemImageNamed:"_sel, ns::str(symbols[row % 5])));
        send(icon, "setTranslatesAutoresizingMaskIntoConstraints:"_sel, false);
        id title = label("Row " + std::to_string(row) + " of the screen", 17);
        id caption = label("A caption under the title, in grey", 12);
        send(caption, "setTextColor:"_sel, send<id>(lookUpClass("UIColor"), "systemGrayColor"_sel));
        for (id v : {icon, title, caption}) send(window, "addSubview:"_sel, v);
        activate(icon, "leftAnchor", window, "leftAnchor", 16);
        activate(icon, "centerYAnchor", window, "topAnchor", 60 + row * 76.0);
        activate(title, "leftAnchor", icon, "rightAnchor", 12);
        activate(title, "centerYAnchor", icon, "centerYAnchor", -8);
        activate(caption, "leftAnchor", title, "leftAnchor", 0);
        activate(caption, "topAnchor", title, "bottomAnchor", 2);
    }
    send(window, "makeKeyAndVisible"_sel);
    return window;
}

void markAll(ui::UIView* v) {
    v->needsLayout = true;
    for (auto& sub : v->subviews) markAll(sub);
}

void BM_LayoutPassOf30Views(benchmark::State& state) {
    prepareDevice();
    AutoreleasePool outer;
    id screen = makeScreen();
    for (auto _ : state) {
        AutoreleasePool pool;
        markAll(ui::asView(screen));
        send(screen, "layoutIfNeeded"_sel);
    }
}
BENCHMARK(BM_LayoutPassOf30Views);

void BM_RenderOf30ViewsAt3x(benchmark::State& state) {
    prepareDevice();
    AutoreleasePool outer;
    id screen = makeScreen();
    send(screen, "layoutIfNeeded"_sel);
    for (auto _ : state) {
        AutoreleasePool pool;
        cairo_surface_t* surface = ui::renderToSurface(ui::asView(screen), 3);
        benchmark::DoNotOptimize(surface);
        cairo_surface_destroy(surface);
    }
}
BENCHMARK(BM_RenderOf30ViewsAt3x)->Unit(benchmark::kMillisecond);

void BM_RenderOf30ViewsToPNGAt3x(benchmark::State& state) {
    prepareDevice();
    AutoreleasePool outer;
    id screen = makeScreen();
    std::string out = (device::root() / "screen.png").string();
    for (auto _ : state) benchmark::DoNotOptimize(ui::renderToPNG(screen, out, 3));
}
BENCHMARK(BM_RenderOf30ViewsToPNGAt3x)->Unit(benchmark::kMillisecond);

// The screen over the wallpaper, drawn once, then only its encoding timed.
void BM_EncodeFrameAt3x(benchmark::State& state) {
    prepareDevice();
    AutoreleasePool outer;
    id screen = makeScreen();
    id wallpaper = send<id>(make("UIImageView"), "initWithImage:"_sel,
                            send<id>(lookUpClass("UIImage"), "imageWithContentsOfFile:"_sel,
                                     ns::str("/var/mobile/Media/Wallpaper.png")));
    send(wallpaper, "setFrame:"_sel, CGRectMake(0, 0, 390, 844));
    send(screen, "insertSubview:atIndex:"_sel, wallpaper, 0L);
    cairo_surface_t* frame = ui::renderToSurface(ui::asView(screen), 3);
    std::string out = (device::root() / "frame.png").string();
    for (auto _ : state) benchmark::DoNotOptimize(ui::writeFramePNG(frame, out));
    state.counters["pixels"] = double(cairo_image_surface_get_width(frame) * cairo_image_surface_get_height(frame));
    cairo_surface_destroy(frame);
}
BENCHMARK(BM_EncodeFrameAt3x)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// A one-line label far too long for its width, cut with an ellipsis at its
// tail, as the power-down slider's text is when a setting holds a page of it.
void truncatedLine(benchmark::State& state, size_t characters) {
    prepareDevice();
    AutoreleasePool outer;
    std::string text;
    while (text.size() < characters) text += "slide to power off ";
    text.resize(characters);
    ui::UIFont* font = ui::systemFont(17);
    for (auto _ : state) benchmark::DoNotOptimize(ui::layoutText(*font, text, 280, 1, 4));
}
void BM_TruncatedLineOf1000Characters(benchmark::State& state) { truncatedLine(state, 1000); }
void BM_TruncatedLineOf100000Characters(benchmark::State& state) { truncatedLine(state, 100000); }
BENCHMARK(BM_TruncatedLineOf1000Characters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TruncatedLineOf100000Characters)->Unit(benchmark::kMillisecond);

}  // namespace

// For the truncation: a hundred times the text may cost at most about n log n
// more; one length after another would cost ten thousand times.
int main(int argc, char** argv) {
    return runWithGoals(argc, argv,
                        {{"BM_TruncatedLineOf100000Characters", "BM_TruncatedLineOf1000Characters", 300,
                          "truncating 100,000 / 1,000 characters"}},
                        {{"BM_EncodeFrameAt3x", 0.030, "PNG encoding of a 3x frame"}});
}
