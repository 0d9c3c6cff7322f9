// The home-screen process as the rest of the platform starts and shows it:
// the boot registers its classes and launches it, the simulator draws it,
// tests and benchmarks scroll it. Products never include this: they reach
// the home screen's classes by name and by message.
//
//   springboard::registerSpringBoard();
//   springboard::launchHomeScreen();        // after the tweak is injected
//   springboard::renderHomeScreen("/tmp/home.png");
//
// HomeSurfaces.h drives and draws the home screen's other surfaces: opened
// folders, the App Library, the search pull-down, the Today view and icon
// context menus.
#pragma once

#include <string>

namespace springboard {

// Where the home screen keeps its files on the device.
inline constexpr const char* kIconStatePath = "/var/mobile/Library/SpringBoard/IconState.plist";
// Bundle identifier to badge value (a number or a string).
inline constexpr const char* kBadgeValuesPath = "/var/mobile/Library/SpringBoard/BadgeValues.plist";
// "beta" and "recentlyUpdated": lists of bundle identifiers whose icons show a dot.
inline constexpr const char* kLabelFlagsPath = "/var/mobile/Library/SpringBoard/LabelFlags.plist";
// App Library category name to a list of bundle identifiers.
inline constexpr const char* kLibraryCategoriesPath = "/var/mobile/Library/SpringBoard/LibraryCategories.plist";
inline constexpr const char* kHomeWallpaperPath = "/var/mobile/Library/SpringBoard/HomeBackground.png";
inline constexpr const char* kApplicationsFolder = "/Applications";

// Registers every home-screen class in this process (with UIKit and
// Foundation first); calling it again does nothing.
void registerSpringBoard();

// What the home-screen process does once its libraries are loaded: loads
// the icon state through SBDefaultIconModelStore, builds the root folder
// with its pages, the dock and the App Library, puts them in a window the
// size of the screen over the wallpaper and lays them out once. Launching
// again does nothing.
void launchHomeScreen();

// Draws the first page and the dock over the wallpaper, as the device shows
// them, to a PNG at the screen's scale; pages that stand elsewhere are moved
// to the first for the drawing and back. False before launch or when the
// file cannot be written.
bool renderHomeScreen(const std::string& hostPath);

// Moves the pages so that page `pages` (fractions between pages) is shown;
// the scroll view tells the root folder view by `scrollViewDidScroll:`.
void scrollHomeScreen(double pages);

}  // namespace springboard
