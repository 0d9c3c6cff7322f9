// Draws the lock-screen wallpaper of the device template: a teal evening sky
// over amber hills, two colours that stand clearly apart. Run by hand when
// the picture should change:
//
//   g++ -std=c++20 -O2 MakeLockWallpaper.cpp $(pkg-config --cflags --libs cairo) -o make-lock-wallpaper
//   ./make-lock-wallpaper sim/template/var/mobile/Library/SpringBoard/LockBackground.png
#include <cairo.h>

#include <cmath>
#include <cstdio>

namespace {

constexpr int kWidth = 780;  // 390 × 844 points at 2×
constexpr int kHeight = 1688;

void hill(cairo_t* cr, double top, double swing, double phase, double r, double g, double b) {
    cairo_move_to(cr, 0, kHeight);
    for (int x = 0; x <= kWidth; x += 4) {
        double t = double(x) / kWidth;
        double y = top + swing * std::sin(t * 3.1 + phase) + swing * 0.35 * std::sin(t * 7.3 + phase * 2);
        cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, kWidth, kHeight);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_fill(cr);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);

    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, kHeight * 0.45);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.04, 0.20, 0.27);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.07, 0.33, 0.40);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);

    hill(cr, kHeight * 0.40, 38, 0.4, 0.93, 0.60, 0.24);
    hill(cr, kHeight * 0.55, 46, 2.1, 0.95, 0.64, 0.27);
    hill(cr, kHeight * 0.74, 30, 4.0, 0.91, 0.57, 0.22);

    cairo_destroy(cr);
    cairo_status_t written = cairo_surface_write_to_png(surface, argv[1]);
    cairo_surface_destroy(surface);
    return written == CAIRO_STATUS_SUCCESS ? 0 : 1;
}
