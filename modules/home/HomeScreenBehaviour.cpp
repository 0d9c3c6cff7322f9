// Home-screen behaviour, each a small guard on one setting: the search
// pull-down never begins, the Today view neither opens on overscroll nor is
// presented, apps on the hidden-apps list are placed in no icon list, the
// dock gets no background (the floating dock's is hidden), and the page dots
// are hidden instead of laid out.
#include "Additions.h"
#include "Loader.h"

namespace {

using namespace ns;

ARD_SETTINGS(ARD_KEYS_SB) settings;

// An icon without a bundle identifier is never on the list.
bool isHiddenApp(id icon) {
    if (!settings.hideApps || !respondsTo(icon, "applicationBundleID"_sel)) return false;
    id bundleIdentifier = send<id>(icon, "applicationBundleID"_sel);
    return bundleIdentifier && send<bool>(settings.hiddenApps, "containsObject:"_sel, bundleIdentifier);
}

Orig<bool(id)> searchGestureShouldBeginOrig;
bool searchGestureShouldBegin(id self, SEL cmd, id recognizer) {
    return settings.disableSpotlight ? false : searchGestureShouldBeginOrig(self, cmd, recognizer);
}

Orig<unsigned long()> ignoresOverscrollOrig;
unsigned long ignoresOverscroll(id self, SEL cmd) { return settings.disableTodayViewHS ? 1 : ignoresOverscrollOrig(self, cmd); }

Orig<void()> presentTodayOverlayOrig;
void presentTodayOverlay(id self, SEL cmd) {
    if (settings.disableTodayViewHS) return;
    presentTodayOverlayOrig(self, cmd);
}

Orig<id(id, unsigned long, unsigned long)> insertIconOrig;
id insertIcon(id self, SEL cmd, id icon, unsigned long index, unsigned long options) {
    if (isHiddenApp(icon)) return nullptr;
    return insertIconOrig(self, cmd, icon, index, options);
}

Orig<id(id, bool)> addIconOrig;
id addIcon(id self, SEL cmd, id icon, bool asDirty) {
    if (isHiddenApp(icon)) return nullptr;
    return addIconOrig(self, cmd, icon, asDirty);
}

Orig<void(id)> dockSetBackgroundViewOrig;
void dockSetBackgroundView(id self, SEL cmd, id view) { dockSetBackgroundViewOrig(self, cmd, settings.hideDockBG ? nullptr : view); }

Orig<void(id)> platterSetBackgroundViewOrig;
void platterSetBackgroundView(id self, SEL cmd, id view) {
    platterSetBackgroundViewOrig(self, cmd, view);
    if (settings.hideDockBG) send(core::valueForKeyOrNothing(self, "backgroundView"), "setHidden:"_sel, true);
}

Orig<void()> pageControlLayoutSubviewsOrig;
void pageControlLayoutSubviews(id self, SEL cmd) {
    if (settings.hidePageDots) {
        send(self, "setHidden:"_sel, true);
        return;
    }
    pageControlLayoutSubviewsOrig(self, cmd);
}

}  // namespace

ARD_EXPORT void ARDLoadSB() {
    core::Loader loader(settings);
    if (!loader.enabled()) return;
    hook("SBSearchScrollView", "gestureRecognizerShouldBegin:", searchGestureShouldBegin, searchGestureShouldBeginOrig);
    hook("SBRootFolderView", "ignoresOverscrollOnFirstPageOrientations", ignoresOverscroll, ignoresOverscrollOrig);
    hook("SBHIconManager", "presentTodayOverlay", presentTodayOverlay, presentTodayOverlayOrig);
    hook("SBIconListModel", "insertIcon:atIndex:options:", insertIcon, insertIconOrig);
    hook("SBIconListModel", "addIcon:asDirty:", addIcon, addIconOrig);
    hook("SBDockView", "setBackgroundView:", dockSetBackgroundView, dockSetBackgroundViewOrig);
    hook("SBFloatingDockPlatterView", "setBackgroundView:", platterSetBackgroundView, platterSetBackgroundViewOrig);
    hook("SBIconListPageControl", "layoutSubviews", pageControlLayoutSubviews, pageControlLayoutSubviewsOrig);
}
