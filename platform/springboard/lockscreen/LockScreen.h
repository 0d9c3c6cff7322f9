// The lock screen of the home-screen process as the rest of the platform
// starts, drives and shows it: the process comes up locked, with the cover
// sheet in a window above the home screen, and unlocks when the lock-screen
// manager is asked to while the cover sheet is authenticated. Products never
// include this: they reach the lock screen's classes by name and by message.
//
//   lockscreen::registerLockScreen();      // from registerSpringBoard
//   lockscreen::presentLockScreen();       // at launch, before the home screen
//   lockscreen::matchFace(true);           // Face ID recognises the owner
//   lockscreen::swipeUp();                 // asks the manager to unlock
//   lockscreen::renderLockScreen("/tmp/lock.png");
#pragma once

#include <string>

#include "Runtime.h"

namespace lockscreen {

// The lock screen's wallpaper on the device.
inline constexpr const char* kLockWallpaperPath = "/var/mobile/Library/SpringBoard/LockBackground.png";

// Registers every lock-screen class in this process (UIKit first); calling it
// again does nothing.
void registerLockScreen();

// Locks the device: the first time builds the cover sheet (its wallpaper is
// the first static wallpaper the process sets) and shows it above every other
// window; later, shows it again, not authenticated. Nothing while it shows.
void presentLockScreen();

// Whether the lock screen shows now.
bool isLocked();

// Draws the lock screen as the device shows it, to a PNG at the screen's
// scale. False while the device is unlocked or when the file cannot be written.
bool renderLockScreen(const std::string& hostPath);

// ---- what a person does on the lock screen -------------------------------------------------------

// Face ID looks at the person: a match authenticates the cover sheet, a
// failure has the lock tell of it.
void matchFace(bool recognised);

// The swipe up from the bottom edge: the lock screen asks its manager to unlock.
void swipeUp();

// The swipes sideways: to the camera (left) and to the Today view (right),
// each opened only when the policy aggregator allows it. True when it opened.
// A finger drawn sideways across the lock screen turns its pages the same way.
bool swipeToCamera();
bool swipeToTodayView();

// The page the lock screen shows; the main page while unlocked.
enum class Page { today, main, camera };
Page shownPage();

// A notification arrives on the lock screen; gives its cell view.
rt::id addNotification(const std::string& app, const std::string& title, const std::string& message);

// Puts a view of another surface's making (a notification's own look) into
// the notification list, after the notifications there; takes one out.
void addNotificationView(rt::id view);
void removeNotificationView(rt::id view);

// A countdown timer starts: the lock screen shows it while it runs.
void startTimer(double seconds);

}  // namespace lockscreen
