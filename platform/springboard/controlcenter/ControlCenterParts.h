// What the Control Center files share among themselves: each file's class
// registration, the glyphs the modules draw, the status-bar heights and the
// drawing of several windows into one picture. Platform-internal.
#pragma once

#include <string>
#include <vector>

#include "Geometry.h"
#include "Runtime.h"

typedef struct _cairo cairo_t;

namespace ui {
struct UIColor;
}

namespace controlcenter {

void registerGlyphs();       // the glyph view
void registerModules();      // module containers, buttons, media, connectivity
void registerSliders();      // CCUIBaseSliderView and its subclasses
void registerOverlay();      // the overlay, its status bar and the presenting controller
void registerStatusBar();    // the home screen's status bar and breadcrumbs
void registerGestures();     // the gestures that open and close Control Center

// The home screen's status bar steps aside while Control Center, with its own, shows.
void setHomeStatusBarShown(bool shown);

// The gesture window at the top-right edge, made once the home screen is up.
void armPresentationGesture();
// The overlay's view closes Control Center by a swipe up or a tap beside the modules.
void addDismissingGestures(rt::id overlayController);

// Draws a named glyph ("sun", "speaker", "wifi", "airplane", "antenna",
// "bluetooth", "moon", "lock.rotation", "flashlight", "timer", "calculator",
// "camera", "mirroring", "backward", "play", "forward") centred in a box.
void drawGlyph(cairo_t* cr, const std::string& name, CGRect box, const ui::UIColor& colour);

// The height of the status bar on this device: 47 points on a phone with a
// notch, 20 on a small phone, 24 on a tablet.
double statusBarHeight();

CGRect screenBounds();

// The windows drawn one over another, first at the back, into a PNG at the
// screen's scale, cut to the given height in points (0: the whole screen).
bool renderWindows(const std::vector<rt::id>& windows, const std::string& hostPath, double height = 0);

}  // namespace controlcenter
