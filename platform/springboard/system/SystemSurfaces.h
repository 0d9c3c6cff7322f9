// The system surfaces of the home-screen process as the rest of the platform
// opens, drives and draws them: the power-down screen with its action
// slider, the app switcher with its cards, the animation and motion
// settings with the effects they drive (switcher zoom, icon fly-in, icon
// jitter, wallpaper parallax, the backlight on wake), and the home screen's
// system behaviour (the developer-build and SIM alerts, the lock button,
// the pocket state). Products never include this: they reach these classes
// by name and by message.
//
//   systemsurfaces::registerSystemSurfaces();   // from registerSpringBoard()
//   systemsurfaces::presentPowerDown();
//   ui::simulateTap(send<id>(slider, "_knobView"));
//   systemsurfaces::renderPowerDown("/tmp/power.png");
//
// A surface opens over the home screen, in its window, when the home screen
// has been launched, and in a window of its own otherwise.
#pragma once

#include <string>
#include <vector>

#include "Runtime.h"

namespace systemsurfaces {

// Registers the classes of the system surfaces in this process (the
// home-screen classes and UIKit first); calling it again does nothing.
void registerSystemSurfaces();

// ---- the power-down screen ----------------------------------------------------------

// How long the power-down screen waits for a touch before it goes away.
inline constexpr double kPowerDownIdleTimeout = 10.0;

// Opens the power-down screen, as holding the side button does: a new
// SBPowerDownViewController whose SBPowerDownView holds the action slider,
// the cancel button and the idle timer. Does nothing while one is open.
void presentPowerDown();
// The controller of the open power-down screen, or nothing.
rt::id powerDownController();
// The open screen's action slider (_UIActionSlider), or nothing.
rt::id powerDownSlider();
// The open screen's cancel button, or nothing.
rt::id powerDownCancelButton();
// Closes the power-down screen without any action.
void dismissPowerDown();
// Draws the open power-down screen over the home screen at the screen's
// scale; false when none is open or the file cannot be written.
bool renderPowerDown(const std::string& hostPath);

// ---- the app switcher -----------------------------------------------------------------

// The apps the switcher shows when asked for no others, the most recent first.
std::vector<std::string> recentApplications();

// An app the switcher shows: its card holds the app's last frame when the
// device kept one (a device path of a PNG file), its icon otherwise.
struct SwitcherApp {
    std::string bundleIdentifier;
    std::string snapshotPath;
};

// Opens the app switcher with a card for each app (most recent first) and,
// when a bundle identifier is given, the app-suggestion banner for it. The
// wallpaper and the home screen zoom out by the switcher's animation
// settings; headers fade their names in once the cards settle; a switcher
// with no cards, or whose last card was swiped away, dismisses itself after
// the settings' delay. A tap on a card or the banner closes the switcher and
// asks for that app (the icon manager's lastLaunchedBundleIdentifier).
void presentSwitcher(const std::vector<SwitcherApp>& apps, const std::string& suggestion = "");
void presentSwitcher();  // the recent applications, with a suggestion for the first
// The apps whose cards were swiped away since last asked, for the device to end.
std::vector<std::string> takeDismissedApplications();
rt::id switcherController();  // the open switcher's SBMainSwitcherViewController, or nothing
// The open switcher's cards (SBFluidSwitcherItemContainer), most recent first.
std::vector<rt::id> switcherCards();
rt::id switcherSuggestionBanner();  // the banner, or nothing
void dismissSwitcher();
bool renderSwitcher(const std::string& hostPath);

// ---- motion and animation ---------------------------------------------------------------

// The settings objects the home screen animates by (made on first use, by
// message, so they take their defaults through their own setters).
rt::id switcherAnimationSettings();     // SBFluidSwitcherAnimationSettings
rt::id coverSheetTransitionSettings();  // CSCoverSheetTransitionSettings
rt::id wakeAnimationSettings();         // SBFWakeAnimationSettings
rt::id parallaxSettings();              // SBFParallaxSettings

// Begins or ends editing of the home screen: every icon view is told
// setEditing:animated:, which asks setAllowsEditingAnimation:, and icons
// allowed to jitter rock on the device clock while they are edited.
void setHomeScreenEditing(bool editing);

// The cover sheet goes away: the home screen's icons fly in from a larger
// size when the transition settings say so.
void dismissCoverSheet();

// The screen wakes (by a button, or by lifting the phone) and the backlight
// fades in on the device clock.
void wakeScreen(bool liftToWake);
double backlightLevel();  // 0 dark to 1 full

// The device reports its attitude (each axis -1 to 1): the motion engine
// starts on the first report, and wallpapers that allow parallax move.
void tiltDevice(double x, double y);

// Opens the wallpaper preview, whose scrollable wallpaper moves with the
// device while its motion is enabled. Gives its controller.
rt::id presentWallpaperPreview();
void dismissWallpaperPreview();
bool renderWallpaperPreview(const std::string& hostPath);  // false when none is open

// ---- system behaviour --------------------------------------------------------------------

// The device's pocket-state sensor reports a new state (0 unknown, 1 out of
// pocket, 2 in pocket, 3 face down, 4 face up) to the idle-timer monitor.
void reportPocketState(long state);

// Locking and unlocking: the lock button locks an unlocked device (the
// application object's _simulateLockButtonPress does the same); unlocking
// goes from the lock screen to the home screen, brings back the alerts
// that reappear after unlock and asks the developer-build trigger.
bool deviceLocked();
unsigned long lockButtonPresses();
void pressLockButton();
void unlockDevice();
// The owner unlocks: Face ID recognises them and the lock screen is swiped up.
void unlockAsOwner();

// The SIM card asks for its PIN: a SIM-lock alert item is activated.
void simCardLocked();

// Draws the alert item shown now over the dimmed screen beneath it; false
// when no alert is shown or the file cannot be written.
bool renderSystemAlert(const std::string& hostPath);

}  // namespace systemsurfaces
