// Control Center as the rest of the platform opens and shows it: the
// overlay pulled down over the home screen with its own status bar, the
// module platters (connectivity, media, buttons) and the brightness and
// volume sliders, in a window of its own. Products never include this: they
// reach the Control Center classes by name and by message.
//
//   controlcenter::registerControlCenter();   // from registerSpringBoard()
//   controlcenter::presentControlCenter();    // once the home screen is up
//   controlcenter::renderControlCenter("/tmp/cc.png");
#pragma once

#include <string>

#include "Runtime.h"

namespace controlcenter {

// Registers the Control Center classes and the home screen's status-bar
// pieces (see StatusBar.h) in this process; calling it again does nothing.
void registerControlCenter();

// Opens Control Center over the home screen: loads the overlay controller
// (its view is loaded by message, so `viewDidLoad` runs then), puts its view
// in Control Center's window and lays it out. The overlay is made once and
// shown again on later presentations. False before the home screen is up.
bool presentControlCenter();
void dismissControlCenter();
bool controlCenterPresented();

// Whether the window is Control Center's, shown: over the app in front too.
bool showsOverApps(rt::id window);

// Whether the window is the edge Control Center opens from, which takes a
// touch that comes down on it over the app in front too.
bool opensFrom(rt::id window);

// The overlay controller (a CCUIModularControlCenterOverlayViewController),
// or nothing before the first presentation.
rt::id overlayViewController();

// The brightness slider (CCUIContinuousSliderView) and the volume slider
// (MediaControlsVolumeSliderView) of the overlay; nothing before it is made.
rt::id brightnessSlider();
rt::id volumeSlider();

// A finger moving a slider to a value (0 to 1): the slider takes the value,
// sends its value-changed actions and shows it at the next layout pass,
// which runs before this returns.
void slideTo(rt::id slider, float value);

// Draws Control Center open over the home screen, as the device shows it,
// to a PNG at the screen's scale. False when it cannot be presented or the
// file cannot be written.
bool renderControlCenter(const std::string& hostPath);

}  // namespace controlcenter
