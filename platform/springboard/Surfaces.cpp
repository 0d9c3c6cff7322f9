// Driving and drawing the home screen's surfaces (see HomeSurfaces.h). A tap
// goes to the tap recogniser of the view touched, a press and hold to its
// long-press recogniser once the view lets it begin; everything else is the
// message the home screen's own controls would send.
#include "Device.h"
#include "Foundation.h"
#include "HomeSurfaces.h"
#include "HomeViews.h"
#include "IconModel.h"
#include "SpringBoard.h"
#include "UIGestureRecognizer.h"
#include "UIKitPlatform.h"
#include "Values.h"

namespace springboard {

using namespace rt;

namespace {

// These lookups send their messages afresh on every call and keep nothing, so they follow whatever
// the controller holds at that moment. Each public function below checks that the home screen is
// launched before it uses them.
id iconController() { return send<id>(lookUpClass("SBIconController"), "sharedInstance"_sel); }
id iconManager() { return send<id>(iconController(), "iconManager"_sel); }
id rootFolderView() { return send<id>(iconController(), "rootFolderView"_sel); }
id library() { return send<id>(iconController(), "libraryViewController"_sel); }
id librarySearch() { return send<id>(library(), "searchController"_sel); }

// An empty name accepts any folder. The folder test comes first, so an app whose display name
// equals the wanted folder name is not taken for it.
bool isFolderNamed(id icon, const std::string& name) {
    return send<bool>(icon, "isFolderIcon"_sel) && (name.empty() || ns::stringValue(send<id>(icon, "displayName"_sel)) == name);
}

// Whether the icon is that app's or that folder (any folder for no name).
bool isIconFor(id icon, const std::string& name) {
    // With an empty name the second half is switched off. Otherwise an icon whose bundle
    // identifier reads as an empty string would pass for the app being sought.
    return isFolderNamed(icon, name) || (!name.empty() && ns::stringValue(send<id>(icon, "applicationBundleID"_sel)) == name);
}

// The icon views in the home screen's window showing that app or folder,
// oldest first; only those at the location, when one is given.
std::vector<id> iconViewsShowing(const std::string& name, const std::string& location = "") {
    std::vector<id> found;
    for (id view : liveInstances(lookUpClass("SBIconView"))) {
        // The live instances include icon views that stand in no window, and those can be neither
        // seen nor touched.
        if (!send<id>(view, "window"_sel)) continue;
        if (!location.empty() && ns::stringValue(send<id>(view, "location"_sel)) != location) continue;
        if (isIconFor(send<id>(view, "icon"_sel), name)) found.push_back(view);
    }
    return found;
}

bool shownInWindow(id view) {
    // Hiding a view hides everything inside it without changing the flag of its subviews, so the
    // whole chain of superviews is asked, starting with the view itself.
    for (id v = view; v; v = send<id>(v, "superview"_sel))
        if (send<bool>(v, "isHidden"_sel)) return false;
    return send<id>(view, "window"_sel) != nullptr;
}

// Shown, and within the screen (not on a page scrolled away).
bool onScreen(id view) {
    if (!shownInWindow(view)) return false;
    // Converting to a null view gives window coordinates, which are then compared with the
    // screen's bounds. Partial overlap is enough, but touching edges are not: on a screen 390
    // points wide, a view starting at x = 390 fails 390 < 390 and counts as off the screen.
    CGRect r = send<CGRect>(view, "convertRect:toView:"_sel, send<CGRect>(view, "bounds"_sel), static_cast<id>(nullptr));
    CGRect screen = send<CGRect>(send<id>(lookUpClass("UIScreen"), "mainScreen"_sel), "bounds"_sel);
    return r.origin.x < CGRectGetMaxX(screen) && CGRectGetMaxX(r) > screen.origin.x && r.origin.y < CGRectGetMaxY(screen) &&
           CGRectGetMaxY(r) > screen.origin.y;
}

// The first page holding that app or folder, shown: a page makes its icon
// views once it is in view.
void bringPageHolding(const std::string& name) {
    // The search goes through each page's icons rather than icon views, since the views of a page
    // not yet in view may not exist. Without a match the pages stay where they are.
    id pages = send<id>(rootFolderView(), "iconListViews"_sel);
    for (unsigned long i = 0; i < ns::count(pages); ++i) {
        id icons = send<id>(ns::objectAt(pages, i), "icons"_sel);
        for (unsigned long j = 0; j < ns::count(icons); ++j)
            if (isIconFor(ns::objectAt(icons, j), name)) {
                send<bool>(rootFolderView(), "setCurrentPageIndex:animated:"_sel, long(i), true);
                return;
            }
    }
}

// A recogniser of that kind on the view begins when the view, then its
// delegate, let it; its actions then run.
bool beginRecognizer(id view, const char* kind) {
    AutoreleasePool pool;
    id recognizers = send<id>(view, "gestureRecognizers"_sel);
    for (unsigned long i = 0; i < ns::count(recognizers); ++i) {
        // The reference holds the recogniser while its action runs, as the action may change the
        // view's recognisers.
        Ref<> r = ns::objectAt(recognizers, i);
        // The class must match exactly: a recogniser of a subclass is passed over, and so is a
        // disabled one.
        if (!isMemberOf(r.get(), lookUpClass(kind)) || !send<bool>(r.get(), "isEnabled"_sel)) continue;
        // A refusal, from the view here or from the delegate below, moves on to the next
        // recogniser of that kind instead of ending the search.
        if (!send<bool>(view, "gestureRecognizerShouldBegin:"_sel, r.get())) continue;
        id delegate = send<id>(r.get(), "delegate"_sel);
        if (delegate && respondsTo(delegate, "gestureRecognizerShouldBegin:"_sel) &&
            !send<bool>(delegate, "gestureRecognizerShouldBegin:"_sel, r.get()))
            continue;
        auto* recognizer = static_cast<ui::UIGestureRecognizer*>(r.get());
        // The state is set before the actions run, because an action may read it to tell a
        // beginning from a change or an end. It returns to 0 afterwards, so the same recogniser
        // can begin again. No changed or ended state is delivered.
        recognizer->state = 1;  // began
        recognizer->fire();
        recognizer->state = 0;
        // True means that a recogniser fired, not that its action achieved anything. Callers
        // therefore ask the icon manager what is shown.
        return true;
    }
    return false;
}

bool drawScreen(const std::string& hostPath) {
    AutoreleasePool pool;
    return ui::renderToPNG(send<id>(iconController(), "window"_sel), hostPath, device::screen().scale);
}

}  // namespace

// ---- folders ------------------------------------------------------------------

bool openFolder(const std::string& displayName) {
    if (!sb::homeScreenLaunched()) return false;
    AutoreleasePool pool;
    // This has to come before the icon views are gathered, or a folder on a page not yet shown
    // might have no view to tap.
    bringPageHolding(displayName);
    for (id view : iconViewsShowing(displayName)) {
        // The name can also match an app's bundle identifier, so folders are checked for again.
        // Views outside the screen are skipped.
        if (!send<bool>(send<id>(view, "icon"_sel), "isFolderIcon"_sel) || !onScreen(view)) continue;
        ui::simulateTap(view);
        break;
    }
    // The manager's state is the answer, not the tap, so a folder that was already open counts as
    // well.
    return send<bool>(iconManager(), "hasOpenFolder"_sel);
}

bool closeFolder() {
    if (!sb::homeScreenLaunched()) return false;
    AutoreleasePool pool;
    id folder = send<id>(iconManager(), "openedFolderController"_sel);
    if (!folder) return false;
    // The folder is closed as a finger would do it, by a tap on the background behind it.
    ui::simulateTap(send<id>(folder, "backgroundView"_sel));
    return !send<bool>(iconManager(), "hasOpenFolder"_sel);
}

// ---- the App Library ------------------------------------------------------------

bool showAppLibrary() {
    if (!sb::homeScreenLaunched()) return false;
    AutoreleasePool pool;
    id root = rootFolderView();
    if (!send<id>(root, "trailingCustomView"_sel)) return false;
    // Pages count from 0, so the number of pages is the position just past the last one, where the
    // trailing view stands. With three pages (0, 1 and 2) this scrolls to 3.
    scrollHomeScreen(double(ns::count(send<id>(root, "iconListViews"_sel))));
    return send<bool>(root, "isTrailingCustomViewVisible"_sel);
}

bool openAppLibraryCategory(const std::string& title) {
    if (!showAppLibrary()) return false;
    AutoreleasePool pool;
    id pods = send<id>(library(), "podFolderControllers"_sel);
    for (unsigned long i = 0; i < ns::count(pods); ++i) {
        id pod = ns::objectAt(pods, i);
        // An empty title takes the first category. A title that matches none ends the loop without
        // a tap.
        if (!title.empty() && ns::stringValue(send<id>(pod, "categoryTitle"_sel)) != title) continue;
        id podView = send<id>(pod, "podFolderView"_sel);
        if (!shownInWindow(podView)) return false;
        ui::simulateTap(send<id>(podView, "titleLabel"_sel));
        break;
    }
    return send<id>(library(), "presentedCategoryController"_sel) != nullptr;
}

bool closeAppLibraryCategory() {
    // True from here on means that a category was presented and has been told to go. Unlike
    // closeFolder, the result is not checked afterwards.
    if (!sb::homeScreenLaunched() || !send<id>(library(), "presentedCategoryController"_sel)) return false;
    AutoreleasePool pool;
    send(library(), "dismissCategoryAnimated:"_sel, true);
    return true;
}

bool tapAppLibrarySearchField() {
    if (!showAppLibrary()) return false;
    AutoreleasePool pool;
    id bar = send<id>(librarySearch(), "searchBar"_sel);
    if (!shownInWindow(bar)) return false;
    // What this returns is ignored, since the search controller's own editing state decides the
    // result.
    send<bool>(bar, "becomeFirstResponder"_sel);
    return send<bool>(librarySearch(), "isSearchFieldEditing"_sel);
}

bool typeInAppLibrarySearch(const std::string& text) {
    if (!sb::homeScreenLaunched()) return false;
    AutoreleasePool pool;
    id bar = send<id>(librarySearch(), "searchBar"_sel);
    // Text goes in only while the field has the focus, so tapAppLibrarySearchField has to come
    // first.
    if (!send<bool>(bar, "isFirstResponder"_sel)) return false;
    // Typing adds to what is there: "ma" followed by "ps" leaves "maps".
    id typed = ns::makeString(ns::stringValue(send<id>(bar, "text"_sel)) + text);
    send(bar, "setText:"_sel, typed);
    // Setting a search bar's text from code does not notify its delegate, so the change is
    // reported by hand. The text is set first, so a handler that reads the bar finds the new
    // value.
    send(librarySearch(), "searchBar:textDidChange:"_sel, bar, typed);
    return true;
}

bool cancelAppLibrarySearch() {
    if (!sb::homeScreenLaunched()) return false;
    AutoreleasePool pool;
    id search = librarySearch();
    if (!send<bool>(search, "isActive"_sel)) return false;
    send(search, "searchBarCancelButtonClicked:"_sel, send<id>(search, "searchBar"_sel));
    return true;
}

// ---- the search and the Today view -----------------------------------------------

bool pullDownSearch() {
    if (!sb::homeScreenLaunched()) return false;
    AutoreleasePool pool;
    // The result is not needed: whether the pan began or was refused, the manager says below if
    // the search is up.
    beginRecognizer(send<id>(rootFolderView(), "searchScrollView"_sel), "UIPanGestureRecognizer");
    return send<bool>(iconManager(), "isSpotlightPresented"_sel);
}

// The page springs back once let go.
bool pullInTodayView() {
    if (!sb::homeScreenLaunched()) return false;
    AutoreleasePool pool;
    // Half a page before the first is the pull itself, which the root folder view hears about
    // through its scroll messages. The second call puts the first page back, and only then is the
    // overlay asked for.
    scrollHomeScreen(-0.5);
    scrollHomeScreen(0);
    return send<bool>(iconManager(), "isTodayOverlayPresented"_sel);
}

// ---- the icon context menu --------------------------------------------------------

bool pressAndHoldIcon(const std::string& bundleIdentifierOrFolderName) {
    // An empty name would match any folder, so it is refused here.
    if (!sb::homeScreenLaunched() || bundleIdentifierOrFolderName.empty()) return false;
    AutoreleasePool pool;
    // The frontmost icon view on the screen showing it: the newest, as
    // whatever is put over the pages (a folder, a category) comes later.
    std::vector<id> views = iconViewsShowing(bundleIdentifierOrFolderName);
    // A view that is off the screen, or whose recogniser may not begin, gives way to the next
    // older one. The first that begins ends the search, so at most one press is made.
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        if (onScreen(*it) && beginRecognizer(*it, "UILongPressGestureRecognizer")) break;
    return send<id>(iconManager(), "contextMenuView"_sel) != nullptr;
}

bool chooseContextMenuItem(const std::string& title) {
    if (!sb::homeScreenLaunched()) return false;
    AutoreleasePool pool;
    id menu = send<id>(iconManager(), "contextMenuView"_sel);
    id items = send<id>(menu, "items"_sel);
    for (unsigned long i = 0; i < ns::count(items); ++i) {
        if (ns::stringValue(send<id>(ns::objectAt(items, i), "localizedTitle"_sel)) != title) continue;
        id rows = send<id>(send<id>(menu, "menuView"_sel), "subviews"_sel);
        // The row is found by its tag, which holds the item's index, and not by its place among
        // the subviews: item 2 belongs to the subview tagged 2, wherever that stands.
        for (unsigned long r = 0; r < ns::count(rows); ++r)
            if (send<long>(ns::objectAt(rows, r), "tag"_sel) == long(i)) return ui::simulateTap(ns::objectAt(rows, r));
    }
    return false;
}

bool dismissContextMenu() {
    if (!sb::homeScreenLaunched()) return false;
    AutoreleasePool pool;
    id menu = send<id>(iconManager(), "contextMenuView"_sel);
    if (!menu) return false;
    // The tap goes to the menu's rearmost subview, so this depends on the order in which the menu
    // adds its subviews.
    ui::simulateTap(ns::objectAt(send<id>(menu, "subviews"_sel), 0));
    return !send<id>(iconManager(), "contextMenuView"_sel);
}

// ---- renders --------------------------------------------------------------------------

bool renderOpenFolder(const std::string& hostPath) {
    if (!sb::homeScreenLaunched()) return false;
    // A folder that is already open is drawn as it is, so a caller can open a particular one
    // first. The folder stays open after the drawing.
    if (!send<bool>(iconManager(), "hasOpenFolder"_sel) && !openFolder()) return false;
    return drawScreen(hostPath);
}

bool renderAppLibrary(const std::string& hostPath) {
    if (!sb::homeScreenLaunched()) return false;
    if (!send<bool>(rootFolderView(), "isTrailingCustomViewVisible"_sel) && !showAppLibrary()) return false;
    return drawScreen(hostPath);
}

bool renderAppLibraryCategory(const std::string& hostPath) {
    if (!sb::homeScreenLaunched()) return false;
    // Opening a category brings the App Library into view by itself, so no separate step is needed
    // for that.
    if (!send<id>(library(), "presentedCategoryController"_sel) && !openAppLibraryCategory()) return false;
    return drawScreen(hostPath);
}

bool renderIconContextMenu(const std::string& hostPath) {
    if (!sb::homeScreenLaunched()) return false;
    if (!send<id>(iconManager(), "contextMenuView"_sel)) {
        // With no menu up, the first icon on the first page that has a bundle identifier is
        // pressed. Icons that yield an empty one are passed over. If none has one, the name stays
        // empty, pressAndHoldIcon refuses it and nothing is drawn.
        id icons = send<id>(ns::objectAt(send<id>(rootFolderView(), "iconListViews"_sel), 0), "icons"_sel);
        std::string first;
        for (unsigned long i = 0; i < ns::count(icons) && first.empty(); ++i)
            first = ns::stringValue(send<id>(ns::objectAt(icons, i), "applicationBundleID"_sel));
        if (!pressAndHoldIcon(first)) return false;
    }
    return drawScreen(hostPath);
}

bool renderSearchPullDown(const std::string& hostPath) {
    if (!sb::homeScreenLaunched()) return false;
    if (!send<bool>(iconManager(), "isSpotlightPresented"_sel) && !pullDownSearch()) return false;
    return drawScreen(hostPath);
}

bool renderTodayView(const std::string& hostPath) {
    if (!sb::homeScreenLaunched()) return false;
    // The overlay is pulled in only when it is not already presented, and it is left in place
    // after the drawing.
    if (!send<bool>(iconManager(), "isTodayOverlayPresented"_sel) && !pullInTodayView()) return false;
    return drawScreen(hostPath);
}

// Opens and moves nothing, so the picture shows whatever earlier calls left on the screen.
bool renderScreenAsShown(const std::string& hostPath) { return sb::homeScreenLaunched() && drawScreen(hostPath); }

}  // namespace springboard
