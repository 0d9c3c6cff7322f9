// What the pane's controllers share: the settings domain and its file, the
// support-files folder, the two tints, and the pieces every page uses (the
// colours a page sets while shown, the outermost navigation controller, the
// respring confirmation). The pane reaches the platform by name and by
// message only.
#pragma once

#include "Foundation.h"
#include "UIKit.h"

namespace pane {

using namespace rt;

inline constexpr const char* kDomain = "com.quillworks.ardent4.prefs";
inline constexpr const char* kSettingsFile = "/var/mobile/Library/Preferences/com.quillworks.ardent4.prefs.plist";
inline constexpr const char* kBannerImage = "/var/jb/Library/Tweak Support/Tarnwick/Ardent 4/Images/Branding/banner.png";
inline constexpr const char* kFontsFolder = "/var/jb/Library/Tweak Support/Tarnwick/Ardent 4/Fonts/";

inline constexpr char kPaneTint[] = "#3f4c6b";
inline constexpr char kPickerTint[] = "#374360";

inline id colorFromHex(const char* hex) {
    return send<id>(lookUpClass("LUMColorUtils"), "colorFromHex:"_sel, ns::str(hex));
}

// The outermost navigation controller that holds the page, climbing from
// the page's own; nothing when the page has none.
id realNavigationController(id page);

// Sets the page's colours (tint given) or clears them (none): the tint of
// its view, the tint of the outermost navigation bar (system grey while the
// page is shown) and the on-tint of switches inside pages of its class.
void setPageColours(id page, id tint);

// "Are You Sure?" with "No" and "Yes"; "Yes" restarts the home screen.
void confirmRespring(id page);

// The right-hand "Apply" button of a page, whose action is apply:.
void addApplyButtonTo(id page);

// The common base of the pages, made first.
Class listControllerClass();

void registerListController();
void registerPages();
void registerAppPicker();

// The extras of two pages, added to their classes before they are registered.
void addRootPageExtras(Class root);
void addLockScreenExtras(Class lockScreen);

}  // namespace pane
