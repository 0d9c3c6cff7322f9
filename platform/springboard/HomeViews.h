// The home screen's views and controllers as the platform keeps them: icon
// views with their image, label and accessory (badge or label dot), icon
// lists, the dock (or the floating dock), the page dots, the root folder view
// with its pages and search pull-down, opened folders, the App Library with
// its pods and search, the wallpaper, and the controllers that hold them
// together. Platform-internal: products reach these classes by message only.
#pragma once

#include "ClassDef.h"
#include "UIView.h"
#include "UIViewController.h"

namespace sb {

using rt::id;
using rt::Ref;
using rt::SEL;

// ---- icon views -------------------------------------------------------------------------

struct SBIconImageView : ui::UIImageView {};

// A folder's icon: a frosted square with the first icons of the folder in small.
struct SBFolderIconImageView : SBIconImageView {
    Ref<ui::UIView> backgroundView;
    std::vector<Ref<ui::UIImageView>> miniIcons;
    std::vector<Ref<>> miniSources;  // the icon each miniature shows
};

// What the label under an icon shows, built by the icon view on each update.
struct SBIconLabelImageParameters : rt::Object {
    Ref<> text;
};

struct SBIconLegibilityLabelView : ui::UILabel {
    Ref<SBIconLabelImageParameters> parameters;
};

// The beta and recently-updated dots beside a label.
struct SBIconLabelAccessoryView : ui::UIView {};

// A notification badge: the red shape and the number, each an image view.
struct SBIconBadgeView : ui::UIView {
    Ref<ui::UIImageView> backgroundView;
    Ref<ui::UIImageView> textView;
    std::string text;
};

// The "remove" button at an icon's corner while the home screen is edited.
struct SBCloseBoxView : ui::UIView {};

struct SBIconView : ui::UIView {
    Ref<> icon;
    Ref<> location;
    Ref<SBIconImageView> iconImageView;
    Ref<SBIconLegibilityLabelView> labelView;
    Ref<ui::UIView> accessoryView;  // the badge, or a label dot, or nothing
    Ref<SBCloseBoxView> closeBox;
    bool editing = false;
    bool allIconElementsButLabelHidden = false;
};

// ---- icon lists ---------------------------------------------------------------------------

struct SBIconListView : ui::UIView {
    Ref<> model;
    Ref<> iconLocation;
    Ref<> layoutProvider;
    Ref<> layout;  // kept until the provider or the location changes
    std::vector<Ref<SBIconView>> iconViews;  // in the model's order
    bool automaticallyAdjustsLayoutMetricsToFit = true;
    bool editing = false;
};

struct SBDockIconListView : SBIconListView {};

// An App Library list: its layout comes from the library controller's provider.
struct SBHLibraryPodIconListView : SBIconListView {
    ui::Weak<ui::UIViewController> libraryController;
    Ref<> providerOfLayout;  // the provider the kept layout came from
};

struct SBDockView : ui::UIView {
    Ref<ui::UIView> backgroundView;
    Ref<SBDockIconListView> iconListView;
};

struct SBIconListPageControl : ui::UIView {
    long numberOfPages = 0;
    long currentPage = 0;
};

struct SBRootFolderView : ui::UIView {
    Ref<> folder;
    Ref<> listLayoutProvider;
    Ref<ui::UIScrollView> searchScrollView;  // holds the pages; pulling it down opens the search
    Ref<ui::UIScrollView> scrollView;
    Ref<ui::UIView> dockView;  // an SBDockView, or on a tablet an SBFloatingDockView
    Ref<SBIconListPageControl> pageControl;
    Ref<ui::UIView> trailingCustomView;  // the App Library, after the last page
    std::vector<Ref<SBIconListView>> iconListViews;
    std::vector<ui::Weak<SBIconListView>> listsWaitingToBeShown;  // laid out again once they scroll into view
    ui::Weak<> iconManager;
    bool trailingVisible = false;  // the App Library is the page shown
    bool editing = false;
};

// ---- the App Library --------------------------------------------------------------------------

struct SBHLibraryCategoryPodBackgroundView : ui::UIView {};

struct SBHLibraryPodFolderView : ui::UIView {
    Ref<SBHLibraryCategoryPodBackgroundView> backgroundView;
    Ref<ui::UILabel> titleLabel;
    Ref<SBHLibraryPodIconListView> iconListView;
};

struct SBHLibraryViewController : ui::UIViewController {
    Ref<> listLayoutProvider;
    Ref<> iconModel;
    Ref<> appLibrarySettings;
    std::vector<Ref<SBHLibraryPodIconListView>> listViews;
    std::vector<Ref<ui::UIViewController>> podFolderControllers;
    Ref<ui::UIViewController> searchController;
    Ref<ui::UIScrollView> podsView;
    Ref<ui::UIViewController> categoryController;  // an opened category, over the pods
};

// ---- wallpaper and controllers -----------------------------------------------------------------------

struct SBFStaticWallpaperImageView : ui::UIImageView {};

struct SBFStaticWallpaperView : ui::UIView {
    Ref<SBFStaticWallpaperImageView> contentView;
};

struct SBRootFolderController : ui::UIViewController {
    Ref<> folder;
    Ref<> listLayoutProvider;
    Ref<ui::UIViewController> trailingCustomViewController;
    ui::Weak<> iconManager;
};

struct SBHIconManager : rt::Object {
    Ref<> iconModel;
    Ref<> listLayoutProvider;
    Ref<SBRootFolderController> rootFolderController;
    Ref<SBHLibraryViewController> libraryViewController;
    Ref<ui::UIViewController> openFolderController;
    Ref<ui::UIViewController> todayController;
    Ref<ui::UIViewController> spotlightController;
    Ref<ui::UIView> contextMenuView;
    Ref<> lastLaunchedBundleIdentifier;
    Ref<> lastSharedBundleIdentifier;
    bool todayOverlayPresented = false;
};

struct SBHomeScreenViewController : ui::UIViewController {
    Ref<> iconManager;
};

struct SBIconController : rt::Object {
    Ref<> iconModel;
    Ref<SBHIconManager> iconManager;
    Ref<ui::UIWindow> window;
};

// Whether SBIconController's shared instance, and with it the home screen, exists.
bool homeScreenLaunched();

// The view the home screen's overlays (an opened folder, the Today view, the
// search, the icon context menu) are put in: the home screen controller's view.
id overlayContainer();

// Writes a search bar's text, or its placeholder while it has none, in its field.
void showSearchFieldText(id searchBar);

// Whether `list` lies in the root folder view's pages where their scroller
// does not show it: such a list makes its icon views only once it scrolls
// into view, since most pages are not looked at after a respring. The root
// folder view then lays it out again.
bool waitsUntilShown(SBIconListView* list);

// Whether the device is a tablet, which has the floating dock.
bool hasFloatingDock();

void registerIconViews();
void registerBadgeView();
void registerLabelAccessories();
void registerIconListViews();
void registerRootFolderView();
void registerAppLibrary();
void registerWallpaper();
void registerIconController();
void registerUIKitAdditions();
void registerFolders();
void registerFloatingDock();
void registerSearchAndToday();
void registerContextMenu();

}  // namespace sb
