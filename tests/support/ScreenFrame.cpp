/*
 * Loads a PNG into a cairo surface and reads it in points, turning them into pixels with the scale
 * given at construction. A file that cannot be read leaves an error surface rather than null, so
 * ok() can tell and the destructor still works.
 */
#include "ScreenFrame.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace testing_device {

ScreenFrame::ScreenFrame(const std::string& pngPath, double scale)
    : surface_(cairo_image_surface_create_from_png(pngPath.c_str())), scale_(scale) {
    cairo_surface_flush(surface_);
}

ScreenFrame::~ScreenFrame() { cairo_surface_destroy(surface_); }

bool ScreenFrame::ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }

Rgb ScreenFrame::at(double x, double y) const {
    // At scale 3, x = 10.5 becomes 31.5 and rounds to pixel 32. Outside the picture the answer is
    // -1 for each colour, which no pixel has, though two such answers compare equal.
    int px = int(std::lround(x * scale_)), py = int(std::lround(y * scale_));
    if (!ok() || px < 0 || py < 0 || px >= cairo_image_surface_get_width(surface_) ||
        py >= cairo_image_surface_get_height(surface_))
        return {-1, -1, -1};
    uint32_t pixel;
    std::memcpy(&pixel, cairo_image_surface_get_data(surface_) + py * cairo_image_surface_get_stride(surface_) + px * 4, 4);
    return {int(pixel >> 16 & 255), int(pixel >> 8 & 255), int(pixel & 255)};
}

bool ScreenFrame::sameBand(const ScreenFrame& other, double y0, double y1) const {
    if (!ok() || !other.ok()) return false;
    int width = cairo_image_surface_get_width(surface_);
    if (width != cairo_image_surface_get_width(other.surface_)) return false;
    // Both frames are measured with this one's scale. Points 10 to 20.5 at scale 3 cover rows 30
    // to 60, and an empty band counts as the same.
    int from = int(y0 * scale_), to = int(y1 * scale_);
    if (from < 0 || to > cairo_image_surface_get_height(surface_) || to > cairo_image_surface_get_height(other.surface_))
        return false;
    for (int y = from; y < to; ++y)
        if (std::memcmp(cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_),
                        cairo_image_surface_get_data(other.surface_) + y * cairo_image_surface_get_stride(other.surface_),
                        size_t(width) * 4) != 0)
            return false;
    return true;
}

}  // namespace testing_device
