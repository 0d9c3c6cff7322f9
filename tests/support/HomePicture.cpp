/*
 * Finds icons in a render of the home screen by comparing it with the wallpaper scaled to the same
 * size. The constructor prepares both images, stretches turns a line of pixels into the runs that
 * differ, and firstRow uses those runs to find the first row of icons. The pixel comparisons need
 * both images, which firstRow checks before it starts.
 */
#include "HomePicture.h"

#include <cairo.h>

#include <cstdlib>

namespace testing_device {

namespace {

// The wallpaper drawn to fill the render's size, as the home screen draws it.
cairo_surface_t* scaledTo(cairo_surface_t* image, int width, int height) {
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(out);
    cairo_scale(cr, double(width) / cairo_image_surface_get_width(image),
                double(height) / cairo_image_surface_get_height(image));
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return out;
}

// Both formats used here take four bytes a pixel; the position is not checked.
const uint8_t* pixel(cairo_surface_t* s, int x, int y) {
    return cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + x * 4;
}

}  // namespace

HomePicture::HomePicture(const std::string& renderPath, const std::string& wallpaperPath)
    : render_(cairo_image_surface_create_from_png(renderPath.c_str())), wallpaper_(nullptr) {
    cairo_surface_t* wallpaper = cairo_image_surface_create_from_png(wallpaperPath.c_str());
    // wallpaper_ stays null unless both files loaded.
    if (ok() && cairo_surface_status(wallpaper) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(render_);
        wallpaper_ = scaledTo(wallpaper, cairo_image_surface_get_width(render_), cairo_image_surface_get_height(render_));
    }
    cairo_surface_destroy(wallpaper);
}

HomePicture::~HomePicture() {
    cairo_surface_destroy(render_);
    if (wallpaper_) cairo_surface_destroy(wallpaper_);
}

bool HomePicture::ok() const { return cairo_surface_status(render_) == CAIRO_STATUS_SUCCESS; }

bool HomePicture::isWallpaper(int x, int y) const {
    const uint8_t* a = pixel(render_, x, y);
    const uint8_t* b = pixel(wallpaper_, x, y);
    // The differences of the three colour bytes are added up: 19 in each makes 57 and still counts
    // as wallpaper, 20 in each makes 60 and does not.
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 60;
}

std::vector<Stretch> HomePicture::stretches(int y, int minWidth) const {
    std::vector<Stretch> found;
    int width = cairo_image_surface_get_width(render_);
    int start = -1;
    // Goes one past the last column so that a run touching the right edge is closed too. The end
    // of a stretch is exclusive.
    for (int x = 0; x <= width; ++x) {
        bool icon = x < width && !isWallpaper(x, y);
        if (icon && start < 0) start = x;
        if (!icon && start >= 0) {
            if (x - start >= minWidth) found.push_back({start, x});
            start = -1;
        }
    }
    return found;
}

std::vector<Stretch> HomePicture::firstRow() const {
    if (!ok() || !wallpaper_) return {};
    int width = cairo_image_surface_get_width(render_);
    int height = cairo_image_surface_get_height(render_);
    // At a width of 1170 this is 97 pixels, so narrower runs are ignored.
    const int iconWide = width / 12;
    int bandStart = -1;
    for (int y = 0; y < height / 2; ++y) {
        bool crossesRow = stretches(y, iconWide).size() >= 4;
        if (crossesRow && bandStart < 0) bandStart = y;
        if (!crossesRow && bandStart >= 0) return stretches((bandStart + y) / 2, iconWide);
    }
    return {};
}

}  // namespace testing_device
