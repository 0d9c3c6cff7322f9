// The home screen's status bar as the platform shows it: a UIStatusBar_Modern
// in a window of its own along the top of the screen, showing the device's
// facts as every status bar does (ui::statusBarData, ui::setStatusBarFact),
// and the back-to-app breadcrumb that the workspace adds when one app opens
// another. Products never include this.
//
//   controlcenter::openApplication("com.apple.MobileSMS");
//   controlcenter::renderStatusBar("/tmp/bar.png");
#pragma once

#include <string>

#include "Runtime.h"

namespace controlcenter {

// The home screen's status bar (a UIStatusBar_Modern), made once the home
// screen is up: on first need, or at the first turn of the run loop after
// launch. Nothing before launch.
rt::id homeStatusBar();

// Workspace transitions. Opening an app from another app asks
// SBDeviceApplicationSceneStatusBarBreadcrumbProvider whether to add a
// breadcrumb back to the app it leaves; opening one from the home screen
// never does. False for an app that is not installed. Back on the home
// screen there is no breadcrumb and Control Center is closed.
bool openApplication(const std::string& bundleIdentifier);
void returnToHomeScreen();
// The breadcrumb the status bar shows ("◀ Messages"), or "" when none.
std::string statusBarBreadcrumb();

// Draws the top of the screen as the device shows it: the home screen with
// the status bar over it, at the screen's scale, as tall as the status bar.
// False before launch or when the file cannot be written.
bool renderStatusBar(const std::string& hostPath);

}  // namespace controlcenter
