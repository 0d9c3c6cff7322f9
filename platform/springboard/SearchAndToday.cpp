// The two views the home screen pulls in over its pages: the search, pulled
// down from the pages (the root folder view's SBSearchScrollView recognises
// the pull, if its view lets the gesture begin), and the Today view, pulled
// in from the left of the first page. Each is shown by the icon manager in
// the home screen's overlay container, over a dimmed home screen, and goes
// again on a tap beside its content or when the home screen's overlays are
// dismissed.
#include <cmath>
#include <optional>
#include <string>

#include "Device.h"
#include "Foundation.h"
#include "HomeViews.h"
#include "ListLayout.h"
#include "UIKit.h"
#include "Values.h"

namespace sb {

using namespace rt;

namespace {

// Builds the search and Today overlays and gives the icon manager the methods that show and remove
// them. The manager holds one controller slot for each overlay: `present` fills an empty slot,
// which loads the view and puts it in the overlay container, and `dismiss` takes the view out and
// empties the slot. The controllers don't remove themselves; a tap goes back through the icon
// manager, so that its state stays right. Content is read when a view loads, so each showing
// starts fresh, and only the weather line is updated while its view is up.
constexpr int kSuggestions = 4;
constexpr double kSuggestionIcon = 60;

id make(const char* cls, CGRect frame = CGRectZero) {
    return autorelease(send<id>(send<id>(lookUpClass(cls), "alloc"_sel), "initWithFrame:"_sel, frame));
}

id colour(double white, double alpha) {
    return send<id>(lookUpClass("UIColor"), "colorWithWhite:alpha:"_sel, white, alpha);
}

id label(const std::string& text, double size, bool bold, CGRect frame) {
    id l = make("UILabel", frame);
    send(l, "setText:"_sel, static_cast<id>(ns::makeString(text)));
    send(l, "setFont:"_sel, send<id>(lookUpClass("UIFont"), bold ? "boldSystemFontOfSize:"_sel : "systemFontOfSize:"_sel, size));
    send(l, "setTextColor:"_sel, send<id>(lookUpClass("UIColor"), "whiteColor"_sel));
    return l;
}

CGRect screenBounds() { return send<CGRect>(send<id>(lookUpClass("UIScreen"), "mainScreen"_sel), "bounds"_sel); }

id iconManager() {
    return send<id>(send<id>(lookUpClass("SBIconController"), "sharedInstance"_sel), "iconManager"_sel);
}

// The main screen's scale is passed on, so that the image is made for this screen's pixel density.
id iconImage(id bundleIdentifier) {
    double scale = send<double>(send<id>(lookUpClass("UIScreen"), "mainScreen"_sel), "scale"_sel);
    return send<id>(lookUpClass("UIImage"), "_applicationIconImageForBundleIdentifier:format:scale:"_sel, bundleIdentifier, 2, scale);
}

// The action is sent by name, so the class of `target` must register `_backdropTapped:`, as both
// controllers below do.
void addDismissingTap(id view, id target) {
    id tap = autorelease(send<id>(send<id>(lookUpClass("UITapGestureRecognizer"), "alloc"_sel), "initWithTarget:action:"_sel, target,
                                  "_backdropTapped:"_sel));
    send(view, "addGestureRecognizer:"_sel, tap);
}

// ---- the search ------------------------------------------------------------------------------

struct SBHomeScreenSpotlightViewController : ui::UIViewController {
    // Empty until `loadSpotlightView` has run; `spotlightSearchBar` makes sure that it has.
    Ref<ui::UIView> searchBar;
};

// The field at the top, and under "Siri Suggestions" the first apps of the first page.
void loadSpotlightView(SBHomeScreenSpotlightViewController* self, SEL) {
    CGRect screen = screenBounds();
    HomeScreenMetrics m = homeScreenMetrics();
    id view = make("UIView", screen);
    send(view, "setBackgroundColor:"_sel, colour(0.1, 0.82));
    addDismissingTap(view, static_cast<id>(self));
    // Everything below is placed from `top`, so a different status bar height moves the whole
    // content together.
    double top = m.statusBarHeight + 8;
    self->searchBar = ui::asView(make("UISearchBar", CGRectMake(8, top, screen.size.width - 16, 44)));
    send(self->searchBar.get(), "setPlaceholder:"_sel, static_cast<id>(ns::makeString("Search")));
    showSearchFieldText(self->searchBar);
    send(view, "addSubview:"_sel, static_cast<id>(self->searchBar));
    send(view, "addSubview:"_sel, label("Siri Suggestions", 15, true, CGRectMake(20, top + 60, screen.size.width - 40, 24)));
    // The height of 60 + 48 = 108 holds the icon from 12 to 72 and its name from 74 to 92, with 16
    // left beneath.
    id platter = make("UIView", CGRectMake(12, top + 90, screen.size.width - 24, kSuggestionIcon + 48));
    send(platter, "setBackgroundColor:"_sel, colour(1.0, 0.14));
    send(send<id>(platter, "layer"_sel), "setCornerRadius:"_sel, 20.0);
    send(view, "addSubview:"_sel, platter);
    id root = send<id>(send<id>(lookUpClass("SBIconController"), "sharedInstance"_sel), "rootFolderView"_sel);
    // Taken from the first page's view as it is now; the suggestions don't follow later changes to
    // that page.
    id icons = send<id>(ns::objectAt(send<id>(root, "iconListViews"_sel), 0), "icons"_sel);
    // The platter's width shared equally. On a screen 390 wide a cell is 366 / 4 = 91.5, and an
    // icon of 60 is inset by 15.75 on either side.
    double cell = (screen.size.width - 24) / kSuggestions;
    int shown = 0;
    for (unsigned long i = 0; i < ns::count(icons) && shown < kSuggestions; ++i) {
        id bundle = send<id>(ns::objectAt(icons, i), "applicationBundleID"_sel);
        // An icon without a bundle identifier is passed over and takes up no cell, because
        // `shown`, not `i`, sets the position. With fewer than four apps the cells on the right
        // stay empty.
        if (!bundle) continue;
        double x = double(shown) * cell;
        id image = make("UIImageView", CGRectMake(x + (cell - kSuggestionIcon) / 2, 12, kSuggestionIcon, kSuggestionIcon));
        send(image, "setImage:"_sel, iconImage(bundle));
        send(platter, "addSubview:"_sel, image);
        id name = label(ns::stringValue(send<id>(ns::objectAt(icons, i), "displayName"_sel)), 12, false,
                        CGRectMake(x, 14 + kSuggestionIcon, cell, 18));
        send(name, "setTextAlignment:"_sel, long(NSTextAlignmentCenter));
        send(platter, "addSubview:"_sel, name);
        ++shown;
    }
    // Given to the controller only once it is complete. Asking for `view` before this point would
    // start the loading again.
    send(self, "setView:"_sel, view);
}

id spotlightSearchBar(SBHomeScreenSpotlightViewController* self, SEL) {
    // Asked for its effect only: the first access loads the view, and that creates the search bar.
    send<id>(self, "view"_sel);
    return self->searchBar;
}
// Goes through the icon manager, which also gives up the keyboard focus and empties its slot.
// Removing the view here would leave the search counted as presented.
void spotlightBackdropTapped(SBHomeScreenSpotlightViewController*, SEL, id) {
    send(iconManager(), "dismissSpotlightAnimated:"_sel, true);
}

// ---- the Today view ----------------------------------------------------------------------------

constexpr long kWeatherLineTag = 0x7765;  // the weather widget's line, which follows the provider

// `lineTag` marks the large line so that it can be found again later. The default, 0, is the tag
// views have anyway, so it marks nothing.
id widget(const std::string& title, const std::string& line, CGRect frame, long lineTag = 0) {
    id platter = make("UIView", frame);
    send(platter, "setBackgroundColor:"_sel, colour(1.0, 0.16));
    send(send<id>(platter, "layer"_sel), "setCornerRadius:"_sel, 22.0);
    send(platter, "addSubview:"_sel, label(title, 13, true, CGRectMake(16, 14, frame.size.width - 32, 18)));
    id lineLabel = label(line, 24, true, CGRectMake(16, 40, frame.size.width - 32, 32));
    send(lineLabel, "setTag:"_sel, lineTag);
    send(platter, "addSubview:"_sel, lineLabel);
    return platter;
}

std::string weatherLine() {
    // Without a weather report the widget shows two dashes in place of an empty line.
    const std::optional<std::string>& weather = device::state().weather;
    return weather ? *weather : "--";
}

// The level is taken as a percentage already, not a fraction: 86.6 gives "87%".
std::string batteryLine() { return std::to_string(long(std::lround(device::state().batteryLevel))) + "%"; }

// Two small widgets side by side and a wide one under them, below the heading.
void loadTodayView(ui::UIViewController* self, SEL) {
    CGRect screen = screenBounds();
    HomeScreenMetrics m = homeScreenMetrics();
    id view = make("UIView", screen);
    send(view, "setBackgroundColor:"_sel, colour(0.1, 0.82));
    addDismissingTap(view, static_cast<id>(self));
    // The width is capped, so that the widgets don't stretch on a large screen: 390 gives 350, and
    // anything from 420 up gives 380.
    double top = m.statusBarHeight + 12, width = std::min(screen.size.width, 420.0) - 40;
    send(view, "addSubview:"_sel, label("Today", 34, true, CGRectMake(20, top, width, 42)));
    // Two widgets with a gap of 16. For a width of 350 each is 167; the second starts at 36 + 167
    // = 203 and ends at 370, level with the wide one beneath, which sits 16 below them.
    double small = (width - 16) / 2;
    send(view, "addSubview:"_sel, widget("Batteries", batteryLine(), CGRectMake(20, top + 58, small, small)));
    send(view, "addSubview:"_sel, widget("Weather", weatherLine(), CGRectMake(36 + small, top + 58, small, small), kWeatherLineTag));
    send(view, "addSubview:"_sel, widget("Up Next", "No more events today", CGRectMake(20, top + 74 + small, width, small * 0.8)));
    send(self, "setView:"_sel, view);
    // Registered last, when the weather line already exists for the handler to find. The null
    // object means that the notification is taken from any sender.
    send(send<id>(lookUpClass("NSNotificationCenter"), "defaultCenter"_sel), "addObserver:selector:name:object:"_sel,
         static_cast<id>(self), "_weatherDidChange:"_sel, static_cast<id>(ns::makeString(device::kWeatherDidChangeNotification)),
         static_cast<id>(nullptr));
}

// A new weather shows at once, as the lock screen's does.
void todayWeatherChanged(ui::UIViewController* self, SEL, id) {
    // Found by its tag, so the controller needs no member for it. The notification's own content
    // isn't used: the text is read again from the device state, which must therefore be updated
    // before the notification is posted.
    id line = send<id>(send<id>(self, "view"_sel), "viewWithTag:"_sel, kWeatherLineTag);
    send(line, "setText:"_sel, static_cast<id>(ns::makeString(weatherLine())));
}

void todayBackdropTapped(ui::UIViewController*, SEL, id) { send(iconManager(), "dismissTodayOverlayAnimated:"_sel, true); }

// ---- SBHIconManager ---------------------------------------------------------------------------------

void present(Ref<ui::UIViewController>& slot, const char* cls, bool animated) {
    // A filled slot means that the overlay is already up. This makes repeated calls harmless, such
    // as those from each step of one pull.
    if (slot) return;
    // `new` returns an owned object and `autorelease` gives that ownership up, so the slot's
    // reference is what keeps the controller alive.
    slot = static_cast<ui::UIViewController*>(autorelease(send<id>(lookUpClass(cls), "new"_sel)));
    // The first access to `view` runs the controller's `loadView`, so the content is built here.
    id view = send<id>(slot.get(), "view"_sel);
    id container = overlayContainer();
    send(view, "setFrame:"_sel, send<CGRect>(container, "bounds"_sel));
    // The view is added between the two calls, so that the controller hears that it will appear
    // before it is in the container and that it has appeared after.
    ui::beginAppearance(slot, true, animated);
    send(container, "addSubview:"_sel, view);
    ui::endAppearance(slot, true, animated);
    // Lays the content out before returning and not at the next pass, so the caller finds it in
    // place.
    send(view, "layoutIfNeeded"_sel);
}

void dismiss(Ref<ui::UIViewController>& slot, bool animated) {
    // A second reference, so that the controller outlives the callbacks below even if one of them
    // empties the slot.
    Ref<ui::UIViewController> controller = slot;
    if (!controller) return;
    ui::beginAppearance(controller, false, animated);
    send(send<id>(controller.get(), "view"_sel), "removeFromSuperview"_sel);
    ui::endAppearance(controller, false, animated);
    // Emptied last, so the overlay still counts as held during the disappearance callbacks. The
    // next presentation makes a new controller with fresh content.
    slot = nullptr;
}

void presentSpotlight(SBHIconManager* self, SEL, bool animated) {
    present(self->spotlightController, "SBHomeScreenSpotlightViewController", animated);
    // Comes after `present`, since a view can take the keyboard focus only once it is in a window.
    // If the search was already up, this just asks for the focus again.
    send<bool>(send<id>(self->spotlightController.get(), "searchBar"_sel), "becomeFirstResponder"_sel);
}
void dismissSpotlight(SBHIconManager* self, SEL, bool animated) {
    // The focus is given up while the search bar is still in its window, before `dismiss` removes
    // the view.
    if (self->spotlightController) send<bool>(send<id>(self->spotlightController.get(), "searchBar"_sel), "resignFirstResponder"_sel);
    dismiss(self->spotlightController, animated);
}
// The slot itself is the state here, whereas the Today view has a flag of its own beside its slot.
bool isSpotlightPresented(SBHIconManager* self, SEL) { return bool(self->spotlightController); }
id spotlightController(SBHIconManager* self, SEL) { return self->spotlightController; }

void presentTodayOverlay(SBHIconManager* self, SEL) {
    present(self->todayController, "SBHomeScreenTodayViewController", true);
    // Set after `present` returns, so callbacks during the appearance still read false on a first
    // showing.
    self->todayOverlayPresented = true;
}
void dismissTodayOverlay(SBHIconManager* self, SEL, bool animated) {
    dismiss(self->todayController, animated);
    // Cleared even when there was no controller to dismiss, so the flag ends up false either way.
    self->todayOverlayPresented = false;
}
bool isTodayOverlayPresented(SBHIconManager* self, SEL) { return self->todayOverlayPresented; }
id todayController(SBHIconManager* self, SEL) { return self->todayController; }

}  // namespace

void registerSearchAndToday() {
    // Adds no behaviour: it gives the scroll view that carries the pull a class name of its own,
    // by which the root folder view creates it. It must be registered before that view is made.
    ClassDef<ui::UIScrollView>("SBSearchScrollView", "UIScrollView");

    ClassDef<SBHomeScreenSpotlightViewController>("SBHomeScreenSpotlightViewController", "UIViewController")
        .method<loadSpotlightView>("loadView")
        .method<spotlightSearchBar>("searchBar")
        .method<spotlightBackdropTapped>("_backdropTapped:");

    // The Today controller keeps no fields of its own, so it uses the plain controller type.
    // `_weatherDidChange:` must match the selector given to the notification centre in
    // `loadTodayView`.
    ClassDef<ui::UIViewController>("SBHomeScreenTodayViewController", "UIViewController")
        .method<loadTodayView>("loadView")
        .method<todayWeatherChanged>("_weatherDidChange:")
        .method<todayBackdropTapped>("_backdropTapped:");

    // Extends a class looked up by name and doesn't create it, so `SBHIconManager` must be
    // registered first. The root folder view sends `presentSpotlightAnimated:` and
    // `presentTodayOverlay` by these names.
    ClassDef<SBHIconManager>(lookUpClass("SBHIconManager"))
        .method<presentSpotlight>("presentSpotlightAnimated:")
        .method<dismissSpotlight>("dismissSpotlightAnimated:")
        .method<isSpotlightPresented>("isSpotlightPresented")
        .method<spotlightController>("spotlightViewController")
        .method<presentTodayOverlay>("presentTodayOverlay")
        .method<dismissTodayOverlay>("dismissTodayOverlayAnimated:")
        .method<isTodayOverlayPresented>("isTodayOverlayPresented")
        .method<todayController>("todayViewController");
}

}  // namespace sb
