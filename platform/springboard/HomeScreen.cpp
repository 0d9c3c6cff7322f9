// The home-screen process as the platform starts, draws and scrolls it (see
// SpringBoard.h): registration of its classes, the launch, the render of the
// first page and the dock, and scrolling the pages.
#include "Device.h"
#include "controlcenter/ControlCenter.h"
#include "controlcenter/StatusBar.h"
#include "HomeViews.h"
#include "IconModel.h"
#include "ListLayout.h"
#include "SpringBoard.h"
#include "UIKitPlatform.h"
#include "Values.h"
#include "lockscreen/LockScreen.h"
#include "system/SystemSurfaces.h"
#include "notifications/Notifications.h"

namespace springboard {

using namespace rt;

namespace {

// Asking for the shared instance builds the whole home screen when there is none yet, so functions
// that must not launch it test homeScreenLaunched before they come here.
id iconController() { return send<id>(lookUpClass("SBIconController"), "sharedInstance"_sel); }

id rootScrollView() { return send<id>(send<id>(iconController(), "rootFolderView"_sel), "scrollView"_sel); }

}  // namespace

void registerSpringBoard() {
    // One class stands for the whole set: once SBIconView can be looked up, a repeated call
    // returns without defining anything twice.
    if (lookUpClass("SBIconView")) return;
    // UIKit goes first because later classes name UIKit classes, such as UIViewController, as
    // their superclass.
    ui::registerUIKit();
    sb::registerUIKitAdditions();
    sb::registerApplications();
    sb::registerIcons();
    sb::registerIconListModel();
    sb::registerIconModel();
    sb::registerIconModelStore();
    sb::registerListLayout();
    sb::registerIconViews();
    sb::registerBadgeView();
    sb::registerLabelAccessories();
    sb::registerIconListViews();
    sb::registerRootFolderView();
    sb::registerAppLibrary();
    sb::registerWallpaper();
    sb::registerIconController();
    systemsurfaces::registerSystemSurfaces();
    sb::registerFolders();
    sb::registerFloatingDock();
    sb::registerSearchAndToday();
    sb::registerContextMenu();
    lockscreen::registerLockScreen();
    controlcenter::registerControlCenter();
    notifications::registerNotifications();
}

void launchHomeScreen() {
    AutoreleasePool pool;
    registerSpringBoard();
    lockscreen::presentLockScreen();
    // The result is dropped; the call matters for its effect, since the first one loads the icon
    // model and puts up the window.
    iconController();
    controlcenter::homeStatusBar();
}

bool renderHomeScreen(const std::string& hostPath) {
    if (!sb::homeScreenLaunched()) return false;
    AutoreleasePool pool;
    id scrollView = rootScrollView();
    CGPoint shown = send<CGPoint>(scrollView, "contentOffset"_sel);
    // The first page lies at offset zero. The pages move only if they are elsewhere, and the
    // offset kept in shown is put back after drawing, whether or not the PNG was written.
    if (shown.x != 0 || shown.y != 0) send(scrollView, "setContentOffset:"_sel, CGPointZero);
    bool drawn = ui::renderToPNG(send<id>(iconController(), "window"_sel), hostPath, device::screen().scale);
    if (shown.x != 0 || shown.y != 0) send(scrollView, "setContentOffset:"_sel, shown);
    return drawn;
}

void scrollHomeScreen(double pages) {
    if (!sb::homeScreenLaunched()) return;
    AutoreleasePool pool;
    id scrollView = rootScrollView();
    double width = send<CGRect>(scrollView, "bounds"_sel).size.width;
    // A page is as wide as the scroll view, and fractions stop between pages: 1.5 pages at a width
    // of 400 give x = 600. The value is not clamped here.
    send(scrollView, "setContentOffset:"_sel, CGPointMake(pages * width, 0));
}

}  // namespace springboard
