// Pictures of several windows at once, as the screen shows them: each window
// drawn on its own, then laid one over another at its place on the screen.
#include <cairo.h>

#include <cmath>

#include "ControlCenterParts.h"
#include "Device.h"
#include "Render.h"
#include "UIKitPlatform.h"
#include "UIView.h"

namespace controlcenter {

using namespace rt;

bool renderWindows(const std::vector<id>& windows, const std::string& hostPath, double height) {
    AutoreleasePool pool;
    double scale = device::screen().scale;
    CGRect screen = screenBounds();
    double shown = height > 0 ? std::min(height, screen.size.height) : screen.size.height;
    int w = std::max(1, int(std::lround(screen.size.width * scale)));
    int h = std::max(1, int(std::lround(shown * scale)));
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(picture);
    for (id window : windows) {
        ui::UIView* view = ui::asView(window);
        if (!view) continue;
        cairo_surface_t* drawn = ui::renderToSurface(view, scale);
        CGRect frame = view->frame();
        cairo_set_source_surface(cr, drawn, frame.origin.x * scale, frame.origin.y * scale);
        cairo_paint(cr);
        cairo_surface_destroy(drawn);
    }
    cairo_destroy(cr);
    bool written = ui::writeFramePNG(picture, hostPath);
    cairo_surface_destroy(picture);
    return written;
}

}  // namespace controlcenter
