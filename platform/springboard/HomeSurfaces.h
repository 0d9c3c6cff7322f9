// The home screen's other surfaces as the rest of the platform reaches
// them: an opened folder, the App Library (its pods, an opened category, its
// search), the search pull-down, the Today view and an icon's context menu.
// Each driver does what the user's touch would, through the home screen's
// own gestures and messages; each render draws the home screen's window as
// the device shows it. Products never include this.
//
//   springboard::launchHomeScreen();
//   springboard::openFolder("Utilities");
//   springboard::renderOpenFolder("/tmp/folder.png");
#pragma once

#include <string>

namespace springboard {

// ---- folders ------------------------------------------------------------------

// Taps the icon of the folder with that name, on whichever page holds it (""
// for the first folder); false when there is none.
bool openFolder(const std::string& displayName = "");
// Taps beside the opened folder; false when none is open.
bool closeFolder();

// ---- the App Library ------------------------------------------------------------

// Scrolls past the last page to the App Library; false when the home screen
// has none.
bool showAppLibrary();
// Taps the pod of the category with that title ("" for the first pod);
// false when no such pod is shown.
bool openAppLibraryCategory(const std::string& title = "");
bool closeAppLibraryCategory();
// Taps the App Library's search field: the search activates and the field
// takes the keyboard.
bool tapAppLibrarySearchField();
// Types into the search field while it has the keyboard; false otherwise.
bool typeInAppLibrarySearch(const std::string& text);
// The search's Cancel: the search is dismissed and goes inactive.
bool cancelAppLibrarySearch();

// ---- the search and the Today view -----------------------------------------------

// Pulls the pages down: the search scroll view's recognisers are asked
// whether they may begin, by message; one that may opens the search. True
// when the search is shown afterwards.
bool pullDownSearch();
// Pulls the first page to the right; true when the Today view is shown afterwards.
bool pullInTodayView();

// ---- the icon context menu --------------------------------------------------------

// Presses and holds the icon of the app with that bundle identifier, or of
// the folder with that name, where the screen shows it (the page shown, the
// dock, an opened folder or category, the App Library); false when no icon
// view on the screen shows it.
bool pressAndHoldIcon(const std::string& bundleIdentifierOrFolderName);
// Taps the item of the shown menu with that title; false when there is none.
bool chooseContextMenuItem(const std::string& title);
// Taps beside the menu; false when none is shown.
bool dismissContextMenu();

// ---- renders --------------------------------------------------------------------------
// Each draws the whole screen to a PNG at the screen's scale, bringing its
// surface up first when it is not shown (and leaving it shown). False before
// launch, when the surface cannot be shown, or when the file cannot be written.

// An opened folder (the first folder, unless one is open).
bool renderOpenFolder(const std::string& hostPath);
// The App Library as its pods or, when the search is active, as its list.
bool renderAppLibrary(const std::string& hostPath);
// An opened App Library category (the first pod's, unless one is open).
bool renderAppLibraryCategory(const std::string& hostPath);
// The icon context menu (of the first page's first app, unless one is shown).
bool renderIconContextMenu(const std::string& hostPath);
// The search pulled down over the pages.
bool renderSearchPullDown(const std::string& hostPath);
// The Today view.
bool renderTodayView(const std::string& hostPath);
// The screen as it stands, whatever the last step left shown.
bool renderScreenAsShown(const std::string& hostPath);

}  // namespace springboard
