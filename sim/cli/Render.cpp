/*
 * Loads two PNG files with cairo, paints them left and right on one white canvas and writes the
 * result as a single PNG.
 */
#include "Render.h"

#include <cairo.h>

#include <algorithm>

#include "UIKitPlatform.h"

namespace sim {

namespace {
// White pixels between the two images; the same value widens the canvas and shifts the right
// image.
constexpr int kGap = 24;
}

bool composeSideBySide(const std::string& left, const std::string& right, const std::string& out) {
    cairo_surface_t* a = cairo_image_surface_create_from_png(left.c_str());
    cairo_surface_t* b = cairo_image_surface_create_from_png(right.c_str());
    // Cairo answers an unreadable file with an error surface rather than null, so the status has
    // to be asked. Such a surface may still be destroyed, as happens below.
    bool ok = cairo_surface_status(a) == CAIRO_STATUS_SUCCESS && cairo_surface_status(b) == CAIRO_STATUS_SUCCESS;
    if (ok) {
        int wa = cairo_image_surface_get_width(a), ha = cairo_image_surface_get_height(a);
        int wb = cairo_image_surface_get_width(b), hb = cairo_image_surface_get_height(b);
        // Images of 100x50 and 200x80 give a canvas of 100 + 24 + 200 = 324 by 80. Both are
        // aligned at the top, so white stays under the shorter one.
        cairo_surface_t* both = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, wa + kGap + wb, std::max(ha, hb));
        cairo_t* cr = cairo_create(both);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_surface(cr, a, 0, 0);
        cairo_paint(cr);
        cairo_set_source_surface(cr, b, wa + kGap, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        ok = ui::writeFramePNG(both, out);
        cairo_surface_destroy(both);
    }
    cairo_surface_destroy(a);
    cairo_surface_destroy(b);
    return ok;
}

}  // namespace sim
