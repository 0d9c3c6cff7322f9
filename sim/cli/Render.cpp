/*
 * Pastes two pictures onto one white canvas with cairo; the version for files loads two PNGs, has
 * the version for surfaces join them, and writes the result.
 */
#include "Render.h"

#include <cairo.h>

#include <algorithm>

#include "UIKitPlatform.h"

namespace sim {

namespace {
constexpr int kGap = 24;
}

cairo_surface_t* sideBySide(cairo_surface_t* left, cairo_surface_t* right) {
    // A PNG that cannot be read comes back from cairo as a surface with an error status, not as
    // null.
    if (cairo_surface_status(left) != CAIRO_STATUS_SUCCESS || cairo_surface_status(right) != CAIRO_STATUS_SUCCESS) return nullptr;
    int wa = cairo_image_surface_get_width(left), ha = cairo_image_surface_get_height(left);
    int wb = cairo_image_surface_get_width(right), hb = cairo_image_surface_get_height(right);
    // Pictures of 300x500 and 200x400 give 300 + 24 + 200 = 524 by 500.
    cairo_surface_t* both = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, wa + kGap + wb, std::max(ha, hb));
    cairo_t* cr = cairo_create(both);
    // White goes down first and stays visible in the gap and under the shorter picture.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_surface(cr, left, 0, 0);
    cairo_paint(cr);
    cairo_set_source_surface(cr, right, wa + kGap, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return both;
}

bool composeSideBySide(const std::string& left, const std::string& right, const std::string& out) {
    cairo_surface_t* a = cairo_image_surface_create_from_png(left.c_str());
    cairo_surface_t* b = cairo_image_surface_create_from_png(right.c_str());
    cairo_surface_t* both = sideBySide(a, b);
    bool ok = both && ui::writeFramePNG(both, out);
    if (both) cairo_surface_destroy(both);
    cairo_surface_destroy(a);
    cairo_surface_destroy(b);
    return ok;
}

}  // namespace sim
