// The floating dock of a tablet: a platter (SBFloatingDockPlatterView, with a
// frosted background view of its own) that floats above the bottom edge, as
// wide as its icons need, holding the dock's icon list and, after a divider,
// the App Library's button when the floating dock's defaults enable it. The
// platter sets its background by message, as the phone's dock does.
#include <algorithm>

#include "Device.h"
#include "Foundation.h"
#include "HomeViews.h"
#include "IconModel.h"
#include "ListLayout.h"
#include "Values.h"

namespace sb {

using namespace rt;

namespace {

// Counted once at each end of the platter. floatingSizeThatFits and layoutFloatingDock both use
// it, so the size asked for and the frames laid out agree.
constexpr double kPlatterPadding = 12;
// Space on either side of the one-point divider, hence counted twice in the width.
constexpr double kDividerGap = 14;
constexpr double kLibraryButtonSize = 72;

struct SBFloatingDockDefaults : rt::Object {};

struct SBFloatingDockPlatterView : ui::UIView {
    Ref<ui::UIView> backgroundView;
};

// The divider and the button are made together or not at all, so the code tests only libraryButton
// before it counts or places either.
struct SBFloatingDockView : ui::UIView {
    Ref<SBFloatingDockPlatterView> platter;
    Ref<SBIconListView> iconListView;
    Ref<ui::UIView> divider;
    Ref<ui::UIView> libraryButton;  // nothing when the App Library has no place in the dock
};

id make(const char* cls, CGRect frame = CGRectZero) {
    return autorelease(send<id>(send<id>(lookUpClass(cls), "alloc"_sel), "initWithFrame:"_sel, frame));
}

id colour(double white, double alpha) {
    return send<id>(lookUpClass("UIColor"), "colorWithWhite:alpha:"_sel, white, alpha);
}

bool appLibraryEnabled(SBFloatingDockDefaults*, SEL) { return true; }

// ---- SBFloatingDockPlatterView ---------------------------------------------------------------

id initPlatter(SBFloatingDockPlatterView* self, SEL cmd, CGRect frame) {
    // The superclass call names this class rather than asking self for its class, so it still
    // starts from the right place when self is an instance of a subclass.
    if (!sendSuper<id>(lookUpClass("SBFloatingDockPlatterView"), self, cmd, frame)) return nullptr;
    id background = make("UIView");
    send(background, "setBackgroundColor:"_sel, colour(1.0, 0.26));
    // Goes through the setter, so the first background is inserted into the platter the same way
    // as any later replacement.
    send(self, "setBackgroundView:"_sel, background);
    return self;
}

id platterBackgroundView(SBFloatingDockPlatterView* self, SEL) { return self->backgroundView; }
// Takes the old background out before the new one replaces it, or both would stay in the platter.
// Index 0 keeps the background behind any other subview. The layout request matters because a new
// view may arrive with an empty frame, as the one from initPlatter does. With a null view the
// insert is skipped.
void setPlatterBackgroundView(SBFloatingDockPlatterView* self, SEL, id view) {
    if (self->backgroundView) send(self->backgroundView.get(), "removeFromSuperview"_sel);
    self->backgroundView = ui::asView(view);
    if (view) send(self, "insertSubview:atIndex:"_sel, view, 0L);
    send(self, "setNeedsLayout"_sel);
}

void layoutPlatter(SBFloatingDockPlatterView* self, SEL cmd) {
    sendSuper(lookUpClass("SBFloatingDockPlatterView"), self, cmd);
    CGRect b = self->bounds();
    if (!self->backgroundView) return;
    send(self->backgroundView.get(), "setFrame:"_sel, b);
    // A third of the height, capped at 30: a platter 60 high gets 20, one 96 high gets 30 rather
    // than 32. The radius goes on the background because that is the view with the colour.
    send(send<id>(self->backgroundView.get(), "layer"_sel), "setCornerRadius:"_sel, std::min(30.0, b.size.height / 3));
}

// ---- the App Library's button: four small squares --------------------------------------------------

id makeLibraryButton(id dock) {
    id button = make("UIView", CGRectMake(0, 0, kLibraryButtonSize, kLibraryButtonSize));
    send(button, "setBackgroundColor:"_sel, colour(1.0, 0.3));
    send(send<id>(button, "layer"_sel), "setCornerRadius:"_sel, 16.0);
    // Three margins of 10 (left, middle, right) come off the side, and two cells share the rest:
    // (72 - 30) / 2 = 21.
    double cell = (kLibraryButtonSize - 3 * 10) / 2;
    for (int i = 0; i < 4; ++i) {
        // i % 2 is the column and i / 2, an integer division, the row. For i = 3 both are 1, so
        // the square starts at 10 + 31 = 41 and ends at 62, leaving the margin of 10.
        id square = make("UIView", CGRectMake(10 + (i % 2) * (cell + 10), 10 + (i / 2) * (cell + 10), cell, cell));
        send(square, "setBackgroundColor:"_sel, colour(1.0, 0.85));
        send(send<id>(square, "layer"_sel), "setCornerRadius:"_sel, 6.0);
        send(button, "addSubview:"_sel, square);
    }
    // The selector has to match the name registerFloatingDock gives libraryButtonTapped.
    id tap = autorelease(send<id>(send<id>(lookUpClass("UITapGestureRecognizer"), "alloc"_sel), "initWithTarget:action:"_sel, dock,
                                  "_libraryButtonTapped:"_sel));
    send(button, "addGestureRecognizer:"_sel, tap);
    return button;
}

// ---- SBFloatingDockView ------------------------------------------------------------------------------

id initFloatingDock(SBFloatingDockView* self, SEL cmd, CGRect frame) {
    if (!sendSuper<id>(lookUpClass("SBFloatingDockView"), self, cmd, frame)) return nullptr;
    // Added first, so that the divider, the button and the icon list, all added later, lie above
    // it.
    self->platter = static_cast<SBFloatingDockPlatterView*>(make("SBFloatingDockPlatterView"));
    send(self, "addSubview:"_sel, static_cast<id>(self->platter));
    id defaults = autorelease(send<id>(lookUpClass("SBFloatingDockDefaults"), "new"_sel));
    // Asked once, while the dock is built: a later change of the answer doesn't add or remove the
    // button of an existing dock.
    if (send<bool>(defaults, "appLibraryEnabled"_sel)) {
        self->divider = ui::asView(make("UIView"));
        send(self->divider.get(), "setBackgroundColor:"_sel, colour(1.0, 0.35));
        send(self, "addSubview:"_sel, static_cast<id>(self->divider));
        self->libraryButton = ui::asView(makeLibraryButton(static_cast<id>(self)));
        send(self, "addSubview:"_sel, static_cast<id>(self->libraryButton));
    }
    return self;
}

id floatingListView(SBFloatingDockView* self, SEL) { return self->iconListView; }
void setFloatingListView(SBFloatingDockView* self, SEL, id list) {
    if (self->iconListView) send(self->iconListView.get(), "removeFromSuperview"_sel);
    self->iconListView = static_cast<SBIconListView*>(list);
    send(self, "addSubview:"_sel, list);
}
id floatingPlatter(SBFloatingDockView* self, SEL) { return self->platter; }
// Null when the defaults left the App Library out of the dock.
id floatingLibraryButton(SBFloatingDockView* self, SEL) { return self->libraryButton; }

// Shared by sizing and layout, so both give the list the same width. Each icon takes its own width
// plus 12; with icons 60 wide, four need 4 * 72 = 288. An empty dock counts as one icon, so the
// platter never shrinks to its padding alone.
double iconsWidth(SBFloatingDockView* self) {
    unsigned long icons = ns::count(send<id>(self->iconListView.get(), "icons"_sel));
    return double(std::max(1ul, icons)) * (iconViewSize(homeScreenMetrics().iconImage, false).width + 12);
}

// As wide as the icons, the divider and the App Library's button need.
CGSize floatingSizeThatFits(SBFloatingDockView* self, SEL, CGSize size) {
    // For a list 288 wide this gives 24 + 288 = 312, and the divider and button add 28 + 1 + 72 =
    // 101, for 413. The height is passed through as proposed.
    double width = 2 * kPlatterPadding + iconsWidth(self);
    if (self->libraryButton) width += 2 * kDividerGap + 1 + kLibraryButtonSize;
    return {width, size.height};
}

void layoutFloatingDock(SBFloatingDockView* self, SEL cmd) {
    sendSuper(lookUpClass("SBFloatingDockView"), self, cmd);
    CGRect b = self->bounds();
    send(self->platter.get(), "setFrame:"_sel, b);
    double listWidth = iconsWidth(self);
    send(self->iconListView.get(), "setFrame:"_sel, CGRectMake(kPlatterPadding, 0, listWidth, b.size.height));
    if (!self->libraryButton) return;
    // Follows the same sum as floatingSizeThatFits. With a list of 288 the divider is at 12 + 288
    // + 14 = 314 and the button at 329; it ends at 401, which leaves the padding of 12 in a dock
    // 413 wide.
    double x = kPlatterPadding + listWidth + kDividerGap;
    // The divider covers the middle three fifths of the height.
    send(self->divider.get(), "setFrame:"_sel, CGRectMake(x, b.size.height * 0.2, 1, b.size.height * 0.6));
    send(self->libraryButton.get(), "setFrame:"_sel,
         CGRectMake(x + 1 + kDividerGap, (b.size.height - kLibraryButtonSize) / 2, kLibraryButtonSize, kLibraryButtonSize));
}

// The button shows the App Library, after the last page.
void libraryButtonTapped(SBFloatingDockView*, SEL, id) {
    id root = send<id>(send<id>(lookUpClass("SBIconController"), "sharedInstance"_sel), "rootFolderView"_sel);
    id scroll = send<id>(root, "scrollView"_sel);
    double width = send<CGRect>(scroll, "bounds"_sel).size.width;
    // Icon pages take offsets 0 to (n - 1) * width, so n * width is the place just after them:
    // three pages 800 wide give 2400. Without a trailing view there is nothing to show there, and
    // the scroll view stays where it is.
    if (send<id>(root, "trailingCustomView"_sel))
        send(scroll, "setContentOffset:"_sel, CGPointMake(double(ns::count(send<id>(root, "iconListViews"_sel))) * width, 0));
}

}  // namespace

bool hasFloatingDock() { return device::screen().model == "iPad"; }

void registerFloatingDock() {
    ClassDef<SBFloatingDockDefaults>("SBFloatingDockDefaults", "NSObject").method<appLibraryEnabled>("appLibraryEnabled");

    ClassDef<SBFloatingDockPlatterView>("SBFloatingDockPlatterView", "UIView")
        .method<initPlatter>("initWithFrame:")
        .method<platterBackgroundView>("backgroundView")
        .method<setPlatterBackgroundView>("setBackgroundView:")
        .method<layoutPlatter>("layoutSubviews")
        .ivar<&SBFloatingDockPlatterView::backgroundView>("_backgroundView");

    // The list's getter and setter don't pair by name: it is set with setIconListView: and read
    // with dockListView.
    ClassDef<SBFloatingDockView>("SBFloatingDockView", "UIView")
        .method<initFloatingDock>("initWithFrame:")
        .method<floatingListView>("dockListView")
        .method<setFloatingListView>("setIconListView:")
        .method<floatingPlatter>("mainPlatterView")
        .method<floatingLibraryButton>("libraryPodIconView")
        .method<floatingSizeThatFits>("sizeThatFits:")
        .method<layoutFloatingDock>("layoutSubviews")
        .method<libraryButtonTapped>("_libraryButtonTapped:")
        .ivar<&SBFloatingDockView::platter>("_mainPlatterView");
}

}  // namespace sb
