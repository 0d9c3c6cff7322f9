// The App Library: every app, grouped into categories, each category a pod
// with a title, a styled background and an icon list, under a search field.
// The lists take their layouts from the library controller's own
// `listLayoutProvider`, asked by message, in the home-screen grid; their icons
// are located in the App Library, not on a page.
//
// Each pod belongs to an SBHLibraryPodFolderController, whose view is a
// touch-pass-through view holding the pod; a tap on a pod opens its category
// over the pods, with a feather-blur title bar. The search controller lists
// every app of the library alphabetically once it is active, with a letter
// over each group that holds enough apps (SBHAppLibrarySettings says how
// many); a tap on the search field activates it and starts editing.
#include <algorithm>
#include <cctype>

#include "Foundation.h"
#include "HomeViews.h"
#include "IconModel.h"
#include "ListLayout.h"
#include "SpringBoard.h"
#include "UIKit.h"
#include "Values.h"

namespace sb {

using namespace rt;

namespace {

// Builds the library screen from classes whose functions reach one another mostly by message.
// loadLibraryView sorts the icon model's apps into pods, then adds the search controller, and
// layoutLibraryView places them all. The library controller's lists of pods are the shared state:
// the search gathers its apps from them, and an opened category collects its icons from the pods
// with its title. The pods are filled once, as the view loads, so the icon model must be set
// before anything asks for the view. registerAppLibrary has to run before any of these classes is
// looked up.
constexpr const char* kOtherCategory = "Other";
// A group needs at least this many apps to get its letter: with 3, a group of two is listed
// without one.
constexpr unsigned long kStockMinimumForSectionHeader = 3;
constexpr double kSearchBarHeight = 40;
constexpr double kResultRowHeight = 56;
constexpr double kResultHeaderHeight = 30;
constexpr double kResultIconSize = 40;
constexpr double kTitleBarHeight = 52;

// The result belongs to the autorelease pool, so a caller that needs the view for longer has to
// put it in a Ref or in a view hierarchy.
id make(const char* cls, CGRect frame = CGRectZero) {
    return autorelease(send<id>(send<id>(lookUpClass(cls), "alloc"_sel), "initWithFrame:"_sel, frame));
}

id colour(double white, double alpha) {
    return send<id>(lookUpClass("UIColor"), "colorWithWhite:alpha:"_sel, white, alpha);
}

id whiteColour() { return send<id>(lookUpClass("UIColor"), "whiteColor"_sel); }

id label(const std::string& text, double size, bool bold) {
    id l = make("UILabel");
    send(l, "setText:"_sel, static_cast<id>(ns::makeString(text)));
    send(l, "setFont:"_sel, send<id>(lookUpClass("UIFont"), bold ? "boldSystemFontOfSize:"_sel : "systemFontOfSize:"_sel, size));
    send(l, "setTextColor:"_sel, whiteColour());
    return l;
}

double statusBarHeight() { return homeScreenMetrics().statusBarHeight; }

// The height of a library page: the pages' own, above the page dots.
double pageHeight() {
    // On a screen 800 high with a dock margin of 10, a dock of 90 and a page control of 30, this
    // gives 670.
    HomeScreenMetrics m = homeScreenMetrics();
    return m.screen.height - m.dockMargin - m.dockHeight - m.pageControlHeight;
}

// The title is retained but the icons are bare pointers, so a Category is for use while the model
// still keeps its icons. fillPods uses it up at once.
struct Category {
    Ref<> title;
    std::vector<id> icons;
};

// The device's categories in their order, then every app none of them names.
std::vector<Category> categories(id model) {
    std::vector<Category> out;
    // Collects each icon that some category has claimed, so that the last step can tell which apps
    // are left over. An app listed under two categories goes into both.
    std::vector<id> named;
    id table = readDevicePlist(springboard::kLibraryCategoriesPath);
    id titles = ns::isDictionary(table) ? send<id>(table, "allKeys"_sel) : nullptr;
    for (unsigned long c = 0; c < ns::count(titles); ++c) {
        Category category{ns::objectAt(titles, c), {}};
        id ids = ns::objectForKey(table, ns::stringValue(category.title));
        for (unsigned long i = 0; i < ns::count(ids); ++i)
            if (id icon = send<id>(model, "applicationIconForBundleIdentifier:"_sel, ns::objectAt(ids, i))) {
                category.icons.push_back(icon);
                named.push_back(icon);
            }
        // A category with none of its apps in the model is dropped here, so it never gets a pod.
        if (!category.icons.empty()) out.push_back(std::move(category));
    }
    Category other{ns::makeString(kOtherCategory), {}};
    id all = send<id>(model, "leafIcons"_sel);
    // Icons are compared by address, which relies on the model answering the same object for a
    // bundle identifier as it lists among its leaf icons.
    for (unsigned long i = 0; i < ns::count(all); ++i)
        if (std::find(named.begin(), named.end(), ns::objectAt(all, i)) == named.end()) other.icons.push_back(ns::objectAt(all, i));
    if (!other.icons.empty()) out.push_back(std::move(other));
    return out;
}

// ---- SBHLibraryCategoryPodBackgroundView ------------------------------------------------

void updateVisualStyling(SBHLibraryCategoryPodBackgroundView* self, SEL) {
    send(self, "setBackgroundColor:"_sel, colour(1.0, 0.16));
    send(send<id>(self, "layer"_sel), "setCornerRadius:"_sel, 24.0);
}

// Called both on entering and on leaving a window. Only on entering is there a window to find, and
// the styling is then applied by message, so a replaced _updateVisualStyling is the one that runs.
void backgroundDidMoveToWindow(SBHLibraryCategoryPodBackgroundView* self, SEL cmd) {
    sendSuper(lookUpClass("SBHLibraryCategoryPodBackgroundView"), self, cmd);
    if (send<id>(self, "window"_sel)) send(self, "_updateVisualStyling"_sel);
}

// ---- SBHLibraryPodFolderView ---------------------------------------------------------------

id initPod(SBHLibraryPodFolderView* self, SEL, id title, id listView) {
    if (!send<id>(self, "initWithFrame:"_sel, CGRectZero)) return nullptr;
    // Added before the title and the list, so that it lies behind both.
    self->backgroundView = static_cast<SBHLibraryCategoryPodBackgroundView*>(make("SBHLibraryCategoryPodBackgroundView"));
    send(self, "addSubview:"_sel, static_cast<id>(self->backgroundView));
    self->titleLabel = static_cast<ui::UILabel*>(make("UILabel"));
    send(self->titleLabel.get(), "setText:"_sel, title);
    send(self->titleLabel.get(), "setFont:"_sel, send<id>(lookUpClass("UIFont"), "boldSystemFontOfSize:"_sel, 20.0));
    send(self->titleLabel.get(), "setTextColor:"_sel, whiteColour());
    send(self, "addSubview:"_sel, static_cast<id>(self->titleLabel));
    // The list arrives ready made from makePodList, with its model and library controller already
    // set; the pod only keeps and shows it.
    self->iconListView = static_cast<SBHLibraryPodIconListView*>(listView);
    send(self, "addSubview:"_sel, listView);
    return self;
}

id podTitleLabel(SBHLibraryPodFolderView* self, SEL) { return self->titleLabel; }
id podBackgroundView(SBHLibraryPodFolderView* self, SEL) { return self->backgroundView; }
id podIconListView(SBHLibraryPodFolderView* self, SEL) { return self->iconListView; }

// The list keeps a page's height, so that its grid spaces icons as a page
// does; the pod shows only the rows its icons fill.
double shownHeight(SBHLibraryPodFolderView* self, double width) {
    // Sets the list to its full frame, then asks for each icon's rectangle and keeps the lowest
    // bottom edge. Icons ending at 130 and 220 give 220 + 10 = 230, and a list without icons gives
    // 48 + 10 = 58.
    id list = self->iconListView.get();
    // The frame has to be set before the rectangles are asked for, since the grid is spaced by the
    // list's size. It is the same frame layoutPod sets, so measuring leaves nothing to undo.
    send(list, "setFrame:"_sel, CGRectMake(0, 0, width, pageHeight()));
    double bottom = 48;
    // The loop has no count to stop at; it ends at the first index whose rectangle has no width.
    for (unsigned long i = 0;; ++i) {
        CGRect icon = send<CGRect>(list, "rectForIconAtIndex:"_sel, i);
        if (icon.size.width <= 0) break;
        bottom = std::max(bottom, CGRectGetMaxY(icon));
    }
    return bottom + 10;
}

// The height passed in is ignored, and layoutLibraryView passes 0. Only the width decides how tall
// the pod is.
CGSize podSizeThatFits(SBHLibraryPodFolderView* self, SEL, CGSize size) { return {size.width, shownHeight(self, size.width)}; }

void layoutPod(SBHLibraryPodFolderView* self, SEL cmd) {
    sendSuper(lookUpClass("SBHLibraryPodFolderView"), self, cmd);
    CGRect b = self->bounds();
    send(self->titleLabel.get(), "setFrame:"_sel, CGRectMake(24, 14, b.size.width - 48, 26));
    // Leaves 46 above and 4 below: a pod 230 high gets a background of 180, from 46 to 226. The
    // lower bound keeps the height from going negative in a pod shorter than 50.
    send(self->backgroundView.get(), "setFrame:"_sel, CGRectMake(8, 46, b.size.width - 16, std::max(0.0, b.size.height - 50)));
    // The list is usually not the pod's own height. It must match the frame shownHeight measured
    // with, or the icons would sit elsewhere than the height allowed for.
    send(self->iconListView.get(), "setFrame:"_sel, CGRectMake(0, 0, b.size.width, pageHeight()));
}

// ---- SBHLibraryPodFolderController -------------------------------------------------------------

struct SBHLibraryPodFolderController : ui::UIViewController {
    // Held strongly from init on, so the pod exists before the controller's view is loaded, and
    // its title and list can be read without loading it.
    Ref<SBHLibraryPodFolderView> podView;
};

id initPodController(SBHLibraryPodFolderController* self, SEL, id podView) {
    // The null arguments are cast to id because send deduces its argument types and they must be
    // exactly the method's; a bare nullptr has a type of its own.
    if (!send<id>(self, "initWithNibName:bundle:"_sel, static_cast<id>(nullptr), static_cast<id>(nullptr))) return nullptr;
    self->podView = static_cast<SBHLibraryPodFolderView*>(podView);
    return self;
}

void loadPodControllerView(SBHLibraryPodFolderController* self, SEL) {
    id view = make("SBFTouchPassThroughView");
    send(view, "addSubview:"_sel, static_cast<id>(self->podView));
    // The recogniser goes on the pod and not on the pass-through view around it, so only touches
    // on the pod open the category.
    id tap = autorelease(send<id>(send<id>(lookUpClass("UITapGestureRecognizer"), "alloc"_sel), "initWithTarget:action:"_sel,
                                  static_cast<id>(self), "_podTapped:"_sel));
    send(self->podView.get(), "addGestureRecognizer:"_sel, tap);
    send(self, "setView:"_sel, view);
}

id podControllerPodView(SBHLibraryPodFolderController* self, SEL) { return self->podView; }
id podControllerTitle(SBHLibraryPodFolderController* self, SEL) { return send<id>(self->podView->titleLabel.get(), "text"_sel); }
id podControllerListView(SBHLibraryPodFolderController* self, SEL) { return self->podView->iconListView; }

void podTapped(SBHLibraryPodFolderController* self, SEL, id) {
    // The parent is the library controller, made so by addPod. Without a parent the message goes
    // to nothing and the tap has no effect.
    send(send<id>(self, "parentViewController"_sel), "openCategoryForPodFolderController:"_sel, static_cast<id>(self));
}

// ---- SBHAppLibrarySettings ------------------------------------------------------------------------

struct SBHAppLibrarySettings : rt::Object {};

// rebuildResults asks for this by message instead of reading the constant, so a replaced
// implementation decides which letters appear.
unsigned long minimumForSectionHeader(SBHAppLibrarySettings*, SEL) { return kStockMinimumForSectionHeader; }

// ---- SBHLibrarySearchController -------------------------------------------------------------------

struct SBHLibrarySearchController : ui::UIViewController {
    Ref<ui::UIView> searchBar;
    Ref<ui::UIScrollView> resultsView;
    Ref<> appLibrarySettings;
    // Weak because the library controller holds this controller strongly; a strong pointer back
    // would keep both alive for good.
    ui::Weak<SBHLibraryViewController> library;
    // Holds just the letters that were given a header, not the section of every group, and is
    // refilled together with the rows.
    std::vector<std::string> sectionHeaders;
    std::vector<Ref<>> results;  // bundle identifiers, in list order
    bool active = false;
};

void loadSearchView(SBHLibrarySearchController* self, SEL) {
    id view = make("SBFTouchPassThroughView");
    self->resultsView = static_cast<ui::UIScrollView*>(make("UIScrollView"));
    send(self->resultsView.get(), "setBackgroundColor:"_sel, colour(0.1, 0.97));
    send(send<id>(self->resultsView.get(), "layer"_sel), "setCornerRadius:"_sel, 18.0);
    send(self->resultsView.get(), "setClipsToBounds:"_sel, true);
    send(self->resultsView.get(), "setShowsVerticalScrollIndicator:"_sel, false);
    // The list starts hidden and is empty until setActive shows it.
    send(self->resultsView.get(), "setHidden:"_sel, true);
    send(view, "addSubview:"_sel, static_cast<id>(self->resultsView));
    self->searchBar = ui::asView(make("UISearchBar"));
    send(self->searchBar.get(), "setPlaceholder:"_sel, static_cast<id>(ns::makeString("App Library")));
    // As delegate, this controller is told when editing begins, when the text changes and when
    // Cancel is tapped, which is how the field drives the search.
    send(self->searchBar.get(), "setDelegate:"_sel, static_cast<id>(self));
    // Added after the list, so that the field lies above it.
    send(view, "addSubview:"_sel, static_cast<id>(self->searchBar));
    send(self, "setView:"_sel, view);
}

// The apps of the library's pods, each once, in the order of their names.
std::vector<id> libraryIcons(SBHLibrarySearchController* self) {
    // Reads the pods' lists and not the icon model, so an icon that no pod took is missing from
    // the search as well. An app shown in two categories is found twice and kept once.
    std::vector<id> icons;
    id lists = send<id>(self->library.get(), "iconListViews"_sel);
    for (unsigned long l = 0; l < ns::count(lists); ++l) {
        id listIcons = send<id>(ns::objectAt(lists, l), "icons"_sel);
        for (unsigned long i = 0; i < ns::count(listIcons); ++i)
            if (id icon = ns::objectAt(listIcons, i); std::find(icons.begin(), icons.end(), icon) == icons.end())
                icons.push_back(icon);
    }
    auto lower = [](id icon) {
        std::string name = ns::stringValue(send<id>(icon, "displayName"_sel));
        // The cast matters for bytes above 127: as a plain char they may be negative, and tolower
        // is undefined for such values.
        for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
        return name;
    };
    // Stable, so that apps whose names differ only in case keep the order of their pods.
    std::stable_sort(icons.begin(), icons.end(), [&](id a, id b) { return lower(a) < lower(b); });
    return icons;
}

std::string sectionOf(id icon) {
    // "mail" gives "M", while "3D Maps" and an empty name both give "#". Only the first byte is
    // looked at.
    std::string name = ns::stringValue(send<id>(icon, "displayName"_sel));
    unsigned char first = name.empty() ? '#' : static_cast<unsigned char>(name[0]);
    return std::isalpha(first) ? std::string(1, char(std::toupper(first))) : "#";
}

// Finds the text anywhere in the name and ignores case, so "LEND" matches "Calendar". An empty
// query matches every app, which is what a newly opened search shows.
bool matches(id icon, const std::string& query) {
    if (query.empty()) return true;
    auto lower = [](std::string s) {
        for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    return lower(ns::stringValue(send<id>(icon, "displayName"_sel))).find(lower(query)) != std::string::npos;
}

// Makes a row at the origin; rebuildResults moves it to its place in the list.
id resultRow(id icon, double width) {
    id row = make("UIView", CGRectMake(0, 0, width, kResultRowHeight));
    double scale = send<double>(send<id>(lookUpClass("UIScreen"), "mainScreen"_sel), "scale"_sel);
    // The 2 is passed as an int, and it has to stay one: the send checks the argument types
    // against the method's and does not convert.
    id image = send<id>(lookUpClass("UIImage"), "_applicationIconImageForBundleIdentifier:format:scale:"_sel,
                        send<id>(icon, "applicationBundleID"_sel), 2, scale);
    // Centred in the row: (56 - 40) / 2 puts the image 8 from the top.
    id imageView = make("UIImageView", CGRectMake(16, (kResultRowHeight - kResultIconSize) / 2, kResultIconSize, kResultIconSize));
    send(imageView, "setImage:"_sel, image);
    send(send<id>(imageView, "layer"_sel), "setCornerRadius:"_sel, 9.0);
    send(imageView, "setClipsToBounds:"_sel, true);
    send(row, "addSubview:"_sel, imageView);
    id name = label(ns::stringValue(send<id>(icon, "displayName"_sel)), 17, false);
    // The name starts at 16 + 40 + 14 = 70, and a width of the row less 86 leaves a margin of 16
    // at the right.
    send(name, "setFrame:"_sel, CGRectMake(16 + kResultIconSize + 14, 0, width - 86, kResultRowHeight));
    send(row, "addSubview:"_sel, name);
    return row;
}

// Rebuilt from the library's apps and the search text each time the search
// activates or its text changes; the minimum for a letter is asked anew.
void rebuildResults(SBHLibrarySearchController* self) {
    // Uses the list and the field directly, without asking for the view, so the view must be
    // loaded by then. setActive and layoutSearch see to that before they come here.
    ui::UIScrollView* list = self->resultsView;
    // Walks a copy, because removing a view changes the subviews being walked, and the copy's
    // references keep each view alive until its turn is over.
    for (Ref<ui::UIView> sub : std::vector<Ref<ui::UIView>>(list->subviews)) send(sub.get(), "removeFromSuperview"_sel);
    self->sectionHeaders.clear();
    self->results.clear();
    std::string query = ns::stringValue(send<id>(self->searchBar.get(), "text"_sel));
    std::vector<id> icons;
    for (id icon : libraryIcons(self))
        if (matches(icon, query)) icons.push_back(icon);
    // Without a settings object the message answers 0, and every group then gets its letter.
    unsigned long minimum = send<unsigned long>(self->appLibrarySettings.get(),
                                                "minimumNumberOfIconsToShowSectionHeaderInDeweySearch"_sel);
    double width = list->bounds().size.width, y = 8;
    // Takes one group of neighbours per turn, which works because the icons are sorted by name.
    // With a minimum of 3, a group of three under A takes y from 8 to 8 + 30 + 168 = 206; two
    // under B get no header and end at 318, for a content height of 326.
    for (size_t start = 0; start < icons.size();) {
        std::string section = sectionOf(icons[start]);
        // Starting at the group's own first icon makes the scan move on by at least one, so the
        // outer loop always ends.
        size_t end = start;
        while (end < icons.size() && sectionOf(icons[end]) == section) ++end;
        if (end - start >= minimum) {
            id header = label(section, 15, true);
            send(header, "setTextColor:"_sel, colour(1.0, 0.6));
            send(header, "setFrame:"_sel, CGRectMake(16, y, width - 32, kResultHeaderHeight));
            send(list, "addSubview:"_sel, header);
            self->sectionHeaders.push_back(section);
            y += kResultHeaderHeight;
        }
        for (size_t i = start; i < end; ++i) {
            id row = resultRow(icons[i], width);
            send(row, "setFrame:"_sel, CGRectMake(0, y, width, kResultRowHeight));
            send(list, "addSubview:"_sel, row);
            // Added in step with the row, so the position of an identifier here is the position of
            // its row, headers not counted.
            self->results.emplace_back(send<id>(icons[i], "applicationBundleID"_sel));
            y += kResultRowHeight;
        }
        start = end;
    }
    send(list, "setContentSize:"_sel, CGSizeMake(width, y + 8));
}

// Asking for the view first makes loadSearchView run if it has not yet, so the field exists when
// it is answered. resultsView does the same.
id searchBar(SBHLibrarySearchController* self, SEL) {
    send<id>(self, "view"_sel);
    return self->searchBar;
}
id resultsView(SBHLibrarySearchController* self, SEL) {
    send<id>(self, "view"_sel);
    return self->resultsView;
}
bool isActive(SBHLibrarySearchController* self, SEL) { return self->active; }
bool isSearchFieldEditing(SBHLibrarySearchController* self, SEL) {
    return send<bool>(send<id>(self, "searchBar"_sel), "isFirstResponder"_sel);
}

// Active, the list of apps shows over the pods and the field takes the
// keyboard; inactive, the list goes and the field is cleared.
void setActive(SBHLibrarySearchController* self, SEL, bool active) {
    // Going through the accessor loads the view, which the direct uses of resultsView below depend
    // on.
    id bar = send<id>(self, "searchBar"_sel);
    bool was = self->active;
    // Set before the field takes the keyboard: that reports the start of editing to
    // searchBarTextDidBeginEditing, which would send setActive: again if it still found the search
    // inactive.
    self->active = active;
    if (active) {
        // A search that is already active keeps its rows; being activated again only shows the
        // list and refocuses the field.
        if (!was) rebuildResults(self);
        send(self->resultsView.get(), "setHidden:"_sel, false);
        send<bool>(bar, "becomeFirstResponder"_sel);
    } else {
        send<bool>(bar, "resignFirstResponder"_sel);
        // By now active is false, so a text change reported from here would not rebuild a list
        // that is about to be hidden.
        send(bar, "setText:"_sel, static_cast<id>(nullptr));
        showSearchFieldText(bar);
        send(self->resultsView.get(), "setHidden:"_sel, true);
    }
}

// Told as the search begins to go away, before it goes inactive.
void willDismissSearch(SBHLibrarySearchController*, SEL, bool) {}

// The way in from a tap: the field starts editing, and this activates the search. When setActive
// itself gave the field the keyboard, active is already true and nothing more happens.
void searchBarTextDidBeginEditing(SBHLibrarySearchController* self, SEL, id) {
    if (!self->active) send(self, "setActive:"_sel, true);
}
// Losing the keyboard does not end the search. The list stays up until setActive: is sent with
// false, as Cancel does.
void searchBarTextDidEndEditing(SBHLibrarySearchController*, SEL, id) {}

void searchTextDidChange(SBHLibrarySearchController* self, SEL, id bar, id) {
    showSearchFieldText(bar);
    // Text that changes while the search is inactive needs no rows, since the next activation
    // rebuilds them from the field.
    if (self->active) rebuildResults(self);
}

// The search's Cancel: it is dismissed, then inactive.
void cancelSearch(SBHLibrarySearchController* self, SEL, id) {
    // Both steps are messages and not direct calls, so a replaced implementation of either one is
    // reached, and in this order.
    send(self, "_willDismissSearchAnimated:"_sel, true);
    send(self, "setActive:"_sel, false);
}

// Does no work beyond the superclass's. The search for that implementation starts above the named
// class, whatever the receiver's own class is.
void searchViewWillAppear(SBHLibrarySearchController* self, SEL cmd, bool animated) {
    sendSuper(lookUpClass("SBHLibrarySearchController"), self, cmd, animated);
}

id sectionHeaderTitles(SBHLibrarySearchController* self, SEL) {
    std::vector<Ref<>> titles;
    for (const std::string& t : self->sectionHeaders) titles.emplace_back(ns::makeString(t));
    return ns::makeArray(std::move(titles));
}
id resultBundleIdentifiers(SBHLibrarySearchController* self, SEL) { return ns::makeArray(self->results); }
void setSearchLibrary(SBHLibrarySearchController* self, SEL, id library) {
    self->library = static_cast<SBHLibraryViewController*>(library);
}
void setSearchSettings(SBHLibrarySearchController* self, SEL, id settings) { self->appLibrarySettings = settings; }

// The field across the top, the list under it.
void layoutSearch(SBHLibrarySearchController* self, CGRect bounds) {
    // Asking for the view loads it, so the field and the list used below exist.
    send(send<id>(self, "view"_sel), "setFrame:"_sel, bounds);
    double top = statusBarHeight() + 4;
    send(self->searchBar.get(), "setFrame:"_sel, CGRectMake(8, top, bounds.size.width - 16, kSearchBarHeight));
    showSearchFieldText(self->searchBar);
    // With a status bar of 50 the field starts at 54 and the list at 54 + 40 + 8 = 102; in a view
    // 800 high the list is then 690 tall.
    double listTop = top + kSearchBarHeight + 8;
    CGRect list = CGRectMake(12, listTop, bounds.size.width - 24, std::max(0.0, bounds.size.height - listTop - 8));
    // The old width must be read before the new frame is set. Rows are built for one width, so
    // only a change of width calls for new ones, not a change of height.
    bool resized = send<CGRect>(self->resultsView.get(), "frame"_sel).size.width != list.size.width;
    send(self->resultsView.get(), "setFrame:"_sel, list);
    // Comes after the new frame is set, because rebuildResults takes the row width from the list's
    // bounds.
    if (resized && self->active) rebuildResults(self);
}

// ---- SBHFeatherBlurNavigationBar -----------------------------------------------------------------

struct SBHFeatherBlurNavigationBar : ui::UIView {
    Ref<ui::UIView> backdrop;
    Ref<ui::UILabel> titleLabel;
};

id initTitleBar(SBHFeatherBlurNavigationBar* self, SEL cmd, CGRect frame) {
    // This method is itself initWithFrame:, so it has to go to the superclass; sent to self, the
    // message would come straight back here. The other inits in these classes have selectors of
    // their own and can send to self.
    if (!sendSuper<id>(lookUpClass("SBHFeatherBlurNavigationBar"), self, cmd, frame)) return nullptr;
    self->backdrop = ui::asView(make("UIView"));
    send(self->backdrop.get(), "setBackgroundColor:"_sel, colour(0.16, 0.88));
    send(self, "addSubview:"_sel, static_cast<id>(self->backdrop));
    self->titleLabel = static_cast<ui::UILabel*>(label("", 20, true));
    // Converted to long because the encoding of the argument must be the one the method was
    // defined with.
    send(self->titleLabel.get(), "setTextAlignment:"_sel, long(NSTextAlignmentCenter));
    send(self, "addSubview:"_sel, static_cast<id>(self->titleLabel));
    return self;
}

id titleBarTitle(SBHFeatherBlurNavigationBar* self, SEL) { return send<id>(self->titleLabel.get(), "text"_sel); }
void setTitleBarTitle(SBHFeatherBlurNavigationBar* self, SEL, id title) { send(self->titleLabel.get(), "setText:"_sel, title); }
id titleBarLabel(SBHFeatherBlurNavigationBar* self, SEL) { return self->titleLabel; }

// The frosted band fills the bar; the title sits in its lower part, below the status bar.
void layoutTitleBar(SBHFeatherBlurNavigationBar* self, SEL cmd) {
    sendSuper(lookUpClass("SBHFeatherBlurNavigationBar"), self, cmd);
    CGRect b = self->bounds();
    send(self->backdrop.get(), "setFrame:"_sel, b);
    // The title takes the lowest 52 points: in a bar 102 high, made for a status bar of 50, it
    // starts at 50.
    send(self->titleLabel.get(), "setFrame:"_sel, CGRectMake(16, b.size.height - kTitleBarHeight, b.size.width - 32, kTitleBarHeight));
}

// ---- SBHLibraryCategoryViewController: an opened category ------------------------------------------

struct SBHLibraryCategoryViewController : ui::UIViewController {
    Ref<> categoryTitle;
    // The icons and the provider are fixed when the category is opened; later changes to the pods
    // do not reach it.
    Ref<> icons;
    Ref<> listLayoutProvider;
    Ref<ui::UIView> titleBar;
    Ref<ui::UIView> iconListView;
};

id initCategory(SBHLibraryCategoryViewController* self, SEL, id title, id icons, id provider) {
    if (!send<id>(self, "initWithNibName:bundle:"_sel, static_cast<id>(nullptr), static_cast<id>(nullptr))) return nullptr;
    // copy hands over an owned reference, which the pool takes while the Ref retains its own.
    // Copying also keeps the title steady if the caller's string is a mutable one.
    self->categoryTitle = autorelease(send<id>(title, "copy"_sel));
    self->icons = icons;
    self->listLayoutProvider = provider;
    return self;
}

void loadCategoryView(SBHLibraryCategoryViewController* self, SEL) {
    HomeScreenMetrics m = homeScreenMetrics();
    double width = m.screen.width, height = pageHeight();
    id view = make("UIView", CGRectMake(0, 0, width, height));
    send(view, "setBackgroundColor:"_sel, colour(0.1, 0.9));
    // The model takes the root location's grid, as the pods' models do, while the list made from
    // it below is located in the App Library.
    id model = autorelease(send<id>(send<id>(lookUpClass("SBIconListModel"), "alloc"_sel), "initWithFolder:gridSize:"_sel,
                                    static_cast<id>(nullptr), gridSizeForLocation(self->listLayoutProvider.get(), kLocationRoot)));
    for (unsigned long i = 0; i < ns::count(self->icons.get()); ++i)
        send<id>(model, "addIcon:asDirty:"_sel, ns::objectAt(self->icons.get(), i), false);
    double barHeight = m.statusBarHeight + kTitleBarHeight;
    id list = autorelease(send<id>(send<id>(lookUpClass("SBIconListView"), "alloc"_sel), "initWithModel:layoutProvider:iconLocation:"_sel,
                                   model, self->listLayoutProvider.get(), static_cast<id>(ns::makeString(kLocationAppLibrary))));
    // The list starts higher than the bar's lower edge by the status bar's height. With a status
    // bar of 50 the bar is 102 high, the list starts at 52, and its height of height - 52 brings
    // it down to the bottom of the view.
    send(list, "setFrame:"_sel, CGRectMake(0, barHeight - m.statusBarHeight, width, height - barHeight + m.statusBarHeight));
    send(view, "addSubview:"_sel, list);
    self->iconListView = ui::asView(list);
    self->titleBar = ui::asView(make("SBHFeatherBlurNavigationBar", CGRectMake(0, 0, width, barHeight)));
    send(self->titleBar.get(), "setTitle:"_sel, self->categoryTitle.get());
    // Added after the list, so that it covers the part of the list that reaches under it.
    send(view, "addSubview:"_sel, static_cast<id>(self->titleBar));
    send(self, "setView:"_sel, view);
}

id categoryTitle(SBHLibraryCategoryViewController* self, SEL) { return self->categoryTitle; }
// The title bar is made in loadCategoryView, so the view is asked for first; the list's accessor
// does likewise.
id categoryTitleBar(SBHLibraryCategoryViewController* self, SEL) {
    send<id>(self, "view"_sel);
    return self->titleBar;
}
id categoryListView(SBHLibraryCategoryViewController* self, SEL) {
    send<id>(self, "view"_sel);
    return self->iconListView;
}

// ---- SBHLibraryViewController -----------------------------------------------------------------

id listLayoutProvider(SBHLibraryViewController* self, SEL) { return self->listLayoutProvider; }
void setListLayoutProvider(SBHLibraryViewController* self, SEL, id provider) {
    self->listLayoutProvider = provider;
    // Has the existing lists laid out again under the new provider. Their models keep the grid
    // size fillPods chose, and an open category keeps the provider it was opened with.
    for (const Ref<SBHLibraryPodIconListView>& list : self->listViews) send(list.get(), "setNeedsLayout"_sel);
}

id iconModel(SBHLibraryViewController* self, SEL) { return self->iconModel; }
// Only stores the model. Pods already made are not filled again, so a model set after the view has
// loaded changes nothing on screen.
void setIconModel(SBHLibraryViewController* self, SEL, id model) { self->iconModel = model; }

// Loads the view first, since that is what makes the lists. The answer is a new array, so a caller
// cannot alter the controller's own list through it.
id iconListViews(SBHLibraryViewController* self, SEL) {
    send<id>(self, "view"_sel);
    return ns::makeArray(std::vector<Ref<>>(self->listViews.begin(), self->listViews.end()));
}
id podFolderControllers(SBHLibraryViewController* self, SEL) {
    send<id>(self, "view"_sel);
    return ns::makeArray(std::vector<Ref<>>(self->podFolderControllers.begin(), self->podFolderControllers.end()));
}
id librarySearchController(SBHLibraryViewController* self, SEL) {
    send<id>(self, "view"_sel);
    return self->searchController;
}
id librarySettings(SBHLibraryViewController* self, SEL) { return self->appLibrarySettings; }
// Null while no category is open; unlike its neighbours, it does not load the view.
id presentedCategoryController(SBHLibraryViewController* self, SEL) { return self->categoryController; }

// A pod's list; a category with more apps than one list holds continues in the next pod.
id makePodList(SBHLibraryViewController* self, unsigned int grid) {
    id model = autorelease(send<id>(send<id>(lookUpClass("SBIconListModel"), "alloc"_sel), "initWithFolder:gridSize:"_sel,
                                    static_cast<id>(nullptr), grid));
    // No layout provider is handed over here. The list is given the library controller right
    // after, before addPod puts it into a view.
    id list = autorelease(send<id>(send<id>(lookUpClass("_SBHLibraryPodIconListView"), "alloc"_sel),
                                   "initWithModel:layoutProvider:iconLocation:"_sel, model, static_cast<id>(nullptr),
                                   ns::makeString(kLocationAppLibrary)));
    send(list, "setLibraryViewController:"_sel, static_cast<id>(self));
    return list;
}

// Adds to listViews and podFolderControllers together, so an index means the same pod in both.
void addPod(SBHLibraryViewController* self, id title, id list) {
    self->listViews.emplace_back(static_cast<SBHLibraryPodIconListView*>(list));
    id pod = autorelease(send<id>(send<id>(lookUpClass("SBHLibraryPodFolderView"), "alloc"_sel), "initWithTitle:iconListView:"_sel, title, list));
    id controller = autorelease(send<id>(send<id>(lookUpClass("SBHLibraryPodFolderController"), "alloc"_sel), "initWithPodFolderView:"_sel, pod));
    // Makes the library controller the pod controller's parent, which is where podTapped sends its
    // message.
    send(self, "addChildViewController:"_sel, controller);
    self->podFolderControllers.emplace_back(static_cast<ui::UIViewController*>(controller));
    // Asking for the view runs loadPodControllerView. The scroll view has to exist by now, so
    // loadLibraryView makes it before it fills the pods.
    send(self->podsView.get(), "addSubview:"_sel, send<id>(controller, "view"_sel));
}

// Each category fills pods in turn; an icon no new list takes (an icon list
// may refuse any icon) is left out rather than given an empty pod.
void fillPods(SBHLibraryViewController* self) {
    unsigned int grid = gridSizeForLocation(send<id>(self, "listLayoutProvider"_sel), kLocationRoot);
    for (const Category& category : categories(self->iconModel)) {
        // Empty at the start of each category, so two categories never share a pod. If a list
        // holds four icons, a category of six makes two pods of the same title, with four and two.
        Ref<> list;
        for (id icon : category.icons) {
            // addIcon answers null when the list does not take the icon, whether it is full or
            // refuses it; a new list then tells the two apart.
            if (list && send<id>(send<id>(list.get(), "model"_sel), "addIcon:asDirty:"_sel, icon, false)) continue;
            Ref<> fresh = makePodList(self, grid);
            // The new list is dropped here and the current one stays in use, so one refused icon
            // does not cut a pod short for those after it.
            if (!send<id>(send<id>(fresh.get(), "model"_sel), "addIcon:asDirty:"_sel, icon, false)) continue;
            list = fresh;
            // The pod is added only once its first icon is in, so every pod starts with at least
            // one.
            addPod(self, category.title.get(), list.get());
        }
    }
}

void loadLibraryView(SBHLibraryViewController* self, SEL) {
    HomeScreenMetrics m = homeScreenMetrics();
    id view = make("SBHLibraryView", CGRectMake(0, 0, m.screen.width, pageHeight()));
    // Set before the rest is built. Until the controller has a view, any step that asks it for one
    // would start loadView over again.
    send(self, "setView:"_sel, view);
    self->appLibrarySettings = autorelease(send<id>(lookUpClass("SBHAppLibrarySettings"), "new"_sel));
    self->podsView = static_cast<ui::UIScrollView*>(make("UIScrollView"));
    send(self->podsView.get(), "setShowsVerticalScrollIndicator:"_sel, false);
    send(view, "addSubview:"_sel, static_cast<id>(self->podsView));
    fillPods(self);
    id search = autorelease(send<id>(lookUpClass("SBHLibrarySearchController"), "new"_sel));
    // The library and the settings are handed over before the search's view is loaded below, so
    // they are in place for its first activation.
    send(search, "setLibraryViewController:"_sel, static_cast<id>(self));
    send(search, "setAppLibrarySettings:"_sel, self->appLibrarySettings.get());
    send(self, "addChildViewController:"_sel, search);
    self->searchController = static_cast<ui::UIViewController*>(search);
    // Added after the pods, so the search lies over them. Its root is a pass-through view, which
    // lets touches outside the field and the list reach the pods.
    send(view, "addSubview:"_sel, send<id>(search, "view"_sel));
}

// The category of a pod, with the apps of every pod it continues into.
void openCategory(SBHLibraryViewController* self, SEL, id podController) {
    // Closes a category that is still open, without animation, so that there is never more than
    // one.
    if (self->categoryController) send(self, "dismissCategoryAnimated:"_sel, false);
    id title = send<id>(podController, "categoryTitle"_sel);
    std::vector<Ref<>> icons;
    // Pods are matched by title, in their order on screen, so the icons of a category spread over
    // several pods come together in the order they were placed.
    for (const Ref<ui::UIViewController>& pod : self->podFolderControllers)
        if (ns::equal(send<id>(pod.get(), "categoryTitle"_sel), title)) {
            id listIcons = send<id>(send<id>(pod.get(), "iconListView"_sel), "icons"_sel);
            for (unsigned long i = 0; i < ns::count(listIcons); ++i) icons.emplace_back(ns::objectAt(listIcons, i));
        }
    id category = autorelease(send<id>(send<id>(lookUpClass("SBHLibraryCategoryViewController"), "alloc"_sel),
                                       "initWithTitle:icons:listLayoutProvider:"_sel, title, static_cast<id>(ns::makeArray(std::move(icons))),
                                       send<id>(self, "listLayoutProvider"_sel)));
    self->categoryController = static_cast<ui::UIViewController*>(category);
    id view = send<id>(category, "view"_sel);
    // Asking for the view has just loaded it at page size; here it takes the library view's actual
    // bounds before it is shown.
    send(view, "setFrame:"_sel, send<CGRect>(send<id>(self, "view"_sel), "bounds"_sel));
    send(self, "addChildViewController:"_sel, category);
    // The appearance calls go around addSubview, so the category hears that it will appear before
    // its view is in place and that it did appear afterwards.
    ui::beginAppearance(self->categoryController, true, true);
    send(send<id>(self, "view"_sel), "addSubview:"_sel, view);
    ui::endAppearance(self->categoryController, true, true);
    // Lays the category out at once, so its frames are final when this returns and not only at the
    // next layout pass.
    send(view, "layoutIfNeeded"_sel);
}

void dismissCategory(SBHLibraryViewController* self, SEL, bool animated) {
    // A reference of its own keeps the controller alive to the end, after its parent has let it go
    // and the member is cleared.
    Ref<ui::UIViewController> category = self->categoryController;
    if (!category) return;
    ui::beginAppearance(category, false, animated);
    send(send<id>(category.get(), "view"_sel), "removeFromSuperview"_sel);
    ui::endAppearance(category, false, animated);
    send(category.get(), "removeFromParentViewController"_sel);
    // Cleared last, so while the category is going away presentedCategoryController still answers
    // it.
    self->categoryController = nullptr;
}

// ---- SBHLibraryView: the library's own view ---------------------------------------------------------

// The search across the whole view (its list under the field), the pods
// under the field, one after another, each as tall as its rows.
void layoutLibraryView(ui::UIView* self, SEL cmd) {
    sendSuper(lookUpClass("SBHLibraryView"), self, cmd);
    auto* library = static_cast<SBHLibraryViewController*>(self->viewController.get());
    // A view with no library controller has nothing to place. With one, the layout relies on
    // loadLibraryView having made the search controller and the scroll view.
    if (!library) return;
    CGRect b = self->bounds();
    layoutSearch(static_cast<SBHLibrarySearchController*>(library->searchController.get()), b);
    // Four points below the field: a status bar of 50 gives 50 + 4 + 40 + 4 = 98.
    double top = statusBarHeight() + 4 + kSearchBarHeight + 4;
    send(library->podsView.get(), "setFrame:"_sel, CGRectMake(0, top, b.size.width, std::max(0.0, b.size.height - top)));
    double y = 0;
    for (const Ref<ui::UIViewController>& pod : library->podFolderControllers) {
        id podView = send<id>(pod.get(), "podFolderView"_sel);
        // Also sets the frame of the pod's icon list as a side effect of measuring it.
        double height = send<CGSize>(podView, "sizeThatFits:"_sel, CGSizeMake(b.size.width, 0)).height;
        // The controller's view carries the pod's place in the scroll view and the pod fills it
        // from its origin. Pods of 230 and 320 go to 0 and 230, for a content height of 550.
        send(send<id>(pod.get(), "view"_sel), "setFrame:"_sel, CGRectMake(0, y, b.size.width, height));
        send(podView, "setFrame:"_sel, CGRectMake(0, 0, b.size.width, height));
        y += height;
    }
    send(library->podsView.get(), "setContentSize:"_sel, CGSizeMake(b.size.width, y));
    // An open category covers the whole library, so it follows each change of the library's size.
    if (library->categoryController)
        send(send<id>(library->categoryController.get(), "view"_sel), "setFrame:"_sel, b);
}

}  // namespace

// Ties the functions above to the selectors they are sent under. A selector left out here still
// compiles where it is sent, and raises an unrecognized selector only when the message is sent and
// no superclass answers it.
void registerAppLibrary() {
    ClassDef<SBHLibraryCategoryPodBackgroundView>("SBHLibraryCategoryPodBackgroundView", "UIView")
        .method<updateVisualStyling>("_updateVisualStyling")
        .method<backgroundDidMoveToWindow>("didMoveToWindow");

    // The ivar entries make these fields readable by name at run time, so their strings have to
    // stay as they are even when a C++ field is renamed.
    ClassDef<SBHLibraryPodFolderView>("SBHLibraryPodFolderView", "UIView")
        .method<initPod>("initWithTitle:iconListView:")
        .method<podTitleLabel>("titleLabel")
        .method<podBackgroundView>("backgroundView")
        .method<podIconListView>("iconListView")
        .method<podSizeThatFits>("sizeThatFits:")
        .method<layoutPod>("layoutSubviews")
        .ivar<&SBHLibraryPodFolderView::backgroundView>("_backgroundView")
        .ivar<&SBHLibraryPodFolderView::titleLabel>("_titleLabel")
        .ivar<&SBHLibraryPodFolderView::iconListView>("_iconListView");

    ClassDef<SBHLibraryPodFolderController>("SBHLibraryPodFolderController", "UIViewController")
        .method<initPodController>("initWithPodFolderView:")
        .method<loadPodControllerView>("loadView")
        .method<podControllerPodView>("podFolderView")
        .method<podControllerTitle>("categoryTitle")
        .method<podControllerListView>("iconListView")
        .method<podTapped>("_podTapped:");

    ClassDef<SBHAppLibrarySettings>("SBHAppLibrarySettings", "NSObject")
        .method<minimumForSectionHeader>("minimumNumberOfIconsToShowSectionHeaderInDeweySearch");

    ClassDef<SBHLibrarySearchController>("SBHLibrarySearchController", "UIViewController")
        .method<loadSearchView>("loadView")
        .method<searchViewWillAppear>("viewWillAppear:")
        .method<searchBar>("searchBar")
        .method<resultsView>("resultsView")
        .method<isActive>("isActive")
        .method<setActive>("setActive:")
        .method<isSearchFieldEditing>("isSearchFieldEditing")
        .method<willDismissSearch>("_willDismissSearchAnimated:")
        .method<searchBarTextDidBeginEditing>("searchBarTextDidBeginEditing:")
        .method<searchBarTextDidEndEditing>("searchBarTextDidEndEditing:")
        .method<searchTextDidChange>("searchBar:textDidChange:")
        .method<cancelSearch>("searchBarCancelButtonClicked:")
        .method<sectionHeaderTitles>("sectionHeaderTitles")
        .method<resultBundleIdentifiers>("resultBundleIdentifiers")
        .method<setSearchLibrary>("setLibraryViewController:")
        .method<setSearchSettings>("setAppLibrarySettings:")
        .ivar<&SBHLibrarySearchController::searchBar>("_searchBar");

    // Overriding initWithFrame: is what lets make build this bar like any plain view.
    ClassDef<SBHFeatherBlurNavigationBar>("SBHFeatherBlurNavigationBar", "UIView")
        .method<initTitleBar>("initWithFrame:")
        .method<titleBarTitle>("title")
        .method<setTitleBarTitle>("setTitle:")
        .method<titleBarLabel>("titleLabel")
        .method<layoutTitleBar>("layoutSubviews");

    ClassDef<SBHLibraryCategoryViewController>("SBHLibraryCategoryViewController", "UIViewController")
        .method<initCategory>("initWithTitle:icons:listLayoutProvider:")
        .method<loadCategoryView>("loadView")
        .method<categoryTitle>("categoryTitle")
        .method<categoryTitleBar>("titleBar")
        .method<categoryListView>("iconListView");

    // Has no struct of its own: the layout keeps no state in the view and finds all it needs
    // through the view's controller.
    ClassDef<ui::UIView>("SBHLibraryView", "SBFTouchPassThroughView").method<layoutLibraryView>("layoutSubviews");

    // Selectors and function names differ in places: searchController is answered by
    // librarySearchController, and openCategoryForPodFolderController: by openCategory.
    ClassDef<SBHLibraryViewController>("SBHLibraryViewController", "UIViewController")
        .method<listLayoutProvider>("listLayoutProvider")
        .method<setListLayoutProvider>("setListLayoutProvider:")
        .method<iconModel>("iconModel")
        .method<setIconModel>("setIconModel:")
        .method<iconListViews>("iconListViews")
        .method<podFolderControllers>("podFolderControllers")
        .method<librarySearchController>("searchController")
        .method<librarySettings>("appLibrarySettings")
        .method<presentedCategoryController>("presentedCategoryController")
        .method<openCategory>("openCategoryForPodFolderController:")
        .method<dismissCategory>("dismissCategoryAnimated:")
        .method<loadLibraryView>("loadView");
}

}  // namespace sb
