// The Settings app as the rest of the platform starts and shows it: the boot
// registers the preferences framework with the app's classes and launches
// the app, the simulator draws it, tests open its rows as a finger would.
// Products never include this: they reach the framework's classes by name
// and by message (PSListController, PSSpecifier, PSUIPrefsListController...).
//
//   preferences::registerSettingsApp();
//   preferences::launchSettingsApp();       // after the tweak is injected
//   id general = preferences::openRowWithIdentifier("General");
//   preferences::renderSettings("/tmp/settings.png");
//
// Outside this folder include it as "preferences/Preferences.h".
#pragma once

#include <string>
#include <string_view>

#include "Runtime.h"

namespace preferences {

// Registers the preferences framework (specifiers, view and list
// controllers, cells, the list-items page, the support library's
// LUMListController and LUMAppListController) and the Settings app's own
// classes (PSUIPrefsListController, PSGGeneralController,
// PSGAboutController, PSKeyboardNavigationSearchController,
// PSUIAppleAccountCell, PSSpecifierUpdates), with UIKit and Foundation
// first. Calling it again does nothing.
void registerSettingsApp();

// What the Settings app does once its libraries are loaded: a window the
// size of the screen holding a navigation controller whose root is the root
// list, shown and laid out once. Launching again does nothing.
void launchSettingsApp();

// The root list, its navigation controller and the page on top; nothing
// before launch.
rt::id rootListController();
rt::id settingsNavigationController();
rt::id topSettingsController();

// The laid-out cell of a row of a list controller (not a group), found by
// identifier or, failing that, by name; nothing when the page has no such row.
rt::id cellForRow(rt::id listController, std::string_view identifierOrName);

// Taps a row of the page on top, found by identifier (or by name), as a
// finger would, and gives the page on top afterwards (the one the row
// opened, or the same page when the row opens nothing); nothing when the
// page has no such row.
rt::id openRowWithIdentifier(std::string_view identifier);
rt::id openRowNamed(std::string_view name);

// The name page definitions give a row's cell type ("PSSwitchCell"), for
// tools that describe a page's rows; empty for a type without a name.
std::string_view cellTypeName(long cellType);

// Goes back one page, as the back button does; false on the root list.
bool goBack();

// Draws the screen as the app shows it (the status bar, the navigation bar
// and the page on top) to a PNG at the screen's scale; false before launch or when the file
// cannot be written.
bool renderSettings(const std::string& hostPath);

// Draws the whole list of the page on top, however long, at the screen's scale.
bool renderSettingsPage(const std::string& hostPath);

}  // namespace preferences
