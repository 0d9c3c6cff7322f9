// The home screen's status bar as the platform shows it: a UIStatusBar_Modern
// in a window of its own along the top of the screen, fed with the device's
// facts (the time from the device clock, the battery from the device state,
// the carrier, Wi-Fi and each indicator from the device state), and the
// back-to-app breadcrumb that the workspace adds when one app opens another.
// Products never include this.
//
//   controlcenter::setStatusBarFact("alarm", ns::boolNumber(true));
//   controlcenter::openApplication("com.apple.MobileSMS");
//   controlcenter::renderStatusBar("/tmp/bar.png");
#pragma once

#include <string>

#include "Runtime.h"

namespace controlcenter {

// Sets one of the device's status-bar facts (device::StatusBarFacts):
// "serviceName" (the carrier) to a string, an indicator to a Boolean number.
// Keeps it in the device state and hands it to every status bar of this
// process with `setData:`. False, and nothing changed, for an unknown fact
// or a value of the wrong kind.
bool setStatusBarFact(const std::string& key, rt::id value);

// The facts as status bars take them with `setData:`.
rt::id statusBarData();

// The home screen's status bar (a UIStatusBar_Modern), made once the home
// screen is up: on first need, or at the first turn of the run loop after
// launch. Nothing before launch.
rt::id homeStatusBar();

// Workspace transitions. Opening an app from another app asks
// SBDeviceApplicationSceneStatusBarBreadcrumbProvider whether to add a
// breadcrumb back to the app it leaves; opening one from the home screen
// never does. False for an app that is not installed.
bool openApplication(const std::string& bundleIdentifier);
void returnToHomeScreen();
// The breadcrumb the status bar shows ("◀ Messages"), or "" when none.
std::string statusBarBreadcrumb();

// Draws the top of the screen as the device shows it: the home screen with
// the status bar over it, at the screen's scale, as tall as the status bar.
// False before launch or when the file cannot be written.
bool renderStatusBar(const std::string& hostPath);

}  // namespace controlcenter
