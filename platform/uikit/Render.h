// The renderer's own entry, for the platform's tests and tools that want
// pixels rather than a file.
#pragma once

#include "UIView.h"

typedef struct _cairo_surface cairo_surface_t;

namespace ui {

// Lays out and draws a view tree into a new ARGB32 image surface (cairo's
// premultiplied pixels) that the caller destroys.
cairo_surface_t* renderToSurface(UIView* view, double scale);

}  // namespace ui
