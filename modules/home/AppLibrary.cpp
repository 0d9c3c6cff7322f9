// The App Library: removed altogether, shown as its search list instead of
// pods (list style, style 0), its category pods drawn without background
// styling, and the title bar of an opened category left unlaid. In list
// style the search activates whenever it appears, without the keyboard; the
// pods, their icons and the pass-through views of pod controllers stay
// hidden whatever is asked of them; every letter of the list gets its
// header; and leaving the search while its field is not being edited leaves
// the App Library too.
#include "Loader.h"

namespace {

using namespace ns;

// Every replacement below reads these values when it is called, not when it is installed, so the
// hooks stay in place in every style and decide afresh each time.
ARD_SETTINGS(ARD_KEYS_AL) settings;

// The lookup runs once, on the first call, and its result is kept for the life of the process,
// whatever it was.
Class iconControllerClass() {
    static Class cls = lookUpClass("SBIconController");
    return cls;
}

Class podFolderControllerClass() {
    static Class cls = lookUpClass("SBHLibraryPodFolderController");
    return cls;
}

// Only the value 0 selects the list; with any other number the replacements guarded by this test
// fall through to the original behaviour.
bool listStyle() { return settings.appLibraryStyle == 0; }

// A touch-pass-through view is a pod's when a pod folder controller owns it.
bool isPodsOwn(id view) {
    // The style is tested first, so outside list style the controller lookup is never made. The
    // owner is looked up on every call because a view can move to another controller.
    return listStyle() && isKindOf(send<id>(view, "_viewControllerForAncestor"_sel), podFolderControllerClass());
}

// ---- SBHLibrarySearchController -----------------------------------------------------

Orig<void(bool)> searchViewWillAppearOrig;
// The original appearance work finishes before activation. The activation is sent as a message, so
// it passes through setActive below, which also ends editing.
void searchViewWillAppear(id self, SEL cmd, bool animated) {
    searchViewWillAppearOrig(self, cmd, animated);
    if (listStyle()) send(self, "setActive:"_sel, true);
}

Orig<void(bool)> setActiveOrig;
// Editing is ended after the original has run, so a keyboard raised by the activation is put away
// again. The true argument forces the field to give up focus even if it would refuse. This happens
// on deactivation as well.
void setActive(id self, SEL cmd, bool active) {
    setActiveOrig(self, cmd, active);
    if (listStyle()) send<bool>(send<id>(self, "searchBar"_sel), "endEditing:"_sel, true);
}

Orig<void(bool)> willDismissSearchOrig;
// The editing state is read after the original has run, so it reflects whatever that call changed.
// If the field is still being edited, only the search is dismissed; otherwise the overlay goes
// with it.
void willDismissSearch(id self, SEL cmd, bool animated) {
    willDismissSearchOrig(self, cmd, animated);
    if (listStyle() && !send<bool>(self, "isSearchFieldEditing"_sel))
        send(send<id>(iconControllerClass(), "sharedInstance"_sel), "dismissHomeScreenOverlay"_sel);
}

// ---- the pods, hidden for good in list style -------------------------------------------

Orig<bool()> podListIsHiddenOrig;
// In list style the answer is true without asking the original, which covers a view that was never
// sent setHidden:.
bool podListIsHidden(id self, SEL cmd) { return listStyle() || podListIsHiddenOrig(self, cmd); }

Orig<void(bool)> podListSetHiddenOrig;
// The setter still reaches the original, so the view's real state agrees with the getter. With
// style 0, a request for false becomes false || true and true is passed on; with style 1 it stays
// false.
void podListSetHidden(id self, SEL cmd, bool hidden) { podListSetHiddenOrig(self, cmd, hidden || listStyle()); }

Orig<bool()> passThroughIsHiddenOrig;
bool passThroughIsHidden(id self, SEL cmd) { return isPodsOwn(self) || passThroughIsHiddenOrig(self, cmd); }

Orig<void(bool)> passThroughSetHiddenOrig;
// Ownership is judged at the moment of the call. A view set visible before it joins a pod folder
// controller keeps that state, and the getter above reports it hidden once it is owned.
void passThroughSetHidden(id self, SEL cmd, bool hidden) { passThroughSetHiddenOrig(self, cmd, isPodsOwn(self) || hidden); }

Orig<bool()> podFolderIsHiddenOrig;
bool podFolderIsHidden(id self, SEL cmd) { return listStyle() || podFolderIsHiddenOrig(self, cmd); }

Orig<void(bool)> podFolderSetHiddenOrig;
void podFolderSetHidden(id self, SEL cmd, bool hidden) { podFolderSetHiddenOrig(self, cmd, hidden || listStyle()); }

Orig<bool()> podIconIsHiddenOrig;
bool podIconIsHidden(id self, SEL cmd) { return listStyle() || podIconIsHiddenOrig(self, cmd); }

Orig<void(bool)> podIconSetHiddenOrig;
void podIconSetHidden(id self, SEL cmd, bool hidden) { podIconSetHiddenOrig(self, cmd, hidden || listStyle()); }

Orig<bool()> podIconElementsHiddenOrig;
bool podIconElementsHidden(id self, SEL cmd) { return listStyle() || podIconElementsHiddenOrig(self, cmd); }

Orig<void(bool)> podIconSetElementsHiddenOrig;
void podIconSetElementsHidden(id self, SEL cmd, bool hidden) { podIconSetElementsHiddenOrig(self, cmd, hidden || listStyle()); }

// ---- SBHAppLibrarySettings ----------------------------------------------------------------

Orig<unsigned long()> minimumForSectionHeaderOrig;
// With a minimum of 1, a letter holding a single app already qualifies for a header.
unsigned long minimumForSectionHeader(id self, SEL cmd) { return listStyle() ? 1 : minimumForSectionHeaderOrig(self, cmd); }

// ---- removing the App Library ----------------------------------------------------------------

Orig<bool()> isAppLibraryAllowedOrig;
// The removal switch is independent of the list style; when it is on, the original is not
// consulted.
bool isAppLibraryAllowed(id self, SEL cmd) { return settings.disableAppLibrary ? false : isAppLibraryAllowedOrig(self, cmd); }

Orig<bool()> isAppLibrarySupportedOrig;
bool isAppLibrarySupported(id self, SEL cmd) {
    return settings.disableAppLibrary ? false : isAppLibrarySupportedOrig(self, cmd);
}

Orig<bool()> appLibraryEnabledOrig;
bool appLibraryEnabled(id self, SEL cmd) { return settings.disableAppLibrary ? false : appLibraryEnabledOrig(self, cmd); }

Orig<id()> trailingCustomViewControllerOrig;
// The controller and its view are requested from two different classes, so both this and
// trailingCustomView must return null to agree with each other.
id trailingCustomViewController(id self, SEL cmd) {
    return settings.disableAppLibrary ? nullptr : trailingCustomViewControllerOrig(self, cmd);
}

Orig<id()> trailingCustomViewOrig;
id trailingCustomView(id self, SEL cmd) { return settings.disableAppLibrary ? nullptr : trailingCustomViewOrig(self, cmd); }

// ---- pod backgrounds and category titles -------------------------------------------------------

Orig<void()> updateVisualStylingOrig;
// Skipping the original prevents new styling but does not undo any already applied.
void updateVisualStyling(id self, SEL cmd) {
    if (settings.hideCategoryBG) return;
    updateVisualStylingOrig(self, cmd);
}

Orig<void()> titleBarLayoutSubviewsOrig;
// The whole original layout pass is skipped, including anything it would hand to its superclass,
// for every instance of the hooked class.
void titleBarLayoutSubviews(id self, SEL cmd) {
    if (settings.hideFolderTitles) return;
    titleBarLayoutSubviewsOrig(self, cmd);
}

}  // namespace

// Returning early installs nothing, which leaves all the hooked classes untouched. Each
// replacement must match its selector's signature and be paired with its own Orig slot, since it
// calls through that slot.
ARD_EXPORT void ARDLoadAL() {
    core::Loader loader(settings);
    if (!loader.enabled()) return;
    hook("SBHLibrarySearchController", "viewWillAppear:", searchViewWillAppear, searchViewWillAppearOrig);
    hook("SBHLibrarySearchController", "setActive:", setActive, setActiveOrig);
    hook("SBHLibrarySearchController", "_willDismissSearchAnimated:", willDismissSearch, willDismissSearchOrig);
    hook("_SBHLibraryPodIconListView", "isHidden", podListIsHidden, podListIsHiddenOrig);
    hook("_SBHLibraryPodIconListView", "setHidden:", podListSetHidden, podListSetHiddenOrig);
    // This hook reaches every touch-pass-through view, not just those of the pods, which is why
    // its replacements check the owner instead of the style alone.
    hook("SBFTouchPassThroughView", "isHidden", passThroughIsHidden, passThroughIsHiddenOrig);
    hook("SBFTouchPassThroughView", "setHidden:", passThroughSetHidden, passThroughSetHiddenOrig);
    hook("SBHLibraryPodFolderView", "isHidden", podFolderIsHidden, podFolderIsHiddenOrig);
    hook("SBHLibraryPodFolderView", "setHidden:", podFolderSetHidden, podFolderSetHiddenOrig);
    hook("_SBHLibraryPodIconView", "isHidden", podIconIsHidden, podIconIsHiddenOrig);
    hook("_SBHLibraryPodIconView", "setHidden:", podIconSetHidden, podIconSetHiddenOrig);
    hook("_SBHLibraryPodIconView", "allIconElementsButLabelHidden", podIconElementsHidden, podIconElementsHiddenOrig);
    hook("_SBHLibraryPodIconView", "setAllIconElementsButLabelHidden:", podIconSetElementsHidden, podIconSetElementsHiddenOrig);
    hook("SBHAppLibrarySettings", "minimumNumberOfIconsToShowSectionHeaderInDeweySearch", minimumForSectionHeader,
         minimumForSectionHeaderOrig);
    hook("SBIconController", "isAppLibraryAllowed", isAppLibraryAllowed, isAppLibraryAllowedOrig);
    hook("SBIconController", "isAppLibrarySupported", isAppLibrarySupported, isAppLibrarySupportedOrig);
    hook("SBFloatingDockDefaults", "appLibraryEnabled", appLibraryEnabled, appLibraryEnabledOrig);
    hook("SBRootFolderController", "trailingCustomViewController", trailingCustomViewController, trailingCustomViewControllerOrig);
    hook("SBRootFolderView", "trailingCustomView", trailingCustomView, trailingCustomViewOrig);
    hook("SBHLibraryCategoryPodBackgroundView", "_updateVisualStyling", updateVisualStyling, updateVisualStylingOrig);
    hook("SBHFeatherBlurNavigationBar", "layoutSubviews", titleBarLayoutSubviews, titleBarLayoutSubviewsOrig);
}
